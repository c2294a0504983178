/*
 * Moves the keyboard focus along a current chain of widgets and keeps the stored chains it is
 * taken from. A page's chain is either stored ready-made or collected row by row, flushed into the
 * current chain and then stored. Selecting a page copies its chain, so widgets appended to a
 * stored page reach the current chain only when that page is selected again. The routing page has
 * a chain of its own, empty until a type is picked for it.
 */
#include "app/uiglobalconfig.h"

#include <QApplication>
#include <QDebug>
#include <QWidget>

UIGlobalConfig* UIGlobalConfig::instance()
{
    static UIGlobalConfig* const config = new UIGlobalConfig;
    return config;
}

void UIGlobalConfig::focusAt(int position)
{
    if (position >= 0 && position < currentFocusChain.size())
        currentFocusChain.at(position)->setFocus(Qt::OtherFocusReason);
}

void UIGlobalConfig::focusNext()
{
    const int n = currentFocusChain.size();
    if (n == 0) {
        focusIndex = 0;
        return;
    }
    // The index wraps at the end: in a chain of 3, index 2 goes to 0. An index left beyond a
    // shorter chain lands on 0 too.
    focusIndex = focusIndex + 1 < n ? focusIndex + 1 : 0;
    focusAt(focusIndex);
}

void UIGlobalConfig::focusPrevious()
{
    const int n = currentFocusChain.size();
    if (n == 0)
        return;
    // Wraps the other way: in a chain of 3, index 0 goes to 2.
    focusIndex = focusIndex >= 1 ? focusIndex - 1 : n - 1;
    focusAt(focusIndex);
}

void UIGlobalConfig::setCurrentFocusWidget(QWidget* widget)
{
    // A widget outside the chain gives -1, which becomes 0, so the next step forward goes to entry
    // 1.
    focusIndex = qMax(0, currentFocusChain.indexOf(widget));
}

void UIGlobalConfig::replaceFocusStandIn(QWidget* standIn, const QList<QWidget*>& widgets)
{
    if (widgets.isEmpty())
        return;
    // The k-th place of the stand-in in a chain is that of its k-th editor.
    auto replace = [&](QList<QWidget*>& chain) {
        // Counted anew for each chain. With more places than widgets the last widget repeats:
        // three places and two widgets take 0, 1, 1.
        int k = 0;
        for (QWidget*& entry : chain) {
            if (entry == standIn)
                entry = widgets.at(qMin(k++, widgets.size() - 1));
        }
    };
    for (QList<QWidget*>& chain : focusPages)
        replace(chain);
    replace(currentFocusChain);
    replace(routeChain);
    // A row being collected holds the stand-in once in each column.
    for (int column = 0; column < 3; ++column) {
        for (QWidget*& entry : focusColumns[column]) {
            if (entry == standIn)
                entry = widgets.at(qMin(column, widgets.size() - 1));
        }
    }
}

void UIGlobalConfig::appendFocusRow(const QList<QWidget*>& row, bool flush)
{
    for (int column = 0; column < 3 && column < row.size(); ++column)
        focusColumns[column].append(row.at(column));
    // The order runs down the columns: rows (a, b, c) and (d, e, f) become a, d, b, e, c, f. The
    // columns stay filled until storeFocusPage() empties them, so flush once per page.
    if (flush) {
        for (const QList<QWidget*>& column : focusColumns)
            currentFocusChain.append(column);
    }
}

void UIGlobalConfig::setFocusPage(int page, const QList<QWidget*>& chain)
{
    focusPages.insert(page, chain);
}

void UIGlobalConfig::selectFocusPage(int page)
{
    if (page == ROUTE_FOCUS_PAGE) {
        currentFocusChain = routeChain;
        routeActive = true;
    } else {
        // An unknown page is added here with an empty chain, which appendToAllFocusPages() then
        // extends like the others.
        currentFocusChain = focusPages[page];
        routeActive = false;
    }
    focusIndex = 0;
}

void UIGlobalConfig::activateFocusPage(int page)
{
    selectFocusPage(page);
    // The focus moves to the new chain only from a control the user put it in: none
    // takes it unasked.
    const QWidget* focused = QApplication::focusWidget();
    if (focused && !focused->isWindow())
        focusAt(0);
}

void UIGlobalConfig::storeFocusPage(int page)
{
    focusPages.insert(page, currentFocusChain);
    currentFocusChain.clear();
    for (QList<QWidget*>& column : focusColumns)
        column.clear();
}

void UIGlobalConfig::appendToAllFocusPages(const QList<QWidget*>& widgets)
{
    for (auto page = focusPages.begin(); page != focusPages.end(); ++page) {
        page.value().append(widgets);
        qDebug() << "UIList" << page.value().size();
    }
}

void UIGlobalConfig::appendToFocusPage(int page, const QList<QWidget*>& widgets)
{
    // Looked up with find(), as [] would create the missing page.
    const auto found = focusPages.find(page);
    if (found != focusPages.end())
        found.value().append(widgets);
}

void UIGlobalConfig::selectRouteFocusPage(int type)
{
    // Type 1 reads the page 660067. Another type keeps the routing chain as it was, yet the focus
    // index below still restarts while the routing page is current.
    if (type >= 0 && type <= 2)
        routeChain = focusPages[ROUTE_FOCUS_PAGE + type];
    if (routeActive) {
        currentFocusChain = routeChain;
        focusIndex = 0;
    }
}
