#ifndef COMMUNICATIONCOMWORKER_H
#define COMMUNICATIONCOMWORKER_H

#include "device/transport/communicationstreamworker.h"

#include <QString>

#include <atomic>

class ClockTimer;
class QSerialPort;

// The serial-port backend: 115200 baud, 8N1, no flow control. The next whole reply
// that arrives answers the request at the head of the queue. Lists the serial ports
// present every ten seconds. Its timers (on the device layer's clock) and port are
// created and used in the worker thread only.
class CommunicationComWorker : public CommunicationStreamWorker
{
    Q_OBJECT

public:
    explicit CommunicationComWorker(QObject* parent = nullptr);
    ~CommunicationComWorker() override;

    // Connected while the port is open; read from the device thread.
    bool isConnected() override;
    int connectionState() override;

    void openPort(const QString& portName);

public slots:
    void on_startThread() override;
    // info: a QString with the port name, deleted here. The queue is left as it is.
    void on_changeCommunicationInfo(void* info) override;
    // The port stays open: the device layer's close asks nothing of this backend.
    void on_closeCommunication() override;

    void on_scanPorts();
    void on_recvMessage();

protected:
    bool canWrite() const override;
    void writeFrame(const QByteArray& frame) override;
    void releaseThreadObjects() override;

private:
    void closePort();

    QSerialPort* m_serialPort = nullptr;
    QString m_portName;
    ClockTimer* m_scanTimer = nullptr;
    std::atomic<bool> m_portOpen { false };
};

#endif // COMMUNICATIONCOMWORKER_H
