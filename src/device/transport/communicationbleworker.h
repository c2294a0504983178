#ifndef COMMUNICATIONBLEWORKER_H
#define COMMUNICATIONBLEWORKER_H

#include "device/transport/communicationworker.h"

// The Bluetooth LE backend.
// Until it is built it holds the requests it is given without sending them, and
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
