/*
 * Routes what the device layer sends back to the widgets that show it. Attribute replies enter
 * through on_updateUi and results through on_systemResult; both switch on an id, hand the bytes to
 * a setter or to the preset image, and free the record. Lines about out-of-range values collect in
 * m_takenIn while m_readUnderWay is set, and are told once the read ends, fails or loses its link.
 * commandSent raises that flag, so it has to see a read command before the records come. After an
 * unsent setting, a failed read or a lost link, the controls are refilled from what the image
 * holds.
 */
#include "mainwindow/screendispatch.h"

#include "app/uiglobalconfig.h"
#include "channels/channelglobals.h"
#include "channels/widgetcar.h"
#include "channels/widgetchannel_2.h"
#include "controls/pushbuttonconnect.h"
#include "device/attributetable.h"
#include "device/channelrecords.h"
#include "device/requestdata.h"
#include "mainwindow/busyboxes.h"
#include "mainwindow/channelscreens.h"
#include "mainwindow/presetimage.h"
#include "mainwindow/widgetmainvalume_2.h"
#include "mainwindow/widgettitle_2.h"
#include "mainwindow/windowtext.h"
#include "platform/clock.h"
#include "routing/routeglobals.h"
#include "routing/widgetrouteinput.h"

#include <QDebug>
#include <QPointer>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace {

// Preset-file records of the input view carry modules 0x80 .. 0x8D.
constexpr int PRESET_INPUT_CODE_FIRST = 0x80;
// Inclusive upper end: 0x80 to 0x8D spans 14 codes, and both range tests below compare with <=.
constexpr int PRESET_INPUT_CODE_LAST = 0x8D;
// Settings not sent closer together than this are one burst, told once.
constexpr int NOT_SENT_BURST_MS = 1500;
// The message box holds its first line and three more.
constexpr int TAKEN_IN_LINES = 3;

// Reads a pointer stored inside the area, not the record itself. The result can be null, and each
// of the three callers tests it before loading.
const uint8_t* carriedRecord(const uint8_t* area)
{
    return loadRecordPointer<const uint8_t>(area + CARRIED_POINTER_OFFSET);
}

} // namespace

// holders.title must be set already, because the connection below dereferences it. channels and
// image are kept as plain pointers that this class does not delete, so they have to outlive it.
ScreenDispatch::ScreenDispatch(DispatchHolders holders, ChannelScreens* channels, PresetImage* image)
    : m_holders(std::move(holders))
    , m_channels(channels)
    , m_image(image)
{
    connect(m_holders.title->connectButton(), &PushButtonConnect::evt_statusShown, this,
            &ScreenDispatch::on_connectStatusShown);
}

// Takes ownership of data. Past the null test each case leaves the switch by break and reaches the
// single delete at the end; a case that returned instead would leak the record. payload belongs to
// data and must not be kept beyond that delete.
void ScreenDispatch::on_updateUi(RequestData* data)
{
    if (!data)
        return;
    const int attrId = data->attrId;
    const uint8_t* payload = data->payload;
    switch (attrId) {
    case Melkar_System_FactoryReset:
        break;
    case Melkar_System_Connect_Status:
        qDebug() << "Melkar_System_Connect_Status" << (payload[0] != 0);
        m_holders.title->setConnectStatus(payload[0] != 0);
        break;
    case Melkar_System_ReadModule: {
        const int module = payload[CARRIED_CODE_OFFSET];
        const uint8_t* record = carriedRecord(payload);
        qDebug() << "读取模块信息" << module;
        if (!record)
            break;
        // A channel record of the view not shown (a refused setting read back after a
        // switch) goes into that view's cache, not onto these screens.
        const int recordModule = data->module;
        // Example: with the output view shown, a recordModule of 0x82 counts as input, differs
        // from the view and goes to otherViewRecordArrives. Module 0 is the system record and is
        // applied whatever the view; a recordModule of 0 names no view, so the record is taken for
        // the one shown.
        const bool inputRecord = recordModule >= PRESET_INPUT_CODE_FIRST && recordModule <= PRESET_INPUT_CODE_LAST;
        if (module != 0 && recordModule != 0 && inputRecord != inputAndOutputMode.load()) {
            m_image->otherViewRecordArrives(inputRecord, module, record);
            break;
        }
        m_image->moduleRecordArrives(module, record);
        if (module == 0) {
            applySystemRecord(systemRecordFromBytes(record));
        } else if (module <= OUTPUT_CHANNEL_COUNT) {
            ChannelRecord channel;
            channel.load(record);
            m_channels->apply(module, channel, &m_takenIn);
            // Emitted after apply, so a receiver finds the new values already on the screens.
            emit evt_channelRecordShown(module);
            m_image->channelRecordShown(module);
        }
        // A record on its own (a refused setting read back, a channel's EQ reset).
        if (!m_readUnderWay)
            tellTakenIn();
        break;
    }
    case Melkar_System_NoiseGate: {
        float value = 0.0f;
        // Copied bytewise because the payload promises no alignment for a float; the bytes are
        // taken in the host's order.
        std::memcpy(&value, payload, sizeof(value));
        m_holders.title->on_action_11SetUIValue(value);
        break;
    }
    case Melkar_System_HeartBeat: {
        HeartbeatStatus status;
        status.load(payload);
        applyHeartbeat(status);
        break;
    }
    case Melkar_System_NoiseAuto:
        // TitleCommands::measureNoiseGate clears this flag before its request and looks at it a
        // second later to learn whether the device answered.
        m_holders.title->m_noiseAutoReply = 1;
        break;
    case Melkar_System_DSPEnable:
        emit evt_DSPSwitch(payload[0]);
        break;
    case Melkar_System_MainSource:
        // The reply carries a 16-bit little-endian index, while showDeviceField takes the same
        // setting from a single byte of the system record.
        m_holders.title->setMainSourceIndex(qFromLittleEndian<quint16>(payload));
        break;
    case Melkar_System_MixerSource:
        m_holders.title->setMixerSourceIndex(qFromLittleEndian<quint16>(payload));
        break;
    case Melkar_System_DeviceInfo:
        // Without a record the constants loaded earlier stay in force.
        if (const uint8_t* block = carriedRecord(payload)) {
            DeviceConstants constants;
            constants.load(block);
            applyDeviceInfo(constants);
        }
        break;
    default:
        qDebug() << "不识别的属性ID" << attrId;
        break;
    }
    delete data;
}

// Takes ownership of data. A busy end, a preset that did not load and a failed read each end the
// read under way themselves; a disconnect and a failed connection do it through linkEnded.
void ScreenDispatch::on_systemResult(SystemData* data)
{
    qDebug() << "on_systemResult";
    if (!data)
        return;
    // A request of ours handed back is no result, whatever its function id says.
    if (isHandedBackRequest(data)) {
        // This branch frees the record itself, so it must return before the unique_ptr below takes
        // charge, or the record would be freed twice.
        deleteSystemRequestData(data);
        return;
    }
    // Frees the record however the slot is left (a box below runs an event loop).
    const std::unique_ptr<SystemData> owned(data);
    const int function = data->function;
    switch (function) {
    case SYSTEM_FUNCTION_LOAD_PRESET_FILE: {
        const int code = data->param[CARRIED_CODE_OFFSET];
        const uint8_t* record = carriedRecord(data->param);
        qDebug() << "导入" << code;
        // Channel 0 stands for nothing to apply: code 0, for example, matches neither range and
        // its record is passed over.
        int channel = 0;
        if (code >= 1 && code <= OUTPUT_CHANNEL_COUNT)
            channel = code;
        else if (code >= PRESET_INPUT_CODE_FIRST && code <= PRESET_INPUT_CODE_LAST)
            channel = code - INPUT_MODULE_SHIFT;
        if (channel && record) {
            ChannelRecord channelRecord;
            channelRecord.load(record);
            m_channels->apply(channel, channelRecord, &m_takenIn);
        }
        // commandSent sets the flag for a preset file as well, so the lines of its records gather
        // until the load is over.
        if (!m_readUnderWay)
            tellTakenIn();
        break;
    }
    case SYSTEM_FUNCTION_CONNECT:
        applyConnectResult(systemInt(data));
        break;
    case SYSTEM_FUNCTION_DISCONNECT:
        linkEnded();
        m_holders.title->setConnectStatus(false);
        break;
    case SYSTEM_FUNCTION_BUSY_END:
        m_holders.boxes->hideBusyBox();
        // Lowered before the message, which may run an event loop: a record arriving while the box
        // is open is then treated as one on its own.
        m_readUnderWay = false;
        tellTakenIn();
        break;
    case SYSTEM_FUNCTION_BUSY_BEGIN:
        // TitleCommands::emitBusyBegin builds this request without looking at the link, so the
        // test is made here.
        if (m_holders.title->isConnected())
            m_holders.boxes->showBusyBox();
        break;
    case SYSTEM_FUNCTION_SAVE_PRESET_FILE:
    case SYSTEM_FUNCTION_PRESET_NOT_LOADED:
        // A preset that did not load ends the read that commandSent noted. A failed save began
        // none and leaves the flag alone.
        if (function == SYSTEM_FUNCTION_PRESET_NOT_LOADED) {
            m_readUnderWay = false;
            tellTakenIn();
        }
        m_image->showPresetFileFailure(function, systemInt(data));
        break;
    case SYSTEM_FUNCTION_READ_FAILED:
        m_readUnderWay = false;
        // What the records that did arrive had out of range is told before the list of those that
        // did not.
        tellTakenIn();
        applyReadFailure(data->param);
        break;
    case SYSTEM_FUNCTION_WRITE_REFUSED:
        showWriteRefused();
        break;
    case SYSTEM_FUNCTION_NOT_SENT:
        applyNotSent(data->param);
        break;
    default:
        qDebug() << "不识别的属性ID" << function;
        break;
    }
}

void ScreenDispatch::tellTakenIn()
{
    if (m_takenIn.isEmpty())
        return;
    // Emptied before the emit, so lines added while the box is open form a new message and none is
    // told twice.
    const QStringList taken = std::exchange(m_takenIn, QStringList());
    QStringList lines = taken.mid(0, TAKEN_IN_LINES);
    // Three entries are shown as they are. Of five, the first two are shown and the last line
    // counts the other three (5 - 2).
    if (taken.size() > TAKEN_IN_LINES) {
        lines = taken.mid(0, TAKEN_IN_LINES - 1);
        lines << WindowText::tr("另有 %1 项").arg(taken.size() - lines.size());
    }
    // The height is four lines of 18 each, for the heading and TAKEN_IN_LINES entries; a larger
    // constant needs a taller box.
    emit evt_message(WindowText::tr("设备中的值超出范围,按范围显示:") + QLatin1Char('\n') + lines.join(QLatin1Char('\n')),
                     38, 4 * 18, true);
}

// Only looks at the command and does not free it.
void ScreenDispatch::commandSent(SystemData* data, bool isEmit)
{
    Q_UNUSED(isEmit)
    if (!data)
        return;
    if (data->function == SYSTEM_FUNCTION_READ_OUTPUT_MODULES || data->function == SYSTEM_FUNCTION_READ_INPUT_MODULES
        || data->function == SYSTEM_FUNCTION_LOAD_PRESET_FILE)
        m_readUnderWay = true;
}

// Refills the controls from the cache. apply is called without m_takenIn, so redrawing old values
// adds nothing to the out-of-range message.
void ScreenDispatch::showImageOfView(bool input)
{
    const int channels = input ? INPUT_CHANNEL_COUNT : OUTPUT_CHANNEL_COUNT;
    for (int channel = 1; channel <= channels; ++channel)
        m_channels->apply(channel, m_image->cachedRecord(input, channel));
    WidgetChannel_2* row = m_holders.row;
    // Old links are cleared, the matrix is set, then the controls are refreshed; applySystemRecord
    // and showDeviceField keep this order too.
    row->clearLinks();
    row->setLinkData(m_image->linkMatrix(input));
    row->refreshCurrentLinkUi();
}

// Runs for a disconnect and for each of the three failed connection results. The awaited channels
// are redrawn before the image is told that the link has ended, and what a cut-off read had
// already brought is still told at the end.
void ScreenDispatch::linkEnded()
{
    UIGlobalConfig::instance()->setLinkUp(false);
    restorePendingChannels();
    m_image->linkEnded();
    m_readUnderWay = false;
    tellTakenIn();
}

void ScreenDispatch::applyNotSent(const uint8_t* param)
{
    const int attrId = qFromLittleEndian<int32_t>(param + NOT_SENT_ATTRIBUTE_OFFSET);
    const bool input = param[NOT_SENT_VIEW_OFFSET] != 0;
    // The length byte is capped at NOT_SENT_VALUE_MAX, so the copy below takes at most that many
    // bytes from param.
    const int known = qMin<int>(param[NOT_SENT_LENGTH_OFFSET], NOT_SENT_VALUE_MAX);
    qDebug() << "设置未发送" << attrId << input;
    const RecordField field = recordFieldOf(attrId);
    if (field.isValid()) {
        const QByteArray acknowledged(reinterpret_cast<const char*>(param + NOT_SENT_VALUE_OFFSET), known);
        // The image gets the acknowledged bytes, possibly none, and answers with the value to
        // show. An answer shorter than the field changes nothing.
        showDeviceField(input, field, m_image->deviceField(input, field, acknowledged));
    } else if (!m_image->linked()) {
        // A reset or a recall the device never got: the screens it cleared show the
        // image again, which nothing changes without a link.
        showImageOfView(inputAndOutputMode.load());
    }
    tellNotSent();
}

// Stores one field in the image and puts it back on its control. A field.channel of 1 or more
// means a channel record; otherwise the offset selects a field of the system record. Channel and
// link fields of the view not shown stop at the image.
void ScreenDispatch::showDeviceField(bool input, const RecordField& field, const QByteArray& value)
{
    // Tested before the image is written, so a short value alters neither the image nor the
    // screen, and the copies below do not read past its end.
    if (value.size() < field.width)
        return;
    m_image->takeDeviceField(input, field, value);
    const auto* bytes = reinterpret_cast<const uint8_t*>(value.constData());
    WidgetChannel_2* row = m_holders.row;
    if (field.channel >= 1) {
        // The channel of the view on screen, unless it still shows the other view's.
        const int channels = input ? INPUT_CHANNEL_COUNT : OUTPUT_CHANNEL_COUNT;
        if (input != inputAndOutputMode.load() || field.channel > channels || m_image->awaited(field.channel))
            return;
        ChannelRecord shown;
        // Starts from what the controls show now and replaces one field, so the channel's other
        // settings stay as they are. A field of width 4 at offset 8, for instance, would change
        // bytes 8 to 11 only.
        m_channels->serializeChannelRecord(field.channel, m_channels->eqBypass(field.channel), shown.bytes);
        std::memcpy(shown.bytes + field.offset, bytes, size_t(field.width));
        m_channels->apply(field.channel, shown);
        return;
    }
    switch (field.offset) {
    case SystemRecord::LINK_MATRIX_OUTPUT:
    case SystemRecord::LINK_MATRIX_INPUT: {
        // True when the matrix is not that of the view shown: the input matrix during the output
        // view gives true != false, and the links on screen stay.
        if ((field.offset == SystemRecord::LINK_MATRIX_INPUT) != inputAndOutputMode.load())
            return;
        LinkMatrix links {};
        std::memcpy(links.data(), bytes, sizeof(links));
        row->clearLinks();
        row->setLinkData(links);
        row->refreshCurrentLinkUi();
        break;
    }
    case SystemRecord::MASTER_VOLUME: {
        float volume = 0.0f;
        std::memcpy(&volume, bytes, sizeof(volume));
        m_holders.volume->setVolume(volume);
        break;
    }
    case SystemRecord::MASTER_MUTE:
        m_holders.volume->setMute(bytes[0]);
        break;
    case SystemRecord::DELAY_UNIT:
        m_holders.car->setDelayUnit(bytes[0]);
        break;
    case SystemRecord::MAIN_SOURCE:
        m_holders.title->setMainSourceIndex(bytes[0]);
        break;
    case SystemRecord::MIXER_SOURCE:
        m_holders.title->setMixerSourceIndex(bytes[0]);
        break;
    // No view test here, unlike for the links: the system record has one bridge matrix for both
    // views.
    case SystemRecord::BRIDGE_MATRIX: {
        BridgeMatrix bridges {};
        std::memcpy(bridges.data(), bytes, sizeof(bridges));
        row->setBridgeData(bridges);
        break;
    }
    default:
        break;
    }
}

void ScreenDispatch::tellNotSent()
{
    // One message for a burst, however long it goes on; settings not sent while the
    // box is open are the same news.
    const bool told = m_notSentAtMs && Clock::nowMs() - *m_notSentAtMs < NOT_SENT_BURST_MS;
    // Renewed even when nothing is told, so the gap counts from the latest unsent setting: losses
    // at 0, 1000 and 2000 ms give one message, as each gap is below 1500.
    m_notSentAtMs = Clock::nowMs();
    if (told)
        return;
    // The dispatcher may be deleted while the box runs an event loop. If it lives on, the mark
    // moves to the moment the box closes.
    QPointer<ScreenDispatch> self(this);
    emit evt_message(WindowText::tr("设备未连接,设置未发送,\n已恢复原来的值!"), 54, 44, false);
    if (self)
        m_notSentAtMs = Clock::nowMs();
}

void ScreenDispatch::applySystemRecord(const SystemRecord& record)
{
    WidgetChannel_2* row = m_holders.row;
    row->clearLinks();
    row->setLinkData(record.linkMatrix(inputAndOutputMode.load()));
    row->setBridgeData(record.bridgeMatrix());
    m_holders.car->setDelayUnit(record.delayUnit());
    m_holders.volume->setMute(record.masterMute());
    // setVolume reports whether the value lay outside the control's range. The line then names the
    // number the device sent, not the one shown, and waits for tellTakenIn.
    if (m_holders.volume->setVolume(record.masterVolume()).outOfRange)
        m_takenIn << WindowText::tr("总音量: %1 dB").arg(messageNumber(record.masterVolume()));
    qDebug() << "======data_system->Sound_Source_mode====" << record.sourceMode() << record.mainSource()
             << record.mixerSource();
    m_holders.title->setSourceIndices(record.mainSource(), record.mixerSource());
    m_holders.title->updatePresetMarks(record.currentPreset());
    qDebug() << "系统模块";
    m_holders.title->updateModuleInfo(record);
    row->refreshCurrentLinkUi();
}

// The first four status bytes go to the title bar as one little-endian number, so 01 02 00 00
// arrives as 513. routing() builds the routing page if it does not exist yet, which a heartbeat
// can therefore cause.
void ScreenDispatch::applyHeartbeat(const HeartbeatStatus& status)
{
    sourcePriority = status.activeSource();
    m_holders.title->setActiveSource(qFromLittleEndian<quint32>(status.bytes));
    m_holders.routing()->setMixSource(status.sourceIndex());
    m_holders.volume->setVolume(status.masterVolume());
}

// The global constants are replaced first, because the delay step is chosen from their new
// sample-rate code.
void ScreenDispatch::applyDeviceInfo(const DeviceConstants& constants)
{
    deviceConstants = constants;
    selectDelayStep(deviceConstants.sampleRateCode());
}

// Success returns from inside the switch. The failure results only choose a text and share the
// code after it; an unknown result changes nothing.
void ScreenDispatch::applyConnectResult(int result)
{
    QString text;
    switch (result) {
    case CONNECT_RESULT_CONNECTED:
        // The link flag, the image and the read flag are set before the title bar shows the
        // connection, so whatever reacts to it finds them ready.
        UIGlobalConfig::instance()->setLinkUp(true);
        m_image->linkUp();
        // The device layer reads the view now.
        m_readUnderWay = true;
        m_holders.title->setConnectStatus(true);
        return;
    case CONNECT_RESULT_TIMEOUT:
        text = WindowText::tr("连接超时!");
        break;
    case CONNECT_RESULT_NOT_FOUND:
        text = WindowText::tr("连接设备失败!");
        break;
    case CONNECT_RESULT_FIRMWARE_MISMATCH:
        text = WindowText::tr("固件版本不匹配!");
        break;
    default:
        return;
    }
    // No box while a firmware upgrade has the device in its bootloader, nor for the loss
    // of the link that its restart broke.
    const bool quiet = UIGlobalConfig::instance()->isUpgradeMode();
    // quiet is read before this call, which can show a message and run an event loop in which the
    // upgrade mode could change.
    linkEnded();
    // The box follows the connect button's change of look, one second from now.
    m_connectFailureText = quiet ? QString() : text;
    // The text has to be stored before this call, since the status shown leads to
    // on_connectStatusShown, which takes it.
    m_holders.title->setConnectStatus(false);
}

// The text is emptied whichever status is shown, so a connection made in the meantime drops the
// old failure and a later disconnect cannot bring it up again.
void ScreenDispatch::on_connectStatusShown(bool connected)
{
    const QString text = std::exchange(m_connectFailureText, QString());
    if (!connected && !text.isEmpty())
        emit evt_message(text, 70, 20, false);
}

void ScreenDispatch::applyReadFailure(const uint8_t* param)
{
    const bool input = param[READ_FAILED_VIEW_OFFSET] != 0;
    // The count is capped at the room left behind the codes' offset, so the loop stays inside the
    // parameter block.
    const int count = qMin<int>(param[READ_FAILED_COUNT_OFFSET], SYSTEM_PARAM_SIZE - READ_FAILED_CODES_OFFSET);
    QList<int> codes;
    for (int i = 0; i < count; ++i) {
        const int code = param[READ_FAILED_CODES_OFFSET + i];
        if (!codes.contains(code))
            codes.append(code);
    }
    // Sorted and free of duplicates, the codes show their runs: 3, 1, 2, 5 becomes 1, 2, 3, 5 and
    // is told as 1~3 and 5. Code 0, the system, comes first and never opens a range.
    std::sort(codes.begin(), codes.end());
    m_image->readFailed(input, codes);
    restoreSwitchedChannels(input, codes);
    QStringList names;
    for (int i = 0; i < codes.size(); ++i) {
        const int code = codes.at(i);
        if (code == 0) {
            names << WindowText::tr("系统");
            continue;
        }
        // Three or more channels in a row as a range.
        int last = i;
        while (last + 1 < codes.size() && codes.at(last + 1) == codes.at(last) + 1)
            ++last;
        // For 4, 5 the difference is 1 and each is named alone. For 4, 5, 6 it is 2, and i jumps
        // to the end of the run so that its members are not named again.
        if (last - i >= 2) {
            names << channelLabelText(code, input) + QLatin1Char('~') + channelLabelText(codes.at(last), input);
            i = last;
        } else {
            names << channelLabelText(code, input);
        }
    }
    // The list of channels may take a second line.
    const QString text = WindowText::tr("读取设备数据失败!") + QLatin1Char('\n')
        + WindowText::tr("未读取: %1").arg(names.join(QStringLiteral(", ")));
    emit evt_message(text, 40, 60, true);
}

void ScreenDispatch::restoreChannels(bool input, const QList<int>& channels)
{
    for (int channel : channels) {
        qDebug() << "恢复通道显示" << channel;
        m_channels->apply(channel, m_image->cachedRecord(input, channel));
    }
}

// The image decides which of the failed codes need redrawing; codes it does not return keep what
// they show.
void ScreenDispatch::restoreSwitchedChannels(bool input, const QList<int>& codes)
{
    restoreChannels(input, m_image->takeAwaited(input, codes));
}

// No read failure names the view here, so the one on screen decides which cached records are used.
void ScreenDispatch::restorePendingChannels()
{
    restoreChannels(inputAndOutputMode.load(), m_image->takeAllAwaited());
}

void ScreenDispatch::showWriteRefused()
{
    // One box at a time: refusals that come while it is open are the same news.
    if (m_refusalShown)
        return;
    // Set before the emit, because a further refusal can reach this method from the event loop of
    // the box.
    m_refusalShown = true;
    QPointer<ScreenDispatch> self(this);
    emit evt_message(WindowText::tr("设备拒绝了设置,\n已显示设备中的值!"), 54, 44, false);
    // The flag can be written only if the dispatcher outlived the box. Once it falls, the next
    // refusal opens a new one.
    if (self)
        m_refusalShown = false;
}
