// The six preset slots and the factory reset in the running program.

#include "mainwindowtest.h"

#include "controls/pushbuttonchoose.h"
#include "device/attributetable.h"
#include "mainwindow/widgettitle_2.h"
#include "routing/dialogmode.h"

#include <QAction>
#include <QMenu>

using namespace mwtest;

// Both tests look at the last write the simulated processor received for an attribute, then at the
// module reads that follow, since a recall or a reset changes settings the program has to fetch
// again.
class TestPresetSlots : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadResources(); }
    // The view flag is global and would otherwise carry over from one test to the next.
    void cleanup() { inputAndOutputMode = false; }
    void presetSlots();
    void factoryReset();
};

void TestPresetSlots::presetSlots()
{
    Program program;
    Dravin_MainWindow* window = program.window.get();
    SimulatedProcessor* processor = program.processor();
    QVERIFY(connectThroughButton(program));
    WidgetTitle_2* title = window->title();

    // Store into slot 3 through the Save dialog, recall slot 2 through the Call dialog.
    ModalWatcher boxes([](QDialog* dialog) {
        if (auto* mode = qobject_cast<DialogMode*>(dialog))
            mode->presetButton(mode->kind() == DialogMode::MODE_KIND_SAVE ? 3 : 2)->click();
    }, { window->boxes()->transferDialog(), window->boxes()->busyDialog() });
    title->saveButton()->click();
    QCOMPARE(boxes.count(), 1);
    // Storing sets the top bit of the slot number, 0x80 | 3 = 0x83; a recall sends the plain
    // number, 0x02 for slot 2.
    CLOCK_TRY_COMPARE(lastWriteOf(processor, Melkar_System_Mode).left(1), QByteArray(1, '\x83'), 5000);

    const int readsBefore = moduleReads(processor).size();
    title->callButton()->click();
    QCOMPARE(boxes.count(), 2);
    // The busy box shows while the device is read again.
    QVERIFY(window->boxes()->busyDialog()->isVisible());
    CLOCK_TRY_COMPARE(lastWriteOf(processor, Melkar_System_Mode).left(1), QByteArray(1, '\x02'), 5000);
    CLOCK_TRY_VERIFY(moduleReads(processor).size() >= readsBefore + 17, 15000);
    CLOCK_TRY_VERIFY(!window->boxes()->busyDialog()->isVisible(), 15000);
    CLOCK_TRY_COMPARE(title->currentPreset(), 2, 5000);

    // Every slot, both ways.
    for (int slot = 1; slot <= 6; ++slot) {
        // Calls the slots behind the dialogs directly and compares the whole write: the slot byte
        // and three zero bytes.
        title->on_SaveModeClick(slot);
        CLOCK_TRY_COMPARE(lastWriteOf(processor, Melkar_System_Mode),
                                  QByteArray(1, char(0x80 | slot)) + QByteArray(3, '\0'), 5000);
        title->on_CallModeClick(slot);
        CLOCK_TRY_COMPARE(lastWriteOf(processor, Melkar_System_Mode),
                                  QByteArray(1, char(slot)) + QByteArray(3, '\0'), 5000);
    }
}

void TestPresetSlots::factoryReset()
{
    Program program;
    Dravin_MainWindow* window = program.window.get();
    SimulatedProcessor* processor = program.processor();
    QVERIFY(connectThroughButton(program));
    // Found by its place in the menu, so a new entry ahead of it would make this test trigger
    // another action.
    QAction* reset = window->title()->optionsMenu()->actions().at(1);

    ScriptedPrompt boxes;
    // The answer is queued first, because the box opens and closes within trigger().
    boxes.answer(QStringLiteral("取消"));
    reset->trigger();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.asked.at(0).texts, (QStringList { "该操作会恢复到出厂时的状态", "警告!" }));
    QCOMPARE(boxes.asked.at(0).buttons, (QStringList { "确认", "取消" }));
    // Gives a write still on its way time to arrive; otherwise the empty result below would prove
    // nothing.
    QVERIFY(settle(program));
    QVERIFY(lastWriteOf(processor, Melkar_System_FactoryReset).isEmpty());

    // Counted after the cancelled try, so that only reads caused by the confirmed reset are
    // measured.
    const int readsBefore = moduleReads(processor).size();
    boxes.answer(QStringLiteral("确认"));
    reset->trigger();
    QCOMPARE(boxes.count(), 2);
    QVERIFY(window->boxes()->busyDialog()->isVisible());
    CLOCK_TRY_COMPARE(lastWriteOf(processor, Melkar_System_FactoryReset),
                              QByteArray(1, char(FACTORY_RESET_CONFIRMATION)), 5000);
    CLOCK_TRY_VERIFY(moduleReads(processor).size() >= readsBefore + 17, 15000);
    CLOCK_TRY_VERIFY(!window->boxes()->busyDialog()->isVisible(), 15000);
}

QTEST_MAIN(TestPresetSlots)
#include "tst_presetslots.moc"
#include "support/skippingclock.h"
