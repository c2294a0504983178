#include "device/transport/communicationcomworker.h"

#include <QString>

CommunicationComWorker::CommunicationComWorker(QObject* parent)
    : CommunicationWorker(parent)
{
}

CommunicationComWorker::~CommunicationComWorker() = default;

bool CommunicationComWorker::isConnected()
{
    return false;
}

int CommunicationComWorker::connectionState()
{
    return CONNECT_STATUS_DISCONNECT;
}

void CommunicationComWorker::on_startThread()
{
}

void CommunicationComWorker::on_sendPacket(void* requestData)
{
    m_sendQueue.append(requestData);
}

void CommunicationComWorker::on_changeCommunicationInfo(void* info)
{
    delete static_cast<QString*>(info);
}

void CommunicationComWorker::on_closeCommunication()
{
}
