#include "channels/widgetcar.h"

#include "channels/channelcontrols.h"
#include "channels/channelglobals.h"
#include "channels/channelrequest.h"
#include "controls/label.h"
#include "controls/lineeditnum.h"
#include "controls/pushbuttonchoose.h"
#include "controls/valuemodel.h"
#include "device/attributetable.h"
#include "device/requestdata.h"

#include <QDebug>

#include <cmath>

float quantizeDelayMs(float ms)
{
    return ValueModel::onGrid(ms, delayStep[DELAY_STEP_MS]);
}

float msToCm(float ms)
{
    return ms * CM_PER_MS;
}

float msToInch(float ms)
{
    return ms * INCH_PER_MS;
}

float cmToMs(float cm)
{
    return cm / 100.0f / 340.0f * 1000.0f;
}

float cmToInch(float cm)
{
    return cm / CM_PER_INCH;
}

float inchToMs(float inch)
{
    return inch * CM_PER_INCH / 100.0f / 340.0f * 1000.0f;
}

float inchToCm(float inch)
{
    return inch * CM_PER_INCH;
}

namespace {

struct ChannelPlace {
    int speakerX, speakerY;
    int editX, editY;
    int labelX, labelY;
};

// Odd channels left of the car and even ones right of it, 1 and 2 at the front;
// 13 and 14 ahead of the car, 15 and 16 behind it. The 16-pixel delay edits (a line
// of their 12px font needs 15) are centred on their speakers.
const ChannelPlace CHANNEL_PLACES[WidgetCar::CHANNEL_COUNT] = {
    { 196, 90, 128, 94, 93, 95 },    { 377, 90, 426, 94, 478, 95 },
    { 196, 132, 128, 136, 93, 137 }, { 377, 132, 426, 136, 478, 137 },
    { 196, 174, 128, 178, 93, 179 }, { 377, 174, 426, 178, 478, 179 },
    { 196, 215, 128, 219, 93, 220 }, { 377, 215, 426, 219, 478, 220 },
    { 196, 257, 128, 261, 93, 262 }, { 377, 257, 426, 261, 478, 262 },
    { 196, 295, 128, 299, 93, 300 }, { 377, 295, 426, 299, 478, 300 },
    { 226, 48, 165, 52, 123, 53 },   { 349, 48, 391, 52, 443, 53 },
    { 226, 331, 165, 335, 123, 336 }, { 349, 331, 391, 335, 443, 336 },
};

// Channels from this one on have no input in the input view.
constexpr int FIRST_OUTPUT_ONLY_CHANNEL = 11;
// The channels whose labels follow the view; 15 and 16 keep theirs.
constexpr int RENAMED_CHANNELS = 14;

int delayAttribute(int channel)
{
    return channelAttributeId(channel, CHANNEL_DELAY);
}

// How the delays show and are typed in one display unit. The inputs take shorter
// delays than the outputs.
struct UnitRule {
    int decimals;
    int stepIndex;
    float perMs;
    float (*toMs)(float value);
    // The edits' maxima; 0: the largest ms step within the ms maximum, in this unit.
    int outputMax;
    int inputMax;
};

// An inch maximum of its own (267 in is 19.946 ms) would stop short of the largest
// stored delay (19.987 ms at 0.023 ms steps), which would then show as the maximum
// instead of its own inches.
const UnitRule UNIT_RULES[] = {
    { DELAY_MS_DECIMALS, DELAY_STEP_MS, 1.0f, [](float ms) { return ms; }, 20, 15 },
    { 2, DELAY_STEP_CM, CM_PER_MS, cmToMs, 680, 510 },
    { 2, DELAY_STEP_IN, INCH_PER_MS, inchToMs, 0, 0 },
};

// nullptr for a unit this panel does not know.
const UnitRule* unitRule(int unit)
{
    return unit >= UNIT_MS && unit <= UNIT_IN ? &UNIT_RULES[unit] : nullptr;
}

// The largest multiple of the ms step that an edit of the unit can show within its
// maximum: the nearest step above it would be sent beyond the device's maximum.
float largestDelay(const UnitRule& rule, float max)
{
    const float step = delayStep[DELAY_STEP_MS];
    // A maximum that is a whole number of steps stays reachable despite rounding.
    return step * std::floor(max / rule.perMs / step + 1e-4f);
}

float viewMax(const UnitRule& rule, bool inputView)
{
    const int max = inputView ? rule.inputMax : rule.outputMax;
    if (max > 0)
        return float(max);
    const UnitRule& msRule = UNIT_RULES[UNIT_MS];
    return largestDelay(msRule, viewMax(msRule, inputView)) * rule.perMs;
}

// A delay in ms as the panel stores it, whatever the unit: on the ms step, from 0 to
// the largest step within the maximum of the unit's edits in the view.
ValueEntry storedDelay(float ms, const UnitRule& rule, bool inputView)
{
    ValueModel delays;
    delays.setRange(largestDelay(rule, viewMax(rule, inputView)), 0.0f);
    delays.setGrid(delayStep[DELAY_STEP_MS]);
    return delays.takeIn(ms);
}

} // namespace

WidgetCar::WidgetCar(QWidget* parent)
    : Widget(parent)
{
    resize(590, 370);
    const QString textStyle = channelSheet("WidgetCarLabelText");
    const QString distOn = channelSheet("WidgetCarDist_ON");
    const QString distOff = channelSheet("WidgetCarDist_OFF");

    m_unitCaption = new Label(this);
    m_unitCaption->init(tr("延时单位："), 21, 12, 80, 15, textStyle);
    m_msButton = new PushButtonChoose(this);
    m_msButton->init("", 107, 6, 28, 28, distOn, distOff, UNIT_MS);
    m_msCaption = new Label(this);
    m_msCaption->init(tr("毫秒"), 139, 13, 40, 15, textStyle);
    m_cmButton = new PushButtonChoose(this);
    m_cmButton->init("", 206, 6, 28, 28, distOn, distOff, UNIT_CM);
    m_cmCaption = new Label(this);
    m_cmCaption->init(tr("厘米"), 242, 13, 40, 15, textStyle);
    m_inchButton = new PushButtonChoose(this);
    m_inchButton->init("", 308, 6, 28, 28, distOn, distOff, UNIT_IN);
    m_inchCaption = new Label(this);
    m_inchCaption->init(tr("英寸"), 344, 13, 40, 15, textStyle);
    for (PushButtonChoose* button : { m_msButton, m_cmButton, m_inchButton }) {
        m_unitButtons.insert(button->id(), button);
        connect(button, &PushButtonChoose::evt_click, this, &WidgetCar::on_click_2);
    }
    m_currentUnitButton = m_msButton;
    m_currentUnitButton->select();

    m_carPicture = new Label(this);
    m_carPicture->init("", 245, 105, 100, 200, channelSheet("WidgetCarLabelCar"));

    ValueAttribute delayAttr;
    delayAttr.max = viewMax(UNIT_RULES[UNIT_MS], false);
    delayAttr.min = 0.0f;
    delayAttr.value = 0.0f;
    delayAttr.step = delayStep[DELAY_STEP_MS];
    delayAttr.decimals = DELAY_MS_DECIMALS;
    delayAttr.valueType = VALUE_TYPE_FLOAT;
    const QString editStyle = channelSheet("WidgetCarLineEdit");
    const QString circleOn = channelSheet("WidgetCarCircle_ON");
    const QString circleOff = channelSheet("WidgetCarCircle_OFF");
    for (int n = 1; n <= CHANNEL_COUNT; ++n) {
        const ChannelPlace& place = CHANNEL_PLACES[n - 1];
        auto* speaker = new PushButtonChoose(this);
        speaker->init("", place.speakerX, place.speakerY, 24, 24, circleOn, circleOff, n);
        connect(speaker, &PushButtonChoose::evt_click, this, &WidgetCar::on_click);
        m_speakerButtons.insert(n, speaker);

        auto* edit = new LineEditNum(this);
        edit->init(place.editX, place.editY, 45, 16, editStyle, delayAttr);
        connect(edit, &LineEdit::evt_valueChanged, this, &WidgetCar::on_LineEditChanged);
        m_delayEdits.append(edit);

        auto* label = new Label(this);
        label->init(tr(QString("CH%1").arg(n).toLatin1().constData()), place.labelX, place.labelY, 40, 15,
                    textStyle);
        m_channelLabels[n - 1] = label;
    }
    m_currentSpeaker = m_speakerButtons.value(1);
    m_currentSpeaker->select();
}

WidgetCar::~WidgetCar() = default;

void WidgetCar::sendDelay(int n, float ms)
{
    emit evt_dataChanged(newFloatWrite(delayAttribute(n), ms));
}

// ---- Delays ---------------------------------------------------------------------------

void WidgetCar::on_LineEditChanged(float value)
{
    const int index = m_delayEdits.indexOf(qobject_cast<LineEditNum*>(sender()));
    if (index < 0)
        return;
    qDebug() << "on_LineEditChanged" << value;
    const UnitRule* rule = unitRule(m_unit);
    if (!rule) {
        // A unit the device reported but this panel does not know: the typed number
        // has no meaning in ms, so nothing is stored or sent.
        qWarning() << "on_LineEditChanged: 延时单位无效" << m_unit;
        return;
    }
    LineEditNum* edit = m_delayEdits.at(index);
    edit->setDecimals(rule->decimals);

    const float q = storedDelay(rule->toMs(value), *rule, m_inputView).value;
    m_delayMs[index] = q;
    if (m_unit == UNIT_CM)
        qDebug() << "UNIT_CM realms" << q;
    else if (m_unit == UNIT_IN)
        qDebug() << "UNIT_IN realms" << q;
    edit->on_updateUi(q * rule->perMs);

    // The device and the strip get the stored delay, which the edit shows.
    sendDelay(index + 1, q);
    emit evt_dataChanged1(index, q);
}

ValueEntry WidgetCar::setDelay(int n, float ms, bool send)
{
    if (n < 1 || n > CHANNEL_COUNT)
        return {};
    // Capped in ms whatever the display unit, so that the value goes back to the device
    // (or into a preset file) as it came whenever it lies within the maximum. Not a
    // number: 0.
    const ValueEntry delay = storedDelay(ms, UNIT_RULES[UNIT_MS], m_inputView);
    const float q = delay.value;
    m_delayMs[n - 1] = q;
    if (send)
        sendDelay(n, q);
    refreshDelayDisplay(m_unit);
    emit evt_dataChanged1(n - 1, q);
    return delay;
}

float WidgetCar::getDelay(int n) const
{
    return n >= 1 && n <= CHANNEL_COUNT ? m_delayMs[n - 1] : 0.0f;
}

void WidgetCar::refreshDelayDisplay(int unit)
{
    const UnitRule* rule = unitRule(unit);
    if (!rule)
        return;
    const float max = viewMax(*rule, m_inputView);
    for (int i = 0; i < m_delayEdits.size(); ++i) {
        LineEditNum* edit = m_delayEdits.at(i);
        edit->setDecimals(rule->decimals);
        edit->setStep(delayStep[rule->stepIndex]);
        edit->setRange(max, 0.0f);
        edit->on_updateUi(m_delayMs[i] * rule->perMs);
    }
}

// ---- Units ----------------------------------------------------------------------------

void WidgetCar::on_click_2()
{
    auto* button = qobject_cast<PushButtonChoose*>(sender());
    if (!button)
        return;
    if (m_currentUnitButton)
        m_currentUnitButton->deselect();
    m_currentUnitButton = button;
    m_currentUnitButton->select();
    m_unit = button->id();
    RequestData* data = newByteWrite(VALUE_TYPE_BYTE, Melkar_System_DelayUnit, uint8_t(m_unit));
    qDebug() << "延时显示单位 = " << m_unit;
    emit evt_dataChanged(data);
    refreshDelayDisplay(m_unit);
}

void WidgetCar::setDelayUnit(int unit)
{
    m_unit = unit;
    refreshDelayDisplay(unit);
    if (m_currentUnitButton)
        m_currentUnitButton->deselect();
    m_currentUnitButton = m_unitButtons.value(unit, nullptr);
    if (m_currentUnitButton)
        m_currentUnitButton->select();
}

// ---- Speakers -------------------------------------------------------------------------

void WidgetCar::selectSpeaker(PushButtonChoose* speaker)
{
    m_currentSpeaker->deselect();
    m_currentSpeaker = speaker;
    m_currentSpeaker->select();
}

void WidgetCar::on_click()
{
    auto* speaker = qobject_cast<PushButtonChoose*>(sender());
    if (!speaker)
        return;
    qDebug() << "WidgetCar::on_click()";
    selectSpeaker(speaker);
    emit evt_channelChecked(speaker->id());
}

void WidgetCar::on_channelChecked(int num)
{
    if (PushButtonChoose* speaker = m_speakerButtons.value(num, nullptr))
        selectSpeaker(speaker);
}

// ---- View, texts, focus ---------------------------------------------------------------

void WidgetCar::setInputAndOutput(bool flag)
{
    for (int n = FIRST_OUTPUT_ONLY_CHANNEL; n <= CHANNEL_COUNT; ++n) {
        m_channelLabels[n - 1]->setVisible(!flag);
        m_speakerButtons.value(n)->setVisible(!flag);
        m_delayEdits.at(n - 1)->setVisible(!flag);
    }
    m_inputView = flag;
    refreshDelayDisplay(m_unit);
    for (int n = 1; n <= RENAMED_CHANNELS; ++n)
        m_channelLabels[n - 1]->setText(getCHLabelText(n, flag));
}

QVariantMap WidgetCar::initChannelTextMap()
{
    return channelTextMap();
}

QString WidgetCar::getCHLabelText(int index, bool flag)
{
    return channelLabelText(index, flag);
}

void WidgetCar::retranslateUi(int language)
{
    Q_UNUSED(language)
    m_msCaption->setText(tr("毫秒"));
    m_cmCaption->setText(tr("厘米"));
    m_inchCaption->setText(tr("英寸"));
}

void WidgetCar::retranslateUnitLabel(int flag)
{
    m_unitCaption->setText(flag != 0 ? QString("延时单位：") : QString("Delay unit:"));
}

void WidgetCar::appendFocusWidgets(QList<QWidget*>& widgets) const
{
    for (LineEditNum* edit : m_delayEdits)
        widgets.append(edit);
}
