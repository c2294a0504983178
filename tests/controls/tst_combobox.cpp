/*
 * Checks the combo box from three sides: which index changes it reports, how the arrow keys act on
 * it, and how its list looks when opened. Changes made by the user or through setCurrentIndex()
 * must come out as evt_indexChanged, while those made through setCurrentIndexNoEmit() must stay
 * silent without affecting the next report. The appearance tests build boxes in panels of their
 * own and compare grabbed pixels. They read sheets from StyleSheetRegistry, which therefore has to
 * be loaded before any test runs.
 */
#include "app/stylesheetregistry.h"
#include "app/uiglobalconfig.h"
#include "controls/combobox.h"

#include "support/exposed.h"

#include <QSignalSpy>
#include <QTest>

#include <QLineEdit>
#include <QListView>

class TestCombobox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void builtAsGiven();
    void codeIndexIsSilent_data();
    void codeIndexIsSilent();
    void userChoicesReportOnce();
    void baseSetterReports();
    void leftRightMoveFocus();
    void popupTakesTheStyleSheet_data();
    void popupTakesTheStyleSheet();
    void listMadeOnFirstOpen();

private:
    QWidget* m_host = nullptr;
    Combobox* m_box = nullptr;
};

void TestCombobox::initTestCase()
{
    StyleSheetRegistry::instance().clear();
    StyleSheetRegistry::load();
}

void TestCombobox::init()
{
    m_host = new QWidget;
    // The box is a child of the host, so deleting the host in cleanup() deletes it too.
    m_box = new Combobox(m_host);
    m_box->init("unused", 5, 6, 80, 22, "unused", {"6dB", "12dB", "18dB", "24dB"});
    // The key and focus tests need an active window, so the host is shown before each test.
    QVERIFY(showActive(m_host));
}

void TestCombobox::cleanup()
{
    // The focus page is emptied before the widgets are deleted, because the config is a singleton
    // and would otherwise keep pointers to them.
    UIGlobalConfig::instance()->setFocusPage(1, {});
    UIGlobalConfig::instance()->activateFocusPage(1);
    delete m_host;
    m_host = nullptr;
}

void TestCombobox::builtAsGiven()
{
    QCOMPARE(m_box->geometry(), QRect(5, 6, 80, 22));
    QCOMPARE(m_box->count(), 4);
    QCOMPARE(m_box->index(), 0);
    QCOMPARE(StyleSheetRegistry::applied(m_box), StyleSheetRegistry::instance()["QComboBoxUniversal"]);
    QVERIFY(qobject_cast<QListView*>(m_box->view()));
    // A second set-up adds its entries to those already there, 4 + 1 = 5, but replaces the
    // geometry.
    m_box->initRect(QRect(1, 2, 60, 20), QString(), {"30dB"});
    QCOMPARE(m_box->count(), 5);
    QCOMPARE(m_box->geometry(), QRect(1, 2, 60, 20));
}

// Each row: indices set by code, then one user choice, which must come out.
void TestCombobox::codeIndexIsSilent_data()
{
    // With four entries the valid indices are 0 to 3; anything else leaves no entry chosen, index
    // -1. Several rows repeat an index because the second call changes nothing. A box that waited
    // for a change to end its silence would then swallow the user's next choice.
    QTest::addColumn<QList<int>>("codeIndices");
    QTest::addColumn<int>("expectedAfterCode");
    QTest::newRow("index already shown") << QList<int>{0} << 0;
    QTest::newRow("new index") << QList<int>{2} << 2;
    QTest::newRow("two new indices") << QList<int>{2, 3} << 3;
    QTest::newRow("out of range twice") << QList<int>{9, 9} << -1;
    QTest::newRow("negative twice") << QList<int>{-1, -1} << -1;
    QTest::newRow("out of range, then back") << QList<int>{7, 1, 1} << 1;
}

void TestCombobox::codeIndexIsSilent()
{
    QFETCH(QList<int>, codeIndices);
    QFETCH(int, expectedAfterCode);
    QSignalSpy changed(m_box, &Combobox::evt_indexChanged);
    for (int index : codeIndices)
        m_box->setCurrentIndexNoEmit(index);
    QCOMPARE(m_box->index(), expectedAfterCode);
    QCOMPARE(changed.count(), 0);

    // The user's next choice is reported.
    const bool atEnd = expectedAfterCode == 3;
    // Down moves to the next entry, and from -1 to entry 0. On the last entry, 3, there is nothing
    // below, so the key is Up and the target 2. For the codes 7, 1, 1 the index ends at 1 and Down
    // must report 2.
    const int target = atEnd ? 2 : expectedAfterCode + 1;
    QTest::keyClick(m_box, atEnd ? Qt::Key_Up : Qt::Key_Down);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), target);
}

void TestCombobox::userChoicesReportOnce()
{
    QSignalSpy changed(m_box, &Combobox::evt_indexChanged);
    QTest::keyClick(m_box, Qt::Key_Down);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.last().at(0).toInt(), 1);

    // One notch towards the user, -120, moves one entry down, here from 1 to 2. The count rises by
    // exactly one for each action.
    QWheelEvent wheel(QPointF(10, 10), m_box->mapToGlobal(QPoint(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(m_box, &wheel);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.last().at(0).toInt(), 2);
}

void TestCombobox::baseSetterReports()
{
    QSignalSpy changed(m_box, &Combobox::evt_indexChanged);
    // The setter inherited from QComboBox is not silent, so code that must not trigger a report
    // has to use setCurrentIndexNoEmit().
    m_box->setCurrentIndex(3);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 3);
}

void TestCombobox::leftRightMoveFocus()
{
    QLineEdit* before = new QLineEdit(m_host);
    QLineEdit* after = new QLineEdit(m_host);
    // Children added to a window that is already visible start hidden, and a hidden widget cannot
    // take the focus.
    before->show();
    after->show();
    // Left and Right follow the order of this list, with the box in the middle.
    UIGlobalConfig::instance()->setFocusPage(1, QList<QWidget*>{before, m_box, after});
    UIGlobalConfig::instance()->activateFocusPage(1);
    m_box->setFocus();
    UIGlobalConfig::instance()->setCurrentFocusWidget(m_box);

    QSignalSpy changed(m_box, &Combobox::evt_indexChanged);
    QTest::keyClick(m_box, Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(before));
    m_box->setFocus();
    // The config keeps its own idea of the focused widget. After Left it no longer matches the
    // box, so it is set again together with the real focus before Right is tried.
    UIGlobalConfig::instance()->setCurrentFocusWidget(m_box);
    QTest::keyClick(m_box, Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(after));
    // Moving away must not change the chosen entry as a side effect.
    QCOMPARE(changed.count(), 0);
}

void TestCombobox::popupTakesTheStyleSheet_data()
{
    QTest::addColumn<QString>("laterSheet");  // given to the box after it is built
    QTest::addColumn<bool>("clearedFirst");
    QTest::addColumn<bool>("openedBefore");   // the list was open once before the change

    const QString universal = StyleSheetRegistry::instance()["QComboBoxUniversal"];
    const QString strip = StyleSheetRegistry::instance()["WidgetChannelCombox"];
    QTest::newRow("as built") << QString() << false << false;
    QTest::newRow("another sheet later") << strip << false << false;
    // The box already has this sheet from init(), so clearing it first is what makes giving it
    // again a real change.
    QTest::newRow("sheet cleared, then given again") << universal << true << false;
    QTest::newRow("sheet cleared and given again after opening") << strip << true << true;
}

// The list opens dark like the screens, also inside panels that have style sheets of
// their own (every panel of the program has), whatever sheet its owner gives it when.
void TestCombobox::popupTakesTheStyleSheet()
{
    QFETCH(QString, laterSheet);
    QFETCH(bool, clearedFirst);
    QFETCH(bool, openedBefore);

    QWidget panel;
    panel.setStyleSheet("Label{color:#9fb0c0;}");
    auto* box = new Combobox(&panel);
    box->init(QString(), 0, 0, 80, 22, QString(), {"6dB", "12dB", "18dB"});
    // Used at one of two moments: before the panel is first shown, or after the list has been
    // opened and closed once, when the list already exists and has to take the new sheet over.
    const auto giveSheet = [&] {
        if (clearedFirst)
            StyleSheetRegistry::apply(box, QString());
        if (!laterSheet.isEmpty())
            StyleSheetRegistry::apply(box, laterSheet);
    };
    // As the panels do it: while they are being built, before anything is shown.
    if (!openedBefore)
        giveSheet();
    QVERIFY(showExposed(&panel));
    if (openedBefore) {
        box->showPopup();
        QTRY_VERIFY(box->view()->isVisible());
        box->hidePopup();
        giveSheet();
    }
    box->showPopup();
    QTRY_VERIFY(box->view()->isVisible());
    // The picture is taken while the list is open, and the list is closed before the comparisons,
    // so a failing one leaves no popup on screen.
    const QImage list = box->view()->viewport()->grab().toImage();
    box->hidePopup();
    // Below the last item: the list's own background; the first item is the current one.
    QCOMPARE(list.pixelColor(list.width() - 3, list.height() - 3), QColor("#1d2733"));
    // Five pixels down lies within the first row, which carries the colour of the current entry.
    QCOMPARE(list.pixelColor(list.width() / 2, 5), QColor(0, 93, 134));
    QCOMPARE(box->count(), 3);
    // Styling must not detach the list from the entries of its box.
    QCOMPARE(box->view()->model(), box->model());
}

// A box makes its list when the list first opens; the list then looks as one made with
// the box, after the same changes of font and style sheet.
void TestCombobox::listMadeOnFirstOpen()
{
    QWidget panel;
    panel.setStyleSheet("Label{color:#9fb0c0;}");
    QFont large = panel.font();
    // The large font makes a list that missed the change differ visibly in the comparison below.
    large.setPixelSize(21);
    QList<Combobox*> boxes;
    // Box 0 gets its list before the font and sheet change, box 1 when it is first opened. They
    // stand 100 pixels apart, so the 80 pixel wide boxes do not overlap.
    for (const bool early : { true, false }) {
        auto* box = new Combobox(&panel);
        box->init(QString(), early ? 0 : 100, 0, 80, 22, QString(), { "6dB", "12dB", "18dB" });
        // Called for its side effect: asking for the view makes the list now.
        if (early)
            box->view();
        box->setFont(large);
        StyleSheetRegistry::apply(box, StyleSheetRegistry::instance()["WidgetChannelCombox"]);
        boxes.append(box);
    }
    QVERIFY(showExposed(&panel));
    // Neither the font, the sheet nor showing the panel may create the list. The search looks for
    // a child object because calling view() would make one.
    QVERIFY(!boxes.at(1)->findChild<QAbstractItemView*>());
    QCOMPARE(boxes.at(1)->font(), boxes.at(0)->font());

    QList<QImage> lists;
    for (Combobox* box : boxes) {
        box->showPopup();
        QTRY_VERIFY(box->view()->isVisible());
        // The whole popup window is grabbed, not just the entries, so its frame and size are
        // compared too.
        lists.append(box->view()->window()->grab().toImage());
        box->hidePopup();
    }
    QCOMPARE(lists.at(1).size(), lists.at(0).size());
    QVERIFY(lists.at(1) == lists.at(0));
    QCOMPARE(boxes.at(1)->view()->window()->font(), boxes.at(0)->view()->window()->font());
}

QTEST_MAIN(TestCombobox)
#include "tst_combobox.moc"
