#include "device/presetfile.h"

#include "device/requestdata.h"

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

// Unbuffered, so a write that fails is seen before the commit, not lost in a flush.
int saveWholeFile(const QString& path, const uint8_t* data, int length)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return PRESET_FILE_CANNOT_OPEN;
    if (file.write(reinterpret_cast<const char*>(data), length) != length || !file.commit())
        return PRESET_FILE_WRITE_FAILED;
    return 0;
}
