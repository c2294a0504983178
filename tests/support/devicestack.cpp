#include "support/devicestack.h"

#include "app/globalxmlconfiguration.h"
#include "device/attributetable.h"
#include "device/channelrecords.h"
#include "device/transport/communicationexecutor.h"
#include "device/transport/communicationmanager.h"
#include "device/transport/communicationworkerfactory.h"
#include "device/virtualdevicemanager.h"
#include "device/virtualdevicemelkarexecutor.h"
#include "platform/clock.h"
#include "support/skippingclock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTest>
#include <QThread>
#include <QTimer>

DeviceStack::DeviceStack(const TestClock& clock)
    : m_clock(clock)
{
    m_elapsed.start();
    if (xmlConfig.GetDevAttributes("Fenlow").Channels == 0)
        xmlConfig.XMLInit1(QStringLiteral(":/res/xml/Fenlow.xml"));

    m_transport = CommunicationManager::instance();
    m_transport->setCommunicationType(COMMUNICATION_TYPE_WHID);
    m_manager = VirtualDeviceManager::instance();
    m_manager->setOutputChannelCount(xmlConfig.GetDevAttributes("Fenlow").Channels);
    applyClock(*m_transport, clock);
    auto* executor = static_cast<VirtualDeviceMelkarExecutor*>(m_manager->executor());
    QMetaObject::invokeMethod(executor, [executor, clock] { applyClock(*executor, clock); },
                              Qt::BlockingQueuedConnection);

    connect(m_transport, &CommunicationManager::evt_recvMessage, m_manager, &VirtualDeviceManager::evt_recvMsg,
            Qt::QueuedConnection);
    connect(m_manager, &VirtualDeviceManager::evt_sendMsg, m_transport, &CommunicationManager::evt_sendPacket,
            Qt::QueuedConnection);
    connect(m_manager, &VirtualDeviceManager::evt_updateUi, this, &DeviceStack::onUpdate, Qt::QueuedConnection);
    connect(m_manager, &VirtualDeviceManager::evt_systemResult, this, &DeviceStack::onResult, Qt::QueuedConnection);
}

DeviceStack::~DeviceStack()
{
    // The shutdown order of the program: device thread, transport, device manager.
    m_manager->stopDeviceThread();
    // The transport's thread ends first, as deleting the transport ends it, with the
    // main thread waiting on the clock: a close grace the thread is in passes on it.
    if (QThread* transportThread = m_transport->executor()->workerThread()) {
        const SkippingClock::Blocked blocked;
        transportThread->exit(0);
        transportThread->wait();
    }
    delete m_transport;
    delete m_manager;
}

void DeviceStack::send(RequestData* data)
{
    emit m_manager->evt_dataChanged(data);
}

void DeviceStack::sendSystem(SystemData* data)
{
    emit m_manager->evt_systemFunc(data, false);
}

void DeviceStack::connectDevice(int index)
{
    auto* data = new SystemData;
    data->function = SYSTEM_FUNCTION_CONNECT;
    setSystemInt(data, index);
    sendSystem(data);
}

void DeviceStack::disconnectDevice()
{
    auto* data = new SystemData;
    data->function = SYSTEM_FUNCTION_DISCONNECT;
    sendSystem(data);
}

bool DeviceStack::connectAndWaitForReads(int index, int timeoutMs)
{
    connectDevice(index);
    return waitForViewRead(timeoutMs);
}

bool DeviceStack::waitForViewRead(int timeoutMs)
{
    // The busy end comes once the view's modules are all accounted for, a re-read
    // of dropped ones included.
    const int lastChannel = inputAndOutputMode.load() ? INPUT_CHANNEL_COUNT : xmlConfig.GetDevAttributes("Fenlow").Channels;
    return waitForResults(SYSTEM_FUNCTION_BUSY_END, 1, timeoutMs) && waitUntil([&] {
        for (const UiEvent& event : updates(Melkar_System_ReadModule)) {
            if (event.update->payload[CARRIED_CODE_OFFSET] == lastChannel)
                return true;
        }
        return false;
    }, timeoutMs);
}

QList<UiEvent> DeviceStack::results(int function) const
{
    QList<UiEvent> found;
    for (const UiEvent& event : m_events) {
        if (event.isResult && event.function() == function)
            found.append(event);
    }
    return found;
}

QList<UiEvent> DeviceStack::updates(int attrId) const
{
    QList<UiEvent> found;
    for (const UiEvent& event : m_events) {
        if (!event.isResult && event.attrId() == attrId)
            found.append(event);
    }
    return found;
}

bool DeviceStack::waitForResults(int function, int count, int timeoutMs, int value)
{
    return waitUntil([&] {
        int n = 0;
        for (const UiEvent& event : results(function))
            n += (value == ANY_VALUE || event.value() == value) ? 1 : 0;
        return n >= count;
    }, timeoutMs);
}

bool DeviceStack::waitForUpdates(int attrId, int count, int timeoutMs)
{
    return waitUntil([&] { return updates(attrId).size() >= count; }, timeoutMs);
}

bool DeviceStack::idle() const
{
    auto* executor = static_cast<VirtualDeviceMelkarExecutor*>(m_manager->executor());
    bool idle = false;
    QMetaObject::invokeMethod(executor, [executor, &idle] { idle = executor->idle(); }, Qt::BlockingQueuedConnection);
    return idle;
}

bool DeviceStack::waitUntilIdle(int timeoutMs)
{
    if (!SkippingClock::waitFor([this] { return idle(); }, timeoutMs))
        return false;
    // What the device layer handed up before it was idle is on its way to this stack:
    // queued to the device manager, which queues it on to the stack. Each pass takes
    // in what was posted before it began.
    for (int hop = 0; hop < 2; ++hop)
        QCoreApplication::sendPostedEvents();
    return true;
}

void DeviceStack::letPass(int ms)
{
    SkippingClock::letPass(ms);
}

// No polling: a sleep between polls would hold the GUI thread, through which every
// request and reply passes, and add to what a caller times.
bool DeviceStack::waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(timeoutMs);
    m_arrived = [&] {
        if (done())
            loop.quit();
    };
    {
        const SkippingClock::Wait waiting;
        loop.exec();
    }
    m_arrived = nullptr;
    return done();
}

void DeviceStack::onUpdate(RequestData* data)
{
    UiEvent event;
    event.update.reset(data);
    record(event);
}

void DeviceStack::onResult(SystemData* data)
{
    UiEvent event;
    event.isResult = true;
    event.result.reset(data);
    record(event);
}

void DeviceStack::record(UiEvent event)
{
    event.atNs = m_elapsed.nsecsElapsed();
    m_events.append(event);
    if (m_arrived)
        m_arrived();
}
