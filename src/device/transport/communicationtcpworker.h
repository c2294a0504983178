#ifndef COMMUNICATIONTCPWORKER_H
#define COMMUNICATIONTCPWORKER_H

#include "device/transport/communicationstreamworker.h"

#include <QAbstractSocket>
#include <QString>

#include <atomic>

class ClockTimer;
class QTcpSocket;

// The TCP backend, with the send discipline of the serial one: the next whole reply
// that arrives answers the head of the queue; a chunk of just the device's 4-byte
// message BE 70 22 00 is no part of one. A lost connection is made again at once; a
// failed attempt is tried again after the reconnect period. Timers (on the device
// layer's clock) and socket live in the worker thread.
class CommunicationTcpWorker : public CommunicationStreamWorker
{
    Q_OBJECT

public:
    static constexpr int RECONNECT_PERIOD_MS = 10000;

    explicit CommunicationTcpWorker(QObject* parent = nullptr);
    ~CommunicationTcpWorker() override;

    // Connected from the socket's connected state until it leaves it; read from the
    // device thread.
    bool isConnected() override;
    int connectionState() override;

    // Tests shorten the reconnect period; the program never does. Any thread.
    void setReconnectPeriod(int ms) { m_reconnectPeriodMs = ms; }

public slots:
    void on_startThread() override;
    // info: a TcpConnectInfo, deleted here. Replaces the socket.
    void on_changeCommunicationInfo(void* info) override;
    // The connection stays up: the device layer's close asks nothing of this backend.
    void on_closeCommunication() override;

    void on_reconnect();
    void on_recvMessage();
    void on_socketConnected();
    void on_socketDisconnected();
    void on_socketStateChange(QAbstractSocket::SocketState socketState);
    void on_socketError(QAbstractSocket::SocketError error);

protected:
    bool canWrite() const override;
    void writeFrame(const QByteArray& frame) override;
    void releaseThreadObjects() override;

private:
    void dropSocket();

    QTcpSocket* m_socket = nullptr;
    QString m_ip;
    quint16 m_port = 0;
    std::atomic<bool> m_connected { false };
    ClockTimer* m_reconnectTimer = nullptr;
    std::atomic<int> m_reconnectPeriodMs { RECONNECT_PERIOD_MS };
};

#endif // COMMUNICATIONTCPWORKER_H
