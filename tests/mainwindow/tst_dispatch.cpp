// The main window's reply and result dispatch, preset caches and page handling, fed
// directly with the records the device layer hands over.

#include "mainwindowtest.h"

#include "channels/channelglobals.h"
#include "channels/widgetchannel_2.h"
#include "app/uiglobalconfig.h"
#include "controls/dialogreset.h"
#include "controls/label.h"
#include "controls/pushbuttonconnect.h"
#include "controls/pushbuttonswitch.h"
#include "device/attributetable.h"
#include "eq/curvedatamanager.h"
#include "eq/eqglobals.h"
#include "eq/widgettop_2.h"
#include "mainwindow/widgetbottom_2.h"
#include "mainwindow/widgettitle_2.h"
#include "routing/widgetroutesetting.h"

#include <QSignalSpy>

using namespace mwtest;

namespace {

// Packs one channel record with its code in front, as the function
// SYSTEM_FUNCTION_LOAD_PRESET_FILE delivers it. The code has to fit in a byte, which holds for the
// largest one used here, 0x8E. The object goes to on_systemResult and no test deletes it
// afterwards.
SystemData* presetRecord(int code, const ChannelRecord& record)
{
    auto* data = new SystemData;
    data->function = SYSTEM_FUNCTION_LOAD_PRESET_FILE;
    carryRecordCopy(data->param, SYSTEM_PARAM_SIZE, uint8_t(code), record.bytes, ChannelRecord::SIZE);
    return data;
}

// A result whose parameter is a plain int. Results that carry bytes, such as the read failure,
// start from this and then write their fields into param themselves.
SystemData* result(int function, int value = 0)
{
    auto* data = new SystemData;
    data->function = function;
    setSystemInt(data, value);
    return data;
}

ChannelRecord channelWithGain(float gain)
{
    // Every field in its control's range.
    ChannelRecord record = SimulatedProcessor().outputChannel(1);
    record.setFreqType(FREQ_TYPE_FULL);
    record.setGain(gain);
    return record;
}

} // namespace

// All tests share one window and several globals. Qt Test runs the slots in the order they are
// declared, so a test sees whatever the earlier ones left in the window, the curve model and the
// caches. A new test must put back what it changes, or go where its leftovers do no harm.
class TestDispatch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // The recorder was built on the window, so it goes first. Both are deleted here, while the
    // application object that widgets depend on still exists.
    void cleanupTestCase() { delete m_sent; delete m_window; }
    // Runs after each test and each data row, also after a failed one, so a test that switches to
    // the input view cannot leave the next one there.
    void cleanup() { inputAndOutputMode = false; }
    // Has to stay first: it checks that both caches are incomplete, which no longer holds once
    // module replies have been fed in.
    void startsOnPageOne();
    void presetFileRecords_data();
    void presetFileRecords();
    void cacheFillsAfterTheLastModuleOfTheView();
    void linkMatrixOfTheView();
    void deviceInformation();
    void connectionResults_data();
    void connectionResults();
    void busyBox();
    void readFailure();
    void handedBackRequestIsNoResult();
    void overlayFollowsToggleOrder();
    void channelNames();
    void dspSwitch();
    void routingPage();
    void bandCodesOfTheCache();

private:
    Dravin_MainWindow* m_window = nullptr;
    Recorder* m_sent = nullptr;
};

void TestDispatch::initTestCase()
{
    // Installed before the window is built, so no part of the window is created ahead of it.
    SkippingClock::install();
    loadResources();
    m_window = new Dravin_MainWindow;
    m_sent = new Recorder(m_window);
    // A child widget reports isVisible() as false while its window is hidden, so without this the
    // visibility checks in the tests would mean nothing.
    m_window->show();
}

void TestDispatch::startsOnPageOne()
{
    QCOMPARE(m_window->currentChannel(), 1);
    QVERIFY(m_window->page(1)->isVisible());
    for (int n = 2; n <= 16; ++n)
        QVERIFY(!m_window->page(n)->isVisible());
    QVERIFY(!m_window->routeSetting()->isVisible());
    QVERIFY(UIGlobalConfig::instance()->isInitDone());
    QVERIFY(!m_window->inputCacheComplete() && !m_window->outputCacheComplete());
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Cobrin"));
    QVERIFY(!m_window->title()->connectButton()->isEnabled());
}

void TestDispatch::presetFileRecords_data()
{
    QTest::addColumn<int>("code");
    // The channel whose gain must change; 0 stands for a code that must change none.
    QTest::addColumn<int>("channel");
    QTest::newRow("output 1") << 1 << 1;
    QTest::newRow("output 16") << 16 << 16;
    // Input codes count from 0x80, so the channel is code - 0x80 + 1: 0x8D gives 14, the last
    // input. 0x8E would be a fifteenth input and is expected to be ignored.
    QTest::newRow("input 1") << 0x80 << 1;
    QTest::newRow("input 14") << 0x8D << 14;
    QTest::newRow("0x8E ignored") << 0x8E << 0;
    QTest::newRow("17 ignored") << 17 << 0;
}

void TestDispatch::presetFileRecords()
{
    QFETCH(int, code);
    QFETCH(int, channel);
    WidgetChannel_2* row = m_window->bottom()->channelRow();
    // The rows share the window, so the -8 dB set by the previous row has to be cleared first.
    for (int n = 1; n <= 16; ++n)
        row->setChannelGain(n, 0.0f);
    m_window->on_systemResult(presetRecord(code, channelWithGain(-8.0f)));
    // Looks at all sixteen channels, so a record that lands on a second channel fails too. For
    // channel 0 the condition is never true and every gain must still be 0.
    for (int n = 1; n <= 16; ++n)
        QCOMPARE(row->getChannelGain(n), n == channel ? -8.0f : 0.0f);
}

void TestDispatch::cacheFillsAfterTheLastModuleOfTheView()
{
    const ChannelRecord record = channelWithGain(-1.0f);
    // Module 14 ends the input view but not the output view, so the same reply that completes the
    // input cache further down must leave the output cache incomplete here.
    m_window->on_updateUi(moduleReply(14, record.bytes, ChannelRecord::SIZE));
    QVERIFY(!m_window->outputCacheComplete());
    // Modules 1 to 13 and 15 have not been sent: the arrival of the view's last module completes
    // the cache, not a count of replies.
    m_window->on_updateUi(moduleReply(16, record.bytes, ChannelRecord::SIZE));
    QVERIFY(m_window->outputCacheComplete());
    QVERIFY(!m_window->inputCacheComplete());
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(m_window->outputCache()), 5), QByteArray("US004"));

    inputAndOutputMode = true;
    m_window->on_updateUi(moduleReply(14, record.bytes, ChannelRecord::SIZE));
    QVERIFY(m_window->inputCacheComplete());
    QVERIFY(m_window->title()->inputCacheComplete());
    // The input cache's slots 15 and 16 stay zero.
    const uint8_t* cache = m_window->inputCache();
    // The cache is a 5-byte tag followed by slots of 238 bytes. Slot 15 starts at 5 + 238 * 14 =
    // 3337, and everything from there to the end must be zero.
    QVERIFY(std::all_of(cache + 5 + 238 * 14, cache + PRESET_CACHE_SIZE, [](uint8_t b) { return b == 0; }));
    // Slot 14 starts at 5 + 238 * 13 = 3099. A nonzero byte in it shows that the zeros above are
    // not just those of a cache nobody filled.
    QVERIFY(cache[5 + 238 * 13 + ChannelRecord::FREQ_TYPE] != 0);
}

void TestDispatch::linkMatrixOfTheView()
{
    SystemRecord system;
    // The index is the leading channel less one, and bit n stands for channel n + 1. So 0x30 at
    // index 4 has bits 4 and 5 set, for CH5 and CH6.
    LinkMatrix output {};
    LinkMatrix input {};
    output[0] = 0x03;  // CH1 leads CH2
    input[4] = 0x30;   // CH5 leads CH6
    system.setLinkMatrixOutput(output);
    system.setLinkMatrixInput(input);
    system.setMasterVolume(-3.0f);
    m_window->on_updateUi(moduleReply(0, system.bytes, system.length()));
    // The page asked for comes first in the list, then the page it is linked with.
    QCOMPARE(CurveDataManager::instance()->linkedPages(2), QList<int>({ 2, 1 }));
    QVERIFY(CurveDataManager::instance()->linkedPages(5).isEmpty());

    inputAndOutputMode = true;
    // The same record again, now in the input view: its input matrix must replace the output
    // links, not add to them, so page 2 ends up without any.
    m_window->on_updateUi(moduleReply(0, system.bytes, system.length()));
    QVERIFY(CurveDataManager::instance()->linkedPages(2).isEmpty());
    QCOMPARE(CurveDataManager::instance()->linkedPages(6), QList<int>({ 6, 5 }));
    // The model is a singleton, so links left here would still be in force in later tests.
    CurveDataManager::instance()->clearAllLinks();
}

void TestDispatch::deviceInformation()
{
    DeviceConstants constants = defaultDeviceConstants();
    constants.setSampleRateCode(3);
    constants.setCrossoverLimit(3, 900.0f);
    auto* reply = new RequestData;
    reply->attrId = Melkar_System_DeviceInfo;
    carryRecordCopy(reply->payload, REQUEST_PAYLOAD_SIZE, 0, constants.bytes, DeviceConstants::SIZE);
    m_window->on_updateUi(reply);
    QCOMPARE(delayStep[0], 0.01f);
    QCOMPARE(delayStep[1], 0.34f);
    QCOMPARE(delayStep[2], 0.13f);

    // Both values differ from the first reply, so the checks below can only pass if the second
    // reply was taken over as well.
    constants.setSampleRateCode(7);
    constants.setCrossoverLimit(3, 950.0f);
    reply = new RequestData;
    reply->attrId = Melkar_System_DeviceInfo;
    carryRecordCopy(reply->payload, REQUEST_PAYLOAD_SIZE, 0, constants.bytes, DeviceConstants::SIZE);
    m_window->on_updateUi(reply);
    QCOMPARE(delayStep[0], 0.01f);
    QCOMPARE(int(deviceConstants.sampleRateCode()), 7);
    QCOMPARE(deviceConstants.crossoverLimit(3), 950.0f);
    selectDelayStep(1);
    // The replies overwrite this global; later tests get the defaults back.
    deviceConstants = defaultDeviceConstants();
}

void TestDispatch::connectionResults_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("timeout") << 3 << QStringLiteral("连接超时!");
    QTest::newRow("not found") << 4 << QStringLiteral("连接设备失败!");
    QTest::newRow("firmware") << 5 << QStringLiteral("固件版本不匹配!");
    // An empty text means that no box may appear for this value.
    QTest::newRow("2: nothing") << 2 << QString();
}

void TestDispatch::connectionResults()
{
    QFETCH(int, value);
    QFETCH(QString, text);
    PushButtonConnect* button = m_window->title()->connectButton();
    // Stays -1 if no box ever opens, so a missing callback cannot pass for a button state.
    int stateUnderBox = -1;
    ScriptedPrompt boxes;
    // Reads the button while the box is still open. Reading it after the box has closed would not
    // show which of the two came first.
    boxes.whileOpen = [&](QWidget*, const PromptBox&) { stateUnderBox = button->state(); };
    m_window->on_systemResult(result(SYSTEM_FUNCTION_CONNECT, value));
    if (text.isEmpty()) {
        // Whatever the result set going, the end of the button's wait brings no box.
        button->on_timeout();
        QCOMPARE(boxes.count(), 0);
        return;
    }
    // The box comes once the button shows the failure, a second later.
    QCOMPARE(boxes.count(), 0);
    CLOCK_TRY_COMPARE(boxes.count(), 1, 10000);
    QCOMPARE(boxes.text(), text);
    QCOMPARE(stateUnderBox, int(PushButtonConnect::STATE_DISCONNECTED));
    QVERIFY(!m_window->title()->isConnected());
}

void TestDispatch::busyBox()
{
    // Not connected: a busy begin shows nothing; a busy end alone changes nothing.
    m_window->on_systemResult(result(SYSTEM_FUNCTION_BUSY_END));
    m_window->on_systemResult(result(SYSTEM_FUNCTION_BUSY_BEGIN));
    QVERIFY(!m_window->boxes()->busyDialog()->isVisible());
    // An idle timer shows that the box is not merely delayed.
    QVERIFY(!m_window->boxes()->busyTimer()->isActive());
    // Functions the window does not handle are freed and change nothing.
    m_window->on_systemResult(result(SYSTEM_FUNCTION_READ_OUTPUT_MODULES));
    auto* unknown = new RequestData;
    unknown->attrId = 500;
    m_window->on_updateUi(unknown);
}

// Channels the device layer could not read keep the view's cache from being filled
// from the screens until their records come; the user is told once, with the
// channels.
void TestDispatch::readFailure()
{
    const ChannelRecord record = channelWithGain(-1.0f);
    // The cache must be complete before the failure, or the checks after it would pass without the
    // failure having done anything.
    m_window->on_updateUi(moduleReply(16, record.bytes, ChannelRecord::SIZE));
    QVERIFY(m_window->outputCacheComplete());

    ScriptedPrompt boxes;
    SystemData* failure = result(SYSTEM_FUNCTION_READ_FAILED);
    // The parameter holds the view, the number of codes and then the codes. Code 0 is the system
    // record and 5 is CH5, which gives the two names in the expected text.
    failure->param[READ_FAILED_VIEW_OFFSET] = 0;
    failure->param[READ_FAILED_COUNT_OFFSET] = 2;
    failure->param[READ_FAILED_CODES_OFFSET] = 0;
    failure->param[READ_FAILED_CODES_OFFSET + 1] = 5;
    m_window->on_systemResult(failure);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.text(), QStringLiteral("读取设备数据失败!\n未读取: 系统, CH5"));
    QVERIFY(!m_window->outputCacheComplete());
    QVERIFY(!m_window->title()->outputCacheComplete());

    // Module 16 normally completes the output view, but modules 0 and 5 are still owed, so it must
    // not do so now.
    m_window->on_updateUi(moduleReply(16, record.bytes, ChannelRecord::SIZE));
    QVERIFY(!m_window->outputCacheComplete());
    m_window->on_updateUi(moduleReply(5, record.bytes, ChannelRecord::SIZE));
    const SystemRecord system;
    m_window->on_updateUi(moduleReply(0, system.bytes, system.length()));
    // Both missing records have arrived, so the last module completes the cache again.
    m_window->on_updateUi(moduleReply(16, record.bytes, ChannelRecord::SIZE));
    QVERIFY(m_window->outputCacheComplete());
    QVERIFY(m_window->title()->outputCacheComplete());
    QCOMPARE(boxes.count(), 1);
}

// A request of the user interface handed back is freed with its path and taken for no
// result, though its function id is that of the preset-file record.
void TestDispatch::handedBackRequestIsNoResult()
{
    ScriptedPrompt boxes;
    // Read, not assumed, because earlier tests have changed the gains.
    const float gain = m_window->bottom()->channelRow()->getChannelGain(1);
    auto* load = new SystemData;
    // The mark is combined with an ordinary tag here and stands alone in the second request, so it
    // has to be recognised as a flag and not by comparing the whole tag.
    load->senderTag = 20 | SYSTEM_SENDER_HANDED_BACK;
    load->function = SYSTEM_FUNCTION_LOAD_PRESET_FILE;
    setSystemPath(load, QStringLiteral("/tmp/preset.dat"));
    m_window->on_systemResult(load);
    QCOMPARE(m_window->bottom()->channelRow()->getChannelGain(1), gain);

    auto* connect = new SystemData;
    connect->senderTag = SYSTEM_SENDER_HANDED_BACK;
    connect->function = SYSTEM_FUNCTION_CONNECT;
    setSystemInt(connect, CONNECT_RESULT_TIMEOUT);
    m_window->on_systemResult(connect);
    // Ends the button's wait at once, so that a failure wrongly taken from the request would not
    // stay pending beyond the check.
    m_window->title()->connectButton()->on_timeout();
    QCOMPARE(boxes.count(), 0);
}

void TestDispatch::overlayFollowsToggleOrder()
{
    const QList<PushButtonSwitch*>& toggles = m_window->channelToggles();
    QCOMPARE(toggles.size(), 16);
    toggles.at(6)->click();
    toggles.at(2)->click();
    // The list index is the channel less one: CH7 was clicked first and CH3 second, yet CH3 comes
    // first in the list.
    QCOMPARE(overlayCurveChannels, QList<int>({ 3, 7 }));
    toggles.at(6)->click();
    toggles.at(2)->click();
    QVERIFY(overlayCurveChannels.isEmpty());
}

void TestDispatch::channelNames()
{
    QCOMPARE(m_window->getCHLabelText(1, true), QStringLiteral("Hi-1"));
    QCOMPARE(m_window->getCHLabelText(11, true), QStringLiteral("BT"));
    QCOMPARE(m_window->getCHLabelText(16, false), QStringLiteral("CH16"));
    // Numbers outside 1 to 16 give an empty name. QString treats null and empty as equal, so
    // either would pass.
    QCOMPARE(m_window->getCHLabelText(17, true), QString());
    QCOMPARE(m_window->getCHLabelText(0, false), QString());
}

void TestDispatch::dspSwitch()
{
    // The value 2 must leave the page enabled; of the three values tried here only 0 disables it.
    m_window->on_DSPSwitch(2);
    QVERIFY(m_window->currentPage()->isEnabled());
    m_window->on_DSPSwitch(0);
    QVERIFY(!m_window->currentPage()->isEnabled());
    QVERIFY(!m_window->bottom()->channelRow()->isEnabled());
    QVERIFY(m_window->title()->tipLabel()->isVisible());
    QCOMPARE(m_window->title()->tipLabel()->text(), QStringLiteral("DSP音效已关闭"));
    // In the warning colour of the dialogs, readable on the dark title bar.
    Label warning;
    warning.setStyleSheet(StyleSheetRegistry::instance()["WidgetDlgTextWarn"]);
    // A style sheet reaches the palette only when the widget is polished, and this label is never
    // shown, so polishing has to be forced before its colour is read.
    warning.ensurePolished();
    QCOMPARE(m_window->title()->tipLabel()->palette().color(QPalette::WindowText),
             warning.palette().color(QPalette::WindowText));
    QCOMPARE(m_window->title()->dspSwitch()->value(), 0);
    // Besides checking the way back, this leaves the window enabled for the tests that follow and
    // click its controls.
    m_window->on_DSPSwitch(1);
    QVERIFY(m_window->currentPage()->isEnabled());
    QVERIFY(m_window->bottom()->channelRow()->isEnabled());
    QCOMPARE(m_window->title()->tipLabel()->text(), QStringLiteral("DSP音效已开启"));
}

void TestDispatch::routingPage()
{
    m_window->on_routeDisabled(false);
    QVERIFY(m_window->channelToggles().at(0)->isVisible());
    m_window->title()->routeSwitch()->click();
    QVERIFY(m_window->routeSetting()->isVisible());
    QVERIFY(!m_window->channelToggles().at(0)->isVisible());
    QVERIFY(!m_window->toggles()->scrollUpButton()->isVisible());
    // The input view leaves the routing page.
    m_window->title()->ioButton()->click();
    QVERIFY(!m_window->routeSetting()->isVisible());
    QVERIFY(m_window->channelToggles().at(0)->isVisible());
    // The routing switch itself was not clicked; it has to fall back along with the page.
    QCOMPARE(m_window->title()->routeSwitch()->value(), 0);
    // Nothing in this class resets the recorder, so an earlier test that switched the view could
    // change this count.
    QCOMPARE(m_sent->commands(SYSTEM_FUNCTION_READ_INPUT_MODULES).size(), 1);
    m_window->title()->ioButton()->click();
    QCOMPARE(m_sent->commands(SYSTEM_FUNCTION_READ_OUTPUT_MODULES).size(), 1);
}

void TestDispatch::bandCodesOfTheCache()
{
    CurveDataManager* model = CurveDataManager::instance();
    // Starts from an existing point, so only gain and Q differ from what the model already held.
    // The same variable is reused for points 2 and 3, which therefore also get a Q of 4.3.
    CurveInfo band = *model->getPoint(9, 1);
    band.gain = -3.5f;
    band.Q = 4.3f;
    model->setPoint(9, 1, band);
    band.gain = 3.4999f;
    model->setPoint(9, 2, band);
    band.gain = 0.0f;
    model->setPoint(9, 3, band);
    uint8_t record[ChannelRecord::SIZE];
    QCOMPARE(m_window->serializeChannelRecord(9, 1, record), int(ChannelRecord::SIZE));
    ChannelRecord written;
    written.load(record);
    // The gain code is 120 + 10 * gain, so -3.5 gives 85 and 0 gives 120. Points count from 1 in
    // the model and from 0 in the record.
    QCOMPARE(int(written.band(0).gainCode()), 85);
    QCOMPARE(int(written.band(0).qCode()), 43);
    // 120 + 34.999 is 154.999: the code must be rounded, as cutting off the fraction would give
    // 154.
    QCOMPARE(int(written.band(1).gainCode()), 155);
    QCOMPARE(int(written.band(2).gainCode()), 120);
    QCOMPARE(int(written.eqBypass()), 1);
    // There is no channel 17, so the returned length is 0 in place of the record size.
    QCOMPARE(m_window->serializeChannelRecord(17, 0, record), 0);
}

// Creates the application object before the test object, as widgets need. The class with Q_OBJECT
// is defined in this source file, so its moc output has to be included here as well.
QTEST_MAIN(TestDispatch)
#include "tst_dispatch.moc"
#include "support/skippingclock.h"
