#include "eq/widgetpass_2.h"

#include "eq/panelteardown.h"

#include "app/stylesheetregistry.h"
#include "controls/combobox.h"
#include "controls/label.h"
#include "controls/pushbutton.h"
#include "controls/widgetslidergroup.h"
#include "eq/curvedata.h"
#include "eq/curvedatamanager.h"
#include "eq/eqglobals.h"
#include "eq/eqrequests.h"
#include "eq/eqvalues.h"
#include "eq/responsemaths.h"

#include <QDebug>
#include <QSignalBlocker>

#include <cmath>

namespace {

// The drawing Q of filter families 0 .. 2; the family index is what the device gets.
constexpr float FAMILY_Q[3] = { 0.64f, 0.72f, 0.67f };
const char* const FAMILY_TEXTS[3] = {
    QT_TRANSLATE_NOOP("WidgetPass_2", "宁克"),
    QT_TRANSLATE_NOOP("WidgetPass_2", "贝塞尔"),
    QT_TRANSLATE_NOOP("WidgetPass_2", "巴特沃斯"),
};
constexpr int FAMILY_COUNT = 3;
constexpr int SLOPE_COUNT = 8;

// Indexes into the device constants' crossover frequencies.
enum CrossoverLimit {
    LIMIT_OFF_LOW = 0,        // high-pass off
    LIMIT_OFF_HIGH = 1,       // low-pass off
    LIMIT_HIGH_TYPE_HP = 2,
    LIMIT_MID_HP = 4,
    LIMIT_MID_LP = 5,
    LIMIT_LOW_LP = 6,
    LIMIT_MID_HIGH_HP = 7,
    LIMIT_MID_LOW_LP = 8,
};

float limit(int index)
{
    return deviceConstants.crossoverLimit(index);
}

ValueAttribute frequencyAttribute(bool highPass)
{
    ValueAttribute attr;
    attr.unit = "Hz";
    attr.max = CROSSOVER_OFF_LOW_PASS_HZ;
    attr.min = CROSSOVER_OFF_HIGH_PASS_HZ;
    attr.value = highPass ? CROSSOVER_OFF_HIGH_PASS_HZ : CROSSOVER_OFF_LOW_PASS_HZ;
    attr.step = 0.1f;
    attr.decimals = 1;
    attr.displayOffset = 0.0f;
    attr.displayFactor = 1.0f;
    attr.limitsOn = true;
    attr.limitMin = CROSSOVER_OFF_HIGH_PASS_HZ;
    attr.limitMax = CROSSOVER_OFF_LOW_PASS_HZ;
    attr.fillOn = false;
    (highPass ? attr.minText : attr.maxText) = QStringLiteral("OFF");
    // "12000.0Hz" does not fit the edit.
    attr.wholeNumbersFrom10000 = true;
    return attr;
}

// Shows a frequency on a group, quantised as its edit shows it, and returns what the
// edit then holds.
float showFrequency(WidgetSliderGroup* group, float hz)
{
    group->on_curveChanged(quantisedCrossoverFrequency(hz));
    return group->displayValue();
}

// A device or preset frequency that is not a finite number above 0 is taken as off;
// any other is taken into the edits' range. sound is cleared when either changed it
// beyond the edits' quantisation.
float frequencyFromRecord(float hz, float off, bool* sound)
{
    if (!std::isfinite(hz) || hz <= 0.0f) {
        *sound = false;
        return off;
    }
    if (hz < CROSSOVER_OFF_HIGH_PASS_HZ || hz > CROSSOVER_OFF_LOW_PASS_HZ)
        *sound = false;
    return quantisedCrossoverFrequency(hz);
}

// A filter as it starts: off, family 0, 24 dB per octave.
CurveInfo startPoint(int key)
{
    const bool highPass = key == HIGH_PASS_POINT_KEY;
    CurveInfo info;
    info.pointClass = highPass ? POINT_CLASS_HIGH_PASS : POINT_CLASS_LOW_PASS;
    info.drawType = crossoverDrawType(highPass, 3);
    info.Q = FAMILY_Q[0];
    info.freq = highPass ? CROSSOVER_OFF_HIGH_PASS_HZ : CROSSOVER_OFF_LOW_PASS_HZ;
    info.family = 0;
    info.slope = 3;
    return info;
}

CrossoverFilter filterOf(const CurveInfo& point)
{
    return { point.freq, uint8_t(point.slope), uint8_t(point.family) };
}

QStringList familyTexts()
{
    QStringList texts;
    for (const char* text : FAMILY_TEXTS)
        texts << WidgetPass_2::tr(text);
    return texts;
}

QStringList slopeTexts()
{
    QStringList texts;
    for (int i = 0; i < SLOPE_COUNT; ++i)
        texts << QStringLiteral("%1dB").arg(6 * (i + 1));
    return texts;
}

} // namespace

WidgetPass_2::WidgetPass_2(int firstId, int page, QWidget* parent)
    : Widget(parent)
    , m_page(page)
    , m_manager(CurveDataManager::instance())
    , m_firstId(firstId)
    , m_valueType(VALUE_TYPE_CROSSOVER)
{
    qDebug() << "WidgetPass_2 " << firstId;
    if (CurveData* data = m_manager->curveData(page)) {
        data->addPoint(LOW_PASS_POINT_KEY, POINT_CLASS_LOW_PASS);
        data->addPoint(HIGH_PASS_POINT_KEY, POINT_CLASS_HIGH_PASS);
    }
    storePoint(LOW_PASS_POINT_KEY, startPoint(LOW_PASS_POINT_KEY));
    storePoint(HIGH_PASS_POINT_KEY, startPoint(HIGH_PASS_POINT_KEY));
    emit evt_drawOnPainting();

    StyleSheetRegistry& styles = StyleSheetRegistry::instance();
    const QString listStyle = styles["WidgetPassCombox"];
    m_highFamily = new Combobox(this);
    m_highFamily->init(QString(), 39, 53, 90, 20, listStyle, familyTexts());
    m_highSlope = new Combobox(this);
    m_highSlope->init(QString(), 39, 158, 90, 20, listStyle, slopeTexts());
    m_lowFamily = new Combobox(this);
    m_lowFamily->init(QString(), 39, 267, 90, 20, listStyle, familyTexts());
    m_lowSlope = new Combobox(this);
    m_lowSlope->init(QString(), 39, 372, 90, 20, listStyle, slopeTexts());

    m_highGroup = new WidgetSliderGroup(this);
    m_highGroup->init(tr("频率:"), 16, 86, 136, 45, styles["WidgetPassSlider"], styles["WidgetPassLineEdit"],
                      frequencyAttribute(true), styles["WidgetPassSlider_ON"]);
    m_lowGroup = new WidgetSliderGroup(this);
    m_lowGroup->init(tr("频率:"), 16, 300, 136, 45, styles["WidgetPassSlider"], styles["WidgetPassLineEdit"],
                     frequencyAttribute(false), styles["WidgetPassSlider_ON"]);
    connect(m_highGroup, &WidgetSliderGroup::evt_valueChanged, this, &WidgetPass_2::on_HzChanged_1);
    connect(m_lowGroup, &WidgetSliderGroup::evt_valueChanged, this, &WidgetPass_2::on_HzChanged_2);
    connect(m_highGroup, &WidgetSliderGroup::evt_ConfigLightChanged, this, &WidgetPass_2::on_highConfigLightChanged);
    connect(m_lowGroup, &WidgetSliderGroup::evt_ConfigLightChanged, this, &WidgetPass_2::on_lowConfigLightChanged);

    const QString captionStyle = styles["WidgetPassLabelText"];
    // 16 high for a line of the 12px font; the type and slope captions reach into the
    // free room on their right ("Type:" needs 29 pixels).
    const QRect captionRects[6] = { { 119, 32, 40, 16 },  { 119, 245, 40, 16 }, { 119, 137, 40, 16 },
                                    { 119, 351, 40, 16 }, { 17, 3, 40, 16 },    { 17, 207, 40, 16 } };
    for (int i = 0; i < 6; ++i) {
        m_captions[i] = new Label(this);
        m_captions[i]->initRect(QString(), captionRects[i], captionStyle);
    }

    const int stepY[4] = { 53, 267, 158, 372 };
    void (WidgetPass_2::*const stepSlots[8])() = {
        &WidgetPass_2::on_leftClick_1, &WidgetPass_2::on_rightClick_1, &WidgetPass_2::on_leftClick_2,
        &WidgetPass_2::on_rightClick_2, &WidgetPass_2::on_leftClick_3, &WidgetPass_2::on_rightClick_3,
        &WidgetPass_2::on_leftClick_4, &WidgetPass_2::on_rightClick_4,
    };
    for (int i = 0; i < 8; ++i) {
        const bool left = i % 2 == 0;
        m_stepButtons[i] = new PushButtonSystem(this);
        m_stepButtons[i]->init(QString(), left ? 17 : 131, stepY[i / 2], 20, 20,
                               styles[left ? "WidgetPassPushButtonL" : "WidgetPassPushButtonR"]);
        connect(m_stepButtons[i], &QPushButton::clicked, this, stepSlots[i]);
    }

    connect(m_highFamily, SIGNAL(evt_indexChanged(int)), this, SLOT(on_currentIndex_2(int)));
    connect(m_lowFamily, SIGNAL(evt_indexChanged(int)), this, SLOT(on_currentIndex_4(int)));
    connect(m_highSlope, SIGNAL(evt_indexChanged(int)), this, SLOT(on_highDBChanged(int)));
    connect(m_lowSlope, SIGNAL(evt_indexChanged(int)), this, SLOT(on_lowDBChanged(int)));

    retranslateUi();
    emit evt_drawOnPainting();
    resize(167, 404);
}

WidgetPass_2::~WidgetPass_2()
{
    releaseFocusSilently(this);
}

QList<QWidget*> WidgetPass_2::focusWidgets()
{
    QList<QWidget*> widgets;
    widgets << m_highFamily;
    m_highGroup->appendEditTo(widgets);
    widgets << m_lowFamily;
    m_lowGroup->appendEditTo(widgets);
    return widgets;
}

CurveInfo WidgetPass_2::point(int key) const
{
    const CurveInfo* point = m_manager->getPoint(m_page, key);
    return point ? *point : startPoint(key);
}

void WidgetPass_2::storePoint(int key, const CurveInfo& point, bool ownOnly)
{
    CurveInfo info;
    info.drawType = point.drawType;
    info.Q = point.Q;
    info.gain = 0.0f;
    info.freq = point.freq;
    info.family = point.family;
    info.slope = point.slope;
    if (ownOnly)
        m_manager->setOwnPoint(m_page, key, info);
    else
        m_manager->setPoint(m_page, key, info);
}

// Every page of the link group holds the edit now and gets it as its own write.
void WidgetPass_2::sendEdit(int key)
{
    for (RequestData* data : newEditWrites(m_page, key, key == HIGH_PASS_POINT_KEY ? m_firstId : m_firstId + 1)) {
        data->valueType = m_valueType;
        emit evt_dataChanged(data);
    }
}

void WidgetPass_2::passDataChanged(int key, const CurveInfo& point)
{
    qDebug() << (key == HIGH_PASS_POINT_KEY ? "passHighDataChanged Q" : "passLowDataChanged Q") << point.Q << "freq"
             << point.freq << "point" << point.drawType;
    storePoint(key, point);
    emit evt_drawOnPainting();
    sendEdit(key);
}

void WidgetPass_2::passHighDataChanged()
{
    passDataChanged(HIGH_PASS_POINT_KEY, point(HIGH_PASS_POINT_KEY));
}

void WidgetPass_2::passLowDataChanged()
{
    passDataChanged(LOW_PASS_POINT_KEY, point(LOW_PASS_POINT_KEY));
}

void WidgetPass_2::sendHighPass()
{
    RequestData* data = newCrossoverRequest(m_firstId, filterOf(point(HIGH_PASS_POINT_KEY)));
    data->valueType = m_valueType;
    emit evt_dataChanged(data);
}

void WidgetPass_2::sendLowPass()
{
    RequestData* data = newCrossoverRequest(m_firstId + 1, filterOf(point(LOW_PASS_POINT_KEY)));
    data->valueType = m_valueType;
    emit evt_dataChanged(data);
}

// The filter takes the frequency as its edit shows it. The high-pass edit's upper
// limit follows the low-pass and the low-pass edit's lower limit the high-pass, so a
// user edit keeps the high-pass at or below the low-pass; the pushed filter is stored
// and sent through its own slot.
void WidgetPass_2::on_HzChanged_1(double value)
{
    CurveInfo high = point(HIGH_PASS_POINT_KEY);
    high.freq = showFrequency(m_highGroup, float(value));
    passDataChanged(HIGH_PASS_POINT_KEY, high);
    m_lowGroup->setLimitMin(high.freq);
    emit evt_ConfigPFChanged(HIGH_PASS_POINT_KEY);
}

void WidgetPass_2::on_HzChanged_2(double value)
{
    const float lowFreq = showFrequency(m_lowGroup, float(value));
    m_highGroup->setLimitMax(lowFreq);
    CurveInfo low = point(LOW_PASS_POINT_KEY);
    low.freq = lowFreq;
    passDataChanged(LOW_PASS_POINT_KEY, low);
    emit evt_ConfigPFChanged(LOW_PASS_POINT_KEY);
}

void WidgetPass_2::on_highConfigLightChanged(bool flag)
{
    emit evt_ConfigLightChanged(HIGH_PASS_POINT_KEY, flag);
}

void WidgetPass_2::on_lowConfigLightChanged(bool flag)
{
    emit evt_ConfigLightChanged(LOW_PASS_POINT_KEY, flag);
}

void WidgetPass_2::stepList(Combobox* list, int delta)
{
    const int i = list->currentIndex() + delta;
    if (i >= 0 && i < list->count())
        list->setCurrentIndex(i);
}

void WidgetPass_2::on_leftClick_1() { stepList(m_highFamily, -1); }
void WidgetPass_2::on_rightClick_1() { stepList(m_highFamily, 1); }
void WidgetPass_2::on_leftClick_2() { stepList(m_lowFamily, -1); }
void WidgetPass_2::on_rightClick_2() { stepList(m_lowFamily, 1); }
void WidgetPass_2::on_leftClick_3() { stepList(m_highSlope, -1); }
void WidgetPass_2::on_rightClick_3() { stepList(m_highSlope, 1); }
void WidgetPass_2::on_leftClick_4() { stepList(m_lowSlope, -1); }
void WidgetPass_2::on_rightClick_4() { stepList(m_lowSlope, 1); }

void WidgetPass_2::on_currentIndex_2(int index, bool flag)
{
    CurveInfo high = point(HIGH_PASS_POINT_KEY);
    if (index >= 0 && index < FAMILY_COUNT) {
        high.family = index;
        high.Q = FAMILY_Q[index];
    }
    if (!flag)
        passDataChanged(HIGH_PASS_POINT_KEY, high);
    emit evt_ConfigPFChanged(HIGH_PASS_POINT_KEY);
}

void WidgetPass_2::on_currentIndex_4(int index, bool flag)
{
    CurveInfo low = point(LOW_PASS_POINT_KEY);
    if (index >= 0 && index < FAMILY_COUNT) {
        low.family = index;
        low.Q = FAMILY_Q[index];
    }
    if (!flag)
        passDataChanged(LOW_PASS_POINT_KEY, low);
    emit evt_ConfigPFChanged(LOW_PASS_POINT_KEY);
}

void WidgetPass_2::on_highDBChanged(int index, bool flag)
{
    CurveInfo high = point(HIGH_PASS_POINT_KEY);
    if (index >= 0 && index < SLOPE_COUNT) {
        high.slope = index;
        high.drawType = crossoverDrawType(true, index);
    }
    if (!flag)
        passDataChanged(HIGH_PASS_POINT_KEY, high);
    emit evt_ConfigPFChanged(HIGH_PASS_POINT_KEY);
}

void WidgetPass_2::on_lowDBChanged(int index, bool flag)
{
    CurveInfo low = point(LOW_PASS_POINT_KEY);
    if (index >= 0 && index < SLOPE_COUNT) {
        low.slope = index;
        low.drawType = crossoverDrawType(false, index);
    }
    if (!flag)
        passDataChanged(LOW_PASS_POINT_KEY, low);
    emit evt_ConfigPFChanged(LOW_PASS_POINT_KEY);
}

// The plot has stored the dragged point already; the panel follows and sends it.
void WidgetPass_2::on_CurvePFChanged(int num)
{
    const CurveInfo* point = m_manager->getPoint(m_page, num);
    if (!point)
        return;
    const float freq = point->freq;
    if (num == LOW_PASS_POINT_KEY) {
        m_lowGroup->on_curveChanged(freq);
        m_highGroup->setLimitMax(freq);
        qDebug() << "on_CurvePFChanged" << num << freq;
        sendEdit(LOW_PASS_POINT_KEY);
    } else if (num == HIGH_PASS_POINT_KEY) {
        m_highGroup->on_curveChanged(freq);
        m_lowGroup->setLimitMin(freq);
        qDebug() << "on_CurvePFChanged" << num << freq;
        sendEdit(HIGH_PASS_POINT_KEY);
    }
}

void WidgetPass_2::on_EQButtonClick(int num)
{
    if (num == LOW_PASS_POINT_KEY)
        m_lowGroup->on_itemEQButtonActivate();
    else if (num == HIGH_PASS_POINT_KEY)
        m_highGroup->on_itemEQButtonActivate();
}

// The pair limits follow the filters shown, so that the next edit keeps the high-pass
// at or below the low-pass from there; a pair that a device or a linked page set the
// other way round leaves both open. Stale limits would bend the next edit.
void WidgetPass_2::showFilters()
{
    const float highFreq = point(HIGH_PASS_POINT_KEY).freq;
    const float lowFreq = point(LOW_PASS_POINT_KEY).freq;
    const bool ordered = highFreq <= lowFreq;
    m_highGroup->storeLimitMax(ordered ? lowFreq : CROSSOVER_OFF_LOW_PASS_HZ);
    m_lowGroup->storeLimitMin(ordered ? highFreq : CROSSOVER_OFF_HIGH_PASS_HZ);
    m_highGroup->on_curveChanged(highFreq);
    m_lowGroup->on_curveChanged(lowFreq);
}

void WidgetPass_2::announceBoth()
{
    emit evt_ConfigPFChanged(LOW_PASS_POINT_KEY);
    emit evt_ConfigPFChanged(HIGH_PASS_POINT_KEY);
    emit evt_drawOnPainting();
}

void WidgetPass_2::updateFromDevice(const CrossoverSettings& settings)
{
    float floor = 0.0f;  // channels 13 to 16 have no frequency type
    if (hasFrequencyType(m_page))
        floor = isHighFrequencyType(m_page) ? highFrequencyTypeHighPassFloor() : CROSSOVER_OFF_HIGH_PASS_HZ;
    m_highGroup->storeLimitMin(floor);

    const CrossoverFilter high = settings.highPass();
    const CrossoverFilter low = settings.lowPass();
    // Bytes outside the tables leave the shapes the model holds.
    CurveInfo highPoint = point(HIGH_PASS_POINT_KEY);
    CurveInfo lowPoint = point(LOW_PASS_POINT_KEY);
    if (high.slope < SLOPE_COUNT) {
        highPoint.slope = high.slope;
        highPoint.drawType = crossoverDrawType(true, high.slope);
    }
    m_highSlope->setCurrentIndexNoEmit(high.slope);
    if (high.family < FAMILY_COUNT) {
        highPoint.family = high.family;
        highPoint.Q = FAMILY_Q[high.family];
    }
    m_highFamily->setCurrentIndexNoEmit(high.family);
    if (low.slope < SLOPE_COUNT) {
        lowPoint.slope = low.slope;
        lowPoint.drawType = crossoverDrawType(false, low.slope);
    }
    m_lowSlope->setCurrentIndexNoEmit(low.slope);
    if (low.family < FAMILY_COUNT) {
        lowPoint.family = low.family;
        lowPoint.Q = FAMILY_Q[low.family];
    }
    m_lowFamily->setCurrentIndexNoEmit(low.family);

    // A garbled frequency counts as off, one beyond the range as its nearest end, rather
    // than becoming a value the panel would send back later.
    bool sound = true;
    const float highFreq = frequencyFromRecord(high.frequency, CROSSOVER_OFF_HIGH_PASS_HZ, &sound);
    const float lowFreq = frequencyFromRecord(low.frequency, CROSSOVER_OFF_LOW_PASS_HZ, &sound);
    if (!sound)
        qWarning() << "Crossover: frequencies out of range taken as off or to the nearest end, page" << m_page
                   << "high-pass" << high.frequency << "low-pass" << low.frequency;

    // The channel's own record: the other pages of its link group keep theirs.
    highPoint.freq = highFreq;
    lowPoint.freq = lowFreq;
    storePoint(HIGH_PASS_POINT_KEY, highPoint, true);
    storePoint(LOW_PASS_POINT_KEY, lowPoint, true);
    showFilters();
    announceBoth();
}

void WidgetPass_2::on_freqTypeChanged(int index, int value)
{
    if (index != m_page)
        return;
    qDebug() << "on_freqTypeChanged" << index << value;
    {
        // A limit that pushes a filter must not report it as the user's change: the
        // preset's filters are sent below, once.
        const QSignalBlocker blockHigh(m_highGroup);
        const QSignalBlocker blockLow(m_lowGroup);
        m_highGroup->setLimitMax(limit(LIMIT_OFF_HIGH));
        m_lowGroup->setLimitMin(limit(LIMIT_OFF_LOW));
    }
    m_highGroup->storeLimitMin(CROSSOVER_OFF_HIGH_PASS_HZ);

    float highFreq = 0.0f;
    float lowFreq = 0.0f;
    switch (value) {
    case 1:  // high
        highFreq = limit(LIMIT_HIGH_TYPE_HP);
        lowFreq = limit(LIMIT_OFF_HIGH);
        m_highGroup->storeLimitMin(highFrequencyTypeHighPassFloor());
        break;
    case 2:  // mid
        highFreq = limit(LIMIT_MID_HP);
        lowFreq = limit(LIMIT_MID_LP);
        break;
    case 3:  // low
        highFreq = limit(LIMIT_OFF_LOW);
        lowFreq = limit(LIMIT_LOW_LP);
        break;
    case 4:  // mid-high
        highFreq = limit(LIMIT_MID_HIGH_HP);
        lowFreq = limit(LIMIT_OFF_HIGH);
        break;
    case 5:  // mid-low
        highFreq = limit(LIMIT_OFF_LOW);
        lowFreq = limit(LIMIT_MID_LOW_LP);
        break;
    case 6:  // full range
        highFreq = limit(LIMIT_OFF_LOW);
        lowFreq = limit(LIMIT_OFF_HIGH);
        break;
    default:
        return;  // not a frequency type: the filters stay
    }
    // The constants come from the device: taken in as its crossover records are, so that
    // the edits show what is stored and later sent.
    bool sound = true;
    const float rawHigh = highFreq;
    const float rawLow = lowFreq;
    highFreq = frequencyFromRecord(rawHigh, CROSSOVER_OFF_HIGH_PASS_HZ, &sound);
    lowFreq = frequencyFromRecord(rawLow, CROSSOVER_OFF_LOW_PASS_HZ, &sound);
    if (!sound)
        qWarning() << "Crossover: frequencies out of range taken as off or to the nearest end, page" << m_page
                   << "speaker type" << value << "high-pass" << rawHigh << "low-pass" << rawLow;
    // The filters keep the shapes the model holds, which a linked page's edit may have
    // given them since this page was last shown.
    CurveInfo lowPoint = point(LOW_PASS_POINT_KEY);
    lowPoint.freq = lowFreq;
    storePoint(LOW_PASS_POINT_KEY, lowPoint);
    CurveInfo highPoint = point(HIGH_PASS_POINT_KEY);
    highPoint.freq = highFreq;
    storePoint(HIGH_PASS_POINT_KEY, highPoint);
    m_highGroup->on_curveChanged(highFreq);
    m_lowGroup->on_curveChanged(lowFreq);
    // The device gets the preset's filters too, so that it holds what the page shows
    // whether or not it applies speaker-type presets of its own.
    sendEdit(LOW_PASS_POINT_KEY);
    sendEdit(HIGH_PASS_POINT_KEY);
    announceBoth();
}

void WidgetPass_2::refreshFromModel()
{
    const CurveInfo* high = m_manager->getPoint(m_page, HIGH_PASS_POINT_KEY);
    const CurveInfo* low = m_manager->getPoint(m_page, LOW_PASS_POINT_KEY);
    if (high) {
        m_highSlope->setCurrentIndexNoEmit(high->slope);
        m_highFamily->setCurrentIndexNoEmit(high->family);
    }
    if (low) {
        m_lowSlope->setCurrentIndexNoEmit(low->slope);
        m_lowFamily->setCurrentIndexNoEmit(low->family);
    }
    showFilters();
    qDebug() << "high" << point(HIGH_PASS_POINT_KEY).freq << "low" << point(LOW_PASS_POINT_KEY).freq;
    announceBoth();
}

void WidgetPass_2::retranslateUi()
{
    m_highGroup->setLabelText(tr("频率:"));
    m_lowGroup->setLabelText(tr("频率:"));
    m_captions[4]->setText(tr("高通:"));
    m_captions[5]->setText(tr("低通:"));
    for (int i = 0; i < FAMILY_COUNT; ++i) {
        m_highFamily->setItemText(i, tr(FAMILY_TEXTS[i]));
        m_lowFamily->setItemText(i, tr(FAMILY_TEXTS[i]));
    }
    m_captions[0]->setText(tr("类型:"));
    m_captions[1]->setText(tr("类型:"));
    m_captions[2]->setText(tr("斜率:"));
    m_captions[3]->setText(tr("斜率:"));
}
