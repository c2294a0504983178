#include "mainwindow/dravin_mainwindow.h"

#include "app/globalxmlconfiguration.h"
#include "app/log/dialoglogger.h"
#include "app/stylesheetregistry.h"
#include "app/uiglobalconfig.h"
#include "channels/channelglobals.h"
#include "channels/widgetcar.h"
#include "channels/widgetchannel_2.h"
#include "channels/widgetchannelitem_2.h"
#include "controls/combobox.h"
#include "controls/dialog.h"
#include "controls/dialogreset.h"
#include "controls/label.h"
#include "controls/lineeditnum.h"
#include "controls/prompt.h"
#include "controls/pushbutton.h"
#include "controls/pushbuttonconnect.h"
#include "controls/pushbuttonswitch.h"
#include "controls/pushbuttonswitchtext.h"
#include "controls/widgetscroll2.h"
#include "device/attributetable.h"
#include "device/channelrecords.h"
#include "device/presetfile.h"
#include "device/requestdata.h"
#include "eq/curvedata.h"
#include "eq/curvedatamanager.h"
#include "eq/eqglobals.h"
#include "eq/eqpointinfo.h"
#include "eq/panelteardown.h"
#include "eq/widgetbalanceshow.h"
#include "eq/widgetcurve.h"
#include "eq/widgetcurveconfig.h"
#include "eq/widgetonpainting.h"
#include "eq/widgetpass_2.h"
#include "eq/widgettop_2.h"
#include "mainwindow/widgetbottom_2.h"
#include "mainwindow/widgetmainvalume_2.h"
#include "mainwindow/widgettitle_2.h"
#include "platform/processorinterface.h"
#include "routing/routeglobals.h"
#include "routing/widgetrouteinput.h"
#include "routing/widgetroutesetting.h"

#include <QApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

QPointer<DialogLogger> logWindow;

namespace {

const QString channelColors[Dravin_MainWindow::CHANNEL_PAGE_COUNT] = {
    QStringLiteral("#5FC900"), QStringLiteral("#DCAE4C"), QStringLiteral("#10A595"), QStringLiteral("#2E64E0"),
    QStringLiteral("#A32EE0"), QStringLiteral("#D22874"), QStringLiteral("#6F65F5"), QStringLiteral("#18D8DB"),
    QStringLiteral("#FF8400"), QStringLiteral("#44AAFA"), QStringLiteral("#178320"), QStringLiteral("#6B270D"),
    QStringLiteral("#FF7671"), QStringLiteral("#FFBD77"), QStringLiteral("#C17C00"), QStringLiteral("#D688FF"),
};

const QString scrollUpStyle = QStringLiteral(
    "QPushButton {border-image:url(:/res/img/Ovrid_PC/upper.png);}"
    "QPushButton:pressed{border-image:url(:/res/img/Ovrid_PC/upper_click.png);}");
const QString scrollDownStyle = QStringLiteral(
    "QPushButton {border-image:url(:/res/img/Ovrid_PC/under.png);}"
    "QPushButton:pressed{border-image:url(:/res/img/Ovrid_PC/under_click.png);}");

// The toggles are 13 pixels high and 14 apart: a 10px font fills them, with no border.
const QString toggleOffStyle = QStringLiteral(
    "PushButtonSwitch{font-size:10px;color:#575757;background-color:#393939;border:none;}"
    "PushButtonSwitch:disabled{font-size:10px;color:#575757;background-color:rgb(71,68,67);border:none;}");
const QString toggleOnStyle = QStringLiteral(
    "PushButtonSwitch{font-size:10px;color:#FFFFFF;background-color:%1;border:none;}"
    "PushButtonSwitch:disabled{font-size:10px;color:#575757;background-color:rgb(71,68,67);border:none;}");

// The window's own size; its panels are placed for it.
constexpr int DESIGN_WIDTH = 1200;
constexpr int DESIGN_HEIGHT = 700;
constexpr int INPUT_VIEW_CHANNELS = INPUT_CHANNEL_COUNT;
constexpr int OUTPUT_VIEW_CHANNELS = OUTPUT_CHANNEL_COUNT;
constexpr int VIEW_TOGGLE_BOX_MS = 2000;
constexpr int PRESET_LOAD_BOX_MS = 10000;
constexpr int BUSY_CLOSE_AFTER_MS = 2000;
constexpr int START_REFRESH_MS = 100;
// How long one turn of the event loop polishes the widgets of a page built late.
constexpr int POLISH_SHARE_MS = 15;
constexpr int LOG_WINDOW_MAX_BLOCKS = 200;
// Preset-file records of the input view carry modules 0x80 .. 0x8D.
constexpr int PRESET_INPUT_CODE_FIRST = 0x80;
constexpr int PRESET_INPUT_CODE_LAST = 0x8D;

const char* boolText(bool flag)
{
    return flag ? "true" : "false";
}

const uint8_t* carriedRecord(const uint8_t* area)
{
    return loadRecordPointer<const uint8_t>(area + CARRIED_POINTER_OFFSET);
}

} // namespace

Dravin_MainWindow::Dravin_MainWindow(QWidget* parent)
    : Widget(parent)
{
    StyleSheetRegistry& styles = StyleSheetRegistry::instance();
    UIGlobalConfig* ui = UIGlobalConfig::instance();

    setWindowTitle(xmlConfig.GetUIConfigureAttributes("Fenlow").APP_Name);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    resize(DESIGN_WIDTH, DESIGN_HEIGHT);
    StyleSheetRegistry::apply(this, styles["WidgetMain"]);

    m_title = new WidgetTitle_2(this);
    m_title->move(0, 0);
    connectPanel(m_title);
    connect(m_title, &WidgetTitle_2::evt_languageChanged, this, &Dravin_MainWindow::on_languageChanged);
    connect(m_title, &WidgetTitle_2::evt_saveModeFile, this, &Dravin_MainWindow::on_saveModeFile2);
    connect(m_title, &WidgetTitle_2::evt_loadModeFile, this, &Dravin_MainWindow::on_loadModeFile);
    connect(m_title, &WidgetTitle_2::evt_DSPSwitch, this, &Dravin_MainWindow::on_DSPSwitch);
    connect(m_title, &WidgetTitle_2::evt_routeSwitch, this, &Dravin_MainWindow::on_routeSwitch);
    connect(m_title, &WidgetTitle_2::evt_routeDisabled, this, &Dravin_MainWindow::on_routeDisabled);
    connect(m_title, &WidgetTitle_2::evt_resetUI, this, &Dravin_MainWindow::on_resetUI);
    connect(m_title, &WidgetTitle_2::evt_tUI, this, &Dravin_MainWindow::on_systemResult);
    connect(m_title, &WidgetTitle_2::evt_soundSourceChanged, this, &Dravin_MainWindow::on_soundSourceChanged);
    connect(m_title, &WidgetTitle_2::evt_inputAndOutputClicked, this, &Dravin_MainWindow::on_inputAndOutputClicked);
    connect(m_title->connectButton(), &PushButtonConnect::evt_statusShown, this,
            &Dravin_MainWindow::on_connectStatusShown);
    // The box reports only the user's choices; its refills are silent.
    connect(m_title->usbCombo(), &Combobox::evt_indexChanged, this,
            [this](int index) { m_chosenProcessor = m_processorPaths.value(index); });

    // Every channel's curve data exists from the start, so that what is set on it
    // (links above all) waits for a page that is built later.
    CurveDataManager* curves = CurveDataManager::instance();
    for (int n = 1; n <= CHANNEL_PAGE_COUNT; ++n)
        curves->createCurveData(n);
    buildPages();
    // Before any connect leaves (this connection comes ahead of the device layer's):
    // building pages while the link timer runs would hold its requests.
    connect(this, &Widget::evt_systemFunc, this, [this](SystemData* data, bool) {
        if (data && data->function == SYSTEM_FUNCTION_CONNECT)
            ensureAllPages();
    });

    m_bottom = new WidgetBottom_2(this);
    m_bottom->move(0, 463);
    connectPanel(m_bottom);
    connect(m_bottom, &WidgetBottom_2::evt_channelChecked, this, &Dravin_MainWindow::on_channelChecked);
    connect(m_title, &WidgetTitle_2::evt_bridgeChanged, m_bottom, &WidgetBottom_2::evt_bridgeChanged);

    ui->appendToAllFocusPages(m_bottom->focusWidgets());
    ui->activateFocusPage(1);
    m_currentChannel = 1;

    for (auto it = m_pages.constBegin(); it != m_pages.constEnd(); ++it)
        wirePage(it.key(), it.value());

    ui->setInitDone(true);

    m_title->setConnectEnabled(false);
    scanHidDevices();
    registerDeviceNotification();

    // The column and its arrows take their proportions at the first resize; the two
    // boxes are windows of their own.
    captureRatios();
    buildToggleColumn();

    m_startTimer = new QTimer(this);
    m_startTimer->setInterval(START_REFRESH_MS);
    connect(m_startTimer, &QTimer::timeout, this, &Dravin_MainWindow::on_timeout);
    m_startTimer->start();

    m_busyTimer = new QTimer(this);
    m_busyTimer->setInterval(BUSY_CLOSE_AFTER_MS);
    connect(m_busyTimer, &QTimer::timeout, this, &Dravin_MainWindow::on_timeout1);

    m_transferDialog.reset(newMessageBox(&m_transferLabel));

    m_inputCache.reset(new uint8_t[PRESET_CACHE_SIZE]());
    m_outputCache.reset(new uint8_t[PRESET_CACHE_SIZE]());

    m_busyDialog.reset(newMessageBox(&m_busyLabel));
    m_busyDialog->closeButton()->hide();
}

Dravin_MainWindow::~Dravin_MainWindow()
{
    // A focus-out on the way would run slots of half-destroyed panels.
    releaseFocusSilently(this);
    releaseFocusSilently(m_bottom->delayDialog());
    m_deviceWatch.stop();
    m_startTimer->stop();
    m_busyTimer->stop();
    // The children go after this destructor: nothing they do on the way may reach the
    // window's slots or the device layer.
    blockSignals(true);
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
    for (const QPointer<DialogLogger>& window : qAsConst(m_logWindows))
        delete window.data();
    forgetFocusChains();
}

void Dravin_MainWindow::forgetFocusChains()
{
    // The focus chains outlive the window and must not keep its editors.
    UIGlobalConfig* ui = UIGlobalConfig::instance();
    for (int page = 1; page <= CHANNEL_PAGE_COUNT; ++page)
        ui->setFocusPage(page, {});
    for (int route : { UIGlobalConfig::ROUTE_FOCUS_PAGE, UIGlobalConfig::ROUTE_FOCUS_PAGE_2,
                       UIGlobalConfig::ROUTE_FOCUS_PAGE_3 })
        ui->setFocusPage(route, {});
    ui->selectRouteFocusPage(0);
    ui->activateFocusPage(1);
    ui->setInitDone(false);
}

void Dravin_MainWindow::connectPanel(Widget* panel)
{
    connect(panel, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
    connect(panel, &Widget::evt_systemFunc, this, &Widget::evt_systemFunc);
}

void Dravin_MainWindow::buildPages()
{
    // The first frame shows page 1; the others follow it (see paintEvent).
    buildPage(1);
    m_currentPage = m_pages.first();
    m_currentPage->show();
}

void Dravin_MainWindow::buildPage(int n)
{
    UIGlobalConfig* ui = UIGlobalConfig::instance();
    const bool later = !m_pages.isEmpty();
    // A page registers its editors as the chain under construction: start it empty.
    if (later)
        ui->activateFocusPage(n);
    auto* page = new WidgetTop_2(CHANNEL_ATTRIBUTE_FIRST + 40 * (n - 1), n, EQ_BAND_COUNT, this);
    page->move(0, 56);
    page->hide();
    connectPanel(page);
    connect(page, &WidgetTop_2::evt_balanceClicked, this, &Dravin_MainWindow::on_balanceClicked);
    connect(page, &WidgetTop_2::sigClearZT, this, &Dravin_MainWindow::slotClearZT);
    // The EQ of every channel was reset, of the other view's channels too: that half of
    // the preset file is stale until the view is read again, as after a recall.
    connect(page, &WidgetTop_2::sigClearZT, m_title, &WidgetTitle_2::markCachesAfterLoad);
    m_pages.insert(n, page);
    if (!later)
        return;

    // What the window's constructor does for the first page, and the state the
    // pages have taken since.
    wirePage(n, page);
    ui->appendToFocusPage(n, m_bottom->focusWidgets());
    ui->activateFocusPage(m_routeSetting && m_routeSetting->isVisible() ? int(UIGlobalConfig::ROUTE_FOCUS_PAGE)
                                                                        : m_currentChannel);
    // Its children in proportion to its design size, itself in proportion to the window.
    page->captureRatios();
    const QSize designed = page->size();
    page->setGeometry(m_pages.first()->geometry());
    captureChildRatios(page);
    if (page->size() != designed && isVisible()) {
        // As the resize handling does for hidden pages: the plot takes the new size.
        page->show();
        page->curve()->onPainting()->layoutAxes();
        page->hide();
    }
    const bool input = inputAndOutputMode.load();
    page->setInputAndOutput(input);
    page->curve()->setInputAndOutput(input);
    if (m_balanceMode)
        page->setBalanceMode(true);
    retranslatePage(page);
    if (!m_startTimer->isActive())
        page->curve()->applyBackground();
}

void Dravin_MainWindow::wirePage(int n, WidgetTop_2* page)
{
    WidgetChannel_2* row = m_bottom->channelRow();
    PushButtonSwitch* passSwitch = page->curveConfig()->passSwitch();
    if (WidgetChannelItem_2* strip = row->channelItem(n))
        strip->setPassSwitch(passSwitch);
    // After the page editor's own connection: the page's bypass write goes first.
    connect(passSwitch, &PushButtonSwitch::evt_valueChanged, row, &WidgetChannel_2::on_passChanged);
    connect(m_bottom, &WidgetBottom_2::evt_freqTypeChanged, page, &WidgetTop_2::evt_freqTypeChanged);
}

void Dravin_MainWindow::ensureAllPages()
{
    for (int n = 2; n <= CHANNEL_PAGE_COUNT; ++n) {
        if (!m_pages.contains(n))
            buildPage(n);
    }
    if (!m_routeSetting)
        buildRouteSetting();
}

void Dravin_MainWindow::buildRouteSetting()
{
    // Hidden until the title bar's routing switch shows it; its cells hold the routing
    // table, which nothing else writes.
    m_routeSetting = new WidgetRouteSetting(this);
    m_routeSetting->hide();
    connectPanel(m_routeSetting);

    // Its proportions are those of its place in a 1200 x 700 window.
    m_routeSetting->captureRatios();
    const QRect designed(8, 56, m_routeSetting->width(), m_routeSetting->height());
    const double sx = width() / double(DESIGN_WIDTH);
    const double sy = height() / double(DESIGN_HEIGHT);
    m_routeSetting->setGeometry(qRound(designed.x() * sx), qRound(designed.y() * sy),
                                qRound(designed.width() * sx), qRound(designed.height() * sy));
    captureChildRatios(m_routeSetting);

    // The bottom panel's editors close each of its focus chains, as on every page.
    UIGlobalConfig* ui = UIGlobalConfig::instance();
    for (int route : { UIGlobalConfig::ROUTE_FOCUS_PAGE, UIGlobalConfig::ROUTE_FOCUS_PAGE_2,
                       UIGlobalConfig::ROUTE_FOCUS_PAGE_3 })
        ui->appendToFocusPage(route, m_bottom->focusWidgets());
    ui->selectRouteFocusPage(0);
    if (inputAndOutputMode.load())
        m_routeSetting->setInputAndOutput(true);
}

WidgetRouteSetting* Dravin_MainWindow::routeSetting()
{
    if (!m_routeSetting)
        buildRouteSetting();
    return m_routeSetting;
}

WidgetTop_2* Dravin_MainWindow::page(int channel)
{
    ensureAllPages();
    return m_pages.value(channel, nullptr);
}

void Dravin_MainWindow::buildNextPage()
{
    // A page is built in one turn and polished in the turns after it, a share of its
    // widgets in each, each widget after the widgets inside it: built and polished at
    // once, a page would keep input waiting too long.
    if (!m_unpolished.isEmpty()) {
        QElapsedTimer clock;
        clock.start();
        while (!m_unpolished.isEmpty() && clock.elapsed() < POLISH_SHARE_MS) {
            if (QWidget* widget = m_unpolished.takeLast())
                widget->ensurePolished();
        }
    } else {
        int next = 2;
        while (next <= CHANNEL_PAGE_COUNT && m_pages.contains(next))
            ++next;
        QWidget* built = nullptr;
        if (next <= CHANNEL_PAGE_COUNT) {
            buildPage(next);
            built = m_pages.value(next);
        } else if (!m_routeSetting) {
            buildRouteSetting();
            built = m_routeSetting;
        }
        if (built) {
            m_unpolished.append(built);
            for (QWidget* child : built->findChildren<QWidget*>())
                m_unpolished.append(child);
            for (const QPointer<QWidget>& widget : qAsConst(m_unpolished))
                QCoreApplication::removePostedEvents(widget, QEvent::PolishRequest);
        }
    }
    // A timer, not a posted call: input and timers get their turn in between.
    if (!m_unpolished.isEmpty() || m_pages.size() < CHANNEL_PAGE_COUNT || !m_routeSetting)
        QTimer::singleShot(1, this, &Dravin_MainWindow::buildNextPage);
}

void Dravin_MainWindow::paintEvent(QPaintEvent* event)
{
    Widget::paintEvent(event);
    if (m_pagesScheduled)
        return;
    m_pagesScheduled = true;
    // Once the first frame is out, one page per turn of the event loop, so that input
    // is answered between them; anything that needs a page before builds the rest then.
    QTimer::singleShot(0, this, &Dravin_MainWindow::buildNextPage);
}

void Dravin_MainWindow::buildToggleColumn()
{
    m_chScroll = new WidgetScroll2(this);
    m_chScroll->setGeometry(985, 80, 35, 160);
    m_scrollUp = new QPushButton(this);
    m_scrollUp->setGeometry(985, 66, 35, 13);
    m_scrollUp->setFocusPolicy(Qt::NoFocus);
    StyleSheetRegistry::apply(m_scrollUp, scrollUpStyle);
    m_scrollDown = new QPushButton(this);
    m_scrollDown->setGeometry(985, 230, 35, 13);
    m_scrollDown->setFocusPolicy(Qt::NoFocus);
    StyleSheetRegistry::apply(m_scrollDown, scrollDownStyle);
    connect(m_scrollUp, &QPushButton::clicked, this, &Dravin_MainWindow::On_ScrollChanged);
    connect(m_scrollDown, &QPushButton::clicked, this, &Dravin_MainWindow::On_ScrollChanged);

    const int channels = xmlConfig.GetDevAttributes("Fenlow").Channels;
    for (int n = 1; n <= channels && n <= CHANNEL_PAGE_COUNT; ++n) {
        auto* toggle = new PushButtonSwitch(this);
        // Never sent: the id carries the channel number.
        toggle->init(QStringLiteral("CH%1").arg(n), 993, 52 + 14 * n, 35, 13, toggleOnStyle.arg(channelColors[n - 1]),
                     toggleOffStyle, byteSwitchAttribute(n));
        m_chButs.append(toggle);
        connect(toggle, &PushButtonSwitch::evt_valueChanged, this, &Dravin_MainWindow::On_chButsChanged);
        m_chScroll->addItem(n, toggle);
    }
}

DialogReset* Dravin_MainWindow::newMessageBox(Label** label)
{
    auto* box = new DialogReset;
    *label = new Label(box);
    (*label)->init(tr("数据传输中..."), 1, 70, 315, 20, StyleSheetRegistry::instance()["WidgetDlgResetLabel"]);
    (*label)->setAlignment(Qt::AlignCenter);
    box->init(tr("  提示"), 0, 0, 315, 130);
    box->setModal(true);
    box->hide();
    return box;
}

void Dravin_MainWindow::showMessage(const QString& text, int y, int height, bool wrap)
{
    showMessageBox(this, tr("  提示"), text, QRect(1, y, 315, height), wrap);
}

void Dravin_MainWindow::showTransferBox(int milliseconds)
{
    // The box has no parent: place it over the window.
    m_transferDialog->move(geometry().center() - m_transferDialog->rect().center());
    m_transferDialog->show();
    // Coarse: of several pending timers the first hides the box.
    QTimer::singleShot(milliseconds, m_transferDialog.get(), &QWidget::hide);
}

// ---- Pages, view, routing ------------------------------------------------------------

void Dravin_MainWindow::on_channelChecked(int num)
{
    ensureAllPages();
    WidgetTop_2* page = m_pages.value(num, nullptr);
    if (!page)
        return;
    m_currentPage->hide();
    m_currentPage = page;
    m_currentPage->show();
    UIGlobalConfig::instance()->activateFocusPage(num);
    m_currentChannel = num;
    CurveDataManager::instance()->setCurrentPage(num);
}

void Dravin_MainWindow::On_chButsChanged()
{
    // An overlay is drawn from its page's curve model.
    ensureAllPages();
    overlayCurveChannels.clear();
    for (PushButtonSwitch* toggle : qAsConst(m_chButs)) {
        if (toggle->value() == 1)
            overlayCurveChannels.append(toggle->attributeId());
    }
    m_currentPage->curve()->onPainting()->update();
}

void Dravin_MainWindow::On_ScrollChanged()
{
    if (sender() == m_scrollUp)
        m_chScroll->scrollUp();
    else
        m_chScroll->scrollDown();
}

void Dravin_MainWindow::on_routeSwitch(bool value)
{
    qDebug() << "on_routeSwitch" << boolText(value);
    m_scrollUp->setVisible(!value);
    m_scrollDown->setVisible(!value);
    for (PushButtonSwitch* toggle : qAsConst(m_chButs))
        toggle->setVisible(!value);
    routeSetting()->setVisible(value);
    if (value)
        m_routeSetting->raise();
    UIGlobalConfig::instance()->activateFocusPage(value ? UIGlobalConfig::ROUTE_FOCUS_PAGE : m_currentChannel);
}

void Dravin_MainWindow::on_routeDisabled(bool value)
{
    if (!value)
        return;
    m_scrollUp->show();
    m_scrollDown->show();
    for (PushButtonSwitch* toggle : qAsConst(m_chButs))
        toggle->show();
    if (m_routeSetting)
        m_routeSetting->hide();
    UIGlobalConfig::instance()->activateFocusPage(m_currentChannel);
}

void Dravin_MainWindow::on_soundSourceChanged(int value)
{
    routeSetting()->routeInput()->setMixSource(value);
}

void Dravin_MainWindow::on_inputAndOutputClicked(bool flag)
{
    // What is typed in a box and not committed yet belongs to the view it was typed in.
    if (auto* edit = qobject_cast<LineEditNum*>(QApplication::focusWidget()))
        edit->commitPending();
    on_cacheModeFile();
    // A switched-off band is one channel's of one view: the other view's channel of the
    // same page shows its own records. The switched-off bands of the view left are
    // switched on again, as a recall does; their device values stay as they are.
    slotClearZT();
    if (m_title->isConnected())
        showTransferBox(VIEW_TOGGLE_BOX_MS);
    qDebug() << "on_inputAndOutputClicked" << boolText(flag);
    inputAndOutputMode = flag;
    emit inputAndOutputChanged();
    m_switchPending.clear();
    if (m_title->isConnected()) {
        for (int channel = 1; channel <= (flag ? INPUT_VIEW_CHANNELS : OUTPUT_VIEW_CHANNELS); ++channel)
            m_switchPending.insert(channel);
    }

    for (WidgetTop_2* page : qAsConst(m_pages)) {
        page->setInputAndOutput(flag);
        page->curve()->setInputAndOutput(flag);
    }
    m_bottom->setInputAndOutput(flag);
    if (m_routeSetting)
        m_routeSetting->setInputAndOutput(flag);
    // CH15 and CH16 have no input: their page would write to, and read back, modules the
    // device does not have. Channel 1 becomes current, as its strip's click makes it.
    if (flag && m_currentChannel > INPUT_VIEW_CHANNELS)
        m_bottom->channelRow()->selectChannel(1);

    for (int i = 0; i < m_chButs.size(); ++i) {
        PushButtonSwitch* toggle = m_chButs.at(i);
        const int channel = i + 1;
        if (channel > INPUT_VIEW_CHANNELS)
            toggle->setEnabled(!flag);
        toggle->setText(getCHLabelText(channel, flag));
        toggle->setValue(0);
    }
    On_chButsChanged();

    auto* data = new SystemData;
    data->senderTag = 2;
    data->function = flag ? SYSTEM_FUNCTION_READ_INPUT_MODULES : SYSTEM_FUNCTION_READ_OUTPUT_MODULES;
    emit evt_systemFunc(data, false);
}

QVariantMap Dravin_MainWindow::initChannelTextMap()
{
    return channelTextMap();
}

QString Dravin_MainWindow::getCHLabelText(int index, bool flag)
{
    return channelLabelText(index, flag);
}

QString Dravin_MainWindow::dspTipText(int value)
{
    return value == 1 ? tr("DSP音效已开启") : tr("DSP音效已关闭");
}

void Dravin_MainWindow::on_DSPSwitch(int value)
{
    qDebug() << "on_DSPSwitch" << value;
    if (value == 1) {
        m_currentPage->setEnabled(true);
        m_title->setDspControlsEnabled(true);
        m_title->setDspSwitchState(1);
        m_title->showTip(3000, dspTipText(1));
        m_bottom->setPanelEnabled(true);
    } else if (value == 0) {
        m_currentPage->setEnabled(false);
        m_title->showTip(0, dspTipText(0));
        m_title->setDspControlsEnabled(false);
        m_title->setDspSwitchState(0);
        m_bottom->setPanelEnabled(false);
    }
}

void Dravin_MainWindow::on_balanceClicked(bool flag)
{
    qDebug() << "on_balanceClicked" << boolText(flag);
    m_balanceMode = flag;
    for (WidgetTop_2* page : qAsConst(m_pages))
        page->setBalanceMode(flag);
}

void Dravin_MainWindow::on_resetUI()
{
    qDebug() << "on_resetUI";
    WidgetChannel_2* row = m_bottom->channelRow();
    row->clearLinks();
    row->sendLinkMatrix();
    slotClearZT();
}

void Dravin_MainWindow::slotClearZT()
{
    for (WidgetTop_2* page : qAsConst(m_pages))
        page->clearZT();
}

void Dravin_MainWindow::on_languageChanged(LANGUAGE_NUM language)
{
    setWindowTitle(xmlConfig.GetUIConfigureAttributes("Fenlow").APP_Name);
    m_title->retranslateUi(language);
    // The tip that stays while the DSP is off follows the language too.
    if (m_title->tipLabel()->isVisible())
        m_title->tipLabel()->setText(dspTipText(m_title->dspSwitch()->value()));
    m_bottom->car()->retranslateUi(language);
    m_bottom->channelRow()->retranslateUi(language);
    m_bottom->volumeStrip()->retranslateUi(language);
    if (m_routeSetting)
        m_routeSetting->retranslateUi();
    m_bottom->retranslateUi(language);

    for (WidgetTop_2* page : qAsConst(m_pages))
        retranslatePage(page);

    const bool chinese = language == LANGUAGE_CHINESE;
    const QString text = chinese ? tr("数据传输中...") : tr("Transmitting data...");
    const QString title = chinese ? tr("  提示") : tr("  Tips");
    m_transferLabel->setText(text);
    m_transferDialog->setTitleText(title);
    m_busyLabel->setText(text);
    m_busyDialog->setTitleText(title);
}

void Dravin_MainWindow::retranslatePage(WidgetTop_2* page)
{
    page->balanceShow()->retranslateUi();
    page->curveConfig()->retranslateUi();
    page->passPanel()->retranslateUi();
    PushButtonSwitchText* toggle = page->balanceSwitch();
    toggle->setValue(uint8_t(toggle->value()));
}

void Dravin_MainWindow::on_timeout()
{
    m_startTimer->stop();
    m_title->paintTitlePicture();
    for (WidgetTop_2* page : qAsConst(m_pages))
        page->curve()->applyBackground();
}

void Dravin_MainWindow::on_timeout1()
{
    m_busyTimer->stop();
    m_busyDialog->closeButton()->show();
}

void Dravin_MainWindow::keyPressEvent(QKeyEvent* event)
{
    qDebug() << "keyPressEvent";
    Widget::keyPressEvent(event);
    if (event->modifiers().testFlag(Qt::ControlModifier) && event->key() == Qt::Key_F1) {
        qDebug() << "ctrl + t";
        auto* window = new DialogLogger;
        // A log window left open does not keep the program running.
        window->setAttribute(Qt::WA_QuitOnClose, false);
        window->show();
        window->browser()->document()->setMaximumBlockCount(LOG_WINDOW_MAX_BLOCKS);
        m_logWindows.append(window);
        logWindow = window;
    }
}

void Dravin_MainWindow::resizeEvent(QResizeEvent* event)
{
    Widget::resizeEvent(event);
    if (!m_currentPage)
        return;
    // Hidden pages get their plot laid out for the new size too.
    for (WidgetTop_2* page : qAsConst(m_pages)) {
        page->show();
        page->curve()->onPainting()->layoutAxes();
        page->hide();
    }
    m_currentPage->show();
}

// ---- Reply dispatch ----------------------------------------------------------------------

void Dravin_MainWindow::on_updateUi(RequestData* data)
{
    if (!data)
        return;
    // Every page holds what the device reports for it.
    ensureAllPages();
    const int attrId = data->attrId;
    const uint8_t* payload = data->payload;
    switch (attrId) {
    case Melkar_System_FactoryReset:
        break;
    case Melkar_System_Connect_Status:
        qDebug() << "Melkar_System_Connect_Status" << boolText(payload[0] != 0);
        m_title->setConnectStatus(payload[0] != 0);
        break;
    case Melkar_System_ReadModule: {
        const int module = payload[CARRIED_CODE_OFFSET];
        const uint8_t* record = carriedRecord(payload);
        qDebug() << "读取模块信息" << module;
        if (!record)
            break;
        if (!m_cachesSeeded) {
            fillCache(m_outputCache.get(), OUTPUT_VIEW_CHANNELS, false);
            fillCache(m_inputCache.get(), INPUT_VIEW_CHANNELS, true);
            m_cachesSeeded = true;
        }
        m_unreadChannels[inputAndOutputMode.load() ? 1 : 0].remove(module);
        if (module == 0) {
            applySystemRecord(systemRecordFromBytes(record));
        } else if (module <= CHANNEL_PAGE_COUNT) {
            ChannelRecord channel;
            channel.load(record);
            applyChannelRecord(module, channel);
            On_chButsChanged();
            // The modules of a view come in ascending order: the last one completes
            // it, or the last of those a view switch still waited for.
            const bool input = inputAndOutputMode.load();
            const bool lastPending = m_switchPending.remove(module) && m_switchPending.isEmpty();
            if (module == (input ? INPUT_VIEW_CHANNELS : OUTPUT_VIEW_CHANNELS) || lastPending)
                on_cacheModeFile();
        }
        break;
    }
    case Melkar_System_NoiseGate: {
        float value = 0.0f;
        std::memcpy(&value, payload, sizeof(value));
        m_title->on_action_11SetUIValue(value);
        break;
    }
    case Melkar_System_HeartBeat: {
        HeartbeatStatus status;
        status.load(payload);
        applyHeartbeat(status);
        break;
    }
    case Melkar_System_NoiseAuto:
        m_title->m_noiseAutoReply = 1;
        break;
    case Melkar_System_DSPEnable:
        on_DSPSwitch(payload[0]);
        break;
    case Melkar_System_MainSource:
        m_title->setMainSourceIndex(qFromLittleEndian<quint16>(payload));
        break;
    case Melkar_System_MixerSource:
        m_title->setMixerSourceIndex(qFromLittleEndian<quint16>(payload));
        break;
    case Melkar_System_DeviceInfo:
        if (const uint8_t* block = carriedRecord(payload)) {
            DeviceConstants constants;
            constants.load(block);
            applyDeviceInfo(constants);
        }
        break;
    default:
        qDebug() << "不识别的属性ID" << attrId;
        break;
    }
    delete data;
}

void Dravin_MainWindow::on_systemResult(SystemData* data)
{
    qDebug() << "on_systemResult";
    if (!data)
        return;
    // A request of ours handed back is no result, whatever its function id says.
    if (isHandedBackRequest(data)) {
        deleteSystemRequestData(data);
        return;
    }
    ensureAllPages();
    // Frees the record however the slot is left (a box below runs an event loop).
    const std::unique_ptr<SystemData> owned(data);
    const int function = data->function;
    switch (function) {
    case SYSTEM_FUNCTION_LOAD_PRESET_FILE: {
        const int code = data->param[CARRIED_CODE_OFFSET];
        const uint8_t* record = carriedRecord(data->param);
        qDebug() << "导入" << code;
        int channel = 0;
        if (code >= 1 && code <= CHANNEL_PAGE_COUNT)
            channel = code;
        else if (code >= PRESET_INPUT_CODE_FIRST && code <= PRESET_INPUT_CODE_LAST)
            channel = code - INPUT_MODULE_SHIFT;
        if (channel && record) {
            ChannelRecord channelRecord;
            channelRecord.load(record);
            applyChannelRecord(channel, channelRecord);
        }
        break;
    }
    case SYSTEM_FUNCTION_CONNECT:
        applyConnectResult(systemInt(data));
        break;
    case SYSTEM_FUNCTION_DISCONNECT:
        UIGlobalConfig::instance()->setLinkUp(false);
        restorePendingChannels();
        m_title->setConnectStatus(false);
        break;
    case SYSTEM_FUNCTION_BUSY_END:
        m_busyTimer->stop();
        m_busyDialog->hide();
        break;
    case SYSTEM_FUNCTION_BUSY_BEGIN:
        if (m_title->isConnected()) {
            m_busyDialog->move(geometry().center() - m_busyDialog->rect().center());
            m_busyDialog->show();
            m_busyTimer->start();
        }
        break;
    case SYSTEM_FUNCTION_SAVE_PRESET_FILE:
    case SYSTEM_FUNCTION_PRESET_NOT_LOADED:
        showPresetFileFailure(function, systemInt(data));
        break;
    case SYSTEM_FUNCTION_READ_FAILED:
        applyReadFailure(data->param);
        break;
    case SYSTEM_FUNCTION_WRITE_REFUSED:
        showWriteRefused();
        break;
    default:
        qDebug() << "不识别的属性ID" << function;
        break;
    }
}

void Dravin_MainWindow::applyChannelRecord(int channel, const ChannelRecord& record)
{
    WidgetTop_2* page = m_pages.value(channel, nullptr);
    if (!page)
        return;
    WidgetChannel_2* row = m_bottom->channelRow();
    EqBandSettings bands[EQ_BAND_COUNT];
    for (int b = 0; b < EQ_BAND_COUNT; ++b)
        bands[b] = record.band(b);
    page->curveConfig()->updateFromDevice(bands, record.eqBypass());
    QStringList takenIn;
    if (routeSetting()->routeInput()->updateRow(channel, record.bytes + ChannelRecord::ROUTING))
        takenIn << QStringLiteral("routing levels");
    row->setChannelFreqType(channel, record.freqType());
    row->setChannelMute(channel, record.mute());
    row->setChannelPhase(channel, record.phase());
    if (row->setChannelGain(channel, record.gain()))
        takenIn << QStringLiteral("gain %1").arg(double(record.gain()));
    if (m_bottom->car()->setDelay(channel, record.delay(), false))
        takenIn << QStringLiteral("delay %1").arg(double(record.delay()));
    if (!takenIn.isEmpty())
        qWarning() << "Channel record: values out of range or between steps taken in, channel" << channel
                   << takenIn.join(QStringLiteral(", "));
    page->passPanel()->updateFromDevice(record.crossover());
}

void Dravin_MainWindow::applySystemRecord(const SystemRecord& record)
{
    WidgetChannel_2* row = m_bottom->channelRow();
    row->clearLinks();
    row->setLinkData(record.linkMatrix(inputAndOutputMode.load()));
    row->setBridgeData(record.bridgeMatrix());
    m_bottom->car()->setDelayUnit(record.delayUnit());
    m_bottom->volumeStrip()->setMute(record.masterMute());
    m_bottom->volumeStrip()->setVolume(record.masterVolume());
    qDebug() << "======data_system->Sound_Source_mode====" << record.sourceMode() << record.mainSource()
             << record.mixerSource();
    m_title->setSourceIndices(record.mainSource(), record.mixerSource());
    m_title->updatePresetMarks(record.currentPreset());
    qDebug() << "系统模块";
    m_title->updateModuleInfo(record);
    row->refreshCurrentLinkUi();
}

void Dravin_MainWindow::applyHeartbeat(const HeartbeatStatus& status)
{
    sourcePriority = status.activeSource();
    m_title->setActiveSource(qFromLittleEndian<quint32>(status.bytes));
    routeSetting()->routeInput()->setMixSource(status.sourceIndex());
    m_bottom->volumeStrip()->setVolume(status.masterVolume());
}

void Dravin_MainWindow::applyDeviceInfo(const DeviceConstants& constants)
{
    deviceConstants = constants;
    selectDelayStep(deviceConstants.sampleRateCode());
}

void Dravin_MainWindow::applyConnectResult(int result)
{
    QString text;
    switch (result) {
    case CONNECT_RESULT_CONNECTED:
        UIGlobalConfig::instance()->setLinkUp(true);
        m_title->setConnectStatus(true);
        return;
    case CONNECT_RESULT_TIMEOUT:
        text = tr("连接超时!");
        break;
    case CONNECT_RESULT_NOT_FOUND:
        text = tr("连接设备失败!");
        break;
    case CONNECT_RESULT_FIRMWARE_MISMATCH:
        text = tr("固件版本不匹配!");
        break;
    default:
        return;
    }
    // No box while a firmware upgrade has the device in its bootloader, nor for the loss
    // of the link that its restart broke.
    UIGlobalConfig* ui = UIGlobalConfig::instance();
    const bool quiet = ui->isUpgradeMode();
    ui->setLinkUp(false);
    restorePendingChannels();
    // The box follows the connect button's change of look, one second from now.
    m_connectFailureText = quiet ? QString() : text;
    m_title->setConnectStatus(false);
}

void Dravin_MainWindow::on_connectStatusShown(bool connected)
{
    const QString text = std::exchange(m_connectFailureText, QString());
    if (!connected && !text.isEmpty())
        showMessage(text);
}

void Dravin_MainWindow::applyReadFailure(const uint8_t* param)
{
    const bool input = param[READ_FAILED_VIEW_OFFSET] != 0;
    const int count = qMin<int>(param[READ_FAILED_COUNT_OFFSET], SYSTEM_PARAM_SIZE - READ_FAILED_CODES_OFFSET);
    QSet<int>& unread = m_unreadChannels[input ? 1 : 0];
    QList<int> codes;
    for (int i = 0; i < count; ++i) {
        const int code = param[READ_FAILED_CODES_OFFSET + i];
        unread.insert(code);
        if (!codes.contains(code))
            codes.append(code);
    }
    std::sort(codes.begin(), codes.end());
    qDebug() << "读取设备数据失败" << input << unread;
    restoreSwitchedChannels(input, codes);
    // Until they are read, a preset file cannot be made from these screens.
    if (input) {
        m_inputCacheComplete = false;
        m_title->setInputCacheComplete(false);
    } else {
        m_outputCacheComplete = false;
        m_title->setOutputCacheComplete(false);
    }
    QStringList names;
    for (int i = 0; i < codes.size(); ++i) {
        const int code = codes.at(i);
        if (code == 0) {
            names << tr("系统");
            continue;
        }
        // Three or more channels in a row as a range.
        int last = i;
        while (last + 1 < codes.size() && codes.at(last + 1) == codes.at(last) + 1)
            ++last;
        if (last - i >= 2) {
            names << channelLabelText(code, input) + QLatin1Char('~') + channelLabelText(codes.at(last), input);
            i = last;
        } else {
            names << channelLabelText(code, input);
        }
    }
    // The list of channels may take a second line.
    showMessage(tr("读取设备数据失败!") + QLatin1Char('\n') + tr("未读取: %1").arg(names.join(QStringLiteral(", "))), 40,
                60, true);
}

void Dravin_MainWindow::restoreSwitchedChannels(bool input, const QList<int>& codes)
{
    if (input != inputAndOutputMode.load() || !m_cachesSeeded)
        return;
    const uint8_t* cache = input ? m_inputCache.get() : m_outputCache.get();
    for (int code : codes) {
        if (code < 1 || !m_switchPending.remove(code))
            continue;
        qDebug() << "恢复通道显示" << code;
        ChannelRecord record;
        record.load(cache + PRESET_OUTPUT_OFFSET + ChannelRecord::SIZE * (code - 1));
        applyChannelRecord(code, record);
    }
}

void Dravin_MainWindow::restorePendingChannels()
{
    restoreSwitchedChannels(inputAndOutputMode.load(), m_switchPending.values());
    m_switchPending.clear();
}

void Dravin_MainWindow::showWriteRefused()
{
    // One box at a time: refusals that come while it is open are the same news.
    if (m_refusalShown)
        return;
    m_refusalShown = true;
    QPointer<Dravin_MainWindow> self(this);
    showMessage(tr("设备拒绝了设置,\n已显示设备中的值!"), 54, 44);
    if (self)
        m_refusalShown = false;
}

void Dravin_MainWindow::showPresetFileFailure(int function, int reason)
{
    const bool save = function == SYSTEM_FUNCTION_SAVE_PRESET_FILE;
    qDebug() << (save ? "预设文件保存失败" : "预设文件加载失败") << reason;
    if (!save)
        m_transferDialog->hide();
    QString why;
    switch (reason) {
    case PRESET_FILE_CANNOT_OPEN:
        why = tr("无法打开文件");
        break;
    case 2:
        why = save ? tr("文件写入失败") : tr("文件大小或格式不对");
        break;
    case PRESET_FILE_UPLOAD_STOPPED:
        why = tr("设备中止了数据传输");
        break;
    case PRESET_FILE_NOT_CONNECTED:
        why = tr("设备未连接");
        break;
    default:
        break;
    }
    const QString text = save ? tr("预设文件保存失败!") : tr("预设文件加载失败!");
    showMessage(why.isEmpty() ? text : text + QLatin1Char('\n') + why, 54, 44);
}

// ---- Preset image and caches ---------------------------------------------------------

int Dravin_MainWindow::serializeChannelRecord(int channel, uint8_t bypass, uint8_t* out) const
{
    CurveData* curve = CurveDataManager::instance()->curveData(channel);
    if (!curve || channel < 1 || channel > CHANNEL_PAGE_COUNT)
        return 0;
    ChannelRecord record;
    const WidgetChannel_2* row = m_bottom->channelRow();
    record.setFreqType(uint8_t(row->getChannelFreqType(channel)));
    record.setMute(uint8_t(row->getChannelMute(channel)));
    record.setPhase(uint8_t(row->getChannelPhase(channel)));
    record.setGain(row->getChannelGain(channel));
    record.setDelay(m_bottom->car()->getDelay(channel));
    record.setEqBypass(bypass);
    record.setRoutingRow(routeTable[size_t(channel - 1)]);

    for (int b = 1; b <= EQ_BAND_COUNT; ++b) {
        EQPointInfo* point = curve->pointInfo(b);
        if (!point)
            continue;
        const CurveInfo* info = point->info();
        record.setBand(b - 1, bandSettings(info->freq, info->gain, info->Q));
    }

    CrossoverSettings crossover;
    if (const CurveInfo* high = curve->getPoint(HIGH_PASS_POINT_KEY))
        crossover.setHighPass({ high->freq, uint8_t(high->slope), uint8_t(high->family) });
    if (const CurveInfo* low = curve->getPoint(LOW_PASS_POINT_KEY))
        crossover.setLowPass({ low->freq, uint8_t(low->slope), uint8_t(low->family) });
    record.setCrossover(crossover);

    record.store(out);
    return ChannelRecord::SIZE;
}

void Dravin_MainWindow::fillCache(uint8_t* cache, int channels, bool input)
{
    ensureAllPages();
    std::memset(cache, 0, PRESET_CACHE_SIZE);
    std::memcpy(cache, PRESET_FILE_MAGIC, PRESET_FILE_MAGIC_LENGTH);
    for (auto it = m_pages.constBegin(); it != m_pages.constEnd() && it.key() <= channels; ++it) {
        uint8_t* slot = cache + PRESET_OUTPUT_OFFSET + ChannelRecord::SIZE * (it.key() - 1);
        const uint8_t bypass = uint8_t(it.value()->curveConfig()->passValue());
        if (input)
            serializeChannelRecord2(it.key(), bypass, slot);
        else
            serializeChannelRecord(it.key(), bypass, slot);
    }
}

void Dravin_MainWindow::on_cacheModeFile()
{
    const bool input = inputAndOutputMode.load();
    if (!m_unreadChannels[input ? 1 : 0].isEmpty() || !m_switchPending.isEmpty()) {
        qDebug() << "缓存略过,设备数据未读全" << m_unreadChannels[input ? 1 : 0] << m_switchPending;
        return;
    }
    if (input) {
        fillCache(m_inputCache.get(), INPUT_VIEW_CHANNELS, true);
        m_inputCacheComplete = true;
        m_title->setInputCacheComplete(true);
    } else {
        fillCache(m_outputCache.get(), OUTPUT_VIEW_CHANNELS, false);
        m_outputCacheComplete = true;
        m_title->setOutputCacheComplete(true);
    }
}

void Dravin_MainWindow::sendPresetSave(const QString& path, uint8_t* image)
{
    auto* data = new SystemData;
    data->senderTag = 19;
    data->function = SYSTEM_FUNCTION_SAVE_PRESET_FILE;
    setSystemPath(data, path);
    storeRecordPointer(data->param + SYSTEM_IMAGE_POINTER_OFFSET, image);
    emit evt_systemFunc(data, false);
}

void Dravin_MainWindow::on_saveModeFile2(QString str)
{
    if (!m_inputCacheComplete || !m_outputCacheComplete)
        return;
    on_cacheModeFile();
    auto* image = new uint8_t[PRESET_FILE_SIZE]();
    std::memcpy(image, PRESET_FILE_MAGIC, PRESET_FILE_MAGIC_LENGTH);
    std::memcpy(image + PRESET_OUTPUT_OFFSET, m_outputCache.get() + PRESET_OUTPUT_OFFSET,
                size_t(ChannelRecord::SIZE * OUTPUT_CHANNEL_COUNT));
    std::memcpy(image + PRESET_INPUT_OFFSET, m_inputCache.get() + PRESET_OUTPUT_OFFSET,
                size_t(ChannelRecord::SIZE * INPUT_CHANNEL_COUNT));
    sendPresetSave(str, image);
}

void Dravin_MainWindow::on_saveModeFile(QString str)
{
    // Connected to nothing. Writes a whole preset file: every page into the output
    // half, the input half left zero.
    qDebug() << "on_saveModeFile";
    ensureAllPages();
    auto* image = new uint8_t[PRESET_FILE_SIZE]();
    std::memcpy(image, PRESET_FILE_MAGIC, PRESET_FILE_MAGIC_LENGTH);
    for (auto it = m_pages.constBegin(); it != m_pages.constEnd(); ++it) {
        serializeChannelRecord(it.key(), uint8_t(it.value()->curveConfig()->passValue()),
                               image + PRESET_OUTPUT_OFFSET + ChannelRecord::SIZE * (it.key() - 1));
    }
    sendPresetSave(str, image);
}

int Dravin_MainWindow::presetFileProblem(const QString& path)
{
    std::unique_ptr<uint8_t[]> image(new uint8_t[PRESET_FILE_SIZE + 1]);
    return readPresetFile(path, image.get());
}

void Dravin_MainWindow::on_loadModeFile(QString str)
{
    // A file that is no preset file, or no device to take it, changes nothing on the
    // screens or in the device; nothing waits for a later link.
    int problem = presetFileProblem(str);
    if (problem == 0 && !m_title->isConnected())
        problem = PRESET_FILE_NOT_CONNECTED;
    if (problem != 0) {
        showPresetFileFailure(SYSTEM_FUNCTION_PRESET_NOT_LOADED, problem);
        return;
    }
    showTransferBox(PRESET_LOAD_BOX_MS);
    // The device takes the file: the other view's half of the preset image is stale.
    m_title->markCachesAfterLoad();
    on_resetUI();
    auto* data = new SystemData;
    data->senderTag = 20;
    data->function = SYSTEM_FUNCTION_LOAD_PRESET_FILE;
    setSystemPath(data, str);
    emit evt_systemFunc(data, false);
}

// ---- USB device watch ------------------------------------------------------------------

void Dravin_MainWindow::scanHidDevices()
{
    m_usbFound = false;
    m_index = 0;
    if (m_hDevice != HID_INVALID_HANDLE) {
        Hid::close(m_hDevice);
        m_hDevice = HID_INVALID_HANDLE;
    }
    m_interfaces = Hid::enumerate();
    m_processorPaths.clear();
    openHidInterface(3);
    qDebug() << "m_index = " << m_index;
    if (m_index >= 1) {
        // The first processor found is the choice until the user makes one. A chosen one
        // that is gone leaves the first in the box and is taken again when it is back
        // (a processor restarts into its bootloader for an upgrade, and returns).
        if (m_chosenProcessor.isEmpty())
            m_chosenProcessor = m_processorPaths.first();
        m_title->setUsbDeviceCount(m_index, qMax(0, m_processorPaths.indexOf(m_chosenProcessor)));
    } else {
        m_title->setConnectEnabled(false);
        m_title->setUsbDeviceCount(0);
    }
}

bool Dravin_MainWindow::openHidInterface(int mode)
{
    // hidraw opens read-write whatever the mode. The processors are counted as the HID
    // layer counts "device n", so the box's entry n is the USB worker's device n.
    Q_UNUSED(mode)
    openProcessorInterface(m_interfaces, -1, [this](const HidInterfaceInfo& info, int place) {
        if (place < 0)
            return;
        m_interfaceData = info;
        qDebug() << "find 8888 1234";
        m_usbFound = true;
        m_title->setConnectEnabled(true);
        m_index = place + 1;
        m_processorPaths.append(info.path);
        qDebug() << "connect success";
    });
    return m_usbFound;
}

void Dravin_MainWindow::registerDeviceNotification()
{
    qDebug() << "RegisterDevice";
    connect(&m_deviceWatch, &HidDeviceWatch::interfaceArrived, this, [](const HidInterfaceInfo& info) {
        qDebug() << "设备插入";
        qDebug().noquote() << QString::asprintf("in %04X %04X\n", info.vendorId, info.productId);
    });
    connect(&m_deviceWatch, &HidDeviceWatch::interfaceRemoved, this, [](const HidInterfaceInfo& info) {
        qDebug() << "设备移除";
        qDebug().noquote() << QString::asprintf("out %04X %04X\n", info.vendorId, info.productId);
    });
    // The watch's first pass finds what the scan has just counted.
    m_deviceWatch.start();
    connect(&m_deviceWatch, &HidDeviceWatch::interfacesChanged, this, &Dravin_MainWindow::onDeviceChange);
}

void Dravin_MainWindow::onDeviceChange()
{
    qDebug() << "WM_DEVICECHANGE";
    scanHidDevices();
}
