/*
 * Builds the two halves of a preset file, one per view, from the screens and from records the
 * device sends, and hands save and load requests on as signals. Reads feed it in steps:
 * moduleRecordArrives keeps the raw record, then channelRecordShown notices the end of a view's
 * read and lets fillCurrentView copy the screens and mark the half complete. The unread and
 * awaited sets block that copy while a screen may hold something other than the device's settings.
 * deviceField draws on the same records and caches to answer what the device holds in one field.
 */
#include "mainwindow/presetimage.h"

#include "channels/widgetcar.h"
#include "channels/widgetchannel_2.h"
#include "controls/combobox.h"
#include "controls/dialogreset.h"
#include "device/attributetable.h"
#include "device/channelrecords.h"
#include "device/presetfile.h"
#include "mainwindow/busyboxes.h"
#include "mainwindow/channelscreens.h"
#include "mainwindow/widgetmainvalume_2.h"
#include "mainwindow/widgettitle_2.h"
#include "mainwindow/windowtext.h"

#include <QDebug>

#include <algorithm>
#include <cstring>

namespace {

constexpr int PRESET_LOAD_BOX_MS = 10000;

// Index into the per-view arrays: output is 0, input is 1.
int viewIndex(bool input)
{
    return input ? 1 : 0;
}

} // namespace

// The pointers in holders and channels are borrowed and never deleted here, so the widgets must
// outlive their use by this object. The trailing () zeroes both caches.
PresetImage::PresetImage(ImageHolders holders, const ChannelScreens* channels)
    : m_holders(holders)
    , m_channels(channels)
    , m_inputCache(new uint8_t[PRESET_CACHE_SIZE]())
    , m_outputCache(new uint8_t[PRESET_CACHE_SIZE]())
{
}

PresetImage::~PresetImage() = default;

void PresetImage::fillCache(uint8_t* cache, int channels) const
{
    // Clearing first leaves the slots past the given channel count zero instead of holding bytes
    // of an earlier fill.
    std::memset(cache, 0, PRESET_CACHE_SIZE);
    std::memcpy(cache, PRESET_FILE_MAGIC, PRESET_FILE_MAGIC_LENGTH);
    for (int channel = 1; channel <= channels; ++channel) {
        // Channels count from 1 and slots from 0: channel 3 starts two records past
        // PRESET_OUTPUT_OFFSET. The input cache uses this same offset; its records move to
        // PRESET_INPUT_OFFSET only when a file is put together.
        uint8_t* slot = cache + PRESET_OUTPUT_OFFSET + ChannelRecord::SIZE * (channel - 1);
        m_channels->serializeChannelRecord(channel, m_channels->eqBypass(channel), slot);
    }
}

// The flags of this class are written only here, so that the title's copies change along with
// them.
void PresetImage::setCacheComplete(bool input, bool complete)
{
    if (input) {
        m_inputCacheComplete = complete;
        m_holders.title->setInputCacheComplete(complete);
    } else {
        m_outputCacheComplete = complete;
        m_holders.title->setOutputCacheComplete(complete);
    }
}

// Leaves both halves marked incomplete: these are values to fall back on, not ones a preset may be
// saved from. The system values are kept apart because the caches hold channel records only;
// deviceField returns them while no system record has been read.
void PresetImage::seedStartValues()
{
    m_startSystem.bytes[SystemRecord::DELAY_UNIT] = uint8_t(m_holders.car->unit());
    m_startSystem.put<float>(SystemRecord::MASTER_VOLUME, m_holders.volume->getVolume());
    m_startSystem.bytes[SystemRecord::MASTER_MUTE] = uint8_t(m_holders.volume->getMute());
    m_startSystem.bytes[SystemRecord::MAIN_SOURCE] = uint8_t(m_holders.title->mainCombo()->index());
    m_startSystem.bytes[SystemRecord::MIXER_SOURCE] = uint8_t(m_holders.title->mixerCombo()->index());
    fillCache(m_outputCache.get(), OUTPUT_CHANNEL_COUNT);
    fillCache(m_inputCache.get(), INPUT_CHANNEL_COUNT);
    m_linkMatrices[0] = m_linkMatrices[1] = m_holders.row->linkMatrix();
}

void PresetImage::fillCurrentView(bool completes)
{
    // Read once, so that the checks, the fill and the completion mark all concern the same view.
    const bool input = inputAndOutputMode.load();
    const QSet<int>& unread = m_unreadChannels[viewIndex(input)];
    if (!unread.isEmpty() || !m_switchPending.isEmpty()) {
        qDebug() << "缓存略过,设备数据未读全" << unread << m_switchPending;
        return;
    }
    // A half that waits for its read is not made of screens that do not show it.
    if (!completes && !cacheComplete(input))
        return;
    // The cache and the link groups are taken together, so that the half's records and its links
    // come from the same state of the screens.
    fillCache(cache(input), input ? INPUT_CHANNEL_COUNT : OUTPUT_CHANNEL_COUNT);
    m_linkMatrices[viewIndex(input)] = m_holders.row->linkMatrix();
    if (completes)
        setCacheComplete(input, true);
}

void PresetImage::cacheModeFile()
{
    // Without a link the image stays as the link left it.
    if (m_linked)
        fillCurrentView(false);
}

// Forgets what the previous session read, so that deviceField cannot present another device's
// records as this one's. The bytes in the caches stay, but count as incomplete until each view has
// been read again.
void PresetImage::linkUp()
{
    m_linked = true;
    for (bool* read : { m_read[0], m_read[1] })
        std::fill(read, read + OUTPUT_CHANNEL_COUNT, false);
    m_systemRead = false;
    m_unreadChannels[0].clear();
    m_unreadChannels[1].clear();
    m_switchPending.clear();
    setCacheComplete(false, false);
    setCacheComplete(true, false);
}

// The early return makes a repeated call harmless: a second fill would take in edits made on the
// screens after the link was gone. Passing false means that a half whose read had not finished
// keeps its earlier bytes.
void PresetImage::linkEnded()
{
    if (!m_linked)
        return;
    fillCurrentView(false);
    m_linked = false;
}

void PresetImage::settingsReplaced()
{
    if (!m_linked)
        return;
    // Channel records read before the change no longer speak for the device; until new ones
    // arrive, deviceField falls back on the image for channel fields.
    for (bool* read : { m_read[0], m_read[1] })
        std::fill(read, read + OUTPUT_CHANNEL_COUNT, false);
    setCacheComplete(false, false);
    setCacheComplete(true, false);
}

// Has to run before channelRecordShown for the same channel: a module that failed earlier leaves
// the unread set here, and while it is still in there the view's fill is refused.
void PresetImage::moduleRecordArrives(int module, const uint8_t* record)
{
    const bool input = inputAndOutputMode.load();
    if (module == 0) {
        m_readSystem = systemRecordFromBytes(record);
        m_systemRead = true;
    } else if (module >= 1 && module <= (input ? INPUT_CHANNEL_COUNT : OUTPUT_CHANNEL_COUNT)) {
        m_readRecords[viewIndex(input)][module - 1].load(record);
        m_read[viewIndex(input)][module - 1] = true;
    }
    m_unreadChannels[viewIndex(input)].remove(module);
}

// Written straight into the cache because no screen shows this view, so fillCurrentView could not
// pick the record up. The half's completion mark is left as it is.
void PresetImage::otherViewRecordArrives(bool input, int channel, const uint8_t* record)
{
    if (channel < 1 || channel > (input ? INPUT_CHANNEL_COUNT : OUTPUT_CHANNEL_COUNT))
        return;
    std::memcpy(cache(input) + PRESET_OUTPUT_OFFSET + ChannelRecord::SIZE * (channel - 1), record, ChannelRecord::SIZE);
    m_readRecords[viewIndex(input)][channel - 1].load(record);
    m_read[viewIndex(input)][channel - 1] = true;
}

void PresetImage::channelRecordShown(int channel)
{
    // The modules of a view come in ascending order: the last one completes it, or the
    // last of those a view switch still waited for.
    const bool input = inputAndOutputMode.load();
    // remove() is true only for a channel that was awaited, so a set that was empty already does
    // not count as just emptied. With 2 and 5 awaited, showing 2 leaves 5 and does nothing more;
    // showing 5 empties the set and completes the view. If the view's last channel is shown while
    // another is still awaited, fillCurrentView refuses, and that other channel completes the view
    // later.
    const bool lastPending = m_switchPending.remove(channel) && m_switchPending.isEmpty();
    if (channel == (input ? INPUT_CHANNEL_COUNT : OUTPUT_CHANNEL_COUNT) || lastPending)
        fillCurrentView(true);
}

// Codes add up over several failures and leave the set when their record arrives or a new link
// comes up. The view named need not be the one shown.
void PresetImage::readFailed(bool input, const QList<int>& codes)
{
    QSet<int>& unread = m_unreadChannels[viewIndex(input)];
    for (int code : codes)
        unread.insert(code);
    qDebug() << "读取设备数据失败" << input << unread;
    // Until they are read, a preset file cannot be made from these screens.
    setCacheComplete(input, false);
}

void PresetImage::viewSwitched(bool input)
{
    // The set does not record which view its numbers belong to, so those left from the previous
    // view must go before new ones are added.
    m_switchPending.clear();
    if (!m_linked)
        return;
    for (int channel = 1; channel <= (input ? INPUT_CHANNEL_COUNT : OUTPUT_CHANNEL_COUNT); ++channel)
        m_switchPending.insert(channel);
}

// The awaited channels belong to the current view, so a request for the other one gets an empty
// list. The result keeps the order given and drops repeats: with 1 and 2 awaited, asking for 2, 2,
// 5 returns just 2 and leaves 1 awaited.
QList<int> PresetImage::takeAwaited(bool input, const QList<int>& channels)
{
    QList<int> taken;
    if (input != inputAndOutputMode.load())
        return taken;
    for (int channel : channels) {
        if (channel >= 1 && m_switchPending.remove(channel))
            taken.append(channel);
    }
    return taken;
}

QList<int> PresetImage::takeAllAwaited()
{
    // values() makes a separate list, so takeAwaited can remove from the set while walking through
    // it. The order is the set's own, not ascending.
    const QList<int> taken = takeAwaited(inputAndOutputMode.load(), m_switchPending.values());
    m_switchPending.clear();
    return taken;
}

// The channel is not checked here: callers must pass one from 1 up to the view's channel count.
ChannelRecord PresetImage::cachedRecord(bool input, int channel) const
{
    ChannelRecord record;
    record.load(cache(input) + PRESET_OUTPUT_OFFSET + ChannelRecord::SIZE * (channel - 1));
    return record;
}

// Tries its sources from the freshest down. An acknowledged value counts only if it covers the
// whole field: 2 bytes for a field of width 4 are passed over, while 6 bytes are cut to the first
// 4.
QByteArray PresetImage::deviceField(bool input, const RecordField& field, const QByteArray& acknowledged) const
{
    const auto bytesOf = [&field](const uint8_t* record) {
        return QByteArray(reinterpret_cast<const char*>(record + field.offset), field.width);
    };
    const bool channelField = field.channel >= 1 && field.channel <= OUTPUT_CHANNEL_COUNT;
    const bool inputLinks = field.channel == 0 && field.offset == SystemRecord::LINK_MATRIX_INPUT;
    const bool links = inputLinks || (field.channel == 0 && field.offset == SystemRecord::LINK_MATRIX_OUTPUT);
    const auto imageField = [&]() {
        if (channelField)
            return bytesOf(cachedRecord(input, field.channel).bytes);
        // The offset of the field, not the input argument, picks the matrix, since the system
        // record holds the links of both views.
        const LinkMatrix& matrix = m_linkMatrices[viewIndex(inputLinks)];
        return QByteArray(reinterpret_cast<const char*>(matrix.data()), int(sizeof(matrix)));
    };
    // The image's current half took the screens as the link ended, perhaps with edits
    // whose news of not being sent comes after: what the device acknowledged and its
    // records as read come first.
    if (acknowledged.size() >= field.width)
        return acknowledged.left(field.width);
    if (channelField) {
        if (m_read[viewIndex(input)][field.channel - 1])
            return bytesOf(m_readRecords[viewIndex(input)][field.channel - 1].bytes);
        return imageField();
    }
    if (m_systemRead)
        return bytesOf(m_readSystem.bytes);
    // The image holds no system values other than the link groups, so the rest fall back on what
    // the window first showed.
    return links ? imageField() : bytesOf(m_startSystem.bytes);
}

// A value shorter than the field changes nothing. System fields other than the two link matrices
// have no place in the image and are ignored.
void PresetImage::takeDeviceField(bool input, const RecordField& field, const QByteArray& value)
{
    if (value.size() < field.width)
        return;
    if (field.channel >= 1 && field.channel <= (input ? INPUT_CHANNEL_COUNT : OUTPUT_CHANNEL_COUNT)) {
        uint8_t* record = cache(input) + PRESET_OUTPUT_OFFSET + ChannelRecord::SIZE * (field.channel - 1);
        std::memcpy(record + field.offset, value.constData(), size_t(field.width));
    } else if (field.channel == 0
               && (field.offset == SystemRecord::LINK_MATRIX_OUTPUT || field.offset == SystemRecord::LINK_MATRIX_INPUT)) {
        LinkMatrix& links = m_linkMatrices[viewIndex(field.offset == SystemRecord::LINK_MATRIX_INPUT)];
        std::memcpy(links.data(), value.constData(), sizeof(links));
    }
}

// The request carries the address of the image rather than its bytes. Neither the image nor the
// request is freed here; both leave with the signal, so callers must not touch the image
// afterwards.
void PresetImage::sendPresetSave(const QString& path, uint8_t* image)
{
    auto* data = new SystemData;
    data->senderTag = 19;
    data->function = SYSTEM_FUNCTION_SAVE_PRESET_FILE;
    setSystemPath(data, path);
    storeRecordPointer(data->param + SYSTEM_IMAGE_POINTER_OFFSET, image);
    emit evt_systemFunc(data, false);
}

void PresetImage::saveModeFile2(const QString& path)
{
    if (!m_inputCacheComplete || !m_outputCacheComplete)
        return;
    // Brings in edits made since the current view was last filled. Without a link it does nothing,
    // and the file is made from the halves as the link left them.
    cacheModeFile();
    auto* image = new uint8_t[PRESET_FILE_SIZE]();
    std::memcpy(image, PRESET_FILE_MAGIC, PRESET_FILE_MAGIC_LENGTH);
    std::memcpy(image + PRESET_OUTPUT_OFFSET, m_outputCache.get() + PRESET_OUTPUT_OFFSET,
                size_t(ChannelRecord::SIZE * OUTPUT_CHANNEL_COUNT));
    // The input cache is laid out like an output half, so its records are read from the output
    // offset and land at the input offset of the file.
    std::memcpy(image + PRESET_INPUT_OFFSET, m_inputCache.get() + PRESET_OUTPUT_OFFSET,
                size_t(ChannelRecord::SIZE * INPUT_CHANNEL_COUNT));
    sendPresetSave(path, image);
}

// Unlike saveModeFile2, takes the screens as they stand, without asking whether either half is
// complete.
void PresetImage::saveModeFile(const QString& path)
{
    qDebug() << "on_saveModeFile";
    auto* image = new uint8_t[PRESET_FILE_SIZE]();
    std::memcpy(image, PRESET_FILE_MAGIC, PRESET_FILE_MAGIC_LENGTH);
    for (int channel = 1; channel <= OUTPUT_CHANNEL_COUNT; ++channel) {
        m_channels->serializeChannelRecord(channel, m_channels->eqBypass(channel),
                                           image + PRESET_OUTPUT_OFFSET + ChannelRecord::SIZE * (channel - 1));
    }
    sendPresetSave(path, image);
}

// The bytes read serve only for the verdict and are dropped on return; a load request carries the
// path, not this buffer.
int PresetImage::presetFileProblem(const QString& path)
{
    std::unique_ptr<uint8_t[]> image(new uint8_t[PRESET_FILE_SIZE + 1]);
    return readPresetFile(path, image.get());
}

void PresetImage::loadModeFile(const QString& path)
{
    // A file that is no preset file, or no device to take it, changes nothing on the
    // screens or in the device; nothing waits for a later link.
    int problem = presetFileProblem(path);
    // The file's own problem comes first: a bad file without a link is reported as a bad file.
    if (problem == 0 && !m_holders.title->isConnected())
        problem = PRESET_FILE_NOT_CONNECTED;
    if (problem != 0) {
        showPresetFileFailure(SYSTEM_FUNCTION_PRESET_NOT_LOADED, problem);
        return;
    }
    m_holders.boxes->showTransferBox(PRESET_LOAD_BOX_MS);
    // The device takes the file: the other view's half of the preset image is stale.
    m_holders.title->markCachesAfterLoad();
    // Emitted ahead of the load request, so that the reset does not come on top of the settings
    // the file brings.
    emit evt_resetUI();
    auto* data = new SystemData;
    data->senderTag = 20;
    data->function = SYSTEM_FUNCTION_LOAD_PRESET_FILE;
    setSystemPath(data, path);
    emit evt_systemFunc(data, false);
}

void PresetImage::showPresetFileFailure(int function, int reason)
{
    // Any function other than the save counts as a load. Only a load puts up the transfer box, so
    // only then is it hidden.
    const bool save = function == SYSTEM_FUNCTION_SAVE_PRESET_FILE;
    qDebug() << (save ? "预设文件保存失败" : "预设文件加载失败") << reason;
    if (!save)
        m_holders.boxes->transferDialog()->hide();
    QString why;
    switch (reason) {
    case PRESET_FILE_CANNOT_OPEN:
        why = WindowText::tr("无法打开文件");
        break;
    // This code has two meanings: a failed write when saving, a wrong size or format when loading.
    case 2:
        why = save ? WindowText::tr("文件写入失败") : WindowText::tr("文件大小或格式不对");
        break;
    case PRESET_FILE_UPLOAD_STOPPED:
        why = WindowText::tr("设备中止了数据传输");
        break;
    case PRESET_FILE_NOT_CONNECTED:
        why = WindowText::tr("设备未连接");
        break;
    case PRESET_FILE_NO_ANSWER:
        why = WindowText::tr("设备未及时应答");
        break;
    default:
        break;
    }
    const QString text =
        save ? WindowText::tr("预设文件保存失败!") : WindowText::tr("预设文件加载失败!");
    // A reason not listed above leaves why empty, and the box then shows the headline alone,
    // without a trailing line break.
    emit evt_message(why.isEmpty() ? text : text + QLatin1Char('\n') + why, 54, 44, false);
}
