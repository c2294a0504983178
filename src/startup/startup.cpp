#include "startup/startup.h"

#include "app/globalxmlconfiguration.h"
#include "app/picturepreload.h"
#include "app/stylesheetregistry.h"
#include "controls/prompt.h"
#include "device/transport/systemrequest.h"
#include "device/transport/communicationmanager.h"
#include "device/transport/communicationworkerfactory.h"
#include "device/virtualdevicemanager.h"
#include "eq/widgettop_2.h"
#include "mainwindow/dravin_mainwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMetaType>
#include <QPainter>
#include <QScreen>
#include <QTextCodec>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <memory>

#include <fcntl.h>
#include <unistd.h>
#endif

void connectDeviceLayer(CommunicationManager* transport, VirtualDeviceManager* device)
{
    device->setOutputChannelCount(xmlConfig.GetDevAttributes("Fenlow").Channels);
    QObject::connect(transport, &CommunicationManager::evt_recvMessage, device, &VirtualDeviceManager::evt_recvMsg,
                     Qt::QueuedConnection);
    QObject::connect(device, &VirtualDeviceManager::evt_sendMsg, transport, &CommunicationManager::evt_sendPacket,
                     Qt::QueuedConnection);
}

void connectMainWindow(Dravin_MainWindow* window, VirtualDeviceManager* device)
{
    QObject::connect(window, &Dravin_MainWindow::evt_dataChanged, device, &VirtualDeviceManager::evt_dataChanged,
                     Qt::QueuedConnection);
    QObject::connect(window, &Dravin_MainWindow::evt_systemFunc, device, &VirtualDeviceManager::evt_systemFunc,
                     Qt::QueuedConnection);
    QObject::connect(device, &VirtualDeviceManager::evt_updateUi, window, &Dravin_MainWindow::on_updateUi,
                     Qt::QueuedConnection);
    QObject::connect(device, &VirtualDeviceManager::evt_systemResult, window, &Dravin_MainWindow::on_systemResult,
                     Qt::QueuedConnection);
    // The attribute objects follow the view before each request of the user interface.
    QObject::connect(window, &Dravin_MainWindow::evt_dataChanged, device, &VirtualDeviceManager::rebuildAttributes);
}

#ifdef Q_OS_UNIX
namespace {

// The write end of the pipe that carries SIGTERM into the event loop: a signal handler
// may do no more than write to it. Atomic, as the signal may arrive on any thread.
std::atomic<int> termSignalFd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may use only lock-free atomics");

void onTermSignal(int)
{
    // The interrupted code may be about to read errno.
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(termSignalFd.load(), &byte, 1);
    errno = savedErrno;
}

// A desktop session ends its programs with SIGTERM at logout: the event loop ends as if
// the window were closed, and the shutdown runs in order. The handler that was there
// before comes back when this goes out of scope.
class TermSignalQuit
{
public:
    TermSignalQuit()
    {
        if (::pipe2(m_fds, O_CLOEXEC | O_NONBLOCK) != 0) {
            m_fds[0] = m_fds[1] = -1;
            return;
        }
        termSignalFd = m_fds[1];
        m_notifier = std::make_unique<QSocketNotifier>(m_fds[0], QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [fd = m_fds[0]] {
            char byte;
            while (::read(fd, &byte, 1) > 0) {
            }
            QCoreApplication::quit();
        });
        struct sigaction action = {};
        action.sa_handler = onTermSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &action, &m_previous);
    }

    ~TermSignalQuit()
    {
        if (m_fds[0] < 0)
            return;
        ::sigaction(SIGTERM, &m_previous, nullptr);
        termSignalFd = -1;
        m_notifier.reset();
        ::close(m_fds[0]);
        ::close(m_fds[1]);
    }

    TermSignalQuit(const TermSignalQuit&) = delete;
    TermSignalQuit& operator=(const TermSignalQuit&) = delete;

private:
    int m_fds[2];
    std::unique_ptr<QSocketNotifier> m_notifier;
    struct sigaction m_previous = {};
};

} // namespace
#endif

namespace {

// Loads what the window's first frame would otherwise load while it keeps the window
// from answering: the fonts and glyphs of every text the window holds, drawn once off
// screen in its widget's font, and the shown page's pictures and plot, the dearest part
// of that frame, by drawing the page once off screen. The whole window drawn so would
// cost the start more than it saves the first frame.
void prepareFirstFrame(Dravin_MainWindow* window)
{
    window->ensurePolished();
    QImage scratch(64, 32, QImage::Format_RGB32);
    QPainter painter(&scratch);
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window))
            continue;
        QString text;
        if (const auto* button = qobject_cast<QAbstractButton*>(widget))
            text = button->text();
        else if (const auto* label = qobject_cast<QLabel*>(widget))
            text = label->text();
        else if (const auto* edit = qobject_cast<QLineEdit*>(widget))
            text = edit->displayText();
        else if (const auto* box = qobject_cast<QComboBox*>(widget))
            text = box->currentText();
        if (text.isEmpty())
            continue;
        painter.setFont(widget->font());
        painter.drawText(0, 20, text);
    }
    painter.end();

    QWidget* page = window->currentPage();
    QImage pageFrame(page->size(), QImage::Format_ARGB32_Premultiplied);
    pageFrame.fill(Qt::transparent);
    page->render(&pageFrame);
}

} // namespace

namespace {

// The icon of every window, at each size the resources hold it; a Wayland compositor
// finds it by the desktop entry's name.
void setProgramIcon(QApplication& app)
{
    QIcon icon;
    const QDir sizes(QStringLiteral(":/res/icons"));
    for (const QString& size : sizes.entryList(QDir::Dirs))
        icon.addFile(sizes.filePath(size + QStringLiteral("/cobrin.png")));
    app.setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral("cobrin"));
}

} // namespace

void showMainWindow(QWidget* window)
{
    const QScreen* screen = window->screen();
    const QRect room = screen ? screen->availableGeometry() : QRect();
    if (room.isValid() && (window->width() > room.width() || window->height() > room.height()))
        window->showMaximized();
    else
        window->show();
}

int runCobrin(int argc, char* argv[])
{
    xmlConfig.XMLInit1(QStringLiteral(":/res/xml/Fenlow.xml"));
    // The largest pictures of the style sheets: the window's background and the first
    // page's are drawn when the window first shows, the routing page's later.
    const QString windowPicture = QStringLiteral(":/res/img/Ovrid_PC/bg_img.png");
    const QString pagePicture = QStringLiteral(":/res/img/Ovrid_PC/eq_page_bg.png");
    const QString routingPicture = QStringLiteral(":/res/img/Ovrid_PC/route_bg.png");
    QApplication app(argc, argv);
    setProgramIcon(app);
    PicturePreload pictures({ pagePicture, windowPicture, routingPicture });
#ifdef Q_OS_UNIX
    const TermSignalQuit termSignalQuit;
#endif
#ifdef Q_OS_WIN
    // Local 8-bit texts are GBK on Windows. Elsewhere file names pass through the
    // locale codec, and the system's UTF-8 must stay.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("GBK"));
#endif
    qRegisterMetaType<SystemRequest*>("SystemRequest*");
    StyleSheetRegistry::load();

    CommunicationManager* transport = CommunicationManager::instance();
    transport->setCommunicationType(COMMUNICATION_TYPE_WHID);
    VirtualDeviceManager* device = VirtualDeviceManager::instance();

    connectDeviceLayer(transport, device);

    int result = 0;
    {
        // The first page's style sheet loads its picture while the window is made.
        pictures.handOver({ pagePicture });
        Dravin_MainWindow window;
        pictures.handOver({ windowPicture, routingPicture });
        connectMainWindow(&window, device);

        prepareFirstFrame(&window);
        showMainWindow(&window);
        result = app.exec();

        // What the device layer still hands over reaches the screens, but the window
        // is closed: no box opens.
        const SilentPrompt noBoxes;
        device->stopDeviceThread();
        delete transport;
        delete device;
    }
    return result;
}
