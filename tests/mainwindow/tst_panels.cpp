// The title bar and the bottom panel on their own: what each control sends and how the
// setters show device values.

#include "mainwindowtest.h"
#include "app/stylesheetregistry.h"

#include "app/uiglobalconfig.h"
#include "channels/channelglobals.h"
#include "controls/combobox.h"
#include "controls/dialog.h"
#include "controls/dialogreset.h"
#include "controls/lineeditnum.h"
#include "controls/pushbuttonswitch.h"
#include "controls/slider.h"
#include "device/attributetable.h"
#include "channels/widgetchannel_2.h"
#include "channels/widgetchannelitem_2.h"
#include "controls/widget.h"
#include "eq/bandrowcontrols.h"
#include "eq/widgetcurveconfig.h"
#include "eq/widgetcurveconfigitem.h"
#include "eq/widgettop_2.h"
#include "mainwindow/widgetbottom_2.h"
#include "mainwindow/widgetmainvalume_2.h"
#include "mainwindow/widgettitle_2.h"
#include "routing/dialogbridge.h"
#include "routing/dialognoise.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>

using namespace mwtest;

// Drives the title bar, the volume strip and the bottom panel by clicks, menu actions and setter
// calls, and compares the requests, signals and widget states that follow. Cases about device
// traffic attach a Recorder to the widget and clear it between steps, so that each comparison
// counts one action. Only roundControlsStayRound builds a whole Program; the others make the
// widgets they need by themselves. The globals inputAndOutputMode and bridgePairFlags outlive a
// case: cleanup() restores the first, bridgeDialog() the second.
class TestPanels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Qt Test calls initTestCase once before the first case, so the clock is in place before a
        // widget of any case starts a timer.
        SkippingClock::install();
        loadResources();
    }
    // Runs after each case and each data row, also when a failed check returned early.
    // unofferedCommands() leaves the flag true, and the cases after it would otherwise start in
    // the input view.
    void cleanup() { inputAndOutputMode = false; }
    void sourceSelectorsNeverNameOneInput();
    void titleBarDragMovesTheWindow();
    void roundControlsStayRound_data();
    void roundControlsStayRound();
    void viewToggleAndRoutingSwitch();
    void tipsAndPresetMarks();
    void noiseGateBox();
    void automaticNoiseGate();
    void savePaths_data();
    void savePaths();
    void bridgeDialog();
    void unofferedCommands();
    void volumeStrip();
    void bottomPanel();
};

// The two selectors number their entries differently, so a collision is one of meaning, not of
// equal indices: main 2 and mixer 0 are both high level, main 4 and mixer 2 are both optical. A
// colliding choice must end in a read of the device's own setting and raise no
// evt_soundSourceChanged; a free one is written and raises it once.
void TestPanels::sourceSelectorsNeverNameOneInput()
{
    WidgetTitle_2 title;
    Recorder sent(&title);
    QSignalSpy sources(&title, &WidgetTitle_2::evt_soundSourceChanged);
    title.setSourceIndices(0, 0);  // main Bluetooth, mixer high level
    // Main high level (2) collides with the mixer's high level: read, no write.
    title.mainCombo()->setCurrentIndex(2);
    // Exactly one request: a write sent before or after the read would make the count 2.
    QCOMPARE(sent.sent.size(), 1);
    QCOMPARE(sent.sent.at(0).command, int(DEVICE_COMMAND_READ));
    QCOMPARE(sent.sent.at(0).attrId, int(Melkar_System_MainSource));
    title.setMainSourceIndex(4);  // optical, from the device
    sent.clear();
    title.mixerCombo()->setCurrentIndex(2);  // optical too
    QCOMPARE(sent.sent.size(), 1);
    QCOMPARE(sent.sent.at(0).command, int(DEVICE_COMMAND_READ));
    QCOMPARE(sources.count(), 0);
    sent.clear();
    title.mixerCombo()->setCurrentIndex(4);  // off never collides
    QCOMPARE(sent.sent.at(0).command, int(DEVICE_COMMAND_WRITE));
    QCOMPARE(sent.sent.at(0).byteValue(), 4);
    QCOMPARE(sources.count(), 1);

    // The heartbeat's status word: byte 1 the active source, byte 2 its index.
    sent.clear();
    // Counted from the low byte as byte 0, 0x00030200 has 2 in byte 1 and 3 in byte 2: the main
    // source is active, at index 3. 0x00010100 below has 1 in both, which is the mixer at index 1.
    title.setActiveSource(0x00030200);
    QCOMPARE(title.mainCombo()->currentIndex(), 3);
    QCOMPARE(StyleSheetRegistry::applied(title.mainLamp()), StyleSheetRegistry::instance()["WidgetTitleLabel_ON"]);
    title.setActiveSource(0x00010100);
    QCOMPARE(title.mixerCombo()->currentIndex(), 1);
    QCOMPARE(StyleSheetRegistry::applied(title.mixerLamp()), StyleSheetRegistry::instance()["WidgetTitleLabel_ON"]);
    // Showing a device value moves both combo boxes, yet must not go out as if the user had chosen
    // it.
    QVERIFY(sent.sent.isEmpty());
}

// Where the window system does not move the window itself (the offscreen platform
// refuses, as an X11 session without a window manager would), the drag moves it by
// hand, by the cursor's way since the press.
void TestPanels::titleBarDragMovesTheWindow()
{
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    auto* title = new WidgetTitle_2(&window);
    window.resize(1200, 700);
    window.move(100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint start = window.pos();
    const QPoint grip = title->mapToGlobal(QPoint(600, 12));
    // Positions are given as the way from the grip. The local position is worked out anew for each
    // event, because the title bar travels with the window while the global position is what the
    // drag is measured by. A move event names no button of its own, only those held down.
    const auto send = [&](QEvent::Type type, const QPoint& moved, Qt::MouseButtons buttons) {
        const QPoint global = grip + moved;
        QMouseEvent event(type, title->mapFromGlobal(global), global,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(title, &event);
    };
    send(QEvent::MouseButtonPress, {}, Qt::LeftButton);
    send(QEvent::MouseMove, { 30, 20 }, Qt::LeftButton);
    QCOMPARE(window.pos(), start + QPoint(30, 20));
    // The way counts from the press, not from the last move: the window ends at start + (40, 25),
    // where adding up the steps would give (70, 45).
    send(QEvent::MouseMove, { 40, 25 }, Qt::LeftButton);
    QCOMPARE(window.pos(), start + QPoint(40, 25));
    send(QEvent::MouseButtonRelease, { 40, 25 }, Qt::NoButton);
    // With the button released, a further move must leave the window where it was dropped.
    send(QEvent::MouseMove, { 90, 90 }, Qt::NoButton);
    QCOMPARE(window.pos(), start + QPoint(40, 25));
}

void TestPanels::roundControlsStayRound_data()
{
    // The sizes stretch width and height unequally, which would turn a circle scaled with its
    // panel into an oval. Against the design, 960 x 510 is 0.8 by about 0.73 and 800 x 600 is
    // about 0.67 by 0.86.
    QTest::addColumn<QSize>("size");
    QTest::newRow("design") << QSize(1200, 700);
    QTest::newRow("maximised at scale 2 on 1920 x 1080") << QSize(960, 510);
    QTest::newRow("maximised at scale 1.5 with a panel") << QSize(1280, 690);
    QTest::newRow("maximised on 800 x 600") << QSize(800, 600);
}

// The title bar's source lamps, the strips' link switches and the EQ bands' on/off dots
// stay circles at any window size: square, and their corners show what lies behind
// them. The dots of band rows drawn as pictures as well as a live one.
void TestPanels::roundControlsStayRound()
{
    QFETCH(QSize, size);
    Program program(0);
    Dravin_MainWindow* window = program.window.get();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->resize(size);
    CLOCK_TRY_COMPARE(window->size(), size, 5000);
    // Nearer to what lies just outside its corner than to its middle.
    const auto drawnRound = [&](const QRect& onWindow) {
        // The grab is one pixel wider on each side, so pixel (0, 0) lies just outside the control
        // and pixel (1, 1) is the control's own corner.
        const QImage image = window->grab(onWindow.adjusted(-1, -1, 1, 1)).toImage();
        const auto distance = [](const QColor& a, const QColor& b) {
            return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
        };
        const QColor corner = image.pixelColor(1, 1);
        // The comparison is strict: a square filled with one colour has distance 0 from corner to
        // middle, nothing is less than that, and the check fails as it should.
        return distance(corner, image.pixelColor(0, 0))
               < distance(corner, image.pixelColor(image.width() / 2, image.height() / 2));
    };
    WidgetCurveConfig* bands = window->currentPage()->curveConfig();
    const QList<QWidget*> controls { window->title()->mainLamp(), window->title()->mixerLamp(),
                                     window->bottom()->channelRow()->channelItem(3)->linkSwitch(),
                                     bands->row(1)->onOffSwitch() };
    for (QWidget* control : controls) {
        const QRect place(control->mapTo(window, QPoint()), control->size());
        QVERIFY2(control->width() == control->height(), qPrintable(control->metaObject()->className()));
        QVERIFY2(drawnRound(place), qPrintable(control->metaObject()->className()));
    }
    // Row 2 is checked as a picture, without asking for a switch widget. The place of its dot is
    // therefore computed, from the control's rectangle in the row's design size scaled to the row
    // as it is now.
    WidgetCurveConfigItem* pictured = bands->row(2);
    const QRect dot = roundRect(pictured->scaledRect(bandControlRect(BAND_SWITCH), BAND_ROW_SIZE));
    QVERIFY(drawnRound(QRect(pictured->mapTo(window, dot.topLeft()), dot.size())));
}

void TestPanels::viewToggleAndRoutingSwitch()
{
    WidgetTitle_2 title;
    QSignalSpy route(&title, &WidgetTitle_2::evt_routeSwitch);
    QSignalSpy disabled(&title, &WidgetTitle_2::evt_routeDisabled);
    QSignalSpy view(&title, &WidgetTitle_2::evt_inputAndOutputClicked);
    title.routeSwitch()->click();
    QCOMPARE(route.count(), 1);
    QCOMPARE(route.at(0).at(0).toBool(), true);

    // Entering the input view switches routing off and locks the switch, but tells this through
    // evt_routeDisabled alone; the count of evt_routeSwitch stays at 1.
    title.ioButton()->click();
    QCOMPARE(view.at(0).at(0).toBool(), true);
    QCOMPARE(route.count(), 1);
    QCOMPARE(disabled.at(0).at(0).toBool(), true);
    QVERIFY(!title.routeSwitch()->isEnabled());
    QCOMPARE(title.routeSwitch()->value(), 0);
    // Going back unlocks the switch but does not restore the earlier on state: its value stays 0
    // until the user clicks again.
    title.ioButton()->click();
    QCOMPARE(disabled.at(1).at(0).toBool(), false);
    QVERIFY(title.routeSwitch()->isEnabled());
    QCOMPARE(title.routeSwitch()->value(), 0);

    // The DSP switched off turns the routing page off once.
    title.routeSwitch()->click();
    route.clear();
    title.setDspControlsEnabled(false);
    QCOMPARE(route.count(), 1);
    QCOMPARE(route.at(0).at(0).toBool(), false);
    QVERIFY(!title.mixerCombo()->isEnabled());
    // The routing switch is already off, so a repeated call must not announce it a second time.
    title.setDspControlsEnabled(false);
    QCOMPARE(route.count(), 1);
}

void TestPanels::tipsAndPresetMarks()
{
    WidgetTitle_2 title;
    // isVisible() is true only while the parent is shown too, so the title bar has to be on screen
    // for the checks of the tip.
    title.show();
    title.showTip(300, QStringLiteral("a"));
    // A duration of 0 replaces the text without stopping the timer that the first call started.
    title.showTip(0, QStringLiteral("b"));
    QCOMPARE(title.tipLabel()->text(), QStringLiteral("b"));
    QVERIFY(title.tipLabel()->isVisible());
    // The first call's timer hides the second tip.
    CLOCK_TRY_VERIFY(!title.tipLabel()->isVisible(), 3000);

    // Presets count from 1 and menu actions from 0, so preset 3 is action 2.
    title.updatePresetMarks(3);
    QCOMPARE(title.sceneCallMenu()->actions().at(2)->text(), QStringLiteral("  3 √"));
    // Preset 7 is kept as the current one although no entry gets the mark, and the mark on 3 must
    // go.
    title.updatePresetMarks(7);
    QCOMPARE(title.currentPreset(), 7);
    for (QAction* action : title.sceneCallMenu()->actions())
        QVERIFY(!action->text().contains(QStringLiteral("√")));

    // With devices present the first is selected, index 0; with none the index is -1.
    title.setUsbDeviceCount(3);
    QCOMPARE(title.usbCombo()->count(), 3);
    QCOMPARE(title.usbCombo()->itemText(2), QStringLiteral("USB3"));
    QCOMPARE(UIGlobalConfig::instance()->usbIndex(), 0);
    title.setUsbDeviceCount(0);
    QCOMPARE(UIGlobalConfig::instance()->usbIndex(), -1);
}

void TestPanels::noiseGateBox()
{
    WidgetTitle_2 title;
    Recorder sent(&title);
    bool disabledWithWarning = false;
    float shown = 0.0f;
    // on_action_11() returns only when its box has closed, so the box is examined and operated
    // from this callback. What it sees is carried out in the two variables above, since
    // noiseEdit() is used only while the box is open.
    ModalWatcher boxes([&](QDialog* dialog) {
        QList<QPushButton*> buttons;
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("获取") || button->text() == QStringLiteral("设置"))
                buttons << button;
        }
        // The first of the two buttons reads the threshold from the device, the second sets it.
        // Both are locked when there is nothing to measure on.
        disabledWithWarning = !buttons.at(0)->isEnabled() && !buttons.at(1)->isEnabled();
        shown = title.noiseEdit()->displayValue();
        if (!disabledWithWarning) {
            // A value from the device while the box is open, then a typed value set.
            title.on_action_11SetUIValue(-60.0f);
            shown = title.noiseEdit()->displayValue();
            title.noiseEdit()->setText(QStringLiteral("-45.27"));
            QTest::keyClick(title.noiseEdit(), Qt::Key_Return);
            buttons.at(1)->click();
        }
        dialog->hide();
    });
    title.setSourceIndices(0, 4);  // Bluetooth and off: nothing to measure on
    title.on_action_11();
    QVERIFY(disabledWithWarning);
    QCOMPARE(shown, -88.0f);
    QVERIFY(boxes.allTexts().contains(QStringLiteral("请在播放高/低电平时设置")));
    QVERIFY(!title.noiseDialog());

    title.setSourceIndices(2, 4);
    title.on_action_11();
    QVERIFY(!disabledWithWarning);
    QCOMPARE(shown, -60.0f);
    // The list covers both boxes and holds reads as well as writes. One entry therefore means that
    // neither opening the box, nor the device value shown in it, nor the Return key sent anything;
    // only the set button did, with -45.27 rounded to one decimal.
    const QList<Sent> writes = sent.requests(Melkar_System_NoiseGate);
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).floatValue(), -45.3f);
    // With no box open a device value is only logged.
    title.on_action_11SetUIValue(-10.0f);
}

void TestPanels::automaticNoiseGate()
{
    WidgetTitle_2 title;
    Recorder sent(&title);
    DialogNoise dialog(0);
    connect(&dialog, &DialogNoise::evt_noiseAuto, &title, &WidgetTitle_2::on_noiseAuto);
    dialog.show();

    // No answer to the measurement: after its second the note shows, nothing more goes.
    dialog.failureNote()->show();
    dialog.autoButton()->click();
    QVERIFY(dialog.failureNote()->isHidden());
    QCOMPARE(sent.sent.size(), 1);
    QCOMPARE(sent.sent.at(0).attrId, int(Melkar_System_NoiseAuto));
    CLOCK_TRY_VERIFY(dialog.failureNote()->isVisible(), 10000);
    QCOMPARE(sent.sent.size(), 1);

    // Answered: the threshold is read a second later and written back a second after
    // that; each step returns to the event loop in between.
    sent.clear();
    dialog.autoButton()->click();
    QCOMPARE(sent.sent.size(), 1);
    // Stands in for the device's answer. It has to be set before the event loop runs again in the
    // next line, because the step that looks at it comes from a timer.
    title.m_noiseAutoReply = 1;
    CLOCK_TRY_COMPARE(sent.requests(Melkar_System_NoiseGate).size(), 1, 10000);
    QCOMPARE(sent.requests(Melkar_System_NoiseGate).at(0).command, int(DEVICE_COMMAND_READ));
    CLOCK_TRY_COMPARE(sent.requests(Melkar_System_NoiseGate).size(), 2, 10000);
    const Sent write = sent.requests(Melkar_System_NoiseGate).at(1);
    QCOMPARE(write.command, int(DEVICE_COMMAND_WRITE));
    QCOMPARE(write.floatValue(), title.noiseThreshold());
    QVERIFY(dialog.failureNote()->isHidden());
}

void TestPanels::savePaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("saved");
    // The rows fix the rule for the suffix: it is added unless the path already contains ".dat",
    // in that exact case. So "/tmp/a.DAT" gets a second ending, while "/tmp/a.dat.bak" stays as it
    // is.
    QTest::newRow("plain") << "/tmp/a" << "/tmp/a.dat";
    QTest::newRow("ends .dat") << "/tmp/a.dat" << "/tmp/a.dat";
    QTest::newRow("upper case") << "/tmp/a.DAT" << "/tmp/a.DAT.dat";
    QTest::newRow(".dat inside") << "/tmp/a.dat.bak" << "/tmp/a.dat.bak";
    QTest::newRow("empty") << "" << "";
}

void TestPanels::savePaths()
{
    QFETCH(QString, path);
    QFETCH(QString, saved);
    WidgetTitle_2 title;
    QSignalSpy save(&title, &WidgetTitle_2::evt_saveModeFile);
    title.on_SaveClick(path);
    // An empty path must raise no signal at all, and there is then no first entry to compare
    // below.
    if (saved.isEmpty()) {
        QCOMPARE(save.count(), 0);
        return;
    }
    QCOMPARE(save.count(), 1);
    QCOMPARE(save.at(0).at(0).toString(), saved);
}

void TestPanels::bridgeDialog()
{
    WidgetTitle_2 title;
    QSignalSpy bridged(&title, &WidgetTitle_2::evt_bridgeChanged);
    // The dialog's result lands in these globals, so the case starts from all pairs off and puts
    // them back at its end.
    for (int& flag : bridgePairFlags)
        flag = 0;
    // The click on the bridge button returns only after the dialog has closed, so the answer must
    // be in place before it. A rejected dialog raises no signal.
    ModalWatcher boxes([](QDialog* dialog) { dialog->reject(); });
    title.bridgeButton()->click();
    QCOMPARE(bridged.count(), 0);

    boxes.setAnswer([](QDialog* dialog) {
        auto* bridge = qobject_cast<DialogBridge*>(dialog);
        bridge->pairSwitch(1)->click();
        dialog->accept();
    });
    // Pairs count from 0: pairSwitch(1) sets the second flag and leaves the other three.
    title.bridgeButton()->click();
    QCOMPARE(bridged.count(), 1);
    QCOMPARE(QList<int>({ bridgePairFlags[0], bridgePairFlags[1], bridgePairFlags[2], bridgePairFlags[3] }),
             QList<int>({ 0, 1, 0, 0 }));
    for (int& flag : bridgePairFlags)
        flag = 0;
}

void TestPanels::unofferedCommands()
{
    WidgetTitle_2 title;
    Recorder sent(&title);
    QSignalSpy dsp(&title, &WidgetTitle_2::evt_DSPSwitch);
    // Neither the DSP switch, the bridge button nor the karaoke and upgrade entries
    // are offered.
    QVERIFY(title.dspSwitch()->isHidden());
    QVERIFY(title.bridgeButton()->isHidden());
    QCOMPARE(title.optionsMenu()->actions().size(), 5);

    // Setting the state from the program is silent; only the click below sends, and it turns the 1
    // into a 0. click() works on a hidden button as long as it is enabled.
    title.setDspSwitchState(1);
    QVERIFY(sent.sent.isEmpty());
    title.dspSwitch()->click();
    QCOMPARE(sent.requests(Melkar_System_DSPEnable).at(0).byteValue(), 0);
    QCOMPARE(dsp.at(0).at(0).toInt(), 0);

    title.on_sliderChanged_2(-12.34f);
    QCOMPARE(sent.requests(Melkar_System_BluetoothGain).at(0).floatValue(), -12.3f);

    // The scene menu recalls with a read of the view on screen.
    inputAndOutputMode = true;
    sent.clear();
    // Action 2 recalls preset 3, sent as the plain number. Saving sets the top bit as well: action
    // 5 is preset 6, and 0x80 + 6 gives 0x86.
    title.sceneCallMenu()->actions().at(2)->trigger();
    QCOMPARE(sent.requests(Melkar_System_Mode).at(0).byteValue(), 3);
    QCOMPARE(sent.commands(SYSTEM_FUNCTION_READ_INPUT_MODULES).size(), 1);
    QCOMPARE(sent.commands(SYSTEM_FUNCTION_READ_OUTPUT_MODULES).size(), 0);
    title.sceneSaveMenu()->actions().at(5)->trigger();
    QCOMPARE(sent.requests(Melkar_System_Mode).at(1).byteValue(), 0x86);
}

void TestPanels::volumeStrip()
{
    WidgetMainValume_2 strip;
    Recorder sent(&strip);
    strip.setVolume(0.0f);
    // Out of range or between steps: taken in, the edit and the slider alike.
    strip.setVolume(10.0f);
    QCOMPARE(strip.edit()->displayValue(), 6.0f);
    QCOMPARE(strip.getVolume(), 6.0f);
    strip.setVolume(-12.26f);
    QCOMPARE(strip.edit()->text(), QString("-12.3"));
    QCOMPARE(strip.getVolume(), -12.3f);
    // Not a number (a newer write on its way) changes nothing.
    strip.setVolume(std::numeric_limits<float>::quiet_NaN());
    QCOMPARE(strip.getVolume(), -12.3f);
    strip.setVolume(-20.0f);
    QCOMPARE(strip.getVolume(), -20.0f);
    // Only 0 and 1 are taken as a mute state; another value leaves the strip as it was.
    strip.setMute(2);
    QCOMPARE(strip.getMute(), 0);
    strip.setMute(1);
    QCOMPARE(strip.getMute(), 1);
    // None of the setters above may send: they show device values, which would otherwise be echoed
    // back.
    QVERIFY(sent.sent.isEmpty());

    // The slider counts in hundredths, so -3050 stands for -30.5.
    strip.slider()->setValue(-3050);
    QCOMPARE(sent.sent.size(), 1);
    QCOMPARE(sent.sent.at(0).attrId, int(Melkar_System_Volume));
    QCOMPARE(sent.sent.at(0).floatValue(), -30.5f);
    QCOMPARE(strip.edit()->displayValue(), -30.5f);
    // The mute was set to 1 above, so this click turns it off and sends 0.
    strip.muteSwitch()->click();
    QCOMPARE(sent.sent.at(1).attrId, 13);
    QCOMPARE(sent.sent.at(1).byteValue(), 0);

    strip.setInputAndOutput(true);
    QVERIFY(!strip.slider()->isEnabled() && !strip.edit()->isEnabled() && !strip.muteSwitch()->isEnabled());
    QVERIFY(strip.linkLabel()->isEnabled());
}

void TestPanels::bottomPanel()
{
    QWidget window;
    // The delay dialog is placed relative to this window: 400 to the right and 200 below (100, 50)
    // gives the (500, 250) expected twice.
    window.setGeometry(100, 50, 1200, 700);
    auto* bottom = new WidgetBottom_2(&window);
    QCOMPARE(bottom->focusWidgets().size(), 33);
    bottom->on_click(3);
    QVERIFY(bottom->delayDialog()->isVisible());
    QCOMPARE(bottom->delayDialog()->geometry(), QRect(500, 250, 590, 400));
    bottom->delayDialog()->move(10, 10);
    bottom->delayDialog()->hide();
    // Opening for another channel puts the dialog back in its place, although it was moved before
    // it was hidden.
    bottom->on_click(7);
    QCOMPARE(bottom->delayDialog()->geometry(), QRect(500, 250, 590, 400));
    bottom->delayDialog()->hide();
    bottom->retranslateUi(LANGUAGE_ENGLISH);
    QCOMPARE(bottom->delayDialog()->titleLabel()->text(), QStringLiteral("   Delay"));
}

QTEST_MAIN(TestPanels)
#include "tst_panels.moc"
#include "support/skippingclock.h"
