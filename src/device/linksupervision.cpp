#include "device/linksupervision.h"

#include "device/attributetable.h"
#include "device/devicevalues.h"
#include "device/replyframe.h"
#include "device/requestdata.h"
#include "device/transport/communicationworker.h"
#include "device/wire/wireformat.h"

#include <QDebug>
#include <QTimer>

LinkSupervision::LinkSupervision(Seam seam)
    : m_seam(std::move(seam))
{
}

void LinkSupervision::start()
{
    m_disconnectTimer = new QTimer(m_seam.timerOwner);
    m_disconnectTimer->setSingleShot(true);
    m_disconnectTimer->setInterval(m_fallbackMs);
    QObject::connect(m_disconnectTimer, &QTimer::timeout, m_disconnectTimer, [this] { finishDisconnect(); });
}

void LinkSupervision::setPeriod(int ms)
{
    m_periodMs = ms;
    if (heartbeatTimer)
        heartbeatTimer->setInterval(ms);
}

void LinkSupervision::setDisconnectFallback(int ms)
{
    m_fallbackMs = ms;
    if (m_disconnectTimer)
        m_disconnectTimer->setInterval(ms);
}

void LinkSupervision::connectToDevice(int deviceIndex)
{
    qDebug() << "connectToDevice";
    // A disconnect still waiting for its end is over now: it gets its one result.
    if (m_disconnecting)
        finishDisconnect();
    // What an earlier link left on its way down goes nowhere.
    expireRequests();
    m_linkClosed = false;

    m_seam.transport.open(deviceIndex);

    if (!heartbeatTimer) {
        heartbeatTimer = new QTimer(m_seam.timerOwner);
        heartbeatTimer->setTimerType(Qt::PreciseTimer);
        heartbeatTimer->setInterval(m_periodMs);
        QObject::connect(heartbeatTimer, &QTimer::timeout, heartbeatTimer, [this] { tick(); });
    }
    m_linked = false;
    heartbeatTimer->start();
}

void LinkSupervision::tick()
{
    m_connectionState = m_seam.transport.connectionState();
    if (m_connectionState == CONNECT_STATUS_OPEN) {
        if (m_linked) {
            m_seam.requests.send(Melkar_System_HeartBeat, VALUE_TYPE_NONE, DEVICE_COMMAND_READ);
        } else if (!m_bringingUp) {
            qDebug() << "发送链接指令";
            m_bringingUp = m_seam.requests.send(Melkar_System_Connect_Status, VALUE_TYPE_BYTE,
                                                     DEVICE_COMMAND_WRITE, &LINK_COMMAND_UP, 1)
                != nullptr;
        }
        return;
    }
    // No matching device while the link is being brought up: the connect has failed
    // and is reported, instead of trying again on every tick.
    if (m_connectionState == CONNECT_STATUS_NOT_FOUND
        || (m_connectionState == CONNECT_STATUS_NOT_KEPT && !m_linked)) {
        qDebug() << "初始化未发现设备";
        onLinkLost(CONNECT_RESULT_NOT_FOUND);
        m_seam.transport.close();
        return;
    }
    qDebug() << "初始化 略过";
    m_linked = false;
    m_bringingUp = false;
}

void LinkSupervision::disconnectDevice()
{
    m_disconnecting = true;
    if (heartbeatTimer)
        heartbeatTimer->stop();
    // The link-down command is the last request of the link: what waits goes unsent.
    m_seam.dropWaiting();
    expireRequests();
    if (!m_linkClosed) {
        RequestData* down = newRequestData(Melkar_System_Connect_Status, VALUE_TYPE_BYTE, DEVICE_COMMAND_WRITE);
        down->payload[0] = LINK_COMMAND_DOWN;
        m_seam.requests.takeUnthinned(down);
    }
    closeLink();
    m_seam.transport.close();
    m_disconnectTimer->start();
}

void LinkSupervision::finishDisconnect()
{
    m_disconnectTimer->stop();
    if (!m_disconnecting)
        return;
    m_disconnecting = false;
    m_seam.results.emitResult(SYSTEM_FUNCTION_DISCONNECT);
}

bool LinkSupervision::linkRunning() const
{
    return heartbeatTimer && heartbeatTimer->isActive();
}

void LinkSupervision::onLinkLost(int connectResult)
{
    // Once per loss: requests of the lost link that time out later report nothing.
    if (!linkRunning())
        return;
    m_linked = false;
    heartbeatTimer->stop();
    // What still waits for the lost device would only time out one after the other.
    expireRequests();
    closeLink();
    m_seam.results.emitResultValue(SYSTEM_FUNCTION_CONNECT, connectResult);
}

void LinkSupervision::failVersion()
{
    qDebug() << "版本号读取失败";
    onLinkLost(CONNECT_RESULT_NOT_FOUND);
    m_seam.transport.close();
}

void LinkSupervision::expireRequests()
{
    ++m_generation;
    m_bringingUp = false;
    m_seam.transport.expireBefore(m_generation);
}

void LinkSupervision::closeLink()
{
    m_linkClosed = true;
    m_seam.linkClosed();
}

void LinkSupervision::linkCommandAnswered(bool ack)
{
    if (!ack) {
        m_bringingUp = false;
        return;
    }
    // The link-down command's acknowledgement must not start a new link.
    if (m_bringingUp && !m_linked && !m_disconnecting && linkRunning())
        m_bringingUp =
            m_seam.requests.send(Melkar_System_Version, VALUE_TYPE_NONE, DEVICE_COMMAND_READ) != nullptr;
    if (!linkRunning() && m_disconnecting)
        finishDisconnect();
}

void LinkSupervision::versionAnswered(const ReplyBuffer& reply)
{
    // A version reply that arrives after the link was given up, or once it is up,
    // starts nothing.
    if (!linkRunning() || m_disconnecting || m_linked)
        return;
    m_bringingUp = false;
    setDeviceFirmwareVersion(QString::fromLatin1(reply.versionText()));
    qDebug() << "版本号检验通过,成功建立连接";
    m_linked = true;
    m_seam.results.emitResultValue(SYSTEM_FUNCTION_CONNECT, CONNECT_RESULT_CONNECTED);
    m_seam.linkUp();
}

void LinkSupervision::versionNotAnswered()
{
    if (linkRunning() && !m_disconnecting)
        failVersion();
}

bool LinkSupervision::takeTimeout(const SystemRequest& request)
{
    if (!linkRunning())
        return false;
    // Whatever went unanswered, the device has stopped answering: the requests behind
    // it would fare no better.
    const RequestData* origin = request.origin();
    if (origin && origin->attrId == Melkar_System_Version && request.unmatchedReplies() > 0 && !m_disconnecting) {
        // Answered, but never with a version.
        failVersion();
    } else {
        qDebug() << "请求无应答" << (origin ? origin->attrId : -1);
        onLinkLost(CONNECT_RESULT_TIMEOUT);
    }
    return true;
}
