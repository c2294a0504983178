/*
 * Logs through Qt's message functions and checks what the open log windows then show: which lines,
 * in which order, with which prefix, and as plain text. A test builds its window before it logs,
 * because a window shows just the lines that come after it, and then reads the browser's document
 * back with lines() or matching(). The message handler is shared by the whole process, so
 * cleanup() deletes it after each test, when the test's windows on the stack are already gone. The
 * category filter is process-wide too and is installed once, before the first test.
 */
#include "applog/dialoglogger.h"
#include "applog/msghandlerwapper.h"

#include "support/exposed.h"
#include "support/skippingclock.h"

#include <QTest>

#include <QLoggingCategory>
#include <QScreen>
#include <QTextBlock>
#include <QTextBrowser>
#include <QThread>

namespace {

// Filter that was active before initTestCase(). Installing a filter runs it at once over the
// existing categories, when this is still null, so enableDefaultDebug() has to check it before the
// call.
QLoggingCategory::CategoryFilter g_previousFilter = nullptr;

// The test environment switches debug output off; these tests need it.
void enableDefaultDebug(QLoggingCategory* category)
{
    if (g_previousFilter)
        g_previousFilter(category);
    // Comes after the previous filter so that it overrides what that one decided for "default";
    // the other categories keep their setting.
    if (qstrcmp(category->categoryName(), "default") == 0)
        category->setEnabled(QtDebugMsg, true);
}

// What QT_LOGGING_RULES="*.debug=true" does.
void enableAllDebug(QLoggingCategory* category)
{
    // Does not call the previous filter, so Qt's own categories get debug output as well.
    category->setEnabled(QtDebugMsg, true);
}

// Returns one entry per text block. An empty document still has one empty block, so a single empty
// block counts as no lines.
QStringList lines(const DialogLogger& window)
{
    QStringList list;
    for (QTextBlock block = window.browser()->document()->begin(); block.isValid(); block = block.next())
        list.append(block.text());
    if (list.size() == 1 && list.first().isEmpty())
        list.clear();
    return list;
}

// Keeps the lines that contain the marker, so a test can ignore whatever else was logged
// meanwhile.
QStringList matching(const DialogLogger& window, const QString& marker)
{
    return lines(window).filter(marker);
}

} // namespace

// The log window and the process-wide message handler behind it. Every test leaves
// Qt's default message output in place when it ends.
class TestLogger : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void earlierLinesAreNotShown();
    void prefixes_data();
    void prefixes();
    void lastLinesKept();
    void linesOfAnotherThreadInOrder();
    void everyWindowShowsLaterLines();
    void markupShownAsText();
    void escapeHidesTheWindow();
    void qtDebugOutputSwitchedOn();
    void destroyingTheWrapperRestoresDefaultOutput();
};

void TestLogger::initTestCase()
{
    // A wait for what the events bring passes at once when they bring nothing.
    SkippingClock::install();
    g_previousFilter = QLoggingCategory::installFilter(enableDefaultDebug);
}

void TestLogger::cleanup()
{
    delete MsgHandlerWapper::instance();
}

void TestLogger::earlierLinesAreNotShown()
{
    qDebug("before the window");
    DialogLogger window;
    qDebug("after the window");
    // The filter text fits both messages, so an earlier line that slipped in would make the list
    // too long.
    QCOMPARE(lines(window).filter("the window"), QStringList{"Debug: after the window"});
}

void TestLogger::prefixes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("line");
    QTest::newRow("debug") << int(QtDebugMsg) << "Debug: 发送链接指令";
    QTest::newRow("warning") << int(QtWarningMsg) << "Warning: 发送链接指令";
    QTest::newRow("critical") << int(QtCriticalMsg) << "Critical: 发送链接指令";
    // An info line has no word in front, but the separating space stays, so the expected text
    // starts with a blank.
    QTest::newRow("info") << int(QtInfoMsg) << " 发送链接指令";
}

void TestLogger::prefixes()
{
    QFETCH(int, type);
    QFETCH(QString, line);
    DialogLogger window;
    switch (type) {
    case QtDebugMsg:
        // Streaming a const char* adds no quotes, unlike a QString, and QDebug drops the space
        // after the last item, so the text arrives exactly as written.
        qDebug() << "发送链接指令";
        break;
    case QtWarningMsg:
        qWarning() << "发送链接指令";
        break;
    case QtCriticalMsg:
        qCritical() << "发送链接指令";
        break;
    default:
        qInfo() << "发送链接指令";
        break;
    }
    QCOMPARE(lines(window), QStringList{line});
    // A fatal message ends the program, so its line is checked without sending it.
    QCOMPARE(MsgHandlerWapper::formatLine(QtFatalMsg, "x"), QString("Fatal: x"));
}

void TestLogger::lastLinesKept()
{
    DialogLogger window;
    for (int i = 1; i <= 250; ++i)
        qDebug("line %d", i);
    const QStringList shown = lines(window);
    // Of 250 lines the first 50 must be gone: 51 to 250 are 200 lines, which has to equal
    // MAX_LINES.
    QCOMPARE(shown.size(), DialogLogger::MAX_LINES);
    QCOMPARE(shown.first(), QString("Debug: line 51"));
    QCOMPARE(shown.last(), QString("Debug: line 250"));
}

void TestLogger::linesOfAnotherThreadInOrder()
{
    DialogLogger window;
    QThread* worker = QThread::create([] {
        for (int i = 0; i < 100; ++i)
            qWarning("device thread %d", i);
    });
    worker->start();
    QVERIFY(worker->wait(20000));
    delete worker;

    // wait() blocked this thread without running its events, so lines that are delivered through
    // the event loop can still be on their way; this check runs the loop until all 100 are there.
    QTRY_COMPARE_WITH_TIMEOUT(matching(window, "device thread").size(), 100, 20000);
    const QStringList shown = matching(window, "device thread");
    for (int i = 0; i < 100; ++i)
        QCOMPARE(shown.at(i), QString("Warning: device thread %1").arg(i));
}

void TestLogger::everyWindowShowsLaterLines()
{
    DialogLogger first;
    qDebug("one");
    DialogLogger second;
    qDebug("two");
    first.hide();
    qDebug("three");
    // The first window was hidden before "three" and still has to hold it; the second was built
    // after "one" and must lack it.
    QCOMPARE(matching(first, "Debug: "), (QStringList{"Debug: one", "Debug: two", "Debug: three"}));
    QCOMPARE(matching(second, "Debug: "), (QStringList{"Debug: two", "Debug: three"}));
}

void TestLogger::markupShownAsText()
{
    DialogLogger window;
    qWarning("<b>path</b> C:/a&amp;b <img src=x>");
    qDebug("<html><body><p>dev</p></body></html>");
    QCOMPARE(lines(window), (QStringList{"Warning: <b>path</b> C:/a&amp;b <img src=x>",
                                         "Debug: <html><body><p>dev</p></body></html>"}));
}

void TestLogger::escapeHidesTheWindow()
{
    DialogLogger window;
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!window.closeButton());
    // 600 x 800 where the screen has the room; the offscreen screen is 800 x 600.
    const QSize room = window.screen()->availableGeometry().size();
    // boundedTo() takes the smaller value of each dimension: with 800 x 600 available, 600 x 800
    // becomes 600 x 600.
    QCOMPARE(window.size(), QSize(600, 800).boundedTo(room));
    QVERIFY(window.height() < 800);
    // The browser leaves 10 pixels free at the right and at the bottom, so a 600 x 600 window has
    // a 590 x 590 browser.
    QCOMPARE(window.browser()->geometry(), QRect(0, 0, window.width() - 10, window.height() - 10));
    QVERIFY(showExposed(&window));
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(!window.isVisible());
    // Hidden, it keeps showing what is logged.
    qDebug("while hidden");
    QCOMPARE(matching(window, "while hidden").size(), 1);
}

// With every debug category on, showing a line makes Qt's own classes log; such a
// line goes to standard error, never back into the window, so the window is not fed
// its own output for ever.
void TestLogger::qtDebugOutputSwitchedOn()
{
    const QLoggingCategory::CategoryFilter previous = QLoggingCategory::installFilter(enableAllDebug);
    {
        DialogLogger window;
        QVERIFY(showExposed(&window));
        qDebug("with Qt's debug output");
        SkippingClock::letPass(50);
        qWarning("and another line");
        // Comparing the whole list also catches a line that was shown twice.
        QCOMPARE(matching(window, "with Qt's debug output"), QStringList{"Debug: with Qt's debug output"});
        QCOMPARE(matching(window, "and another line"), QStringList{"Warning: and another line"});
    }
    QLoggingCategory::installFilter(previous);
}

void TestLogger::destroyingTheWrapperRestoresDefaultOutput()
{
    {
        DialogLogger window;
        qDebug("shown");
    }
    delete MsgHandlerWapper::instance();
    // Qt returns the active handler only when another one is installed, so the test swaps in the
    // default to learn it and puts it back afterwards.
    const QtMessageHandler current = qInstallMessageHandler(nullptr);
    QVERIFY(current != &MsgHandlerWapper::handleMessage);
    qInstallMessageHandler(current);
}

QTEST_MAIN(TestLogger)
#include "tst_logger.moc"
