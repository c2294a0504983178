#ifndef PRESETFILE_H
#define PRESETFILE_H

// The preset file: "US004", 16 output channel records, 14 input channel records and
// two zero bytes.

#include "device/channelrecords.h"

#include <QString>

constexpr int PRESET_FILE_SIZE = 7147;
constexpr char PRESET_FILE_MAGIC[] = "US004";
constexpr int PRESET_FILE_MAGIC_LENGTH = 5;
constexpr int PRESET_OUTPUT_OFFSET = 5;
constexpr int PRESET_INPUT_OFFSET = PRESET_OUTPUT_OFFSET + OUTPUT_CHANNEL_COUNT * ChannelRecord::SIZE;  // 3813
constexpr int PRESET_CHUNK_SIZE = 0x80;  // data bytes of one upload chunk

static_assert(PRESET_INPUT_OFFSET == 3813, "inputs follow the 16 outputs");
static_assert(PRESET_INPUT_OFFSET + INPUT_CHANNEL_COUNT * ChannelRecord::SIZE + 2 == PRESET_FILE_SIZE,
              "two zero bytes close the file");

// Writes the whole image (PRESET_FILE_SIZE bytes) from the two sets of records.
void buildPresetImage(const ChannelRecord* outputs, const ChannelRecord* inputs, uint8_t* image);

// Reads a preset file whole into image (room for PRESET_FILE_SIZE + 1 bytes): 0, or
// PRESET_FILE_CANNOT_OPEN, or PRESET_FILE_BAD_FORMAT for another size or signature.
// What was read is counted in *read when given.
int readPresetFile(const QString& path, uint8_t* image, qint64* read = nullptr);

// Writes the whole file or leaves the one that was there as it was: 0, or
// PRESET_FILE_CANNOT_OPEN, or PRESET_FILE_WRITE_FAILED. The archive is saved so too.
int saveWholeFile(const QString& path, const uint8_t* data, int length);

#endif // PRESETFILE_H
