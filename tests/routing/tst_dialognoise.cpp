/*
 * Checks the noise gate dialog: its switch, its button for automatic setting, and the two notes
 * beside them. The value given to the constructor sets the switch, which in turn decides whether
 * the button and the hint are available. The dialog itself only emits signals; evt_noiseEnable
 * carries the switch's new value and evt_noiseAuto asks a receiver to measure. That receiver then
 * shows or hides the failure note through the dialog's accessor.
 */
#include "routingtest.h"
#include "app/stylesheetregistry.h"

#include "controls/label.h"
#include "controls/pushbutton.h"
#include "controls/pushbuttonswitchtext.h"
#include "routing/dialognoise.h"

#include <QSignalSpy>
#include <QTest>

#include <QTranslator>

class TestDialogNoise : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void layout();
    void firstState_data();
    void firstState();
    void switchReportsItsValue();
    void autoButtonOnlyReports();
    void receiverReachesTheFailureNote();
    void englishSwitchTexts();
};

void TestDialogNoise::initTestCase()
{
    routingtest::loadResources();
}

void TestDialogNoise::layout()
{
    DialogNoise dialog(0);
    QCOMPARE(dialog.size(), QSize(312, 140));
    QCOMPARE(dialog.titleLabel()->text(), QString(" 噪声门阈值"));
    QCOMPARE(dialog.noiseSwitch()->geometry(), QRect(92, 45, 44, 17));
    QCOMPARE(dialog.autoButton()->geometry(), QRect(92, 83, 75, 20));
    QCOMPARE(dialog.autoButton()->text(), QString("自动设置"));
    QCOMPARE(dialog.hintLabel()->text(), QString("请将主机音量调到最小"));
    QCOMPARE(dialog.failureNote()->text(), QString("噪声检测失败"));
    QCOMPARE(StyleSheetRegistry::applied(dialog.failureNote()), StyleSheetRegistry::instance()["WidgetDlgTextWarn"]);
    QVERIFY(routingtest::childWithText<Label>(&dialog, "静噪功能："));
    QVERIFY(routingtest::childWithText<Label>(&dialog, "门阈值："));
}

void TestDialogNoise::firstState_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("on");
    // The scale runs against intuition: 1 is off and 0 is on. Other values count as on and are
    // brought down to 0, so 7 leaves the switch reading 0.
    QTest::newRow("1 is off") << 1 << false;
    QTest::newRow("0 is on") << 0 << true;
    QTest::newRow("any other value is on") << 7 << true;
}

void TestDialogNoise::firstState()
{
    QFETCH(int, value);
    QFETCH(bool, on);
    DialogNoise dialog(value);
    QSignalSpy enable(&dialog, &DialogNoise::evt_noiseEnable);
    QCOMPARE(dialog.noiseSwitch()->value(), on ? 0 : 1);
    QCOMPARE(dialog.noiseSwitch()->text(), on ? QString("开  ") : QString("  关"));
    QCOMPARE(StyleSheetRegistry::applied(dialog.noiseSwitch()), StyleSheetRegistry::instance()[on ? "WidgetDlgNoise_ON" : "WidgetDlgNoise_OFF"]);
    QCOMPARE(dialog.autoButton()->isEnabled(), on);
    // The hint goes with the button: it is shown only while the gate is on and automatic setting
    // can be started.
    QCOMPARE(dialog.hintLabel()->isHidden(), !on);
    QVERIFY(dialog.failureNote()->isHidden());
    QCOMPARE(enable.size(), 0);
}

void TestDialogNoise::switchReportsItsValue()
{
    DialogNoise dialog(0);
    QSignalSpy enable(&dialog, &DialogNoise::evt_noiseEnable);
    QTest::mouseClick(dialog.noiseSwitch(), Qt::LeftButton);
    QCOMPARE(enable.size(), 1);
    // The dialog starts on, with value 0, so the first click turns it off and reports 1; the
    // second reports 0 again.
    QCOMPARE(enable.at(0).at(0).toInt(), 1);
    QVERIFY(!dialog.autoButton()->isEnabled());
    QVERIFY(dialog.hintLabel()->isHidden());

    QTest::mouseClick(dialog.noiseSwitch(), Qt::LeftButton);
    QCOMPARE(enable.size(), 2);
    QCOMPARE(enable.at(1).at(0).toInt(), 0);
    QVERIFY(dialog.autoButton()->isEnabled());
    QVERIFY(!dialog.hintLabel()->isHidden());
}

void TestDialogNoise::autoButtonOnlyReports()
{
    DialogNoise dialog(0);
    QSignalSpy measure(&dialog, &DialogNoise::evt_noiseAuto);
    QSignalSpy enable(&dialog, &DialogNoise::evt_noiseEnable);
    QTest::mouseClick(dialog.autoButton(), Qt::LeftButton);
    QCOMPARE(measure.size(), 1);
    QCOMPARE(enable.size(), 0);
    // Nothing in the dialog changes after the click, because the outcome of the measurement is the
    // receiver's to show.
    QVERIFY(dialog.autoButton()->isEnabled());
    QVERIFY(!dialog.hintLabel()->isHidden());
    QVERIFY(dialog.failureNote()->isHidden());
}

void TestDialogNoise::receiverReachesTheFailureNote()
{
    // As the title bar's measurement does: the sender's note shows a failure.
    DialogNoise dialog(0);
    QObject receiver;
    // The receiver is the connection's context object. It is declared after the dialog and so
    // destroyed first, which ends the connection before the captured reference becomes invalid.
    connect(&dialog, &DialogNoise::evt_noiseAuto, &receiver, [&dialog] {
        dialog.failureNote()->hide();
        dialog.failureNote()->show();
    });
    // isVisible is true only if the window around the note is shown as well, so the dialog has to
    // be shown first.
    dialog.show();
    QTest::mouseClick(dialog.autoButton(), Qt::LeftButton);
    QVERIFY(dialog.failureNote()->isVisible());
}

void TestDialogNoise::englishSwitchTexts()
{
    QTranslator english;
    QVERIFY(english.load(":/res/tr/english.qm"));
    QCoreApplication::installTranslator(&english);
    // Built after the translator is installed, so its texts are looked up in English. Starting
    // with 1 gives the OFF text first, and the click then brings the ON text.
    DialogNoise dialog(1);
    const QString off = dialog.noiseSwitch()->text();
    QTest::mouseClick(dialog.noiseSwitch(), Qt::LeftButton);
    const QString on = dialog.noiseSwitch()->text();
    const QString title = dialog.titleLabel()->text();
    // The texts were copied while the translator was active. It is removed before the comparisons
    // because a failing QCOMPARE leaves the function at once.
    QCoreApplication::removeTranslator(&english);

    QCOMPARE(off, QString("  OFF"));
    QCOMPARE(on, QString("ON  "));
    QCOMPARE(title, QString(" Noise gate threshold"));
}

QTEST_MAIN(TestDialogNoise)
#include "tst_dialognoise.moc"
