#include "device/transport/communicationtcpworker.h"

#include "device/transport/communicationinfo.h"

CommunicationTcpWorker::CommunicationTcpWorker(QObject* parent)
    : CommunicationWorker(parent)
{
}

CommunicationTcpWorker::~CommunicationTcpWorker() = default;

bool CommunicationTcpWorker::isConnected()
{
    return false;
}

int CommunicationTcpWorker::connectionState()
{
    return CONNECT_STATUS_DISCONNECT;
}

void CommunicationTcpWorker::on_startThread()
{
}

void CommunicationTcpWorker::on_sendPacket(void* requestData)
{
    m_sendQueue.append(requestData);
}

void CommunicationTcpWorker::on_changeCommunicationInfo(void* info)
{
    delete static_cast<TcpConnectInfo*>(info);
}

void CommunicationTcpWorker::on_closeCommunication()
{
}
