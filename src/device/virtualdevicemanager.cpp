#include "device/virtualdevicemanager.h"

#include "device/attributetable.h"
#include "device/virtualdevicemelkarexecutor.h"
#include "platform/clock.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>
#include <QThread>

namespace {

VirtualDeviceManager* managerInstance = nullptr;

} // namespace

VirtualDeviceManager* VirtualDeviceManager::instance()
{
    if (!managerInstance)
        managerInstance = new VirtualDeviceManager;
    return managerInstance;
}

VirtualDeviceManager::VirtualDeviceManager()
    : m_executor(new VirtualDeviceMelkarExecutor)
    , m_thread(new QThread)
{
    qRegisterMetaType<SystemRequest*>("SystemRequest*");
    qRegisterMetaType<RequestData*>("RequestData*");
    qRegisterMetaType<SystemData*>("SystemData*");

    connect(this, &VirtualDeviceManager::evt_startThread, m_executor, &VirtualDeviceExecutor::on_startThread,
            Qt::QueuedConnection);
    connect(this, &VirtualDeviceManager::evt_recvMsg, m_executor, &VirtualDeviceExecutor::on_recvMsg,
            Qt::QueuedConnection);
    connect(this, &VirtualDeviceManager::evt_dataChanged, m_executor,
            qOverload<RequestData*>(&VirtualDeviceExecutor::on_dataChanged), Qt::QueuedConnection);
    connect(this, &VirtualDeviceManager::evt_systemFunc, m_executor, &VirtualDeviceExecutor::on_systemFunc,
            Qt::QueuedConnection);
    connect(m_executor, &VirtualDeviceExecutor::evt_updateUi, this, &VirtualDeviceManager::evt_updateUi, Qt::QueuedConnection);
    connect(m_executor, &VirtualDeviceExecutor::evt_systemResult, this, &VirtualDeviceManager::evt_systemResult, Qt::QueuedConnection);
    connect(m_executor, &VirtualDeviceExecutor::evt_sendMsg, this, &VirtualDeviceManager::evt_sendMsg, Qt::QueuedConnection);

    m_thread->start(QThread::InheritPriority);
    m_executor->moveToThread(m_thread);
    emit evt_startThread();
}

VirtualDeviceManager::~VirtualDeviceManager()
{
    qDebug() << "*****************************";
    stopDeviceThread();
    // Sent after the stop and not yet delivered.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    delete m_executor;
    delete m_thread;
    if (managerInstance == this)
        managerInstance = nullptr;
}

void VirtualDeviceManager::rebuildAttributes(RequestData* data)
{
    // Every request of the user interface asks for this; the objects are built anew only
    // when the view has changed. The manager only ever makes the Melkar executor.
    const bool inputView = inputAndOutputMode.load();
    if (data)
        data->replyKind = inputView ? REPLY_KIND_MADE_IN_INPUT_VIEW : REPLY_KIND_MADE_IN_OUTPUT_VIEW;
    auto* executor = static_cast<VirtualDeviceMelkarExecutor*>(m_executor);
    QMetaObject::invokeMethod(executor, [executor, inputView] { executor->followView(inputView); },
                              Qt::QueuedConnection);
}

void VirtualDeviceManager::setOutputChannelCount(int count)
{
    auto* executor = static_cast<VirtualDeviceMelkarExecutor*>(m_executor);
    QMetaObject::invokeMethod(executor, [executor, count] { executor->setOutputChannelCount(count); },
                              Qt::QueuedConnection);
}

// The executor lives in the device thread: the command takes the queued road of the
// user interface's commands, never a direct call from this thread. Its outcome comes
// back as results; the executor's own answer is always false.
bool VirtualDeviceManager::systemFunc(SystemData* data, bool isEmit)
{
    emit evt_systemFunc(data, isEmit);
    return false;
}

void VirtualDeviceManager::stopDeviceThread()
{
    if (!m_thread->isRunning())
        return;
    // Requests the user interface has just sent still wait in this thread's queue
    // for the hop to the executor; they go on first, so that the executor frees them.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    // The executor's timers stop in their own thread, and the executor comes home,
    // so it can be deleted here once the thread has ended.
    // What is already posted to the executor is handled and freed there; nothing
    // reaches it afterwards, so no executor code runs in this thread later.
    QThread* home = thread();
    QMetaObject::invokeMethod(m_executor, [this, executor = m_executor, home] {
        QCoreApplication::sendPostedEvents(executor);
        QObject::disconnect(this, nullptr, executor, nullptr);
        for (ClockTimer* timer : executor->findChildren<ClockTimer*>())
            timer->stop();
        executor->moveToThread(home);
    }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();

    // Records are owned by whoever receives them. From here on what the user interface
    // sends is freed here; what the executor sent before it stopped is delivered now,
    // so that the user interface frees it, and whatever that answers is freed too.
    connect(this, &VirtualDeviceManager::evt_dataChanged, this, [](RequestData* data) { delete data; });
    connect(this, &VirtualDeviceManager::evt_systemFunc, this,
            [](SystemData* data, bool) { deleteSystemRequestData(data); });
    // A request of the transport's own (a settle read) that comes back now is freed here;
    // the executor frees its own requests still out when it is deleted.
    connect(this, &VirtualDeviceManager::evt_recvMsg, this, [](SystemRequest* request) {
        if (request && request->isSettleRead())
            delete request;
    });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}
