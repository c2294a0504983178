#include "device/transport/communicationworker.h"
#include <mutex>


CommunicationWorker::CommunicationWorker(QObject* parent)
    : QObject(parent)
{
}

CommunicationWorker::~CommunicationWorker()
{
    m_sendQueue.clear();
    std::lock_guard<std::mutex> lock(m_portNamesMutex);
    m_portNames.clear();
}

QList<QString> CommunicationWorker::portNames() const
{
    std::lock_guard<std::mutex> lock(m_portNamesMutex);
    return m_portNames;
}

void CommunicationWorker::setPortNames(const QList<QString>& names)
{
    std::lock_guard<std::mutex> lock(m_portNamesMutex);
    m_portNames = names;
}
