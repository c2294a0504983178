#include "device/linksupervision.h"

#include "device/attributetable.h"
#include "device/devicevalues.h"
#include "device/replyframe.h"
#include "device/requestdata.h"
#include "device/transport/communicationworker.h"
#include "device/wire/wireformat.h"
#include "platform/clock.h"

#include <QDebug>

LinkSupervision::LinkSupervision(Seam seam)
    : m_seam(std::move(seam))
{
}

void LinkSupervision::start()
{
    m_disconnectTimer = new ClockTimer(m_seam.timerOwner);
    m_disconnectTimer->setSingleShot(true);
    m_disconnectTimer->setInterval(m_fallbackMs);
    QObject::connect(m_disconnectTimer, &ClockTimer::timeout, m_disconnectTimer, [this] { finishDisconnect(); });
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
    if (m_state == LinkState::Disconnecting)
        finishDisconnect();
    // What an earlier link left on its way down goes nowhere.
    expireRequests();
    m_state = LinkState::Linking;
    m_seam.transport.open(deviceIndex);

    if (!heartbeatTimer) {
        heartbeatTimer = new ClockTimer(m_seam.timerOwner);
        heartbeatTimer->setInterval(m_periodMs);
        QObject::connect(heartbeatTimer, &ClockTimer::timeout, heartbeatTimer, [this] { tick(); });
    }
    heartbeatTimer->start();
}

void LinkSupervision::tick()
{
    // Only the link timer ticks.
    if (!linkRunning())
        return;
    const int connectionState = m_seam.transport.connectionState();
    if (connectionState == CONNECT_STATUS_OPEN) {
        if (m_state == LinkState::Linked) {
            m_seam.requests.send(Melkar_System_HeartBeat, VALUE_TYPE_NONE, DEVICE_COMMAND_READ);
        } else if (m_state == LinkState::Linking) {
            qDebug() << "发送链接指令";
            if (m_seam.requests.send(Melkar_System_Connect_Status, VALUE_TYPE_BYTE, DEVICE_COMMAND_WRITE,
                                     &LINK_COMMAND_UP, 1))
                m_state = LinkState::BringingUp;
        }
        return;
    }
    // No matching device while the link is being brought up: the connect has failed
    // and is reported, instead of trying again on every tick.
    if (connectionState == CONNECT_STATUS_NOT_FOUND
        || (connectionState == CONNECT_STATUS_NOT_KEPT && m_state != LinkState::Linked)) {
        qDebug() << "初始化未发现设备";
        onLinkLost(CONNECT_RESULT_NOT_FOUND);
        m_seam.transport.close();
        return;
    }
    qDebug() << "初始化 略过";
    m_state = LinkState::Linking;
}

void LinkSupervision::disconnectDevice()
{
    const bool closed = isClosed();
    if (heartbeatTimer)
        heartbeatTimer->stop();
    // The link-down command is the last request of the link: what waits goes unsent.
    m_seam.dropWaiting();
    expireRequests();
    if (!closed) {
        RequestData* down = newRequestData(Melkar_System_Connect_Status, VALUE_TYPE_BYTE, DEVICE_COMMAND_WRITE);
        down->payload[0] = LINK_COMMAND_DOWN;
        m_seam.requests.takeUnthinned(down);
    }
    closeLink(LinkState::Disconnecting);
    m_seam.transport.close();
    m_disconnectTimer->start();
}

void LinkSupervision::finishDisconnect()
{
    m_disconnectTimer->stop();
    if (m_state != LinkState::Disconnecting)
        return;
    m_state = LinkState::Closed;
    m_seam.results.emitResult(SYSTEM_FUNCTION_DISCONNECT);
}

void LinkSupervision::onLinkLost(int connectResult)
{
    // Once per loss: requests of the lost link that time out later report nothing.
    if (!linkRunning())
        return;
    heartbeatTimer->stop();
    // What still waits for the lost device would only time out one after the other.
    expireRequests();
    closeLink(LinkState::Closed);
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
    m_seam.transport.expireBefore(m_generation);
}

void LinkSupervision::closeLink(LinkState closed)
{
    m_state = closed;
    m_seam.linkClosed();
}

void LinkSupervision::linkCommandAnswered(bool ack)
{
    if (!ack) {
        if (m_state == LinkState::BringingUp)
            m_state = LinkState::Linking;
        return;
    }
    // The link-down command's acknowledgement must not start a new link.
    if (m_state == LinkState::BringingUp) {
        const bool sent = m_seam.requests.send(Melkar_System_Version, VALUE_TYPE_NONE, DEVICE_COMMAND_READ);
        m_state = sent ? LinkState::BringingUp : LinkState::Linking;
    }
    if (m_state == LinkState::Disconnecting)
        finishDisconnect();
}

void LinkSupervision::versionAnswered(const ReplyBuffer& reply)
{
    // A version reply that arrives after the link was given up, or once it is up,
    // starts nothing.
    if (m_state != LinkState::Linking && m_state != LinkState::BringingUp)
        return;
    setDeviceFirmwareVersion(QString::fromLatin1(reply.versionText()));
    qDebug() << "版本号检验通过,成功建立连接";
    m_state = LinkState::Linked;
    m_seam.results.emitResultValue(SYSTEM_FUNCTION_CONNECT, CONNECT_RESULT_CONNECTED);
    m_seam.linkUp();
}

void LinkSupervision::versionNotAnswered()
{
    if (linkRunning())
        failVersion();
}

bool LinkSupervision::takeTimeout(const SystemRequest& request)
{
    if (!linkRunning())
        return false;
    // Whatever went unanswered, the device has stopped answering: the requests behind
    // it would fare no better.
    const RequestData* origin = request.origin();
    if (origin && origin->attrId == Melkar_System_Version && request.unmatchedReplies() > 0) {
        // Answered, but never with a version.
        failVersion();
    } else {
        qDebug() << "请求无应答" << (origin ? origin->attrId : -1);
        onLinkLost(CONNECT_RESULT_TIMEOUT);
    }
    return true;
}
