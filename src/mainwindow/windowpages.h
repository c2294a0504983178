#ifndef WINDOWPAGES_H
#define WINDOWPAGES_H

#include "mainwindow/language.h"

#include <QMap>
#include <QObject>

class Dravin_MainWindow;
class QWidget;
class WidgetRouteSetting;
class WidgetTop_2;

// The window's own size; its panels are placed for it.
constexpr int WINDOW_DESIGN_WIDTH = 1200;
constexpr int WINDOW_DESIGN_HEIGHT = 700;

// What a page built late takes over so that it shows what the pages built before it
// show. Every change that reaches all pages goes through the record.
// The view, input or output, is the process-wide view flag.
struct PageState {
    // The graphic EQ view.
    bool balanceMode = false;
    LANGUAGE_NUM language = LANGUAGE_CHINESE;
    // The start-up refresh has given the pages' plots their background.
    bool background = false;
};

// The main window's 16 channel pages and its routing page. Page 1 comes with the
// window; every other page is built when it is first needed, from the page-state
// record: when it is shown, when its curve is drawn over the current page, and when
// something only its panels take in reaches it (a channel record, a speaker type, a
// bypass copied to it), or as the pointer comes to a control that shows it, so that it
// opens as quickly the first time as later. The routing page is built when it is shown
// or written.
class WindowPages : public QObject
{
    Q_OBJECT

public:
    explicit WindowPages(Dravin_MainWindow* window);

    // The page the first frame shows.
    WidgetTop_2* buildFirst();

    // The page of channel 1 .. 16, built first if it is not built yet; null for any
    // other number.
    WidgetTop_2* page(int channel);
    // Null while not built.
    WidgetTop_2* builtPage(int channel) const { return m_pages.value(channel, nullptr); }
    const QMap<int, WidgetTop_2*>& builtPages() const { return m_pages; }
    WidgetRouteSetting* routeSetting();
    WidgetRouteSetting* builtRouteSetting() const { return m_routeSetting; }

    // After the view flag has changed: every page built takes the view.
    void setView();
    // Each change the record and every page built.
    void setBalanceMode(bool on);
    void setLanguage(LANGUAGE_NUM language);
    void applyBackground();
    // After the window's resize has placed the pages built.
    void relayout();
    // The pointer entering the control builds the channel's page, on the event loop's
    // next turn, behind the control's own hover look.
    void buildOnHover(QWidget* control, int channel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WidgetTop_2* build(int channel);
    void buildRouteSetting();
    // The parts of the record, each applied to one page.
    void applyView(WidgetTop_2* page) const;
    void applyBalanceMode(WidgetTop_2* page) const;
    void applyLanguage(WidgetTop_2* page) const;
    void applyBackground(WidgetTop_2* page) const;
    // A channel page lies where the first page does.
    void applyPlace(WidgetTop_2* page) const;
    // A hidden page's plot laid out for the page's size.
    static void layOutHidden(WidgetTop_2* page);

    Dravin_MainWindow* m_window = nullptr;
    PageState m_state;
    QMap<int, WidgetTop_2*> m_pages;
    WidgetRouteSetting* m_routeSetting = nullptr;
    QMap<QObject*, int> m_hoverControls;
};

#endif // WINDOWPAGES_H
