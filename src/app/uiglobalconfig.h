#ifndef UIGLOBALCONFIG_H
#define UIGLOBALCONFIG_H

#include "platform/clock.h"

#include <QList>
#include <QMap>
#include <QObject>

class QWidget;

// User-interface state shared by panels that do not know each other: the keyboard
// focus chains the Left and Right keys move along, the chosen USB device, the
// upgrade flag. GUI thread only.
class UIGlobalConfig : public QObject
{
    Q_OBJECT

public:
    // Page ids 1 to 16 are the channel pages; the routing page keeps one chain per
    // group of mixer sources. Activating ROUTE_FOCUS_PAGE makes the routing chain
    // selected last current, not the page stored under that id.
    static constexpr int ROUTE_FOCUS_PAGE = 660066;
    static constexpr int ROUTE_FOCUS_PAGE_2 = 660067;
    static constexpr int ROUTE_FOCUS_PAGE_3 = 660068;

    // The program's one object, created on first use and never deleted.
    static UIGlobalConfig* instance();

    // The program reaches its object through instance(); tests build their own.
    UIGlobalConfig() = default;

    // On while a firmware upgrade is armed or running, and after an upgrade that restarted
    // the linked processor until the main window reports the loss of that link or the
    // hold's time is up: meanwhile the main window shows no link-loss box.
    void setUpgradeMode(bool on) { upgradeMode = on; }
    void holdUpgradeModeUntilLinkLoss(int ms) { m_linkLossHoldUntilMs = Clock::nowMs() + ms; }
    bool isUpgradeMode() const { return upgradeMode || Clock::nowMs() < m_linkLossHoldUntilMs; }
    // The device link as the main window last heard of it; any news ends the hold.
    void setLinkUp(bool up)
    {
        m_linkUp = up;
        m_linkLossHoldUntilMs = 0;
    }
    bool isLinkUp() const { return m_linkUp; }
    void setLinkMode(int mode) { m_linkMode = mode; }
    int linkMode() const { return m_linkMode; }
    void setInitDone(bool done) { initDone = done; }
    bool isInitDone() const { return initDone; }
    void setUsbIndex(int index) { m_usbIndex = index; }
    int usbIndex() const { return m_usbIndex; }

    void focusNext();
    void focusPrevious();
    void setCurrentFocusWidget(QWidget* widget);
    // The widget the chain stands at: the last one it focused, or the one the focus last
    // entered.
    QWidget* currentFocusTarget() const { return currentFocusChain.value(focusIndex, nullptr); }
    // A panel whose editors are made when first needed stands for them in the chains
    // until then, once for each of them, in their order; made, they take its places.
    void replaceFocusStandIn(QWidget* standIn, const QList<QWidget*>& widgets);

    // One editor row of three widgets, collected column by column; flush appends
    // the collected columns to the current chain.
    void appendFocusRow(const QList<QWidget*>& row, bool flush);
    void setFocusPage(int page, const QList<QWidget*>& chain);
    // Makes the page's chain current; its first widget takes the focus only from a
    // control that holds it.
    void activateFocusPage(int page);
    // The same, the focus left where it is.
    void selectFocusPage(int page);
    // Stores the current chain as the page's chain and starts a new one.
    void storeFocusPage(int page);
    void appendToAllFocusPages(const QList<QWidget*>& widgets);
    void appendToFocusPage(int page, const QList<QWidget*>& widgets);
    // Types 0, 1 and 2 pick the routing chain of that group of mixer sources.
    void selectRouteFocusPage(int type);

private:
    void focusAt(int position);

    QList<QWidget*> routeChain;
    bool routeActive = false;
    bool upgradeMode = false;
    qint64 m_linkLossHoldUntilMs = 0;  // on the clock; passed unless a hold runs
    bool m_linkUp = false;
    int m_linkMode = 0;
    bool initDone = false;
    int m_usbIndex = 0;
    int focusIndex = 0;
    QMap<int, QList<QWidget*>> focusPages;
    QList<QWidget*> currentFocusChain;
    QList<QWidget*> focusColumns[3];
};

#endif // UIGLOBALCONFIG_H
