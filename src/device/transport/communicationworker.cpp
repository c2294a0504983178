#include "device/transport/communicationworker.h"

#include <QMutexLocker>

CommunicationWorker::CommunicationWorker(QObject* parent)
    : QObject(parent)
{
}

CommunicationWorker::~CommunicationWorker()
{
    m_sendQueue.clear();
    QMutexLocker lock(&m_portNamesMutex);
    m_portNames.clear();
}

QList<QString> CommunicationWorker::portNames() const
{
    QMutexLocker lock(&m_portNamesMutex);
    return m_portNames;
}

void CommunicationWorker::setPortNames(const QList<QString>& names)
{
    QMutexLocker lock(&m_portNamesMutex);
    m_portNames = names;
}
