/*
 * Drives CurveDataManager through short text operations and checks which pages end up linked,
 * under which key page, and what their points then hold. Each row of linkGroups_data() gives the
 * operations for run(), the groups as groupsText() prints them and some values for pointValue() to
 * read back. The tests of links and values build their own manager with buildPages(), so no link
 * carries over from one row to the next; instanceIsShared() looks at the shared manager instead.
 * The remaining slots cover pages without curve data, the pages an edit reaches, page types and a
 * page that is created twice.
 */
#include "eq/curvedatamanager.h"

#include "eq/curvedata.h"
#include "eq/plotfixture.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// Pages 1 to 16 get curve data, so 17 is the first page without any; the checks that use 17 depend
// on this count.
constexpr int PAGE_COUNT = 16;

// Page p starts with gain p on every band, a low-pass at 1000 p Hz and a high-pass
// at 10 p Hz, so a copied point shows where it came from.
void buildPages(CurveDataManager& manager)
{
    for (int page = 1; page <= PAGE_COUNT; ++page) {
        manager.createCurveData(page);
        CurveData* data = manager.curveData(page);
        plotfixture::addPagePoints(*data);
        for (int band = 1; band <= plotfixture::BAND_COUNT; ++band)
            data->updatePoint(band, plotfixture::band(1000.0f, float(page), 4.3f));
        // One record serves both crossover points: Q 0.64 carries over to the high-pass, and only
        // type and frequency change. Page 3 gets 3000 Hz and 30 Hz.
        CurveInfo crossover;
        crossover.drawType = 5;
        crossover.Q = 0.64f;
        crossover.freq = 1000.0f * page;
        data->updatePoint(LOW_PASS_POINT_KEY, crossover);
        crossover.drawType = 6;
        crossover.freq = 10.0f * page;
        data->updatePoint(HIGH_PASS_POINT_KEY, crossover);
    }
}

// "3:3,5 9:9,10": every group with members, by key.
QString groupsText(const CurveDataManager& manager)
{
    QStringList groups;
    // Keys 0 and 17 belong to no page; scanning them too makes a group filed under either show up
    // in the text and fail the row.
    for (int key = 0; key <= PAGE_COUNT + 1; ++key) {
        const QList<int> members = manager.groupMembers(key);
        if (members.isEmpty())
            continue;
        // Members are printed in the manager's order, not sorted, so "3:3,7,5" and "3:3,5,7" are
        // different results.
        QStringList pages;
        for (int page : members)
            pages << QString::number(page);
        groups << QString("%1:%2").arg(key).arg(pages.join(','));
    }
    return groups.join(' ');
}

// A band's gain, or a crossover point's frequency.
float pointValue(const CurveDataManager& manager, int page, int key)
{
    // Callers name a page and key that have a point, since getPoint() gives null otherwise.
    // Crossover keys lie above the band keys: 2049 reads the low-pass and 2050 the high-pass.
    const CurveInfo* info = manager.getPoint(page, key);
    return key > plotfixture::BAND_COUNT ? info->freq : info->gain;
}

// Carries out one operation such as "set 5 7 9": a verb, then page, key and gain as whole numbers.
// QFAIL returns from this helper only, so after an unknown verb the test is marked failed but the
// caller's loop goes on.
void run(CurveDataManager& manager, const QString& operation)
{
    const QStringList words = operation.split(' ');
    // Past the last word value() gives an empty string, which toInt() reads as 0, so a forgotten
    // argument means page or key 0.
    auto arg = [&words](int i) { return words.value(i).toInt(); };
    const QString& verb = words.first();
    if (verb == "link")
        manager.setLinkGroup(arg(1), arg(2));
    else if (verb == "join")
        manager.joinGroupAsIs(arg(1), arg(2));
    else if (verb == "own")
        manager.setOwnPoint(arg(1), arg(2), plotfixture::band(1000.0f, float(arg(3)), 4.3f));
    else if (verb == "unlink")
        manager.unlinkPage(arg(1));
    else if (verb == "pair")
        manager.unlinkPair(arg(1), arg(2));
    else if (verb == "leader")
        manager.makeGroupLeader(arg(1));
    else if (verb == "clear")
        manager.clearAllLinks();
    else if (verb == "freeze")
        manager.freezePoint(arg(1), arg(2));
    else if (verb == "set")
        manager.setPoint(arg(1), arg(2), plotfixture::band(1000.0f, float(arg(3)), 4.3f));
    else
        QFAIL(qPrintable("unknown operation " + operation));
}

} // namespace

// Qt Test runs the private slots as tests, except that linkGroups_data() only supplies rows, and
// linkGroups() runs once for each of them.
class TestCurveDataManager : public QObject
{
    Q_OBJECT

private slots:
    void linkGroups_data();
    void linkGroups();
    void pagesWithoutCurveData();
    void reachedPages();
    void typesAndCurrentPage();
    void recreatedPageLeavesItsGroups();
    void instanceIsShared();
};

void TestCurveDataManager::linkGroups_data()
{
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<QString>("groups");
    QTest::addColumn<QStringList>("points");  // "page:key=value"

    // Page 3 links to itself first and becomes the key; 5 and 7 then join and take its points, so
    // their bands hold gain 3 from here on.
    const QStringList group357 { "link 3 3", "link 5 3", "link 7 3" };

    // Joining turns page 5's gains from 5 to 3. The edit then puts 9 on band 7 of both pages,
    // while band 8 stays 3 and page 4, outside the group, keeps 4.
    QTest::newRow("set on a member reaches the key page")
        << QStringList { "link 3 3", "link 5 3", "set 5 7 9" } << "3:3,5"
        << QStringList { "5:7=9", "3:7=9", "5:8=3", "4:7=4" };
    QTest::newRow("set on the key page reaches the member")
        << QStringList { "link 3 3", "link 5 3", "set 3 7 -2" } << "3:3,5"
        << QStringList { "5:7=-2", "3:7=-2" };
    QTest::newRow("frozen key page keeps its point")
        << QStringList { "link 3 3", "link 5 3", "freeze 3 7", "set 5 7 9" } << "3:3,5"
        << QStringList { "5:7=9", "3:7=3" };
    // The freeze has to come before the link: afterwards band 7 of page 5 would already hold 3.
    // The other points come from page 3, crossovers included.
    QTest::newRow("joining takes the key page's points but the frozen ones")
        << QStringList { "freeze 5 7", "link 3 3", "link 5 3" } << "3:3,5"
        << QStringList { "5:7=5", "5:1=3", "5:8=3", "5:31=3", "5:2049=3000", "5:2050=30", "3:7=3" };
    QTest::newRow("unlinked page writes only itself")
        << QStringList { "set 5 7 9" } << ""
        << QStringList { "5:7=9", "3:7=3" };

    QTest::newRow("unlink a member")
        << group357 + QStringList { "unlink 5" } << "3:3,7" << QStringList {};
    QTest::newRow("unlink the key re-keys under the first left")
        << group357 + QStringList { "unlink 3" } << "5:5,7" << QStringList {};
    QTest::newRow("re-keyed group still shares its points")
        << group357 + QStringList { "unlink 3", "set 7 2 11" } << "5:5,7"
        << QStringList { "5:2=11", "7:2=11", "3:2=3" };
    // A group of two ends when either page leaves: the page left behind is unlinked too, not kept
    // as a group of one.
    QTest::newRow("unlink a member of two dissolves")
        << QStringList { "link 3 3", "link 5 3", "unlink 5" } << "" << QStringList {};
    QTest::newRow("unlink the key of two dissolves")
        << QStringList { "link 3 3", "link 5 3", "unlink 3" } << "" << QStringList {};
    QTest::newRow("unlink an unlinked page")
        << QStringList { "link 3 3", "link 5 3", "unlink 9" } << "3:3,5" << QStringList {};

    QTest::newRow("link to 0 in a group of two dissolves")
        << QStringList { "link 3 3", "link 5 3", "link 3 0" } << "" << QStringList {};
    // A key that leaves leaves no group listed under a page outside it.
    QTest::newRow("key links to 0, the rest re-keyed under the first")
        << group357 + QStringList { "link 3 0" } << "5:5,7" << QStringList {};
    // Page 3 takes page 1's points, so its band 7 goes from 3 to 1; pages 5 and 7 keep the 3 they
    // copied earlier.
    QTest::newRow("key joins another group, the rest re-keyed under the first")
        << group357 + QStringList { "link 1 1", "link 3 1" } << "1:1,3 5:5,7"
        << QStringList { "3:7=1", "5:7=3" };
    QTest::newRow("key leaving a group of two dissolves it")
        << QStringList { "link 3 3", "link 5 3", "link 9 9", "link 3 9" } << "9:9,3" << QStringList {};
    // The key need not be the first member: page 3 moves to the end of the list and still keys the
    // group.
    QTest::newRow("key joining its own group again goes to the end")
        << group357 + QStringList { "link 3 3" } << "3:5,7,3" << QStringList {};
    QTest::newRow("relink moves a page into another group")
        << group357 + QStringList { "link 9 9", "link 10 9", "link 5 9" } << "3:3,7 9:9,10,5"
        << QStringList { "5:7=9", "5:2050=90", "3:7=3" };
    QTest::newRow("joining the own group again goes to the end")
        << group357 + QStringList { "link 5 3" } << "3:3,7,5" << QStringList {};

    // Pages 1 and 2 both leave, and page 4, now alone, is unlinked with them.
    QTest::newRow("pair unlink of 1 and 2 with 4 unlinks all")
        << QStringList { "link 1 1", "link 2 1", "link 4 1", "pair 1 2" } << "" << QStringList {};
    QTest::newRow("pair unlink of 1 and 2 with 4 and 6 keeps 4 and 6")
        << QStringList { "link 1 1", "link 2 1", "link 4 1", "link 6 1", "pair 1 2" } << "4:4,6" << QStringList {};
    // Page 1 leaves page 5 alone, which ends that group; page 2 leaves 6 and 8, re-keyed under 6.
    QTest::newRow("pair unlink across two groups")
        << QStringList { "link 1 1", "link 5 1", "link 2 2", "link 6 2", "link 8 2", "pair 1 2" } << "6:6,8"
        << QStringList {};
    QTest::newRow("pair unlink of unlinked pages")
        << QStringList { "link 3 3", "link 5 3", "pair 1 2" } << "3:3,5" << QStringList {};

    // Only the key changes; the members keep their order, so page 7 leads from the last place.
    QTest::newRow("leader re-keys the group to the page")
        << group357 + QStringList { "leader 7" } << "7:3,5,7" << QStringList {};
    QTest::newRow("leader on the key page changes nothing")
        << group357 + QStringList { "leader 3" } << "3:3,5,7" << QStringList {};
    QTest::newRow("leader on an unlinked page changes nothing")
        << group357 + QStringList { "leader 9" } << "3:3,5,7" << QStringList {};

    // The device's links and records: each page keeps its own points.
    QTest::newRow("a device link keeps the pages' points")
        << QStringList { "join 5 3", "join 3 3" } << "3:5,3" << QStringList { "5:7=5", "3:7=3", "5:2049=5000" };
    QTest::newRow("a device record writes its page alone")
        << group357 + QStringList { "own 5 7 9" } << "3:3,5,7" << QStringList { "5:7=9", "3:7=3", "7:7=3" };
    QTest::newRow("clear unlinks every page")
        << group357 + QStringList { "link 9 9", "link 10 9", "clear" } << "" << QStringList {};
    // Each operation acts on page 0 or 17, neither of which has curve data, so none of them may
    // start a group.
    QTest::newRow("pages without curve data are ignored")
        << QStringList { "link 17 3", "link 0 0", "unlink 0", "leader 17", "pair 0 17", "set 17 7 9" } << ""
        << QStringList {};
}

void TestCurveDataManager::linkGroups()
{
    QFETCH(QStringList, operations);
    QFETCH(QString, groups);
    QFETCH(QStringList, points);

    CurveDataManager manager;
    buildPages(manager);
    for (const QString& operation : operations)
        run(manager, operation);

    QCOMPARE(groupsText(manager), groups);
    // Every page names the group that lists it, or 0, and sees that group as its links.
    for (int page = 1; page <= PAGE_COUNT; ++page) {
        int key = 0;
        for (int k = 1; k <= PAGE_COUNT; ++k) {
            if (manager.groupMembers(k).contains(page))
                key = k;
        }
        QCOMPARE(manager.linkGroup(page), key);
        // An unlinked page has an empty list, whereas a linked page finds itself among its linked
        // pages.
        QCOMPARE(manager.linkedPages(page), key ? manager.groupMembers(key) : QList<int>());
    }
    for (const QString& point : points) {
        // "5:7=-2" splits into 5, 7 and -2; the minus sign is no separator, so negative gains
        // survive.
        const QStringList parts = point.split(QRegularExpression("[:=]"));
        QCOMPARE(pointValue(manager, parts[0].toInt(), parts[1].toInt()), parts[2].toFloat());
    }
}

void TestCurveDataManager::pagesWithoutCurveData()
{
    CurveDataManager manager;
    buildPages(manager);
    // -1 marks a page without curve data, as distinct from 0 for a page that has data but no
    // group.
    QCOMPARE(manager.linkGroup(0), -1);
    QCOMPARE(manager.linkGroup(17), -1);
    QVERIFY(!manager.curveData(17));
    QVERIFY(!manager.getPoint(17, 1));
    QVERIFY(!manager.getPoint(1, 32));
    QCOMPARE(manager.type(17), 0);
    QVERIFY(manager.linkedPages(17).isEmpty());
    QVERIFY(manager.groupMembers(40).isEmpty());

    QCOMPARE(manager.firstEmptyGroup(), 1);
    manager.setLinkGroup(1, 1);
    manager.setLinkGroup(2, 1);
    // Page 2 is linked, yet key 2 counts as empty, because its group is listed under key 1.
    QCOMPARE(manager.firstEmptyGroup(), 2);
}

// The pages an edit reaches, each written to the device: the page, then its group in
// order, frozen points left out.
void TestCurveDataManager::reachedPages()
{
    CurveDataManager manager;
    buildPages(manager);
    for (const char* operation : { "link 3 3", "link 5 3", "link 7 3", "freeze 5 7" })
        run(manager, operation);
    QCOMPARE(manager.reachedPages(3, 7), (QList<int> { 3, 7 }));
    // The frozen point drops out even when its own page is the one edited: page 5 is missing, but
    // the rest of its group is still reached.
    QCOMPARE(manager.reachedPages(5, 7), (QList<int> { 3, 7 }));
    QCOMPARE(manager.reachedPages(7, 8), (QList<int> { 7, 3, 5 }));
    QCOMPARE(manager.reachedPages(9, 7), QList<int> { 9 });
    QCOMPARE(manager.reachedPages(3, 40), QList<int> {});
    QCOMPARE(manager.reachedPages(17, 7), QList<int> {});
}

void TestCurveDataManager::typesAndCurrentPage()
{
    CurveDataManager manager;
    buildPages(manager);
    QCOMPARE(manager.currentPage(), 1);
    QCOMPARE(manager.type(4), 5);

    manager.setType(4, 2);
    manager.setType(17, 2);
    QCOMPARE(manager.type(4), 2);
    QVERIFY(!manager.isSameTypeAsCurrent(4));
    QVERIFY(manager.isSameTypeAsCurrent(5));
    manager.setCurrentPage(4);
    QCOMPARE(manager.currentPage(), 4);
    QVERIFY(manager.isSameTypeAsCurrent(4));
    QVERIFY(!manager.isSameTypeAsCurrent(5));
    QVERIFY(!manager.isSameTypeAsCurrent(17));
    // The number is taken although page 17 has no data: had the current page stayed 4, page 4
    // would still match itself below.
    manager.setCurrentPage(17);
    QVERIFY(!manager.isSameTypeAsCurrent(4));
}

void TestCurveDataManager::recreatedPageLeavesItsGroups()
{
    CurveDataManager manager;
    buildPages(manager);
    run(manager, "link 3 3");
    run(manager, "link 5 3");
    run(manager, "link 7 3");
    // Page 5 now keys a group of 9 and 10 while it is itself a member of group 3.
    run(manager, "link 9 5");
    run(manager, "link 10 5");

    // Creating the page again must undo both roles: it leaves group 3, and pages 9 and 10 lose the
    // group it keyed. Its points are gone as well.
    manager.createCurveData(5);
    QCOMPARE(groupsText(manager), QString("3:3,7"));
    QCOMPARE(manager.linkGroup(5), 0);
    QCOMPARE(manager.linkGroup(9), 0);
    QCOMPARE(manager.curveData(5)->pointCount(), 0);
    // Group 3 must still pass edits on after losing a member this way.
    run(manager, "set 3 7 2");
    QCOMPARE(pointValue(manager, 7, 7), 2.0f);
}

void TestCurveDataManager::instanceIsShared()
{
    CurveDataManager* manager = CurveDataManager::instance();
    QVERIFY(manager);
    QCOMPARE(CurveDataManager::instance(), manager);
    QCOMPARE(manager->currentPage(), 1);
}

QTEST_GUILESS_MAIN(TestCurveDataManager)
#include "tst_curvedatamanager.moc"
