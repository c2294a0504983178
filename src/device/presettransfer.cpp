/*
 * Saves a preset image to disk, and takes a preset file in and sends it to the device.
 * parseFileData has to come first: it fills the buffer and sets the size that uploadModeFile works
 * from. The first uploadModeFile call announces the size; each acknowledgement then calls it again
 * through chunkAnswered for the next chunk, until the position reaches the size. m_uploading marks
 * an upload on its way, and answers or losses that arrive without it are ignored.
 */
#include "device/presettransfer.h"

#include "device/attributetable.h"
#include "device/presetfile.h"

#include <QDebug>

#include <cstring>

PresetTransfer::PresetTransfer(Seam seam)
    : m_seam(std::move(seam))
{
}

void PresetTransfer::saveModeData(const QString& path, uint8_t* image)
{
    // Owns the image from here, so it is freed on success and failure alike.
    std::unique_ptr<uint8_t[]> owned(image);
    const int reason = image ? saveWholeFile(path, image, PRESET_FILE_SIZE) : int(PRESET_FILE_WRITE_FAILED);
    qDebug() << "size" << PRESET_FILE_SIZE;
    if (reason != 0) {
        qDebug() << "预设文件保存失败" << path << reason;
        m_seam.results.emitResultValue(SYSTEM_FUNCTION_SAVE_PRESET_FILE, reason);
    }
}

bool PresetTransfer::parseFileData(const QString& path)
{
    qDebug() << "parseFileData" << path;
    // A file taken in ends the upload of the one before.
    m_uploading = false;
    m_startedAgain = false;
    m_uploadBuffer.reset(new uint8_t[UPLOAD_BUFFER_SIZE]());
    m_uploadSize = 0;

    qint64 read = 0;
    const int problem = readPresetFile(path, m_uploadBuffer.get(), &read);
    if (problem == PRESET_FILE_CANNOT_OPEN) {
        qDebug() << "预设文件无法打开" << path;
        m_seam.results.emitResultValue(SYSTEM_FUNCTION_PRESET_NOT_LOADED, PRESET_FILE_CANNOT_OPEN);
        return false;
    }
    if (problem != 0) {
        qDebug() << "预设文件格式错误" << path << read;
        m_seam.results.emitResultValue(SYSTEM_FUNCTION_PRESET_NOT_LOADED, PRESET_FILE_BAD_FORMAT);
        return false;
    }
    // Without a link the upload would wait on a closed transport and fail at the next
    // one: the file is refused at once, the screens keep what they show.
    if (!m_seam.linkOpen()) {
        qDebug() << "预设文件未加载: 设备未连接" << path;
        m_seam.results.emitResultValue(SYSTEM_FUNCTION_PRESET_NOT_LOADED, PRESET_FILE_NOT_CONNECTED);
        return false;
    }
    // Set only after every check has passed, so a refused file leaves the size at 0.
    m_uploadSize = PRESET_FILE_SIZE;

    // Read once, so that count, codes and offsets belong to the same view even if the mode changes
    // during the loop.
    const bool inputView = inputAndOutputMode.load();
    const int count = inputView ? INPUT_CHANNEL_COUNT : OUTPUT_CHANNEL_COUNT;
    for (int i = 0; i < count; ++i) {
        // Inputs are numbered from 0x80 and outputs from 1: the third input gets 0x82, and its
        // record starts at 3813 + 2 * 238 = 4289.
        const uint8_t code = uint8_t(inputView ? 0x80 + i : i + 1);
        const int offset = inputView ? PRESET_INPUT_OFFSET : PRESET_OUTPUT_OFFSET;
        auto* result = new SystemData;
        result->function = SYSTEM_FUNCTION_LOAD_PRESET_FILE;
        carryRecordCopy(result->param, SYSTEM_PARAM_SIZE, code,
                        m_uploadBuffer.get() + offset + ChannelRecord::SIZE * i, ChannelRecord::SIZE);
        m_seam.results.result(result);
    }
    return true;
}

void PresetTransfer::uploadModeFile(const QString& path)
{
    if (!m_uploading) {
        qDebug() << "uploadModeFile 开始传输";
        m_uploading = true;
        m_uploadPos = 0;
        const uint32_t size = uint32_t(m_uploadSize);
        m_seam.requests.send(Melkar_System_ModeFile, VALUE_TYPE_UINT32, DEVICE_COMMAND_WRITE, &size, sizeof(size));
        qDebug() << "uploadModeFile path = " << path << "size = " << m_uploadSize;
        return;
    }
    // Reached through the acknowledgement of the last chunk: nothing is left to send, and the
    // upload ends here.
    if (m_uploadPos == m_uploadSize) {
        m_uploading = false;
        return;
    }

    // 7147 bytes make 55 chunks of 128 and a last one of 107, sent from position 7040 with its
    // first byte set to 1.
    const bool last = m_uploadPos + PRESET_CHUNK_SIZE >= m_uploadSize;
    const int32_t count = last ? m_uploadSize - m_uploadPos : PRESET_CHUNK_SIZE;
    qDebug() << (last ? "uploadModeFile 传输end" : "uploadModeFile 传输ing ");

    RequestData* chunk = newRequestData(Melkar_System_ModeFile, VALUE_TYPE_UPLOAD_CHUNK, DEVICE_COMMAND_WRITE);
    chunk->payload[0] = last ? 1 : 0;
    std::memcpy(chunk->payload + 1, m_uploadBuffer.get() + m_uploadPos, size_t(count));
    std::memcpy(chunk->payload + UPLOAD_CHUNK_LENGTH_OFFSET, &count, sizeof(count));
    m_uploadPos += count;
    m_seam.requests.take(chunk);

    if (last)
        m_seam.readView();
}

void PresetTransfer::chunkAnswered(bool ack)
{
    if (!m_uploading)
        return;
    if (ack)
        uploadModeFile();
    else
        stopUpload();
}

bool PresetTransfer::chunkLost(const RequestData& origin)
{
    if (origin.attrId != Melkar_System_ModeFile || !m_uploading)
        return false;
    stopUpload();
    return true;
}

bool PresetTransfer::unanswered(const RequestData& origin)
{
    if (origin.attrId != Melkar_System_ModeFile || !m_uploading)
        return false;
    // Only parseFileData clears this flag, so a file taken in gets one restart in all, however far
    // the second try came.
    if (m_startedAgain) {
        qDebug() << "预设文件上传无应答" << m_uploadPos << m_uploadSize;
        stopUpload(PRESET_FILE_NO_ANSWER);
        return true;
    }
    // The device may hold a part of the file: a new size starts it afresh.
    qDebug() << "预设文件上传无应答,重新开始" << m_uploadPos << m_uploadSize;
    m_startedAgain = true;
    // Cleared so that uploadModeFile takes its starting branch again, with position 0 and the size
    // sent anew.
    m_uploading = false;
    uploadModeFile();
    return true;
}

void PresetTransfer::linkClosed()
{
    // With the link gone it reads nothing.
    if (m_uploading)
        stopUpload();
}

void PresetTransfer::stopUpload(int reason)
{
    // The device stopped taking the file: show what it holds and say so.
    qDebug() << "预设文件上传中止" << m_uploadPos << m_uploadSize;
    // Cleared before the stop is reported, so a late answer or a second loss finds no upload to
    // act on.
    m_uploading = false;
    // Without a link the reads could only time out; the next link reads anyway.
    if (m_seam.linkOpen())
        m_seam.readView();
    m_seam.results.emitResultValue(SYSTEM_FUNCTION_PRESET_NOT_LOADED, reason);
}
