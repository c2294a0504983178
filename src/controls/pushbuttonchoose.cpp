/*
 * Keeps a selected mark and shows it by swapping between the two style sheets given to init. A
 * click flips the mark and look first and emits evt_click last, so a receiver that reads
 * isSelected() gets the new state.
 */
#include "controls/pushbuttonchoose.h"

#include "app/stylesheetregistry.h"

PushButtonChoose::PushButtonChoose(QWidget* parent)
    : PushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &PushButtonChoose::on_click);
}

void PushButtonChoose::init(const QString& text, int x, int y, int w, int h, const QString& styleOn,
                            const QString& styleOff, int id)
{
    PushButton::init(text, x, y, w, h);
    m_styleOn = styleOn;
    m_styleOff = styleOff;
    StyleSheetRegistry::apply(this, styleOff);
    m_id = id;
}

void PushButtonChoose::select()
{
    m_selected = true;
    StyleSheetRegistry::apply(this, m_styleOn);
}

void PushButtonChoose::deselect()
{
    StyleSheetRegistry::apply(this, m_styleOff);
    m_selected = false;
}

void PushButtonChoose::on_click()
{
    if (m_selected)
        deselect();
    else
        select();
    emit evt_click();
}
