#ifndef WIDGETCAR_H
#define WIDGETCAR_H

#include "controls/valuemodel.h"
#include "controls/widget.h"

#include <QList>
#include <QMap>
#include <QVariantMap>

class Label;
class LineEditNum;
class PushButtonChoose;

// Sound path: 1 ms of delay is 34 cm (340 m/s) or 13.3858 inches.
constexpr float CM_PER_MS = 34.0f;
constexpr float INCH_PER_MS = 13.3858f;
constexpr float CM_PER_INCH = 2.54f;
// Delays in ms show three decimals, wherever they are shown.
constexpr int DELAY_MS_DECIMALS = 3;

// The nearest multiple of the current ms step (delayStep), halves upward.
float quantizeDelayMs(float ms);
float msToCm(float ms);
float msToInch(float ms);
float cmToMs(float cm);
float cmToInch(float cm);
float inchToMs(float inch);
float inchToCm(float inch);

// Time alignment of the 16 outputs: a car seen from above with a speaker button,
// a delay edit and a name per channel, and the unit (ms, cm or inch of sound path)
// in which every delay is shown and typed. The device always gets milliseconds,
// quantised to its delay step.
class WidgetCar : public Widget
{
    Q_OBJECT

public:
    static constexpr int CHANNEL_COUNT = 16;

    explicit WidgetCar(QWidget* parent = nullptr);
    ~WidgetCar() override;

    // The device's delay of channel n (1 to 16), quantised and taken into 0 to the
    // largest step within the view's maximum; sent back only when send is true. The
    // entry tells whether the delay had to be taken in.
    ValueEntry setDelay(int n, float ms, bool send);
    // The device's display unit; nothing is sent.
    void setDelayUnit(int unit);
    // The stored delay of channel n in ms, as the device holds it; 0 outside 1 to 16.
    float getDelay(int n) const;
    void refreshDelayDisplay(int unit);
    void retranslateUi(int language);
    void retranslateUnitLabel(int flag);
    void appendFocusWidgets(QList<QWidget*>& widgets) const;

    int unit() const { return m_unit; }
    LineEditNum* delayEdit(int n) const { return m_delayEdits.value(n - 1, nullptr); }
    PushButtonChoose* speakerButton(int n) const { return m_speakerButtons.value(n, nullptr); }
    PushButtonChoose* unitButton(int unit) const { return m_unitButtons.value(unit, nullptr); }
    Label* channelLabel(int n) const { return n >= 1 && n <= CHANNEL_COUNT ? m_channelLabels[n - 1] : nullptr; }

signals:
    void evt_channelChecked(int num);
    void evt_dataChanged1(int index, float value);

public slots:
    void on_click();
    void on_click_2();
    void on_channelChecked(int num);
    void on_LineEditChanged(float value);
    void setInputAndOutput(bool flag);
    QVariantMap initChannelTextMap();
    QString getCHLabelText(int index, bool flag);

private:
    void sendDelay(int n, float ms);
    void selectSpeaker(PushButtonChoose* speaker);

    QMap<int, PushButtonChoose*> m_speakerButtons;
    QMap<int, PushButtonChoose*> m_unitButtons;
    QList<LineEditNum*> m_delayEdits;
    int m_unit = 0;
    bool m_inputView = false;
    float m_delayMs[CHANNEL_COUNT] = {};
    PushButtonChoose* m_cmButton = nullptr;
    PushButtonChoose* m_msButton = nullptr;
    PushButtonChoose* m_inchButton = nullptr;
    PushButtonChoose* m_currentUnitButton = nullptr;
    Label* m_cmCaption = nullptr;
    Label* m_msCaption = nullptr;
    Label* m_inchCaption = nullptr;
    Label* m_channelLabels[CHANNEL_COUNT] = {};
    Label* m_unitCaption = nullptr;
    PushButtonChoose* m_currentSpeaker = nullptr;
    Label* m_carPicture = nullptr;
};

#endif // WIDGETCAR_H
