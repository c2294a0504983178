/*
 * Checks how a prompt turns a described box into a modal dialog and into an answer, the index of
 * the button pressed or CLOSED. Prompt::current() gives the prompt in use. Since ask blocks until
 * the box ends, a test first queues its action with whenShown, which then runs inside the box's
 * own loop and has to end the box. The last two tests put another prompt in place for the length
 * of a scope and check that the former one is back in use afterwards.
 */
#include "app/stylesheetregistry.h"
#include "controls/dialogreset.h"
#include "controls/label.h"
#include "controls/prompt.h"
#include "controls/pushbutton.h"
#include "support/scriptedprompt.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Runs action on the box the program's prompt shows next, from inside its loop.
void whenShown(std::function<void(DialogReset*)> action)
{
    // The action is copied into the lambda, as this function has returned by the time the timer
    // fires. Test variables the action holds by reference are still alive then, because the caller
    // is blocked in ask.
    QTimer::singleShot(0, [action] {
        auto* box = qobject_cast<DialogReset*>(QApplication::activeModalWidget());
        QVERIFY(box);
        action(box);
    });
}

PromptBox resetBox()
{
    const QString style = StyleSheetRegistry::instance()["WidgetDlgButton"];
    // The order of the buttons fixes the answers: 清空 is 0, 默认 is 1 and 取消 is 2.
    return choiceBox(QStringLiteral("  提示"), QStringLiteral("输出配置清空或恢复默认"),
                     { QStringLiteral("清空"), QStringLiteral("默认"), QStringLiteral("取消") }, style,
                     StyleSheetRegistry::instance()["WidgetDlgResetLabel"]);
}

} // namespace

// The program's prompt shows the boxes described, modally over their parent, and
// answers with the button chosen.
class TestPrompt : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void boxAsDescribed();
    void answersWithTheButtonChosen_data();
    void answersWithTheButtonChosen();
    void parentClosedUnderTheBox();
    void installedPromptTakesTheBoxes();
    void silentPromptOpensNothing();
};

void TestPrompt::initTestCase()
{
    StyleSheetRegistry::instance().clear();
    StyleSheetRegistry::load();
}

void TestPrompt::boxAsDescribed()
{
    QWidget window;
    window.setGeometry(60, 40, 640, 480);
    window.show();
    bool checked = false;
    whenShown([&](DialogReset* box) {
        QCOMPARE(box->parentWidget(), &window);
        QVERIFY(box->isModal());
        QCOMPARE(box->size(), QSize(315, 194));
        QCOMPARE(box->titleLabel()->text(), QStringLiteral("  提示"));
        QList<Label*> labels = box->findChildren<Label*>();
        // The search also finds the title label, which is taken out to leave the text alone.
        labels.removeOne(box->titleLabel());
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.at(0)->text(), QStringLiteral("输出配置清空或恢复默认"));
        QCOMPARE(labels.at(0)->geometry(), QRect(0, 88, 315, 20));
        QCOMPARE(labels.at(0)->alignment(), Qt::AlignCenter);
        QCOMPARE(StyleSheetRegistry::applied(labels.at(0)), StyleSheetRegistry::instance()["WidgetDlgResetLabel"]);
        const QList<PushButtonSystem*> buttons = box->findChildren<PushButtonSystem*>();
        QCOMPARE(buttons.size(), 3);
        // Three buttons of 84 with gaps of 3 take 258 of the 315 pixels; the 57 left give a margin
        // of 28 on the left and 29 on the right.
        const QRect places[] = { { 28, 130, 84, 26 }, { 115, 130, 84, 26 }, { 202, 130, 84, 26 } };
        for (int i = 0; i < 3; ++i)
            QCOMPARE(buttons.at(i)->geometry(), places[i]);
        QCOMPARE(StyleSheetRegistry::applied(buttons.at(0)), StyleSheetRegistry::instance()["WidgetDlgButton"]);
        // Set after the last compare, since a failed one leaves just the lambda and the flag then
        // stays false.
        checked = true;
        box->closeButton()->click();
    });
    QCOMPARE(Prompt::current().ask(&window, resetBox()), Prompt::CLOSED);
    QVERIFY(checked);

    // A message: one text, word-wrapped where asked, and no button.
    whenShown([&](DialogReset* box) {
        QCOMPARE(box->size(), QSize(315, 130));
        QVERIFY(box->findChildren<PushButtonSystem*>().isEmpty());
        Label* text = box->findChildren<Label*>().last();
        QCOMPARE(text->geometry(), QRect(1, 54, 315, 44));
        QVERIFY(text->wordWrap());
        // Escape counts as closing the box, not as choosing a button.
        QTest::keyClick(box, Qt::Key_Escape);
    });
    const PromptBox message = messageBox(QStringLiteral("  提示"), QStringLiteral("升级成功!"), QRect(1, 54, 315, 44), true);
    QCOMPARE(Prompt::current().ask(&window, message), Prompt::CLOSED);
}

void TestPrompt::answersWithTheButtonChosen_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("first") << 0;
    QTest::newRow("second") << 1;
    QTest::newRow("last") << 2;
}

void TestPrompt::answersWithTheButtonChosen()
{
    QFETCH(int, button);
    QPointer<DialogReset> shown;
    whenShown([&](DialogReset* box) {
        shown = box;
        QTest::mouseClick(box->findChildren<PushButtonSystem*>().at(button), Qt::LeftButton);
    });
    // No parent is needed for a box to be shown and answered.
    QCOMPARE(Prompt::current().ask(nullptr, resetBox()), button);
    // The box is freed once the loop runs again.
    QTRY_VERIFY_WITH_TIMEOUT(shown.isNull(), 5000);
}

void TestPrompt::parentClosedUnderTheBox()
{
    auto* window = new QWidget;
    window->show();
    // The box is a child of window, so this deletes it in the middle of its own loop; ask must
    // still come back, and with CLOSED.
    whenShown([&](DialogReset*) { delete window; });
    QCOMPARE(Prompt::current().ask(window, resetBox()), Prompt::CLOSED);
}

void TestPrompt::installedPromptTakesTheBoxes()
{
    {
        ScriptedPrompt prompts;
        // Answers are used up in the order they are queued; this text names the second button,
        // hence the 1 returned by ask.
        prompts.answer(QStringLiteral("默认"));
        prompts.answer(QStringLiteral("/tmp/a.dat"));
        QCOMPARE(Prompt::current().ask(nullptr, resetBox()), 1);
        QCOMPARE(Prompt::current().fileName(nullptr, Prompt::SAVE_FILE, QStringLiteral("保存"), QString(),
                                            QStringLiteral("*.dat")),
                 QStringLiteral("/tmp/a.dat"));
        // Out of answers: a box is closed, a file choice cancelled.
        QCOMPARE(Prompt::current().ask(nullptr, resetBox()), Prompt::CLOSED);
        QVERIFY(Prompt::current().fileName(nullptr, Prompt::OPEN_FILE, QString(), QString(), QString()).isEmpty());
        // Requests that found no answer left are counted as well.
        QCOMPARE(prompts.count(), 4);
        QCOMPARE(prompts.asked.at(0).kind, ScriptedPrompt::CHOICE);
        QCOMPARE(prompts.asked.at(0).buttons, QStringList({ "清空", "默认", "取消" }));
        QCOMPARE(prompts.asked.at(1).kind, ScriptedPrompt::SAVE_FILE);
        QCOMPARE(prompts.asked.at(1).texts, QStringList { "保存" });
        QCOMPARE(prompts.text(2), QStringLiteral("输出配置清空或恢复默认"));
    }
    // Gone, and the program's prompt shows the boxes again.
    whenShown([](DialogReset* box) { box->closeButton()->click(); });
    QCOMPARE(Prompt::current().ask(nullptr, resetBox()), Prompt::CLOSED);
}

// At shutdown: no box opens, none is asked of the prompt in use, which is in use again
// afterwards.
void TestPrompt::silentPromptOpensNothing()
{
    ScriptedPrompt prompts;
    prompts.answer(QStringLiteral("默认"));
    {
        // Takes over from prompts until the block ends. The queued answer must outlast it, which
        // the final ask shows by returning 1.
        const SilentPrompt silent;
        QCOMPARE(Prompt::current().ask(nullptr, resetBox()), Prompt::CLOSED);
        QVERIFY(Prompt::current().fileName(nullptr, Prompt::OPEN_FILE, QString(), QString(), QString()).isEmpty());
        QVERIFY(!QApplication::activeModalWidget());
    }
    QCOMPARE(prompts.count(), 0);
    QCOMPARE(Prompt::current().ask(nullptr, resetBox()), 1);
}

QTEST_MAIN(TestPrompt)
#include "tst_prompt.moc"
