#include "device/devicearchive.h"

#include "device/attributetable.h"
#include "device/presetfile.h"
#include "device/replyframe.h"
#include "device/requestdata.h"

#include <QDebug>
#include <QFile>

#include <cstring>

namespace {

const char NO_ANSWER[] = "整机存档传输无应答";

} // namespace

DeviceArchive::DeviceArchive(Seam seam)
    : m_seam(std::move(seam))
{
}

void DeviceArchive::sendArchiveChunk(ArchiveTransfer& transfer, uint16_t offset, int length, uint8_t modeId,
                                     bool write, const char* logText)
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
    m_seam.requests.take(data);
}

// The transfer control brackets the chunks: it goes out at once, after any write the
// thinning holds, never after a chunk sent behind it.
void DeviceArchive::sendTransferControl(uint8_t value)
{
    RequestData* data = newRequestData(Melkar_System_TransferControl, VALUE_TYPE_BYTE, DEVICE_COMMAND_WRITE);
    data->payload[0] = value;
    m_seam.requests.takeUnthinned(data);
}

void DeviceArchive::reportImportProgress(int done, int total)
{
    reportProgress(SYSTEM_FUNCTION_IMPORT_ARCHIVE, done, total);
}

void DeviceArchive::reportExportProgress(int done, int total)
{
    reportProgress(SYSTEM_FUNCTION_EXPORT_ARCHIVE, done, total);
}

void DeviceArchive::reportProgress(int function, int done, int total)
{
    m_seam.results.emitResultValue(function, total > 0 ? int32_t(qint64(done) * 100 / total) : done);
}

bool DeviceArchive::running() const
{
    return (m_importTransfer && m_importTransfer->active) || (m_exportTransfer && m_exportTransfer->active);
}

bool DeviceArchive::mayStart(std::unique_ptr<ArchiveTransfer>& previous, int function, const QString& path)
{
    // The progress channel is the running transfer's: a refusal there would read as
    // its failure.
    if (running()) {
        qDebug() << "整机存档传输进行中" << path;
        return false;
    }
    previous.reset();
    if (m_seam.linkClosed()) {
        qDebug() << "整机存档未传输: 设备未连接" << path;
        reportProgress(function, -2, -2);
        return false;
    }
    return true;
}

void DeviceArchive::importAllFile(const QString& path)
{
    qDebug() << "importAllFile 开始传输";
    if (!mayStart(m_importTransfer, SYSTEM_FUNCTION_IMPORT_ARCHIVE, path))
        return;

    // The file must open and fit: the header, then at most the six modes.
    QFile file(path);
    const qint64 size = file.open(QIODevice::ReadOnly) ? file.size() : -1;
    if (size < ARCHIVE_HEADER_SIZE || size - ARCHIVE_HEADER_SIZE > ARCHIVE_EXPORT_TOTAL) {
        qDebug() << "整机存档无法导入" << path << size;
        reportImportProgress(-2, -2);
        return;
    }
    auto transfer = std::make_unique<ArchiveTransfer>();
    file.seek(ARCHIVE_HEADER_SIZE);
    const qint64 read = file.read(reinterpret_cast<char*>(transfer->buffer.get()), ARCHIVE_BUFFER_SIZE);
    if (read != size - ARCHIVE_HEADER_SIZE) {
        qDebug() << "整机存档读取失败" << path << read;
        reportImportProgress(-2, -2);
        return;
    }
    transfer->active = true;
    transfer->total = int32_t(read);
    m_importTransfer = std::move(transfer);

    sendTransferControl(1);
    const int total = m_importTransfer->total;
    advanceImport();  // may end the transfer at once when there is nothing to move
    qDebug() << "importAllFile path = " << path << "size = " << total;
}

void DeviceArchive::continueImport(const ReplyBuffer& reply)
{
    if (reply.isAcknowledgement())
        advanceImport();
    else
        stopArchiveTransfer(m_importTransfer.get(), "导入整机存档ee 55");
}

void DeviceArchive::advanceImport()
{
    ArchiveTransfer& transfer = *m_importTransfer;
    if (transfer.position == transfer.total) {
        reportImportProgress(-1, -1);
        sendTransferControl(0);
        m_importTransfer.reset();
        m_seam.readView();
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

void DeviceArchive::stopArchiveTransfer(ArchiveTransfer* transfer, const char* why, bool linkLost)
{
    // Refused, unanswered or answered with the wrong data: the transfer stops where
    // it is and says so.
    qDebug() << why;
    transfer->active = false;
    transfer->awaiting = nullptr;
    if (transfer == m_importTransfer.get()) {
        reportImportProgress(-2, -2);
        // Takes the device out of its transfer mode; a lost link would only drop it.
        if (!linkLost)
            sendTransferControl(0);
    } else {
        reportExportProgress(-2, -2);
    }
}

void DeviceArchive::exportAllFile(const QString& path)
{
    qDebug() << "启动任务：开始导出";
    if (!mayStart(m_exportTransfer, SYSTEM_FUNCTION_EXPORT_ARCHIVE, path))
        return;
    m_exportTransfer = std::make_unique<ArchiveTransfer>();
    m_exportPath = path;
    m_exportTransfer->active = true;
    m_exportTransfer->total = ARCHIVE_EXPORT_TOTAL;
    sendArchiveChunk(*m_exportTransfer, 0, ARCHIVE_CHUNK_MAX, 1, false);
    reportExportProgress(0, m_exportTransfer->total);
}

void DeviceArchive::continueExport(const ReplyBuffer& reply)
{
    ArchiveTransfer& transfer = *m_exportTransfer;
    if (reply.isRefusal()) {
        stopArchiveTransfer(&transfer, "导出整机存档ee 55");
        return;
    }
    // Only the chunk that was asked for, whole, is taken: anything else (a repeated
    // or misplaced chunk, a short reply) would leave a gap in the archive.
    const ArchiveChunkHeader chunk = reply.archiveChunk();
    if (chunk.modeId != transfer.modeId || chunk.startAddress != transfer.offset
        || chunk.length != transfer.askedLength
        || reply.receivedLength() < ARCHIVE_CHUNK_DATA_OFFSET + chunk.length) {
        qDebug() << "整机存档数据不符" << chunk.modeId << chunk.startAddress << chunk.length << reply.receivedLength();
        stopArchiveTransfer(&transfer, "整机存档导出中止");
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
        const bool saved = saveWholeFile(m_exportPath, transfer.buffer.get(),
                                         ARCHIVE_HEADER_SIZE + ARCHIVE_MODE_SIZE * ARCHIVE_MODE_COUNT) == 0;
        if (!saved)
            qDebug() << "整机存档保存失败" << m_exportPath;
        reportExportProgress(saved ? -1 : -2, saved ? -1 : -2);
        m_exportTransfer.reset();
        return;
    } else {
        qDebug() << "模式 " << transfer.modeId << "传输完成.";
        ++transfer.modeId;
        transfer.offset = 0;
    }
    sendArchiveChunk(transfer, uint16_t(transfer.offset), next, uint8_t(transfer.modeId), false);
    reportExportProgress(transfer.position, transfer.total);
}

void DeviceArchive::takeReply(const RequestData* origin, const ReplyBuffer& reply)
{
    // A reply belongs to the transfer whose chunk it answers; one of a transfer given
    // up meanwhile moves nothing.
    if (m_importTransfer && m_importTransfer->awaiting == origin)
        continueImport(reply);
    else if (m_exportTransfer && m_exportTransfer->awaiting == origin)
        continueExport(reply);
    else
        qDebug() << "整机存档应答无主";
}

void DeviceArchive::chunkLost(const RequestData* origin)
{
    if (m_importTransfer && m_importTransfer->awaiting == origin)
        stopArchiveTransfer(m_importTransfer.get(), NO_ANSWER, true);
    else if (m_exportTransfer && m_exportTransfer->awaiting == origin)
        stopArchiveTransfer(m_exportTransfer.get(), NO_ANSWER, true);
}

void DeviceArchive::linkClosed()
{
    if (m_importTransfer && m_importTransfer->active)
        stopArchiveTransfer(m_importTransfer.get(), NO_ANSWER, true);
    if (m_exportTransfer && m_exportTransfer->active)
        stopArchiveTransfer(m_exportTransfer.get(), NO_ANSWER, true);
}
