#include "mainwindow/screendispatch.h"

#include "app/uiglobalconfig.h"
#include "channels/channelglobals.h"
#include "channels/widgetcar.h"
#include "channels/widgetchannel_2.h"
#include "controls/pushbuttonconnect.h"
#include "device/attributetable.h"
#include "device/channelrecords.h"
#include "device/requestdata.h"
#include "eq/eqglobals.h"
#include "eq/widgetcurveconfig.h"
#include "eq/widgetpass_2.h"
#include "eq/widgettop_2.h"
#include "mainwindow/busyboxes.h"
#include "mainwindow/dravin_mainwindow.h"
#include "mainwindow/presetimage.h"
#include "mainwindow/widgetbottom_2.h"
#include "mainwindow/widgetmainvalume_2.h"
#include "mainwindow/widgettitle_2.h"
#include "routing/routeglobals.h"
#include "routing/widgetrouteinput.h"
#include "routing/widgetroutesetting.h"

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
constexpr int PRESET_INPUT_CODE_LAST = 0x8D;

const uint8_t* carriedRecord(const uint8_t* area)
{
    return loadRecordPointer<const uint8_t>(area + CARRIED_POINTER_OFFSET);
}

} // namespace

ScreenDispatch::ScreenDispatch(Dravin_MainWindow* window, PresetImage* image)
    : m_window(window)
    , m_image(image)
{
    connect(m_window->title()->connectButton(), &PushButtonConnect::evt_statusShown, this,
            &ScreenDispatch::on_connectStatusShown);
}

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
        m_window->title()->setConnectStatus(payload[0] != 0);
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
        const bool inputRecord = recordModule >= PRESET_INPUT_CODE_FIRST && recordModule <= PRESET_INPUT_CODE_LAST;
        if (module != 0 && recordModule != 0 && inputRecord != inputAndOutputMode.load()) {
            m_image->otherViewRecordArrives(inputRecord, module, record);
            break;
        }
        m_image->moduleRecordArrives(module);
        if (module == 0) {
            applySystemRecord(systemRecordFromBytes(record));
        } else if (module <= Dravin_MainWindow::CHANNEL_PAGE_COUNT) {
            ChannelRecord channel;
            channel.load(record);
            applyChannelRecord(module, channel);
            m_window->On_chButsChanged();
            m_image->channelRecordShown(module);
        }
        break;
    }
    case Melkar_System_NoiseGate: {
        float value = 0.0f;
        std::memcpy(&value, payload, sizeof(value));
        m_window->title()->on_action_11SetUIValue(value);
        break;
    }
    case Melkar_System_HeartBeat: {
        HeartbeatStatus status;
        status.load(payload);
        applyHeartbeat(status);
        break;
    }
    case Melkar_System_NoiseAuto:
        m_window->title()->m_noiseAutoReply = 1;
        break;
    case Melkar_System_DSPEnable:
        m_window->on_DSPSwitch(payload[0]);
        break;
    case Melkar_System_MainSource:
        m_window->title()->setMainSourceIndex(qFromLittleEndian<quint16>(payload));
        break;
    case Melkar_System_MixerSource:
        m_window->title()->setMixerSourceIndex(qFromLittleEndian<quint16>(payload));
        break;
    case Melkar_System_DeviceInfo:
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

void ScreenDispatch::on_systemResult(SystemData* data)
{
    qDebug() << "on_systemResult";
    if (!data)
        return;
    // A request of ours handed back is no result, whatever its function id says.
    if (isHandedBackRequest(data)) {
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
        int channel = 0;
        if (code >= 1 && code <= Dravin_MainWindow::CHANNEL_PAGE_COUNT)
            channel = code;
        else if (code >= PRESET_INPUT_CODE_FIRST && code <= PRESET_INPUT_CODE_LAST)
            channel = code - INPUT_MODULE_SHIFT;
        if (channel && record) {
            ChannelRecord channelRecord;
            channelRecord.load(record);
            applyChannelRecord(channel, channelRecord);
        }
        break;
    }
    case SYSTEM_FUNCTION_CONNECT:
        applyConnectResult(systemInt(data));
        break;
    case SYSTEM_FUNCTION_DISCONNECT:
        UIGlobalConfig::instance()->setLinkUp(false);
        restorePendingChannels();
        m_window->title()->setConnectStatus(false);
        break;
    case SYSTEM_FUNCTION_BUSY_END:
        m_window->boxes()->hideBusyBox();
        break;
    case SYSTEM_FUNCTION_BUSY_BEGIN:
        if (m_window->title()->isConnected())
            m_window->boxes()->showBusyBox();
        break;
    case SYSTEM_FUNCTION_SAVE_PRESET_FILE:
    case SYSTEM_FUNCTION_PRESET_NOT_LOADED:
        m_image->showPresetFileFailure(function, systemInt(data));
        break;
    case SYSTEM_FUNCTION_READ_FAILED:
        applyReadFailure(data->param);
        break;
    case SYSTEM_FUNCTION_WRITE_REFUSED:
        showWriteRefused();
        break;
    default:
        qDebug() << "不识别的属性ID" << function;
        break;
    }
}

void ScreenDispatch::applyChannelRecord(int channel, const ChannelRecord& record)
{
    WidgetTop_2* page = m_window->page(channel);
    if (!page)
        return;
    WidgetChannel_2* row = m_window->bottom()->channelRow();
    EqBandSettings bands[EQ_BAND_COUNT];
    for (int b = 0; b < EQ_BAND_COUNT; ++b)
        bands[b] = record.band(b);
    page->curveConfig()->updateFromDevice(bands, record.eqBypass());
    QStringList takenIn;
    if (m_window->routeSetting()->routeInput()->updateRow(channel, record.bytes + ChannelRecord::ROUTING))
        takenIn << QStringLiteral("routing levels");
    row->setChannelFreqType(channel, record.freqType());
    row->setChannelMute(channel, record.mute());
    row->setChannelPhase(channel, record.phase());
    if (row->setChannelGain(channel, record.gain()))
        takenIn << QStringLiteral("gain %1").arg(double(record.gain()));
    if (m_window->bottom()->car()->setDelay(channel, record.delay(), false))
        takenIn << QStringLiteral("delay %1").arg(double(record.delay()));
    if (!takenIn.isEmpty())
        qWarning() << "Channel record: values out of range or between steps taken in, channel" << channel
                   << takenIn.join(QStringLiteral(", "));
    page->passPanel()->updateFromDevice(record.crossover());
}

void ScreenDispatch::applySystemRecord(const SystemRecord& record)
{
    WidgetChannel_2* row = m_window->bottom()->channelRow();
    row->clearLinks();
    row->setLinkData(record.linkMatrix(inputAndOutputMode.load()));
    row->setBridgeData(record.bridgeMatrix());
    m_window->bottom()->car()->setDelayUnit(record.delayUnit());
    m_window->bottom()->volumeStrip()->setMute(record.masterMute());
    m_window->bottom()->volumeStrip()->setVolume(record.masterVolume());
    qDebug() << "======data_system->Sound_Source_mode====" << record.sourceMode() << record.mainSource()
             << record.mixerSource();
    m_window->title()->setSourceIndices(record.mainSource(), record.mixerSource());
    m_window->title()->updatePresetMarks(record.currentPreset());
    qDebug() << "系统模块";
    m_window->title()->updateModuleInfo(record);
    row->refreshCurrentLinkUi();
}

void ScreenDispatch::applyHeartbeat(const HeartbeatStatus& status)
{
    sourcePriority = status.activeSource();
    m_window->title()->setActiveSource(qFromLittleEndian<quint32>(status.bytes));
    m_window->routeSetting()->routeInput()->setMixSource(status.sourceIndex());
    m_window->bottom()->volumeStrip()->setVolume(status.masterVolume());
}

void ScreenDispatch::applyDeviceInfo(const DeviceConstants& constants)
{
    deviceConstants = constants;
    selectDelayStep(deviceConstants.sampleRateCode());
}

void ScreenDispatch::applyConnectResult(int result)
{
    QString text;
    switch (result) {
    case CONNECT_RESULT_CONNECTED:
        UIGlobalConfig::instance()->setLinkUp(true);
        m_window->title()->setConnectStatus(true);
        return;
    case CONNECT_RESULT_TIMEOUT:
        text = Dravin_MainWindow::tr("连接超时!");
        break;
    case CONNECT_RESULT_NOT_FOUND:
        text = Dravin_MainWindow::tr("连接设备失败!");
        break;
    case CONNECT_RESULT_FIRMWARE_MISMATCH:
        text = Dravin_MainWindow::tr("固件版本不匹配!");
        break;
    default:
        return;
    }
    // No box while a firmware upgrade has the device in its bootloader, nor for the loss
    // of the link that its restart broke.
    UIGlobalConfig* ui = UIGlobalConfig::instance();
    const bool quiet = ui->isUpgradeMode();
    ui->setLinkUp(false);
    restorePendingChannels();
    // The box follows the connect button's change of look, one second from now.
    m_connectFailureText = quiet ? QString() : text;
    m_window->title()->setConnectStatus(false);
}

void ScreenDispatch::on_connectStatusShown(bool connected)
{
    const QString text = std::exchange(m_connectFailureText, QString());
    if (!connected && !text.isEmpty())
        m_window->showMessage(text);
}

void ScreenDispatch::applyReadFailure(const uint8_t* param)
{
    const bool input = param[READ_FAILED_VIEW_OFFSET] != 0;
    const int count = qMin<int>(param[READ_FAILED_COUNT_OFFSET], SYSTEM_PARAM_SIZE - READ_FAILED_CODES_OFFSET);
    QList<int> codes;
    for (int i = 0; i < count; ++i) {
        const int code = param[READ_FAILED_CODES_OFFSET + i];
        if (!codes.contains(code))
            codes.append(code);
    }
    std::sort(codes.begin(), codes.end());
    m_image->readFailed(input, codes);
    restoreSwitchedChannels(input, codes);
    QStringList names;
    for (int i = 0; i < codes.size(); ++i) {
        const int code = codes.at(i);
        if (code == 0) {
            names << Dravin_MainWindow::tr("系统");
            continue;
        }
        // Three or more channels in a row as a range.
        int last = i;
        while (last + 1 < codes.size() && codes.at(last + 1) == codes.at(last) + 1)
            ++last;
        if (last - i >= 2) {
            names << channelLabelText(code, input) + QLatin1Char('~') + channelLabelText(codes.at(last), input);
            i = last;
        } else {
            names << channelLabelText(code, input);
        }
    }
    // The list of channels may take a second line.
    const QString text = Dravin_MainWindow::tr("读取设备数据失败!") + QLatin1Char('\n')
        + Dravin_MainWindow::tr("未读取: %1").arg(names.join(QStringLiteral(", ")));
    m_window->showMessage(text, 40, 60, true);
}

void ScreenDispatch::restoreChannels(bool input, const QList<int>& channels)
{
    for (int channel : channels) {
        qDebug() << "恢复通道显示" << channel;
        applyChannelRecord(channel, m_image->cachedRecord(input, channel));
    }
}

void ScreenDispatch::restoreSwitchedChannels(bool input, const QList<int>& codes)
{
    restoreChannels(input, m_image->takeAwaited(input, codes));
}

void ScreenDispatch::restorePendingChannels()
{
    restoreChannels(inputAndOutputMode.load(), m_image->takeAllAwaited());
}

void ScreenDispatch::showWriteRefused()
{
    // One box at a time: refusals that come while it is open are the same news.
    if (m_refusalShown)
        return;
    m_refusalShown = true;
    QPointer<ScreenDispatch> self(this);
    m_window->showMessage(Dravin_MainWindow::tr("设备拒绝了设置,\n已显示设备中的值!"), 54, 44);
    if (self)
        m_refusalShown = false;
}
