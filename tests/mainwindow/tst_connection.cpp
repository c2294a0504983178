// The program against the simulated processor: the device watch, connecting through
// the connect button and the module reads on the screens.

#include "mainwindowtest.h"
#include "app/stylesheetregistry.h"

#include "support/logcapture.h"
#include "support/skippingclock.h"

#include "app/uiglobalconfig.h"
#include "channels/channelglobals.h"
#include "channels/widgetcar.h"
#include "channels/widgetchannel_2.h"
#include "channels/widgetchannelitem_2.h"
#include "controls/combobox.h"
#include "controls/dialogreset.h"
#include "controls/lineeditnum.h"
#include "controls/pushbuttonchannel.h"
#include "controls/pushbuttonchoose.h"
#include "controls/pushbuttonconnect.h"
#include "controls/pushbuttonswitch.h"
#include "device/attributetable.h"
#include "device/devicevalues.h"
#include "eq/curvedata.h"
#include "eq/curvedatamanager.h"
#include "eq/eqglobals.h"
#include "eq/pagefixture.h"
#include "eq/widgetcurveconfig.h"
#include "eq/widgetcurveconfigitem.h"
#include "eq/widgetpass_2.h"
#include "eq/widgettop_2.h"
#include "mainwindow/widgetbottom_2.h"
#include "mainwindow/widgetmainvalume_2.h"
#include "mainwindow/widgettitle_2.h"
#include "routing/routeglobals.h"
#include "routing/widgetroutesetting.h"

using namespace mwtest;

namespace {

QStringList comboItems(Combobox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

} // namespace

class TestConnection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadResources(); }
    void watchListsTheProcessors();
    void watchFollowsArrivalAndRemoval();
    void usbBoxKeepsTheChosenProcessor();
    void processorThatMayNotBeOpenedIsListedAndTold();
    void moduleReadsFillTheScreens();
    void pageBuiltForItsFirstRecordLosesNothing();
    void recordForAPageNotBuiltIsWhatItShows_data();
    void recordForAPageNotBuiltIsWhatItShows();
    void linksSetBeforeAPageIsBuiltHold();
    void shownWindowBuildsAPageOnlyWhenItIsNeeded();
    void pointerOnAControlOfAPageBuildsIt_data();
    void pointerOnAControlOfAPageBuildsIt();
};

void TestConnection::watchListsTheProcessors()
{
    // A keyboard on the bus is not counted.
    Program program(2);
    program.bus.addForeignInterface("/sim/keyboard", 0x046D, 0xC31C);
    program.window->scanHidDevices();
    WidgetTitle_2* title = program.window->title();
    QCOMPARE(program.window->usbDeviceCount(), 2);
    QCOMPARE(comboItems(title->usbCombo()), QStringList({ "USB1", "USB2" }));
    QVERIFY(title->connectButton()->isEnabled());
    QCOMPARE(UIGlobalConfig::instance()->usbIndex(), 0);
}

void TestConnection::watchFollowsArrivalAndRemoval()
{
    Program program(0);
    WidgetTitle_2* title = program.window->title();
    QVERIFY(!title->connectButton()->isEnabled());
    QCOMPARE(title->usbCombo()->count(), 0);

    program.bus.addProcessor();
    CLOCK_TRY_VERIFY(title->connectButton()->isEnabled(), 5000);
    QCOMPARE(comboItems(title->usbCombo()), QStringList({ "USB1" }));

    program.bus.setPresent(0, false);
    CLOCK_TRY_VERIFY(!title->connectButton()->isEnabled(), 5000);
    QCOMPARE(title->usbCombo()->count(), 0);
    QCOMPARE(UIGlobalConfig::instance()->usbIndex(), -1);
}

// The USB box follows the processor the user chose, by its path, whatever comes and
// goes beside it; while it is gone the first one stands in, and it is chosen again
// when it is back (a processor leaves for its bootloader during an upgrade).
void TestConnection::usbBoxKeepsTheChosenProcessor()
{
    Program program(2);
    WidgetTitle_2* title = program.window->title();
    Dravin_MainWindow* window = program.window.get();
    window->scanHidDevices();
    title->usbCombo()->setCurrentIndex(1);  // the user's choice: /sim/hidraw1
    QCOMPARE(UIGlobalConfig::instance()->usbIndex(), 1);

    const auto rescan = [&](const std::function<void()>& change) {
        change();
        window->scanHidDevices();
        return UIGlobalConfig::instance()->usbIndex();
    };
    QCOMPARE(rescan([&] { program.bus.addProcessor("/sim/a-first"); }), 2);
    QCOMPARE(comboItems(title->usbCombo()), QStringList({ "USB1", "USB2", "USB3" }));
    QCOMPARE(rescan([&] { program.bus.addForeignInterface("/sim/0-keyboard", 0x046D, 0xC31C); }), 2);
    QCOMPARE(rescan([&] { program.bus.setPresent(0, false); }), 1);  // /sim/hidraw0 leaves
    QCOMPARE(rescan([&] { program.bus.setPresent(1, false); }), 0);  // the chosen one leaves
    QCOMPARE(rescan([&] { program.bus.setPresent(1, true); }), 1);   // and is back
    QCOMPARE(title->usbCombo()->currentIndex(), 1);

    // A refill passes through no other choice on its way.
    LogCapture log;
    window->scanHidDevices();
    QCOMPARE(log.count("on_ComboboxUSBIndex"), 1);
    QCOMPARE(log.count("on_ComboboxUSBIndex 1"), 1);
}

// A processor whose device node refuses this user is listed after those that open, as
// such; connecting to it sends nothing and tells why, and once the rights let it open
// the watch counts it by itself and it connects. One gone between the enumeration and
// the open is not listed.
void TestConnection::processorThatMayNotBeOpenedIsListedAndTold()
{
    Program program(3);
    program.bus.setOpenFails(0, true, HID_OPEN_NO_ACCESS);  // /sim/hidraw0
    program.bus.setOpenFails(2, true);
    Dravin_MainWindow* window = program.window.get();
    WidgetTitle_2* title = window->title();
    window->scanHidDevices();
    QCOMPARE(comboItems(title->usbCombo()), QStringList({ "USB1", "USB2 无权限" }));
    QCOMPARE(window->usbDeviceCount(), 1);
    QVERIFY(title->connectButton()->isEnabled());

    title->usbCombo()->setCurrentIndex(1);
    program.bus.clearTraffic();
    Recorder sent(window, Recorder::Observe);
    {
        ScriptedPrompt boxes;
        title->connectButton()->click();
        QVERIFY(boxes.toldOnce(QStringLiteral("没有打开该设备的权限!")));
        QVERIFY(boxes.text().contains(QLatin1String("udev")));
    }
    QVERIFY(sent.commands(SYSTEM_FUNCTION_CONNECT).isEmpty());
    QCOMPARE(title->connectButton()->state(), int(PushButtonConnect::STATE_DISCONNECTED));
    QVERIFY(!title->connectButton()->isBusy());
    QVERIFY(!program.bus.openedPaths().contains("/sim/hidraw0"));
    QVERIFY(program.bus.writtenFrames().isEmpty());

    // The rights change; nothing comes or goes on the bus.
    program.bus.setOpenFails(0, false);
    CLOCK_TRY_COMPARE(comboItems(title->usbCombo()), QStringList({ "USB1", "USB2" }), 5000);
    QCOMPARE(title->usbCombo()->currentIndex(), 0);  // /sim/hidraw0 is device 0 now
    ScriptedPrompt boxes;
    QVERIFY(connectThroughButton(program));
    QCOMPARE(boxes.count(), 0);
    QVERIFY(!program.processor(0)->requests().isEmpty());
    QVERIFY(program.processor(1)->requests().isEmpty());
}

void TestConnection::moduleReadsFillTheScreens()
{
    // On the device layer's own periods, as the program runs.
    Program program(1, TestClock::real());
    SimulatedProcessor* processor = program.processor();

    ChannelRecord channel = processor->outputChannel(5);
    RouteRow route {};
    route[0] = 0x80 | 40;
    route[3] = 75;
    channel.setRoutingRow(route);
    channel.setMute(1);
    channel.setPhase(1);
    channel.setGain(-7.5f);
    channel.setDelay(2.0f);
    CrossoverSettings crossover;
    crossover.setHighPass({ 120.0f, 3, 1 });
    crossover.setLowPass({ 8000.0f, 2, 2 });
    channel.setCrossover(crossover);
    channel.setFreqType(FREQ_TYPE_MID);
    EqBandSettings band;
    band.setFrequency(1250.0f);
    band.setGainCode(150);  // +3.0 dB
    band.setQCode(25);
    channel.setBand(6, band);  // band 7
    processor->setOutputChannel(5, channel);

    SystemRecord system = processor->systemRecord();
    LinkMatrix links {};
    for (int row = 0; row < CHANNEL_MATRIX_ROWS; ++row)
        links[size_t(row)] = uint16_t(1u << row);
    links[2] = 0x0C;  // CH3 leads CH4
    system.setLinkMatrixOutput(links);
    BridgeMatrix bridge {};
    for (int row = 0; row < 12; ++row)
        bridge[size_t(row)] = uint16_t(1u << row);
    bridge[6] = 0xC0;  // CH7 and CH8 bridged
    system.setBridgeMatrix(bridge);
    system.setMasterVolume(-12.5f);
    system.setMasterMute(1);
    system.setMainSource(3);
    system.setMixerSource(1);
    system.setDelayUnit(UNIT_CM);
    system.setCurrentPreset(4);
    system.setText("DSP MODULE");
    processor->setSystemRecord(system);
    DeviceConstants constants = processor->deviceConstants();
    constants.setSampleRateCode(3);
    processor->setDeviceInfo(QByteArray(), constants);

    Dravin_MainWindow* window = program.window.get();
    QVERIFY(connectThroughButton(program));
    // The first read after connecting shows no busy box (the button was still
    // changing its look when the busy begin came).
    QVERIFY(!window->boxes()->busyDialog()->isVisible());

    // The channel record on its EQ page, strip, delay and routing row.
    WidgetChannel_2* row = window->bottom()->channelRow();
    QCOMPARE(row->getChannelMute(5), 1);
    QCOMPARE(row->getChannelPhase(5), 1);
    QCOMPARE(row->getChannelGain(5), -7.5f);
    QCOMPARE(row->getChannelFreqType(5), int(FREQ_TYPE_MID));
    QCOMPARE(freqTypeTable[4], int(FREQ_TYPE_MID) - 1);
    QCOMPARE(window->bottom()->car()->getDelay(5), 2.0f);
    QCOMPARE(int(routeTable[4][0]), 0x80 | 40);
    QCOMPARE(int(routeTable[4][3]), 75);
    CurveData* curve = CurveDataManager::instance()->curveData(5);
    QVERIFY(curve);
    QCOMPARE(curve->getPoint(7)->freq, 1250.0f);
    QCOMPARE(curve->getPoint(7)->gain, 3.0f);
    QCOMPARE(curve->getPoint(HIGH_PASS_POINT_KEY)->freq, 120.0f);
    QCOMPARE(curve->getPoint(HIGH_PASS_POINT_KEY)->slope, 3);
    QCOMPARE(curve->getPoint(LOW_PASS_POINT_KEY)->freq, 8000.0f);
    QCOMPARE(curve->getPoint(LOW_PASS_POINT_KEY)->family, 2);

    // The system record: links, bridge, master volume, sources, delay unit, preset.
    QCOMPARE(CurveDataManager::instance()->linkedPages(4), QList<int>({ 4, 3 }));
    QCOMPARE(bridgePairFlags[3], 1);
    QCOMPARE(bridgePairFlags[0], 0);
    WidgetTitle_2* title = window->title();
    QCOMPARE(window->bottom()->volumeStrip()->getVolume(), -12.5f);
    QCOMPARE(window->bottom()->volumeStrip()->getMute(), 1);
    QCOMPARE(title->mainCombo()->currentIndex(), 3);
    QCOMPARE(title->mixerCombo()->currentIndex(), 1);
    QCOMPARE(window->bottom()->car()->unit(), int(UNIT_CM));
    QCOMPARE(title->currentPreset(), 4);
    QCOMPARE(title->moduleInfoText(), QStringLiteral("DSP MODULE"));

    // The device information.
    QCOMPARE(int(deviceConstants.sampleRateCode()), 3);
    QCOMPARE(delayStep[DELAY_STEP_MS], 0.01f);
    QCOMPARE(delayStep[DELAY_STEP_CM], 0.34f);
    QVERIFY(!deviceFirmwareVersion().isEmpty());

    // The heartbeat lights the lamp of the source that plays.
    processor->setActiveSource(1);
    CLOCK_TRY_COMPARE(sourcePriority, 1, 6000);
    QCOMPARE(StyleSheetRegistry::applied(title->mixerLamp()), StyleSheetRegistry::instance()["WidgetTitleLabel_ON"]);
    QCOMPARE(StyleSheetRegistry::applied(title->mainLamp()), StyleSheetRegistry::instance()["WidgetTitleLabel_OFF"]);

    // Disconnecting through the button.
    title->connectButton()->click();
    CLOCK_TRY_VERIFY(title->connectButton()->state() == PushButtonConnect::STATE_DISCONNECTED, 10000);
    CLOCK_TRY_VERIFY(!processor->linked(), 5000);
}

void TestConnection::pageBuiltForItsFirstRecordLosesNothing()
{
    // A window not shown yet has only the page its first frame shows.
    Dravin_MainWindow window;
    Recorder sent(&window);
    QCOMPARE(window.findChildren<WidgetTop_2*>().size(), 1);
    window.on_balanceClicked(true);

    // A module record for another channel builds that channel's page and lands on it.
    ChannelRecord record = SimulatedProcessor().outputChannel(9);
    record.setFreqType(FREQ_TYPE_FULL);
    record.setGain(-4.0f);
    EqBandSettings band;
    band.setFrequency(1250.0f);
    band.setGainCode(150);  // +3.0 dB
    band.setQCode(25);
    record.setBand(6, band);  // band 7
    CrossoverSettings crossover;
    crossover.setHighPass({ 120.0f, 3, 1 });
    crossover.setLowPass({ 8000.0f, 2, 2 });
    record.setCrossover(crossover);
    auto* reply = new RequestData;
    reply->attrId = Melkar_System_ReadModule;
    reply->replyKind = REPLY_KIND_RECORD;
    carryRecordCopy(reply->payload, REQUEST_PAYLOAD_SIZE, 9, record.bytes, ChannelRecord::SIZE);
    window.on_updateUi(reply);
    QCOMPARE(window.findChildren<WidgetTop_2*>().size(), 2);
    const CurveData* curve = CurveDataManager::instance()->curveData(9);
    QCOMPARE(curve->getPoint(7)->freq, 1250.0f);
    QCOMPARE(curve->getPoint(7)->gain, 3.0f);
    QCOMPARE(curve->getPoint(HIGH_PASS_POINT_KEY)->freq, 120.0f);
    QCOMPARE(window.bottom()->channelRow()->getChannelGain(9), -4.0f);
    // The late page took the window's state and its strip's bypass switch.
    WidgetTop_2* page = window.page(9);
    QVERIFY(page->curveConfig()->isBalanceMode());
    QCOMPARE(window.bottom()->channelRow()->channelItem(9)->passSwitch(), page->curveConfig()->passSwitch());
    QCOMPARE(page->geometry(), window.page(1)->geometry());
    QCOMPARE(window.findChildren<WidgetTop_2*>().size(), 2);
}

void TestConnection::recordForAPageNotBuiltIsWhatItShows_data()
{
    QTest::addColumn<bool>("presetFile");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("channel");
    QTest::newRow("module read") << false << 9 << 9;
    QTest::newRow("preset file, output record") << true << 12 << 12;
    QTest::newRow("preset file, input record") << true << 0x83 << 4;
}

// Whatever reaches a channel whose page is not built yet, its screen, the preset image
// and the next write of the page agree on it once the page is shown.
void TestConnection::recordForAPageNotBuiltIsWhatItShows()
{
    QFETCH(bool, presetFile);
    QFETCH(int, code);
    QFETCH(int, channel);
    Dravin_MainWindow window;
    Recorder sent(&window);
    window.show();

    // Until then the channel's share of the preset image is the record of a page as
    // built: the first page's.
    uint8_t built[ChannelRecord::SIZE];
    uint8_t image[ChannelRecord::SIZE];
    QCOMPARE(window.serializeChannelRecord(1, window.eqBypass(1), built), ChannelRecord::SIZE);
    QCOMPARE(window.serializeChannelRecord(channel, window.eqBypass(channel), image), ChannelRecord::SIZE);
    ChannelRecord record;
    record.load(built);
    record.setFreqType(uint8_t(window.bottom()->channelRow()->getChannelFreqType(channel)));
    record.setRoutingRow(routeTable[size_t(channel - 1)]);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(image), ChannelRecord::SIZE),
             QByteArray(reinterpret_cast<const char*>(record.bytes), ChannelRecord::SIZE));

    record.setGain(-4.0f);
    record.setMute(1);
    record.setPhase(1);
    record.setEqBypass(1);
    record.setBand(6, bandSettings(1250.0f, 3.0f, 2.5f));
    CrossoverSettings crossover;
    crossover.setHighPass({ 120.0f, 3, 1 });
    crossover.setLowPass({ 8000.0f, 2, 2 });
    record.setCrossover(crossover);
    if (presetFile) {
        auto* result = new SystemData;
        result->function = SYSTEM_FUNCTION_LOAD_PRESET_FILE;
        carryRecordCopy(result->param, SYSTEM_PARAM_SIZE, uint8_t(code), record.bytes, ChannelRecord::SIZE);
        window.on_systemResult(result);
    } else {
        auto* reply = new RequestData;
        reply->attrId = Melkar_System_ReadModule;
        reply->replyKind = REPLY_KIND_RECORD;
        carryRecordCopy(reply->payload, REQUEST_PAYLOAD_SIZE, uint8_t(code), record.bytes, ChannelRecord::SIZE);
        window.on_updateUi(reply);
    }
    const auto imageOf = [&window, channel, &image] {
        window.serializeChannelRecord(channel, window.eqBypass(channel), image);
        return QByteArray(reinterpret_cast<const char*>(image), ChannelRecord::SIZE);
    };
    QCOMPARE(imageOf(), QByteArray(reinterpret_cast<const char*>(record.bytes), ChannelRecord::SIZE));

    window.bottom()->channelRow()->selectChannel(channel);
    WidgetTop_2* page = window.currentPage();
    QCOMPARE(window.currentChannel(), channel);
    QVERIFY(page->isVisible());
    WidgetCurveConfigItem* row = page->curveConfig()->row(7);
    QCOMPARE(row->freqEdit()->text(), QStringLiteral("1250.0"));
    QCOMPARE(row->gainEdit()->text(), QStringLiteral("3.0"));
    QCOMPARE(row->qEdit()->text(), QStringLiteral("2.5"));
    QCOMPARE(page->curveConfig()->passValue(), 1);
    QCOMPARE(page->passPanel()->highPassFrequency(), 120.0f);
    QCOMPARE(page->passPanel()->lowPassFrequency(), 8000.0f);
    QCOMPARE(page->passPanel()->highSlopeList()->currentIndex(), 3);
    QCOMPARE(page->passPanel()->lowFamilyList()->currentIndex(), 2);
    WidgetChannelItem_2* strip = window.bottom()->channelRow()->channelItem(channel);
    QCOMPARE(strip->gainEdit()->text(), QStringLiteral("-4.0"));
    QCOMPARE(imageOf(), QByteArray(reinterpret_cast<const char*>(record.bytes), ChannelRecord::SIZE));

    // The band's next write carries its frequency and Q with the new gain, as the image does.
    sent.clear();
    QApplication::setActiveWindow(&window);
    pagefixture::type(row->gainEdit(), QStringLiteral("4.5"));
    const EqBandSettings edited = bandSettings(1250.0f, 4.5f, 2.5f);
    const QList<Sent> writes = sent.requests(row->itemId());
    QVERIFY(!writes.isEmpty());
    QCOMPARE(writes.last().payload.left(EqBandSettings::SIZE),
             QByteArray(reinterpret_cast<const char*>(edited.bytes), EqBandSettings::SIZE));
    record.setBand(6, edited);
    QCOMPARE(imageOf(), QByteArray(reinterpret_cast<const char*>(record.bytes), ChannelRecord::SIZE));
}

void TestConnection::linksSetBeforeAPageIsBuiltHold()
{
    Dravin_MainWindow window;
    Recorder sent(&window);
    CurveDataManager* curves = CurveDataManager::instance();
    CurveInfo shaped = *curves->getPoint(1, 5);
    shaped.gain = 4.5f;
    curves->setPoint(1, 5, shaped);
    // Page 3 joins page 1's group, pages 4 and 6 form one of their own: none is built.
    curves->setLinkGroup(1, 1);
    curves->setLinkGroup(3, 1);
    curves->setLinkGroup(4, 4);
    curves->setLinkGroup(6, 4);
    QCOMPARE(window.findChildren<WidgetTop_2*>().size(), 1);

    // An edit on the first page reaches page 3 and is written for its channel too.
    WidgetCurveConfigItem* row = window.page(1)->curveConfig()->row(5);
    window.show();
    QApplication::setActiveWindow(&window);
    pagefixture::type(row->gainEdit(), QStringLiteral("5.5"));
    QCOMPARE(curves->getPoint(3, 5)->gain, 5.5f);
    const int band5 = channelAttributeId(3, CHANNEL_EQ_BAND_FIRST) + 4;
    QVERIFY(!sent.requests(band5).isEmpty());
    QCOMPARE(sent.requests(band5).last().payload.mid(4, 1), QByteArray(1, char(120 + 55)));

    // Built later, each page keeps its group and takes the group's points.
    QVERIFY(window.page(3));
    QCOMPARE(window.findChildren<WidgetTop_2*>().size(), 2);
    QCOMPARE(curves->linkedPages(1), (QList<int> { 1, 3 }));
    QCOMPARE(curves->linkedPages(6), (QList<int> { 4, 6 }));
    QCOMPARE(curves->getPoint(1, 5)->gain, 5.5f);
    QCOMPARE(curves->getPoint(3, 5)->gain, 5.5f);
    QCOMPARE(window.page(3)->curveConfig()->row(5)->gainEdit()->text(), QStringLiteral("5.5"));
    QCOMPARE(curves->getPoint(2, 5)->gain, 0.0f);
    // And an edit on one moves the other.
    shaped.gain = -2.0f;
    curves->setPoint(6, 5, shaped);
    QCOMPARE(curves->getPoint(4, 5)->gain, -2.0f);
    QCOMPARE(window.page(4)->curveConfig()->row(5)->gainEdit()->text(), QStringLiteral("-2.0"));
}

void TestConnection::shownWindowBuildsAPageOnlyWhenItIsNeeded()
{
    Dravin_MainWindow window;
    Recorder sent(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.resize(1500, 875);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(window.findChildren<WidgetTop_2*>().size(), 1);
    QVERIFY(!window.findChild<WidgetRouteSetting*>());

    // Shown, a page takes its place in the larger window.
    window.bottom()->channelRow()->selectChannel(16);
    QCOMPARE(window.findChildren<WidgetTop_2*>().size(), 2);
    QVERIFY(window.page(16)->isVisible());
    QVERIFY(!window.page(1)->isVisible());
    QCOMPARE(window.page(16)->geometry(), QRect(0, 70, 1500, 505));
    QCOMPARE(window.page(1)->geometry(), window.page(16)->geometry());
    // The overlay of a channel draws its page's curve: the page is built for it.
    window.channelToggles().at(6)->click();
    QCOMPARE(window.findChildren<WidgetTop_2*>().size(), 3);
    QCOMPARE(window.page(7)->geometry(), window.page(1)->geometry());
    window.on_routeSwitch(true);
    QVERIFY(window.routeSetting()->isVisible());
    QCOMPARE(window.routeSetting()->geometry(), QRect(10, 70, 1480, 505));
    QCOMPARE(window.findChildren<WidgetTop_2*>().size(), 3);
}

void TestConnection::pointerOnAControlOfAPageBuildsIt_data()
{
    QTest::addColumn<bool>("speaker");
    QTest::newRow("channel strip") << false;
    QTest::newRow("car speaker") << true;
}

// So that a page opens as quickly the first time as later.
void TestConnection::pointerOnAControlOfAPageBuildsIt()
{
    QFETCH(bool, speaker);
    Dravin_MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WidgetBottom_2* bottom = window.bottom();
    QWidget* control = speaker ? static_cast<QWidget*>(bottom->car()->speakerButton(12))
                               : bottom->channelRow()->channelItem(12)->channelButton();
    QVERIFY(control);
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
    QApplication::sendEvent(control, &enter);
    CLOCK_TRY_COMPARE(window.findChildren<WidgetTop_2*>().size(), 2, 5000);
    QVERIFY(!window.page(12)->isVisible());
    QCOMPARE(window.currentChannel(), 1);
    QVERIFY(window.page(1)->isVisible());

    // Once built, the pointer builds nothing more.
    QApplication::sendEvent(control, &enter);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(window.findChildren<WidgetTop_2*>().size(), 2);
}

QTEST_MAIN(TestConnection)
#include "tst_connection.moc"
