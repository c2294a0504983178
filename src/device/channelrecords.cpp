#include "device/channelrecords.h"

#include <cmath>
#include <cstring>

DeviceConstants defaultDeviceConstants()
{
    DeviceConstants constants {};
    const float limits[CROSSOVER_LIMIT_COUNT] = { 19.6f, 20600.0f, 2200.0f, 1000.0f, 300.0f,
                                                  2200.0f, 300.0f, 600.0f, 1600.0f };
    std::memcpy(constants.crossoverLimits, limits, sizeof(limits));
    return constants;
}

ChannelRecord channelRecordFromBytes(const uint8_t* bytes)
{
    ChannelRecord record;
    std::memcpy(&record, bytes, sizeof(record));
    return record;
}

void channelRecordToBytes(const ChannelRecord& record, uint8_t* bytes)
{
    std::memcpy(bytes, &record, sizeof(record));
}

SystemRecord systemRecordFromBytes(const uint8_t* bytes)
{
    SystemRecord record {};
    std::memcpy(&record, bytes, size_t(systemRecordLength(bytes[SYSTEM_RECORD_FIXED_SIZE])));
    return record;
}

HeartbeatStatus heartbeatFromBytes(const uint8_t* bytes)
{
    HeartbeatStatus status;
    std::memcpy(&status, bytes, sizeof(status));
    return status;
}

DeviceConstants deviceConstantsFromBytes(const uint8_t* bytes)
{
    DeviceConstants constants;
    std::memcpy(&constants, bytes, sizeof(constants));
    return constants;
}

float bandGainFromCode(uint8_t gainCode)
{
    return (int(gainCode) - 120) / 10.0f;
}

float bandQFromCode(uint8_t qCode)
{
    return qCode / 10.0f;
}

namespace {

// Only finite values inside the byte range are converted; anything else is clamped
// first, so no outside value reaches an undefined float-to-integer conversion.
int boundedTruncate(double value, double low, double high)
{
    if (!std::isfinite(value))
        return int(low);
    if (value < low)
        value = low;
    if (value > high)
        value = high;
    return int(value);
}

uint8_t toCode(long value)
{
    return uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
}

} // namespace

uint8_t presetBandGainCode(float gainDb)
{
    if (!std::isfinite(gainDb))
        return 120;
    // c = gain * 10000 truncated; the +-1 lifts values the float holds just below a
    // tenth (0.29999 dB) onto it before the integer division truncates.
    const long c = boundedTruncate(gainDb * 10000.0f, -1.3e6, 1.3e6);
    return toCode(120 + (c > 0 ? (c + 1) / 1000 : (c - 1) / 1000));
}

uint8_t presetBandQCode(float q)
{
    const long e = boundedTruncate(q * 10000.0f, 0.0, 2.6e6);
    return toCode((e + 1) / 1000);
}

uint8_t editorBandGainCode(float gainDb)
{
    if (!std::isfinite(gainDb))
        return 120;
    const float code = gainDb * 10.0f + 120.0f;
    return toCode(boundedTruncate(code, 0.0, 255.0));
}

uint8_t editorBandQCode(float q)
{
    const float code = q * 10.0f;
    return toCode(boundedTruncate(code, 0.0, 255.0));
}
