#ifndef FIRMWAREIMAGEBUFFER_H
#define FIRMWAREIMAGEBUFFER_H

#include <QByteArray>
#include <QString>

#include <cstdint>

// The bytes of the firmware file loaded last. The streams read whole 4096-byte blocks,
// so a last partial block reads past the end of its package: bytes inside the file are
// what follows there, bytes past the end of the file read as zero.
class FirmwareImageBuffer
{
public:
    static constexpr qint64 MAX_FILE_SIZE = 8 * 1024 * 1024;

    enum class LoadResult { Loaded, CannotOpen, TooLarge, ShortRead };

    // Reads at most MAX_FILE_SIZE bytes. Only a file read whole replaces the contents.
    LoadResult load(const QString& path);
    void setBytes(const QByteArray& bytes);
    void clear() { m_bytes.clear(); }

    int length() const { return m_bytes.size(); }
    const QByteArray& bytes() const { return m_bytes; }
    uint8_t byteAt(qint64 offset) const;
    uint32_t wordAt(qint64 offset) const;  // 32-bit little-endian
    void copy(qint64 offset, uint8_t* out, int length) const;
    // The 16-bit little-endian word 4 bytes before the end; 0 for a file that short.
    uint16_t checkValue() const;

private:
    QByteArray m_bytes;
};

#endif // FIRMWAREIMAGEBUFFER_H
