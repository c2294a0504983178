/*
 * Links the band rows of an EQ page to the curve model, the plot and the device. Edits travel
 * upward: a row's signals are forwarded as the editor's own, and the bypass switch adds its write.
 * Device records travel downward through updateFromDevice, which stores each band in the model and
 * then lets the row re-read it without sending. The deriving constructor must set the bypass
 * attribute and dialog styles, build the rows, and only then register the focus chain, which walks
 * the finished rows.
 */
#include "eq/widgetcurveconfigbase.h"

#include "eq/panelteardown.h"

#include "app/stylesheetregistry.h"
#include "app/uiglobalconfig.h"
#include "controls/label.h"
#include "controls/prompt.h"
#include "controls/pushbutton.h"
#include "controls/pushbuttonswitch.h"
#include "device/channelrecords.h"
#include "eq/bandrowcontrols.h"
#include "eq/curvedata.h"
#include "eq/curvedatamanager.h"
#include "eq/eqrequests.h"
#include "eq/eqvalues.h"
#include "eq/widgetcurveconfigitem.h"

#include <QCoreApplication>
#include <QDebug>

#include <cmath>

WidgetCurveConfigBase::WidgetCurveConfigBase(int firstItemId, int page, QWidget* parent)
    : Widget(parent)
    , m_page(page)
    , m_firstItemId(firstItemId)
{
}

// Runs while the rows still exist: Qt deletes child widgets later, in the QWidget destructor.
WidgetCurveConfigBase::~WidgetCurveConfigBase()
{
    releaseFocusSilently(this);
}

int WidgetCurveConfigBase::passValue() const
{
    // An editor whose switch has not been built yet counts as active.
    return m_passSwitch ? m_passSwitch->value() : 0;
}

// The order matters. Pictures must be set before init, or the row makes its real controls at once;
// the point must be added before init, which stores the start values in it; and the signals are
// connected last, so that those start values are not sent to the device.
void WidgetCurveConfigBase::buildRow(int band, float frequency, float q, int x, const QString& sliderStyle,
                                     const QString& editStyle, const QString& sliderActiveStyle)
{
    auto* row = new WidgetCurveConfigItem(m_firstItemId + band - 1, m_page, this);
    // The rows of an editor look alike: one set of pictures for all that share its looks.
    const BandRowStyles styles{ sliderStyle, editStyle, sliderActiveStyle };
    // The first row decides the looks of the shared pictures. A later row with other styles gets
    // none and therefore builds its controls inside init.
    if (!m_rowPictures)
        m_rowPictures = new BandRowPictures(styles, this);
    if (m_rowPictures->styles() == styles)
        row->setPictures(m_rowPictures);
    m_rows.insert(band, row);
    // A page without curve data still gets its row, only without a point added here.
    if (CurveData* data = CurveDataManager::instance()->curveData(m_page))
        data->addPoint(band, POINT_CLASS_BAND);
    row->init(band, frequency, q, x, 0, 30, 168, sliderStyle, editStyle, sliderActiveStyle);
    connect(row, &WidgetCurveConfigItem::evt_drawOnPainting, this, &WidgetCurveConfigBase::evt_drawOnPainting);
    connect(row, &WidgetCurveConfigItem::evt_ConfigChanged, this, &WidgetCurveConfigBase::evt_ConfigChanged);
    connect(row, &WidgetCurveConfigItem::evt_ConfigLightChanged, this,
            &WidgetCurveConfigBase::evt_ConfigLightChanged);
    connect(row, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
}

void WidgetCurveConfigBase::buildPassAndReset(int passY, int resetY, const QString& passOnStyle,
                                              const QString& passOffStyle, const QString& resetStyle)
{
    // metaObject() is virtual, so in the constructor of a deriving class it already names that
    // class, and the texts are looked up in that class's translation context. Called from this
    // base's own constructor it would name the base.
    const char* context = metaObject()->className();
    m_passSwitch = new PushButtonSwitch(this);
    m_passSwitch->init(QCoreApplication::translate(context, "直通"), 1, passY, 37, 25, passOnStyle, passOffStyle,
                       byteSwitchAttribute(m_bypassAttrId));
    m_resetButton = new PushButtonSystem(this);
    m_resetButton->init(QCoreApplication::translate(context, "重置"), 1, resetY, 37, 25, resetStyle);
    connect(m_passSwitch, &PushButtonSwitch::evt_valueChanged, this, &WidgetCurveConfigBase::on_valuePEQPASSChanged);
    connect(m_resetButton, &QPushButton::clicked, this, &WidgetCurveConfigBase::on_valueReset);
}

void WidgetCurveConfigBase::setFreqAndQLocked(bool locked)
{
    for (WidgetCurveConfigItem* row : qAsConst(m_rows))
        row->setFreqAndQLocked(locked);
}

// Called from the deriving constructor, after it has set m_dialogLabelStyle; the button style and
// the bypass id are set here. The array must hold count entries, and entry i becomes band i + 1.
void WidgetCurveConfigBase::buildFixedEditor(const BandPlace* bands, int count, const QString& captionStyle)
{
    qDebug() << "界面ID " << m_page;
    m_bypassAttrId = m_firstItemId + 2;
    // refreshAll therefore announces bands 1 to 31 even though fewer rows exist; bands without a
    // row are only signalled.
    m_refreshCount = 31;
    m_announceDeviceBypass = false;
    m_logCurveChanged = false;
    StyleSheetRegistry& styles = StyleSheetRegistry::instance();
    m_dialogButtonStyle = styles["PushButtonDialog"];
    for (int i = 0; i < count; ++i) {
        buildRow(i + 1, bands[i].frequency, 2.3f, bands[i].x, styles["Slider_vertical"], styles["LineEditSystemPass"],
                 styles["Slider_vertical_on"]);
    }
    buildPassAndReset(69, 101, styles["PushButtonCurve_on"], styles["PushButtonCurve_off"],
                      styles["PushButtonChannelReset"]);
    const QRect captionRects[4] = { { 6, 0, 26, 14 }, { 6, 19, 26, 14 }, { 6, 43, 24, 14 }, { 6, 148, 24, 14 } };
    const char* context = metaObject()->className();
    const char* texts[4] = { "标号", "Q值", "增益", "频率" };
    for (int i = 0; i < 4; ++i) {
        m_captions[i] = new Label(this);
        m_captions[i]->initRect(QCoreApplication::translate(context, texts[i]), captionRects[i], captionStyle);
    }
    registerFocusChain();
    resize(998, 168);
}

// The gain and frequency captions get their units only here; buildFixedEditor starts them without.
// The switch, the button and all four captions must exist already.
void WidgetCurveConfigBase::retranslateFixedEditor()
{
    const char* context = metaObject()->className();
    m_passSwitch->setText(QCoreApplication::translate(context, "直通"));
    m_resetButton->setText(QCoreApplication::translate(context, "重置"));
    m_captions[0]->setText(QCoreApplication::translate(context, "标号"));
    m_captions[1]->setText(QCoreApplication::translate(context, "Q值"));
    m_captions[2]->setText(QCoreApplication::translate(context, "增益\n(dB)"));
    m_captions[3]->setText(QCoreApplication::translate(context, "(Hz)\n频率"));
}

void WidgetCurveConfigBase::registerFocusChain()
{
    UIGlobalConfig* config = UIGlobalConfig::instance();
    // The map is sorted, so the last key is the rightmost band, and its row is flagged as the end
    // of the chain. Without rows the loop does not run and only the page is stored.
    const int last = m_rows.isEmpty() ? 0 : m_rows.lastKey();
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
        config->appendFocusRow(it.value()->focusWidgets(), it.key() == last);
    config->storeFocusPage(m_page);
}

namespace {

// A device or preset band taken into the rows' ranges. A frequency that is not a
// number keeps the band's current one; codes beyond their ranges take the nearest end.
// Returns false when anything had to be taken in.
bool bandFromRecord(const EqBandSettings& band, float currentFreq, CurveInfo* info)
{
    bool sound = true;
    float freq = band.frequency();
    // NaN needs its own test: each comparison with it is false, so the range check below would let
    // it pass as sound.
    if (std::isnan(freq)) {
        freq = currentFreq;
        sound = false;
    } else if (freq < BAND_FREQ_MIN_HZ || freq > BAND_FREQ_MAX_HZ) {
        sound = false;
    }
    const int gainCode = band.gainCode();
    const int qCode = band.qCode();
    if (gainCode > BAND_GAIN_CODE_MAX || qCode < BAND_Q_CODE_MIN || qCode > BAND_Q_CODE_MAX)
        sound = false;
    info->pointClass = POINT_CLASS_BAND;
    info->drawType = 0;
    // The same rounding as in the row's showBand, so that the stored point and the values shown
    // agree.
    info->freq = quantisedBandFrequency(freq);
    info->gain = quantisedBandGain(bandGainFromCode(band.gainCode()));
    info->Q = quantisedBandQ(bandQFromCode(band.qCode()));
    return sound;
}

} // namespace

// A null record changes nothing and returns an empty list. Otherwise bands must reach up to the
// highest band number, since band n is read from bands[n - 1]. Nothing is sent: rows are told to
// re-read with false.
QList<int> WidgetCurveConfigBase::updateFromDevice(const EqBandSettings* bands, uint8_t bypass)
{
    if (!bands)
        return {};
    CurveDataManager* manager = CurveDataManager::instance();
    QList<int> takenIn;
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        // Read before the point is overwritten below, because it supplies both the fallback
        // frequency and the comparison for a switched-off band. A band without a point falls back
        // to the lowest frequency.
        const CurveInfo* current = manager->getPoint(m_page, it.key());
        CurveInfo info;
        if (!bandFromRecord(bands[it.key() - 1], current ? current->freq : BAND_FREQ_MIN_HZ, &info))
            takenIn.append(it.key());
        // A switched-off band keeps its flat point while the device holds just that; a
        // device that holds anything else (another processor, another preset) has the
        // band on.
        if (it.value()->isSwitchedOff() && current
            && (current->freq != info.freq || current->gain != info.gain || current->Q != info.Q))
            it.value()->resetSwitch();
        // The channel's own record: the other pages of its link group keep theirs.
        manager->setOwnPoint(m_page, it.key(), info);
        // The row takes its values from the model, so this has to follow setOwnPoint.
        it.value()->on_CurveChanged(false);
        emit evt_ConfigRefreshed(it.key());
        emit evt_drawOnPainting();
    }
    if (!takenIn.isEmpty())
        qWarning() << "EQ: bands out of range taken to the nearest value, page" << m_page << "bands" << takenIn;
    m_passSwitch->setValue(bypass);
    // The switch is read back instead of passing bypass on, because a byte other than 0 or 1
    // leaves the switch as it was.
    if (m_announceDeviceBypass)
        emit evt_PEQPASSChanged(m_passSwitch->value());
    // Sent once, after the loop, when every band is already in the model.
    emit evt_ConfigChanged(9999);
    return takenIn;
}

void WidgetCurveConfigBase::refreshAll()
{
    for (int band = 1; band <= m_refreshCount; ++band) {
        // value() gives null for a band without a row, so counting past the last row is harmless.
        if (WidgetCurveConfigItem* row = m_rows.value(band))
            row->on_CurveChanged(false);
        emit evt_ConfigRefreshed(band);
    }
    emit evt_drawOnPainting();
}

void WidgetCurveConfigBase::on_CurveChanged(int num)
{
    if (m_logCurveChanged)
        qDebug() << "on_CurveChanged" << num;
    // True makes the row send the band as well as show it; the refresh paths pass false. A number
    // without a row is ignored.
    if (WidgetCurveConfigItem* row = m_rows.value(num))
        row->on_CurveChanged(true);
}

void WidgetCurveConfigBase::on_EQButtonClick(int num)
{
    if (m_logEQButtonClick)
        qDebug() << "on_EQButtonClick" << num;
    if (WidgetCurveConfigItem* row = m_rows.value(num))
        row->on_itemEQButtonActivate();
}

// The device write goes out before the plot is told, and both carry the value the switch now
// holds.
void WidgetCurveConfigBase::on_valuePEQPASSChanged()
{
    const int value = m_passSwitch->value();
    RequestData* data = newByteRequest(m_bypassAttrId, DEVICE_COMMAND_WRITE, uint8_t(value));
    qDebug() << "on_valuePEQPASSChanged" << value;
    emit evt_dataChanged(data);
    emit evt_PEQPASSChanged(value);
}

// An editor without the reset slots only closes the box.
void WidgetCurveConfigBase::on_valueReset()
{
    qDebug() << "重置";
    const char* context = metaObject()->className();
    const QString buttons[] = { QCoreApplication::translate(context, "所有"), QCoreApplication::translate(context, "当前"),
                                QCoreApplication::translate(context, "取消") };
    // The answer is the index of the chosen button: 0 for all, 1 for the current channel. Anything
    // else selects no slot and so resets nothing.
    const int choice = Prompt::current().ask(this, choiceBox(QCoreApplication::translate(context, "  提示"),
                                                             QCoreApplication::translate(context, "重置所有或当前均衡"),
                                                             buttons, m_dialogButtonStyle, m_dialogLabelStyle));
    const char* slot = choice == 0 ? "on_resetAll" : choice == 1 ? "on_resetCurrent" : nullptr;
    // The slots are found by name at run time, so this class need not declare them. indexOfSlot
    // expects the full signature, hence the added parentheses, while invokeMethod takes the bare
    // name. It gives -1 for an editor that lacks the slot.
    if (slot && metaObject()->indexOfSlot(QByteArray(slot) + "()") >= 0)
        QMetaObject::invokeMethod(this, slot);
    qDebug() << (slot ? "确定" : "取消");
}
