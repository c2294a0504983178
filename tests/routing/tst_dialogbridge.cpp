/*
 * Exercises a dialog with four pair switches, of which a click leaves at most one on, and which
 * refuses a pair whose two channels differ in frequency type. The first states come from the
 * global bridgePairFlags, so a test fills that array before it opens the dialog; freqTypeTable
 * counts again at each click. Results are read twice, through the dialog's own state accessors and
 * through the values its switches show. Nothing is written back to the flags, so an opener has to
 * read the states after acceptance.
 */
#include "routingtest.h"
#include "app/stylesheetregistry.h"

#include "channels/channelglobals.h"
#include "controls/label.h"
#include "controls/pushbuttonswitch.h"
#include "eq/eqglobals.h"
#include "routing/dialogbridge.h"

#include <QTest>

#include <algorithm>
#include <memory>

namespace {

constexpr int FULL_RANGE = 5;  // frequency type 6 minus one
constexpr int LOW = 2;

// Listed in pair order, so entry i belongs to pairSwitch(i): entry 1 is ch3Bridge(), the CH3 and
// CH4 pair.
QList<int> states(const DialogBridge& dialog)
{
    return { dialog.ch1Bridge(), dialog.ch3Bridge(), dialog.ch5Bridge(), dialog.ch7Bridge() };
}

// Read from the switches themselves; compared beside states() so that a state which changes
// without its switch is noticed.
QList<int> shown(const DialogBridge& dialog)
{
    QList<int> on;
    for (int pair = 0; pair < BRIDGE_PAIR_COUNT; ++pair)
        on << dialog.pairSwitch(pair)->value();
    return on;
}

} // namespace

class TestDialogBridge : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void layout();
    void firstStatesFromTheFlags();
    void atMostOnePairIsOn_data();
    void atMostOnePairIsOn();
    void unequalFrequencyTypesStayOff_data();
    void unequalFrequencyTypesStayOff();
    void switchingTheOnlyPairOff();
    void acceptedByItsOpener();

private:
    // The flags must be set before this call, as the first states are taken from them.
    std::unique_ptr<DialogBridge> openDialog()
    {
        std::unique_ptr<DialogBridge> dialog(new DialogBridge);
        dialog->init("  桥接", 354, 166, 613, 232);
        return dialog;
    }
};

void TestDialogBridge::initTestCase()
{
    routingtest::loadResources();
}

// Runs before every test and every data row. Both arrays are globals that outlive the dialog, so
// one test's flags would otherwise open the next one's pairs.
void TestDialogBridge::init()
{
    std::fill(std::begin(bridgePairFlags), std::end(bridgePairFlags), 0);
    std::fill(std::begin(freqTypeTable), std::end(freqTypeTable), FULL_RANGE);
}

void TestDialogBridge::layout()
{
    const auto dialog = openDialog();
    QCOMPARE(dialog->size(), QSize(613, 232));
    QCOMPARE(dialog->titleLabel()->text(), QString("  桥接"));
    // The left edges are not evenly spaced (steps of 159, 148 and 149), so each is listed.
    const int xs[] = { 13, 172, 320, 469 };
    for (int pair = 0; pair < BRIDGE_PAIR_COUNT; ++pair) {
        QCOMPARE(dialog->pairSwitch(pair)->geometry(), QRect(xs[pair], 107, 20, 20));
        QCOMPARE(StyleSheetRegistry::applied(dialog->pairSwitch(pair)), StyleSheetRegistry::instance()["WidgetDlgBridgeLink_OFF"]);
    }
    const Label* warning = routingtest::childWithText<Label>(dialog.get(), "使用桥接功能将清除已有 \"联调设置\"");
    QVERIFY(warning);
    QVERIFY(StyleSheetRegistry::applied(warning).contains("font-size:14px"));
    const Label* pairLabel = routingtest::childWithText<Label>(dialog.get(), "CH5与CH6桥接");
    QVERIFY(pairLabel);
    QCOMPARE(pairLabel->geometry(), QRect(345, 106, 112, 20));
    // The configured caption font one pixel smaller, so that the English captions fit.
    QVERIFY(StyleSheetRegistry::applied(pairLabel).contains("font-size:12px"));
    // The dialog is never shown here, and a style sheet's font reaches a widget only when it is
    // polished; without this call the font read below would not be the styled one.
    pairLabel->ensurePolished();
    QCOMPARE(QFontInfo(pairLabel->font()).pixelSize(), 11);
    QCOMPARE(states(*dialog), QList<int>({ 0, 0, 0, 0 }));
}

// Two flags set at once is a state that clicks cannot produce; the dialog still opens with both
// pairs on, and the next click brings it back to one.
void TestDialogBridge::firstStatesFromTheFlags()
{
    bridgePairFlags[0] = 1;
    bridgePairFlags[2] = 1;
    const auto dialog = openDialog();
    QCOMPARE(states(*dialog), QList<int>({ 1, 0, 1, 0 }));
    QCOMPARE(shown(*dialog), QList<int>({ 1, 0, 1, 0 }));

    // The first pair switched on clicks both others off.
    dialog->pairSwitch(1)->click();
    QCOMPARE(states(*dialog), QList<int>({ 0, 1, 0, 0 }));
    QCOMPARE(shown(*dialog), QList<int>({ 0, 1, 0, 0 }));
    // The dialog writes no shared value.
    QCOMPARE(bridgePairFlags[0], 1);
    QCOMPARE(bridgePairFlags[1], 0);
}

void TestDialogBridge::atMostOnePairIsOn_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::newRow("CH3 then CH7") << 1 << 3;
    QTest::newRow("CH7 then CH1") << 3 << 0;
    QTest::newRow("CH1 then CH5") << 0 << 2;
}

void TestDialogBridge::atMostOnePairIsOn()
{
    QFETCH(int, first);
    QFETCH(int, second);
    const auto dialog = openDialog();
    QTest::mouseClick(dialog->pairSwitch(first), Qt::LeftButton);
    QList<int> expected({ 0, 0, 0, 0 });
    expected[first] = 1;
    QCOMPARE(states(*dialog), expected);

    QTest::mouseClick(dialog->pairSwitch(second), Qt::LeftButton);
    expected[first] = 0;
    expected[second] = 1;
    QCOMPARE(states(*dialog), expected);
    QCOMPARE(shown(*dialog), expected);
}

// One row lowers the first channel of a pair, the other the second, so a mismatch is tried from
// either side.
void TestDialogBridge::unequalFrequencyTypesStayOff_data()
{
    QTest::addColumn<int>("pair");
    QTest::newRow("CH1 low, CH2 full range") << 0;
    QTest::newRow("CH8 low, CH7 full range") << 3;
}

void TestDialogBridge::unequalFrequencyTypesStayOff()
{
    QFETCH(int, pair);
    // Pair 0 lowers CH1 at index 0, pair 3 lowers CH8 at index 7; the partner stays at FULL_RANGE.
    freqTypeTable[pair == 0 ? 0 : 7] = LOW;
    bridgePairFlags[1] = 1;
    const auto dialog = openDialog();
    // Repeated because a switch that merely toggled would show on after the first and third click.
    for (int click = 0; click < 3; ++click) {
        QTest::mouseClick(dialog->pairSwitch(pair), Qt::LeftButton);
        QCOMPARE(dialog->pairSwitch(pair)->value(), 0);
        QCOMPARE(StyleSheetRegistry::applied(dialog->pairSwitch(pair)), StyleSheetRegistry::instance()["WidgetDlgBridgeLink_OFF"]);
    }
    // The refused pair leaves the bridged one as it was.
    QList<int> expected({ 0, 1, 0, 0 });
    QCOMPARE(states(*dialog), expected);

    // Equal types again (both low): the pair can be switched on.
    freqTypeTable[pair == 0 ? 1 : 6] = LOW;
    // The dialog is already open, so this succeeds only if the types are looked up at the click.
    QTest::mouseClick(dialog->pairSwitch(pair), Qt::LeftButton);
    expected = { 0, 0, 0, 0 };
    expected[pair] = 1;
    QCOMPARE(states(*dialog), expected);
}

void TestDialogBridge::switchingTheOnlyPairOff()
{
    bridgePairFlags[2] = 1;
    const auto dialog = openDialog();
    QTest::mouseClick(dialog->pairSwitch(2), Qt::LeftButton);
    QCOMPARE(states(*dialog), QList<int>({ 0, 0, 0, 0 }));
    QCOMPARE(shown(*dialog), QList<int>({ 0, 0, 0, 0 }));
}

void TestDialogBridge::acceptedByItsOpener()
{
    // As the title bar runs it: its own confirm button, a modal run, the states read
    // after acceptance.
    const auto dialog = openDialog();
    // Owned by the dialog through its parent, so it needs no delete.
    PushButtonSystem* confirm = new PushButtonSystem(dialog.get());
    confirm->init("确认", 200, 168, 62, 20, StyleSheetRegistry::instance()["WidgetDlgButton"]);
    connect(confirm, &QPushButton::clicked, dialog.get(), &QDialog::accept);
    // Queued before exec(), which blocks until the dialog closes; the captured locals therefore
    // still exist when the action runs.
    routingtest::whenModal([&](QWidget*) {
        dialog->pairSwitch(1)->click();
        confirm->click();
    });
    QCOMPARE(dialog->exec(), int(QDialog::Accepted));
    QCOMPARE(states(*dialog), QList<int>({ 0, 1, 0, 0 }));
}

QTEST_MAIN(TestDialogBridge)
#include "tst_dialogbridge.moc"
