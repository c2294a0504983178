/*
 * Toggles a button that changes both its style and its text with its state. showState records the
 * state and calls showOn or showOff, which look the text up again each time they run; on_click
 * adds the signal after that, so init stays silent.
 */
#include "controls/pushbuttonswitchtext.h"

#include "app/stylesheetregistry.h"

// The state texts the panels give this class, named here for the translation tools.
static const char* const SWITCH_TEXTS[] = {
    QT_TRANSLATE_NOOP("PushButtonSwitchText", "正相"),
    QT_TRANSLATE_NOOP("PushButtonSwitchText", "反相"),
    QT_TRANSLATE_NOOP("PushButtonSwitchText", "参数\n均衡"),
    QT_TRANSLATE_NOOP("PushButtonSwitchText", "图示\n均衡"),
    QT_TRANSLATE_NOOP("PushButtonSwitchText", "全频模式"),
    QT_TRANSLATE_NOOP("PushButtonSwitchText", "三分频模式"),
    QT_TRANSLATE_NOOP("PushButtonSwitchText", "参数延时"),
    QT_TRANSLATE_NOOP("PushButtonSwitchText", "图示延时"),
    QT_TRANSLATE_NOOP("PushButtonSwitchText", "切换模式"),
    QT_TRANSLATE_NOOP("PushButtonSwitchText", "混音模式"),
};

PushButtonSwitchText::PushButtonSwitchText(QWidget* parent)
    : PushButton(parent)
{
    // The table is there for the translation tools to scan; this keeps the compiler from warning
    // that it is not used.
    Q_UNUSED(SWITCH_TEXTS)
    connect(this, &QPushButton::clicked, this, &PushButtonSwitchText::on_click);
}

void PushButtonSwitchText::init(const QString& textOff, const QString& textOn, int x, int y, int w, int h,
                                const QString& styleOn, const QString& styleOff, SwitchAttribute attr)
{
    takeAttribute(attr);
    m_textOff = textOff;
    m_textOn = textOn;
    // Only the place and size are set here, as the text depends on the state and comes from
    // showState below.
    move(x, y);
    resize(w, h);
    m_styleOn = styleOn;
    m_styleOff = styleOff;
    showState(attr.initiallyOn);
}

void PushButtonSwitchText::showOn()
{
    StyleSheetRegistry::apply(this, m_styleOn);
    // The stored text is the untranslated source and serves as the lookup key. tr() returns it
    // unchanged when the installed translators have no entry for it.
    setText(tr(m_textOn.toUtf8().constData()));
}

void PushButtonSwitchText::showOff()
{
    StyleSheetRegistry::apply(this, m_styleOff);
    setText(tr(m_textOff.toUtf8().constData()));
}

void PushButtonSwitchText::showState(bool on)
{
    m_state = on;
    if (on)
        showOn();
    else
        showOff();
}

void PushButtonSwitchText::on_click()
{
    showState(!m_state);
    emit evt_valueChanged();
}
