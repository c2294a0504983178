#include "device/replydispatch.h"

#include "device/attributetable.h"
#include "device/devicevalues.h"
#include "device/replyframe.h"
#include "device/requestdata.h"
#include "device/transport/replymatching.h"
#include "device/transport/systemrequest.h"
#include "platform/clock.h"

#include <QDebug>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Modules a module read can give back: the system module, the channels of both
// views and the karaoke blocks.
bool isReadableModule(int module)
{
    return module == 0 || (module >= 1 && module <= OUTPUT_CHANNEL_COUNT)
        || (module >= 0x80 && module <= LAST_INPUT_MODULE) || (module >= 0xC0 && module <= 0xC2);
}

} // namespace

ReplyDispatch::ReplyDispatch(Seam seam)
    : m_seam(std::move(seam))
    , deviceImage(new uint8_t[DEVICE_IMAGE_SIZE]())
    , infoBlock(new uint8_t[INFO_BLOCK_SIZE]())
    , m_outputChannels(OUTPUT_CHANNEL_COUNT)
{
}

void ReplyDispatch::start()
{
    m_refusalBurst = new ClockTimer(m_seam.timerOwner);
    m_refusalBurst->setSingleShot(true);
    m_refusalBurst->setInterval(m_refusalBurstMs);
}

void ReplyDispatch::setRefusalBurst(int ms)
{
    m_refusalBurstMs = ms;
    if (m_refusalBurst)
        m_refusalBurst->setInterval(ms);
}

bool ReplyDispatch::take(const SystemRequest& request)
{
    RequestData* origin = request.origin();
    bool handedBack = false;
    switch (request.status()) {
    case COMMUNICATION_ERROR_TIMEOUT:
        // The preset upload answers its own: it tries once more, then says so.
        if (origin && m_seam.transfers.presetUnanswered(*origin))
            break;
        // A module read answered, but never with the whole record: the device talks,
        // the record is missing, as one cut short.
        if (origin && origin->attrId == Melkar_System_ReadModule && request.unmatchedReplies() > 0) {
            qDebug() << "模块数据不完整" << origin->payload[0] << request.unmatchedReplies();
            m_seam.view.moduleBack(origin, false);
            break;
        }
        if (!m_seam.link.timedOut(request)) {
            qDebug() << "";
            m_seam.transfers.chunkLost(origin);
        }
        break;
    case COMMUNICATION_ERROR_DROPPED:
        qDebug() << "清理垃圾消息";
        m_seam.transfers.chunkLost(origin);
        if (m_seam.view.reading(origin))
            m_seam.view.end();
        break;
    case REQUEST_STATUS_ANSWERED:
        if (!origin) {
            if (request.settles() == SystemRequest::SETTLES_WRITE)
                showSettledRecord(request);
            break;
        }
        // Only a version reply answers the version read, whatever the transport.
        if (origin->attrId == Melkar_System_Version
            && !replyAnswersRequest(request, request.recvBuffer(), request.getRecvLength())) {
            m_seam.link.versionNotAnswered();
            break;
        }
        handedBack = dispatchReply(origin, ReplyBuffer(request));
        // The origin is the user interface's once handed back: only its address is used.
        m_seam.view.moduleBack(origin, handedBack);
        break;
    default:
        break;
    }
    m_refusalReads.remove(origin);
    return handedBack;
}

bool ReplyDispatch::dispatchReply(RequestData* origin, const ReplyBuffer& reply)
{
    const int attrId = origin->attrId;
    const bool ack = reply.isAcknowledgement();
    // The screens would show a refused setting as applied.
    if (reply.isRefusal() && isSettingWrite(*origin)) {
        onWriteRefused(*origin);
        return false;
    }
    switch (attrId) {
    case Melkar_System_FactoryReset:
        m_seam.results.handBack(origin);
        return true;
    case Melkar_System_Connect_Status:
        m_seam.link.commandAnswered(ack);
        return false;
    case Melkar_System_ReadModule:
        return handleModuleRead(origin, reply);
    case Melkar_System_ModeFile:
        m_seam.transfers.presetChunkAnswered(ack);
        return false;
    case Melkar_System_Version:
        m_seam.link.versionAnswered(reply);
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
        m_seam.results.handBack(origin);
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
        m_seam.transfers.archiveReply(origin, reply);
        return false;
    default:
        storeKaraokeValue(attrId, origin->payload);
        return false;
    }
}

bool ReplyDispatch::handBackValue(RequestData* origin, const ReplyBuffer& reply, int kind, int width, int carried)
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
    m_seam.results.handBack(origin);
    return true;
}

void ReplyDispatch::onWriteRefused(const RequestData& origin)
{
    qDebug() << "设备拒绝设置" << origin.attrId << origin.module << origin.address;
    // One read of the module per refusal still waiting for its read.
    const int module = origin.module;
    bool reading = false;
    for (int asked : qAsConst(m_refusalReads))
        reading = reading || asked == module;
    if (isReadableModule(module) && !reading) {
        if (RequestData* read = m_seam.requests.moduleRead(module))
            m_refusalReads.insert(read, module);
    }
    if (!m_refusalBurst->isActive())
        m_seam.results.emitResult(SYSTEM_FUNCTION_WRITE_REFUSED);
    m_refusalBurst->start();
}

bool ReplyDispatch::handBackHeartbeat(RequestData* origin, const ReplyBuffer& reply)
{
    if (!reply.holdsReadValue(HEARTBEAT_STATUS_SIZE)) {
        qDebug() << "应答格式不符" << origin->attrId << reply.receivedLength();
        return false;
    }
    HeartbeatStatus status;
    status.load(reply.value());
    // A master volume written after this read went out is newer than the one reported:
    // the screen keeps the user's value rather than going back to the device's older one.
    if (m_seam.writeWaits(Melkar_System_Volume))
        status.setMasterVolume(std::numeric_limits<float>::quiet_NaN());
    origin->replyKind = REPLY_KIND_HEARTBEAT;
    status.store(origin->payload);
    m_seam.results.handBack(origin);
    return true;
}

void ReplyDispatch::showSettledRecord(const SystemRequest& read)
{
    const int module = answeredModule(read);
    // A setting of the module still on its way is newer than the record.
    if (m_seam.moduleWriteWaits(module)) {
        qDebug() << "读回模块不显示" << module;
        return;
    }
    RequestData* origin = newRequestData(Melkar_System_ReadModule, VALUE_TYPE_BYTE, DEVICE_COMMAND_READ);
    origin->payload[0] = uint8_t(module);
    if (!storeModuleRecord(origin, ReplyBuffer(read)))
        delete origin;
}

bool ReplyDispatch::handleModuleRead(RequestData* origin, const ReplyBuffer& reply)
{
    const int asked = origin->payload[0];
    // A setting of the module sent after the read of a refused one is newer than the
    // record: the module is read again after it.
    if (m_refusalReads.contains(origin) && m_seam.moduleWriteWaits(asked)) {
        qDebug() << "读回之后又有设置,再读模块" << asked;
        if (RequestData* read = m_seam.requests.moduleRead(asked))
            m_refusalReads.insert(read, asked);
        return false;
    }
    const int lastModule = inputAndOutputMode.load() ? LAST_INPUT_MODULE : m_outputChannels;
    // A view read ends its busy time once its modules are all accounted for, re-read
    // included (noteViewRead); a read of the last module on its own ends it here,
    // unless a busy time begun is the view read's to end.
    if (asked == lastModule && !m_seam.view.reading(origin) && !m_refusalReads.contains(origin)
        && !m_seam.view.busyOpen())
        m_seam.results.emitResult(SYSTEM_FUNCTION_BUSY_END);
    return storeModuleRecord(origin, reply);
}

bool ReplyDispatch::storeModuleRecord(RequestData* origin, const ReplyBuffer& reply)
{
    const int asked = origin->payload[0];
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
        m_seam.results.handBack(origin);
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
        // The channel, and in the module the view it is of: the user interface may show
        // the other view by the time the record reaches it.
        origin->module = uint8_t(module);
        carryRecordCopy(origin->payload, REQUEST_PAYLOAD_SIZE, uint8_t(channel), reply.value(), ChannelRecord::SIZE);
        m_seam.results.handBack(origin);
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

bool ReplyDispatch::handleDeviceInfo(RequestData* origin, const ReplyBuffer& reply)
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
    m_seam.results.handBack(origin);
    return true;
}
