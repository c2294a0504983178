/*
 * Owns one CurveData per page and keeps the lists of pages that are linked. A link is recorded
 * twice, as the group number inside each CurveData and as an entry in m_linkGroups, and the
 * methods that move pages between groups have to keep the two in step. An edit asks reachedPages
 * which pages take it and then writes each page's data directly. Building a page is bracketed by
 * beginPageBuild and endPageBuild, which cut the page off from its group's number and then restore
 * it. Drawing is handed on to the page's data and does nothing for a page without any.
 */
#include "eq/curvedatamanager.h"

#include "eq/curvedata.h"
#include "eq/eqpointinfo.h"

#include <QDebug>
#include <QFontMetrics>
#include <QPainter>

namespace {

// The keys of a page's points: its bands from 1 on, then the two crossover points.
QList<int> pointKeys(const CurveData* data)
{
    QList<int> keys;
    // The count includes the two crossover points, so 12 points give the bands 1 to 10. A count of
    // 0 still yields the two crossover keys, which is why callers check getPoint for null.
    for (int key = 1; key <= data->pointCount() - 2; ++key)
        keys.append(key);
    keys << LOW_PASS_POINT_KEY << HIGH_PASS_POINT_KEY;
    return keys;
}

} // namespace

CurveDataManager* CurveDataManager::instance()
{
    // Lives to the end of the process: pages, handles and readouts point into it.
    static CurveDataManager* manager = new CurveDataManager;
    return manager;
}

CurveDataManager::CurveDataManager() = default;

CurveDataManager::~CurveDataManager()
{
    // The group lists point to these same objects and own nothing, so they are not deleted from.
    qDeleteAll(m_curveDatas);
}

void CurveDataManager::createCurveData(int page)
{
    qDebug() << "第" << page << "号界面创建数据缓存";
    // A page built again gets fresh data; the old data leaves every group first so
    // that no list keeps a pointer to it.
    if (CurveData* old = m_curveDatas.value(page, nullptr)) {
        // Has to run while the old data is still in the map, since unlinkPage looks it up there.
        // If the page was the key of 3, 5 and 7, the pages left are re-keyed and no longer depend
        // on it.
        unlinkPage(page);
        // The list under this page's number is replaced by an empty one below, so pages still
        // listed in it are unlinked first; otherwise they would name a group that no longer lists
        // them.
        for (CurveData* member : qAsConst(m_linkGroups[page]))
            member->setLinkGroup(0);
        // Data can be listed while its own group number is 0, as during a page build; unlinkPage
        // returns early then, and this removes the pointer before the delete.
        for (QList<CurveData*>& list : m_linkGroups)
            list.removeAll(old);
        delete old;
    }
    m_curveDatas.insert(page, new CurveData(page));
    m_linkGroups.insert(page, QList<CurveData*>());
    m_seededPages.remove(page);
}

void CurveDataManager::seedPoints(int fromPage, int page)
{
    const CurveData* from = curveData(fromPage);
    CurveData* to = curveData(page);
    if (!from || !to || from == to)
        return;
    for (int key : pointKeys(from)) {
        if (const CurveInfo* info = from->getPoint(key)) {
            to->addPoint(key, info->pointClass);
            to->updatePoint(key, *info);
        }
    }
    // The mark tells beginPageBuild to keep this data even though its point count is no longer 0.
    m_seededPages.insert(page);
}

void CurveDataManager::beginPageBuild(int page)
{
    // Every page adds its points as it is built: data without any, or with seeded ones,
    // is nobody's yet.
    CurveData* data = curveData(page);
    const bool seeded = m_seededPages.contains(page);
    if (!data || (data->pointCount() != 0 && !seeded)) {
        createCurveData(page);
        // No build is recorded on this path, so endPageBuild later finds an empty one: group 0, no
        // points.
        return;
    }
    PageBuild build;
    build.group = data->linkGroup();
    // The values are copied out because the page's editors overwrite the points during the build.
    if (seeded) {
        for (int key : pointKeys(data)) {
            if (const CurveInfo* info = data->getPoint(key))
                build.points.insert(key, *info);
        }
    }
    m_pagesBuilding.insert(page, build);
    // With group 0, setPoint on this page reaches the page alone. Its entry in the group's list
    // stays, so endPageBuild only has to put the number back.
    data->setLinkGroup(0);
}

bool CurveDataManager::endPageBuild(int page)
{
    // For a page without a recorded build, take gives a default PageBuild, so no points are copied
    // and the result is false.
    const PageBuild build = m_pagesBuilding.take(page);
    m_seededPages.remove(page);
    CurveData* data = curveData(page);
    if (!data)
        return false;
    data->setLinkGroup(build.group);
    if (!build.points.isEmpty()) {
        for (auto it = build.points.cbegin(); it != build.points.cend(); ++it)
            data->updatePoint(it.key(), it.value());
        return true;
    }
    const int group = build.group;
    if (group == 0)
        return false;
    // The first other member that has points is the source, whether or not it is the key page. If
    // the group lists 2, 4 and 6, page 4 was just built and page 2 has no points, page 6 is
    // copied.
    for (const CurveData* member : m_linkGroups.value(group)) {
        if (member != data && member->pointCount() != 0) {
            copyPoints(member->widgetNum(), page);
            return true;
        }
    }
    return false;
}

CurveData* CurveDataManager::curveData(int page) const
{
    return m_curveDatas.value(page, nullptr);
}

void CurveDataManager::setType(int page, int type)
{
    if (CurveData* data = curveData(page))
        data->setType(type);
}

int CurveDataManager::type(int page) const
{
    const CurveData* data = curveData(page);
    return data ? data->type() : 0;
}

bool CurveDataManager::isSameTypeAsCurrent(int page) const
{
    const CurveData* data = curveData(page);
    const CurveData* current = curveData(m_currentPage);
    return data && current && data->type() == current->type();
}

int CurveDataManager::linkGroup(int page) const
{
    const CurveData* data = curveData(page);
    return data ? data->linkGroup() : -1;
}

CurveInfo* CurveDataManager::getPoint(int page, int key) const
{
    const CurveData* data = curveData(page);
    return data ? data->getPoint(key) : nullptr;
}

void CurveDataManager::setPoint(int page, int key, const CurveInfo& info)
{
    // The other members get the write even when this page's point is frozen.
    for (int reached : reachedPages(page, key))
        curveData(reached)->updatePoint(key, info);
}

QList<int> CurveDataManager::reachedPages(int page, int key) const
{
    const CurveData* data = curveData(page);
    if (!data)
        return {};
    // The point has to exist in the member and be unfrozen; both are tested per page, so one key
    // can reach some members and skip others.
    const auto takes = [key](const CurveData* member) {
        const EQPointInfo* point = member->pointInfo(key);
        return point && !point->isFrozen();
    };
    QList<int> pages;
    // A frozen point drops only this page from the result. With pages 1, 2 and 5 linked and the
    // point frozen on page 1, an edit of page 1 gives 2 and 5.
    if (takes(data))
        pages.append(page);
    const int group = data->linkGroup();
    if (group == 0)
        return pages;
    for (const CurveData* member : m_linkGroups.value(group)) {
        if (member != data && takes(member))
            pages.append(member->widgetNum());
    }
    return pages;
}

void CurveDataManager::setOwnPoint(int page, int key, const CurveInfo& info)
{
    if (CurveData* data = curveData(page))
        data->updatePoint(key, info);
}

void CurveDataManager::freezePoint(int page, int key)
{
    if (CurveData* data = curveData(page))
        data->freezePoint(key);
}

void CurveDataManager::unfreezePoint(int page, int key)
{
    if (CurveData* data = curveData(page))
        data->unfreezePoint(key);
}

void CurveDataManager::copyPoints(int fromPage, int toPage)
{
    const CurveData* from = curveData(fromPage);
    CurveData* to = curveData(toPage);
    if (!from || !to)
        return;
    // The target's data is written directly, so the rest of its group is not touched. A key
    // missing in the source leaves the target as it is.
    for (int key : pointKeys(from)) {
        if (const CurveInfo* info = from->getPoint(key))
            to->updatePoint(key, *info);
    }
}

QList<int> CurveDataManager::groupMembers(int group) const
{
    QList<int> pages;
    for (const CurveData* member : m_linkGroups.value(group))
        pages.append(member->widgetNum());
    return pages;
}

QList<int> CurveDataManager::linkedPages(int page) const
{
    const CurveData* data = curveData(page);
    if (!data || data->linkGroup() == 0)
        return {};
    return groupMembers(data->linkGroup());
}

void CurveDataManager::setLinkGroup(int page, int group)
{
    moveToGroup(page, group, true);
}

void CurveDataManager::joinGroupAsIs(int page, int group)
{
    moveToGroup(page, group, false);
}

void CurveDataManager::moveToGroup(int page, int group, bool takeOver)
{
    CurveData* data = curveData(page);
    if (!data)
        return;
    const int old = data->linkGroup();
    if (old == page && group != old && m_linkGroups.contains(old)) {
        // The key leaving hands its group to the first remaining member, so that no
        // group stays listed under a page that is not in it.
        leaveGroup(old, { data });
    } else if (old != 0) {
        // A page that is not the key leaves without re-keying: from 2, 4 and 6, taking out 4
        // leaves 2 and 6 under the same key. Taking out 6 next leaves 2 alone, so it is unlinked
        // and the list emptied.
        auto list = m_linkGroups.find(old);
        if (list != m_linkGroups.end() && list->removeOne(data) && list->size() == 1) {
            list->first()->setLinkGroup(0);
            list->clear();
        }
        data->setLinkGroup(0);
    }
    if (group != 0) {
        data->setLinkGroup(group);
        // The group number doubles as the page number of the key page, whose points are copied
        // here. Only the joining page is then listed; the key page becomes a member through a join
        // of its own.
        if (takeOver)
            copyPoints(group, page);
        m_linkGroups[group].append(data);
    }
}

void CurveDataManager::makeGroupLeader(int page)
{
    CurveData* data = curveData(page);
    if (!data)
        return;
    const int group = data->linkGroup();
    if (group == 0 || group == page)
        return;
    auto list = m_linkGroups.find(group);
    // A page that its group does not list is not moved with a group it is not in.
    if (list == m_linkGroups.end() || !list->contains(data))
        return;
    // The copy is needed because the list is cleared before its members are re-keyed and moved.
    // Their order stays, so the new leader is not necessarily first.
    const QList<CurveData*> members = *list;
    list->clear();
    for (CurveData* member : members)
        member->setLinkGroup(page);
    m_linkGroups[page].append(members);
}

void CurveDataManager::unlinkPage(int page)
{
    CurveData* data = curveData(page);
    if (!data || data->linkGroup() == 0 || !m_linkGroups.contains(data->linkGroup()))
        return;
    leaveGroup(data->linkGroup(), { data });
}

void CurveDataManager::unlinkPair(int pageA, int pageB)
{
    CurveData* a = curveData(pageA);
    CurveData* b = curveData(pageB);
    // Both pages are passed together so that a shared group loses them in one step and is never
    // re-keyed to the partner. The second turn then finds group 0 and does nothing; a partner in
    // another group is handled in its own turn.
    const QList<CurveData*> pair = { a, b };
    for (CurveData* data : pair) {
        if (data && data->linkGroup() != 0 && m_linkGroups.contains(data->linkGroup()))
            leaveGroup(data->linkGroup(), pair);
    }
}

void CurveDataManager::leaveGroup(int group, const QList<CurveData*>& leaving)
{
    QList<CurveData*>& list = m_linkGroups[group];
    bool anyLeft = false;
    for (CurveData* data : leaving) {
        if (!data)
            continue;
        if (list.removeOne(data)) {
            anyLeft = true;
            data->setLinkGroup(0);
        } else if (data->linkGroup() == group) {
            data->setLinkGroup(0);  // named the group without being listed in it
        }
    }
    // When no listed page left, the remaining members and their key stay unchanged.
    if (!anyLeft)
        return;

    if (list.size() >= 2) {
        // The first remaining member becomes the key even if the old key page is still in the
        // list: 2, 4 and 6 under key 4, with 6 leaving, end up under key 2.
        const int key = list.first()->widgetNum();
        const QList<CurveData*> members = list;
        for (CurveData* member : members)
            member->setLinkGroup(key);
        // If the key is unchanged the list is already in its place, and clearing it would lose the
        // members.
        if (key != group) {
            list.clear();
            m_linkGroups[key].append(members);
        }
    } else {
        if (list.size() == 1)
            list.first()->setLinkGroup(0);
        // The emptied list stays in the map under its key, where firstEmptyGroup can find it.
        list.clear();
    }
}

void CurveDataManager::clearAllLinks()
{
    for (QList<CurveData*>& list : m_linkGroups) {
        for (CurveData* member : qAsConst(list))
            member->setLinkGroup(0);
        list.clear();
    }
}

int CurveDataManager::firstEmptyGroup() const
{
    // The map runs in ascending key order, so the lowest number with an empty list is returned,
    // and -1 if there is none. Numbers that have no list at all are not considered.
    for (auto it = m_linkGroups.cbegin(); it != m_linkGroups.cend(); ++it) {
        if (it->isEmpty())
            return it.key();
    }
    return -1;
}

void CurveDataManager::drawGrid(QPaintDevice* device, int page, QColor lineColour, QFont font,
                                QColor textColour, int, int) const
{
    if (const CurveData* data = curveData(page))
        data->drawGrid(device, lineColour, font, textColour);
}

void CurveDataManager::drawCurve(QPaintDevice* device, int page, QColor penColour, QColor fillColour,
                                 bool fill) const
{
    if (const CurveData* data = curveData(page))
        data->drawCurve(device, penColour, fillColour, fill);
}

void CurveDataManager::drawCachedCurve(QPaintDevice* device, int page, QColor penColour) const
{
    if (const CurveData* data = curveData(page))
        data->drawCachedCurve(device, penColour);
}

void CurveDataManager::drawCenteredText(QPaintDevice* device, QFont font, QColor colour, int x, int y,
                                        QString text)
{
    QPainter painter(device);
    painter.setFont(font);
    painter.setPen(colour);
    // Taken after setFont, so that the text is measured in the font it is drawn with.
    const QFontMetrics metrics = painter.fontMetrics();
    // drawText takes the left end of the baseline. Text 40 wide with an ascent of 12, centred on
    // (100, 50), starts at x 80 with its baseline at y 56.
    painter.drawText(x - metrics.horizontalAdvance(text) / 2, y + metrics.ascent() / 2, text);
}
