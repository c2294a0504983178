#ifndef COMMUNICATIONBLEWORKER_H
#define COMMUNICATIONBLEWORKER_H

#include "device/transport/communicationworker.h"

// The Bluetooth LE backend.
// It does not talk to a device yet: it keeps the requests it is given unsent and
// reports itself closed.
class CommunicationBleWorker : public CommunicationWorker
{
    Q_OBJECT

public:
    explicit CommunicationBleWorker(QObject* parent = nullptr);
    ~CommunicationBleWorker() override;

    bool isConnected() override;
    int connectionState() override;

public slots:
    void on_startThread() override;
    void on_sendPacket(void* requestData) override;
    // info: a QBluetoothDeviceInfo that this worker deletes
    void on_changeCommunicationInfo(void* info) override;
    void on_closeCommunication() override;
};

#endif // COMMUNICATIONBLEWORKER_H
