#ifndef WIDGETCURVECONFIGITEM_H
#define WIDGETCURVECONFIGITEM_H

#include "controls/standin.h"
#include "controls/widget.h"
#include "eq/bandrowcontrols.h"

#include <QList>
#include <QPointer>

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

    // The editor's pictures of rows, set before init: the row then makes its controls
    // when they are first needed (StandIn) and shows their pictures until then.
    // Without, it makes them at init.
    void setPictures(BandRowPictures* pictures);

    // Also gives the band's point its start values (the start frequency and Q to one
    // decimal, 0 dB); the band write of that moment reaches nobody and is freed.
    void init(int band, float frequency, float q, int x, int y, int w, int h, const QString& sliderStyle,
              const QString& editStyle, const QString& sliderActiveStyle);

    // The Q, gain and frequency edits for the row's focus list; the row itself, once
    // for each, while it has not made them.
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
    // Whether the row has made its controls.
    bool isLive() const { return m_standIn.isLive(); }
    // Each makes the row's controls first if it has not made them yet.
    Slider* slider() { return liveControls().slider; }
    LineEditNum* qEdit() { return liveControls().qEdit; }
    LineEditNum* gainEdit() { return liveControls().gainEdit; }
    LineEditNum* freqEdit() { return liveControls().freqEdit; }
    Label* numberLabel() { return liveControls().numberLabel; }
    PushButtonSwitch* onOffSwitch() { return liveControls().onOffSwitch; }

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

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The row's controls, made first if it has not made them yet.
    const BandControls& liveControls();
    StandInControls makeControls();
    void setControlEnabled(BandControl control, bool enabled);
    // Repaints a control's picture while the row has not made its controls.
    void updatePicture(BandControl control);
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

    int m_itemId = 0;
    CurveDataManager* m_manager = nullptr;
    int m_band = 0;
    int m_page = 0;
    int m_switchedOff = 0;
    int m_valueType = 0;
    // What the controls show, made or not.
    BandAttributes m_attrs;
    BandModels m_models;
    bool m_enabled[BAND_CONTROL_COUNT] = { true, true, true, true, true, true };
    QSize m_designSize;
    BandRowStyles m_styles;
    QPointer<BandRowPictures> m_pictures;
    // Null until made.
    BandControls m_controls;
    StandIn m_standIn;
};

#endif // WIDGETCURVECONFIGITEM_H
