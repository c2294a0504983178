#include "device/virtualdevicemelkarexecutor.h"

#include "device/archivetransfer.h"
#include "device/attributetable.h"
#include "device/devicevalues.h"
#include "device/replyframe.h"
#include "device/requestframe.h"
#include "device/ustreldeviceattribute.h"
#include "device/transport/communicationinfo.h"
#include "device/transport/communicationmanager.h"
#include "device/transport/communicationworker.h"
#include "device/transport/replymatching.h"
#include "platform/processorinterface.h"

#include <QDebug>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace {

// Ids that bypass the thinning: channel reset, link status, module read, preset
// upload, preset slot, EQ reset, heartbeat and the archive chunks (each chunk is
// another part of the archive, never a newer value of the one before).
bool bypassesThinning(int attrId)
{
    return (attrId >= Melkar_System_ChannelReset && attrId <= Melkar_System_EQReset)
        || attrId == Melkar_System_HeartBeat || attrId == Melkar_System_Archive;
}

constexpr int LAST_INPUT_MODULE = 0x80 + INPUT_CHANNEL_COUNT - 1;  // 141

int16_t lookupId(int attrId)
{
    return int16_t(attrId & 0xFFFF);
}

quint32 thinningKey(const RequestData* data)
{
    return quint32(data->command) << 16 | quint32(data->module) << 8 | data->address;
}

// Writes whose refusal the screens would otherwise show as applied. The link command,
// the preset upload and the archive answer their refusals themselves.
bool isSettingWrite(const RequestData& data)
{
    return data.command == DEVICE_COMMAND_WRITE && data.attrId != Melkar_System_Connect_Status
        && data.attrId != Melkar_System_ModeFile && data.attrId != Melkar_System_Archive;
}

// Modules a module read can give back: the system module, the channels of both
// views and the karaoke blocks.
bool isReadableModule(int module)
{
    return module == 0 || (module >= 1 && module <= OUTPUT_CHANNEL_COUNT)
        || (module >= 0x80 && module <= LAST_INPUT_MODULE) || (module >= 0xC0 && module <= 0xC2);
}

} // namespace

VirtualDeviceMelkarExecutor::VirtualDeviceMelkarExecutor()
    : deviceImage(new uint8_t[DEVICE_IMAGE_SIZE]())
    , infoBlock(new uint8_t[INFO_BLOCK_SIZE]())
{
}

VirtualDeviceMelkarExecutor::~VirtualDeviceMelkarExecutor()
{
    for (SystemRequest* request : qAsConst(m_outstanding)) {
        delete request->origin();
        delete request;
    }
    for (const ParameterHold& hold : qAsConst(m_holds))
        delete hold.waiting;
    delete m_importTransfer;
    delete m_exportTransfer;
}

void VirtualDeviceMelkarExecutor::initAttributes()
{
    appendAttributes(attributes);
    m_attributesInputView = false;
}

void VirtualDeviceMelkarExecutor::rebuildAttributes()
{
    const bool inputView = inputAndOutputMode.load();
    rebuildAttributeList(attributes, inputView);
    m_attributesInputView = inputView;
}

void VirtualDeviceMelkarExecutor::followView()
{
    followView(inputAndOutputMode.load());
}

void VirtualDeviceMelkarExecutor::followView(bool inputView)
{
    if (inputView == m_attributesInputView)
        return;
    rebuildAttributeList(attributes, inputView);
    m_attributesInputView = inputView;
}

bool VirtualDeviceMelkarExecutor::idle() const
{
    return m_holds.isEmpty() && m_outstanding.isEmpty() && m_viewReads.isEmpty();
}

UstrelDeviceAttribute* VirtualDeviceMelkarExecutor::findAttribute(short id)
{
    return findAttributeIn(attributes, id);
}

void VirtualDeviceMelkarExecutor::on_startThread()
{
    qDeleteAll(attributes);
    attributes.clear();
    initAttributes();

    m_limitTimer = new QTimer(this);
    m_limitTimer->setSingleShot(true);
    // A coarse timer may fire up to 5 % early; the window is a promise to the device.
    m_limitTimer->setTimerType(Qt::PreciseTimer);
    connect(m_limitTimer, &QTimer::timeout, this, &VirtualDeviceMelkarExecutor::on_limitTimeOut);
    m_thinningClock.start();

    m_disconnectTimer = new QTimer(this);
    m_disconnectTimer->setSingleShot(true);
    m_disconnectTimer->setInterval(DISCONNECT_FALLBACK_MS);
    connect(m_disconnectTimer, &QTimer::timeout, this, &VirtualDeviceMelkarExecutor::finishDisconnect);

    m_refusalBurst = new QTimer(this);
    m_refusalBurst->setSingleShot(true);
    m_refusalBurst->setInterval(REFUSAL_BURST_MS);
}

// ---- Request path ---------------------------------------------------------------------

void VirtualDeviceMelkarExecutor::on_dataChanged(RequestData* data, bool limitFlag)
{
    Q_UNUSED(limitFlag);
    if (!data || refusedByClosedLink(data))
        return;
    // A request of the user interface goes to the modules of the view it was made in,
    // whatever the view is by now; the device layer's own follow the view.
    bool inputView = inputAndOutputMode.load();
    if (data->replyKind == REPLY_KIND_MADE_IN_INPUT_VIEW)
        inputView = true;
    else if (data->replyKind == REPLY_KIND_MADE_IN_OUTPUT_VIEW)
        inputView = false;
    data->replyKind = REPLY_KIND_NONE;
    followView(inputView);

    const int attrId = data->attrId;
    UstrelDeviceAttribute* attribute = findAttribute(lookupId(attrId));
    if (!attribute) {
        qDebug() << "不识别的属性ID" << attrId;
        delete data;
        return;
    }
    data->module = attribute->module();
    data->address = attribute->address();

    // A read, a reset or a module read follows every edit made before it. The heartbeat
    // keeps the windows as they are.
    const bool bypass = bypassesThinning(attribute->id());
    if ((bypass || data->command == DEVICE_COMMAND_READ) && attribute->id() != Melkar_System_HeartBeat)
        flushHeld();
    if (bypass) {
        addRequest(data, 0);
        return;
    }

    const quint32 key = thinningKey(data);
    ParameterHold& hold = m_holds[key];
    if (hold.waiting || hold.framesOut > 0 || m_thinningClock.elapsed() < hold.windowEndMs) {
        delete hold.waiting;
        hold.waiting = data;
        hold.waitingSince = ++m_waitingCount;
        scheduleHeld();
        return;
    }
    sendThinned(key, data);
}

void VirtualDeviceMelkarExecutor::sendThinned(quint32 key, RequestData* data)
{
    ParameterHold& hold = m_holds[key];
    hold.windowEndMs = m_thinningClock.elapsed() + m_thinningWindowMs;
    ++hold.framesOut;
    m_thinnedFrames.insert(queueRequest(data, 0), key);
    scheduleHeld();
}

void VirtualDeviceMelkarExecutor::releaseHeld(quint32 key)
{
    auto hold = m_holds.find(key);
    if (hold == m_holds.end())
        return;
    if (hold->framesOut > 0 || m_thinningClock.elapsed() < hold->windowEndMs)
        return;
    if (RequestData* waiting = std::exchange(hold->waiting, nullptr)) {
        sendThinned(key, waiting);
        return;
    }
    // The window has passed with nothing waiting: the next request goes at once.
    m_holds.erase(hold);
}

QList<quint32> VirtualDeviceMelkarExecutor::waitingParameters() const
{
    QList<QPair<quint64, quint32>> waiting;
    for (auto it = m_holds.cbegin(); it != m_holds.cend(); ++it) {
        if (it->waiting)
            waiting.append({ it->waitingSince, it.key() });
    }
    std::sort(waiting.begin(), waiting.end());
    QList<quint32> keys;
    for (const auto& entry : qAsConst(waiting))
        keys.append(entry.second);
    return keys;
}

void VirtualDeviceMelkarExecutor::flushHeld()
{
    for (quint32 key : waitingParameters()) {
        if (RequestData* waiting = std::exchange(m_holds[key].waiting, nullptr))
            sendThinned(key, waiting);
    }
}

void VirtualDeviceMelkarExecutor::scheduleHeld()
{
    // The nearest window end among the parameters; each passed window is released
    // then (a frame still out releases its parameter when it comes back).
    qint64 next = -1;
    for (const ParameterHold& hold : qAsConst(m_holds)) {
        if (hold.framesOut == 0 && (next < 0 || hold.windowEndMs < next))
            next = hold.windowEndMs;
    }
    if (next < 0) {
        m_limitTimer->stop();
        return;
    }
    m_limitTimer->start(int(qMax<qint64>(0, next - m_thinningClock.elapsed())));
}

void VirtualDeviceMelkarExecutor::on_limitTimeOut()
{
    for (quint32 key : waitingParameters())
        releaseHeld(key);
    // Windows that passed with nothing waiting close.
    const QList<quint32> keys = m_holds.keys();
    for (quint32 key : keys)
        releaseHeld(key);
    scheduleHeld();
}

void VirtualDeviceMelkarExecutor::dropHeld()
{
    m_limitTimer->stop();
    for (const ParameterHold& hold : qAsConst(m_holds))
        delete hold.waiting;
    // Frames still out come back dropped or expired and find no hold.
    m_holds.clear();
}

void VirtualDeviceMelkarExecutor::sendUnthinned(RequestData* data)
{
    if (refusedByClosedLink(data))
        return;
    followView();
    UstrelDeviceAttribute* attribute = findAttribute(lookupId(data->attrId));
    if (!attribute) {
        delete data;
        return;
    }
    data->module = attribute->module();
    data->address = attribute->address();
    flushHeld();
    queueRequest(data, 0);
}

bool VirtualDeviceMelkarExecutor::refusedByClosedLink(RequestData* data)
{
    if (!m_linkClosed)
        return false;
    qDebug() << "连接已断开,请求未发送" << data->attrId;
    delete data;
    return true;
}

void VirtualDeviceMelkarExecutor::addRequest(RequestData* data, int delay)
{
    queueRequest(data, delay);
}

SystemRequest* VirtualDeviceMelkarExecutor::queueRequest(RequestData* data, int delay)
{
    qDebug() << "addRequest cMoudle = " << data->module << "addr = " << data->address;
    auto* request = new SystemRequest;
    request->setOrigin(data);
    request->setDelay(delay);
    request->setSendLength(encodeRequestFrame(request->sendBuffer(), data));
    request->setGeneration(m_generation);
    m_outstanding.insert(request);
    emit evt_sendMsg(request);
    return request;
}

RequestData* VirtualDeviceMelkarExecutor::sendOwnRequest(int attrId, int valueType, uint8_t command,
                                                        const void* value, int length)
{
    RequestData* data = newRequestData(attrId, valueType, command);
    if (refusedByClosedLink(data))
        return nullptr;
    if (value && length > 0)
        std::memcpy(data->payload, value, size_t(qMin(length, REQUEST_PAYLOAD_SIZE)));
    on_dataChanged(data, false);
    return data;
}

void VirtualDeviceMelkarExecutor::emitResult(int function, int32_t value, bool withValue)
{
    auto* result = new SystemData;
    result->function = function;
    if (withValue)
        setSystemInt(result, value);
    emit evt_systemResult(result);
}

bool VirtualDeviceMelkarExecutor::on_systemFunc(SystemData* data, bool isEmit)
{
    qDebug() << "on_systemFunc";
    if (!data)
        return false;
    switch (data->function) {
    case SYSTEM_FUNCTION_SAVE_PRESET_FILE: {
        const QString path = systemPath(data);
        qDebug() << "save path" << path;
        uint8_t* image = loadRecordPointer<uint8_t>(data->param + SYSTEM_IMAGE_POINTER_OFFSET);
        // The image goes with the save; the record no longer points to it.
        storeRecordPointer(data->param + SYSTEM_IMAGE_POINTER_OFFSET, nullptr);
        saveModeData(path, image);
        break;
    }
    case SYSTEM_FUNCTION_LOAD_PRESET_FILE: {
        const QString path = systemPath(data);
        m_uploading = false;
        if (parseFileData(path))
            uploadModeFile(path);
        break;
    }
    case 3:
    case 6:
        break;
    case SYSTEM_FUNCTION_CONNECT: {
        const int index = systemInt(data);
        qDebug() << "开始连接" << index;
        connectToDevice(index);
        break;
    }
    case SYSTEM_FUNCTION_DISCONNECT:
        disconnectDevice();
        break;
    case SYSTEM_FUNCTION_READ_OUTPUT_MODULES:
        readAllModules();
        break;
    case SYSTEM_FUNCTION_READ_INPUT_MODULES:
        readAllInputModules();
        break;
    case SYSTEM_FUNCTION_IMPORT_ARCHIVE:
        importAllFile(systemPath(data));
        break;
    case SYSTEM_FUNCTION_EXPORT_ARCHIVE:
        exportAllFile(systemPath(data));
        break;
    default:
        qDebug() << "不识别的功能ID";
        break;
    }
    if (isEmit) {
        data->senderTag |= SYSTEM_SENDER_HANDED_BACK;
        emit evt_systemResult(data);
    } else {
        deleteSystemRequestData(data);
    }
    return false;
}

void VirtualDeviceMelkarExecutor::readAllModes()
{
}

void VirtualDeviceMelkarExecutor::readAllModules()
{
    qDebug() << "readAllModules";
    sendOwnRequest(Melkar_System_DeviceInfo, VALUE_TYPE_NONE, DEVICE_COMMAND_READ);
    QList<int> modules;
    for (int module = 0; module <= OUTPUT_CHANNEL_COUNT; ++module)
        modules.append(module);
    m_viewRereading = false;
    m_viewReadInput = false;
    readModules(modules);
}

void VirtualDeviceMelkarExecutor::readAllInputModules()
{
    qDebug() << "readAllInputModules";
    sendOwnRequest(Melkar_System_DeviceInfo, VALUE_TYPE_NONE, DEVICE_COMMAND_READ);
    QList<int> modules { 0 };
    for (int module = 0x80; module <= LAST_INPUT_MODULE; ++module)
        modules.append(module);
    m_viewRereading = false;
    m_viewReadInput = true;
    readModules(modules);
}

void VirtualDeviceMelkarExecutor::readModules(const QList<int>& modules)
{
    // A new read takes over: the records of an earlier one still count where they
    // come, but its gaps are no longer this read's.
    m_viewReads.clear();
    m_unreadModules.clear();
    for (int module : modules) {
        const uint8_t code = uint8_t(module);
        if (RequestData* read = sendOwnRequest(Melkar_System_ReadModule, VALUE_TYPE_BYTE, DEVICE_COMMAND_READ, &code, 1))
            m_viewReads.insert(read, module);
    }
}

void VirtualDeviceMelkarExecutor::noteViewRead(const RequestData* origin, bool stored)
{
    const auto read = m_viewReads.constFind(origin);
    if (read == m_viewReads.constEnd())
        return;
    if (!stored)
        m_unreadModules.append(read.value());
    m_viewReads.erase(read);
    if (!m_viewReads.isEmpty())
        return;

    const QList<int> missing = m_unreadModules;
    if (!missing.isEmpty() && !m_viewRereading) {
        qDebug() << "重新读取模块" << missing;
        m_viewRereading = true;
        readModules(missing);
        return;
    }
    m_unreadModules.clear();
    m_viewRereading = false;
    m_busyOpen = false;
    emitResult(SYSTEM_FUNCTION_BUSY_END);
    if (missing.isEmpty())
        return;
    qDebug() << "读取设备数据失败" << missing;
    auto* result = new SystemData;
    result->function = SYSTEM_FUNCTION_READ_FAILED;
    result->param[READ_FAILED_VIEW_OFFSET] = m_viewReadInput ? 1 : 0;
    result->param[READ_FAILED_COUNT_OFFSET] = uint8_t(missing.size());
    for (int i = 0; i < missing.size(); ++i) {
        const int module = missing.at(i);
        result->param[READ_FAILED_CODES_OFFSET + i] = uint8_t(module >= 0x80 ? module - INPUT_MODULE_SHIFT : module);
    }
    emit evt_systemResult(result);
}

void VirtualDeviceMelkarExecutor::endViewRead()
{
    m_viewReads.clear();
    m_unreadModules.clear();
    m_viewRereading = false;
    if (m_busyOpen) {
        m_busyOpen = false;
        emitResult(SYSTEM_FUNCTION_BUSY_END);
    }
}

// The modules of the view on screen: the input view reads the input modules.
void VirtualDeviceMelkarExecutor::readViewModules()
{
    if (inputAndOutputMode.load())
        readAllInputModules();
    else
        readAllModules();
}

bool VirtualDeviceMelkarExecutor::writeFile(const QString& path, const uint8_t* data, int length)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(reinterpret_cast<const char*>(data), length);
    file.close();
    return true;
}

bool VirtualDeviceMelkarExecutor::readFile(const QString& path, uint8_t* destination, int* length)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *length = 0;
        return false;
    }
    const qint64 read = file.read(reinterpret_cast<char*>(destination), qMax(0, *length));
    *length = int(qMax<qint64>(0, read));
    return true;
}

// ---- Link supervision -----------------------------------------------------------------

void VirtualDeviceMelkarExecutor::connectToDevice(int deviceIndex)
{
    qDebug() << "connectToDevice";
    // A disconnect still waiting for its end is over now: it gets its one result.
    if (m_disconnecting)
        finishDisconnect();
    // What an earlier link left on its way down goes nowhere.
    expireRequests();
    m_linkClosed = false;

    auto* info = new HidConnectInfo;
    info->vendorId = PROCESSOR_VENDOR_ID;
    info->productId = PROCESSOR_PRODUCT_ID;
    info->deviceIndex = deviceIndex;
    CommunicationManager::instance()->changeCommunicationInfo(QString(), info);

    if (!heartbeatTimer) {
        heartbeatTimer = new QTimer(this);
        heartbeatTimer->setInterval(m_linkPeriodMs);
        connect(heartbeatTimer, &QTimer::timeout, this, &VirtualDeviceMelkarExecutor::on_heartTimeOut);
    }
    m_linked = false;
    heartbeatTimer->start();
}

void VirtualDeviceMelkarExecutor::on_heartTimeOut()
{
    m_connectionState = CommunicationManager::instance()->connectionState();
    if (m_connectionState == CONNECT_STATUS_OPEN) {
        if (m_linked) {
            sendOwnRequest(Melkar_System_HeartBeat, VALUE_TYPE_NONE, DEVICE_COMMAND_READ);
        } else {
            qDebug() << "发送链接指令";
            sendOwnRequest(Melkar_System_Connect_Status, VALUE_TYPE_BYTE, DEVICE_COMMAND_WRITE, &LINK_COMMAND_UP, 1);
        }
        return;
    }
    // No matching device while the link is being brought up: the connect has failed
    // and is reported, instead of trying again on every tick.
    if (m_connectionState == CONNECT_STATUS_NOT_FOUND
        || (m_connectionState == CONNECT_STATUS_NOT_KEPT && !m_linked)) {
        qDebug() << "初始化未发现设备";
        onLinkLost(CONNECT_RESULT_NOT_FOUND);
        CommunicationManager::instance()->closeCommunication();
        return;
    }
    qDebug() << "初始化 略过";
    m_linked = false;
}

void VirtualDeviceMelkarExecutor::disconnectDevice()
{
    m_disconnecting = true;
    if (heartbeatTimer)
        heartbeatTimer->stop();
    // The link-down command is the last request of the link: what waits goes unsent.
    dropHeld();
    expireRequests();
    if (!m_linkClosed) {
        RequestData* down = newRequestData(Melkar_System_Connect_Status, VALUE_TYPE_BYTE, DEVICE_COMMAND_WRITE);
        down->payload[0] = LINK_COMMAND_DOWN;
        sendUnthinned(down);
    }
    closeLink();
    CommunicationManager::instance()->closeCommunication();
    m_disconnectTimer->start();
}

void VirtualDeviceMelkarExecutor::finishDisconnect()
{
    m_disconnectTimer->stop();
    if (!m_disconnecting)
        return;
    m_disconnecting = false;
    emitResult(SYSTEM_FUNCTION_DISCONNECT);
}

bool VirtualDeviceMelkarExecutor::linkRunning() const
{
    return heartbeatTimer && heartbeatTimer->isActive();
}

void VirtualDeviceMelkarExecutor::onLinkLost(int connectResult)
{
    // Once per loss: requests of the lost link that time out later report nothing.
    if (!linkRunning())
        return;
    m_linked = false;
    heartbeatTimer->stop();
    // What still waits for the lost device would only time out one after the other.
    expireRequests();
    closeLink();
    emitResultValue(SYSTEM_FUNCTION_CONNECT, connectResult);
}

void VirtualDeviceMelkarExecutor::failVersion()
{
    qDebug() << "版本号读取失败";
    onLinkLost(CONNECT_RESULT_NOT_FOUND);
    CommunicationManager::instance()->closeCommunication();
}

void VirtualDeviceMelkarExecutor::expireRequests()
{
    ++m_generation;
    CommunicationManager::instance()->clearQueue(m_generation);
}

void VirtualDeviceMelkarExecutor::closeLink()
{
    m_linkClosed = true;
    dropHeld();
    endViewRead();
    // A preset file on its way stops and says so; with the link gone it reads nothing.
    if (m_uploading)
        stopUpload();
    if (m_importTransfer && m_importTransfer->active)
        stopArchiveTransfer(m_importTransfer, "整机存档传输无应答", true);
    if (m_exportTransfer && m_exportTransfer->active)
        stopArchiveTransfer(m_exportTransfer, "整机存档传输无应答", true);
}

// ---- Replies --------------------------------------------------------------------------

void VirtualDeviceMelkarExecutor::on_recvMsg(SystemRequest* request)
{
    if (!request)
        return;
    m_outstanding.remove(request);
    const auto thinned = m_thinnedFrames.constFind(request);
    const bool wasThinned = thinned != m_thinnedFrames.constEnd();
    const quint32 thinnedKey = wasThinned ? thinned.value() : 0;
    if (wasThinned) {
        m_thinnedFrames.erase(thinned);
        auto hold = m_holds.find(thinnedKey);
        if (hold != m_holds.end() && hold->framesOut > 0)
            --hold->framesOut;
    }
    RequestData* origin = request->origin();
    bool handedBack = false;
    switch (request->status()) {
    case COMMUNICATION_ERROR_TIMEOUT:
        // Whatever went unanswered, the device has stopped answering: the requests
        // behind it would fare no better.
        if (linkRunning() && origin && origin->attrId == Melkar_System_Version && request->unmatchedReplies() > 0
            && !m_disconnecting) {
            // Answered, but never with a version.
            failVersion();
        } else if (linkRunning()) {
            qDebug() << "请求无应答" << (origin ? origin->attrId : -1);
            onLinkLost(CONNECT_RESULT_TIMEOUT);
        } else {
            qDebug() << "";
            stopTransferOf(origin);
        }
        break;
    case COMMUNICATION_ERROR_DROPPED:
        qDebug() << "清理垃圾消息";
        stopTransferOf(origin);
        if (m_viewReads.contains(origin))
            endViewRead();
        break;
    case REQUEST_STATUS_ANSWERED:
        if (!origin)
            break;
        // Only a version reply answers the version read, whatever the transport.
        if (origin->attrId == Melkar_System_Version
            && !replyAnswersRequest(*request, request->recvBuffer(), request->getRecvLength())) {
            if (linkRunning() && !m_disconnecting)
                failVersion();
            break;
        }
        handedBack = dispatchReply(origin, ReplyBuffer(*request));
        // The origin is the user interface's once handed back: only its address is used.
        noteViewRead(origin, handedBack);
        break;
    default:
        break;
    }
    m_refusalReads.remove(origin);
    if (!handedBack)
        delete origin;
    delete request;
    if (wasThinned) {
        releaseHeld(thinnedKey);
        scheduleHeld();
    }
}

void VirtualDeviceMelkarExecutor::stopTransferOf(const RequestData* origin)
{
    // A chunk that never got its answer stops its transfer, which says so.
    if (!origin)
        return;
    if (origin->attrId == Melkar_System_ModeFile && m_uploading)
        stopUpload();
    else if (m_importTransfer && m_importTransfer->awaiting == origin)
        stopArchiveTransfer(m_importTransfer, "整机存档传输无应答", true);
    else if (m_exportTransfer && m_exportTransfer->awaiting == origin)
        stopArchiveTransfer(m_exportTransfer, "整机存档传输无应答", true);
}

bool VirtualDeviceMelkarExecutor::dispatchReply(RequestData* origin, const ReplyBuffer& reply)
{
    const int attrId = origin->attrId;
    const bool ack = reply.isAcknowledgement();
    if (reply.isRefusal() && isSettingWrite(*origin)) {
        onWriteRefused(*origin);
        return false;
    }
    switch (attrId) {
    case Melkar_System_FactoryReset:
        handBack(origin);
        return true;
    case Melkar_System_Connect_Status:
        if (!ack)
            return false;
        // The link-down command's acknowledgement must not start a new link.
        if (!m_linked && !m_disconnecting && linkRunning())
            sendOwnRequest(Melkar_System_Version, VALUE_TYPE_NONE, DEVICE_COMMAND_READ);
        if (!linkRunning() && m_disconnecting)
            finishDisconnect();
        return false;
    case Melkar_System_ReadModule:
        return handleModuleRead(origin, reply);
    case Melkar_System_ModeFile:
        if (!m_uploading)
            return false;
        if (ack)
            uploadModeFile();
        else
            stopUpload();
        return false;
    case Melkar_System_Version:
        handleVersion(reply);
        return false;
    case Melkar_System_NoiseGate:
        if (ack) {
            qDebug() << "噪声设置成功";
            return false;
        }
        return handBackValue(origin, reply, REPLY_KIND_WORD32, 4);
    case Melkar_System_HeartBeat:
        return handBackHeartbeat(origin, reply);
    case Melkar_System_NoiseAuto:
        if (!ack)
            return false;
        qDebug() << "噪声设置成功";
        origin->replyKind = REPLY_KIND_WORD32;
        std::memcpy(origin->payload, reply.value(), 4);
        handBack(origin);
        return true;
    case Melkar_System_DSPEnable:
        if (ack) {
            qDebug() << "Melkar_System_DSPEnable";
            return false;
        }
        return handBackValue(origin, reply, REPLY_KIND_BYTE, 1);
    case Melkar_System_FirmwareText:
        setDeviceFirmwareVersion(QString::fromLatin1(reply.firmwareText()));
        return false;
    case Melkar_System_MainSource:
    case Melkar_System_MixerSource: {
        if (ack) {
            qDebug() << (attrId == Melkar_System_MainSource ? "主音源设置成功" : "混音音源设置成功");
            return false;
        }
        // The byte widened to 16 bits.
        return handBackValue(origin, reply, REPLY_KIND_UINT16, 1, 2);
    }
    case Melkar_System_DeviceInfo:
        return handleDeviceInfo(origin, reply);
    case Melkar_System_Archive:
        // A reply belongs to the transfer whose chunk it answers; one of a transfer
        // given up meanwhile moves nothing.
        if (m_importTransfer && m_importTransfer->awaiting == origin)
            continueImport(reply);
        else if (m_exportTransfer && m_exportTransfer->awaiting == origin)
            continueExport(reply);
        else
            qDebug() << "整机存档应答无主";
        return false;
    default:
        storeKaraokeValue(attrId, origin->payload);
        return false;
    }
}

bool VirtualDeviceMelkarExecutor::handBackValue(RequestData* origin, const ReplyBuffer& reply, int kind, int width,
                                                int carried)
{
    // A refusal, an acknowledgement or a short reply holds no value: the screens keep
    // what they show.
    if (!reply.holdsReadValue(width)) {
        qDebug() << "应答格式不符" << origin->attrId << reply.receivedLength();
        return false;
    }
    origin->replyKind = kind;
    std::memset(origin->payload, 0, size_t(qMax(width, carried)));
    std::memcpy(origin->payload, reply.value(), size_t(width));
    handBack(origin);
    return true;
}

void VirtualDeviceMelkarExecutor::onWriteRefused(const RequestData& origin)
{
    qDebug() << "设备拒绝设置" << origin.attrId << origin.module << origin.address;
    // One read of the module per refusal still waiting for its read.
    const int module = origin.module;
    bool reading = false;
    for (int asked : qAsConst(m_refusalReads))
        reading = reading || asked == module;
    if (isReadableModule(module) && !reading) {
        const uint8_t code = uint8_t(module);
        if (RequestData* read = sendOwnRequest(Melkar_System_ReadModule, VALUE_TYPE_BYTE, DEVICE_COMMAND_READ, &code, 1))
            m_refusalReads.insert(read, module);
    }
    if (!m_refusalBurst->isActive())
        emitResult(SYSTEM_FUNCTION_WRITE_REFUSED);
    m_refusalBurst->start();
}

bool VirtualDeviceMelkarExecutor::handBackHeartbeat(RequestData* origin, const ReplyBuffer& reply)
{
    if (!reply.holdsReadValue(HEARTBEAT_STATUS_SIZE)) {
        qDebug() << "应答格式不符" << origin->attrId << reply.receivedLength();
        return false;
    }
    HeartbeatStatus status;
    status.load(reply.value());
    // A master volume written after this read went out is newer than the one reported:
    // the screen keeps the user's value rather than going back to the device's older one.
    if (writeWaits(Melkar_System_Volume))
        status.setMasterVolume(std::numeric_limits<float>::quiet_NaN());
    origin->replyKind = REPLY_KIND_HEARTBEAT;
    status.store(origin->payload);
    handBack(origin);
    return true;
}

bool VirtualDeviceMelkarExecutor::writeWaits(int attrId) const
{
    const auto isWriteOf = [attrId](const RequestData* data) {
        return data && data->attrId == attrId && data->command == DEVICE_COMMAND_WRITE;
    };
    for (const ParameterHold& hold : m_holds) {
        if (isWriteOf(hold.waiting))
            return true;
    }
    for (const SystemRequest* request : m_outstanding) {
        if (isWriteOf(request->origin()))
            return true;
    }
    return false;
}

void VirtualDeviceMelkarExecutor::handleVersion(const ReplyBuffer& reply)
{
    // A version reply that arrives after the link was given up starts nothing.
    if (!linkRunning() || m_disconnecting)
        return;
    setDeviceFirmwareVersion(QString::fromLatin1(reply.versionText()));
    qDebug() << "版本号检验通过,成功建立连接";
    m_linked = true;
    emitResultValue(SYSTEM_FUNCTION_CONNECT, CONNECT_RESULT_CONNECTED);
    m_busyOpen = true;
    emitResult(SYSTEM_FUNCTION_BUSY_BEGIN);
    readViewModules();
}

bool VirtualDeviceMelkarExecutor::handleModuleRead(RequestData* origin, const ReplyBuffer& reply)
{
    const int asked = origin->payload[0];
    const bool inputView = inputAndOutputMode.load();
    const int lastModule = inputView ? LAST_INPUT_MODULE : m_outputChannels;
    // A view read ends its busy time once its modules are all accounted for, re-read
    // included (noteViewRead); a read of the last module on its own ends it here,
    // unless a busy time begun is the view read's to end.
    if (asked == lastModule && !m_viewReads.contains(origin) && !m_refusalReads.contains(origin) && !m_busyOpen)
        emitResult(SYSTEM_FUNCTION_BUSY_END);

    const int module = reply.module();
    if (module != asked) {
        qDebug() << "模块ID不符" << asked << module;
        return false;
    }
    const int available = reply.receivedLength() - REPLY_VALUE_OFFSET;

    if (module == 0) {
        const int length = reply.systemRecordLength();
        if (available < length) {
            qDebug() << "模块数据不完整" << module << available;
            return false;
        }
        // The image keeps what fits the system record's slot, before channel 1's.
        std::memcpy(deviceImage.get() + DEVICE_IMAGE_SYSTEM_OFFSET, reply.value(),
                    size_t(qMin(length, DEVICE_IMAGE_SLOT_SIZE)));
        origin->replyKind = REPLY_KIND_RECORD;
        carryRecordCopy(origin->payload, REQUEST_PAYLOAD_SIZE, 0, reply.value(), length);
        handBack(origin);
        return true;
    }

    const bool outputModule = module >= 1 && module <= OUTPUT_CHANNEL_COUNT;
    const bool inputModule = module >= 0x80 && module <= LAST_INPUT_MODULE;
    if (outputModule || inputModule) {
        if (available < ChannelRecord::SIZE) {
            qDebug() << "模块数据不完整" << module << available;
            return false;
        }
        const int channel = outputModule ? module : module - INPUT_MODULE_SHIFT;
        std::memcpy(deviceImage.get() + DEVICE_IMAGE_SYSTEM_OFFSET + DEVICE_IMAGE_SLOT_SIZE * channel, reply.value(),
                    ChannelRecord::SIZE);
        origin->replyKind = REPLY_KIND_RECORD;
        carryRecordCopy(origin->payload, REQUEST_PAYLOAD_SIZE, uint8_t(channel), reply.value(), ChannelRecord::SIZE);
        handBack(origin);
        return true;
    }

    const struct { int module; int size; } karaoke[] = { { 0xC0, 8 }, { 0xC1, 11 }, { 0xC2, 4 } };
    for (const auto& block : karaoke) {
        if (module != block.module)
            continue;
        if (available < block.size) {
            qDebug() << "模块数据不完整" << module << available;
            return false;
        }
        if (module == 0xC0) {
            EchoState echo;
            echo.load(reply.value());
            setEchoState(echo);
        } else if (module == 0xC1) {
            ReverbState reverb;
            reverb.load(reply.value());
            setReverbState(reverb);
        } else {
            setDirectVolume(reply.floatAt(REPLY_VALUE_OFFSET));
        }
        return false;
    }
    qDebug() << "不识别的模块ID";
    return false;
}

bool VirtualDeviceMelkarExecutor::handleDeviceInfo(RequestData* origin, const ReplyBuffer& reply)
{
    const int length = reply.deviceInfoLength();
    if (reply.receivedLength() - REPLY_VALUE_OFFSET < length) {
        qDebug() << "设备信息不完整" << reply.receivedLength();
        return false;
    }
    const DeviceConstants constants = reply.deviceConstants();
    for (int i = 0; i < CROSSOVER_LIMIT_COUNT; ++i) {
        const float hz = constants.crossoverLimit(i);
        if (!std::isfinite(hz) || hz <= 0.0f) {
            qDebug() << "设备信息无效" << i << hz;
            return false;
        }
    }
    std::memcpy(infoBlock.get(), reply.value(), size_t(length));
    origin->replyKind = REPLY_KIND_RECORD;
    carryRecordCopy(origin->payload, REQUEST_PAYLOAD_SIZE, reply.module(), constants.bytes, DeviceConstants::SIZE);
    handBack(origin);
    return true;
}
