#ifndef COMMUNICATIONBLEWORKER_H
#define COMMUNICATIONBLEWORKER_H

#include "device/transport/communicationstreamworker.h"

#include <QBluetoothUuid>
#include <QByteArray>
#include <QLowEnergyCharacteristic>
#include <QLowEnergyService>

#include <atomic>

class QLowEnergyController;

// The Bluetooth LE backend: a central talking to the vendor characteristic of
// BleSettings. Frames go out in pieces written without response; replies come back
// in notifications, gathered into whole replies as on the serial backend, whose send
// discipline this one shares. Everything of it lives in the worker thread.
class CommunicationBleWorker : public CommunicationStreamWorker
{
    Q_OBJECT

public:
    explicit CommunicationBleWorker(QObject* parent = nullptr);
    ~CommunicationBleWorker() override;

    // Connected while the characteristic is ready; read from the device thread.
    bool isConnected() override;
    int connectionState() override;

public slots:
    void on_startThread() override;
    // info: a QBluetoothDeviceInfo, deleted here. Not ready until the new device's
    // characteristic has been found.
    void on_changeCommunicationInfo(void* info) override;
    // The link stays: the device layer's close asks nothing of this backend.
    void on_closeCommunication() override;

    void on_serviceDiscovered(QBluetoothUuid uuid);
    void on_serviceStateChanged(QLowEnergyService::ServiceState status);
    void on_recvData(QLowEnergyCharacteristic lowEnergyCharacteristic, QByteArray data);

protected:
    // One piece of a frame to the characteristic. The seam where the link is replaced
    // when there is no adapter.
    virtual void writePiece(const QByteArray& piece);
    // The characteristic has been found and its notifications are on.
    void characteristicReady();
    // A notification of the characteristic with this UUID.
    void takeNotification(const QBluetoothUuid& uuid, const QByteArray& data);

    bool canWrite() const override;
    void writeFrame(const QByteArray& frame) override;
    void releaseThreadObjects() override;

private:
    void dropController();

    QLowEnergyController* m_controller = nullptr;
    QLowEnergyService* m_service = nullptr;  // owned by m_controller
    QLowEnergyCharacteristic m_characteristic;
    std::atomic<bool> m_ready { false };
    const QBluetoothUuid m_characteristicUuid;
};

#endif // COMMUNICATIONBLEWORKER_H
