#ifndef COMMUNICATIONTCPWORKER_H
#define COMMUNICATIONTCPWORKER_H

#include "device/transport/communicationworker.h"

// The TCP backend.
// It does not talk to a device yet: it keeps the requests it is given unsent and
// reports itself closed.
class CommunicationTcpWorker : public CommunicationWorker
{
    Q_OBJECT

public:
    explicit CommunicationTcpWorker(QObject* parent = nullptr);
    ~CommunicationTcpWorker() override;

    bool isConnected() override;
    int connectionState() override;

public slots:
    void on_startThread() override;
    void on_sendPacket(void* requestData) override;
    // info: a TcpConnectInfo that this worker deletes
    void on_changeCommunicationInfo(void* info) override;
    void on_closeCommunication() override;
};

#endif // COMMUNICATIONTCPWORKER_H
