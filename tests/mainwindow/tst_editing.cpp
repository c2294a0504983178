// Edits on the screens of the running program go out as the device's frames; the
// view toggle, the language switch and the log window.

#include "mainwindowtest.h"

#include "applog/dialoglogger.h"
#include "channels/widgetchannel_2.h"
#include "channels/widgetchannelitem_2.h"
#include "controls/combobox.h"
#include "controls/dialogreset.h"
#include "controls/lineeditnum.h"
#include "controls/pushbuttonconnect.h"
#include "controls/pushbuttonswitch.h"
#include "device/attributetable.h"
#include "controls/slider.h"
#include "controls/widgetslidergroup.h"
#include "eq/curvedatamanager.h"
#include "eq/eqglobals.h"
#include "eq/widgetcurveconfig.h"
#include "eq/widgetcurveconfigitem.h"
#include "eq/widgetpass_2.h"
#include "eq/widgettop_2.h"
#include "mainwindow/widgetbottom_2.h"
#include "mainwindow/widgetmainvalume_2.h"
#include "mainwindow/widgettitle_2.h"
#include "support/skippingclock.h"
#include "support/testrequests.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTextBrowser>

using namespace mwtest;

namespace {

// Drives the main window through clicks, key presses and setters, then compares what the simulated
// processor received, what the widgets show and what the preset cache holds. Each test builds its
// own Program; those that need a link go through connectThroughButton before touching a control,
// the others run with no processor at all. placeOf turns an attribute id into the module and
// address under which the processor's last write is looked up. A write reaches the processor some
// time after the edit, so such checks poll with a limit, while most screen state is compared at
// once. The view mode is a global that outlives a Program, so it is put back after each test.
struct Place {
    uint8_t module = 0;
    uint8_t address = 0;
};

// Nothing here checks that the id has a row in the table, so pass only ids that do.
Place placeOf(int attrId)
{
    Place place;
    attributeTableRow(attrId, &place.module, &place.address);
    return place;
}

QList<QAction*> actionsOf(QMenu* menu)
{
    return menu->actions();
}

} // namespace

class TestEditing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadResources(); }
    // Qt Test runs this even after a failed check has left a test halfway. Without it, a failure
    // in the input view would send the next test's edits to the input modules.
    void cleanup() { inputAndOutputMode = false; }
    void editsGoOutAsFrames();
    void eqValuesAgreeOnScreenDeviceAndCache();
    void viewToggleReadsTheInputModules();
    void languageSwitch();
    void ctrlF1OpensLogWindows();
};

void TestEditing::editsGoOutAsFrames()
{
    Program program;
    QVERIFY(connectThroughButton(program));
    SimulatedProcessor* processor = program.processor();
    Dravin_MainWindow* window = program.window.get();

    // Strip of CH2: mute.
    window->bottom()->channelRow()->channelItem(2)->muteSwitch()->click();
    const Place mute = placeOf(channelAttributeId(2, CHANNEL_MUTE));
    // The expected value is the payload alone: one byte, 1 for muted.
    CLOCK_TRY_COMPARE(processor->lastWrite(mute.module, mute.address), QByteArray(1, '\x01'), 5000);

    // Master volume typed into its edit.
    LineEditNum* volume = window->bottom()->volumeStrip()->edit();
    volume->setFocus();
    volume->setText(QStringLiteral("-20.5"));
    // Return stands for the user confirming the typed text.
    QTest::keyClick(volume, Qt::Key_Return);
    const Place master = placeOf(Melkar_System_Volume);
    CLOCK_TRY_COMPARE(processor->lastWrite(master.module, master.address), floatBytes(-20.5f), 5000);

    // Master mute.
    window->bottom()->volumeStrip()->muteSwitch()->click();
    const Place masterMute = placeOf(Melkar_System_TransferControl);
    CLOCK_TRY_COMPARE(processor->lastWrite(masterMute.module, masterMute.address), QByteArray(1, '\x01'),
                              5000);

    // Main source: Bluetooth does not collide with the mixer source.
    WidgetTitle_2* title = window->title();
    // Going through index 0 first makes the step to 1 a real change whatever was selected at the
    // start; a combo box reports no change when its current index is set again.
    title->mainCombo()->setCurrentIndex(0);
    title->mainCombo()->setCurrentIndex(1);
    const Place mainSource = placeOf(Melkar_System_MainSource);
    CLOCK_TRY_COMPARE(processor->lastWrite(mainSource.module, mainSource.address), QByteArray(1, '\x01'),
                              5000);

    // The EQ bypass of the page of CH1.
    const Place bypass = placeOf(channelAttributeId(1, CHANNEL_EQ_BYPASS));
    window->bottom()->channelRow()->channelItem(1)->passSwitch()->click();
    CLOCK_TRY_COMPARE(processor->lastWrite(bypass.module, bypass.address), QByteArray(1, '\x01'), 5000);
}

// What a band shows, what the processor gets and what the preset cache holds are one
// value, for a slider edit and for a record read back from the device.
void TestEditing::eqValuesAgreeOnScreenDeviceAndCache()
{
    // Declared before the Program, so it is destroyed after it and can still answer a box raised
    // while the window closes.
    ScriptedPrompt prompt;
    Program program;
    QVERIFY(connectThroughButton(program));
    SimulatedProcessor* processor = program.processor();
    Dravin_MainWindow* window = program.window.get();
    WidgetTop_2* page = window->page(1);
    const auto bandWrite = [processor](const WidgetCurveConfigItem* row) {
        return lastWriteOf(processor, row->itemId()).left(EqBandSettings::SIZE);
    };
    // The cache is refreshed first, so the record reflects the screens at the moment of the call.
    // The offset has no channel term, which makes this the record of output CH1.
    const auto cachedRecord = [window]() {
        window->on_cacheModeFile();
        ChannelRecord record;
        record.load(window->outputCache() + PRESET_OUTPUT_OFFSET);
        return record;
    };
    const auto bytesOf = [](const EqBandSettings& band) {
        return QByteArray(reinterpret_cast<const char*>(band.bytes), EqBandSettings::SIZE);
    };

    // 3.57 dB on the slider: 3.6 dB, code 156, everywhere.
    WidgetCurveConfigItem* row4 = page->curveConfig()->row(4);
    // The slider counts hundredths of a dB: 357 is 3.57 dB, rounded to 3.6. A gain code counts
    // tenths from 120 at 0 dB, so 3.6 dB gives 120 + 36 = 156.
    row4->slider()->setValue(357);
    QCOMPARE(row4->gainEdit()->text(), QStringLiteral("3.6"));
    QCOMPARE(CurveDataManager::instance()->getPoint(1, 4)->gain, 3.6f);
    // The gain code is the byte at offset 4 of the band's settings.
    CLOCK_TRY_COMPARE(bandWrite(row4).mid(4, 1), QByteArray(1, char(156)), 5000);
    // Rows count from 1 and the record's bands from 0, so row 4 is band(3), and row 5 below is
    // band(4).
    QCOMPARE(bytesOf(cachedRecord().band(3)), bandWrite(row4));

    // A record beyond every range, read back from the device: taken in once, and the
    // next writes and the cache carry what the screen shows.
    ChannelRecord record = processor->outputChannel(1);
    const float inf = std::numeric_limits<float>::infinity();
    record.setBand(4, bandSettings(inf, 0.0f, 0.0f));
    EqBandSettings band5 = record.band(4);
    // The codes are written raw to get past the ranges: gain 255 means (255 - 120) / 10 = 13.5 dB,
    // and Q 255 means 25.5. The prompt must name these values, while the edits show the limits
    // 12.0 and 15.0.
    band5.setGainCode(255);
    band5.setQCode(255);
    record.setBand(4, band5);
    CrossoverSettings crossover;
    crossover.setHighPass({ inf, 3, 0 });
    crossover.setLowPass({ -5.0f, 3, 0 });
    record.setCrossover(crossover);
    // This changes the processor alone; the window learns of it through the read that follows.
    processor->setOutputChannel(1, record);
    window->on_inputAndOutputClicked(false);  // reads the output modules back
    WidgetCurveConfigItem* row5 = page->curveConfig()->row(5);
    CLOCK_TRY_COMPARE(row5->freqEdit()->text(), QStringLiteral("20600"), 10000);
    // The cache is made only from a whole read: the other channels' records come too.
    QVERIFY(settle(program));
    // The user is told of both, with the device's values.
    QCOMPARE(prompt.count(), 1);
    const QString channel = channelLabelText(1, false) + QLatin1Char(' ');
    QCOMPARE(prompt.asked.at(0).texts.value(0).split(QLatin1Char('\n')),
             QStringList({ QStringLiteral("设备中的值超出范围,按范围显示:"),
                           channel + QStringLiteral("EQ频段5: inf Hz, 13.5 dB, Q 25.5"),
                           channel + QStringLiteral("分频: inf Hz / -5 Hz") }));
    QCOMPARE(row5->gainEdit()->text(), QStringLiteral("12.0"));
    QCOMPARE(row5->qEdit()->text(), QStringLiteral("15.0"));
    // The crossover does not go to the nearest limit as the band does: an infinite high-pass shows
    // 19.6 Hz and a low-pass of -5 Hz shows 20600 Hz.
    QCOMPARE(page->passPanel()->highPassFrequency(), 19.6f);
    QCOMPARE(page->passPanel()->lowPassFrequency(), 20600.0f);

    // Confirming the unchanged gain writes the whole band, so the frequency and Q taken in from
    // the device go out with their shown values too.
    QTest::keyClick(row5->gainEdit(), Qt::Key_Return);
    // Choosing another family makes each filter go out again; the first four bytes of those writes
    // are the frequency. The low-pass id directly follows the high-pass id.
    page->passPanel()->highFamilyList()->setCurrentIndex(1);
    page->passPanel()->lowFamilyList()->setCurrentIndex(1);
    const EqBandSettings expected = bandSettings(20600.0f, 12.0f, 15.0f);
    CLOCK_TRY_COMPARE(bandWrite(row5), bytesOf(expected), 5000);
    const int highPassId = page->passPanel()->firstId();
    CLOCK_TRY_COMPARE(lastWriteOf(processor, highPassId).left(4), floatBytes(19.6f), 5000);
    CLOCK_TRY_COMPARE(lastWriteOf(processor, highPassId + 1).left(4), floatBytes(20600.0f), 5000);
    const ChannelRecord cached = cachedRecord();
    QCOMPARE(bytesOf(cached.band(4)), bytesOf(expected));
    QCOMPARE(cached.crossover().highPass().frequency, 19.6f);
    QCOMPARE(cached.crossover().lowPass().frequency, 20600.0f);
}

void TestEditing::viewToggleReadsTheInputModules()
{
    Program program;
    QVERIFY(connectThroughButton(program));
    SimulatedProcessor* processor = program.processor();
    Dravin_MainWindow* window = program.window.get();
    WidgetTitle_2* title = window->title();
    // The channel toggles are switched off by the toggle.
    window->channelToggles().at(2)->click();
    // The toggles count from 0, the channels from 1: toggle 2 is CH3.
    QCOMPARE(overlayCurveChannels, QList<int>({ 3 }));

    // Connecting has already read modules, so the reads made by the toggle are those after this
    // count.
    const int readsBefore = moduleReads(processor).size();
    title->ioButton()->click();
    // These checks do not wait: the mode, labels and enabled states must change with the click,
    // before the inputs have arrived. The output cache must stay complete meanwhile.
    QVERIFY(inputAndOutputMode.load());
    QVERIFY(window->boxes()->transferDialog()->isVisible());
    QCOMPARE(title->ioButton()->text(), QStringLiteral("输入设置"));
    QVERIFY(!title->routeSwitch()->isEnabled());
    QVERIFY(overlayCurveChannels.isEmpty());
    QCOMPARE(window->channelToggles().at(0)->text(), QStringLiteral("Hi-1"));
    QVERIFY(!window->channelToggles().at(15)->isEnabled());
    QVERIFY(window->outputCacheComplete());

    CLOCK_TRY_VERIFY(window->inputCacheComplete(), 15000);
    const QList<int> reads = moduleReads(processor).mid(readsBefore);
    // The exact order counts: module 0 first, then the fourteen input modules 0x80 to 0x8D, each
    // read once. A repeated or additional read fails the comparison.
    QList<int> expected { 0 };
    for (int module = 0x80; module <= 0x8D; ++module)
        expected.append(module);
    QCOMPARE(reads, expected);
    CLOCK_TRY_VERIFY(!window->boxes()->transferDialog()->isVisible(), 5000);

    // The next edit goes to the input module of the channel.
    window->bottom()->channelRow()->channelItem(3)->muteSwitch()->click();
    const Place mute = placeOf(channelAttributeId(3, CHANNEL_MUTE));
    // Input modules start at 0x80 for channel 1, so channel 3 is 0x82, with the same address as in
    // the output module. The table's row names the output module, which must have received
    // nothing.
    CLOCK_TRY_COMPARE(processor->lastWrite(0x80 + 2, mute.address), QByteArray(1, '\x01'), 5000);
    QVERIFY(processor->lastWrite(mute.module, mute.address).isEmpty());

    // And back.
    title->ioButton()->click();
    // The way back is checked on the screen alone, without waiting for the outputs to be read.
    QVERIFY(!inputAndOutputMode.load());
    QVERIFY(title->routeSwitch()->isEnabled());
    QCOMPARE(window->channelToggles().at(0)->text(), QStringLiteral("CH1"));
    QVERIFY(window->channelToggles().at(15)->isEnabled());
}

void TestEditing::languageSwitch()
{
    Program program(0);
    Dravin_MainWindow* window = program.window.get();
    WidgetTitle_2* title = window->title();
    QMenu* languages = title->languageMenu();
    QCOMPARE(actionsOf(languages).size(), 2);
    // The DSP-off tip stays shown and changes language with the screens.
    window->on_DSPSwitch(0);

    // The menu's order matters here: action 0 is English, action 1 Chinese.
    actionsOf(languages).at(0)->trigger();
    QCOMPARE(title->language(), int(LANGUAGE_ENGLISH));
    QCOMPARE(title->saveButton()->text(), QStringLiteral("Save"));
    QCOMPARE(title->callButton()->text(), QStringLiteral("Call"));
    QCOMPARE(title->mainLabel()->text(), QStringLiteral("Main source"));
    QCOMPARE(title->mixerLabel()->text(), QStringLiteral("Mixer source"));
    // The leading spaces here and in the titles below belong to the translated texts, so a
    // translation that drops them fails.
    QCOMPARE(title->mainCombo()->itemText(0), QStringLiteral(" Bluetooth"));
    QCOMPARE(title->ioButton()->text(), QStringLiteral("Output"));
    QCOMPARE(title->connectButton()->text(), QStringLiteral("Not connected"));
    QCOMPARE(actionsOf(title->optionsMenu()).at(1)->text(), QStringLiteral("  Factory Reset"));
    QCOMPARE(window->boxes()->transferLabel()->text(), QStringLiteral("Transmitting data..."));
    QCOMPARE(window->boxes()->busyDialog()->titleLabel()->text(), QStringLiteral("  Tips"));
    QCOMPARE(window->bottom()->volumeStrip()->titleLabel()->text(), QStringLiteral("Main"));
    QCOMPARE(title->tipLabel()->text(), QStringLiteral("DSP Sound is off"));

    // Switching back shows that texts are set anew on each change and that no English text stays
    // behind.
    actionsOf(languages).at(1)->trigger();
    QCOMPARE(title->language(), int(LANGUAGE_CHINESE));
    QCOMPARE(title->saveButton()->text(), QStringLiteral("保存"));
    QCOMPARE(title->mainLabel()->text(), QStringLiteral("主音源"));
    QCOMPARE(title->mainCombo()->itemText(0), QStringLiteral(" 蓝牙"));
    QCOMPARE(title->ioButton()->text(), QStringLiteral("输出设置"));
    QCOMPARE(window->boxes()->transferLabel()->text(), QStringLiteral("数据传输中..."));
    QCOMPARE(window->boxes()->busyDialog()->titleLabel()->text(), QStringLiteral("  提示"));
    QCOMPARE(window->bottom()->volumeStrip()->titleLabel()->text(), QStringLiteral("总音量"));
    QCOMPARE(title->tipLabel()->text(), QStringLiteral("DSP音效已关闭"));
}

void TestEditing::ctrlF1OpensLogWindows()
{
    Program program(0);
    Dravin_MainWindow* window = program.window.get();
    QTest::keyClick(window, Qt::Key_F1);
    // F1 without Ctrl must open nothing.
    QVERIFY(logWindow.isNull());

    QTest::keyClick(window, Qt::Key_F1, Qt::ControlModifier);
    // A QPointer turns null when its object is destroyed, which lets the end of the test tell a
    // deleted window from a hidden one.
    QPointer<DialogLogger> first = logWindow;
    QVERIFY(first);
    QVERIFY(first->isVisible());
    // With this limit the text document drops its oldest lines once it holds 200, so a long
    // session cannot grow it without end.
    QCOMPARE(first->browser()->document()->maximumBlockCount(), 200);
    qWarning() << "a line after the window opened";
    CLOCK_TRY_VERIFY(first->browser()->toPlainText().contains("a line after the window opened"), 2000);

    // Adding Shift opens another window instead of reusing the first; logWindow then points to the
    // newest one, and the first stays open.
    QTest::keyClick(window, Qt::Key_F1, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(logWindow != first);
    QVERIFY(first->isVisible());
    // The log windows go with the main window.
    QPointer<DialogLogger> second = logWindow;
    // Destroying the main window must delete both log windows, the older one too, although
    // logWindow no longer points to it.
    program.window.reset();
    QVERIFY(first.isNull());
    QVERIFY(second.isNull());
}

// The moc include after this is needed because the Q_OBJECT class is defined in a source file, not
// a header.
QTEST_MAIN(TestEditing)
#include "tst_editing.moc"
