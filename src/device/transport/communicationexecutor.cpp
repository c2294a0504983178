#include "device/transport/communicationexecutor.h"

#include "device/transport/communicationblefactory.h"
#include "device/transport/communicationcomfactory.h"
#include "device/transport/communicationtcpfactory.h"
#include "device/transport/communicationwhidfactory.h"
#include "device/transport/communicationworker.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

CommunicationExecutor::CommunicationExecutor(QObject* parent)
    : QObject(parent)
{
    m_factories.emplace_back(new CommunicationBleFactory);
    m_factories.emplace_back(new CommunicationComFactory);
    m_factories.emplace_back(new CommunicationTcpFactory);
    m_factories.emplace_back(new CommunicationWHidFactory);
}

CommunicationExecutor::~CommunicationExecutor()
{
    takeDownWorker();
}

// Every factory that answers the code builds its worker in turn, so where two answer
// the same code the later one's worker is the one that stays.
bool CommunicationExecutor::setCommunicationType(int type)
{
    m_communicationType = type;
    for (const auto& factory : m_factories) {
        if (factory->type() != type)
            continue;
        takeDownWorker();
        m_worker = factory->create();
        m_workerThread = new QThread;
        m_workerThread->start(QThread::InheritPriority);
        connect(this, &CommunicationExecutor::evt_startWorkThread,
                m_worker, &CommunicationWorker::on_startThread, Qt::QueuedConnection);
        connect(this, &CommunicationExecutor::evt_sendPacket,
                m_worker, &CommunicationWorker::on_sendPacket, Qt::QueuedConnection);
        connect(this, &CommunicationExecutor::evt_changeCommunicationInfo,
                m_worker, &CommunicationWorker::on_changeCommunicationInfo, Qt::QueuedConnection);
        connect(this, &CommunicationExecutor::evt_closeCommunication,
                m_worker, &CommunicationWorker::on_closeCommunication, Qt::QueuedConnection);
        connect(this, &CommunicationExecutor::evt_clearQueue,
                m_worker, &CommunicationWorker::on_clearQueue, Qt::QueuedConnection);
        connect(m_worker, &CommunicationWorker::evt_recvMessage,
                this, &CommunicationExecutor::evt_recvMessage, Qt::QueuedConnection);
        connect(m_worker, &CommunicationWorker::evt_logger,
                this, &CommunicationExecutor::evt_logger, Qt::QueuedConnection);
        m_worker->moveToThread(m_workerThread);
        emit evt_startWorkThread();
    }
    return true;
}

// The thread ends before the worker is deleted, so the worker's destructor runs here
// with no slot of it running any more. Its queued requests are dropped.
void CommunicationExecutor::takeDownWorker()
{
    if (!m_worker)
        return;
    m_workerThread->exit(0);
    m_workerThread->wait();
    // What the worker handed back before its thread ended goes on to its owner.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    delete m_worker;
    delete m_workerThread;
    m_worker = nullptr;
    m_workerThread = nullptr;
}

void CommunicationExecutor::changeCommunicationInfo(const QString& name, void* info)
{
    Q_UNUSED(name)  // no backend uses it
    emit evt_changeCommunicationInfo(info);
}

int CommunicationExecutor::connectionState()
{
    return m_worker ? m_worker->connectionState() : CONNECT_STATUS_DISCONNECT;
}

bool CommunicationExecutor::isConnected()
{
    return m_worker && m_worker->isConnected();
}

QList<QString> CommunicationExecutor::portNames() const
{
    return m_worker ? m_worker->portNames() : QList<QString>();
}

void CommunicationExecutor::closeCommunication()
{
    emit evt_closeCommunication();
}

void CommunicationExecutor::clearQueue(int liveGeneration)
{
    // At once, so that nothing made before is written while the clear is on its way.
    if (m_worker)
        m_worker->expireBefore(liveGeneration);
    emit evt_clearQueue();
}

bool CommunicationExecutor::sendPacket(void* requestData)
{
    emit evt_sendPacket(requestData);
    return true;
}

void CommunicationExecutor::recvMessage(SystemRequest* request)
{
    emit evt_recvMessage(request);
}

void CommunicationExecutor::on_startExecutorThread()
{
    qDebug() << "start  CommunicationExecutor thread , thread id is " << QThread::currentThreadId();
}
