#include "device/transport/communicationbleworker.h"

#include <QBluetoothDeviceInfo>

CommunicationBleWorker::CommunicationBleWorker(QObject* parent)
    : CommunicationWorker(parent)
{
}

CommunicationBleWorker::~CommunicationBleWorker() = default;

bool CommunicationBleWorker::isConnected()
{
    return false;
}

int CommunicationBleWorker::connectionState()
{
    return CONNECT_STATUS_DISCONNECT;
}

void CommunicationBleWorker::on_startThread()
{
}

void CommunicationBleWorker::on_sendPacket(void* requestData)
{
    m_sendQueue.append(requestData);
}

void CommunicationBleWorker::on_changeCommunicationInfo(void* info)
{
    delete static_cast<QBluetoothDeviceInfo*>(info);
}

void CommunicationBleWorker::on_closeCommunication()
{
}
