#ifndef COMMUNICATIONCOMWORKER_H
#define COMMUNICATIONCOMWORKER_H

#include "device/transport/communicationworker.h"

// The serial-port backend.
// Until it is built it holds the requests it is given without sending them, and
// reports itself closed.
class CommunicationComWorker : public CommunicationWorker
{
    Q_OBJECT

public:
    explicit CommunicationComWorker(QObject* parent = nullptr);
    ~CommunicationComWorker() override;

    bool isConnected() override;
    int connectionState() override;

public slots:
    void on_startThread() override;
    void on_sendPacket(void* requestData) override;
    // info: a QString that this worker deletes
    void on_changeCommunicationInfo(void* info) override;
    void on_closeCommunication() override;
};

#endif // COMMUNICATIONCOMWORKER_H
