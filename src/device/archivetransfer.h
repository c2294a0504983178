#ifndef ARCHIVETRANSFER_H
#define ARCHIVETRANSFER_H

#include <cstdint>
#include <memory>

struct RequestData;

// Whole-device archive: a 0x80-byte header, then six mode blocks of 8247 bytes.
constexpr int ARCHIVE_HEADER_SIZE = 0x80;
constexpr int ARCHIVE_MODE_SIZE = 8247;
constexpr int ARCHIVE_MODE_COUNT = 6;
constexpr int ARCHIVE_BUFFER_SIZE = 51200;
constexpr int ARCHIVE_CHUNK_MAX = 240;
constexpr int ARCHIVE_EXPORT_TOTAL = ARCHIVE_MODE_COUNT * ARCHIVE_MODE_SIZE;  // 49482

// The state of one archive transfer in either direction.
class ArchiveTransfer
{
public:
    ArchiveTransfer()
        : buffer(new uint8_t[ARCHIVE_BUFFER_SIZE]())
    {
        for (int k = 0; k < ARCHIVE_MODE_COUNT; ++k)
            modes[k] = buffer.get() + ARCHIVE_HEADER_SIZE + ARCHIVE_MODE_SIZE * k;
    }

    uint8_t* mode(int modeId) { return modes[modeId - 1]; }

    std::unique_ptr<uint8_t[]> buffer;
    bool active = false;
    int32_t total = 0;
    int32_t position = 0;
    int32_t offset = 0;  // inside the current mode
    int32_t modeId = 1;
    uint8_t* modes[ARCHIVE_MODE_COUNT] = {};
    // The chunk request whose reply moves the transfer on; null once it has stopped.
    const RequestData* awaiting = nullptr;
    int32_t askedLength = 0;  // trans_len of the export read awaiting its reply
};

#endif // ARCHIVETRANSFER_H
