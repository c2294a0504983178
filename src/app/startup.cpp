/*
 * Sets the program up in order, runs its event loop and takes it down again. Requests travel from
 * the window to the device and on to the transport, and answers come back the same way. Most links
 * are queued, so the sender goes on without waiting for the receiver.
 */
#include "app/startup.h"

#include "app/globalxmlconfiguration.h"
#include "app/stylesheetregistry.h"
#include "device/systemrequest.h"
#include "device/transport/communicationmanager.h"
#include "device/transport/communicationworkerfactory.h"
#include "device/virtualdevicemanager.h"
#include "mainwindow/dravin_mainwindow.h"

#include <QApplication>
#include <QMetaType>
#include <QTextCodec>

void connectDeviceLayer(CommunicationManager* transport, VirtualDeviceManager* device)
{
    QObject::connect(transport, SIGNAL(evt_recvMessage(SystemRequest*)), device, SIGNAL(evt_recvMsg(SystemRequest*)),
                     Qt::QueuedConnection);
    QObject::connect(device, SIGNAL(evt_sendMsg(void*)), transport, SIGNAL(evt_sendPacket(void*)),
                     Qt::QueuedConnection);
}

void connectMainWindow(Dravin_MainWindow* window, VirtualDeviceManager* device)
{
    // evt_dataChanged is connected twice. This queued link waits for the event loop, while the
    // automatic one to rebuildAttributes runs inside the emit when the emitting thread is the
    // device's own, so it comes first although it is connected last.
    QObject::connect(window, SIGNAL(evt_dataChanged(RequestData*)), device, SIGNAL(evt_dataChanged(RequestData*)),
                     Qt::QueuedConnection);
    QObject::connect(window, SIGNAL(evt_systemFunc(SystemData*,bool)), device, SIGNAL(evt_systemFunc(SystemData*,bool)),
                     Qt::QueuedConnection);
    QObject::connect(device, SIGNAL(evt_updateUi(RequestData*)), window, SLOT(on_updateUi(RequestData*)),
                     Qt::QueuedConnection);
    QObject::connect(device, SIGNAL(evt_systemResult(SystemData*)), window, SLOT(on_systemResult(SystemData*)),
                     Qt::QueuedConnection);
    // The attribute objects follow the view before each request of the user interface.
    QObject::connect(window, &Dravin_MainWindow::evt_dataChanged, device, &VirtualDeviceManager::rebuildAttributes);
}

int runCobrin(int argc, char* argv[])
{
    xmlConfig.XMLInit1(QStringLiteral(":/res/xml/Fenlow.xml"));

    QApplication app(argc, argv);
#ifdef Q_OS_WIN
    // Local 8-bit texts are GBK on Windows. Elsewhere file names pass through the
    // locale codec, and the system's UTF-8 must stay.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("GBK"));
#endif
    // A queued connection copies its arguments by registered type, so this precedes
    // connectDeviceLayer.
    qRegisterMetaType<SystemRequest*>("SystemRequest*");
    StyleSheetRegistry::load();

    CommunicationManager* transport = CommunicationManager::instance();
    transport->setCommunicationType(COMMUNICATION_TYPE_WHID);
    VirtualDeviceManager* device = VirtualDeviceManager::instance();

    connectDeviceLayer(transport, device);

    int result = 0;
    {
        Dravin_MainWindow window;
        connectMainWindow(&window, device);

        window.show();
        result = app.exec();

        // The device thread stops before the objects it may use are deleted. The window outlives
        // them both and goes at the end of this block, still before the application.
        device->stopDeviceThread();
        delete transport;
        delete device;
    }
    return result;
}
