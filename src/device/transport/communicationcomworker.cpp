/*
 * Carries frames and replies over a serial port. on_startThread() starts the port scan and the
 * base class's sending; a port is opened only when on_changeCommunicationInfo() brings a name.
 * From then on frames leave through writeFrame() and received bytes go to the base class's
 * takeBytes(). openPort(), closePort() and releaseThreadObjects() keep m_serialPort and m_portOpen
 * in step.
 */
#include "device/transport/communicationcomworker.h"

#include "platform/clock.h"

#include <QDebug>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QThread>

namespace {

constexpr int SCAN_PERIOD_MS = 10000;
constexpr qint32 BAUD_RATE = 115200;
// Caps what QSerialPort holds unread; once full, it takes in no more until on_recvMessage() has
// emptied it.
constexpr qint64 READ_BUFFER_SIZE = 1024;

} // namespace

CommunicationComWorker::CommunicationComWorker(QObject* parent)
    : CommunicationStreamWorker(LogsTicks | LogsEmptyQueue, parent)
{
}

// Once the worker thread has run, the timers and the port are gone already (they can
// only be stopped in their own thread); what is left belongs to this thread.
CommunicationComWorker::~CommunicationComWorker()
{
    releaseThreadObjects();
}

bool CommunicationComWorker::isConnected()
{
    return m_portOpen;
}

int CommunicationComWorker::connectionState()
{
    return m_portOpen ? CONNECT_STATUS_OPEN : CONNECT_STATUS_DISCONNECT;
}

void CommunicationComWorker::on_startThread()
{
    qDebug() << "******************************com thread = " << QThread::currentThreadId();
    m_scanTimer = new ClockTimer;
    m_scanTimer->setInterval(SCAN_PERIOD_MS);
    // The first scan runs at once, or the port names would be missing for the first ten seconds.
    on_scanPorts();
    connect(m_scanTimer, &ClockTimer::timeout, this, &CommunicationComWorker::on_scanPorts, Qt::QueuedConnection);
    m_scanTimer->start();
    startSending();
}

void CommunicationComWorker::on_scanPorts()
{
    QList<QString> names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names.append(info.portName());
    setPortNames(names);
}

void CommunicationComWorker::on_changeCommunicationInfo(void* info)
{
    auto* portName = static_cast<QString*>(info);
    if (!portName)
        return;
    m_portName = *portName;
    delete portName;
    openPort(m_portName);
}

void CommunicationComWorker::openPort(const QString& portName)
{
    closePort();

    m_serialPort = new QSerialPort;
    m_serialPort->setPortName(portName);
    m_serialPort->setBaudRate(BAUD_RATE, QSerialPort::AllDirections);
    m_serialPort->setDataBits(QSerialPort::Data8);
    m_serialPort->setParity(QSerialPort::NoParity);
    m_serialPort->setStopBits(QSerialPort::OneStop);
    m_serialPort->setFlowControl(QSerialPort::NoFlowControl);
    m_serialPort->setReadBufferSize(READ_BUFFER_SIZE);

    // After a failed open the port object stays but is not open, so canWrite() is false and the
    // next openPort() clears it away.
    if (m_serialPort->open(QIODevice::ReadWrite)) {
        connect(m_serialPort, &QSerialPort::readyRead, this, &CommunicationComWorker::on_recvMessage,
                Qt::QueuedConnection);
        m_portOpen = true;
        qDebug() << "打开串口成功";
    } else {
        qDebug().noquote() << portName + QStringLiteral("打开失败!");
    }
}

void CommunicationComWorker::closePort()
{
    if (!m_serialPort)
        return;
    m_portOpen = false;
    // Calls already queued still arrive after this, so on_recvMessage() has to look at the current
    // port.
    m_serialPort->disconnect(this);
    if (m_serialPort->isOpen()) {
        m_serialPort->clear(QSerialPort::AllDirections);
        m_serialPort->close();
    }
    m_serialPort->deleteLater();
    m_serialPort = nullptr;
}

// Runs in the worker thread as it ends, or in the destructor when it never ran.
void CommunicationComWorker::releaseThreadObjects()
{
    // The pointers are cleared so that a second call, from the destructor, finds nothing left to
    // delete.
    delete m_scanTimer;
    m_scanTimer = nullptr;
    m_portOpen = false;
    delete m_serialPort;
    m_serialPort = nullptr;
    CommunicationStreamWorker::releaseThreadObjects();
}

// The port stays open: it is closed for another port or as the thread ends.
void CommunicationComWorker::on_closeCommunication()
{
}

bool CommunicationComWorker::canWrite() const
{
    return m_serialPort && m_serialPort->isOpen();
}

void CommunicationComWorker::writeFrame(const QByteArray& frame)
{
    // Needs canWrite() to have been true: the port is not checked here.
    m_serialPort->write(frame);
}

void CommunicationComWorker::on_recvMessage()
{
    if (!m_serialPort)
        return;
    // The queued readyRead of bytes an earlier call has read already finds nothing.
    takeBytes(m_serialPort->readAll());
}
