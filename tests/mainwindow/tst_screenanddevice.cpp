// What the screens show is what the processor holds: linked channels keep their own
// records and share their edits, a switched-off band stays with its view, boxes left
// unchanged send nothing, and values the device reports beyond the controls are taken in.

#include "mainwindowtest.h"

#include "support/logcapture.h"
#include "support/skippingclock.h"

#include "app/uiglobalconfig.h"
#include "channels/widgetcar.h"
#include "channels/widgetchannel_2.h"
#include "channels/widgetchannelitem_2.h"
#include "controls/lineeditnum.h"
#include "controls/pushbutton.h"
#include "controls/pushbuttonchannel.h"
#include "controls/pushbuttonswitch.h"
#include "controls/slider.h"
#include "controls/widgetslidergroup.h"
#include "eq/curvedatamanager.h"
#include "eq/eqvalues.h"
#include "eq/pagefixture.h"
#include "eq/widgetcurveconfig.h"
#include "eq/widgetcurveconfigitem.h"
#include "eq/widgetpass_2.h"
#include "eq/widgettop_2.h"
#include "mainwindow/widgetbottom_2.h"
#include "mainwindow/widgetmainvalume_2.h"
#include "routing/widgetrouteinput.h"
#include "routing/widgetrouteinputitem.h"
#include "routing/widgetroutesetting.h"

using namespace mwtest;

namespace {

// Each row of the output link matrix is a bit mask with bit n - 1 for channel n, so 0x0003 links
// CH1 with CH2 and 0x0007 links CH1 to CH3. The row belongs to the leader. Call it before
// connecting, so that the link arrives with the first read of the system record.
void setOutputLinks(SimulatedProcessor* processor, int leader, uint16_t row)
{
    SystemRecord system = processor->systemRecord();
    LinkMatrix matrix = system.linkMatrixOutput();
    // The leader counts from 1. A 0 would wrap to a huge index in the size_t cast.
    matrix[size_t(leader - 1)] = row;
    system.setLinkMatrixOutput(matrix);
    processor->setSystemRecord(system);
}

// A channel of the processor with band b (1 to 31) at the gain code and one crossover
// side set.
ChannelRecord tuneOutput(SimulatedProcessor* processor, int channel, int band, uint8_t gainCode, bool highPass,
                         const CrossoverFilter& filter)
{
    // Starting from the processor's own record keeps the fields not set here as they were. The
    // record is a copy: a caller that changes the returned one further has to store it again.
    ChannelRecord record = processor->outputChannel(channel);
    EqBandSettings settings = record.band(band - 1);
    // The gain code is 120 at 0 dB with ten codes to the dB: 150 is 3 dB, 165 is 4.5 dB, 180 is 6
    // dB.
    settings.setGainCode(gainCode);
    record.setBand(band - 1, settings);
    CrossoverSettings crossover = record.crossover();
    if (highPass)
        crossover.setHighPass(filter);
    else
        crossover.setLowPass(filter);
    record.setCrossover(crossover);
    processor->setOutputChannel(channel, record);
    return record;
}

// Reads a channel's record out of the window's preset image, not out of the processor, so a test
// can hold the two against each other. Channels count from 1: CH3's record starts two record sizes
// past PRESET_OUTPUT_OFFSET.
ChannelRecord cachedOutput(Dravin_MainWindow* window, int channel)
{
    window->on_cacheModeFile();
    ChannelRecord record;
    record.load(window->outputCache() + PRESET_OUTPUT_OFFSET + ChannelRecord::SIZE * (channel - 1));
    return record;
}

// The bytes are copied, so the result may outlive a temporary record. Comparing whole records this
// way also catches a change in a field the test does not name; the callers add toHex() to make a
// mismatch readable.
QByteArray bytesOf(const ChannelRecord& record)
{
    return QByteArray(reinterpret_cast<const char*>(record.bytes), ChannelRecord::SIZE);
}

QByteArray bytesOf(const EqBandSettings& band)
{
    return QByteArray(reinterpret_cast<const char*>(band.bytes), EqBandSettings::SIZE);
}

// The writes the processor took for a place, in order.
QList<QByteArray> writesTo(const SimulatedProcessor* processor, uint8_t module, uint8_t address)
{
    // Reads and heartbeats are left out by the command. Output channels are modules 1 to 16; the
    // input channels start at 0x80, so Hi-1 is 0x80 and an input n is 0x7F + n.
    QList<QByteArray> writes;
    for (const SimRequest& request : processor->requests()) {
        if (request.command == DEVICE_COMMAND_WRITE && request.module == module && request.address == address)
            writes.append(request.payload);
    }
    return writes;
}

} // namespace

// Each test builds a Connected, puts what the device is to report into the simulated processor,
// connects, works the real widgets and settles. It then compares up to three places that have to
// agree: the widgets, the window's preset image and the processor's records. Qt Test calls the
// private slots; one named with _data supplies the rows for the slot of the same name.
class TestScreenAndDevice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadResources(); }
    // Runs after every test and data row, failed ones too. The flag is a global that outlasts the
    // window, and a test may end on the input view, as theInputViewLeavesChannel16 does, so it is
    // put back for the next one.
    void cleanup() { inputAndOutputMode = false; }
    void linkedChannelsKeepTheirOwnRecords();
    void aJoinWritesWhatTheJoiningChannelNowShows();
    void editsReachEveryMember_data();
    void editsReachEveryMember();
    void aSwitchedOffBandStaysWithItsView();
    void boxesLeftUnchangedSendNothing();
    void anEditPendingAtTheViewToggleGoesToItsView();
    void deviceValuesTakenIn_data();
    void deviceValuesTakenIn();
    void delayShownAlikeOnStripAndPanel();
    void resetOfEveryChannelsEqLeavesTheOtherViewStale();
    void theInputViewLeavesChannel16();

private:
    // The program connected, every read done.
    struct Connected {
        // Building it does not connect yet. Between this and connect() a test changes the
        // processor's records, and the first read then brings them to the screens.
        Connected()
        {
            speedUp(program);
            bandsOnStep(program.processor());
        }
        // Waits for the output half of the image only; the input half is read when the view first
        // goes to the inputs. A false means that the wait ran out or the program did not settle.
        // The result has to be checked by the caller, since a QVERIFY in here would leave only
        // this function and not the test.
        bool connect()
        {
            program.window->title()->connectButton()->click();
            return SkippingClock::waitFor([this] { return window()->outputCacheComplete(); }, WAIT_LIMIT_MS) && settle(program);
        }
        // Flips between the output and the input view without saying which one is now shown, so
        // the caller has to keep count: two calls come back to where it began.
        bool toggleView()
        {
            click(window()->title()->ioButton());
            return settle(program);
        }
        Dravin_MainWindow* window() const { return program.window.get(); }
        SimulatedProcessor* processor() const { return program.processor(); }
        WidgetChannelItem_2* strip(int n) const { return window()->bottom()->channelRow()->channelItem(n); }

        Program program;
    };
};

// A device record goes into its own channel's page, also when the device reports the
// channel linked with one tuned otherwise; an edit then reaches both.
void TestScreenAndDevice::linkedChannelsKeepTheirOwnRecords()
{
    Connected run;
    SimulatedProcessor* processor = run.processor();
    // CH1 gets band 5 at 6 dB (code 180) and a 100 Hz high-pass of slope 3, family 0. CH2 stays
    // untouched, so the linked pair differs when it is read.
    tuneOutput(processor, 1, 5, 180, true, { 100.0f, 3, 0 });
    setOutputLinks(processor, 1, 0x0003);
    QVERIFY(run.connect());

    Dravin_MainWindow* window = run.window();
    WidgetTop_2* page = window->page(1);
    // The first pass checks what connecting brought, the second what reading the view again left.
    // Mixing the two records on a repeated read would show only in the second.
    for (int pass = 0; pass < 2; ++pass) {
        QCOMPARE(CurveDataManager::instance()->linkedPages(1).size(), 2);
        QCOMPARE(page->curveConfig()->row(5)->gainEdit()->text(), QStringLiteral("6.0"));
        QCOMPARE(pagefixture::editOf(page->passPanel()->highFrequencyGroup())->text(), QStringLiteral("100.0Hz"));
        // CH2's own page has to keep its flat band and its 19.6 Hz high-pass point although it is
        // linked with CH1's page, which shows 6.0 and 100 Hz.
        QCOMPARE(CurveDataManager::instance()->getPoint(2, 5)->gain, 0.0f);
        QCOMPARE(CurveDataManager::instance()->getPoint(2, HIGH_PASS_POINT_KEY)->freq, 19.6f);
        for (int n = 1; n <= 2; ++n)
            QCOMPARE(bytesOf(cachedOutput(window, n)).toHex(), bytesOf(processor->outputChannel(n)).toHex());
        // Read again: the same.
        window->on_inputAndOutputClicked(false);
        QVERIFY(settle(run.program));
    }

    // The next slope step is CH1's 100 Hz high-pass, on both channels.
    click(page->passPanel()->stepButton(5));
    QVERIFY(settle(run.program));
    // CH2 had neither this frequency nor this slope before the click. The step takes both channels
    // to slope 4, one above CH1's 3, and carries the frequency along.
    for (int n = 1; n <= 2; ++n) {
        const CrossoverFilter high = processor->outputChannel(n).crossover().highPass();
        QCOMPARE(high.frequency, 100.0f);
        QCOMPARE(int(high.slope), 4);
        QCOMPARE(bytesOf(cachedOutput(window, n)).toHex(), bytesOf(processor->outputChannel(n)).toHex());
    }
}

void TestScreenAndDevice::aJoinWritesWhatTheJoiningChannelNowShows()
{
    Connected run;
    SimulatedProcessor* processor = run.processor();
    ChannelRecord ch1 = tuneOutput(processor, 1, 3, 150, false, { 5000.0f, 2, 1 });
    // The record returned by tuneOutput is changed further here and stored again below; without
    // that second store the device would not report the gain and the bypass.
    ch1.setGain(-6.0f);
    ch1.setEqBypass(1);
    processor->setOutputChannel(1, ch1);
    QVERIFY(run.connect());

    // Here the link is made by hand, not reported by the device. That is why CH2's record has to
    // be overwritten, where linkedChannelsKeepTheirOwnRecords expects it to stay.
    click(run.strip(2)->linkSwitch());
    QVERIFY(settle(run.program));
    const ChannelRecord ch2 = processor->outputChannel(2);
    // Bands count from 0 in a record and from 1 on the page and in tuneOutput, so band(2) is the
    // band 3 tuned above.
    QCOMPARE(bytesOf(ch2.band(2)).toHex(), bytesOf(ch1.band(2)).toHex());
    QCOMPARE(ch2.crossover().lowPass().frequency, 5000.0f);
    QCOMPARE(int(ch2.crossover().lowPass().slope), 2);
    QCOMPARE(int(ch2.crossover().lowPass().family), 1);
    QCOMPARE(ch2.gain(), -6.0f);
    QCOMPARE(int(ch2.eqBypass()), 1);
    // CH1 leads: its row now holds bit 0 for itself and bit 1 for CH2.
    QCOMPARE(processor->systemRecord().linkMatrixOutput()[0], uint16_t(0x0003));
    QCOMPARE(bytesOf(cachedOutput(run.window(), 2)).toHex(), bytesOf(ch2).toHex());
}

void TestScreenAndDevice::editsReachEveryMember_data()
{
    // The text picks the branch in the test. Both gain rows start with "gain" and share one check
    // there, and a text that matches no branch falls through to the EQ bypass.
    QTest::addColumn<QString>("edit");
    QTest::newRow("gain typed on the key") << "gain typed";
    QTest::newRow("gain slid on a member") << "gain slid";
    QTest::newRow("band gain typed") << "band";
    QTest::newRow("band switched off") << "band off";
    QTest::newRow("low-pass typed") << "crossover";
    QTest::newRow("EQ bypass") << "bypass";
}

// A group the device reports (its key CH1 the last to join): every member gets its
// own write of each edit, whichever strip it was made on.
void TestScreenAndDevice::editsReachEveryMember()
{
    QFETCH(QString, edit);
    Connected run;
    SimulatedProcessor* processor = run.processor();
    setOutputLinks(processor, 1, 0x0007);
    QVERIFY(run.connect());
    WidgetTop_2* page = run.window()->page(1);

    if (edit == "gain typed") {
        pagefixture::type(run.strip(1)->gainEdit(), "-12.5");
    } else if (edit == "gain slid") {
        // The slider counts in hundredths of a dB, so -2000 is -20 dB. The edit is made on CH3,
        // which is not the key.
        run.strip(3)->gainSlider()->setSliderPosition(-2000);
    } else if (edit == "band") {
        pagefixture::type(page->curveConfig()->row(7)->gainEdit(), "4.5");
    } else if (edit == "band off") {
        // The band is raised to 3 dB (code 150) first. On a band already flat, the 120 expected
        // below would hold even if the switch did nothing.
        pagefixture::type(page->curveConfig()->row(2)->gainEdit(), "3");
        click(page->curveConfig()->row(2)->onOffSwitch());
    } else if (edit == "crossover") {
        pagefixture::type(pagefixture::editOf(page->passPanel()->lowFrequencyGroup()), "3000");
    } else {
        click(page->curveConfig()->passSwitch());
    }
    QVERIFY(settle(run.program));

    const ChannelRecord key = processor->outputChannel(1);
    // Every field is compared whichever edit was made, so an edit that disturbs another field on
    // one member shows too. For n = 1 only the comparison with the image says anything, as CH1 is
    // the key itself.
    for (int n = 1; n <= 3; ++n) {
        const ChannelRecord member = processor->outputChannel(n);
        QCOMPARE(member.gain(), key.gain());
        QCOMPARE(bytesOf(member.band(6)).toHex(), bytesOf(key.band(6)).toHex());
        QCOMPARE(bytesOf(member.band(1)).toHex(), bytesOf(key.band(1)).toHex());
        QCOMPARE(member.crossover().lowPass().frequency, key.crossover().lowPass().frequency);
        QCOMPARE(member.eqBypass(), key.eqBypass());
        QCOMPARE(bytesOf(cachedOutput(run.window(), n)).toHex(), bytesOf(member).toHex());
    }
    // Equal members alone would also pass if the edit had reached none of them, so the key is
    // checked against the value that was entered, and CH4, outside the group, must not have
    // followed.
    const ChannelRecord unlinked = processor->outputChannel(4);
    if (edit.startsWith("gain"))
        QCOMPARE(key.gain(), edit == "gain typed" ? -12.5f : -20.0f);
    else if (edit == "band")
        QCOMPARE(int(key.band(6).gainCode()), 165);
    else if (edit == "band off")
        QCOMPARE(int(key.band(1).gainCode()), 120);
    else if (edit == "crossover")
        QCOMPARE(key.crossover().lowPass().frequency, 3000.0f);
    else
        QCOMPARE(int(key.eqBypass()), 1);
    QCOMPARE(unlinked.gain(), 0.0f);
    QCOMPARE(int(unlinked.eqBypass()), 0);
}

// Band 1 switched off on Hi-1 stays Hi-1's: CH1 shows its own band 1 on both ways round.
void TestScreenAndDevice::aSwitchedOffBandStaysWithItsView()
{
    Connected run;
    SimulatedProcessor* processor = run.processor();
    QVERIFY(run.connect());
    Dravin_MainWindow* window = run.window();
    // One row widget serves both views: the same pointer shows CH1's band here and Hi-1's after
    // the toggle. A switched-off state left on the widget would therefore leak into the other
    // view.
    WidgetCurveConfigItem* row = window->page(1)->curveConfig()->row(1);
    pagefixture::type(row->gainEdit(), "6");
    QVERIFY(settle(run.program));

    QVERIFY(run.toggleView());
    click(row->onOffSwitch());
    QVERIFY(settle(run.program));
    QCOMPARE(int(processor->inputChannel(1).band(0).gainCode()), 120);

    QVERIFY(run.toggleView());
    QVERIFY(!row->isSwitchedOff());
    QCOMPARE(row->gainEdit()->text(), QStringLiteral("6.0"));
    // Image and processor both have to keep code 180, the 6 dB typed before the toggle. The 120 of
    // the switched-off input band must not have been written to CH1.
    QCOMPARE(int(cachedOutput(window, 1).band(0).gainCode()), 180);
    QCOMPARE(int(processor->outputChannel(1).band(0).gainCode()), 180);

    QVERIFY(run.toggleView());
    // The off state itself does not come back with the view. What is held is the gain code 120, so
    // the band shows as switched on at 0.0.
    QVERIFY(!row->isSwitchedOff());
    QCOMPARE(row->gainEdit()->text(), QStringLiteral("0.0"));
    QCOMPARE(int(processor->inputChannel(1).band(0).gainCode()), 120);
}

// A box showing "OFF" left after the view changed under it, or when a dialog opens,
// sends nothing.
void TestScreenAndDevice::boxesLeftUnchangedSendNothing()
{
    Connected run;
    SimulatedProcessor* processor = run.processor();
    QVERIFY(run.connect());
    Dravin_MainWindow* window = run.window();
    // Qt gives keyboard focus only within the active window. Without this the box would not gain
    // or lose the focus, and leaving it would go untested.
    QApplication::setActiveWindow(window);
    WidgetPass_2* pass = window->page(1)->passPanel();
    LineEditNum* high = pagefixture::editOf(pass->highFrequencyGroup());

    QVERIFY(run.toggleView());
    pagefixture::type(high, "158");
    QVERIFY(settle(run.program));
    // The typed 158 is the one write this test expects; the same count is checked again at the
    // end.
    QCOMPARE(writesTo(processor, 0x80, CHANNEL_HIGH_PASS).size(), 1);
    QVERIFY(run.toggleView());
    QCOMPARE(high->text(), QStringLiteral("OFF"));
    click(run.strip(2)->muteSwitch());
    QVERIFY(run.toggleView());
    QCOMPARE(high->text(), QStringLiteral("158.0Hz"));
    QVERIFY(run.toggleView());

    // The Save dialog takes the focus from the box.
    high->setFocus();
    // The watcher has to be in place before the click that opens the dialog.
    ModalWatcher boxes;
    click(window->title()->saveButton());
    CLOCK_TRY_COMPARE(boxes.count(), 1, 5000);
    QVERIFY(settle(run.program));
    // After three more toggles and the dialog the count is still 1, and output CH1 got no write at
    // all. An "OFF" sent by mistake to Hi-1 would also have replaced the 158 Hz checked last.
    QCOMPARE(writesTo(processor, 0x80, CHANNEL_HIGH_PASS).size(), 1);
    QVERIFY(writesTo(processor, 1, CHANNEL_HIGH_PASS).isEmpty());
    QCOMPARE(processor->inputChannel(1).crossover().highPass().frequency, 158.0f);
}

void TestScreenAndDevice::anEditPendingAtTheViewToggleGoesToItsView()
{
    Connected run;
    SimulatedProcessor* processor = run.processor();
    QVERIFY(run.connect());
    QApplication::setActiveWindow(run.window());
    LineEditNum* high = pagefixture::editOf(run.window()->page(1)->passPanel()->highFrequencyGroup());
    high->setFocus();
    // Selecting the text lets the digits replace it instead of being inserted into it. No Enter
    // follows, so the 300 is still uncommitted when the view is toggled.
    high->selectAll();
    QTest::keyClicks(high, "300");
    QVERIFY(run.toggleView());
    // The edit has to be written to output CH1, on whose view it was typed, and not to module
    // 0x80, which the box stands for after the toggle.
    QCOMPARE(processor->outputChannel(1).crossover().highPass().frequency, 300.0f);
    QVERIFY(writesTo(processor, 0x80, CHANNEL_HIGH_PASS).isEmpty());
}

void TestScreenAndDevice::deviceValuesTakenIn_data()
{
    // "what" picks the field and "device" is the value put into the processor. "text" is what the
    // edit then shows, and "held" is the number behind it in the image.
    QTest::addColumn<QString>("what");
    QTest::addColumn<float>("device");
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("held");
    // The line of the message that tells it, after the channel's name; none for a value
    // merely put onto a step.
    QTest::addColumn<QString>("told");

    QTest::newRow("gain below the range") << "gain" << -70.0f << "-60.0" << -60.0f << "增益: -70 dB";
    QTest::newRow("gain above the range") << "gain" << 3.0f << "0.0" << 0.0f << "增益: 3 dB";
    // Gains go to the nearest 0.1 dB, so -12.26 becomes -12.3. In the next row -0.04 becomes a
    // zero that must show without a minus sign.
    QTest::newRow("gain between two steps") << "gain" << -12.26f << "-12.3" << -12.3f << "";
    QTest::newRow("gain a hair below zero") << "gain" << -0.04f << "0.0" << 0.0f << "";
    QTest::newRow("gain not a number") << "gain" << std::numeric_limits<float>::quiet_NaN() << "0.0" << 0.0f
                                       << "增益: nan dB";
    QTest::newRow("master volume above the range") << "volume" << 7.5f << "6.0" << 6.0f << "总音量: 7.5 dB";
    QTest::newRow("master volume between two steps") << "volume" << -20.04f << "-20.0" << -20.0f << "";
    QTest::newRow("routing level above 100") << "level" << 127.0f << "100" << 100.0f << "路由电平: 127";
    // The processor's steps are 0.021 ms.
    QTest::newRow("delay beyond the maximum") << "delay" << 25.0f << "19.992" << 19.992f << "延时: 25 ms";
    // 10 ms is 476.19 steps and goes to 476, which is 476 * 0.021 = 9.996 ms. The maximum in the
    // row above is 952 steps, 19.992 ms.
    QTest::newRow("delay between two steps") << "delay" << 10.0f << "9.996" << 9.996f << "";
}

// The edit, the slider, the preset image and the next write hold one value.
void TestScreenAndDevice::deviceValuesTakenIn()
{
    QFETCH(QString, what);
    QFETCH(float, device);
    QFETCH(QString, text);
    QFETCH(float, held);
    QFETCH(QString, told);
    // Set up before connecting, because the messages come up during the read. Being declared
    // before the Connected, it is also destroyed after the window.
    ScriptedPrompt prompt;
    Connected run;
    SimulatedProcessor* processor = run.processor();
    constexpr int CHANNEL = 7;
    ChannelRecord record = processor->outputChannel(CHANNEL);
    if (what == "gain") {
        record.setGain(device);
    } else if (what == "delay") {
        // The unit is set to milliseconds along with the delay, as the expected texts are in
        // milliseconds.
        record.setDelay(device);
        SystemRecord system = processor->systemRecord();
        system.setDelayUnit(UNIT_MS);
        processor->setSystemRecord(system);
    } else if (what == "level") {
        // A routing byte holds the routed flag and the level together. Slot 3 gets a valid level
        // of 40, so that it can be edited later while slot 2 is left alone.
        record.setRouting(2, uint8_t(ROUTE_ROUTED_BIT | int(device)));
        record.setRouting(3, ROUTE_ROUTED_BIT | 40);
    } else {
        SystemRecord system = processor->systemRecord();
        system.setMasterVolume(device);
        processor->setSystemRecord(system);
    }
    processor->setOutputChannel(CHANNEL, record);
    LogCapture log;
    QVERIFY(run.connect());
    Dravin_MainWindow* window = run.window();
    // One warning for each record that held it (a slow start may read the view twice),
    // whatever else repeats the value.
    const char* warning = what == "volume" ? "Master volume out of range" : "Channel record: values out of range";
    const int records = int(moduleReads(processor).count(CHANNEL));
    QVERIFY(records >= 1);
    // The user is told once for each read that brought the value, in one message that
    // names the channel, the field and the device's own value.
    const QString line = what == "volume" ? told : channelLabelText(CHANNEL, false) + QLatin1Char(' ') + told;
    // A row with nothing to tell must bring no message. The others bring at least one and, by the
    // next check, no more than one for each read of the record.
    QVERIFY(told.isEmpty() ? prompt.count() == 0 : prompt.count() >= 1);
    QVERIFY(prompt.count() <= records);
    for (int i = 0; i < prompt.count(); ++i) {
        QCOMPARE(prompt.asked.at(i).kind, ScriptedPrompt::MESSAGE);
        // The whole text is compared, so a second line for another channel or field would fail as
        // well.
        QCOMPARE(prompt.text(i), QStringLiteral("设备中的值超出范围,按范围显示:\n") + line);
    }

    if (what == "gain") {
        WidgetChannelItem_2* strip = run.strip(CHANNEL);
        QCOMPARE(strip->gainEdit()->text(), text);
        QCOMPARE(strip->gainSlider()->displayValue(), held);
        QCOMPARE(strip->gainEdit()->value(), held);
        QCOMPARE(cachedOutput(window, CHANNEL).gain(), held);
        // The log is stricter than the message: a gain merely put onto a step, such as -12.26, is
        // logged for each read too, although the user is told nothing.
        QCOMPARE(log.count(warning), records);
    } else if (what == "delay") {
        QCOMPARE(window->bottom()->car()->delayEdit(CHANNEL)->text(), text);
        QCOMPARE(run.strip(CHANNEL)->delayButton()->text(), text);
        QCOMPARE(cachedOutput(window, CHANNEL).delay(), held);
        QCOMPARE(log.count(warning), records);
    } else if (what == "volume") {
        WidgetMainValume_2* volume = window->bottom()->volumeStrip();
        QCOMPARE(volume->edit()->text(), text);
        QCOMPARE(volume->slider()->displayValue(), held);
        // The heartbeats repeat the device's value: it stays taken in.
        QVERIFY(heartbeatsPass(run.program, 2));
        QCOMPARE(volume->edit()->text(), text);
        QCOMPARE(volume->slider()->displayValue(), held);
        // Unlike the channel records, the master volume is logged once in all, however many reads
        // and heartbeats bring the same value.
        QCOMPARE(log.count(warning), 1);
    } else {
        WidgetRouteInputItem* cell = nullptr;
        WidgetRouteInputItem* other = nullptr;
        // Cells count rows from 0, so CH7 is row 6; the slot is the index used with routing().
        for (WidgetRouteInputItem* item : window->routeSetting()->routeInput()->findChildren<WidgetRouteInputItem*>()) {
            if (item->row() == CHANNEL - 1 && item->slot() == 2)
                cell = item;
            if (item->row() == CHANNEL - 1 && item->slot() == 3)
                other = item;
        }
        QVERIFY(cell && other);
        QCOMPARE(cell->lineEdit()->text(), text);
        QCOMPARE(log.count(warning), records);
        QCOMPARE(int(cachedOutput(window, CHANNEL).routing(2)), ROUTE_ROUTED_BIT | int(held));
        // The row goes back whole with the next edit of one of its cells.
        click(window->title()->routeSwitch());
        pagefixture::type(other->lineEdit(), "55");
        QVERIFY(settle(run.program));
        // The device itself held 127 until this write. Finding 100 in a slot nobody edited shows
        // that the row was sent from the taken-in values.
        QCOMPARE(int(processor->outputChannel(CHANNEL).routing(2)), ROUTE_ROUTED_BIT | int(held));
        QCOMPARE(int(processor->outputChannel(CHANNEL).routing(3)), ROUTE_ROUTED_BIT | 55);
    }
}

// The strip's delay button shows the panel's own text of the stored delay.
void TestScreenAndDevice::delayShownAlikeOnStripAndPanel()
{
    Connected run;
    SimulatedProcessor* processor = run.processor();
    ChannelRecord record = processor->outputChannel(3);
    record.setDelay(476 * 0.021f);  // 9.996 ms at the processor's step
    processor->setOutputChannel(3, record);
    SystemRecord system = processor->systemRecord();
    system.setDelayUnit(UNIT_MS);
    processor->setSystemRecord(system);
    QVERIFY(run.connect());
    WidgetCar* car = run.window()->bottom()->car();
    QCOMPARE(car->delayEdit(3)->text(), QStringLiteral("9.996"));
    QCOMPARE(run.strip(3)->delayButton()->text(), QStringLiteral("9.996"));
    // CH4's delay was not set here, so the two widgets are compared with each other and not with a
    // fixed text.
    QCOMPARE(run.strip(4)->delayButton()->text(), car->delayEdit(4)->text());
}

// The processor flattens the EQ of both views' channels: the other view's half of the
// preset file waits for its read, as after a recall.
void TestScreenAndDevice::resetOfEveryChannelsEqLeavesTheOtherViewStale()
{
    Connected run;
    QVERIFY(run.connect());
    // Going to the inputs and back reads the input half of the image, which connecting does not
    // wait for. Both halves have to be complete before the reset, or the stale one afterwards
    // would prove nothing.
    QVERIFY(run.toggleView());
    QVERIFY(run.toggleView());
    WidgetTitle_2* title = run.window()->title();
    QVERIFY(title->inputCacheComplete() && title->outputCacheComplete());

    run.window()->page(1)->curveConfig()->on_resetAll();
    QVERIFY(settle(run.program));
    QVERIFY(title->outputCacheComplete());
    // The reset is made on the output view, whose half is complete again once settled. The input
    // half stays incomplete until the next toggle reads it.
    QVERIFY(!title->inputCacheComplete());
    QVERIFY(run.toggleView());
    QVERIFY(title->inputCacheComplete());
    QCOMPARE(int(run.processor()->inputChannel(1).band(0).gainCode()), 120);
}

// CH16 current when the view goes to the inputs: its page has no input module to write
// to or read back (module 0x8F), so CH1 becomes current.
void TestScreenAndDevice::theInputViewLeavesChannel16()
{
    Connected run;
    QVERIFY(run.connect());
    Dravin_MainWindow* window = run.window();
    click(run.strip(16)->channelButton());
    QCOMPARE(window->currentChannel(), 16);
    QVERIFY(run.toggleView());
    // The current channel is held in three places: the window, the strip row and the curve data.
    // All three have to move to 1 together, or an edit could go to a channel other than the one
    // shown.
    QCOMPARE(window->currentChannel(), 1);
    QCOMPARE(window->bottom()->channelRow()->currentChannel(), 1);
    QCOMPARE(CurveDataManager::instance()->currentPage(), 1);

    ScriptedPrompt boxes;
    window->currentPage()->curveConfig()->on_resetCurrent();
    QVERIFY(settle(run.program));
    // The last module read after the reset is Hi-1's, which shows that the reset and its read back
    // went to an input module that exists.
    QCOMPARE(moduleReads(run.processor()).last(), 0x80);
    // The link holds.
    QVERIFY(heartbeatsPass(run.program, 2));
    QVERIFY(UIGlobalConfig::instance()->isLinkUp());
    QCOMPARE(boxes.count(), 0);
}

// The class is declared in this source file, so the moc output has to be included below it for its
// meta-object to be compiled.
QTEST_MAIN(TestScreenAndDevice)
#include "tst_screenanddevice.moc"
