#include "eq/widgetcurveconfigitem.h"

#include "eq/panelteardown.h"

#include "app/stylesheetregistry.h"
#include "controls/label.h"
#include "controls/lineeditnum.h"
#include "controls/pushbuttonswitch.h"
#include "controls/slider.h"
#include "device/channelrecords.h"
#include "eq/curvedatamanager.h"
#include "eq/eqrequests.h"
#include "eq/eqvalues.h"

#include <QMetaMethod>

namespace {

// The controls carry the band's id with value type 12; they send nothing themselves.
constexpr int CONTROL_VALUE_TYPE = 12;

ValueAttribute bandAttribute(int itemId, float max, float min, float value, float factor, float offset)
{
    ValueAttribute attr;
    attr.max = max;
    attr.min = min;
    attr.value = value;
    attr.step = 0.1f;
    attr.decimals = 1;
    attr.displayFactor = factor;
    attr.displayOffset = offset;
    attr.attributeId = uint16_t(itemId);
    attr.valueType = CONTROL_VALUE_TYPE;
    return attr;
}

} // namespace

WidgetCurveConfigItem::WidgetCurveConfigItem(int itemId, int page, QWidget* parent)
    : Widget(parent)
    , m_itemId(itemId)
    , m_page(page)
{
    m_slider = new Slider(this);
    m_slider->setOrientation(Qt::Vertical);
    m_qEdit = new LineEditNum(this);
    m_gainEdit = new LineEditNum(this);
    m_freqEdit = new LineEditNum(this);
    m_numberLabel = new Label(this);
    m_numberLabel->setAlignment(Qt::AlignCenter);

    connect(m_slider, &Slider::evt_valueChanged, this, &WidgetCurveConfigItem::on_SliderChanged);
    connect(m_slider, &Slider::evt_itemActivate, this, &WidgetCurveConfigItem::on_itemSliderActivate);
    connect(m_gainEdit, &LineEdit::evt_valueChanged, this, &WidgetCurveConfigItem::on_LineEditGainChanged);
    connect(m_qEdit, &LineEdit::evt_valueChanged, this, &WidgetCurveConfigItem::on_LineEditQChanged);
    connect(m_freqEdit, &LineEdit::evt_valueChanged, this, &WidgetCurveConfigItem::on_LineEditHzChanged);
    for (LineEditNum* edit : { m_qEdit, m_gainEdit, m_freqEdit })
        connect(edit, &LineEditNum::evt_itemActivate, this, &WidgetCurveConfigItem::on_itemEditActivate);

    m_valueType = VALUE_TYPE_EQ_BAND;

    m_switch = new PushButtonSwitch(this);
    StyleSheetRegistry& styles = StyleSheetRegistry::instance();
    m_switch->init(QString(), 10, 158, 10, 10, styles["WidgetNQGFDot_ON"], styles["WidgetNQGFDot_OFF"],
                   byteSwitchAttribute(0, true));
    connect(m_switch, &PushButtonSwitch::evt_valueChanged, this, &WidgetCurveConfigItem::on_checkSwitchChanged);
}

WidgetCurveConfigItem::~WidgetCurveConfigItem()
{
    releaseFocusSilently(this);
}

void WidgetCurveConfigItem::init(int band, float frequency, float q, int x, int y, int w, int h,
                                 const QString& sliderStyle, const QString& editStyle,
                                 const QString& sliderActiveStyle)
{
    m_manager = CurveDataManager::instance();
    move(x, y);
    resize(w, h);
    m_band = band;
    // As high as the captions beside the row: a line of the 10px font needs 13 pixels.
    m_numberLabel->init(QStringLiteral("%1").arg(band, 2, 10, QLatin1Char('0')), 0, 0, 30, 14,
                        StyleSheetRegistry::instance()["WidgetNQGFLabel"]);

    ValueAttribute freqAttr = bandAttribute(m_itemId, BAND_FREQ_MAX_HZ, BAND_FREQ_MIN_HZ, frequency, 1.0f, 0.0f);
    freqAttr.wholeNumbersFrom10000 = true;
    m_freqEdit->init(0, 54, 33, 17, editStyle, freqAttr);
    m_qEdit->init(0, 18, 30, 17, editStyle, bandAttribute(m_itemId, BAND_Q_MAX, BAND_Q_MIN, q, 10.0f, 0.0f));
    const ValueAttribute gainAttr =
        bandAttribute(m_itemId, BAND_GAIN_MAX_DB, BAND_GAIN_MIN_DB, 0.0f, 10.0f, float(BAND_GAIN_CODE_ZERO_DB));
    m_gainEdit->init(0, 36, 30, 17, editStyle, gainAttr);
    m_slider->init(5, 76, 20, 75, sliderStyle, gainAttr, sliderActiveStyle);

    // The slider and the gain edit show each other's value through the row's own
    // slots, which show the quantised value; a direct connection would put the raw
    // value back after them.
    m_slider->setRange(BAND_GAIN_MAX_DB, BAND_GAIN_MIN_DB, 0.0f);
}

QList<QWidget*> WidgetCurveConfigItem::focusWidgets() const
{
    return { m_qEdit, m_gainEdit, m_freqEdit };
}

void WidgetCurveConfigItem::setFreqAndQLocked(bool locked)
{
    m_freqEdit->setEnabled(!locked);
    m_qEdit->setEnabled(!locked);
}

void WidgetCurveConfigItem::setRowDisabled(bool disabled)
{
    for (QWidget* widget : std::initializer_list<QWidget*>{ m_numberLabel, m_freqEdit, m_gainEdit, m_qEdit,
                                                            m_slider, m_switch })
        widget->setEnabled(!disabled);
}

void WidgetCurveConfigItem::setBalanceRowDisabled(bool disabled)
{
    for (QWidget* widget : std::initializer_list<QWidget*>{ m_numberLabel, m_gainEdit, m_slider, m_switch })
        widget->setEnabled(!disabled);
    m_freqEdit->setEnabled(false);
    m_qEdit->setEnabled(false);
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

void WidgetCurveConfigItem::showBand(float q, float gain, float freq)
{
    m_qEdit->on_updateUi(quantisedBandQ(q));
    m_gainEdit->on_updateUi(quantisedBandGain(gain));
    m_slider->on_updateUi(m_gainEdit->value());
    m_freqEdit->on_updateUi(quantisedBandFrequency(freq));
}

void WidgetCurveConfigItem::storeRow()
{
    if (!m_manager)
        return;
    showBand(m_qEdit->value(), m_gainEdit->value(), m_freqEdit->value());
    storePoint(m_qEdit->value(), m_gainEdit->value(), m_freqEdit->value());
    emit evt_ConfigChanged(m_band);
    emit evt_drawOnPainting();
    sendEdit();
}

// Every page of the link group that took the edit gets it as its own write, so that
// each channel holds what its page shows; a switched-off band's frozen point took
// nothing and sends nothing.
void WidgetCurveConfigItem::sendEdit()
{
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

// A slider position is a hundredth of a decibel: the row takes it to the edit's tenth.
void WidgetCurveConfigItem::on_SliderChanged(double value)
{
    m_gainEdit->on_updateUi(float(value));
    storeRow();
}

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

void WidgetCurveConfigItem::on_checkSwitchChanged()
{
    const int value = m_switch->value();
    if (!m_manager)
        return;
    if (value == 1) {
        m_switchedOff = 0;
        m_manager->unfreezePoint(m_page, m_band);
        storePoint(m_qEdit->value(), m_gainEdit->value(), m_freqEdit->value());
        emit evt_ConfigChanged(m_band);
        emit evt_drawOnPainting();
        sendEdit();
    } else {
        // The edits keep the band's gain for when it is switched on again; the device
        // gets the band at 0 dB (code 120).
        m_switchedOff = 1;
        storePoint(m_qEdit->value(), 0.0f, m_freqEdit->value());
        emit evt_ConfigChanged(m_band);
        emit evt_drawOnPainting();
        sendEdit();
        m_manager->freezePoint(m_page, m_band);
    }
}

void WidgetCurveConfigItem::resetSwitch()
{
    if (m_switch->isOn())
        return;
    m_switchedOff = 0;
    m_switch->setValue(1);
    m_manager->unfreezePoint(m_page, m_band);
}

void WidgetCurveConfigItem::on_itemEditActivate(bool flag)
{
    m_slider->setActive(flag);
    emit evt_ConfigLightChanged(m_band, flag);
}

// The gain edit already shows the slider's value: its next focus-out must not commit
// its one-decimal text over it.
void WidgetCurveConfigItem::on_itemSliderActivate()
{
    m_gainEdit->skipNextCommit();
    m_gainEdit->setFocus(Qt::OtherFocusReason);
}

void WidgetCurveConfigItem::on_itemEQButtonActivate()
{
    on_itemSliderActivate();
}

// The edits hold the quantised values, so the codes are those the preset caches get.
void WidgetCurveConfigItem::sendBand()
{
    emitBand(bandSettings(m_freqEdit->displayValue(), m_gainEdit->value(), m_qEdit->value()));
}

void WidgetCurveConfigItem::sendBandGainCode(float code)
{
    EqBandSettings band = bandSettings(m_freqEdit->displayValue(), 0.0f, m_qEdit->value());
    band.setGainCode(uint8_t(int(qBound(0.0f, code, 255.0f))));
    emitBand(band);
}

void WidgetCurveConfigItem::emitBand(const EqBandSettings& band)
{
    RequestData* data = newEqBandRequest(m_itemId, band);
    data->valueType = m_valueType;
    emitWrite(data);
}

void WidgetCurveConfigItem::emitWrite(RequestData* data)
{
    // Before the editor has connected the row (the start values of init) the write
    // has no receiver.
    if (isSignalConnected(QMetaMethod::fromSignal(&Widget::evt_dataChanged)))
        emit evt_dataChanged(data);
    else
        delete data;
}
