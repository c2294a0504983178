#ifndef COMMUNICATIONCOMWORKER_H
#define COMMUNICATIONCOMWORKER_H

#include "device/transport/communicationworker.h"

// The serial-port backend.
// It does not talk to a device yet: it keeps the requests it is given unsent and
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
