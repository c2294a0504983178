#ifndef WIDGETBALANCESHOW_H
#define WIDGETBALANCESHOW_H

#include "controls/widget.h"

class Label;

// The strip of band names over the graphic EQ: seven coloured segments from
// subwoofer to super treble.
class WidgetBalanceShow : public Widget
{
    Q_OBJECT

public:
    explicit WidgetBalanceShow(QWidget* parent = nullptr);

    void retranslateUi();
    Label* nameLabel(int i) const { return i >= 0 && i < 7 ? m_names[i] : nullptr; }

private:
    Label* m_background = nullptr;
    Label* m_names[7] = {};
};

#endif // WIDGETBALANCESHOW_H
