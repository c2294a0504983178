/*
 * Runs a page's crossover panel, which has a family list, a slope list and a frequency group for
 * each of the two filters. The curve model holds the filters and the controls show them: an edit
 * takes a copy of the point, changes one field and hands it to passDataChanged, which stores,
 * redraws and sends. Device records and model refreshes go the other way and send nothing. The
 * high-pass writes under m_firstId, the low-pass under the id after it. Each frequency limits the
 * other filter's edit, so code that changes one must move the other's limit too.
 */
#include "eq/widgetpass_2.h"

#include "eq/panelteardown.h"

#include "app/stylesheetregistry.h"
#include "controls/combobox.h"
#include "controls/label.h"
#include "controls/pushbutton.h"
#include "controls/widgetslidergroup.h"
#include "eq/curvedata.h"
#include "eq/curvedatamanager.h"
#include "eq/crossovervalues.h"
#include "eq/eqrequests.h"
#include "eq/eqvalues.h"

#include <QDebug>
#include <QSignalBlocker>

namespace {

// The position in this table is the family index kept in the model, so the order must not change.
// The macro only marks the texts for translation; tr() translates them when they are shown.
const char* const FAMILY_TEXTS[CROSSOVER_FAMILY_COUNT] = {
    QT_TRANSLATE_NOOP("WidgetPass_2", "宁克"),
    QT_TRANSLATE_NOOP("WidgetPass_2", "贝塞尔"),
    QT_TRANSLATE_NOOP("WidgetPass_2", "巴特沃斯"),
};
// Both filters get the same full range and differ in the end that means off: the high-pass starts
// at the minimum and shows OFF there, the low-pass does the same at the maximum.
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
    // The limits start at the full range, so they restrict nothing until the other filter or a
    // speaker type narrows them.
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

QStringList familyTexts()
{
    QStringList texts;
    // The class's own tr() is named because the texts are marked under its context.
    for (const char* text : FAMILY_TEXTS)
        texts << WidgetPass_2::tr(text);
    return texts;
}

QStringList slopeTexts()
{
    QStringList texts;
    // Slopes rise by 6 dB per index: index 0 reads 6dB and index 3 reads 24dB.
    for (int i = 0; i < CROSSOVER_SLOPE_COUNT; ++i)
        texts << QStringLiteral("%1dB").arg(6 * (i + 1));
    return texts;
}

} // namespace

// The model gets its two points before any control exists, and the controls are connected only
// after their init, so building the panel sends nothing to the device.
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
    // Start values are stored even before the controls show anything, so that a later read through
    // point() finds both filters in the model.
    storePoint(LOW_PASS_POINT_KEY, crossoverStartPoint(LOW_PASS_POINT_KEY));
    storePoint(HIGH_PASS_POINT_KEY, crossoverStartPoint(HIGH_PASS_POINT_KEY));
    emit evt_drawOnPainting();

    StyleSheetRegistry& styles = StyleSheetRegistry::instance();
    const QString listStyle = styles["WidgetPassCombox"];
    m_high.family = new Combobox(this);
    m_high.family->init(QString(), 39, 53, 90, 20, listStyle, familyTexts());
    m_high.slope = new Combobox(this);
    m_high.slope->init(QString(), 39, 158, 90, 20, listStyle, slopeTexts());
    m_low.family = new Combobox(this);
    m_low.family->init(QString(), 39, 267, 90, 20, listStyle, familyTexts());
    m_low.slope = new Combobox(this);
    m_low.slope->init(QString(), 39, 372, 90, 20, listStyle, slopeTexts());

    m_high.group = new WidgetSliderGroup(this);
    m_high.group->init(tr("频率:"), 16, 86, 136, 45, styles["WidgetPassSlider"], styles["WidgetPassLineEdit"],
                       frequencyAttribute(true), styles["WidgetPassSlider_ON"]);
    m_low.group = new WidgetSliderGroup(this);
    m_low.group->init(tr("频率:"), 16, 300, 136, 45, styles["WidgetPassSlider"], styles["WidgetPassLineEdit"],
                      frequencyAttribute(false), styles["WidgetPassSlider_ON"]);
    connect(m_high.group, &WidgetSliderGroup::evt_valueChanged, this, &WidgetPass_2::on_HzChanged_1);
    connect(m_low.group, &WidgetSliderGroup::evt_valueChanged, this, &WidgetPass_2::on_HzChanged_2);
    connect(m_high.group, &WidgetSliderGroup::evt_ConfigLightChanged, this, &WidgetPass_2::on_highConfigLightChanged);
    connect(m_low.group, &WidgetSliderGroup::evt_ConfigLightChanged, this, &WidgetPass_2::on_lowConfigLightChanged);

    const QString captionStyle = styles["WidgetPassLabelText"];
    // 16 high for a line of the 12px font; the type and slope captions reach into the
    // free room on their right ("Type:" needs 29 pixels).
    const QRect captionRects[6] = { { 119, 32, 40, 16 },  { 119, 245, 40, 16 }, { 119, 137, 40, 16 },
                                    { 119, 351, 40, 16 }, { 17, 3, 40, 16 },    { 17, 207, 40, 16 } };
    // The captions are made empty and get their texts in retranslateUi, which relies on this
    // order: type high and low, slope high and low, then the two filter titles.
    for (int i = 0; i < 6; ++i) {
        m_captions[i] = new Label(this);
        m_captions[i]->initRect(QString(), captionRects[i], captionStyle);
    }

    // The rows stand in the order of the slot pairs: high family, low family, high slope, low
    // slope. Button i takes row i / 2 and is a left one when i is even, so button 5 is the right
    // one at y = 158 and calls on_rightClick_3.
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

    // The slots take a second argument with a default, which a direct connection to the member
    // function could not fill in; hence the lambdas.
    connect(m_high.family, &Combobox::evt_indexChanged, this, [this](int index) { on_currentIndex_2(index); });
    connect(m_low.family, &Combobox::evt_indexChanged, this, [this](int index) { on_currentIndex_4(index); });
    connect(m_high.slope, &Combobox::evt_indexChanged, this, [this](int index) { on_highDBChanged(index); });
    connect(m_low.slope, &Combobox::evt_indexChanged, this, [this](int index) { on_lowDBChanged(index); });

    retranslateUi();
    emit evt_drawOnPainting();
    resize(167, 404);
}

WidgetPass_2::~WidgetPass_2()
{
    // Done in the destructor's body, while the child controls still exist; the base class deletes
    // them afterwards.
    releaseFocusSilently(this);
}

// The order is that of the focus chain: family and frequency of the high-pass, then of the
// low-pass. The slope lists are not part of it.
QList<QWidget*> WidgetPass_2::focusWidgets()
{
    QList<QWidget*> widgets;
    widgets << m_high.family;
    m_high.group->appendEditTo(widgets);
    widgets << m_low.family;
    m_low.group->appendEditTo(widgets);
    return widgets;
}

// Returns a copy, so a caller's change counts only once it is stored. When the model has no such
// point the start values stand in, and callers need no null check.
CurveInfo WidgetPass_2::point(int key) const
{
    const CurveInfo* point = m_manager->getPoint(m_page, key);
    return point ? *point : crossoverStartPoint(key);
}

void WidgetPass_2::storePoint(int key, const CurveInfo& point, bool ownOnly)
{
    // The point is built anew so that its gain is 0 whatever the caller passed: a crossover has no
    // gain of its own. With ownOnly the write stays on this page; otherwise it also reaches the
    // pages linked to it.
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
    // No values are passed in, so the edit must be in the model before this is called. Each write
    // carries the id of its filter: m_firstId for the high-pass, one more for the low-pass.
    for (RequestData* data : newEditWrites(m_page, key, key == HIGH_PASS_POINT_KEY ? m_firstId : m_firstId + 1)) {
        data->valueType = m_valueType;
        emit evt_dataChanged(data);
    }
}

// The order matters: the redraw and the writes both work from the model, so the point is stored
// first.
void WidgetPass_2::passDataChanged(int key, const CurveInfo& point)
{
    qDebug() << (key == HIGH_PASS_POINT_KEY ? "passHighDataChanged Q" : "passLowDataChanged Q") << point.Q << "freq"
             << point.freq << "point" << point.drawType;
    storePoint(key, point);
    emit evt_drawOnPainting();
    sendEdit(key);
}

// Sends the high-pass as the model holds it, to the linked pages as well; the values do not
// change.
void WidgetPass_2::passHighDataChanged()
{
    passDataChanged(HIGH_PASS_POINT_KEY, point(HIGH_PASS_POINT_KEY));
}

void WidgetPass_2::passLowDataChanged()
{
    passDataChanged(LOW_PASS_POINT_KEY, point(LOW_PASS_POINT_KEY));
}

// One write for this page alone, with nothing stored or redrawn, unlike sendEdit, which writes to
// the whole link group.
void WidgetPass_2::sendFilter(const Filter& filter, int attrId)
{
    RequestData* data = newCrossoverRequest(attrId, crossoverFilterOf(point(filter.key)));
    data->valueType = m_valueType;
    emit evt_dataChanged(data);
}

void WidgetPass_2::sendHighPass()
{
    sendFilter(m_high, m_firstId);
}

void WidgetPass_2::sendLowPass()
{
    sendFilter(m_low, m_firstId + 1);
}

// The filter takes the frequency as its edit shows it. The high-pass edit's upper
// limit follows the low-pass and the low-pass edit's lower limit the high-pass, so a
// user edit keeps the high-pass at or below the low-pass; the pushed filter is stored
// and sent through its own slot.
void WidgetPass_2::on_HzChanged_1(double value)
{
    CurveInfo high = point(HIGH_PASS_POINT_KEY);
    // What is stored is the value read back from the edit, so the model, the device and the
    // display agree even where rounding changed the input.
    high.freq = showFrequency(m_high.group, float(value));
    passDataChanged(HIGH_PASS_POINT_KEY, high);
    // With the high-pass moved from 80 to 100 Hz, the low-pass edit now takes nothing below 100.
    m_low.group->setLimitMin(high.freq);
    emit evt_ConfigPFChanged(HIGH_PASS_POINT_KEY);
}

void WidgetPass_2::on_HzChanged_2(double value)
{
    const float lowFreq = showFrequency(m_low.group, float(value));
    // Moved before the low-pass is stored: if this pushes the high-pass down, that filter's slot
    // runs here and its write goes out first. The low-pass point is read afterwards and so
    // includes whatever that slot changed.
    m_high.group->setLimitMax(lowFreq);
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

// Steps past either end are ignored and do not wrap: with three families, a right click at index 2
// would give 3, which equals the count. The emitting setter is used, so a step is stored and sent
// like a choice from the list.
void WidgetPass_2::stepList(Combobox* list, int delta)
{
    const int i = list->currentIndex() + delta;
    if (i >= 0 && i < list->count())
        list->setCurrentIndex(i);
}

void WidgetPass_2::on_leftClick_1() { stepList(m_high.family, -1); }
void WidgetPass_2::on_rightClick_1() { stepList(m_high.family, 1); }
void WidgetPass_2::on_leftClick_2() { stepList(m_low.family, -1); }
void WidgetPass_2::on_rightClick_2() { stepList(m_low.family, 1); }
void WidgetPass_2::on_leftClick_3() { stepList(m_high.slope, -1); }
void WidgetPass_2::on_rightClick_3() { stepList(m_high.slope, 1); }
void WidgetPass_2::on_leftClick_4() { stepList(m_low.slope, -1); }
void WidgetPass_2::on_rightClick_4() { stepList(m_low.slope, 1); }

// With flag set the changed point is dropped: nothing is stored or sent, and only the announcement
// goes out.
void WidgetPass_2::takeShape(const Filter& filter, const CurveInfo& point, bool flag)
{
    if (!flag)
        passDataChanged(filter.key, point);
    emit evt_ConfigPFChanged(filter.key);
}

void WidgetPass_2::on_currentIndex_2(int index, bool flag)
{
    // The family is set on a copy of the model's point, so the frequency and slope come from the
    // model and not from what the controls show.
    takeShape(m_high, withCrossoverFamily(point(m_high.key), index), flag);
}

void WidgetPass_2::on_currentIndex_4(int index, bool flag)
{
    takeShape(m_low, withCrossoverFamily(point(m_low.key), index), flag);
}

void WidgetPass_2::on_highDBChanged(int index, bool flag)
{
    takeShape(m_high, withCrossoverSlope(point(m_high.key), m_high.key, index), flag);
}

void WidgetPass_2::on_lowDBChanged(int index, bool flag)
{
    takeShape(m_low, withCrossoverSlope(point(m_low.key), m_low.key, index), flag);
}

// The plot has stored the dragged point already; the panel follows and sends it.
void WidgetPass_2::on_CurvePFChanged(int num)
{
    // The model is asked directly, because point() would answer for a missing point with start
    // values, and those would then be shown and sent.
    const CurveInfo* point = m_manager->getPoint(m_page, num);
    if (!point)
        return;
    const float freq = point->freq;
    if (num == LOW_PASS_POINT_KEY) {
        m_low.group->on_curveChanged(freq);
        // Should the new limit push the high-pass, its own slot stores and sends it before the
        // low-pass is sent below.
        m_high.group->setLimitMax(freq);
        qDebug() << "on_CurvePFChanged" << num << freq;
        sendEdit(LOW_PASS_POINT_KEY);
    } else if (num == HIGH_PASS_POINT_KEY) {
        m_high.group->on_curveChanged(freq);
        m_low.group->setLimitMin(freq);
        qDebug() << "on_CurvePFChanged" << num << freq;
        sendEdit(HIGH_PASS_POINT_KEY);
    }
}

// Keys of band handles fall through both tests and change nothing here.
void WidgetPass_2::on_EQButtonClick(int num)
{
    if (num == LOW_PASS_POINT_KEY)
        m_low.group->on_itemEQButtonActivate();
    else if (num == HIGH_PASS_POINT_KEY)
        m_high.group->on_itemEQButtonActivate();
}

// The pair limits follow the filters shown, so that the next edit keeps the high-pass
// at or below the low-pass from there; a pair that a device or a linked page set the
// other way round leaves both open. Stale limits would bend the next edit.
void WidgetPass_2::showFilters()
{
    const float highFreq = point(HIGH_PASS_POINT_KEY).freq;
    const float lowFreq = point(LOW_PASS_POINT_KEY).freq;
    // A high-pass of 100 Hz and a low-pass of 5000 Hz give the limits 5000 and 100. With the two
    // swapped, both limits return to the ends of the range and the values are shown as they are.
    const bool ordered = highFreq <= lowFreq;
    // Both limits are renewed before either value is shown, so that the new values meet the new
    // limits and not those of the pair shown before.
    m_high.group->storeLimitMax(ordered ? lowFreq : CROSSOVER_OFF_LOW_PASS_HZ);
    m_low.group->storeLimitMin(ordered ? highFreq : CROSSOVER_OFF_HIGH_PASS_HZ);
    m_high.group->on_curveChanged(highFreq);
    m_low.group->on_curveChanged(lowFreq);
}

// The high-pass goes last. The plot's on_ConfigPFChanged renews the ranges of the pass handles on
// each call and adds the channel's limits only for the high-pass, so a low-pass call after it
// could undo them.
void WidgetPass_2::announceBoth()
{
    emit evt_ConfigPFChanged(LOW_PASS_POINT_KEY);
    emit evt_ConfigPFChanged(HIGH_PASS_POINT_KEY);
    emit evt_drawOnPainting();
}

// The lists are set without emitting, so that showing a shape is not taken for an edit and sent.
// Slope and family are both plain numbers here and easily swapped in a call.
void WidgetPass_2::showShape(const Filter& filter, int slope, int family)
{
    filter.slope->setCurrentIndexNoEmit(slope);
    filter.family->setCurrentIndexNoEmit(family);
}

// Takes over a record read from the device and sends nothing back. Returns true when a frequency
// was out of range and had to be replaced, so the model then differs from the record.
bool WidgetPass_2::updateFromDevice(const CrossoverSettings& settings)
{
    // The floor of the high-pass edit is set first, since showFilters below puts the new frequency
    // on that edit.
    m_high.group->storeLimitMin(recordHighPassFloor(m_page));
    // Bytes outside the tables leave the shapes the model holds.
    const CrossoverPoints points =
        crossoverPointsFromRecord(settings, point(HIGH_PASS_POINT_KEY), point(LOW_PASS_POINT_KEY));
    showShape(m_high, settings.highPass().slope, settings.highPass().family);
    showShape(m_low, settings.lowPass().slope, settings.lowPass().family);
    if (!points.sound)
        qWarning() << "Crossover: frequencies out of range taken as off or to the nearest end, page" << m_page
                   << "high-pass" << settings.highPass().frequency << "low-pass" << settings.lowPass().frequency;

    // The channel's own record: the other pages of its link group keep theirs.
    storePoint(HIGH_PASS_POINT_KEY, points.highPass, true);
    storePoint(LOW_PASS_POINT_KEY, points.lowPass, true);
    // Reads both frequencies back from the model, so it has to follow the two stores.
    showFilters();
    announceBoth();
    return !points.sound;
}

void WidgetPass_2::on_freqTypeChanged(int index, int value)
{
    // The signal names the page it is for; a panel of another page ignores it.
    if (index != m_page)
        return;
    qDebug() << "on_freqTypeChanged" << index << value;
    const SpeakerTypePreset preset = speakerTypePreset(value);
    {
        // A limit that pushes a filter must not report it as the user's change: the
        // preset's filters are sent below, once.
        const QSignalBlocker blockHigh(m_high.group);
        const QSignalBlocker blockLow(m_low.group);
        m_high.group->setLimitMax(preset.highPassMax);
        m_low.group->setLimitMin(preset.lowPassMin);
    }
    m_high.group->storeLimitMin(preset.highPassFloor);
    // The limits above have been taken by now, even for a value that is not a frequency type; only
    // the filters themselves are left alone.
    if (!preset.known)
        return;  // not a frequency type: the filters stay
    if (!preset.sound)
        qWarning() << "Crossover: frequencies out of range taken as off or to the nearest end, page" << m_page
                   << "speaker type" << value << "high-pass" << preset.rawHighPass << "low-pass" << preset.rawLowPass;
    // The filters keep the shapes the model holds, which a linked page's edit may have
    // given them since this page was last shown.
    CurveInfo lowPoint = point(LOW_PASS_POINT_KEY);
    lowPoint.freq = preset.lowPass;
    storePoint(LOW_PASS_POINT_KEY, lowPoint);
    CurveInfo highPoint = point(HIGH_PASS_POINT_KEY);
    highPoint.freq = preset.highPass;
    storePoint(HIGH_PASS_POINT_KEY, highPoint);
    m_high.group->on_curveChanged(preset.highPass);
    m_low.group->on_curveChanged(preset.lowPass);
    // The device gets the preset's filters too, so that it holds what the page shows
    // whether or not it applies speaker-type presets of its own.
    sendEdit(LOW_PASS_POINT_KEY);
    sendEdit(HIGH_PASS_POINT_KEY);
    announceBoth();
}

// Shows what the model holds and sends nothing. A filter without a point keeps the list entries it
// has, while showFilters falls back to the start frequencies.
void WidgetPass_2::refreshFromModel()
{
    for (const Filter* filter : { &m_high, &m_low }) {
        if (const CurveInfo* point = m_manager->getPoint(m_page, filter->key))
            showShape(*filter, point->slope, point->family);
    }
    showFilters();
    qDebug() << "high" << point(HIGH_PASS_POINT_KEY).freq << "low" << point(LOW_PASS_POINT_KEY).freq;
    announceBoth();
}

// Also gives the captions their first texts, at the end of the constructor. The slope entries are
// left out, since they hold only a number and a unit.
void WidgetPass_2::retranslateUi()
{
    m_high.group->setLabelText(tr("频率:"));
    m_low.group->setLabelText(tr("频率:"));
    m_captions[4]->setText(tr("高通:"));
    m_captions[5]->setText(tr("低通:"));
    // The entries are renamed one by one and not refilled, so the lists keep their order and the
    // indexes still match the families in the model.
    for (int i = 0; i < CROSSOVER_FAMILY_COUNT; ++i) {
        m_high.family->setItemText(i, tr(FAMILY_TEXTS[i]));
        m_low.family->setItemText(i, tr(FAMILY_TEXTS[i]));
    }
    m_captions[0]->setText(tr("类型:"));
    m_captions[1]->setText(tr("类型:"));
    m_captions[2]->setText(tr("斜率:"));
    m_captions[3]->setText(tr("斜率:"));
}
