#include "mainwindow/dravin_mainwindow.h"

#include "app/globalxmlconfiguration.h"
#include "app/stylesheetregistry.h"
#include "app/uiglobalconfig.h"
#include "applog/dialoglogger.h"
#include "channels/channelglobals.h"
#include "channels/widgetcar.h"
#include "channels/widgetchannel_2.h"
#include "channels/widgetchannelitem_2.h"
#include "controls/label.h"
#include "controls/lineeditnum.h"
#include "controls/prompt.h"
#include "controls/pushbuttonchannel.h"
#include "controls/pushbuttonchoose.h"
#include "controls/pushbuttonswitch.h"
#include "device/attributetable.h"
#include "eq/curvedatamanager.h"
#include "eq/eqglobals.h"
#include "eq/panelteardown.h"
#include "eq/widgetcurve.h"
#include "eq/widgetcurveconfig.h"
#include "eq/widgetonpainting.h"
#include "eq/widgettop_2.h"
#include "mainwindow/busyboxes.h"
#include "mainwindow/channelscreens.h"
#include "mainwindow/channeltoggles.h"
#include "mainwindow/processorwatch.h"
#include "mainwindow/screendispatch.h"
#include "mainwindow/widgetbottom_2.h"
#include "mainwindow/widgetmainvalume_2.h"
#include "mainwindow/widgettitle_2.h"
#include "mainwindow/windowpages.h"
#include "platform/clock.h"
#include "routing/widgetrouteinput.h"
#include "routing/widgetroutesetting.h"

#include <QApplication>
#include <QDebug>
#include <QKeyEvent>
#include <QTextBrowser>

#include <memory>

QPointer<DialogLogger> logWindow;

namespace {

constexpr int VIEW_TOGGLE_BOX_MS = 2000;
constexpr int START_REFRESH_MS = 100;
constexpr int LOG_WINDOW_MAX_BLOCKS = 200;

} // namespace

Dravin_MainWindow::Dravin_MainWindow(QWidget* parent)
    : Widget(parent)
{
    StyleSheetRegistry& styles = StyleSheetRegistry::instance();
    UIGlobalConfig* ui = UIGlobalConfig::instance();

    setWindowTitle(xmlConfig.GetUIConfigureAttributes("Fenlow").APP_Name);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    resize(WINDOW_DESIGN_WIDTH, WINDOW_DESIGN_HEIGHT);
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
    m_processorWatch = std::make_unique<ProcessorWatch>(m_title);

    // Every channel's curve data exists from the start, with the points of the first
    // page as built: what is set on a channel (links above all) holds for a page built
    // later, and the preset image is made from it.
    CurveDataManager* curves = CurveDataManager::instance();
    for (int n = 1; n <= CHANNEL_PAGE_COUNT; ++n)
        curves->createCurveData(n);
    m_pages = std::make_unique<WindowPages>(this);
    m_currentPage = m_pages->buildFirst();
    m_currentPage->show();
    for (int n = 2; n <= CHANNEL_PAGE_COUNT; ++n)
        curves->seedPoints(1, n);

    m_bottom = new WidgetBottom_2(this);
    m_bottom->move(0, 463);
    connectPanel(m_bottom);
    connect(m_bottom, &WidgetBottom_2::evt_channelChecked, this, &Dravin_MainWindow::on_channelChecked);
    connect(m_title, &WidgetTitle_2::evt_bridgeChanged, m_bottom, &WidgetBottom_2::evt_bridgeChanged);

    ui->appendToAllFocusPages(m_bottom->focusWidgets());
    ui->activateFocusPage(1);
    m_currentChannel = 1;

    wirePage(1, m_currentPage);
    connect(m_bottom, &WidgetBottom_2::evt_freqTypeChanged, this, &Dravin_MainWindow::on_freqTypeChanged);
    for (int n = 2; n <= CHANNEL_PAGE_COUNT; ++n) {
        if (WidgetChannelItem_2* strip = m_bottom->channelRow()->channelItem(n)) {
            strip->setPassSwitchSource([this, n] { return m_pages->page(n)->curveConfig()->passSwitch(); });
            m_pages->buildOnHover(strip->channelButton(), n);
        }
        if (QWidget* speaker = m_bottom->car()->speakerButton(n))
            m_pages->buildOnHover(speaker, n);
    }

    ui->setInitDone(true);

    m_title->setConnectEnabled(false);
    scanHidDevices();
    registerDeviceNotification();

    // The column and its arrows take their proportions at the first resize; the two
    // boxes are windows of their own.
    captureRatios();
    m_toggles = new ChannelToggles(this, xmlConfig.GetDevAttributes("Fenlow").Channels, CHANNEL_PAGE_COUNT);
    connect(m_toggles, &ChannelToggles::evt_changed, this, &Dravin_MainWindow::On_chButsChanged);

    m_startTimer = new ClockTimer(this);
    m_startTimer->setInterval(START_REFRESH_MS);
    connect(m_startTimer, &ClockTimer::timeout, this, &Dravin_MainWindow::on_timeout);
    m_startTimer->start();

    m_boxes = std::make_unique<BusyBoxes>(this);
    makeHelpers();
    m_presetImage->seedStartValues();

    // The window holds the keyboard focus itself until the user gives it to a control;
    // otherwise its activation would hand it to the first editor, whose cursor blinks.
    setFocus(Qt::OtherFocusReason);
}

Dravin_MainWindow::~Dravin_MainWindow()
{
    // A focus-out on the way would run slots of half-destroyed panels.
    releaseFocusSilently(this);
    releaseFocusSilently(m_bottom->delayDialog());
    m_processorWatch->stop();
    m_startTimer->stop();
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

void Dravin_MainWindow::makeHelpers()
{
    WidgetChannel_2* row = m_bottom->channelRow();
    WidgetCar* car = m_bottom->car();
    WindowPages* pages = m_pages.get();
    const auto routing = [pages] { return pages->routeSetting()->routeInput(); };
    ChannelHolders channels;
    channels.row = row;
    channels.car = car;
    channels.page = [pages](int channel) { return pages->page(channel); };
    channels.builtPage = [pages](int channel) { return pages->builtPage(channel); };
    channels.routing = routing;
    m_channelScreens = std::make_unique<ChannelScreens>(std::move(channels));

    ImageHolders image;
    image.title = m_title;
    image.row = row;
    image.car = car;
    image.volume = m_bottom->volumeStrip();
    image.boxes = m_boxes.get();
    m_presetImage = std::make_unique<PresetImage>(image, m_channelScreens.get());
    connect(m_presetImage.get(), &PresetImage::evt_systemFunc, this, &Widget::evt_systemFunc);
    connect(m_presetImage.get(), &PresetImage::evt_resetUI, this, &Dravin_MainWindow::on_resetUI);
    connect(m_presetImage.get(), &PresetImage::evt_message, this, &Dravin_MainWindow::showMessage);
    connect(m_title, &WidgetTitle_2::evt_settingsReplaced, m_presetImage.get(), &PresetImage::settingsReplaced);

    m_dispatch = std::make_unique<ScreenDispatch>(DispatchHolders { image, routing }, m_channelScreens.get(),
                                                  m_presetImage.get());
    connect(m_dispatch.get(), &ScreenDispatch::evt_DSPSwitch, this, &Dravin_MainWindow::on_DSPSwitch);
    connect(m_dispatch.get(), &ScreenDispatch::evt_channelRecordShown, this, &Dravin_MainWindow::On_chButsChanged);
    connect(m_dispatch.get(), &ScreenDispatch::evt_message, this, &Dravin_MainWindow::showMessage);
    // Before the device layer's connection, which start-up makes afterwards.
    connect(this, &Widget::evt_systemFunc, m_dispatch.get(), &ScreenDispatch::commandSent);
}

void Dravin_MainWindow::connectPanel(Widget* panel)
{
    connect(panel, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
    connect(panel, &Widget::evt_systemFunc, this, &Widget::evt_systemFunc);
}

void Dravin_MainWindow::wirePage(int n, WidgetTop_2* page)
{
    connectPanel(page);
    connect(page, &WidgetTop_2::evt_balanceClicked, this, &Dravin_MainWindow::on_balanceClicked);
    connect(page, &WidgetTop_2::sigClearZT, this, &Dravin_MainWindow::slotClearZT);
    // The EQ of every channel was reset, of the other view's channels too: that half of
    // the preset file is stale until the view is read again, as after a recall.
    connect(page, &WidgetTop_2::sigClearZT, m_title, &WidgetTitle_2::markCachesAfterLoad);
    WidgetChannel_2* row = m_bottom->channelRow();
    PushButtonSwitch* passSwitch = page->curveConfig()->passSwitch();
    if (WidgetChannelItem_2* strip = row->channelItem(n))
        strip->setPassSwitch(passSwitch);
    // After the page editor's own connection: the page's bypass write goes first.
    connect(passSwitch, &PushButtonSwitch::evt_valueChanged, row, &WidgetChannel_2::on_passChanged);
}

WidgetRouteSetting* Dravin_MainWindow::routeSetting()
{
    return m_pages->routeSetting();
}

WidgetTop_2* Dravin_MainWindow::page(int channel)
{
    return m_pages->page(channel);
}

void Dravin_MainWindow::on_freqTypeChanged(int index, int value)
{
    // A speaker type brings its crossover presets, which the channel's page applies.
    if (WidgetTop_2* channelPage = m_pages->page(index))
        emit channelPage->evt_freqTypeChanged(index, value);
}

void Dravin_MainWindow::showMessage(const QString& text, int y, int height, bool wrap)
{
    showMessageBox(this, tr("  提示"), text, QRect(1, y, 315, height), wrap);
}

// ---- Pages, view, routing ------------------------------------------------------------

void Dravin_MainWindow::on_channelChecked(int num)
{
    WidgetTop_2* page = m_pages->page(num);
    if (!page)
        return;
    m_currentPage->hide();
    m_currentPage = page;
    m_currentPage->show();
    UIGlobalConfig::instance()->activateFocusPage(num);
    m_currentChannel = num;
    CurveDataManager::instance()->setCurrentPage(num);
}

const QList<PushButtonSwitch*>& Dravin_MainWindow::channelToggles() const
{
    return m_toggles->toggles();
}

void Dravin_MainWindow::On_chButsChanged()
{
    overlayCurveChannels = m_toggles->checkedChannels();
    // An overlay is drawn from its page's curve model, laid out by its page's plot.
    for (int channel : qAsConst(overlayCurveChannels))
        m_pages->page(channel);
    m_currentPage->curve()->onPainting()->update();
}

void Dravin_MainWindow::on_routeSwitch(bool value)
{
    qDebug() << "on_routeSwitch" << value;
    m_toggles->setColumnVisible(!value);
    WidgetRouteSetting* routing = routeSetting();
    routing->setVisible(value);
    if (value)
        routing->raise();
    UIGlobalConfig::instance()->activateFocusPage(value ? UIGlobalConfig::ROUTE_FOCUS_PAGE : m_currentChannel);
}

void Dravin_MainWindow::on_routeDisabled(bool value)
{
    if (!value)
        return;
    m_toggles->setColumnVisible(true);
    if (WidgetRouteSetting* routing = m_pages->builtRouteSetting())
        routing->hide();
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
        m_boxes->showTransferBox(VIEW_TOGGLE_BOX_MS);
    qDebug() << "on_inputAndOutputClicked" << flag;
    inputAndOutputMode = flag;
    emit inputAndOutputChanged();
    m_presetImage->viewSwitched(flag);

    m_pages->setView();
    m_bottom->setInputAndOutput(flag);
    // CH15 and CH16 have no input: their page would write to, and read back, modules the
    // device does not have. Channel 1 becomes current, as its strip's click makes it.
    if (flag && m_currentChannel > INPUT_CHANNEL_COUNT)
        m_bottom->channelRow()->selectChannel(1);
    // No device to read the view from: it shows what the image holds of it.
    if (!m_presetImage->linked())
        m_dispatch->showImageOfView(flag);

    m_toggles->setView(flag, INPUT_CHANNEL_COUNT);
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
    qDebug() << "on_balanceClicked" << flag;
    m_pages->setBalanceMode(flag);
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
    // A page not built has no band switched off.
    for (WidgetTop_2* page : m_pages->builtPages())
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
    m_bottom->retranslateUi(language);
    m_pages->setLanguage(language);
    m_boxes->retranslate(language == LANGUAGE_CHINESE);
}

void Dravin_MainWindow::on_timeout()
{
    m_startTimer->stop();
    m_title->paintTitlePicture();
    m_pages->applyBackground();
}

bool Dravin_MainWindow::deferredStartDone() const
{
    return !m_startTimer->isActive();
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
    m_pages->relayout();
    m_currentPage->show();
}

// ---- Reply dispatch ----------------------------------------------------------------------

void Dravin_MainWindow::on_updateUi(RequestData* data)
{
    m_dispatch->on_updateUi(data);
}

void Dravin_MainWindow::on_systemResult(SystemData* data)
{
    m_dispatch->on_systemResult(data);
}

// ---- Preset image and caches ---------------------------------------------------------

int Dravin_MainWindow::serializeChannelRecord(int channel, uint8_t bypass, uint8_t* out) const
{
    return m_channelScreens->serializeChannelRecord(channel, bypass, out);
}

uint8_t Dravin_MainWindow::eqBypass(int channel) const
{
    return m_channelScreens->eqBypass(channel);
}

void Dravin_MainWindow::on_cacheModeFile()
{
    m_presetImage->cacheModeFile();
}

void Dravin_MainWindow::on_saveModeFile2(QString str)
{
    m_presetImage->saveModeFile2(str);
}

void Dravin_MainWindow::on_saveModeFile(QString str)
{
    m_presetImage->saveModeFile(str);
}

void Dravin_MainWindow::on_loadModeFile(QString str)
{
    m_presetImage->loadModeFile(str);
}

const uint8_t* Dravin_MainWindow::inputCache() const
{
    return m_presetImage->inputCache();
}

const uint8_t* Dravin_MainWindow::outputCache() const
{
    return m_presetImage->outputCache();
}

bool Dravin_MainWindow::inputCacheComplete() const
{
    return m_presetImage->inputCacheComplete();
}

bool Dravin_MainWindow::outputCacheComplete() const
{
    return m_presetImage->outputCacheComplete();
}

// ---- USB device watch ------------------------------------------------------------------

void Dravin_MainWindow::scanHidDevices()
{
    m_processorWatch->scanHidDevices();
}

bool Dravin_MainWindow::openHidInterface(int mode)
{
    return m_processorWatch->openHidInterface(mode);
}

void Dravin_MainWindow::registerDeviceNotification()
{
    m_processorWatch->registerDeviceNotification();
}

int Dravin_MainWindow::usbDeviceCount() const
{
    return m_processorWatch->usbDeviceCount();
}
