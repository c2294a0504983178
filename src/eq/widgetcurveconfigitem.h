#ifndef WIDGETCURVECONFIGITEM_H
#define WIDGETCURVECONFIGITEM_H

#include "controls/widget.h"

#include <QList>

class CurveDataManager;
struct RequestData;
struct EqBandSettings;
class Label;
class LineEditNum;
class PushButtonSwitch;
class Slider;

// One band of a page's parametric EQ: number, Q, gain and frequency edits, a gain
// slider and an on/off switch. Keeps the band's point in the curve model equal to its
// controls and sends every change as one band write (value type 11) on its own
// attribute id. Switched off, the band is sent at 0 dB and its point frozen flat.
class WidgetCurveConfigItem : public Widget
{
    Q_OBJECT

public:
    WidgetCurveConfigItem(int itemId, int page, QWidget* parent = nullptr);
    ~WidgetCurveConfigItem() override;

    // Also gives the band's point its start values (the start frequency and Q to one
    // decimal, 0 dB); the band write of that moment reaches nobody and is freed.
    void init(int band, float frequency, float q, int x, int y, int w, int h, const QString& sliderStyle,
              const QString& editStyle, const QString& sliderActiveStyle);

    // Appends the Q, gain and frequency edits to the row's focus list, each call again.
    QList<QWidget*> focusWidgets() const;

    void setFreqAndQLocked(bool locked);
    void setRowDisabled(bool disabled);
    void setBalanceRowDisabled(bool disabled);
    // Switches a switched-off band back on without storing or sending anything.
    void resetSwitch();

    void sendBand();
    void sendBandGainCode(float code);

    int band() const { return m_band; }
    int itemId() const { return m_itemId; }
    bool isSwitchedOff() const { return m_switchedOff != 0; }
    Slider* slider() const { return m_slider; }
    LineEditNum* qEdit() const { return m_qEdit; }
    LineEditNum* gainEdit() const { return m_gainEdit; }
    LineEditNum* freqEdit() const { return m_freqEdit; }
    Label* numberLabel() const { return m_numberLabel; }
    PushButtonSwitch* onOffSwitch() const { return m_switch; }

signals:
    void evt_drawOnPainting();
    void evt_ConfigChanged(int num);
    void evt_itemActivate();
    void evt_ConfigLightChanged(int num, bool flag);

public slots:
    void on_LineEditQChanged(double value);
    void on_LineEditGainChanged(double value);
    void on_LineEditHzChanged(double value);
    void on_SliderChanged(double value);
    // Shows the model's point; with isSend the band is sent too (unless switched off).
    void on_CurveChanged(bool isSend);
    void on_itemEditActivate(bool flag);
    void on_itemSliderActivate();
    void on_itemEQButtonActivate();
    void on_checkSwitchChanged();

private:
    // Shows the band, quantised, on the edits and the slider; never emits.
    void showBand(float q, float gain, float freq);
    // The common tail of the value slots: the edits' values quantised and shown, then
    // model, plot, device.
    void storeRow();
    void storePoint(float q, float gain, float freq);
    // The writes of the band to every page the last edit reached.
    void sendEdit();
    void emitBand(const EqBandSettings& band);
    void emitWrite(RequestData* data);

    Slider* m_slider = nullptr;
    LineEditNum* m_qEdit = nullptr;
    LineEditNum* m_gainEdit = nullptr;
    LineEditNum* m_freqEdit = nullptr;
    Label* m_numberLabel = nullptr;
    int m_itemId = 0;
    CurveDataManager* m_manager = nullptr;
    int m_band = 0;
    int m_page = 0;
    int m_switchedOff = 0;
    int m_valueType = 0;
    PushButtonSwitch* m_switch = nullptr;
};

#endif // WIDGETCURVECONFIGITEM_H
