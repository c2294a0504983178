#ifndef CURVEDATAMANAGER_H
#define CURVEDATAMANAGER_H

#include "eq/curveinfo.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

class CurveData;
class QPaintDevice;

// The curve model of every channel page and the channel link groups. A link group is
// a set of pages that share their EQ and crossover points: a point written to one page
// through setPoint is written to every page of its group, and a page that joins a
// group first takes over the points of the group's key page. A group is listed under
// its key, a page number, in the order its members joined.
class CurveDataManager : public QObject
{
    Q_OBJECT

public:
    // The program's one manager, created on first use and never destroyed.
    static CurveDataManager* instance();

    // The program uses instance(); a manager of its own serves tests and benchmarks.
    CurveDataManager();
    ~CurveDataManager() override;

    void createCurveData(int page);
    // Gives page, which no page shows yet, a copy of the points of fromPage as built:
    // until its page is built it holds what that page would show, and every edit of
    // its link group reaches it.
    void seedPoints(int fromPage, int page);
    // Around the building of a page. Data made for it that no page has filled yet is
    // kept, with the links set on it meanwhile; other data is made afresh. While the
    // page's editors store their start values the kept data leaves its group's writes
    // alone; at the end seeded data takes its points back, and other kept data takes
    // the points of a member already built. endPageBuild says whether it took any.
    void beginPageBuild(int page);
    bool endPageBuild(int page);
    CurveData* curveData(int page) const;
    void setCurrentPage(int page) { m_currentPage = page; }
    int currentPage() const { return m_currentPage; }

    // Pages without curve data: setType does nothing, type gives 0, linkGroup -1,
    // isSameTypeAsCurrent false.
    void setType(int page, int type);
    int type(int page) const;
    bool isSameTypeAsCurrent(int page) const;
    // 0 not linked, else the key of the page's group.
    int linkGroup(int page) const;

    CurveInfo* getPoint(int page, int key) const;
    // An edit: writes the page and every other page of its group; each page's frozen
    // points keep their values.
    void setPoint(int page, int key, const CurveInfo& info);
    // The pages that an edit of the page's point through setPoint reaches: the page,
    // then the other members of its group in their order, each one whose point is
    // there and not frozen. Each of them holds the edit afterwards and is written to
    // the device.
    QList<int> reachedPages(int page, int key) const;
    // What the device holds for the page (a channel record): the page alone, frozen
    // points excepted; the group is not written.
    void setOwnPoint(int page, int key, const CurveInfo& info);
    void freezePoint(int page, int key);
    void unfreezePoint(int page, int key);
    void copyPoints(int fromPage, int toPage);

    QList<int> groupMembers(int group) const;
    // The page's whole group, itself included; empty when not linked.
    QList<int> linkedPages(int page) const;

    // Moves the page from its group into group (0: into none), taking over the points
    // of the group's key page. A group left with one member is dissolved; when the key
    // page leaves, two or more remaining members are re-keyed under the first of them.
    void setLinkGroup(int page, int group);
    // The same as the device reports a link: the page keeps its own points.
    void joinGroupAsIs(int page, int group);
    // Re-keys the page's group to the page.
    void makeGroupLeader(int page);
    // Takes the page out of its group; two or more remaining members are re-keyed
    // under the first of them, a single one is unlinked.
    void unlinkPage(int page);
    // Takes a bridged pair out of all links.
    void unlinkPair(int pageA, int pageB);
    void clearAllLinks();
    int firstEmptyGroup() const;

    // x and y are not used.
    void drawGrid(QPaintDevice* device, int page, QColor lineColour, QFont font, QColor textColour,
                  int x, int y) const;
    void drawCurve(QPaintDevice* device, int page, QColor penColour, QColor fillColour, bool fill) const;
    // drawCurve without fill, from the page's cached image of its curve.
    void drawCachedCurve(QPaintDevice* device, int page, QColor penColour) const;
    // Draws text centred on (x, y).
    static void drawCenteredText(QPaintDevice* device, QFont font, QColor colour, int x, int y,
                                 QString text);

private:
    void moveToGroup(int page, int group, bool takeOver);
    // The pages of leaving that the group lists leave it; two or more remaining
    // members are re-keyed under the first, a single one is unlinked.
    void leaveGroup(int group, const QList<CurveData*>& leaving);

    QMap<int, QList<CurveData*>> m_linkGroups;
    QMap<int, CurveData*> m_curveDatas;  // owned
    // Pages being built on kept data, with the group each rejoins at the end and the
    // points seeded data takes back.
    struct PageBuild {
        int group = 0;
        QMap<int, CurveInfo> points;
    };
    QMap<int, PageBuild> m_pagesBuilding;
    // Pages whose data holds seeded points and no page yet.
    QSet<int> m_seededPages;
    int m_currentPage = 1;
};

#endif // CURVEDATAMANAGER_H
