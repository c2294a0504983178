/*
 * Keeps the bare number text apart from its suffix and swaps what is shown with the focus.
 * Entering the field shows the stored text alone; leaving it stores what was typed and puts the
 * suffix back. With the suffix "Hz", a typed "20" is stored as "20" and shown as "20Hz".
 */
#include "controls/lineeditnumber.h"

#include <QDebug>
#include <QDoubleValidator>
#include <QIntValidator>
#include <QWheelEvent>

LineEditNumber::LineEditNumber(QWidget* parent)
    : QLineEdit(parent)
{
}

void LineEditNumber::replaceValidator(QValidator* validator)
{
    // The field takes the new validator before the old one is deleted, so it never holds a deleted
    // one. On the first call the delete gets nullptr and does nothing.
    setValidator(validator);
    delete m_validator;
    m_validator = validator;
}

void LineEditNumber::initInt(int min, int max, int value, const QString& suffix)
{
    replaceValidator(new QIntValidator(min, max, this));
    m_floatRange = false;
    m_suffix = suffix;
    m_storedText = QString::number(value);
    setText(m_storedText + m_suffix);

    // validate and fixup may change their argument, so they get a copy; their results only go to
    // the log.
    QString checked = m_storedText;
    int position = 0;
    qDebug() << "validate" << m_validator->validate(checked, position);
    m_validator->fixup(checked);
    qDebug() << "fixup" << checked;
}

void LineEditNumber::initFloat(float min, float max, const QString& suffix)
{
    replaceValidator(new QDoubleValidator(min, max, 0, this));
    m_floatRange = true;
    m_suffix = suffix;
}

void LineEditNumber::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    setText(m_storedText);
}

void LineEditNumber::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (text() != m_storedText)
        m_storedText = text();
    setText(m_storedText + m_suffix);
}

void LineEditNumber::keyPressEvent(QKeyEvent* event)
{
    QLineEdit::keyPressEvent(event);
}

void LineEditNumber::wheelEvent(QWheelEvent* event)
{
    event->ignore();
}
