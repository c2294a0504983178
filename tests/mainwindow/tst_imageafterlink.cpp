// The preset image when the device behind it changes or goes away: the link ends (a
// disconnect, a lost link), the processor is reset to its factory settings, another
// processor is connected; edits that never reach the device; device values beyond a
// control's range. After each, the exported file equals the processor's records, or
// Export is refused with its hint.

#include "mainwindowtest.h"

#include "app/uiglobalconfig.h"
#include "channels/widgetcar.h"
#include "channels/widgetchannel_2.h"
#include "channels/widgetchannelitem_2.h"
#include "controls/combobox.h"
#include "controls/lineeditnum.h"
#include "controls/pushbutton.h"
#include "controls/pushbuttonchannel.h"
#include "controls/pushbuttonconnect.h"
#include "controls/pushbuttonswitch.h"
#include "controls/slider.h"
#include "eq/curvedatamanager.h"
#include "eq/eqvalues.h"
#include "eq/pagefixture.h"
#include "eq/widgetcurveconfig.h"
#include "eq/widgetcurveconfigitem.h"
#include "eq/widgetpass_2.h"
#include "eq/widgettop_2.h"
#include "mainwindow/widgetbottom_2.h"
#include "mainwindow/widgetmainvalume_2.h"
#include "routing/dialogmode.h"
#include "routing/routeglobals.h"
#include "routing/widgetrouteinput.h"
#include "routing/widgetrouteinputitem.h"
#include "routing/widgetroutesetting.h"

using namespace mwtest;

namespace {

const QString NOT_SENT = QStringLiteral("设备未连接,设置未发送,\n已恢复原来的值!");

QByteArray bytesOf(const ChannelRecord& record)
{
    return QByteArray(reinterpret_cast<const char*>(record.bytes), ChannelRecord::SIZE);
}

ChannelRecord recordAt(const QByteArray& image, int offset)
{
    ChannelRecord record;
    record.load(reinterpret_cast<const uint8_t*>(image.constData()) + offset);
    return record;
}

// The processor's records with every value on a step the screens show, and a few of
// them tuned apart: output CH1 at `gain` with band 1 at +6 dB and input slot 2 routed
// at 40, output CH9 at -9.5 dB;
// input 9 at `inputGain` with its high-pass at 120 Hz, input 2 muted.
void tune(SimulatedProcessor* processor, float gain = -6.5f, float inputGain = -9.3f)
{
    bandsOnStep(processor);
    ChannelRecord record = processor->outputChannel(1);
    record.setGain(gain);
    record.setRouting(2, ROUTE_ROUTED_BIT | 40);
    EqBandSettings band = record.band(0);
    band.setGainCode(180);
    record.setBand(0, band);
    processor->setOutputChannel(1, record);
    record = processor->outputChannel(9);
    record.setGain(-9.5f);
    processor->setOutputChannel(9, record);
    record = processor->inputChannel(9);
    record.setGain(inputGain);
    CrossoverSettings crossover = record.crossover();
    crossover.setHighPass({ 120.0f, 1, 0 });
    record.setCrossover(crossover);
    processor->setInputChannel(9, record);
    record = processor->inputChannel(2);
    record.setMute(1);
    processor->setInputChannel(2, record);
}

// The records of a preset file that differ from the processor's, by name.
QStringList differences(const QByteArray& image, const SimulatedProcessor* processor)
{
    QStringList differing;
    if (image.size() != PRESET_FILE_SIZE)
        return { QStringLiteral("no whole preset file") };
    for (int n = 1; n <= OUTPUT_CHANNEL_COUNT; ++n) {
        if (bytesOf(recordAt(image, PRESET_OUTPUT_OFFSET + ChannelRecord::SIZE * (n - 1)))
            != bytesOf(processor->outputChannel(n)))
            differing << QStringLiteral("output CH%1").arg(n);
    }
    for (int n = 1; n <= INPUT_CHANNEL_COUNT; ++n) {
        if (bytesOf(recordAt(image, PRESET_INPUT_OFFSET + ChannelRecord::SIZE * (n - 1)))
            != bytesOf(processor->inputChannel(n)))
            differing << QStringLiteral("input %1").arg(n);
    }
    return differing;
}

} // namespace

class TestImageAfterLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadResources(); }
    void cleanup() { inputAndOutputMode = false; }
    void toggleWithoutALinkShowsTheViewsOwnRecords_data();
    void toggleWithoutALinkShowsTheViewsOwnRecords();
    void factoryResetLeavesTheOtherViewStale_data();
    void factoryResetLeavesTheOtherViewStale();
    void newConnectionLeavesTheOtherViewStale_data();
    void newConnectionLeavesTheOtherViewStale();
    void editWithoutALinkGoesBack_data();
    void editWithoutALinkGoesBack();
    void editsPendingAtTheDisconnect_data();
    void editsPendingAtTheDisconnect();
    void valuesTakenInAreToldOncePerRead();

private:
    struct Run {
        explicit Run(int processors = 1)
            : program(processors)
        {
            speedUp(program);
        }
        Dravin_MainWindow* window() const { return program.window.get(); }
        WidgetTitle_2* title() const { return window()->title(); }
        WidgetChannel_2* row() const { return window()->bottom()->channelRow(); }
        float gain(int channel) const { return row()->getChannelGain(channel); }
        float highPass(int channel) const { return CurveDataManager::instance()->getPoint(channel, HIGH_PASS_POINT_KEY)->freq; }

        // Connects, and reads the input view too unless told not to.
        bool connectAndRead(bool bothViews = true)
        {
            return connectThroughButton(program) && settle(program) && (!bothViews || readBothViews());
        }
        // Switches the view; with a link, until the view's read is done.
        bool toggle()
        {
            const bool input = !inputAndOutputMode.load();
            const bool linked = title()->isConnected();
            click(title()->ioButton());
            if (linked && !SkippingClock::waitFor([&] { return input ? window()->inputCacheComplete() : window()->outputCacheComplete(); },
                                           WAIT_LIMIT_MS))
                return false;
            return settle(program);
        }
        bool readBothViews() { return toggle() && toggle(); }
        bool disconnect()
        {
            click(title()->connectButton());
            return SkippingClock::waitFor([&] { return title()->connectButton()->state() == PushButtonConnect::STATE_DISCONNECTED; },
                                   WAIT_LIMIT_MS)
                && settle(program);
        }
        bool connectTo(int processor)
        {
            window()->scanHidDevices();
            title()->usbCombo()->setCurrentIndex(processor);
            return connectThroughButton(program) && settle(program);
        }
        // The image Export writes now; empty where it writes none.
        QByteArray exported()
        {
            Recorder saves(window(), Recorder::Observe);
            title()->on_SaveClick(QStringLiteral("unused"));
            const QList<Sent> sent = saves.commands(SYSTEM_FUNCTION_SAVE_PRESET_FILE);
            return sent.isEmpty() ? QByteArray() : sent.last().image;
        }
        // The Save dialog shows its hint and offers no file, and Export writes none.
        bool exportRefusedWithItsHint()
        {
            bool hint = false;
            bool offered = true;
            ModalWatcher watcher([&](QDialog* dialog) {
                if (auto* mode = qobject_cast<DialogMode*>(dialog)) {
                    hint = !mode->hintLabel()->isHidden();
                    offered = mode->fileButton()->isEnabled();
                }
                dialog->hide();
            });
            click(title()->saveButton());
            return SkippingClock::waitFor([&] { return watcher.count() == 1; }, 5000) && hint && !offered && exported().isEmpty();
        }
        QByteArray cacheBytes() const
        {
            return QByteArray(reinterpret_cast<const char*>(window()->outputCache()), PRESET_CACHE_SIZE)
                + QByteArray(reinterpret_cast<const char*>(window()->inputCache()), PRESET_CACHE_SIZE);
        }

        Program program;
    };
};

void TestImageAfterLink::toggleWithoutALinkShowsTheViewsOwnRecords_data()
{
    QTest::addColumn<bool>("inputsRead");
    QTest::addColumn<bool>("linkLost");
    QTest::newRow("inputs read, disconnected") << true << false;
    QTest::newRow("inputs read, link lost") << true << true;
    QTest::newRow("inputs never read, disconnected") << false << false;
    QTest::newRow("inputs never read, link lost") << false << true;
}

// The input view without a link shows the inputs' records as the device held them,
// or the start values where the inputs were never read, never the outputs'; the
// toggles cache nothing and send nothing, and Export writes the image as the link
// left it, or is refused with its hint.
void TestImageAfterLink::toggleWithoutALinkShowsTheViewsOwnRecords()
{
    QFETCH(bool, inputsRead);
    QFETCH(bool, linkLost);
    ScriptedPrompt boxes;
    Run run;
    SimulatedProcessor* processor = run.program.processor();
    tune(processor);
    QVERIFY(run.connectAndRead(inputsRead));
    QCOMPARE(run.gain(9), -9.5f);

    if (linkLost) {
        processor->script(SimMatch::any(), SimReaction::silent(), -1);
        CLOCK_TRY_VERIFY(run.title()->connectButton()->state() == PushButtonConnect::STATE_DISCONNECTED,
                                 WAIT_LIMIT_MS);
        QVERIFY(settle(run.program));
        QVERIFY(boxes.toldOnce(QStringLiteral("连接超时!")));
    } else {
        QVERIFY(run.disconnect());
        QCOMPARE(boxes.count(), 0);
    }
    const QByteArray caches = run.cacheBytes();
    const int requests = processor->requests().size();

    QVERIFY(run.toggle());
    QVERIFY(inputAndOutputMode.load());
    QCOMPARE(run.gain(9), inputsRead ? -9.3f : 0.0f);
    QCOMPARE(run.highPass(9), inputsRead ? 120.0f : 19.6f);
    QCOMPARE(run.gain(1), 0.0f);
    QCOMPARE(run.row()->getChannelMute(2), inputsRead ? 1 : 0);
    QCOMPARE(run.cacheBytes(), caches);
    QVERIFY(run.toggle());
    QCOMPARE(run.gain(9), -9.5f);
    QCOMPARE(run.gain(1), -6.5f);
    QCOMPARE(run.highPass(9), 19.6f);
    QCOMPARE(run.cacheBytes(), caches);
    QCOMPARE(processor->requests().size(), requests);

    if (inputsRead)
        QCOMPARE(differences(run.exported(), processor), QStringList());
    else
        QVERIFY(run.exportRefusedWithItsHint());
    QCOMPARE(boxes.count(), linkLost ? 1 : 0);
}

void TestImageAfterLink::factoryResetLeavesTheOtherViewStale_data()
{
    QTest::addColumn<bool>("fromInputs");
    QTest::newRow("reset in the input view") << true;
    QTest::newRow("reset in the output view") << false;
}

// A factory reset leaves the other view's half stale, as a recall does: Export is
// refused with its hint until that view is read, then holds the factory's settings.
void TestImageAfterLink::factoryResetLeavesTheOtherViewStale()
{
    QFETCH(bool, fromInputs);
    ScriptedPrompt boxes;
    Run run;
    SimulatedProcessor* processor = run.program.processor();
    tune(processor);
    QVERIFY(run.connectAndRead());
    if (fromInputs)
        QVERIFY(run.toggle());
    QCOMPARE(differences(run.exported(), processor), QStringList());

    boxes.answer(QStringLiteral("确认"));
    run.title()->on_action_2();
    QVERIFY(settle(run.program));
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(processor->outputChannel(1).gain(), 0.0f);
    QCOMPARE(processor->outputChannel(1).band(0).gainCode(), uint8_t(120));
    // The view on screen was read again; the other one was not.
    QCOMPARE(run.window()->inputCacheComplete(), fromInputs);
    QCOMPARE(run.window()->outputCacheComplete(), !fromInputs);
    QCOMPARE(run.gain(9), 0.0f);
    QVERIFY(run.exportRefusedWithItsHint());

    QVERIFY(run.toggle());
    QCOMPARE(differences(run.exported(), processor), QStringList());
    QCOMPARE(boxes.count(), 1);
}

void TestImageAfterLink::newConnectionLeavesTheOtherViewStale_data()
{
    QTest::addColumn<int>("next");
    QTest::newRow("the same processor again") << 0;
    QTest::newRow("another processor") << 1;
}

// Every new connection leaves the half of the view not read yet stale: a file never
// mixes two processors, or two sessions of one.
void TestImageAfterLink::newConnectionLeavesTheOtherViewStale()
{
    QFETCH(int, next);
    ScriptedPrompt boxes;
    Run run(2);
    tune(run.program.processor(0));
    tune(run.program.processor(1), -3.0f, -4.4f);
    QVERIFY(run.connectTo(0));
    QVERIFY(run.readBothViews());
    QVERIFY(run.disconnect());
    // Meanwhile another program changed the first processor's inputs.
    ChannelRecord record = run.program.processor(0)->inputChannel(9);
    record.setGain(-1.2f);
    run.program.processor(0)->setInputChannel(9, record);

    SimulatedProcessor* processor = run.program.processor(next);
    QVERIFY(run.connectTo(next));
    QCOMPARE(run.gain(1), next ? -3.0f : -6.5f);
    QVERIFY(!run.window()->inputCacheComplete());
    QVERIFY(run.exportRefusedWithItsHint());
    QVERIFY(run.toggle());
    QCOMPARE(run.gain(9), next ? -4.4f : -1.2f);
    QCOMPARE(differences(run.exported(), processor), QStringList());
    QCOMPARE(boxes.count(), 0);
}

void TestImageAfterLink::editWithoutALinkGoesBack_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("inputView");
    for (const char* edit : { "strip gain typed", "strip gain slid", "mute", "EQ band gain typed", "EQ band switched",
                              "high-pass typed", "delay typed", "master volume typed", "link switched",
                              "routing level typed" })
        QTest::newRow(edit) << QString::fromLatin1(edit) << false;
    for (const char* edit : { "strip gain typed", "mute", "EQ band gain typed", "link switched" })
        QTest::newRow(qPrintable(QStringLiteral("%1 in the input view").arg(QLatin1String(edit))))
            << QString::fromLatin1(edit) << true;
}

// An edit without a link is not sent: the control shows the image's value again, the
// user is told once, and no frame leaves; the file stays the device's.
void TestImageAfterLink::editWithoutALinkGoesBack()
{
    QFETCH(QString, edit);
    QFETCH(bool, inputView);
    ScriptedPrompt boxes;
    Run run;
    SimulatedProcessor* processor = run.program.processor();
    tune(processor);
    QVERIFY(run.connectAndRead());
    if (inputView)
        QVERIFY(run.toggle());
    QVERIFY(run.disconnect());
    const QByteArray caches = run.cacheBytes();
    const int requests = processor->requests().size();

    Dravin_MainWindow* window = run.window();
    WidgetTop_2* page = window->page(1);
    WidgetChannelItem_2* strip = run.row()->channelItem(1);
    WidgetCurveConfigItem* band = page->curveConfig()->row(1);
    WidgetMainValume_2* volume = window->bottom()->volumeStrip();
    WidgetRouteInputItem* cell = nullptr;
    for (WidgetRouteInputItem* item : window->routeSetting()->routeInput()->findChildren<WidgetRouteInputItem*>()) {
        if (item->row() == 0 && item->slot() == 2)
            cell = item;
    }
    QVERIFY(cell);
    const auto shown = [&] {
        ChannelRecord record;
        window->serializeChannelRecord(1, window->eqBypass(1), record.bytes);
        return bytesOf(record).toHex() + ' ' + volume->edit()->text() + ' '
            + QString::number(CurveDataManager::instance()->linkedPages(1).size()) + ' ' + cell->lineEdit()->text();
    };
    const QString before = shown();

    if (edit == "strip gain typed") {
        pagefixture::type(strip->gainEdit(), "-12.0");
    } else if (edit == "strip gain slid") {
        for (int position : { -100, -200, -300, -400 }) {
            strip->gainSlider()->setSliderPosition(position);
            QCoreApplication::processEvents();
        }
    } else if (edit == "mute") {
        click(strip->muteSwitch());
    } else if (edit == "EQ band gain typed") {
        pagefixture::type(band->gainEdit(), "-3.5");
    } else if (edit == "EQ band switched") {
        click(band->onOffSwitch());
    } else if (edit == "high-pass typed") {
        pagefixture::type(pagefixture::editOf(page->passPanel()->highFrequencyGroup()), "250");
    } else if (edit == "delay typed") {
        click(strip->delayButton());
        pagefixture::type(window->bottom()->car()->delayEdit(1), "5");
        window->bottom()->delayDialog()->hide();
    } else if (edit == "master volume typed") {
        pagefixture::type(volume->edit(), "-30.0");
    } else if (edit == "link switched") {
        click(run.row()->channelItem(2)->linkSwitch());
    } else if (edit == "routing level typed") {
        click(run.title()->routeSwitch());
        pagefixture::type(cell->lineEdit(), "55");
        click(run.title()->routeSwitch());
    }
    CLOCK_TRY_COMPARE(shown(), before, 5000);
    QVERIFY(settle(run.program));
    QCOMPARE(shown(), before);
    QCOMPARE(boxes.allTexts(), QStringList({ NOT_SENT }));
    QCOMPARE(processor->requests().size(), requests);
    QCOMPARE(run.cacheBytes(), caches);
    QCOMPARE(differences(run.exported(), processor), QStringList());
}

void TestImageAfterLink::editsPendingAtTheDisconnect_data()
{
    QTest::addColumn<bool>("linked");
    QTest::newRow("one channel") << false;
    QTest::newRow("linked channels") << true;
}

// Steps of a band's gain still on their way when the user disconnects: what the device
// took stays, what it did not goes back, on every channel of a group; the screens and
// the file hold what the processor holds.
void TestImageAfterLink::editsPendingAtTheDisconnect()
{
    QFETCH(bool, linked);
    ScriptedPrompt boxes;
    Run run;
    SimulatedProcessor* processor = run.program.processor();
    tune(processor);
    if (linked) {
        SystemRecord system = processor->systemRecord();
        LinkMatrix links = system.linkMatrixOutput();
        links[0] = 0x0009;  // CH1 leads CH4
        system.setLinkMatrixOutput(links);
        processor->setSystemRecord(system);
    }
    QVERIFY(run.connectAndRead());
    LineEditNum* gain = run.window()->page(1)->curveConfig()->row(31)->gainEdit();
    pagefixture::type(gain, "3.0");
    QVERIFY(settle(run.program));
    QCOMPARE(int(processor->outputChannel(1).band(30).gainCode()), 150);
    QCOMPARE(int(processor->outputChannel(4).band(30).gainCode()), linked ? 150 : 120);

    gain->setFocus(Qt::MouseFocusReason);
    for (int step = 0; step < 4; ++step) {
        QTest::keyClick(gain, Qt::Key_Up);
        QCoreApplication::processEvents();
    }
    QVERIFY(run.disconnect());
    const QString held = QString::number(double(bandGainFromCode(processor->outputChannel(1).band(30).gainCode())), 'f', 1);
    CLOCK_TRY_COMPARE(gain->text(), held, 5000);
    for (int channel : { 1, 4 }) {
        ChannelRecord shown;
        run.window()->serializeChannelRecord(channel, run.window()->eqBypass(channel), shown.bytes);
        QCOMPARE(bytesOf(shown).toHex(), bytesOf(processor->outputChannel(channel)).toHex());
    }
    QCOMPARE(differences(run.exported(), processor), QStringList());
    QVERIFY(boxes.count() <= 1);
}

// A value beyond its control's range is told for each read that brings it, in the
// language of the screens, and not for the heartbeats that repeat the link.
void TestImageAfterLink::valuesTakenInAreToldOncePerRead()
{
    ScriptedPrompt boxes;
    Run run;
    SimulatedProcessor* processor = run.program.processor();
    tune(processor);
    ChannelRecord record = processor->outputChannel(7);
    record.setGain(-70.0f);
    processor->setOutputChannel(7, record);
    QVERIFY(run.connectAndRead(false));
    const QString told = QStringLiteral("设备中的值超出范围,按范围显示:\nCH7 增益: -70 dB");
    QCOMPARE(boxes.allTexts(), QStringList({ told }));
    QVERIFY(heartbeatsPass(run.program, 2));
    QCOMPARE(boxes.count(), 1);
    // The inputs hold nothing beyond a range; the outputs read again tell again.
    QVERIFY(run.toggle());
    QCOMPARE(boxes.count(), 1);
    QVERIFY(run.toggle());
    QCOMPARE(boxes.allTexts(), QStringList({ told, told }));

    run.title()->on_action_6();
    QVERIFY(run.readBothViews());
    run.title()->on_action_7();
    QCOMPARE(boxes.count(), 3);
    QCOMPARE(boxes.text(2), QStringLiteral("Device values beyond the range, shown within it:\nCH7 Gain: -70 dB"));
    QCOMPARE(run.gain(7), -60.0f);
}

QTEST_MAIN(TestImageAfterLink)
#include "tst_imageafterlink.moc"
#include "support/skippingclock.h"
