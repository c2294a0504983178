/*
 * Drives a number field through its three sources of change: values set by code, text the user
 * types, and steps by key or wheel. Values shown by code are silent, while Enter, leaving an
 * edited field and steps report through evt_valueChanged, which the tests record with a signal
 * spy. Each test gets a fresh window with the field and a plain edit beside it; moving the focus
 * to that edit is how a test leaves the field. Unless a test calls init again, the field starts at
 * 1000 and runs from 19.6, shown as OFF, to 20600.
 */
#include "app/uiglobalconfig.h"
#include "controls/controltest.h"
#include "controls/lineeditnum.h"

#include "support/exposed.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>

using namespace controltest;

namespace {

// Counts the wheel events that reach it.
struct WheelHost : QWidget {
    int wheels = 0;
    void wheelEvent(QWheelEvent* event) override
    {
        ++wheels;
        event->accept();
    }
};

} // namespace

class TestLineEditNum : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void codeValuesAreSilent_data();
    void codeValuesAreSilent();
    void typedText_data();
    void typedText();
    void endTextFollowsRangeNotLimits_data();
    void endTextFollowsRangeNotLimits();
    void enterAlwaysReports();
    void leavingUnchangedFieldReportsNothing();
    void leavingEndText();
    void pendingTextCommittedOnRequest();
    void noNegativeZero_data();
    void noNegativeZero();
    void shownDecimalsDoNotMoveTheValue();
    void stepsByKeysAndWheel();
    void userValuesStayInsideRangeAndLimits();
    void limitPushes();
    void wholeNumbersFrom10000();
    void activation();
    void skipFlagClearedByTyping();
    void leftRightMoveAlongFocusChain();

private:
    // Owns the two edits, so deleting it in cleanup frees them as well.
    QWidget* m_host = nullptr;
    LineEditNum* m_edit = nullptr;
    QLineEdit* m_other = nullptr;
};

void TestLineEditNum::init()
{
    m_host = new QWidget;
    m_edit = new LineEditNum(m_host);
    m_other = new QLineEdit(m_host);
    m_other->move(0, 40);
    m_edit->init(0, 0, 80, 20, QString(), highPassAttribute(1000.0f));
    // The window has to be active before a test calls setFocus: Qt delivers focus-in and focus-out
    // inside the active window, and the commits on leaving hang on them.
    QVERIFY(showActive(m_host));
}

void TestLineEditNum::cleanup()
{
    // The config is shared and outlives the window, so its page is emptied before the fields it
    // may list are deleted.
    UIGlobalConfig::instance()->setFocusPage(1, {});
    UIGlobalConfig::instance()->activateFocusPage(1);
    delete m_host;
    m_host = nullptr;
}

void TestLineEditNum::codeValuesAreSilent_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("stored");
    QTest::newRow("minimum shows its text") << 19.6f << "OFF" << 19.6f;
    QTest::newRow("number with unit") << 1000.0f << "1000.0Hz" << 1000.0f;
    QTest::newRow("below range") << 5.0f << "OFF" << 19.6f;
    QTest::newRow("above range") << 30000.0f << "20600.0Hz" << 20600.0f;
    // The text is rounded to one decimal, the stored value is not: 440.06 stays 440.06 under the
    // text 440.1Hz.
    QTest::newRow("rounded on show") << 440.06f << "440.1Hz" << 440.06f;
}

void TestLineEditNum::codeValuesAreSilent()
{
    QFETCH(float, value);
    QFETCH(QString, text);
    QFETCH(float, stored);
    QSignalSpy changed(m_edit, &LineEdit::evt_valueChanged);

    m_edit->on_updateUi(value);
    QCOMPARE(m_edit->text(), text);
    QCOMPARE(m_edit->value(), stored);
    m_edit->setDisplayValue(value);
    QCOMPARE(m_edit->text(), text);
    // A garbled value leaves the field as it is.
    m_edit->on_updateUi(qQNaN());
    // An infinity clamped like 30000 would show 20600.0Hz, so the text compare catches it in every
    // row but the one already at the maximum.
    m_edit->on_updateUi(qInf());
    QCOMPARE(m_edit->text(), text);
    QCOMPARE(changed.count(), 0);
}

void TestLineEditNum::typedText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QList<float>>("emitted");
    const QList<float> none;
    // Each row is added twice, since Enter and leaving the field must commit the same text alike.
    for (bool byEnter : {true, false}) {
        const char* how = byEnter ? "Enter" : "focus-out";
        auto row = [&](const char* name) -> QTestData& { return QTest::addRow("%s, %s", name, how); };
        row("number") << "2000" << byEnter << "2000.0Hz" << QList<float>{2000.0f};
        row("number with unit") << "2000Hz" << byEnter << "2000.0Hz" << QList<float>{2000.0f};
        row("spaces") << " 1500 " << byEnter << "1500.0Hz" << QList<float>{1500.0f};
        row("above range") << "30000" << byEnter << "20600.0Hz" << QList<float>{20600.0f};
        // 1e50 is beyond the largest float, about 3.4e38, yet it is a number and clamps to the
        // maximum; the word inf further down is refused.
        row("huge") << "1e50" << byEnter << "20600.0Hz" << QList<float>{20600.0f};
        row("below range") << "5" << byEnter << "OFF" << QList<float>{19.6f};
        row("end text") << "OFF" << byEnter << "OFF" << QList<float>{19.6f};
        row("empty") << "" << byEnter << "1000.0Hz" << none;
        row("unit only") << "Hz" << byEnter << "1000.0Hz" << none;
        row("minus") << "-" << byEnter << "1000.0Hz" << none;
        row("letters") << "abc" << byEnter << "1000.0Hz" << none;
        row("nan") << "nan" << byEnter << "1000.0Hz" << none;
        row("inf") << "inf" << byEnter << "1000.0Hz" << none;
        row("-inf") << "-inf" << byEnter << "1000.0Hz" << none;
        // The end text is matched with its case, so off is refused like other letters and the old
        // value returns.
        row("end text lower case") << "off" << byEnter << "1000.0Hz" << none;
        // The value reported is the number shown.
        row("more decimals than shown") << "440.06" << byEnter << "440.1Hz" << QList<float>{440.1f};
        row("a half of the last decimal") << "1234.55" << byEnter << "1234.6Hz" << QList<float>{1234.6f};
    }
}

void TestLineEditNum::typedText()
{
    QFETCH(QString, typed);
    QFETCH(bool, byEnter);
    QFETCH(QString, shown);
    QFETCH(QList<float>, emitted);

    m_edit->setFocus();
    QSignalSpy changed(m_edit, &LineEdit::evt_valueChanged);
    // Emptied by keys first, because the empty row types nothing and would otherwise leave
    // 1000.0Hz standing.
    m_edit->selectAll();
    QTest::keyClick(m_edit, Qt::Key_Backspace);
    QTest::keyClicks(m_edit, typed);
    if (byEnter)
        QTest::keyClick(m_edit, Qt::Key_Return);
    else
        m_other->setFocus();

    QCOMPARE(m_edit->text(), shown);
    QCOMPARE(values(changed), emitted);
    if (emitted.isEmpty())
        QCOMPARE(m_edit->value(), 1000.0f);
    else
        QCOMPARE(m_edit->value(), emitted.last());
}

void TestLineEditNum::endTextFollowsRangeNotLimits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<float>("value");
    QTest::newRow("above the limit") << "150" << "100.0" << 100.0f;
    // OFF stands for an end of the range, but the limit of 100 holds it back; as 100 is not that
    // end, the number is shown and not the text.
    QTest::newRow("the end text") << "OFF" << "100.0" << 100.0f;
    QTest::newRow("below the limit") << "10" << "50.0" << 50.0f;
}

void TestLineEditNum::endTextFollowsRangeNotLimits()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(float, value);
    m_edit->init(0, 0, 80, 20, QString(), limitedAttribute());
    QSignalSpy changed(m_edit, &LineEdit::evt_valueChanged);
    m_edit->setText(typed);
    QTest::keyClick(m_edit, Qt::Key_Return);
    QCOMPARE(m_edit->text(), shown);
    QCOMPARE(values(changed), QList<float>{value});
}

void TestLineEditNum::enterAlwaysReports()
{
    QSignalSpy changed(m_edit, &LineEdit::evt_valueChanged);
    QTest::keyClick(m_edit, Qt::Key_Return);
    QCOMPARE(values(changed), QList<float>{1000.0f});

    // On the minimum text, Enter commits the minimum, not 0.
    m_edit->on_updateUi(19.6f);
    // Key_Enter is the key of the number pad, Key_Return above the one of the main block; both
    // commit.
    QTest::keyClick(m_edit, Qt::Key_Enter);
    QCOMPARE(values(changed).last(), 19.6f);
    QCOMPARE(m_edit->text(), QString("OFF"));
}

void TestLineEditNum::leavingUnchangedFieldReportsNothing()
{
    m_edit->setFocus();
    QSignalSpy changed(m_edit, &LineEdit::evt_valueChanged);
    m_other->setFocus();
    QCOMPARE(changed.count(), 0);
}

// An end text left as it was reports nothing, as any unchanged field; one typed over
// another value reports the end's value.
void TestLineEditNum::leavingEndText()
{
    m_edit->on_updateUi(19.6f);
    m_edit->setFocus();
    QSignalSpy changed(m_edit, &LineEdit::evt_valueChanged);
    m_other->setFocus();
    QVERIFY(changed.isEmpty());
    m_edit->commitPending();
    QVERIFY(changed.isEmpty());

    // 158 takes the place of OFF, so the text typed next is a real change.
    m_edit->on_updateUi(158.0f);
    m_edit->setFocus();
    m_edit->selectAll();
    QTest::keyClicks(m_edit, "OFF");
    m_other->setFocus();
    QCOMPARE(values(changed), QList<float>{19.6f});
}

// What is typed and not committed is committed on request, once.
void TestLineEditNum::pendingTextCommittedOnRequest()
{
    m_edit->setFocus();
    m_edit->selectAll();
    QTest::keyClicks(m_edit, "300");
    QSignalSpy changed(m_edit, &LineEdit::evt_valueChanged);
    m_edit->commitPending();
    QCOMPARE(values(changed), QList<float>{300.0f});
    // Leaving would report a second time if the request had not marked the text as committed.
    m_other->setFocus();
    QCOMPARE(changed.count(), 1);
}

void TestLineEditNum::noNegativeZero_data()
{
    QTest::addColumn<QString>("typed");  // empty: shown by code
    QTest::addColumn<float>("value");
    QTest::newRow("typed -0.01") << "-0.01" << 0.0f;
    QTest::newRow("typed -0") << "-0" << 0.0f;
    QTest::newRow("shown -0.04") << "" << -0.04f;
    QTest::newRow("shown -0.0") << "" << -0.0f;
}

void TestLineEditNum::noNegativeZero()
{
    QFETCH(QString, typed);
    QFETCH(float, value);
    ValueAttribute attr;
    attr.max = 6.0f;
    // The range spans zero, so clamping cannot hide a minus sign that was kept; -0.04 rounds to
    // zero at one decimal and must show as 0.0.
    attr.min = -60.0f;
    attr.step = 0.1f;
    attr.decimals = 1;
    m_edit->init(0, 0, 80, 20, QString(), attr);
    if (typed.isEmpty()) {
        m_edit->on_updateUi(value);
    } else {
        m_edit->setFocus();
        m_edit->selectAll();
        QTest::keyClicks(m_edit, typed);
        QTest::keyClick(m_edit, Qt::Key_Return);
        // -0.0 compares equal to 0.0, so only the sign bit tells them apart.
        QVERIFY(!std::signbit(m_edit->value()));
    }
    QCOMPARE(m_edit->text(), QString("0.0"));
}

void TestLineEditNum::shownDecimalsDoNotMoveTheValue()
{
    ValueAttribute attr;
    attr.max = 20.0f;
    attr.min = 0.0f;
    // Shown with two decimals, 0.023 reads 0.02. Taking the value back from an untouched text
    // would shift it, which leaving and Enter both must avoid.
    attr.value = 0.023f;
    attr.step = 0.023f;
    attr.decimals = 2;
    attr.unit = "ms";
    m_edit->init(0, 0, 80, 20, QString(), attr);
    QCOMPARE(m_edit->text(), QString("0.02ms"));
    m_edit->setFocus();
    QSignalSpy changed(m_edit, &LineEdit::evt_valueChanged);
    m_other->setFocus();
    QCOMPARE(changed.count(), 0);
    QCOMPARE(m_edit->value(), 0.023f);
    QTest::keyClick(m_edit, Qt::Key_Return);
    QCOMPARE(values(changed), QList<float>{0.023f});
}

void TestLineEditNum::stepsByKeysAndWheel()
{
    WheelHost parent;
    LineEditNum* edit = new LineEditNum(&parent);
    ValueAttribute attr = highPassAttribute(1000.0f);
    // Half a step below the top: one step of 0.1 would give 20600.05, which is clamped to 20600,
    // and the second Up has nowhere left to go yet still reports.
    attr.value = 20599.95f;
    edit->init(0, 0, 80, 20, QString(), attr);
    QSignalSpy changed(edit, &LineEdit::evt_valueChanged);

    // At the top the Up key reports the maximum again.
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(edit, Qt::Key_Up);
    QCOMPARE(values(changed), (QList<float>{20600.0f, 20600.0f}));
    QTest::keyClick(edit, Qt::Key_Down);
    QCOMPARE(values(changed).last(), 20599.9f);

    // A wheel notch steps the edit and reaches the parent too.
    wheel(edit, -120);
    // One notch is 120 units; a negative turn steps down by 0.1, as the Down key does.
    QCOMPARE(values(changed).last(), 20599.8f);
    wheel(edit, 120);
    QCOMPARE(values(changed).last(), 20599.9f);
    QCOMPARE(parent.wheels, 2);
    QCOMPARE(changed.count(), 5);
}

// The limits narrow the range and never widen it; code shows inside the range only,
// the user's values stay inside both, and each is reported as it then shows.
void TestLineEditNum::userValuesStayInsideRangeAndLimits()
{
    ValueAttribute attr = highPassAttribute(19.6f);
    attr.limitMin = 0.0f;  // below the range
    m_edit->init(0, 0, 80, 20, QString(), attr);
    QSignalSpy changed(m_edit, &LineEdit::evt_valueChanged);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(m_edit, Qt::Key_Down);
    QCOMPARE(values(changed), (QList<float>{ 19.6f, 19.6f, 19.6f }));
    QCOMPARE(m_edit->text(), QString("OFF"));
    // 0 meets the limit but not the range, whose minimum wins.
    m_edit->setText("0");
    QTest::keyClick(m_edit, Qt::Key_Return);
    QCOMPARE(values(changed).last(), 19.6f);

    m_edit->storeLimitMin(1000.0f);
    m_edit->on_updateUi(500.0f);  // a device value below the limit is shown as it is
    QCOMPARE(m_edit->text(), QString("500.0Hz"));
    QCOMPARE(m_edit->value(), 500.0f);
    // One step up from 500 gives 500.1, still under the limit, so the value jumps to 1000.
    QTest::keyClick(m_edit, Qt::Key_Up);  // the user's step goes to the limit
    QCOMPARE(values(changed).last(), 1000.0f);
    QCOMPARE(m_edit->text(), QString("1000.0Hz"));

    // A code value between the decimals, stepped: the step lands on a shown number.
    m_edit->on_updateUi(1234.56f);
    // 1234.56 - 0.1 = 1234.46, which one decimal shows as 1234.5; that number is stored and
    // reported.
    QTest::keyClick(m_edit, Qt::Key_Down);
    QCOMPARE(values(changed).last(), 1234.5f);
    QCOMPARE(m_edit->value(), 1234.5f);
}

void TestLineEditNum::limitPushes()
{
    ValueAttribute attr;
    attr.max = 200.0f;
    attr.min = 0.0f;
    attr.value = 60.0f;
    attr.decimals = 0;
    m_edit->init(0, 0, 80, 20, QString(), attr);
    QSignalSpy changed(m_edit, &LineEdit::evt_valueChanged);

    // 60 lies under the new limit, so it is moved to 80 and reported, although code and not the
    // user set the limit.
    m_edit->setLimitMin(80.0f);
    QCOMPARE(values(changed), QList<float>{80.0f});
    QCOMPARE(m_edit->text(), QString("80"));
    m_edit->on_updateUi(90.0f);
    m_edit->setLimitMin(85.0f);
    QCOMPARE(changed.count(), 1);

    // This maximum is below the minimum limit of 85 set just before, and the limit set last
    // decides: 90 goes to 70.
    m_edit->setLimitMax(70.0f);
    QCOMPARE(values(changed).last(), 70.0f);
    // Both limits change in one call with a single report, for the move from 70 to 40.
    m_edit->setLimits(10.0f, 40.0f);
    QCOMPARE(values(changed).last(), 40.0f);
    QCOMPARE(changed.count(), 3);
}

void TestLineEditNum::wholeNumbersFrom10000()
{
    ValueAttribute attr = highPassAttribute(1000.0f);
    attr.unit.clear();
    attr.wholeNumbersFrom10000 = true;
    m_edit->init(0, 0, 80, 20, QString(), attr);
    // From 10000 on the decimals are dropped: 12500 shows none, 1250 keeps one.
    m_edit->on_updateUi(12500.0f);
    QCOMPARE(m_edit->text(), QString("12500"));
    m_edit->on_updateUi(1250.0f);
    QCOMPARE(m_edit->text(), QString("1250.0"));
}

void TestLineEditNum::activation()
{
    // The focus is taken away before the spy exists, so the setFocus below is a true focus-in.
    m_other->setFocus();
    QSignalSpy activated(m_edit, &LineEditNum::evt_itemActivate);
    m_edit->setFocus();
    QTest::keyClick(m_edit, Qt::Key_Return);
    m_other->setFocus();
    // One signal each for focus-in, Enter and focus-out, and only the first carries true.
    QCOMPARE(activated.count(), 3);
    QCOMPARE(activated.at(0).at(0).toBool(), true);
    QCOMPARE(activated.at(1).at(0).toBool(), false);
    QCOMPARE(activated.at(2).at(0).toBool(), false);
    // The whole text is selected once the focus is in.
    m_edit->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(m_edit->selectedText(), m_edit->text(), 5000);
}

void TestLineEditNum::skipFlagClearedByTyping()
{
    QSignalSpy changed(m_edit, &LineEdit::evt_valueChanged);

    m_edit->setFocus();
    m_edit->skipNextCommit();
    m_edit->setText("3000");
    // 3000 differs from the stored 1000 and would be committed here; the armed flag drops it and
    // is used up by that.
    m_other->setFocus();
    QCOMPARE(changed.count(), 0);
    QVERIFY(!m_edit->isSkippingCommit());

    // What the user types is committed although the flag was armed before.
    m_edit->on_updateUi(1000.0f);
    m_edit->setFocus();
    m_edit->skipNextCommit();
    m_edit->selectAll();
    QTest::keyClicks(m_edit, "3000");
    m_other->setFocus();
    QCOMPARE(values(changed), QList<float>{3000.0f});
}

void TestLineEditNum::leftRightMoveAlongFocusChain()
{
    LineEditNum* second = new LineEditNum(m_host);
    second->init(100, 0, 80, 20, QString(), highPassAttribute(1000.0f));
    // A child added to a window already shown stays hidden until show is called, and a hidden
    // widget cannot take the focus.
    second->show();
    UIGlobalConfig::instance()->setFocusPage(1, {m_edit, second, m_other});
    UIGlobalConfig::instance()->activateFocusPage(1);
    QCOMPARE(QApplication::focusWidget(), m_edit);

    QTest::keyClick(m_edit, Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), second);
    QTest::keyClick(second, Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget(), m_edit);
    // Left on the first field wraps round to the last one in the page.
    QTest::keyClick(m_edit, Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget(), m_other);
}

QTEST_MAIN(TestLineEditNum)
#include "tst_lineeditnum.moc"
