#include "mainwindow/windowpages.h"

#include "app/uiglobalconfig.h"
#include "controls/pushbuttonswitchtext.h"
#include "device/attributetable.h"
#include "eq/eqglobals.h"
#include "eq/widgetbalanceshow.h"
#include "eq/widgetcurve.h"
#include "eq/widgetcurveconfig.h"
#include "eq/widgetonpainting.h"
#include "eq/widgetpass_2.h"
#include "eq/widgettop_2.h"
#include "mainwindow/dravin_mainwindow.h"
#include "mainwindow/widgetbottom_2.h"
#include "routing/widgetroutesetting.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace {

const QRect designedPagePlace(0, 56, WINDOW_DESIGN_WIDTH, 404);
constexpr QPoint designedRoutePlace(8, 56);

} // namespace

WindowPages::WindowPages(Dravin_MainWindow* window)
    : m_window(window)
{
}

WidgetTop_2* WindowPages::buildFirst()
{
    return build(1);
}

WidgetTop_2* WindowPages::page(int channel)
{
    if (channel < 1 || channel > Dravin_MainWindow::CHANNEL_PAGE_COUNT)
        return nullptr;
    if (WidgetTop_2* built = m_pages.value(channel, nullptr))
        return built;
    return build(channel);
}

WidgetTop_2* WindowPages::build(int channel)
{
    UIGlobalConfig* ui = UIGlobalConfig::instance();
    const bool first = m_pages.isEmpty();
    // A page registers its editors as the chain under construction: start it empty. A
    // page built out of sight leaves the focus where it is.
    if (!first)
        ui->selectFocusPage(channel);
    auto* page = new WidgetTop_2(CHANNEL_ATTRIBUTE_FIRST + 40 * (channel - 1), channel, EQ_BAND_COUNT, m_window);
    page->move(designedPagePlace.topLeft());
    page->hide();
    m_pages.insert(channel, page);
    // The first page is wired once the window's panels exist, and takes its proportions
    // with them.
    if (first)
        return page;

    m_window->wirePage(channel, page);
    ui->appendToFocusPage(channel, m_window->bottom()->focusWidgets());
    const bool routing = m_routeSetting && m_routeSetting->isVisible();
    ui->selectFocusPage(routing ? int(UIGlobalConfig::ROUTE_FOCUS_PAGE) : m_window->currentChannel());
    ui->setCurrentFocusWidget(QApplication::focusWidget());
    // Its children in proportion to its design size.
    page->captureRatios();
    applyPlace(page);
    applyView(page);
    applyBalanceMode(page);
    applyLanguage(page);
    applyBackground(page);
    return page;
}

void WindowPages::buildOnHover(QWidget* control, int channel)
{
    m_hoverControls.insert(control, channel);
    control->installEventFilter(this);
}

bool WindowPages::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter) {
        const int channel = m_hoverControls.value(watched, 0);
        if (channel != 0 && !builtPage(channel)) {
            QTimer::singleShot(0, this, [this, channel] {
                if (!builtPage(channel))
                    build(channel);
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

WidgetRouteSetting* WindowPages::routeSetting()
{
    if (!m_routeSetting)
        buildRouteSetting();
    return m_routeSetting;
}

void WindowPages::buildRouteSetting()
{
    // Hidden until the title bar's routing switch shows it; its cells hold the routing
    // table, which nothing else writes.
    m_routeSetting = new WidgetRouteSetting(m_window);
    m_routeSetting->hide();
    m_window->connectPanel(m_routeSetting);

    // Its proportions are those of its place in a 1200 x 700 window.
    m_routeSetting->captureRatios();
    const QRect designed(designedRoutePlace, m_routeSetting->size());
    const double sx = m_window->width() / double(WINDOW_DESIGN_WIDTH);
    const double sy = m_window->height() / double(WINDOW_DESIGN_HEIGHT);
    m_routeSetting->setGeometry(qRound(designed.x() * sx), qRound(designed.y() * sy),
                                qRound(designed.width() * sx), qRound(designed.height() * sy));
    m_window->captureChildRatios(m_routeSetting);

    // The bottom panel's editors close each of its focus chains, as on every page.
    UIGlobalConfig* ui = UIGlobalConfig::instance();
    for (int route : { UIGlobalConfig::ROUTE_FOCUS_PAGE, UIGlobalConfig::ROUTE_FOCUS_PAGE_2,
                       UIGlobalConfig::ROUTE_FOCUS_PAGE_3 })
        ui->appendToFocusPage(route, m_window->bottom()->focusWidgets());
    ui->selectRouteFocusPage(0);
    if (inputAndOutputMode.load())
        m_routeSetting->setInputAndOutput(true);
    if (m_state.language != LANGUAGE_CHINESE)
        m_routeSetting->retranslateUi();
}

void WindowPages::setView()
{
    for (WidgetTop_2* page : qAsConst(m_pages))
        applyView(page);
    if (m_routeSetting)
        m_routeSetting->setInputAndOutput(inputAndOutputMode.load());
}

void WindowPages::setBalanceMode(bool on)
{
    m_state.balanceMode = on;
    for (WidgetTop_2* page : qAsConst(m_pages))
        applyBalanceMode(page);
}

void WindowPages::setLanguage(LANGUAGE_NUM language)
{
    m_state.language = language;
    if (m_routeSetting)
        m_routeSetting->retranslateUi();
    for (WidgetTop_2* page : qAsConst(m_pages))
        applyLanguage(page);
}

void WindowPages::applyBackground()
{
    m_state.background = true;
    for (WidgetTop_2* page : qAsConst(m_pages))
        applyBackground(page);
}

void WindowPages::relayout()
{
    // Hidden pages get their plot laid out for the new size too.
    for (WidgetTop_2* page : qAsConst(m_pages))
        layOutHidden(page);
}

void WindowPages::layOutHidden(WidgetTop_2* page)
{
    page->show();
    page->curve()->onPainting()->layoutAxes();
    page->hide();
}

void WindowPages::applyView(WidgetTop_2* page) const
{
    const bool input = inputAndOutputMode.load();
    page->setInputAndOutput(input);
    page->curve()->setInputAndOutput(input);
}

void WindowPages::applyBalanceMode(WidgetTop_2* page) const
{
    page->setBalanceMode(m_state.balanceMode);
}

void WindowPages::applyLanguage(WidgetTop_2* page) const
{
    page->balanceShow()->retranslateUi();
    page->curveConfig()->retranslateUi();
    page->passPanel()->retranslateUi();
    // The toggle takes its text in the language of the moment when it is given its value.
    PushButtonSwitchText* toggle = page->balanceSwitch();
    toggle->setValue(uint8_t(toggle->value()));
}

void WindowPages::applyBackground(WidgetTop_2* page) const
{
    if (m_state.background)
        page->curve()->applyBackground();
}

void WindowPages::applyPlace(WidgetTop_2* page) const
{
    // Itself in proportion to the window, where the first page lies.
    const QSize designed = page->size();
    page->setGeometry(m_pages.value(1)->geometry());
    m_window->captureChildRatios(page);
    // As a resize does for hidden pages: the plot takes the new size.
    if (page->size() != designed && m_window->isVisible())
        layOutHidden(page);
}
