/*
 * Builds the karaoke dialog from a table of value rows and turns edits into requests on
 * dataChanged. The constructor takes the stored echo, reverb and direct values, makes the switches
 * and rows from them, then enables each effect's rows by its switch. Row edits are passed on as
 * they come, while a switch change goes through PushButtonSwitchEnable, which also enables or
 * disables the rows of that effect. The table, the Row enum and the enabled ranges rely on one
 * order. karaokeFocusList is shared by the whole process and refilled by each new dialog.
 */
#include "routing/dialogkgb.h"

#include "app/stylesheetregistry.h"
#include "controls/pushbuttonswitch.h"
#include "device/devicevalues.h"
#include "device/requestbuilders.h"
#include "device/requestdata.h"
#include "routing/doublespinbox.h"
#include "routing/labelstyle.h"
#include "routing/widgetkgb.h"

#include <QFrame>
#include <QLabel>

#include <cmath>

namespace {

constexpr int ECHO_SWITCH_ID = 699;
constexpr int REVERB_SWITCH_ID = 703;
constexpr int VALUE_TYPE_WORD16 = 5;  // a 16-bit payload

// One value row: the attribute it writes, the payload type, the raw range, and its caption, suffix
// and position.
struct RowSpec {
    const char* caption;
    int attrId;
    int valueType;
    // Raw units depend on the row: the dB rows count tenths, so -600 .. 0 means -60.0 .. 0.0 dB.
    int rawMin;
    int rawMax;
    const char* suffix;
    int x;
    int y;
};

// Indexed by DialogKGB::Row, so the entries must keep the enum's order; a moved entry would join
// one row's first value to another row's attribute. The captions are only marked for translation
// here and are looked up by tr() in buildRow.
const RowSpec rowSpecs[DialogKGB::ROW_COUNT] = {
    { QT_TRANSLATE_NOOP("DialogKGB", "回声音量"), 700, VALUE_TYPE_FLOAT, -600, 0, "dB", 20, 120 },
    { QT_TRANSLATE_NOOP("DialogKGB", "回声延时"), 701, VALUE_TYPE_WORD16, 0, 240, "ms", 20, 200 },
    { QT_TRANSLATE_NOOP("DialogKGB", "重复比率"), 702, VALUE_TYPE_BYTE, 0, 100, "%", 20, 280 },
    { QT_TRANSLATE_NOOP("DialogKGB", "混响音量"), 704, VALUE_TYPE_FLOAT, -600, 0, "dB", 510, 120 },
    { QT_TRANSLATE_NOOP("DialogKGB", "干度比例"), 705, VALUE_TYPE_BYTE, 0, 200, "%", 510, 200 },
    { QT_TRANSLATE_NOOP("DialogKGB", "湿度比例"), 706, VALUE_TYPE_WORD16, 0, 300, "%", 510, 280 },
    { QT_TRANSLATE_NOOP("DialogKGB", "混响时间"), 707, VALUE_TYPE_BYTE, 0, 3, "", 280, 120 },
    { QT_TRANSLATE_NOOP("DialogKGB", "混响明亮度"), 708, VALUE_TYPE_BYTE, 0, 2, "", 280, 200 },
    { QT_TRANSLATE_NOOP("DialogKGB", "低音混响度"), 709, VALUE_TYPE_BYTE, 0, 2, "", 280, 280 },
    { QT_TRANSLATE_NOOP("DialogKGB", "直达声音量"), 710, VALUE_TYPE_FLOAT, -600, 0, "dB", 770, 120 },
};

// A stored dB value in raw tenths. Rounded, not truncated: the float nearest to
// -59.8 lies just above it and would reopen the dialog one step nearer to 0.
int decibelRaw(float decibel)
{
    // For -59.8 the product is about -597.99999: a plain cast would give -597, rounding gives
    // -598.
    return int(std::lround(double(decibel) * 10.0));
}

QLabel* newCaption(const QString& text, int x, int y, int w, int h, const QString& style, QWidget* parent)
{
    QLabel* label = new QLabel(text, parent);
    label->setGeometry(x, y, w, h);
    StyleSheetRegistry::apply(label, style);
    return label;
}

} // namespace

DialogKGB::DialogKGB(QWidget* parent)
    : Dialog(parent)
{
    StyleSheetRegistry& styles = StyleSheetRegistry::instance();
    resize(970, 360);
    buildTitleBar();
    setTitleText(tr("   K歌宝"));

    // Boxes of an earlier dialog that still exists carry the same row positions and would be found
    // first by the arrow keys.
    karaokeFocusList.clear();

    // A line of the 16px section font needs 19 pixels.
    const QString sectionStyle = configuredLabelStyle("QLabelKGB", "DialogKGBQLabel");
    m_echoCaption = newCaption(tr("回声:"), 20, 69, 180, 20, sectionStyle, this);
    m_reverbCaption = newCaption(tr("混响:"), 280, 69, 180, 20, sectionStyle, this);
    m_directCaption = newCaption(tr("直达声:"), 770, 69, 180, 20, sectionStyle, this);

    const QString directionStyle = configuredLabelStyle("QLabelKGB", "WidgetKGBQLabelDirections");
    m_versionCaption = newCaption(tr("固件版本号:"), 770, 200, 182, 17, directionStyle, this);
    // A copy taken now: the text does not follow the device while the dialog is open.
    m_versionLabel = newCaption(deviceFirmwareVersion(), 770, 217, 182, 17, directionStyle, this);

    // One copy of each record, read under the device layer's lock.
    const EchoState echo = echoState();
    const ReverbState reverb = reverbState();
    const float direct = directVolume();

    const SwitchAttribute echoAttr = byteSwitchAttribute(ECHO_SWITCH_ID, echo.on() != 0);
    m_echoSwitch = new PushButtonSwitch(this);
    // The switches keep clear of their captions; "Reverb:" needs 55 pixels.
    m_echoSwitch->init(tr(""), 85, 60, 55, 38, styles["PushButtonSwitchKGB_on"], styles["PushButtonSwitchKGB_off"],
                       echoAttr);

    const SwitchAttribute reverbAttr = byteSwitchAttribute(REVERB_SWITCH_ID, reverb.on() != 0);
    m_reverbSwitch = new PushButtonSwitch(this);
    m_reverbSwitch->init(tr(""), 345, 60, 55, 38, styles["PushButtonSwitchKGB_on"], styles["PushButtonSwitchKGB_off"],
                         reverbAttr);
    // Connected after both switches have their first values, so building the dialog emits no write
    // through this slot.
    connect(m_echoSwitch, &PushButtonSwitch::evt_valueChanged, this, &DialogKGB::PushButtonSwitchEnable);
    connect(m_reverbSwitch, &PushButtonSwitch::evt_valueChanged, this, &DialogKGB::PushButtonSwitchEnable);

    // The volumes are stored in dB and need converting to tenths; the other values are passed on
    // as they are stored.
    buildRow(ROW_ECHO_VOLUME, decibelRaw(echo.volume()), directionStyle);
    buildRow(ROW_ECHO_DELAY, echo.delay(), directionStyle);
    buildRow(ROW_REPEAT_RATIO, echo.repeatRatio(), directionStyle);

    for (int i = 0; i < 2; ++i) {
        m_lines[i] = new QFrame(this);
        // The two lines stand between the echo column at x 20, the reverb columns at 280 and 510,
        // and the direct volume at 770.
        m_lines[i]->setGeometry(i == 0 ? 240 : 730, 120, 1, 217);
        m_lines[i]->setFrameShape(QFrame::VLine);
        m_lines[i]->setFrameShadow(QFrame::Sunken);
        StyleSheetRegistry::apply(m_lines[i], styles["QFrameLine"]);
    }

    buildRow(ROW_REVERB_TIME, reverb.time(), directionStyle);
    buildRow(ROW_BRIGHTNESS, reverb.brightness(), directionStyle);
    buildRow(ROW_BASS_REVERB, reverb.bassReverb(), directionStyle);
    buildRow(ROW_REVERB_VOLUME, decibelRaw(reverb.volume()), directionStyle);
    // The dry and wet ratios are built and switched like the others but never shown.
    buildRow(ROW_DRY_RATIO, reverb.dryRatio(), directionStyle)->hide();
    buildRow(ROW_WET_RATIO, reverb.wetRatio(), directionStyle)->hide();
    buildRow(ROW_DIRECT_VOLUME, decibelRaw(direct), directionStyle);

    // Every row must exist by now, because enableRows uses the pointers unchecked. The ranges
    // follow the enum: echo is rows 0 .. 2 and reverb 3 .. 8, hidden ratios included. The direct
    // volume, row 9, belongs to neither switch and stays enabled.
    enableRows(ROW_ECHO_VOLUME, ROW_REPEAT_RATIO, echo.on() != 0);
    enableRows(ROW_REVERB_VOLUME, ROW_BASS_REVERB, reverb.on() != 0);

    // The grid read row by row, left to right; the hidden ratios are left out.
    for (int index : { ROW_ECHO_VOLUME, ROW_REVERB_TIME, ROW_REVERB_VOLUME, ROW_DIRECT_VOLUME, ROW_ECHO_DELAY,
                       ROW_BRIGHTNESS, ROW_REPEAT_RATIO, ROW_BASS_REVERB })
        karaokeFocusList.append(m_rows[index]->spinBox());
}

// Makes the row that the table describes at index and stores it in m_rows. The row is also
// returned, so that the caller can hide it at once.
WidgetKGB* DialogKGB::buildRow(int index, int firstRaw, const QString& captionStyle)
{
    const RowSpec& spec = rowSpecs[index];
    WidgetKGB* row = new WidgetKGB(this);
    row->move(spec.x, spec.y);
    row->setup(spec.attrId, spec.valueType, spec.rawMin, spec.rawMax, firstRaw, QString::fromUtf8(spec.suffix),
               tr(spec.caption));
    StyleSheetRegistry::apply(row->caption(), captionStyle);
    // DoubleSpinBox finds its own place in karaokeFocusList by this number, so no two rows of the
    // dialog may share one.
    row->spinBox()->setRowPosition(index);
    // Connected after setup, so that setting the first value cannot leave the dialog as an edit.
    connect(row, &WidgetKGB::dataChanged, this, &DialogKGB::dataChanged);
    m_rows[index] = row;
    return row;
}

WidgetKGB* DialogKGB::row(int index) const
{
    // An index outside the enum's rows gives null, so callers must check when theirs may be out of
    // range.
    return index >= 0 && index < ROW_COUNT ? m_rows[index] : nullptr;
}

void DialogKGB::enableRows(int first, int last, bool on)
{
    for (int index = first; index <= last; ++index)
        m_rows[index]->setEnabled(on);
}

// Serves both switches and tells them apart by the sender; without a switch as sender it does
// nothing.
void DialogKGB::PushButtonSwitchEnable()
{
    PushButtonSwitch* button = qobject_cast<PushButtonSwitch*>(sender());
    if (!button)
        return;
    const int value = button->value();
    const int id = button->attributeId();

    emit dataChanged(newByteWrite(VALUE_TYPE_BYTE, id, uint8_t(value)));

    // Only two switches are connected here, so an id other than the echo's means reverb.
    if (id == ECHO_SWITCH_ID)
        enableRows(ROW_ECHO_VOLUME, ROW_REPEAT_RATIO, value != 0);
    else
        enableRows(ROW_REVERB_VOLUME, ROW_BASS_REVERB, value != 0);
}
