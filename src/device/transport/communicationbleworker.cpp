#include "device/transport/communicationbleworker.h"

#include "device/transport/communicationinfo.h"

#include <QBluetoothDeviceInfo>
#include <QDebug>
#include <QLowEnergyController>
#include <QLowEnergyDescriptor>
#include <QThread>

CommunicationBleWorker::CommunicationBleWorker(QObject* parent)
    : CommunicationStreamWorker(SkipsDeviceMessages | LogsTicks | QueuesWhileClosed, parent)
    , m_characteristicUuid(QString::fromLatin1(BleSettings::VENDOR_CHARACTERISTIC_UUID))
{
    qRegisterMetaType<QBluetoothUuid>();
    qRegisterMetaType<QLowEnergyService::ServiceState>();
    qRegisterMetaType<QLowEnergyCharacteristic>();
}

// Once the worker thread has run, the timer and the controller are gone already (they
// can only be stopped in their own thread); what is left belongs to this thread.
CommunicationBleWorker::~CommunicationBleWorker()
{
    releaseThreadObjects();
}

bool CommunicationBleWorker::isConnected()
{
    return m_ready;
}

int CommunicationBleWorker::connectionState()
{
    return m_ready ? CONNECT_STATUS_OPEN : CONNECT_STATUS_DISCONNECT;
}

void CommunicationBleWorker::on_startThread()
{
    qDebug() << "******************************com thread = " << QThread::currentThreadId();
    startSending();
}

void CommunicationBleWorker::on_changeCommunicationInfo(void* info)
{
    auto* device = static_cast<QBluetoothDeviceInfo*>(info);
    if (!device)
        return;
    dropController();
    m_ready = false;

    m_controller = QLowEnergyController::createCentral(*device);
    delete device;
    connect(m_controller, &QLowEnergyController::serviceDiscovered, this,
            &CommunicationBleWorker::on_serviceDiscovered, Qt::QueuedConnection);
    QLowEnergyController* controller = m_controller;
    connect(controller, &QLowEnergyController::connected, controller, &QLowEnergyController::discoverServices);
    m_controller->connectToDevice();
}

// The service objects go with their controller.
void CommunicationBleWorker::dropController()
{
    if (!m_controller)
        return;
    m_controller->disconnect(this);
    m_controller->deleteLater();
    m_controller = nullptr;
    m_service = nullptr;
}

// Runs in the worker thread as it ends, or in the destructor when it never ran.
void CommunicationBleWorker::releaseThreadObjects()
{
    m_ready = false;
    if (m_controller)
        m_controller->disconnect(this);
    delete m_controller;
    m_controller = nullptr;
    m_service = nullptr;
    CommunicationStreamWorker::releaseThreadObjects();
}

void CommunicationBleWorker::on_closeCommunication()
{
}

// A queued report of a controller given up meanwhile names a service the current one
// does not know: it gets no service object.
void CommunicationBleWorker::on_serviceDiscovered(QBluetoothUuid uuid)
{
    if (!m_controller)
        return;
    QLowEnergyService* service = m_controller->createServiceObject(uuid, m_controller);
    if (!service)
        return;
    m_service = service;
    connect(service, &QLowEnergyService::stateChanged, this, &CommunicationBleWorker::on_serviceStateChanged,
            Qt::QueuedConnection);
    service->discoverDetails();
}

// The characteristic is looked for in the service created last, whichever service
// reported its details.
void CommunicationBleWorker::on_serviceStateChanged(QLowEnergyService::ServiceState status)
{
    if (status != QLowEnergyService::ServiceDiscovered || m_ready || !m_service)
        return;
    const QLowEnergyCharacteristic characteristic = m_service->characteristic(m_characteristicUuid);
    if (!characteristic.isValid())
        return;
    const QLowEnergyDescriptor notification =
        characteristic.descriptor(QBluetoothUuid::ClientCharacteristicConfiguration);
    if (!notification.isValid())
        return;
    m_characteristic = m_service->characteristic(m_characteristicUuid);
    m_service->writeDescriptor(notification, QByteArray::fromHex("0100"));
    characteristicReady();
    connect(m_service, &QLowEnergyService::characteristicChanged, this, &CommunicationBleWorker::on_recvData,
            Qt::QueuedConnection);
}

void CommunicationBleWorker::characteristicReady()
{
    m_ready = true;
}

void CommunicationBleWorker::writePiece(const QByteArray& piece)
{
    if (m_service)
        m_service->writeCharacteristic(m_characteristic, piece, QLowEnergyService::WriteWithoutResponse);
}

bool CommunicationBleWorker::canWrite() const
{
    return m_ready;
}

void CommunicationBleWorker::writeFrame(const QByteArray& frame)
{
    for (int at = 0; at < frame.size(); at += BleSettings::WRITE_PIECE_SIZE)
        writePiece(frame.mid(at, BleSettings::WRITE_PIECE_SIZE));
}

void CommunicationBleWorker::on_recvData(QLowEnergyCharacteristic lowEnergyCharacteristic, QByteArray data)
{
    takeNotification(lowEnergyCharacteristic.uuid(), data);
}

void CommunicationBleWorker::takeNotification(const QBluetoothUuid& uuid, const QByteArray& data)
{
    if (uuid == m_characteristicUuid)
        takeBytes(data);
}
