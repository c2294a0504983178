// Preset files and the whole-device archive: the executor's transfer operations.

#include "device/archivetransfer.h"
#include "device/attributetable.h"
#include "device/presetfile.h"
#include "device/replyframe.h"
#include "device/virtualdevicemelkarexecutor.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>

#include <cstring>

void buildPresetImage(const ChannelRecord* outputs, const ChannelRecord* inputs, uint8_t* image)
{
    std::memset(image, 0, PRESET_FILE_SIZE);
    std::memcpy(image, PRESET_FILE_MAGIC, PRESET_FILE_MAGIC_LENGTH);
    for (int i = 0; i < OUTPUT_CHANNEL_COUNT; ++i)
        outputs[i].store(image + PRESET_OUTPUT_OFFSET + ChannelRecord::SIZE * i);
    for (int i = 0; i < INPUT_CHANNEL_COUNT; ++i)
        inputs[i].store(image + PRESET_INPUT_OFFSET + ChannelRecord::SIZE * i);
}

int readPresetFile(const QString& path, uint8_t* image, qint64* read)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return PRESET_FILE_CANNOT_OPEN;
    // One byte more than a preset file tells a longer file from a whole one.
    const qint64 length = file.read(reinterpret_cast<char*>(image), PRESET_FILE_SIZE + 1);
    if (read)
        *read = length;
    if (length != PRESET_FILE_SIZE || !file.atEnd()
        || std::memcmp(image, PRESET_FILE_MAGIC, PRESET_FILE_MAGIC_LENGTH) != 0)
        return PRESET_FILE_BAD_FORMAT;
    return 0;
}

namespace {

// Writes the whole file or leaves the one that was there as it was. Unbuffered, so a
// write that fails is seen before the commit, not lost in a flush.
int saveWhole(const QString& path, const uint8_t* data, int length)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return PRESET_FILE_CANNOT_OPEN;
    if (file.write(reinterpret_cast<const char*>(data), length) != length || !file.commit())
        return PRESET_FILE_WRITE_FAILED;
    return 0;
}

} // namespace

ArchiveTransfer::ArchiveTransfer()
    : buffer(new uint8_t[ARCHIVE_BUFFER_SIZE]())
{
    for (int k = 0; k < ARCHIVE_MODE_COUNT; ++k)
        modes[k] = buffer.get() + ARCHIVE_HEADER_SIZE + ARCHIVE_MODE_SIZE * k;
}

// ---- Preset file ----------------------------------------------------------------------

void VirtualDeviceMelkarExecutor::saveModeData(const QString& path, uint8_t* image)
{
    std::unique_ptr<uint8_t[]> owned(image);
    const int reason = image ? saveWhole(path, image, PRESET_FILE_SIZE) : int(PRESET_FILE_WRITE_FAILED);
    qDebug() << "size" << PRESET_FILE_SIZE;
    if (reason != 0) {
        qDebug() << "预设文件保存失败" << path << reason;
        emitResultValue(SYSTEM_FUNCTION_SAVE_PRESET_FILE, reason);
    }
}

bool VirtualDeviceMelkarExecutor::parseFileData(const QString& path)
{
    qDebug() << "parseFileData" << path;
    m_uploadBuffer.reset(new uint8_t[UPLOAD_BUFFER_SIZE]());
    m_uploadSize = 0;

    qint64 read = 0;
    const int problem = readPresetFile(path, m_uploadBuffer.get(), &read);
    if (problem == PRESET_FILE_CANNOT_OPEN) {
        qDebug() << "预设文件无法打开" << path;
        emitResultValue(SYSTEM_FUNCTION_PRESET_NOT_LOADED, PRESET_FILE_CANNOT_OPEN);
        return false;
    }
    if (problem != 0) {
        qDebug() << "预设文件格式错误" << path << read;
        emitResultValue(SYSTEM_FUNCTION_PRESET_NOT_LOADED, PRESET_FILE_BAD_FORMAT);
        return false;
    }
    // Without a link the upload would wait on a closed transport and fail at the next
    // one: the file is refused at once, the screens keep what they show.
    if (!linkOpen()) {
        qDebug() << "预设文件未加载: 设备未连接" << path;
        emitResultValue(SYSTEM_FUNCTION_PRESET_NOT_LOADED, PRESET_FILE_NOT_CONNECTED);
        return false;
    }
    m_uploadSize = PRESET_FILE_SIZE;

    const bool inputView = inputAndOutputMode.load();
    const int count = inputView ? INPUT_CHANNEL_COUNT : OUTPUT_CHANNEL_COUNT;
    for (int i = 0; i < count; ++i) {
        const uint8_t code = uint8_t(inputView ? 0x80 + i : i + 1);
        const int offset = inputView ? PRESET_INPUT_OFFSET : PRESET_OUTPUT_OFFSET;
        auto* result = new SystemData;
        result->function = SYSTEM_FUNCTION_LOAD_PRESET_FILE;
        carryRecordCopy(result->param, SYSTEM_PARAM_SIZE, code,
                        m_uploadBuffer.get() + offset + ChannelRecord::SIZE * i, ChannelRecord::SIZE);
        emit evt_systemResult(result);
    }
    return true;
}

void VirtualDeviceMelkarExecutor::uploadModeFile(const QString& path)
{
    if (!m_uploading) {
        qDebug() << "uploadModeFile 开始传输";
        m_uploading = true;
        m_uploadPos = 0;
        const uint32_t size = uint32_t(m_uploadSize);
        sendOwnRequest(Melkar_System_ModeFile, VALUE_TYPE_UINT32, DEVICE_COMMAND_WRITE, &size, sizeof(size));
        qDebug() << "uploadModeFile path = " << path << "size = " << m_uploadSize;
        return;
    }
    if (m_uploadPos == m_uploadSize) {
        m_uploading = false;
        return;
    }

    const bool last = m_uploadPos + PRESET_CHUNK_SIZE >= m_uploadSize;
    const int32_t count = last ? m_uploadSize - m_uploadPos : PRESET_CHUNK_SIZE;
    qDebug() << (last ? "uploadModeFile 传输end" : "uploadModeFile 传输ing ");

    RequestData* chunk = newRequestData(Melkar_System_ModeFile, VALUE_TYPE_UPLOAD_CHUNK, DEVICE_COMMAND_WRITE);
    chunk->payload[0] = last ? 1 : 0;
    std::memcpy(chunk->payload + 1, m_uploadBuffer.get() + m_uploadPos, size_t(count));
    std::memcpy(chunk->payload + UPLOAD_CHUNK_LENGTH_OFFSET, &count, sizeof(count));
    m_uploadPos += count;
    on_dataChanged(chunk, false);

    if (last)
        readViewModules();
}

void VirtualDeviceMelkarExecutor::stopUpload()
{
    // The device stopped taking the file: show what it holds and say so.
    qDebug() << "预设文件上传中止" << m_uploadPos << m_uploadSize;
    m_uploading = false;
    // Without a link the reads could only time out; the next link reads anyway.
    if (linkOpen())
        readViewModules();
    emitResultValue(SYSTEM_FUNCTION_PRESET_NOT_LOADED, PRESET_FILE_UPLOAD_STOPPED);
}

// ---- Whole-device archive -------------------------------------------------------------

void VirtualDeviceMelkarExecutor::sendArchiveChunk(ArchiveTransfer& transfer, uint16_t offset, int length,
                                                   uint8_t modeId, bool write, const char* logText)
{
    RequestData* data = newRequestData(Melkar_System_Archive, write ? VALUE_TYPE_ARCHIVE_WRITE : VALUE_TYPE_ARCHIVE_READ,
                                       write ? DEVICE_COMMAND_WRITE : DEVICE_COMMAND_READ);
    const uint16_t modeSize = ARCHIVE_MODE_SIZE;
    std::memcpy(data->payload, &offset, 2);
    data->payload[2] = uint8_t(length);
    std::memcpy(data->payload + 3, &modeSize, 2);
    data->payload[5] = modeId;
    if (write)
        std::memcpy(data->payload + 6, transfer.buffer.get() + transfer.position, size_t(length));
    qDebug() << logText << modeId << "start_addr " << offset << "trans_len " << length;
    transfer.awaiting = data;
    transfer.askedLength = length;
    on_dataChanged(data, false);
}

// The transfer control brackets the chunks: it goes out at once, after any write the
// thinning holds, never after a chunk sent behind it.
void VirtualDeviceMelkarExecutor::sendTransferControl(uint8_t value)
{
    RequestData* data = newRequestData(Melkar_System_TransferControl, VALUE_TYPE_BYTE, DEVICE_COMMAND_WRITE);
    data->payload[0] = value;
    sendUnthinned(data);
}

void VirtualDeviceMelkarExecutor::reportImportProgress(int done, int total)
{
    emitResultValue(SYSTEM_FUNCTION_IMPORT_ARCHIVE, total > 0 ? int32_t(qint64(done) * 100 / total) : done);
}

void VirtualDeviceMelkarExecutor::reportExportProgress(int done, int total)
{
    emitResultValue(SYSTEM_FUNCTION_EXPORT_ARCHIVE, total > 0 ? int32_t(qint64(done) * 100 / total) : done);
}

bool VirtualDeviceMelkarExecutor::archiveTransferRunning() const
{
    return (m_importTransfer && m_importTransfer->active) || (m_exportTransfer && m_exportTransfer->active);
}

void VirtualDeviceMelkarExecutor::importAllFile(const QString& path)
{
    qDebug() << "importAllFile 开始传输";
    // The progress channel is the running transfer's: a refusal there would read as
    // its failure.
    if (archiveTransferRunning()) {
        qDebug() << "整机存档传输进行中" << path;
        return;
    }
    delete m_importTransfer;
    m_importTransfer = nullptr;
    if (m_linkClosed) {
        qDebug() << "整机存档未传输: 设备未连接" << path;
        reportImportProgress(-2, -2);
        return;
    }

    // The file must open and fit: the header, then at most the six modes.
    QFile file(path);
    const qint64 size = file.open(QIODevice::ReadOnly) ? file.size() : -1;
    if (size < ARCHIVE_HEADER_SIZE || size - ARCHIVE_HEADER_SIZE > ARCHIVE_EXPORT_TOTAL) {
        qDebug() << "整机存档无法导入" << path << size;
        reportImportProgress(-2, -2);
        return;
    }
    auto* transfer = new ArchiveTransfer;
    file.seek(ARCHIVE_HEADER_SIZE);
    const qint64 read = file.read(reinterpret_cast<char*>(transfer->buffer.get()), ARCHIVE_BUFFER_SIZE);
    if (read != size - ARCHIVE_HEADER_SIZE) {
        qDebug() << "整机存档读取失败" << path << read;
        delete transfer;
        reportImportProgress(-2, -2);
        return;
    }
    transfer->active = true;
    transfer->total = int32_t(read);
    m_importTransfer = transfer;

    sendTransferControl(1);
    const int total = transfer->total;
    advanceImport();  // may end the transfer at once when there is nothing to move
    qDebug() << "importAllFile path = " << path << "size = " << total;
}

void VirtualDeviceMelkarExecutor::continueImport(const ReplyBuffer& reply)
{
    if (reply.isAcknowledgement())
        advanceImport();
    else
        stopArchiveTransfer(m_importTransfer, "导入整机存档ee 55");
}

void VirtualDeviceMelkarExecutor::advanceImport()
{
    ArchiveTransfer& transfer = *m_importTransfer;
    if (transfer.position == transfer.total) {
        reportImportProgress(-1, -1);
        sendTransferControl(0);
        delete m_importTransfer;
        m_importTransfer = nullptr;
        readViewModules();
        return;
    }
    // A chunk never crosses the end of its mode nor of the data.
    const int length = qMin(qMin(ARCHIVE_CHUNK_MAX, ARCHIVE_MODE_SIZE - transfer.offset), transfer.total - transfer.position);
    const bool modeEnd = transfer.offset + length == ARCHIVE_MODE_SIZE;
    sendArchiveChunk(transfer, uint16_t(transfer.offset), length, uint8_t(transfer.modeId), true,
                     modeEnd ? "send modeID modeEnd" : "send modeID");
    transfer.position += length;
    transfer.offset += length;
    if (modeEnd) {
        transfer.offset = 0;
        ++transfer.modeId;
    }
    if (transfer.position == transfer.total)
        qDebug() << "importAllFile 传输end";
    reportImportProgress(transfer.position, transfer.total);
}

void VirtualDeviceMelkarExecutor::stopArchiveTransfer(ArchiveTransfer* transfer, const char* why, bool linkLost)
{
    // Refused, unanswered or answered with the wrong data: the transfer stops where
    // it is and says so.
    qDebug() << why;
    transfer->active = false;
    transfer->awaiting = nullptr;
    if (transfer == m_importTransfer) {
        reportImportProgress(-2, -2);
        // Takes the device out of its transfer mode; a lost link would only drop it.
        if (!linkLost)
            sendTransferControl(0);
    } else {
        reportExportProgress(-2, -2);
    }
}

void VirtualDeviceMelkarExecutor::exportAllFile(const QString& path)
{
    qDebug() << "启动任务：开始导出";
    if (archiveTransferRunning()) {
        qDebug() << "整机存档传输进行中" << path;
        return;
    }
    delete m_exportTransfer;
    m_exportTransfer = nullptr;
    if (m_linkClosed) {
        qDebug() << "整机存档未传输: 设备未连接" << path;
        reportExportProgress(-2, -2);
        return;
    }
    m_exportTransfer = new ArchiveTransfer;
    m_exportPath = path;
    m_exportTransfer->active = true;
    m_exportTransfer->total = ARCHIVE_EXPORT_TOTAL;
    sendArchiveChunk(*m_exportTransfer, 0, ARCHIVE_CHUNK_MAX, 1, false);
    reportExportProgress(0, m_exportTransfer->total);
}

void VirtualDeviceMelkarExecutor::continueExport(const ReplyBuffer& reply)
{
    ArchiveTransfer& transfer = *m_exportTransfer;
    if (reply.isRefusal()) {
        stopArchiveTransfer(m_exportTransfer, "导出整机存档ee 55");
        return;
    }
    // Only the chunk that was asked for, whole, is taken: anything else (a repeated
    // or misplaced chunk, a short reply) would leave a gap in the archive.
    const ArchiveChunkHeader chunk = reply.archiveChunk();
    if (chunk.modeId != transfer.modeId || chunk.startAddress != transfer.offset
        || chunk.length != transfer.askedLength
        || reply.receivedLength() < ARCHIVE_CHUNK_DATA_OFFSET + chunk.length) {
        qDebug() << "整机存档数据不符" << chunk.modeId << chunk.startAddress << chunk.length << reply.receivedLength();
        stopArchiveTransfer(m_exportTransfer, "整机存档导出中止");
        return;
    }
    std::memcpy(transfer.mode(chunk.modeId) + chunk.startAddress, reply.archiveChunkData(), chunk.length);
    qDebug() << "copy modeID" << chunk.modeId << "start_addr " << chunk.startAddress << "trans_len " << chunk.length;

    const int reached = transfer.offset + chunk.length;
    int next = ARCHIVE_CHUNK_MAX;
    transfer.position += chunk.length;
    if (reached < ARCHIVE_MODE_SIZE) {
        transfer.offset = reached;
        next = qMin(ARCHIVE_CHUNK_MAX, ARCHIVE_MODE_SIZE - reached);
    } else if (transfer.modeId == ARCHIVE_MODE_COUNT) {
        // All six modes are in: the archive file is the header and the mode blocks.
        const bool saved = saveWhole(m_exportPath, transfer.buffer.get(),
                                     ARCHIVE_HEADER_SIZE + ARCHIVE_MODE_SIZE * ARCHIVE_MODE_COUNT) == 0;
        if (!saved)
            qDebug() << "整机存档保存失败" << m_exportPath;
        reportExportProgress(saved ? -1 : -2, saved ? -1 : -2);
        delete m_exportTransfer;
        m_exportTransfer = nullptr;
        return;
    } else {
        qDebug() << "模式 " << transfer.modeId << "传输完成.";
        ++transfer.modeId;
        transfer.offset = 0;
    }
    sendArchiveChunk(transfer, uint16_t(transfer.offset), next, uint8_t(transfer.modeId), false);
    reportExportProgress(transfer.position, transfer.total);
}
