#include "device/virtualdevicemelkarexecutor.h"

#include "device/attributetable.h"
#include "device/replyframe.h"
#include "device/requestframe.h"
#include "device/ustreldeviceattribute.h"

#include <QDebug>
#include <QFile>
#include <QtEndian>

#include <cstring>

namespace {

// Ids that bypass the thinning: channel reset, link status, module read, preset
// upload, preset slot, EQ reset, heartbeat and the archive chunks (each chunk is
// another part of the archive, never a newer value of the one before).
bool bypassesThinning(int attrId)
{
    return (attrId >= Melkar_System_ChannelReset && attrId <= Melkar_System_EQReset)
        || attrId == Melkar_System_HeartBeat || attrId == Melkar_System_Archive;
}

int16_t lookupId(int attrId)
{
    return int16_t(attrId & 0xFFFF);
}

} // namespace

VirtualDeviceMelkarExecutor::VirtualDeviceMelkarExecutor()
    : m_thinning(thinningSeam())
    , m_link(linkSeam())
    , m_viewRead(viewReadSeam())
    , m_replies(replySeam())
    , m_preset(presetSeam())
    , m_archive(archiveSeam())
{
}

VirtualDeviceMelkarExecutor::~VirtualDeviceMelkarExecutor()
{
    for (SystemRequest* request : qAsConst(m_outstanding)) {
        delete request->origin();
        delete request;
    }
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
    return m_thinning.isEmpty() && m_outstanding.isEmpty() && m_viewRead.isEmpty();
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

    m_thinning.start();
    m_link.start();
    m_replies.start();
}

void VirtualDeviceMelkarExecutor::on_dataChanged(RequestData* data, bool limitFlag)
{
    Q_UNUSED(limitFlag);
    if (!data)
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
    // Resolved first: a setting not sent is told with its place.
    if (refusedByClosedLink(data))
        return;

    // A read, a reset or a module read follows every edit made before it. The heartbeat
    // keeps the windows as they are.
    const bool bypass = bypassesThinning(attribute->id());
    if ((bypass || data->command == DEVICE_COMMAND_READ) && attribute->id() != Melkar_System_HeartBeat)
        m_thinning.flush();
    if (bypass)
        addRequest(data, 0);
    else
        m_thinning.take(data);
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
    m_thinning.flush();
    queueRequest(data, 0);
}

bool VirtualDeviceMelkarExecutor::refusedByClosedLink(RequestData* data)
{
    if (!m_link.isClosed())
        return false;
    qDebug() << "连接已断开,请求未发送" << data->attrId;
    notSent(data);
    return true;
}

namespace {

quint16 placeKey(int module, int address)
{
    return quint16(module << 8 | address);
}

bool isInputModule(int module)
{
    return module >= 0x80 && module <= LAST_INPUT_MODULE;
}

// Writes after which the device holds other settings in many modules at once.
bool replacesSettings(const RequestData& data)
{
    return data.attrId == Melkar_System_FactoryReset || data.attrId == Melkar_System_ModeFile
        || (data.attrId == Melkar_System_Mode && !(data.payload[0] & 0x80));
}

} // namespace

void VirtualDeviceMelkarExecutor::notSent(RequestData* data)
{
    // The user interface shows the setting as the device holds it again. The device
    // layer's own requests are nothing the user did.
    if (isSettingWrite(*data)) {
        auto* result = new SystemData;
        result->function = SYSTEM_FUNCTION_NOT_SENT;
        qToLittleEndian<int32_t>(data->attrId, result->param + NOT_SENT_ATTRIBUTE_OFFSET);
        result->param[NOT_SENT_VIEW_OFFSET] = isInputModule(data->module) ? 1 : 0;
        const quint16 place = placeKey(data->module, data->address);
        QByteArray known = m_acknowledged.value(place);
        // A write of the place on its way when the user ends the link: if it does not
        // reach the device after all, it is told as not sent too, after this.
        for (const SystemRequest* request : qAsConst(m_outstanding)) {
            const RequestData* other = request->origin();
            if (m_closedByUser && other && other != data && isSettingWrite(*other)
                && placeKey(other->module, other->address) == place)
                known = QByteArray(reinterpret_cast<const char*>(other->payload),
                                   qBound(0, framedPayloadSize(*other), NOT_SENT_VALUE_MAX));
        }
        result->param[NOT_SENT_LENGTH_OFFSET] = uint8_t(known.size());
        std::memcpy(result->param + NOT_SENT_VALUE_OFFSET, known.constData(), size_t(known.size()));
        emit evt_systemResult(result);
    }
    delete data;
}

void VirtualDeviceMelkarExecutor::noteAcknowledged(const SystemRequest& request)
{
    const RequestData* origin = request.origin();
    if (!origin || origin->command != DEVICE_COMMAND_WRITE)
        return;
    const bool acknowledged = request.status() == REQUEST_STATUS_ANSWERED && ReplyBuffer(request).isAcknowledgement();
    if (acknowledged || cutOffByUser(request))
        remember(*origin);
}

bool VirtualDeviceMelkarExecutor::cutOffByUser(const SystemRequest& request) const
{
    const bool unanswered =
        request.status() == COMMUNICATION_ERROR_TIMEOUT || request.status() == COMMUNICATION_ERROR_DROPPED;
    return m_closedByUser && unanswered && request.sendCount() > 0;
}

void VirtualDeviceMelkarExecutor::remember(const RequestData& write)
{
    if (replacesSettings(write)) {
        m_acknowledged.clear();
        return;
    }
    if (!isSettingWrite(write))
        return;
    const int length = qBound(0, framedPayloadSize(write), NOT_SENT_VALUE_MAX);
    m_acknowledged.insert(placeKey(write.module, write.address),
                          QByteArray(reinterpret_cast<const char*>(write.payload), length));
}

void VirtualDeviceMelkarExecutor::forgetAcknowledged(int module)
{
    for (auto it = m_acknowledged.begin(); it != m_acknowledged.end();) {
        if (it.key() >> 8 == module)
            it = m_acknowledged.erase(it);
        else
            ++it;
    }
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
    request->setGeneration(m_link.generation());
    // The device keeps every chunk it is given: one written twice would spoil the file.
    request->setSendsOnce(data->attrId == Melkar_System_ModeFile && data->valueType == VALUE_TYPE_UPLOAD_CHUNK);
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
        m_preset.saveModeData(path, image);
        break;
    }
    case SYSTEM_FUNCTION_LOAD_PRESET_FILE: {
        const QString path = systemPath(data);
        if (m_preset.parseFileData(path))
            m_preset.uploadModeFile(path);
        break;
    }
    case 3:
    case 6:
        break;
    case SYSTEM_FUNCTION_CONNECT: {
        const int index = systemInt(data);
        qDebug() << "开始连接" << index;
        // Perhaps another device: nothing it acknowledged before is known of this one.
        m_acknowledged.clear();
        m_closedByUser = false;
        m_link.connectToDevice(index);
        break;
    }
    case SYSTEM_FUNCTION_DISCONNECT:
        m_closedByUser = true;
        m_link.disconnectDevice();
        break;
    case SYSTEM_FUNCTION_READ_OUTPUT_MODULES:
        readAllModules();
        break;
    case SYSTEM_FUNCTION_READ_INPUT_MODULES:
        readAllInputModules();
        break;
    case SYSTEM_FUNCTION_IMPORT_ARCHIVE:
        m_archive.importAllFile(systemPath(data));
        break;
    case SYSTEM_FUNCTION_EXPORT_ARCHIVE:
        m_archive.exportAllFile(systemPath(data));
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

void VirtualDeviceMelkarExecutor::on_recvMsg(SystemRequest* request)
{
    if (!request)
        return;
    m_outstanding.remove(request);
    quint32 thinnedKey = 0;
    const bool thinned = m_thinning.frameBack(request, &thinnedKey);
    RequestData* origin = request->origin();
    // What the device holds, as far as its answers tell: taken before the reply hands
    // the request on.
    noteAcknowledged(*request);
    const bool moduleRead = origin && origin->attrId == Melkar_System_ReadModule && origin->command == DEVICE_COMMAND_READ;
    const int readModule = origin ? origin->payload[0] : -1;
    // A write the user's disconnect cut off was written: not told as unsent.
    const bool unanswered =
        (request->status() == COMMUNICATION_ERROR_TIMEOUT || request->status() == COMMUNICATION_ERROR_DROPPED)
        && !cutOffByUser(*request);
    if (m_replies.take(*request)) {
        // The record read holds every write acknowledged before it.
        if (moduleRead)
            forgetAcknowledged(readModule);
    } else if (unanswered && origin) {
        notSent(origin);
    } else {
        delete origin;
    }
    delete request;
    if (thinned)
        m_thinning.release(thinnedKey);
}

bool VirtualDeviceMelkarExecutor::writeWaits(int attrId) const
{
    return anyWriteWaits([attrId](const RequestData& data) { return data.attrId == attrId; });
}

bool VirtualDeviceMelkarExecutor::moduleWriteWaits(int module) const
{
    return anyWriteWaits([module](const RequestData& data) { return data.module == module; });
}

bool VirtualDeviceMelkarExecutor::anyWriteWaits(const std::function<bool(const RequestData&)>& matches) const
{
    const auto writeOf = [&matches](const RequestData* data) {
        return data && data->command == DEVICE_COMMAND_WRITE && matches(*data);
    };
    if (m_thinning.anyWaiting(writeOf))
        return true;
    for (const SystemRequest* request : m_outstanding) {
        if (writeOf(request->origin()))
            return true;
    }
    return false;
}

void VirtualDeviceMelkarExecutor::linkClosed()
{
    m_thinning.drop();
    m_viewRead.endViewRead();
    // A preset file on its way stops and says so; with the link gone it reads nothing.
    m_preset.linkClosed();
    m_archive.linkClosed();
}
