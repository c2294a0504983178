/*
 * Runs one band of an EQ editor: three value models hold Q, gain and frequency, and the visible
 * controls are made only when needed. Until then the row paints itself from shared pictures, and
 * enabled and switch states are kept in members so that makeControls can hand them over. An edit
 * passes through storeRow, which rounds the values, stores the point, signals the plot and sends
 * the writes. A change from the plot or the device comes in through on_CurveChanged, which updates
 * the models silently. The init call must precede any use of the models.
 */
#include "eq/widgetcurveconfigitem.h"

#include "eq/panelteardown.h"

#include "app/stylesheetregistry.h"
#include "controls/label.h"
#include "controls/lineeditnum.h"
#include "controls/pushbuttonswitch.h"
#include "controls/slider.h"
#include "controls/valuemodel.h"
#include "device/channelrecords.h"
#include "eq/curvedatamanager.h"
#include "eq/eqrequests.h"
#include "eq/eqvalues.h"

#include <QMetaMethod>
#include <QPainter>
#include <QPaintEvent>

WidgetCurveConfigItem::WidgetCurveConfigItem(int itemId, int page, QWidget* parent)
    : Widget(parent)
    , m_itemId(itemId)
    , m_page(page)
    , m_standIn(this, [this] { return makeControls(); })
{
    m_valueType = VALUE_TYPE_EQ_BAND;
}

WidgetCurveConfigItem::~WidgetCurveConfigItem()
{
    releaseFocusSilently(this);
}

// Has to come before init, which takes a missing picture set as the order to make the controls at
// once.
void WidgetCurveConfigItem::setPictures(BandRowPictures* pictures)
{
    m_pictures = pictures;
}

void WidgetCurveConfigItem::init(int band, float frequency, float q, int x, int y, int w, int h,
                                 const QString& sliderStyle, const QString& editStyle,
                                 const QString& sliderActiveStyle)
{
    m_manager = CurveDataManager::instance();
    move(x, y);
    resize(w, h);
    // The size the control rectangles are laid out for; they are scaled from it when the row is
    // painted or its controls are placed later.
    m_designSize = QSize(w, h);
    m_band = band;
    m_styles = { sliderStyle, editStyle, sliderActiveStyle };
    m_attrs = bandAttributes(m_itemId, frequency, q);
    // The models exist before any control does, so a row can be stored, refreshed and painted
    // while it is still a picture.
    m_models = newBandModels(m_attrs);
    // The band's point takes the row's start values. The write this makes has no
    // receiver yet.
    storeRow();
    if (!m_pictures)
        m_standIn.makeLive();
}

// Brings new controls to the state the row has reached as a picture: position, enabled flags and
// switch. Values need no copying, because the controls are built on the row's models.
StandInControls WidgetCurveConfigItem::makeControls()
{
    m_controls = makeBandControls(this, m_models, m_attrs, m_styles, m_band);
    for (int c = 0; c < BAND_CONTROL_COUNT; ++c) {
        QWidget* control = m_controls.control(BandControl(c));
        placeLateChild(control, bandControlRect(BandControl(c)), m_designSize);
        control->setEnabled(m_enabled[c]);
    }
    // Done before the switch is connected below, so that restoring the state cannot run
    // on_checkSwitchChanged and store or send the band again.
    if (m_switchedOff)
        m_controls.onOffSwitch->setValue(0);

    connect(m_controls.slider, &Slider::evt_valueChanged, this, &WidgetCurveConfigItem::on_SliderChanged);
    connect(m_controls.slider, &Slider::evt_itemActivate, this, &WidgetCurveConfigItem::on_itemSliderActivate);
    connect(m_controls.gainEdit, &LineEdit::evt_valueChanged, this, &WidgetCurveConfigItem::on_LineEditGainChanged);
    connect(m_controls.qEdit, &LineEdit::evt_valueChanged, this, &WidgetCurveConfigItem::on_LineEditQChanged);
    connect(m_controls.freqEdit, &LineEdit::evt_valueChanged, this, &WidgetCurveConfigItem::on_LineEditHzChanged);
    for (LineEditNum* edit : { m_controls.qEdit, m_controls.gainEdit, m_controls.freqEdit })
        connect(edit, &LineEditNum::evt_itemActivate, this, &WidgetCurveConfigItem::on_itemEditActivate);
    connect(m_controls.onOffSwitch, &PushButtonSwitch::evt_valueChanged, this,
            &WidgetCurveConfigItem::on_checkSwitchChanged);

    // Qt leaves a child hidden when it is added to a parent that is already visible, so each
    // control has to be shown explicitly.
    for (int c = 0; c < BAND_CONTROL_COUNT; ++c)
        m_controls.control(BandControl(c))->show();
    return { { m_controls.slider, m_controls.qEdit, m_controls.gainEdit, m_controls.freqEdit },
             { m_controls.qEdit, m_controls.gainEdit, m_controls.freqEdit } };
}

bool WidgetCurveConfigItem::event(QEvent* event)
{
    return m_standIn.event(event) || Widget::event(event);
}

void WidgetCurveConfigItem::paintEvent(QPaintEvent* event)
{
    Widget::paintEvent(event);
    // Live controls paint themselves; the picture is drawn only in their absence.
    if (m_standIn.isLive() || !m_pictures)
        return;
    BandRowLook look;
    look.band = m_band;
    look.q = m_models.q->value();
    look.gain = m_models.gain->value();
    look.freq = m_models.freq->value();
    look.switchOn = !m_switchedOff;
    for (int c = 0; c < BAND_CONTROL_COUNT; ++c) {
        look.enabled[c] = m_enabled[c];
        look.rects[c] = scaledRect(bandControlRect(BandControl(c)), m_designSize);
    }
    look.rects[BAND_SWITCH] = roundRect(look.rects[BAND_SWITCH]);
    QPainter painter(this);
    m_pictures->paint(&painter, event->region(), look);
}

void WidgetCurveConfigItem::updatePicture(BandControl control)
{
    // Repaints just the control's scaled rectangle, and only while the row is a picture.
    if (!m_standIn.isLive())
        update(scaledRect(bandControlRect(control), m_designSize));
}

const BandControls& WidgetCurveConfigItem::liveControls()
{
    m_standIn.makeLive();
    return m_controls;
}

// The list has one entry per focus column, in the order Q, gain, frequency. A row without controls
// stands in for all three itself, so that building the chain does not force the controls into
// existence.
QList<QWidget*> WidgetCurveConfigItem::focusWidgets() const
{
    if (!m_standIn.isLive()) {
        auto* self = const_cast<WidgetCurveConfigItem*>(this);
        return { self, self, self };
    }
    return { m_controls.qEdit, m_controls.gainEdit, m_controls.freqEdit };
}

// The flag is recorded even when the control does not exist yet; makeControls applies it later and
// the picture shows it meanwhile.
void WidgetCurveConfigItem::setControlEnabled(BandControl control, bool enabled)
{
    if (m_enabled[control] == enabled)
        return;
    m_enabled[control] = enabled;
    if (QWidget* made = m_controls.control(control))
        made->setEnabled(enabled);
    updatePicture(control);
}

void WidgetCurveConfigItem::setFreqAndQLocked(bool locked)
{
    setControlEnabled(BAND_FREQ, !locked);
    setControlEnabled(BAND_Q, !locked);
}

void WidgetCurveConfigItem::setRowDisabled(bool disabled)
{
    for (BandControl control : { BAND_LABEL, BAND_FREQ, BAND_GAIN, BAND_Q, BAND_SLIDER, BAND_SWITCH })
        setControlEnabled(control, !disabled);
}

// Frequency and Q end up disabled for either argument, since balance mode keeps them locked. Only
// the other four controls follow the flag.
void WidgetCurveConfigItem::setBalanceRowDisabled(bool disabled)
{
    for (BandControl control : { BAND_LABEL, BAND_GAIN, BAND_SLIDER, BAND_SWITCH })
        setControlEnabled(control, !disabled);
    setControlEnabled(BAND_FREQ, false);
    setControlEnabled(BAND_Q, false);
}

void WidgetCurveConfigItem::storePoint(float q, float gain, float freq)
{
    CurveInfo info;
    info.pointClass = POINT_CLASS_BAND;
    info.drawType = 0;
    info.Q = q;
    info.gain = gain;
    info.freq = freq;
    m_manager->setPoint(m_page, m_band, info);
}

// SILENT keeps the models from reporting these changes as edits, which would lead back into
// storeRow and send them. The slider is repainted too because it shows the gain.
void WidgetCurveConfigItem::showBand(float q, float gain, float freq)
{
    m_models.q->setValue(quantisedBandQ(q), ValueModel::SILENT);
    m_models.gain->setValue(quantisedBandGain(gain), ValueModel::SILENT);
    m_models.freq->setValue(quantisedBandFrequency(freq), ValueModel::SILENT);
    for (BandControl control : { BAND_Q, BAND_GAIN, BAND_SLIDER, BAND_FREQ })
        updatePicture(control);
}

// The values are rounded first and then read back from the models, so the point holds exactly what
// the edits show. Sending comes last: newEditWrites is given no values, only the page, band and
// item, so the point must be stored by then.
void WidgetCurveConfigItem::storeRow()
{
    if (!m_manager)
        return;
    showBand(m_models.q->value(), m_models.gain->value(), m_models.freq->value());
    storePoint(m_models.q->value(), m_models.gain->value(), m_models.freq->value());
    emit evt_ConfigChanged(m_band);
    emit evt_drawOnPainting();
    sendEdit();
}

// Every page of the link group that took the edit gets it as its own write, so that
// each channel holds what its page shows; a switched-off band's frozen point took
// nothing and sends nothing.
void WidgetCurveConfigItem::sendEdit()
{
    // Each request is passed to emitWrite, which either emits it or deletes it.
    for (RequestData* data : newEditWrites(m_page, m_band, m_itemId))
        emitWrite(data);
}

void WidgetCurveConfigItem::on_LineEditQChanged(double value)
{
    Q_UNUSED(value)
    storeRow();
}

void WidgetCurveConfigItem::on_LineEditHzChanged(double value)
{
    Q_UNUSED(value)
    storeRow();
}

void WidgetCurveConfigItem::on_LineEditGainChanged(double value)
{
    Q_UNUSED(value)
    storeRow();
}

// The slider has put the gain on the edit's tenth of a decibel.
void WidgetCurveConfigItem::on_SliderChanged(double value)
{
    Q_UNUSED(value)
    storeRow();
}

// Shows the point the model holds. Without a manager, that is before init, or without a point for
// this band, the row stays as it is and nothing is sent.
void WidgetCurveConfigItem::on_CurveChanged(bool isSend)
{
    if (!m_manager)
        return;
    const CurveInfo* point = m_manager->getPoint(m_page, m_band);
    if (!point)
        return;
    showBand(point->Q, point->gain, point->freq);
    // The plot has stored the dragged point through the model.
    if (isSend)
        sendEdit();
}

// The freeze encloses the switched-off state. Switching on must unfreeze before storing, as a
// frozen point takes no values; switching off must freeze only after the flat point has been
// stored and sent.
void WidgetCurveConfigItem::on_checkSwitchChanged()
{
    const int value = m_controls.onOffSwitch->value();
    if (!m_manager)
        return;
    if (value == 1) {
        m_switchedOff = 0;
        m_manager->unfreezePoint(m_page, m_band);
        storePoint(m_models.q->value(), m_models.gain->value(), m_models.freq->value());
        emit evt_ConfigChanged(m_band);
        emit evt_drawOnPainting();
        sendEdit();
    } else {
        // The edits keep the band's gain for when it is switched on again; the device
        // gets the band at 0 dB (code 120).
        m_switchedOff = 1;
        // Only the stored point goes flat. With the gain edit at 6 dB, the point and the device
        // get 0 dB while the gain model keeps 6, which the branch above stores again.
        storePoint(m_models.q->value(), 0.0f, m_models.freq->value());
        emit evt_ConfigChanged(m_band);
        emit evt_drawOnPainting();
        sendEdit();
        m_manager->freezePoint(m_page, m_band);
    }
}

// Marks the band as on and lifts the freeze, but does not itself store the edits' values in the
// point or send them. Callers that have new device values store them afterwards.
void WidgetCurveConfigItem::resetSwitch()
{
    if (!m_switchedOff)
        return;
    m_switchedOff = 0;
    if (m_controls.onOffSwitch)
        m_controls.onOffSwitch->setValue(1);
    updatePicture(BAND_SWITCH);
    // The manager needs no check here: m_switchedOff becomes 1 only in on_checkSwitchChanged, past
    // its own check.
    m_manager->unfreezePoint(m_page, m_band);
}

// Focus in any of the three edits highlights both the row's slider and, through the signal, the
// band elsewhere.
void WidgetCurveConfigItem::on_itemEditActivate(bool flag)
{
    slider()->setActive(flag);
    emit evt_ConfigLightChanged(m_band, flag);
}

// The gain edit already shows the slider's value: its next focus-out must not commit
// its one-decimal text over it.
void WidgetCurveConfigItem::on_itemSliderActivate()
{
    gainEdit()->skipNextCommit();
    gainEdit()->setFocus(Qt::OtherFocusReason);
}

// Activating the band from outside takes the same path as activating its slider, so the gain edit
// gets the focus and skips its next commit.
void WidgetCurveConfigItem::on_itemEQButtonActivate()
{
    on_itemSliderActivate();
}

// The edits hold the quantised values, so the codes are those the preset caches get.
void WidgetCurveConfigItem::sendBand()
{
    emitBand(bandSettings(m_models.freq->toDisplay(m_models.freq->value()), m_models.gain->value(),
                          m_models.q->value()));
}

// Sends a raw gain code in place of the gain shown; frequency and Q come from the models. The 0 dB
// passed here is only a filler that setGainCode replaces.
void WidgetCurveConfigItem::sendBandGainCode(float code)
{
    EqBandSettings band = bandSettings(m_models.freq->toDisplay(m_models.freq->value()), 0.0f, m_models.q->value());
    // Limits the code to one byte and then drops the fraction: 300 becomes 255 and 120.9 becomes
    // 120.
    band.setGainCode(uint8_t(int(qBound(0.0f, code, 255.0f))));
    emitBand(band);
}

void WidgetCurveConfigItem::emitBand(const EqBandSettings& band)
{
    RequestData* data = newEqBandRequest(m_itemId, band);
    data->valueType = m_valueType;
    emitWrite(data);
}

// Takes over the request: it is either emitted or deleted here, so a caller must not use it
// afterwards.
void WidgetCurveConfigItem::emitWrite(RequestData* data)
{
    // Before the editor has connected the row (the start values of init) the write
    // has no receiver.
    if (isSignalConnected(QMetaMethod::fromSignal(&Widget::evt_dataChanged)))
        emit evt_dataChanged(data);
    else
        delete data;
}
