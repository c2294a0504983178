/*
 * Exercises the program's push buttons: on/off switches, switches with a text for each state,
 * choose and channel buttons and the connect button. The tests share one pattern: clicks report
 * through a signal, setters called by code stay silent, and the look is checked by comparing the
 * applied style string. Translated texts are tested by installing and removing one English
 * translator that the class holds. The connect button sends commands, which CommandLog takes and
 * frees, and shows a reported outcome only after a delay, so those tests wait on the Clock instead
 * of comparing at once.
 */
#include "app/stylesheetregistry.h"
#include "app/uiglobalconfig.h"
#include "controls/pushbuttonchannel.h"
#include "controls/pushbuttonchoose.h"
#include "controls/pushbuttonconnect.h"
#include "controls/pushbuttonswitch.h"
#include "controls/pushbuttonswitchtext.h"
#include "device/devicevalues.h"
#include "device/requestdata.h"
#include "platform/clock.h"
#include "support/skippingclock.h"

#include <QTest>

#include <QSignalSpy>
#include <QTranslator>

namespace {

// Two different strings are enough, as the tests compare them with the applied style and do not
// look at colours.
const QString STYLE_ON = "PushButtonSwitch{background-color:#005d86;}";
const QString STYLE_OFF = "PushButtonSwitch{background-color:#24303c;}";

SwitchAttribute switchAttribute(int on, int off, bool initiallyOn)
{
    SwitchAttribute attr;
    attr.onValue = on;
    attr.offValue = off;
    attr.initiallyOn = initiallyOn;
    attr.attributeId = 48;
    attr.valueType = 2;
    return attr;
}

// Takes the commands a connect button sends and frees them.
struct CommandLog : QObject {
    QList<int> functions;
    QList<int> indices;
    // Ownership of data passes to this slot, so it must be the one receiver that deletes it, and
    // both readings have to come before the delete.
    void take(SystemData* data, bool isEmit)
    {
        QVERIFY(!isEmit);
        functions.append(data->function);
        indices.append(systemInt(data));
        delete data;
    }
};

} // namespace

class TestPushButtons : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void buttonsTakeNoFocus();
    void switchInitialState_data();
    void switchInitialState();
    void switchClickReportsOnce();
    void switchSetValue_data();
    void switchSetValue();
    void switchTextFollowsLanguageOnStateChange();
    void switchTextsTranslated_data();
    void switchTextsTranslated();
    void chooseClickAndSilentSetters();
    void channelLockAndClick();
    void connectClickSendsOneCommand();
    void connectOutcomeShownAfterOneSecond();
    void disconnectKeepsLookUntilOutcome();
    void newestOutcomeWins();
    void connectTexts_data();
    void connectTexts();

private:
    // A translator has to outlive its installation, so it is a member and not a local of one test;
    // whoever installs it removes it again, or later tests would see English texts.
    QTranslator m_english;
};

void TestPushButtons::initTestCase()
{
    SkippingClock::install();
    StyleSheetRegistry::instance().clear();
    StyleSheetRegistry::load();
    QVERIFY(m_english.load(":/res/tr/english.qm"));
}

void TestPushButtons::buttonsTakeNoFocus()
{
    PushButtonSwitch button;
    QCOMPARE(button.focusPolicy(), Qt::NoFocus);
}

void TestPushButtons::switchInitialState_data()
{
    QTest::addColumn<bool>("initiallyOn");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("style");
    QTest::newRow("on") << true << 1 << STYLE_ON;
    QTest::newRow("off") << false << 0 << STYLE_OFF;
}

void TestPushButtons::switchInitialState()
{
    QFETCH(bool, initiallyOn);
    QFETCH(int, value);
    QFETCH(QString, style);
    PushButtonSwitch button;
    QSignalSpy changed(&button, &PushButtonSwitch::evt_valueChanged);
    // init sets the starting state without a report, which the spy placed before it would catch.
    button.init("M", 5, 6, 30, 20, STYLE_ON, STYLE_OFF, switchAttribute(1, 0, initiallyOn));
    QCOMPARE(button.value(), value);
    QCOMPARE(StyleSheetRegistry::applied(&button), style);
    QCOMPARE(button.geometry(), QRect(5, 6, 30, 20));
    QCOMPARE(button.attributeId(), uint16_t(48));
    QCOMPARE(button.valueType(), 2);
    QCOMPARE(changed.count(), 0);
}

void TestPushButtons::switchClickReportsOnce()
{
    PushButtonSwitch button;
    // 7 and 3 are neither 0 nor 1, so value() is seen to return the attribute's numbers and not
    // the plain state.
    button.init("M", 0, 0, 30, 20, STYLE_ON, STYLE_OFF, switchAttribute(7, 3, false));
    QSignalSpy changed(&button, &PushButtonSwitch::evt_valueChanged);

    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(button.value(), 7);
    QCOMPARE(StyleSheetRegistry::applied(&button), STYLE_ON);

    button.click();
    QCOMPARE(changed.count(), 2);
    QCOMPARE(button.value(), 3);
    QCOMPARE(StyleSheetRegistry::applied(&button), STYLE_OFF);

    // A look shown by the title bar leaves the state alone.
    button.applyOnStyle();
    QCOMPARE(StyleSheetRegistry::applied(&button), STYLE_ON);
    QCOMPARE(button.value(), 3);
}

void TestPushButtons::switchSetValue_data()
{
    QTest::addColumn<int>("onValue");
    QTest::addColumn<int>("offValue");
    QTest::addColumn<bool>("initiallyOn");
    QTest::addColumn<int>("given");
    QTest::addColumn<bool>("on");
    QTest::newRow("on value") << 1 << 0 << false << 1 << true;
    QTest::newRow("off value") << 1 << 0 << true << 0 << false;
    // A value that matches neither side leaves the switch as it was, here and in the next row.
    QTest::newRow("neither, stays on") << 1 << 0 << true << 2 << true;
    QTest::newRow("neither, stays off") << 1 << 0 << false << 2 << false;
    // With both values equal the match with the on value wins.
    QTest::newRow("equal values go on") << 5 << 5 << false << 5 << true;
    // The byte 255 must be compared as 255; read as a signed byte it would be -1 and match neither
    // value.
    QTest::newRow("byte widened") << 255 << 0 << false << 255 << true;
}

void TestPushButtons::switchSetValue()
{
    QFETCH(int, onValue);
    QFETCH(int, offValue);
    QFETCH(bool, initiallyOn);
    QFETCH(int, given);
    QFETCH(bool, on);

    PushButtonSwitch button;
    button.init("M", 0, 0, 30, 20, STYLE_ON, STYLE_OFF, switchAttribute(onValue, offValue, initiallyOn));
    PushButtonSwitchText textButton;
    textButton.init("正相", "反相", 0, 0, 30, 20, STYLE_ON, STYLE_OFF, switchAttribute(onValue, offValue, initiallyOn));
    QSignalSpy changed(&button, &PushButtonSwitch::evt_valueChanged);
    QSignalSpy textChanged(&textButton, &PushButtonSwitchText::evt_valueChanged);

    button.setValue(uint8_t(given));
    textButton.setValue(uint8_t(given));
    QCOMPARE(button.isOn(), on);
    QCOMPARE(StyleSheetRegistry::applied(&button), on ? STYLE_ON : STYLE_OFF);
    QCOMPARE(textButton.isOn(), on);
    // The first text given to init belongs to off, the second to on.
    QCOMPARE(textButton.text(), on ? QString("反相") : QString("正相"));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(textChanged.count(), 0);
}

void TestPushButtons::switchTextFollowsLanguageOnStateChange()
{
    // Installed before init, because the text is translated at the moment it is set.
    QCoreApplication::installTranslator(&m_english);
    PushButtonSwitchText button;
    button.init("正相", "反相", 0, 0, 40, 20, STYLE_ON, STYLE_OFF, switchAttribute(1, 0, false));
    QCOMPARE(button.text(), QString("0°"));

    QCoreApplication::removeTranslator(&m_english);
    // Removing the translator does not touch the shown text; the next setValue looks it up again,
    // even though 0 is the value the button already has.
    QCOMPARE(button.text(), QString("0°"));
    button.setValue(0);
    QCOMPARE(button.text(), QString("正相"));

    QCoreApplication::installTranslator(&m_english);
    QSignalSpy changed(&button, &PushButtonSwitchText::evt_valueChanged);
    button.click();
    QCOMPARE(button.text(), QString("180°"));
    QCOMPARE(button.value(), 1);
    QCOMPARE(changed.count(), 1);
    QCoreApplication::removeTranslator(&m_english);
}

void TestPushButtons::switchTextsTranslated_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("english");
    QTest::newRow("phase 0") << "正相" << "0°";
    QTest::newRow("phase 180") << "反相" << "180°";
    // The line break belongs to the text that is looked up, so it has to be the same in the
    // translation file.
    QTest::newRow("PEQ") << "参数\n均衡" << "PEQ";
    QTest::newRow("GEQ") << "图示\n均衡" << "GEQ";
    QTest::newRow("full range") << "全频模式" << "Full Range";
    QTest::newRow("crossover") << "三分频模式" << "Crossover";
    QTest::newRow("delay param") << "参数延时" << "Delay Param";
    QTest::newRow("delay pic") << "图示延时" << "Delay Pic";
    QTest::newRow("switch mode") << "切换模式" << "Switch Mode";
    QTest::newRow("mixing mode") << "混音模式" << "Mixing Mode";
}

void TestPushButtons::switchTextsTranslated()
{
    QFETCH(QString, source);
    QFETCH(QString, english);
    QCoreApplication::installTranslator(&m_english);
    PushButtonSwitchText button;
    // The same text serves both states, so the state does not matter to the lookup.
    button.init(source, source, 0, 0, 40, 30, STYLE_ON, STYLE_OFF, switchAttribute(1, 0, true));
    QCOMPARE(button.text(), english);
    QCoreApplication::removeTranslator(&m_english);
}

void TestPushButtons::chooseClickAndSilentSetters()
{
    PushButtonChoose button;
    button.select();
    button.init("1", 0, 0, 40, 20, STYLE_ON, STYLE_OFF, 4);
    // init shows the unselected look but keeps the mark.
    QVERIFY(button.isSelected());
    QCOMPARE(StyleSheetRegistry::applied(&button), STYLE_OFF);
    QCOMPARE(button.id(), 4);

    QSignalSpy clicked(&button, &PushButtonChoose::evt_click);
    // The mark from before init is still set, so the first click clears it and the second sets it
    // again.
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QVERIFY(!button.isSelected());
    QTest::mouseClick(&button, Qt::LeftButton);
    QVERIFY(button.isSelected());
    QCOMPARE(StyleSheetRegistry::applied(&button), STYLE_ON);

    button.deselect();
    QVERIFY(!button.isSelected());
    button.select();
    // Still the two clicks from above: select and deselect report nothing.
    QCOMPARE(clicked.count(), 2);
}

void TestPushButtons::channelLockAndClick()
{
    // Its address serves as an opaque pointer that the button carries and hands back.
    int token = 0;
    PushButtonChannel button;
    button.init("CH1", 0, 0, 40, 20, "on", "off", "link", &token);
    QCOMPARE(button.data(), static_cast<void*>(&token));
    QCOMPARE(StyleSheetRegistry::applied(&button), QString("off"));

    QSignalSpy clicked(&button, &PushButtonChannel::evt_click);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    // Unlike the switch and the choose button, a click here only reports and leaves the state to
    // code.
    QVERIFY(!button.isOn());

    button.setOn();
    QVERIFY(button.isOn());
    button.lock();
    // Both setters are ignored while the button is locked, state and look alike.
    button.setLink();
    button.setOff();
    QVERIFY(button.isLocked());
    QVERIFY(button.isOn());
    QCOMPARE(StyleSheetRegistry::applied(&button), QString("on"));

    button.unlock();
    // The link look is separate from the state, so the button stays on under it.
    button.setLink();
    QCOMPARE(StyleSheetRegistry::applied(&button), QString("link"));
    QVERIFY(button.isOn());
    QCOMPARE(clicked.count(), 1);
}

void TestPushButtons::connectClickSendsOneCommand()
{
    // The index is global and goes out with the command; it is set to 0 at the end so that later
    // tests do not meet the 2.
    UIGlobalConfig::instance()->setUsbIndex(2);
    PushButtonConnect button;
    button.init(StyleSheetRegistry::instance()["WidgetTitleDisconnect"]);
    QCOMPARE(button.text(), QString("未连接"));
    CommandLog log;
    connect(&button, &PushButton::evt_systemFunc, &log, &CommandLog::take);

    QTest::mouseClick(&button, Qt::LeftButton);
    // The first click made the button busy, so this one sends nothing.
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(log.functions, QList<int>{SYSTEM_FUNCTION_CONNECT});
    QCOMPARE(log.indices, QList<int>{2});
    QCOMPARE(button.state(), int(PushButtonConnect::STATE_CONNECTING));
    QCOMPARE(button.text(), QString("连接中"));
    // While connecting, the text changes but the look stays that of a button not connected.
    QCOMPARE(StyleSheetRegistry::applied(&button), StyleSheetRegistry::instance()["WidgetTitleDisconnect"]);
    UIGlobalConfig::instance()->setUsbIndex(0);
}

void TestPushButtons::connectOutcomeShownAfterOneSecond()
{
    PushButtonConnect button;
    button.init(StyleSheetRegistry::instance()["WidgetTitleDisconnect"]);
    CommandLog log;
    connect(&button, &PushButton::evt_systemFunc, &log, &CommandLog::take);
    QSignalSpy shown(&button, &PushButtonConnect::evt_statusShown);
    button.click();

    // A call queued before the report runs during the wait, and a click then finds
    // the button busy.
    bool queuedRan = false;
    QMetaObject::invokeMethod(&button, [&] {
        queuedRan = true;
        QCOMPARE(button.state(), int(PushButtonConnect::STATE_CONNECTING));
        button.click();
    }, Qt::QueuedConnection);
    const qint64 reported = Clock::nowMs();
    button.on_statusChanged(true);
    // The report returns at once; the look changes a second later.
    QVERIFY(!queuedRan);
    QCOMPARE(button.state(), int(PushButtonConnect::STATE_CONNECTING));
    QVERIFY(button.isBusy());
    // Two waits in this order: the queued call runs as soon as the loop does, the outcome comes at
    // least STATUS_DELAY_MS after the report.
    CLOCK_TRY_VERIFY(queuedRan, 5000);
    CLOCK_TRY_COMPARE(shown.size(), 1, 10000);
    QVERIFY(Clock::nowMs() - reported >= PushButtonConnect::STATUS_DELAY_MS);
    QCOMPARE(shown.at(0).at(0).toBool(), true);
    // The click made during the wait sent no command.
    QCOMPARE(log.functions.size(), 1);
    QCOMPARE(button.state(), int(PushButtonConnect::STATE_CONNECTED));
    QCOMPARE(button.text(), QString("已连接"));
    QCOMPARE(StyleSheetRegistry::applied(&button), StyleSheetRegistry::instance()["WidgetTitleConnect"]);
    QVERIFY(!button.isBusy());
}

void TestPushButtons::disconnectKeepsLookUntilOutcome()
{
    // The version is set so that its clearing can be seen: it must survive both the click and the
    // report, and go when the button shows the disconnected state.
    setDeviceFirmwareVersion("V1.2.9");
    PushButtonConnect button;
    button.init(StyleSheetRegistry::instance()["WidgetTitleDisconnect"]);
    button.showConnected();
    CommandLog log;
    connect(&button, &PushButton::evt_systemFunc, &log, &CommandLog::take);

    button.click();
    QCOMPARE(log.functions, QList<int>{SYSTEM_FUNCTION_DISCONNECT});
    // A disconnect has no look of its own in between, unlike a connect.
    QCOMPARE(button.state(), int(PushButtonConnect::STATE_CONNECTED));
    QCOMPARE(button.text(), QString("已连接"));

    button.on_statusChanged(false);
    QCOMPARE(button.state(), int(PushButtonConnect::STATE_CONNECTED));
    QCOMPARE(deviceFirmwareVersion(), QString("V1.2.9"));
    CLOCK_TRY_COMPARE(button.state(), int(PushButtonConnect::STATE_DISCONNECTED), 10000);
    QCOMPARE(button.text(), QString("未连接"));
    QCOMPARE(deviceFirmwareVersion(), QString());
    // Free again: the next click connects.
    button.click();
    QCOMPARE(log.functions.size(), 2);
    QCOMPARE(log.functions.last(), int(SYSTEM_FUNCTION_CONNECT));
}

void TestPushButtons::newestOutcomeWins()
{
    PushButtonConnect button;
    button.init(StyleSheetRegistry::instance()["WidgetTitleDisconnect"]);
    CommandLog log;
    connect(&button, &PushButton::evt_systemFunc, &log, &CommandLog::take);
    QSignalSpy shown(&button, &PushButtonConnect::evt_statusShown);
    button.click();
    qint64 second = -1;
    ClockTimer later;
    // A repeating timer would report again every 300 ms and keep putting the outcome off.
    later.setSingleShot(true);
    connect(&later, &ClockTimer::timeout, &button, [&] {
        second = Clock::nowMs();
        button.on_statusChanged(false);
    });
    // 300 ms is inside the delay of the first report, which is therefore still waiting when the
    // second replaces it, and the outcome shows some 1300 ms after the first.
    later.start(300);
    button.on_statusChanged(true);
    // Only the newest report is shown, a whole second after it came.
    CLOCK_TRY_COMPARE(shown.size(), 1, 10000);
    QVERIFY(second >= 0);
    QVERIFY(Clock::nowMs() - second >= PushButtonConnect::STATUS_DELAY_MS);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).at(0).toBool(), false);
    QCOMPARE(button.state(), int(PushButtonConnect::STATE_DISCONNECTED));
    QCOMPARE(button.text(), QString("未连接"));
    QVERIFY(!button.isBusy());
}

void TestPushButtons::connectTexts_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("chinese");
    QTest::addColumn<QString>("english");
    QTest::newRow("connected") << 0 << "已连接" << "Connected";
    QTest::newRow("connecting") << 1 << "连接中" << "Connecting";
    // State 2 needs no call, since init leaves the button disconnected.
    QTest::newRow("disconnected") << 2 << "未连接" << "Not connected";
}

void TestPushButtons::connectTexts()
{
    QFETCH(int, state);
    QFETCH(QString, chinese);
    QFETCH(QString, english);
    PushButtonConnect button;
    button.init(QString());
    if (state == 0)
        button.showConnected();
    else if (state == 1)
        button.showConnecting();
    QCOMPARE(button.text(), chinese);
    QCoreApplication::installTranslator(&m_english);
    // retranslate looks up the text of the present state again, in the language now installed.
    button.retranslate();
    QCOMPARE(button.text(), english);
    QCoreApplication::removeTranslator(&m_english);
    button.retranslate(1);
    QCOMPARE(button.text(), chinese);
}

// The class is declared in a source file, so the moc file is included after it to bring in its
// meta-object.
QTEST_MAIN(TestPushButtons)
#include "tst_pushbuttons.moc"
