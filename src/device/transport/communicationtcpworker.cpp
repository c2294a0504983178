#include "device/transport/communicationtcpworker.h"

#include "device/transport/communicationinfo.h"
#include "platform/clock.h"

#include <QDebug>
#include <QTcpSocket>

CommunicationTcpWorker::CommunicationTcpWorker(QObject* parent)
    : CommunicationStreamWorker(SkipsDeviceMessages, parent)
{
}

// Once the worker thread has run, the timers and the socket are gone already (they
// can only be stopped in their own thread); what is left belongs to this thread.
CommunicationTcpWorker::~CommunicationTcpWorker()
{
    releaseThreadObjects();
}

bool CommunicationTcpWorker::isConnected()
{
    return m_connected;
}

int CommunicationTcpWorker::connectionState()
{
    return m_connected ? CONNECT_STATUS_OPEN : CONNECT_STATUS_DISCONNECT;
}

void CommunicationTcpWorker::on_startThread()
{
    m_reconnectTimer = new ClockTimer;
    m_reconnectTimer->setInterval(m_reconnectPeriodMs);
    m_reconnectTimer->setSingleShot(true);
    connect(m_reconnectTimer, &ClockTimer::timeout, this, &CommunicationTcpWorker::on_reconnect, Qt::QueuedConnection);
    startSending();
}

void CommunicationTcpWorker::on_changeCommunicationInfo(void* info)
{
    auto* connectInfo = static_cast<TcpConnectInfo*>(info);
    if (!connectInfo)
        return;
    qDebug().noquote() << "ip = " + connectInfo->ip + " port = " + QString::number(connectInfo->port);
    m_ip = connectInfo->ip;
    m_port = connectInfo->port;
    delete connectInfo;

    dropSocket();
    if (m_reconnectTimer)
        m_reconnectTimer->stop();
    m_socket = new QTcpSocket;
    m_connected = false;
    connect(m_socket, &QTcpSocket::readyRead, this, &CommunicationTcpWorker::on_recvMessage);
    connect(m_socket, &QTcpSocket::connected, this, &CommunicationTcpWorker::on_socketConnected);
    connect(m_socket, &QTcpSocket::disconnected, this, &CommunicationTcpWorker::on_socketDisconnected);
    connect(m_socket, &QTcpSocket::stateChanged, this, &CommunicationTcpWorker::on_socketStateChange);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &CommunicationTcpWorker::on_socketError);
    m_socket->connectToHost(m_ip, m_port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

// The old socket is cut off first: its closing must not reach the state handler,
// which would connect it again.
void CommunicationTcpWorker::dropSocket()
{
    if (!m_socket)
        return;
    m_socket->disconnect(this);
    if (m_socket->isOpen()) {
        m_socket->disconnectFromHost();
        m_socket->close();
    }
    m_socket->deleteLater();
    m_socket = nullptr;
    m_connected = false;
}

// Runs in the worker thread as it ends, or in the destructor when it never ran.
void CommunicationTcpWorker::releaseThreadObjects()
{
    delete m_reconnectTimer;
    m_reconnectTimer = nullptr;
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
    delete m_socket;
    m_socket = nullptr;
    m_connected = false;
    CommunicationStreamWorker::releaseThreadObjects();
}

void CommunicationTcpWorker::on_closeCommunication()
{
}

void CommunicationTcpWorker::on_socketStateChange(QAbstractSocket::SocketState socketState)
{
    qDebug() << "on_socketStateChange";
    switch (socketState) {
    case QAbstractSocket::UnconnectedState: {
        qDebug() << "clientState : UnconnectedState";
        const bool wasConnected = m_connected.exchange(false);
        // A lost connection is made again at once, once the socket has finished
        // taking the old one down; a refused or failed attempt waits for the
        // reconnect period instead of being repeated in a tight loop.
        if (wasConnected)
            QMetaObject::invokeMethod(this, &CommunicationTcpWorker::on_reconnect, Qt::QueuedConnection);
        else if (m_reconnectTimer)
            m_reconnectTimer->start(m_reconnectPeriodMs);
        break;
    }
    case QAbstractSocket::HostLookupState:
        qDebug() << "clientState : HostLookupState";
        break;
    case QAbstractSocket::ConnectingState:
        qDebug() << "clientState : ConnectingState";
        break;
    case QAbstractSocket::ConnectedState:
        qDebug() << "clientState : ConnectedState";
        m_connected = true;
        break;
    case QAbstractSocket::ClosingState:
        qDebug() << "clientState : ClosingState";
        break;
    case QAbstractSocket::BoundState:
    case QAbstractSocket::ListeningState:
        break;
    }
}

void CommunicationTcpWorker::on_socketConnected()
{
    qDebug() << "on_socketConnected";
}

void CommunicationTcpWorker::on_socketDisconnected()
{
    qDebug() << "on_socketDisconnected";
}

void CommunicationTcpWorker::on_socketError(QAbstractSocket::SocketError error)
{
    Q_UNUSED(error)
    qDebug() << "on_socketError";
}

void CommunicationTcpWorker::on_reconnect()
{
    if (m_socket && m_socket->state() == QAbstractSocket::UnconnectedState)
        m_socket->connectToHost(m_ip, m_port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

bool CommunicationTcpWorker::canWrite() const
{
    return m_socket && m_socket->isOpen() && m_connected;
}

void CommunicationTcpWorker::writeFrame(const QByteArray& frame)
{
    m_socket->write(frame);
}

void CommunicationTcpWorker::on_recvMessage()
{
    qDebug() << "on_recvMessage";
    if (!m_socket)
        return;
    takeBytes(m_socket->readAll());
}
