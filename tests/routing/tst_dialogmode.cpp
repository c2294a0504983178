/*
 * Drives the dialog that saves to or recalls from numbered preset slots or a file on the computer,
 * and checks what it shows and what it emits. A dialog is built for one kind, its two ready flags
 * decide whether the file button is offered, and a click ends either in evt_modeClick with a slot
 * number or in evt_click with a path. ScriptedPrompt answers the file prompt and records how it
 * was asked, so it has to be set up before the click. The last test leaves the dialog aside and
 * checks the bytes of the request that stores or recalls a preset.
 */
#include "routingtest.h"
#include "app/stylesheetregistry.h"

#include "controls/label.h"
#include "controls/pushbutton.h"
#include "controls/pushbuttonchoose.h"
#include "device/attributetable.h"
#include "routing/dialogmode.h"
#include "support/scriptedprompt.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// What the program's own (non-native) file dialog lists in folder with the filter it
// would be given: the folder's entries that the patterns it made of the filter match.
QStringList listedFiles(const QString& folder, bool save, const QString& caption, const QString& filter)
{
    QFileDialog dialog(nullptr, caption, folder, filter);
    // Qt's own dialog keeps its QFileSystemModel as a child object, which findChild can reach; a
    // native dialog need not have one. If the model is missing, the text returned below matches no
    // expected list and the test fails with a readable reason.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!model)
        return { "no file model" };
    // QDir::AllDirs lists folders without applying the name patterns to them, so a folder such as
    // "older" shows up whatever the filter is, while files have to match.
    return QDir(folder).entryList(model->nameFilters(), QDir::Files | QDir::AllDirs | QDir::NoDotAndDotDot);
}

// As the title bar opens each kind: save with its two cache flags before init.
std::unique_ptr<DialogMode> openDialog(int kind, int currentPreset, bool inputReady = false, bool outputReady = false)
{
    std::unique_ptr<DialogMode> dialog(new DialogMode);
    if (kind == DialogMode::MODE_KIND_SAVE) {
        dialog->setInputDataReady(inputReady);
        dialog->setOutputDataReady(outputReady);
        dialog->init(kind, currentPreset, "  保存", "保存为内置音效：", "保存为电脑文件：", "导出", 354, 166, 359, 231);
    } else {
        // The ready flags are not passed on for a recall, so inputReady and outputReady have no
        // effect for this kind.
        dialog->init(kind, currentPreset, "  调用", "调用内置音效：", "调用电脑文件：", "导入", 354, 166, 359, 231);
    }
    return dialog;
}

// Returns a list and not a single number, so that comparing it with a list of one slot proves both
// that this slot is marked and that no other one is.
QList<int> markedSlots(const DialogMode& dialog)
{
    QList<int> marked;
    // Slots count from 1, as presetButton does; presetButton(0) is null and would crash here.
    for (int n = 1; n <= DialogMode::PRESET_SLOT_COUNT; ++n) {
        if (dialog.presetButton(n)->isSelected())
            marked << n;
    }
    return marked;
}

} // namespace

class TestDialogMode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void layoutAndTexts();
    // Qt Test calls a slot ending in _data first and then runs the slot of the same name once for
    // each row it added.
    void saveOffersTheFileOnlyWhenBothHalvesAreReady_data();
    void saveOffersTheFileOnlyWhenBothHalvesAreReady();
    void recallOffersTheFile();
    void resetDataReadyWithdrawsTheFile();
    void currentPresetIsMarked_data();
    void currentPresetIsMarked();
    void choosingASlotMarksItAndReportsIt();
    void fileChoice_data();
    void fileChoice();
    void fileDialogsListThePresets_data();
    void fileDialogsListThePresets();
    void hintLanguage();
    void presetRequest_data();
    void presetRequest();
};

void TestDialogMode::initTestCase()
{
    // Qt Test runs this slot once, before the first test, so the resources are in place for the
    // dialogs built later.
    routingtest::loadResources();
}

void TestDialogMode::layoutAndTexts()
{
    const auto dialog = openDialog(DialogMode::MODE_KIND_SAVE, 1);
    // The last two numbers given to init become the dialog's size.
    QCOMPARE(dialog->size(), QSize(359, 231));
    QCOMPARE(dialog->kind(), int(DialogMode::MODE_KIND_SAVE));
    QCOMPARE(dialog->titleLabel()->text(), QString("  保存"));
    QCOMPARE(dialog->fileButton()->text(), QString("导出"));
    QCOMPARE(dialog->fileButton()->geometry(), QRect(230, 172, 98, 36));
    QVERIFY(routingtest::childWithText<Label>(dialog.get(), "保存为内置音效："));
    QVERIFY(routingtest::childWithText<Label>(dialog.get(), "保存为电脑文件："));
    // The positions are listed because the spacing is uneven: the steps are 54, 54, 53, 54 and 54
    // pixels. Button n takes xs[n - 1], so button 4 sits at 182.
    const int xs[] = { 21, 75, 129, 182, 236, 290 };
    for (int n = 1; n <= 6; ++n) {
        QCOMPARE(dialog->presetButton(n)->geometry(), QRect(xs[n - 1], 84, 36, 36));
        QCOMPARE(dialog->presetButton(n)->text(), QString("M%1").arg(n));
        QCOMPARE(dialog->presetButton(n)->id(), n);
    }
    // Numbers just outside 1 to 6 give a null pointer, which callers have to check before using
    // the result.
    QVERIFY(!dialog->presetButton(0));
    QVERIFY(!dialog->presetButton(7));
    // The captions take the configured font (12px, #FEFEFE, 400).
    const Label* caption = routingtest::childWithText<Label>(dialog.get(), "保存为内置音效：");
    QVERIFY(StyleSheetRegistry::applied(caption).contains("font-size:12px"));
    QVERIFY(StyleSheetRegistry::applied(caption).contains("color:#FEFEFE"));
    QCOMPARE(dialog->hintLabel()->text(), QString("请点击输入输出设置按钮加载数据"));
    QVERIFY(dialog->hintLabel()->wordWrap());
}

void TestDialogMode::saveOffersTheFileOnlyWhenBothHalvesAreReady_data()
{
    QTest::addColumn<bool>("inputReady");
    QTest::addColumn<bool>("outputReady");
    QTest::newRow("neither") << false << false;
    QTest::newRow("input only") << true << false;
    QTest::newRow("output only") << false << true;
    QTest::newRow("both") << true << true;
}

void TestDialogMode::saveOffersTheFileOnlyWhenBothHalvesAreReady()
{
    QFETCH(bool, inputReady);
    QFETCH(bool, outputReady);
    const auto dialog = openDialog(DialogMode::MODE_KIND_SAVE, 1, inputReady, outputReady);
    const bool both = inputReady && outputReady;
    QCOMPARE(dialog->fileButton()->isEnabled(), both);
    // The hint is the opposite of the button: with only the input ready, the button is disabled
    // and the hint is shown. isHidden is used because the dialog itself is never shown here, and
    // isVisible would be false for its children in either case.
    QCOMPARE(dialog->hintLabel()->isHidden(), both);

    // The missing half arriving later offers it; a false never withdraws it.
    dialog->setInputDataReady(true);
    dialog->setOutputDataReady(true);
    QVERIFY(dialog->fileButton()->isEnabled());
    // The button depends on what has arrived so far, not on the last value passed; resetDataReady
    // is the call that takes it back.
    dialog->setOutputDataReady(false);
    QVERIFY(dialog->fileButton()->isEnabled());
}

void TestDialogMode::recallOffersTheFile()
{
    const auto dialog = openDialog(DialogMode::MODE_KIND_RECALL, 1);
    // No ready flag was set, yet the file is offered: unlike a save, a recall does not wait for
    // data when it opens.
    QVERIFY(dialog->fileButton()->isEnabled());
    QVERIFY(dialog->hintLabel()->isHidden());
    QCOMPARE(dialog->fileButton()->text(), QString("导入"));
}

void TestDialogMode::resetDataReadyWithdrawsTheFile()
{
    const auto dialog = openDialog(DialogMode::MODE_KIND_RECALL, 1);
    dialog->resetDataReady();
    QVERIFY(!dialog->fileButton()->isEnabled());
    QVERIFY(!dialog->hintLabel()->isHidden());
    // As the title bar marks the caches after a recall in the output view.
    dialog->setInputDataReady(false);
    dialog->setOutputDataReady(true);
    // The reset cleared both halves, so the output alone is not enough; the false passed for the
    // input leaves that half missing.
    QVERIFY(!dialog->fileButton()->isEnabled());
    // The output flag set above is remembered, so the input completes the pair and the order of
    // the two calls does not matter.
    dialog->setInputDataReady(true);
    QVERIFY(dialog->fileButton()->isEnabled());
    QVERIFY(dialog->hintLabel()->isHidden());
}

void TestDialogMode::currentPresetIsMarked_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("marked");
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("4") << 4 << 4;
    QTest::newRow("6") << 6 << 6;
    // Numbers below 1 and above 6 fall back to slot 1, so one slot is marked whatever number comes
    // in.
    QTest::newRow("0 marks M1") << 0 << 1;
    QTest::newRow("7 marks M1") << 7 << 1;
    QTest::newRow("-3 marks M1") << -3 << 1;
}

void TestDialogMode::currentPresetIsMarked()
{
    QFETCH(int, current);
    QFETCH(int, marked);
    const auto dialog = openDialog(DialogMode::MODE_KIND_RECALL, current);
    QCOMPARE(markedSlots(*dialog), QList<int>{ marked });
    QCOMPARE(dialog->currentPresetButton(), dialog->presetButton(marked));
    StyleSheetRegistry& styles = StyleSheetRegistry::instance();
    // Checks the look separately from the selected state: the marked button must carry the ON
    // style sheet and the other five the OFF one.
    for (int n = 1; n <= 6; ++n)
        QCOMPARE(StyleSheetRegistry::applied(dialog->presetButton(n)), styles[n == marked ? "WidgetDlgMode_ON" : "WidgetDlgMode_OFF"]);
}

void TestDialogMode::choosingASlotMarksItAndReportsIt()
{
    ScriptedPrompt prompts;
    // Starting on slot 4 makes the click on slot 2 also prove that the old mark is taken away.
    const auto dialog = openDialog(DialogMode::MODE_KIND_SAVE, 4);
    QSignalSpy chosen(dialog.get(), &DialogMode::evt_modeClick);
    QSignalSpy file(dialog.get(), &DialogMode::evt_click);

    QTest::mouseClick(dialog->presetButton(2), Qt::LeftButton);
    QCOMPARE(markedSlots(*dialog), QList<int>{ 2 });
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.at(0).at(0).toInt(), 2);

    // The marked button stays marked and reports again.
    QTest::mouseClick(dialog->presetButton(2), Qt::LeftButton);
    QCOMPARE(markedSlots(*dialog), QList<int>{ 2 });
    QCOMPARE(chosen.size(), 2);
    QCOMPARE(chosen.at(1).at(0).toInt(), 2);
    // Choosing a slot stays apart from the file path: it neither emits evt_click nor opens a
    // prompt.
    QCOMPARE(file.size(), 0);
    QCOMPARE(prompts.count(), 0);
}

void TestDialogMode::fileChoice_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("filter");

    QTest::newRow("load a file") << int(DialogMode::MODE_KIND_RECALL) << "/tmp/presets/car.dat" << false << "选择"
                                 << "DATA(*.dat *.sce)";
    QTest::newRow("load cancelled") << int(DialogMode::MODE_KIND_RECALL) << "" << false << "选择"
                                    << "DATA(*.dat *.sce)";
    // The name has no suffix, so this row also shows that the dialog passes the path on without
    // adding .dat to it.
    QTest::newRow("save a file") << int(DialogMode::MODE_KIND_SAVE) << "/tmp/presets/新建" << true << "保存"
                                 << "DATA(*.dat)";
    QTest::newRow("save cancelled") << int(DialogMode::MODE_KIND_SAVE) << "" << true << "保存" << "DATA(*.dat)";
}

void TestDialogMode::fileChoice()
{
    QFETCH(int, kind);
    QFETCH(QString, answer);
    QFETCH(bool, save);
    QFETCH(QString, caption);
    QFETCH(QString, filter);

    ScriptedPrompt prompts;
    prompts.answer(answer);
    // Both flags are set because the file button of a save would otherwise be disabled and the
    // click would do nothing; for a recall openDialog ignores them.
    const auto dialog = openDialog(kind, 1, true, true);
    QSignalSpy chosen(dialog.get(), &DialogMode::evt_click);
    QSignalSpy slot(dialog.get(), &DialogMode::evt_modeClick);
    QSignalSpy finished(dialog.get(), &QDialog::finished);
    // open() returns at once, whereas exec() would hold the test in its own event loop before the
    // click could be sent.
    dialog->open();
    QVERIFY(dialog->isVisible());

    QTest::mouseClick(dialog->fileButton(), Qt::LeftButton);
    QCOMPARE(prompts.count(), 1);
    QCOMPARE(prompts.asked.at(0).kind, save ? ScriptedPrompt::SAVE_FILE : ScriptedPrompt::OPEN_FILE);
    QCOMPARE(prompts.asked.at(0).texts, QStringList { caption });
    QCOMPARE(prompts.asked.at(0).filter, filter);
    // The path as the file dialog gave it, also when empty; then the dialog closes.
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(), answer);
    QCOMPARE(slot.size(), 0);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(finished.size(), 1);
    // The result is Rejected even when a file was chosen, so a receiver has to go by evt_click and
    // its path, where an empty string means cancelled, and not by the dialog's result code.
    QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Rejected));
}

void TestDialogMode::fileDialogsListThePresets_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("listed");
    // The save filter DATA(*.dat) leaves out home.sce, which the recall filter DATA(*.dat *.sce)
    // lets in. The file notes.txt matches neither, and the folder appears in both rows.
    QTest::newRow("export") << int(DialogMode::MODE_KIND_SAVE) << QStringList { "car.dat", "older" };
    QTest::newRow("import") << int(DialogMode::MODE_KIND_RECALL) << QStringList { "car.dat", "home.sce", "older" };
}

void TestDialogMode::fileDialogsListThePresets()
{
    QFETCH(int, kind);
    QFETCH(QStringList, listed);
    QTemporaryDir dir;
    for (const char* name : { "car.dat", "home.sce", "notes.txt" }) {
        QFile file(dir.filePath(name));
        // Creating the file is enough, since only its name is matched; the QFile closes it when it
        // goes out of scope.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(dir.path()).mkdir("older"));

    ScriptedPrompt prompts;
    DialogMode dialog;
    dialog.init(kind, 1, "", "", "", "", 354, 166, 359, 231);
    // Here the flags come after init, which works as well as before it for offering the file.
    dialog.setInputDataReady(true);
    dialog.setOutputDataReady(true);
    // Calls the slot directly, so the prompt opens without the dialog being shown or its button
    // clicked.
    dialog.on_click();
    QCOMPARE(prompts.count(), 1);
    const ScriptedPrompt::Asked& asked = prompts.asked.at(0);
    QStringList shown =
        listedFiles(dir.path(), asked.kind == ScriptedPrompt::SAVE_FILE, asked.texts.value(0), asked.filter);
    // The expected lists are in sorted order, so the result is sorted as well and does not depend
    // on how the folder was read.
    shown.sort();
    QCOMPARE(shown, listed);
}

void TestDialogMode::hintLanguage()
{
    const auto dialog = openDialog(DialogMode::MODE_KIND_SAVE, 1);
    // The language comes from the number, 0 for English and 1 for Chinese; no translator is
    // installed in this test.
    dialog->retranslateHint(0);
    QCOMPARE(dialog->hintLabel()->text(), QString("Please click the input/output setting button to load data"));
    dialog->retranslateHint(1);
    QCOMPARE(dialog->hintLabel()->text(), QString("请点击输入输出设置按钮加载数据"));
}

void TestDialogMode::presetRequest_data()
{
    QTest::addColumn<int>("num");
    QTest::addColumn<bool>("store");
    QTest::addColumn<int>("byte");
    // Bit 7 says store and the lower bits hold the slot: 3 | 0x80 is 0x83, while a recall of 3
    // stays 0x03.
    QTest::newRow("store 3") << 3 << true << 0x83;
    QTest::newRow("recall 3") << 3 << false << 0x03;
    QTest::newRow("store 6") << 6 << true << 0x86;
    QTest::newRow("recall 1") << 1 << false << 0x01;
    // The number is cut to its low 7 bits before the store bit goes in.
    QTest::newRow("store 0x81") << 0x81 << true << 0x81;
    // 0x84 & 0x7F is 0x04. A bit 7 that comes in with the number is dropped, so it cannot turn a
    // recall into a store.
    QTest::newRow("recall 0x84") << 0x84 << false << 0x04;
}

void TestDialogMode::presetRequest()
{
    QFETCH(int, num);
    QFETCH(bool, store);
    QFETCH(int, byte);

    routingtest::Recorder recorder;
    recorder.requests.emplace_back(newPresetRequest(num, store));
    QCOMPARE(recorder.valueType(0), 26);
    QCOMPARE(recorder.attrId(0), int(Melkar_System_Mode));
    QCOMPARE(recorder.command(0), int(DEVICE_COMMAND_WRITE));
    // Both sides are cast to uint8_t because char may be signed, and 0x83 would then compare as
    // -125.
    QCOMPARE(uint8_t(recorder.payload(0, 1).at(0)), uint8_t(byte));
    QVERIFY(recorder.restIsZero(0, 1));
}

QTEST_MAIN(TestDialogMode)
#include "tst_dialogmode.moc"
