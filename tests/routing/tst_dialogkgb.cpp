/*
 * Drives the karaoke dialog in both directions. Values stored as answered device writes must show
 * up in the switches, sliders and boxes of a dialog opened afterwards, and an edit in a switch,
 * slider or box must leave through dataChanged as a write request, which the Recorder keeps.
 * Slider and box of a row follow each other, so most tests count requests to prove that one edit
 * is sent once. The device values and the focus list are global: values are stored before
 * openDialog(), and init() and cleanup() reset them.
 */
#include "routingtest.h"
#include "app/stylesheetregistry.h"

#include "controls/label.h"
#include "controls/pushbuttonswitch.h"
#include "device/devicevalues.h"
#include "routing/dialogkgb.h"
#include "routing/doublespinbox.h"
#include "routing/widgetkgb.h"

#include "support/exposed.h"

#include <QTest>

#include <QLabel>
#include <QSlider>
#include <QTranslator>

#include <memory>

using routingtest::Recorder;

namespace {

// Stores a value as the device layer does once the device has answered its write.
template <typename T>
void answered(int attrId, T value)
{
    // Eight zeroed bytes, more than the widest value stored here (a four-byte float); the value
    // sits at the front in the machine's own byte order.
    uint8_t payload[8] = {};
    std::memcpy(payload, &value, sizeof(value));
    // A failed check returns from this helper only; the calling test is marked failed but runs on.
    QVERIFY(storeKaraokeValue(attrId, payload));
}

// Default-constructed states mean both effects switched on and a repeat ratio of 30, as
// startValuesBeforeAnyWrite() shows.
void resetDeviceValues()
{
    setEchoState(EchoState());
    setReverbState(ReverbState());
    setDirectVolume(0.0f);
    setDeviceFirmwareVersion(QString());
}

// A delta of 120 is one notch of a common wheel, positive for up. The event goes straight to the
// widget, so the dialog need not be shown nor the pointer be over it.
void wheelNotch(QWidget* widget, int delta)
{
    QWheelEvent event(QPointF(5, 5), widget->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// Copied out byte by byte because the payload is a plain byte array, which promises no alignment
// for a 16-bit read.
uint16_t payloadWord(const Recorder& recorder, size_t i)
{
    uint16_t value = 0;
    std::memcpy(&value, recorder.requests.at(i)->payload, sizeof(value));
    return value;
}

} // namespace

class TestDialogKGB : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startValuesBeforeAnyWrite();
    void firstValuesFromAnsweredWrites();
    void layoutAndLooks();
    void sliderMoveSendsOneWrite();
    void wheelOnTheBoxSendsOneWrite();
    void typedValuesAreSent();
    void everyDecibelStepReachesItsRawValue();
    void switchesSendAndEnableTheirRows();
    void disabledRowIgnoresInput();
    void arrowKeysMoveAlongTheFocusList();
    void newestDialogOwnsTheFocusList();
    void englishTexts();

private:
    // Replaces the dialog of an earlier call. The recorder is connected once the dialog is built,
    // so request 0 is the first one sent after construction.
    void openDialog()
    {
        m_dialog.reset(new DialogKGB);
        m_recorder.listenRequests(m_dialog.get(), &DialogKGB::dataChanged);
    }
    WidgetKGB* row(int index) const { return m_dialog->row(index); }

    std::unique_ptr<DialogKGB> m_dialog;
    Recorder m_recorder;
};

void TestDialogKGB::initTestCase()
{
    routingtest::loadResources();
}

void TestDialogKGB::init()
{
    resetDeviceValues();
}

// Runs after a failed test too. The dialog goes first, so none is open while the shared values
// change back.
void TestDialogKGB::cleanup()
{
    m_dialog.reset();
    m_recorder.clear();
    resetDeviceValues();
}

void TestDialogKGB::startValuesBeforeAnyWrite()
{
    openDialog();
    QVERIFY(m_recorder.requests.empty());
    QCOMPARE(m_dialog->echoSwitch()->value(), 1);
    QCOMPARE(m_dialog->reverbSwitch()->value(), 1);
    for (int index = 0; index < DialogKGB::ROW_COUNT; ++index) {
        QVERIFY(row(index)->isEnabled());
        // isHidden() tells an explicitly hidden row from the others even though the dialog is not
        // shown; isVisible() would be false for all of them.
        const bool hidden = index == DialogKGB::ROW_DRY_RATIO || index == DialogKGB::ROW_WET_RATIO;
        QCOMPARE(row(index)->isHidden(), hidden);
    }
    QCOMPARE(row(DialogKGB::ROW_ECHO_VOLUME)->spinBox()->text(), QString("0.0dB"));
    QCOMPARE(row(DialogKGB::ROW_REVERB_VOLUME)->spinBox()->text(), QString("0.0dB"));
    QCOMPARE(row(DialogKGB::ROW_DIRECT_VOLUME)->spinBox()->text(), QString("0.0dB"));
    QCOMPARE(row(DialogKGB::ROW_ECHO_DELAY)->spinBox()->text(), QString("0ms"));
    QCOMPARE(row(DialogKGB::ROW_REPEAT_RATIO)->spinBox()->text(), QString("30%"));
    QCOMPARE(row(DialogKGB::ROW_REPEAT_RATIO)->slider()->value(), 30);
    for (int index : { DialogKGB::ROW_REVERB_TIME, DialogKGB::ROW_BRIGHTNESS, DialogKGB::ROW_BASS_REVERB })
        QCOMPARE(row(index)->spinBox()->text(), QString("0"));
    QCOMPARE(m_dialog->versionLabel()->text(), QString());
}

// Gives each stored value something other than its default, so a row that ignored its stored value
// would show. Both effects are stored as off, which also fixes which rows open disabled.
void TestDialogKGB::firstValuesFromAnsweredWrites()
{
    answered<uint8_t>(699, 0);
    answered<float>(700, -12.3f);
    answered<uint16_t>(701, 200);
    answered<uint8_t>(702, 55);
    answered<uint8_t>(703, 0);
    // The float nearest to -59.8 lies just above it; the dialog still opens on -59.8.
    answered<float>(704, float(-598 / 10.0));
    answered<uint8_t>(705, 150);
    // 280 does not fit in a byte, hence the 16-bit type, while the 150 above does.
    answered<uint16_t>(706, 280);
    answered<uint8_t>(707, 3);
    answered<uint8_t>(708, 2);
    answered<uint8_t>(709, 1);
    answered<float>(710, -6.5f);
    setDeviceFirmwareVersion("V1.2.9");
    openDialog();

    QVERIFY(m_recorder.requests.empty());
    QCOMPARE(m_dialog->echoSwitch()->value(), 0);
    QCOMPARE(m_dialog->reverbSwitch()->value(), 0);
    // The dB sliders count tenths, so -12.3 dB is position -123.
    QCOMPARE(row(DialogKGB::ROW_ECHO_VOLUME)->slider()->value(), -123);
    QCOMPARE(row(DialogKGB::ROW_ECHO_VOLUME)->spinBox()->text(), QString("-12.3dB"));
    QCOMPARE(row(DialogKGB::ROW_ECHO_DELAY)->slider()->value(), 200);
    QCOMPARE(row(DialogKGB::ROW_REPEAT_RATIO)->slider()->value(), 55);
    // The stored float is about -59.799999; ten times that, cut to an integer, would give -597, so
    // the position has to be rounded.
    QCOMPARE(row(DialogKGB::ROW_REVERB_VOLUME)->slider()->value(), -598);
    QCOMPARE(row(DialogKGB::ROW_REVERB_VOLUME)->spinBox()->text(), QString("-59.8dB"));
    QCOMPARE(row(DialogKGB::ROW_DRY_RATIO)->slider()->value(), 150);
    QCOMPARE(row(DialogKGB::ROW_WET_RATIO)->slider()->value(), 280);
    QCOMPARE(row(DialogKGB::ROW_REVERB_TIME)->slider()->value(), 3);
    QCOMPARE(row(DialogKGB::ROW_BRIGHTNESS)->slider()->value(), 2);
    QCOMPARE(row(DialogKGB::ROW_BASS_REVERB)->slider()->value(), 1);
    QCOMPARE(row(DialogKGB::ROW_DIRECT_VOLUME)->spinBox()->text(), QString("-6.5dB"));
    QCOMPARE(m_dialog->versionLabel()->text(), QString("V1.2.9"));
    // The direct volume belongs to neither switch, so it alone stays enabled with both off.
    for (int index = 0; index < DialogKGB::ROW_COUNT; ++index)
        QCOMPARE(row(index)->isEnabled(), index == DialogKGB::ROW_DIRECT_VOLUME);

    // The version text is a copy taken when the dialog was built.
    setDeviceFirmwareVersion("V2");
    QCOMPARE(m_dialog->versionLabel()->text(), QString("V1.2.9"));
}

void TestDialogKGB::layoutAndLooks()
{
    openDialog();
    QCOMPARE(m_dialog->size(), QSize(970, 360));
    QCOMPARE(m_dialog->titleLabel()->text(), QString("   K歌宝"));
    QCOMPARE(row(DialogKGB::ROW_ECHO_VOLUME)->geometry(), QRect(20, 120, 182, 50));
    QCOMPARE(row(DialogKGB::ROW_BASS_REVERB)->geometry(), QRect(280, 280, 182, 50));
    QCOMPARE(row(DialogKGB::ROW_DIRECT_VOLUME)->geometry(), QRect(770, 120, 182, 50));
    // Each section's switch stands 65 pixels right of its column of rows: 20 + 65 = 85 here and
    // 280 + 65 = 345 for the other.
    QCOMPARE(m_dialog->echoSwitch()->geometry(), QRect(85, 60, 55, 38));
    QCOMPARE(m_dialog->reverbSwitch()->geometry(), QRect(345, 60, 55, 38));
    QCOMPARE(row(DialogKGB::ROW_ECHO_VOLUME)->caption()->text(), QString("回声音量"));
    QCOMPARE(row(DialogKGB::ROW_BASS_REVERB)->caption()->text(), QString("低音混响度"));
    QCOMPARE(row(DialogKGB::ROW_ECHO_VOLUME)->spinBox()->buttonSymbols(), QAbstractSpinBox::NoButtons);

    // Section captions and row captions fill the label template with their entries.
    QLabel* echo = routingtest::childWithText<QLabel>(m_dialog.get(), "回声:");
    QVERIFY(echo);
    QVERIFY(StyleSheetRegistry::applied(echo).contains("font-size:16px"));
    QVERIFY(StyleSheetRegistry::applied(row(DialogKGB::ROW_ECHO_DELAY)->caption()).contains("color:#BEBEBE"));
    // A %1 left in the sheet would mean that a template entry was never filled in.
    QVERIFY(!StyleSheetRegistry::applied(echo).contains("%1"));
}

// Setting the slider also updates the box, whose own change must not come back as a second write.
void TestDialogKGB::sliderMoveSendsOneWrite()
{
    openDialog();
    QSlider* slider = row(DialogKGB::ROW_ECHO_VOLUME)->slider();
    slider->setValue(-123);

    QCOMPARE(m_recorder.requests.size(), size_t(1));
    QCOMPARE(m_recorder.valueType(0), int(VALUE_TYPE_FLOAT));
    QCOMPARE(m_recorder.attrId(0), 700);
    QCOMPARE(m_recorder.command(0), int(DEVICE_COMMAND_WRITE));
    QCOMPARE(m_recorder.payloadFloat(0), -12.3f);
    // The float takes bytes 0 to 3, so the check starts at byte 4.
    QVERIFY(m_recorder.restIsZero(0, 4));
    QCOMPARE(row(DialogKGB::ROW_ECHO_VOLUME)->spinBox()->text(), QString("-12.3dB"));

    // Byte rows send one byte.
    row(DialogKGB::ROW_REVERB_TIME)->slider()->setValue(2);
    QCOMPARE(m_recorder.requests.size(), size_t(2));
    QCOMPARE(m_recorder.valueType(1), int(VALUE_TYPE_BYTE));
    QCOMPARE(m_recorder.attrId(1), 707);
    QCOMPARE(uint8_t(m_recorder.payload(1, 1).at(0)), uint8_t(2));
    QVERIFY(m_recorder.restIsZero(1, 1));
}

void TestDialogKGB::wheelOnTheBoxSendsOneWrite()
{
    answered<uint16_t>(701, 200);
    openDialog();
    DoubleSpinBox* box = row(DialogKGB::ROW_ECHO_DELAY)->spinBox();
    wheelNotch(box, 120);

    QCOMPARE(m_recorder.requests.size(), size_t(1));
    QCOMPARE(m_recorder.valueType(0), 5);
    QCOMPARE(m_recorder.attrId(0), 701);
    // The delay is sent as two bytes: 200 plus one step of 1 ms. The zero check below therefore
    // starts at byte 2.
    QCOMPARE(payloadWord(m_recorder, 0), uint16_t(201));
    QVERIFY(m_recorder.restIsZero(0, 2));
    QCOMPARE(row(DialogKGB::ROW_ECHO_DELAY)->slider()->value(), 201);

    // A dB box steps by a tenth.
    wheelNotch(row(DialogKGB::ROW_DIRECT_VOLUME)->spinBox(), -120);
    QCOMPARE(m_recorder.requests.size(), size_t(2));
    QCOMPARE(m_recorder.attrId(1), 710);
    QCOMPARE(m_recorder.payloadFloat(1), -0.1f);
    // From 0.0 one notch down is -0.1 dB, position -1 in tenths.
    QCOMPARE(row(DialogKGB::ROW_DIRECT_VOLUME)->slider()->value(), -1);
}

void TestDialogKGB::typedValuesAreSent()
{
    openDialog();
    DoubleSpinBox* box = row(DialogKGB::ROW_REPEAT_RATIO)->spinBox();
    // With the old 30 selected, the first key replaces it; otherwise the digits would be added to
    // it.
    box->selectAll();
    QTest::keyClicks(box, "45");
    // Each value the box takes on the way is sent: 4, then 45.
    QCOMPARE(m_recorder.requests.size(), size_t(2));
    QCOMPARE(m_recorder.attrId(1), 702);
    QCOMPARE(uint8_t(m_recorder.payload(0, 1).at(0)), uint8_t(4));
    QCOMPARE(uint8_t(m_recorder.payload(1, 1).at(0)), uint8_t(45));
    QCOMPARE(row(DialogKGB::ROW_REPEAT_RATIO)->slider()->value(), 45);
}

// Covers all 601 positions, since scaling between tenths and decibels could make two steps share a
// position or skip one.
void TestDialogKGB::everyDecibelStepReachesItsRawValue()
{
    openDialog();
    WidgetKGB* volume = row(DialogKGB::ROW_REVERB_VOLUME);
    // Typed into the box, each step from -60.0 up to 0.0 lands on its own slider
    // position and sends exactly that step once.
    size_t sent = 0;
    // The box starts at 0.0 and setting an equal value signals nothing. Beginning at -60.0 makes
    // every pass a real change, the last one from -0.1 to 0.0 included.
    for (int raw = -600; raw <= 0; ++raw) {
        volume->spinBox()->setValue(raw / 10.0);
        QCOMPARE(volume->slider()->value(), raw);
        ++sent;
        // An exact count after each step catches a write the slider would echo back, as well as a
        // missing one.
        QCOMPARE(m_recorder.requests.size(), sent);
        // QCOMPARE on floats allows a relative error of about 1 in 100000. Neighbouring steps
        // differ by at least 0.1 in 60, so a wrong step still fails.
        QCOMPARE(m_recorder.payloadFloat(sent - 1), float(raw / 10.0));
    }
}

// Reverb is stored as off and echo keeps its default of on, so one test sees a switch go each way.
void TestDialogKGB::switchesSendAndEnableTheirRows()
{
    answered<uint8_t>(703, 0);
    openDialog();
    for (int index = DialogKGB::ROW_REVERB_VOLUME; index <= DialogKGB::ROW_BASS_REVERB; ++index)
        QVERIFY(!row(index)->isEnabled());

    QTest::mouseClick(m_dialog->echoSwitch(), Qt::LeftButton);
    QCOMPARE(m_recorder.requests.size(), size_t(1));
    QCOMPARE(m_recorder.valueType(0), int(VALUE_TYPE_BYTE));
    QCOMPARE(m_recorder.attrId(0), 699);
    QCOMPARE(uint8_t(m_recorder.payload(0, 1).at(0)), uint8_t(0));
    QVERIFY(m_recorder.restIsZero(0, 1));
    // Relies on the row numbers from ROW_ECHO_VOLUME to ROW_REPEAT_RATIO being consecutive and all
    // governed by the echo switch.
    for (int index = DialogKGB::ROW_ECHO_VOLUME; index <= DialogKGB::ROW_REPEAT_RATIO; ++index)
        QVERIFY(!row(index)->isEnabled());

    QTest::mouseClick(m_dialog->reverbSwitch(), Qt::LeftButton);
    QCOMPARE(m_recorder.requests.size(), size_t(2));
    QCOMPARE(m_recorder.attrId(1), 703);
    QCOMPARE(uint8_t(m_recorder.payload(1, 1).at(0)), uint8_t(1));
    for (int index = DialogKGB::ROW_REVERB_VOLUME; index <= DialogKGB::ROW_BASS_REVERB; ++index)
        QVERIFY(row(index)->isEnabled());
    // Switching a section on enables its rows but must not bring a hidden one into view.
    QVERIFY(row(DialogKGB::ROW_DRY_RATIO)->isHidden());
    QVERIFY(row(DialogKGB::ROW_DIRECT_VOLUME)->isEnabled());
    QCOMPARE(StyleSheetRegistry::applied(m_dialog->reverbSwitch()), StyleSheetRegistry::instance()["PushButtonSwitchKGB_on"]);
}

void TestDialogKGB::disabledRowIgnoresInput()
{
    answered<uint8_t>(699, 0);
    openDialog();
    DoubleSpinBox* box = row(DialogKGB::ROW_ECHO_DELAY)->spinBox();
    wheelNotch(box, 120);
    QTest::keyClick(box, Qt::Key_Up);
    QVERIFY(m_recorder.requests.empty());
    // The delay starts at 0, so either the notch or the Up key would have moved it to 1 or beyond.
    QCOMPARE(box->value(), 0.0);

    // Enabled and edited, it sends.
    QTest::mouseClick(m_dialog->echoSwitch(), Qt::LeftButton);
    wheelNotch(box, 120);
    // Request 0 is the echo switch's own write, request 1 the delay, which is why the id is read
    // at index 1.
    QCOMPARE(m_recorder.requests.size(), size_t(2));
    QCOMPARE(m_recorder.attrId(1), 701);
}

void TestDialogKGB::arrowKeysMoveAlongTheFocusList()
{
    openDialog();
    // The two hidden ratio rows are left out, so the keys cannot carry the focus to a box nobody
    // sees.
    QCOMPARE(karaokeFocusList.size(), 8);
    // The sequence differs from the row numbering, so it is spelled out.
    const int order[] = { DialogKGB::ROW_ECHO_VOLUME, DialogKGB::ROW_REVERB_TIME, DialogKGB::ROW_REVERB_VOLUME,
                          DialogKGB::ROW_DIRECT_VOLUME, DialogKGB::ROW_ECHO_DELAY, DialogKGB::ROW_BRIGHTNESS,
                          DialogKGB::ROW_REPEAT_RATIO, DialogKGB::ROW_BASS_REVERB };
    for (int i = 0; i < 8; ++i)
        QCOMPARE(karaokeFocusList.at(i).data(), row(order[i])->spinBox());

    // Keyboard focus is reported only for an active window, so the dialog has to be shown and
    // active before focusWidget() is compared.
    QVERIFY(showActive(m_dialog.get()));
    DoubleSpinBox* bass = row(DialogKGB::ROW_BASS_REVERB)->spinBox();
    DoubleSpinBox* echoVolume = row(DialogKGB::ROW_ECHO_VOLUME)->spinBox();
    bass->setFocus();
    // The bass row is last in the list and echo volume first, so Right wraps from entry 7 to entry
    // 0, and Left below wraps back.
    QTest::keyClick(bass, Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), echoVolume);
    QTest::keyClick(echoVolume, Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget(), bass);
    echoVolume->setFocus();
    QTest::keyClick(echoVolume, Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), row(DialogKGB::ROW_REVERB_TIME)->spinBox());
    // Up and Down still step the value.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(row(DialogKGB::ROW_REVERB_TIME)->slider()->value(), 1);
    // The only request comes from the Up key; moving the focus sends nothing.
    QCOMPARE(m_recorder.requests.size(), size_t(1));
}

void TestDialogKGB::newestDialogOwnsTheFocusList()
{
    openDialog();
    // Built directly because openDialog() would destroy the first dialog, and both must exist at
    // once.
    std::unique_ptr<DialogKGB> newer(new DialogKGB);
    QCOMPARE(karaokeFocusList.size(), 8);
    QCOMPARE(karaokeFocusList.at(0).data(), newer->row(DialogKGB::ROW_ECHO_VOLUME)->spinBox());

    // Once the newest dialog is gone its entries are null, and a key in an older
    // dialog does nothing worse than keep the focus where it is.
    newer.reset();
    // The list still has its entries, so code that walks it must expect null ones.
    QVERIFY(karaokeFocusList.at(0).isNull());
    QTest::keyClick(row(DialogKGB::ROW_ECHO_VOLUME)->spinBox(), Qt::Key_Right);
    QVERIFY(m_recorder.requests.empty());
}

void TestDialogKGB::englishTexts()
{
    QTranslator english;
    QVERIFY(english.load(":/res/tr/english.qm"));
    // Installed before the dialog is built, so that its texts are looked up in English.
    QCoreApplication::installTranslator(&english);
    openDialog();
    const QString title = m_dialog->titleLabel()->text();
    const QString echoCaption = row(DialogKGB::ROW_REPEAT_RATIO)->caption()->text();
    const bool direct = routingtest::childWithText<QLabel>(m_dialog.get(), "Direct:") != nullptr;
    // The texts are copied out before this and compared after it: a failing comparison leaves the
    // function at once, and by then the translator is already removed.
    QCoreApplication::removeTranslator(&english);

    QCOMPARE(title, QString("   K Song Box"));
    QCOMPARE(echoCaption, QString("Attenuation"));
    QVERIFY(direct);
}

QTEST_MAIN(TestDialogKGB)
#include "tst_dialogkgb.moc"
