/*
 * Forwards direct calls to the executor it owns, in the caller's thread, and joins the two objects
 * by queued signals for requests, replies and log lines. A request takes two queued hops, to the
 * executor and then to the worker, and a reply takes the same two back.
 */
#include "device/transport/communicationmanager.h"

#include "device/transport/communicationexecutor.h"

#include <QCoreApplication>
#include <QDebug>

namespace {
CommunicationManager* theManager = nullptr;
}

CommunicationManager* CommunicationManager::instance()
{
    if (!theManager)
        theManager = new CommunicationManager;
    return theManager;
}

CommunicationManager::CommunicationManager()
    : m_executor(new CommunicationExecutor)
{
    // Replies cross threads as queued arguments.
    qRegisterMetaType<SystemRequest*>("SystemRequest*");
    connect(m_executor, &CommunicationExecutor::evt_recvMessage,
            this, &CommunicationManager::evt_recvMessage, Qt::QueuedConnection);
    connect(m_executor, &CommunicationExecutor::evt_logger,
            this, &CommunicationManager::evt_logger, Qt::QueuedConnection);
    // The executor's signal is the target, so a change of worker needs no new connection here.
    connect(this, &CommunicationManager::evt_sendPacket,
            m_executor, &CommunicationExecutor::evt_sendPacket, Qt::QueuedConnection);
}

CommunicationManager::~CommunicationManager()
{
    qDebug() << "CommunicationManager~";
    // This ends the worker thread and posts its last replies to this object, so it has to come
    // before the flush below.
    delete m_executor;
    // The worker's last hand-backs, relayed by the executor as it went.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    if (theManager == this)
        theManager = nullptr;
}

bool CommunicationManager::setCommunicationType(int type)
{
    return m_executor->setCommunicationType(type);
}

int CommunicationManager::communicationType() const
{
    return m_executor->communicationType();
}

void CommunicationManager::changeCommunicationInfo(const QString& name, void* info)
{
    m_executor->changeCommunicationInfo(name, info);
}

int CommunicationManager::connectionState()
{
    return m_executor->connectionState();
}

bool CommunicationManager::isConnected()
{
    return m_executor->isConnected();
}

QList<QString> CommunicationManager::portNames() const
{
    return m_executor->portNames();
}

void CommunicationManager::closeCommunication()
{
    m_executor->closeCommunication();
}

void CommunicationManager::clearQueue(int liveGeneration)
{
    // A request emitted just before this call may reach the worker after the clear, having one
    // more queued hop to make; its generation, below the limit, is what keeps it from being
    // written.
    m_executor->clearQueue(liveGeneration);
}
