#ifndef WIDGETMAINVALUME_2_H
#define WIDGETMAINVALUME_2_H

#include "controls/valuemodel.h"
#include "controls/widget.h"
#include "device/requestdata.h"

#include <QList>

#include <cstdint>

class Label;
class LineEditNum;
class PushButtonSwitch;
class Slider;

// The master volume strip left of the channel strips: the master volume (-60 to
// +6 dB) as a vertical slider and an edit, two views of one model, and the master
// mute. Each user change is sent as a write; device values are shown silently.
// Disabled in the input view.
class WidgetMainValume_2 : public Widget
{
    Q_OBJECT

public:
    explicit WidgetMainValume_2(QWidget* parent = nullptr);

    void retranslateUi(int language);
    // Device values; nothing is sent. The volume's entry tells whether it had to be
    // taken in.
    void setMute(uint8_t value);
    ValueEntry setVolume(float value);
    void appendFocusWidgets(QList<QWidget*>& widgets) const;

    int getMute() const;
    float getVolume() const;

    Slider* slider() const { return m_slider; }
    LineEditNum* edit() const { return m_edit; }
    PushButtonSwitch* muteSwitch() const { return m_muteSwitch; }
    Label* titleLabel() const { return m_titleLabel; }
    Label* linkLabel() const { return m_linkLabel; }

public slots:
    void on_itemSliderActivate();
    void on_valueChanged(float value);
    void on_MuteChanged();
    void setInputAndOutput(bool flag);

private:
    Label* m_titleLabel = nullptr;
    Slider* m_slider = nullptr;
    LineEditNum* m_edit = nullptr;
    PushButtonSwitch* m_muteSwitch = nullptr;
    Label* m_linkLabel = nullptr;
    float m_lastTakenIn = 0.0f;  // the last device value that had to be taken in
};

#endif // WIDGETMAINVALUME_2_H
