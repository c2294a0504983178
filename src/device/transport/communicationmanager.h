#ifndef COMMUNICATIONMANAGER_H
#define COMMUNICATIONMANAGER_H

#include "device/transport/systemrequest.h"

#include <QList>
#include <QObject>
#include <QString>

class CommunicationExecutor;

// The process-wide entry to the transport, living in the GUI thread. Requests go down
// through evt_sendPacket and come back up through evt_recvMessage; the device thread
// calls changeCommunicationInfo, closeCommunication, clearQueue and connectionState
// directly.
class CommunicationManager : public QObject
{
    Q_OBJECT

public:
    // Created on the first call, in the GUI thread, before any other thread uses it.
    static CommunicationManager* instance();
    ~CommunicationManager() override;

    bool setCommunicationType(int type);
    int communicationType() const;
    // info: the backend's connection record; the worker deletes it.
    void changeCommunicationInfo(const QString& name, void* info);
    int connectionState();
    bool isConnected();
    QList<QString> portNames() const;
    void closeCommunication();
    // Hands every request still queued back as dropped, without sending it; from now
    // on nothing stamped with a generation below liveGeneration is written, also what
    // is still on its way down.
    void clearQueue(int liveGeneration);

    CommunicationExecutor* executor() const { return m_executor; }

signals:
    void evt_recvMessage(SystemRequest* request);
    void evt_sendPacket(void* requestData);
    void evt_logger(QString str);
    void evt_startExecutorThread();

private:
    CommunicationManager();

    CommunicationExecutor* m_executor;
};

#endif // COMMUNICATIONMANAGER_H
