/*
 * Holds one firmware file in memory and hands out its bytes by file offset. load() fills a local
 * buffer and assigns the member only after the last check, so a refused file leaves the former
 * contents in place. The readers check each offset against the held size and give zero outside it,
 * so a field or block that straddles the end can be read without a check by the caller.
 */
#include "upgrade/firmwareimagebuffer.h"

#include <QDebug>
#include <QFile>

#include <cstring>

FirmwareImageBuffer::LoadResult FirmwareImageBuffer::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return LoadResult::CannotOpen;
    const qint64 size = file.size();
    if (size > MAX_FILE_SIZE) {
        qDebug() << "file error:file size > 8MB";
        return LoadResult::TooLarge;
    }
    qDebug().noquote() << QString::asprintf("filesize=%d", int(size));
    // One byte more than allowed tells a file that grew, or a device file without a
    // size, from one that fits.
    const QByteArray data = file.read(MAX_FILE_SIZE + 1);
    if (data.size() > MAX_FILE_SIZE) {
        qDebug() << "file error:file size > 8MB";
        return LoadResult::TooLarge;
    }
    if (data.size() != size)
        return LoadResult::ShortRead;
    m_bytes = data;
    return LoadResult::Loaded;
}

void FirmwareImageBuffer::setBytes(const QByteArray& bytes)
{
    m_bytes = bytes.left(int(MAX_FILE_SIZE));
}

uint8_t FirmwareImageBuffer::byteAt(qint64 offset) const
{
    return offset >= 0 && offset < m_bytes.size() ? uint8_t(m_bytes.at(int(offset))) : 0;
}

uint32_t FirmwareImageBuffer::wordAt(qint64 offset) const
{
    return uint32_t(byteAt(offset)) | uint32_t(byteAt(offset + 1)) << 8 | uint32_t(byteAt(offset + 2)) << 16
        | uint32_t(byteAt(offset + 3)) << 24;
}

void FirmwareImageBuffer::copy(qint64 offset, uint8_t* out, int length) const
{
    std::memset(out, 0, size_t(length));
    if (offset < 0 || offset >= m_bytes.size())
        return;
    // With 10 bytes held, offset 8 and length 4 copy two bytes; the other two keep the zeros from
    // the memset.
    const qint64 available = qMin<qint64>(length, m_bytes.size() - offset);
    std::memcpy(out, m_bytes.constData() + offset, size_t(available));
}

uint16_t FirmwareImageBuffer::checkValue() const
{
    if (m_bytes.size() < 4)
        return 0;
    // For 10 bytes, at is 6: byte 6 is the low half and byte 7 the high half.
    const qint64 at = m_bytes.size() - 4;
    return uint16_t(byteAt(at) | byteAt(at + 1) << 8);
}
