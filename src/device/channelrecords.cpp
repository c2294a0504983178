#include "device/channelrecords.h"

#include <cmath>
#include <cstring>

DeviceConstants defaultDeviceConstants()
{
    DeviceConstants constants;
    const float limits[CROSSOVER_LIMIT_COUNT] = { 19.6f, 20600.0f, 2200.0f, 1000.0f, 300.0f,
                                                  2200.0f, 300.0f, 600.0f, 1600.0f };
    for (int i = 0; i < CROSSOVER_LIMIT_COUNT; ++i)
        constants.setCrossoverLimit(i, limits[i]);
    return constants;
}

void crossoverFilterToBytes(const CrossoverFilter& filter, uint8_t* bytes)
{
    std::memcpy(bytes, &filter.frequency, 4);
    bytes[4] = filter.slope;
    bytes[5] = filter.family;
}

CrossoverFilter crossoverFilterFromBytes(const uint8_t* bytes)
{
    CrossoverFilter filter;
    std::memcpy(&filter.frequency, bytes, 4);
    filter.slope = bytes[4];
    filter.family = bytes[5];
    return filter;
}

void SystemRecord::setText(const QByteArray& text)
{
    const int length = qMin(text.size(), SYSTEM_RECORD_MAX_TEXT);
    bytes[TEXT_LENGTH] = uint8_t(length);
    std::memset(bytes + TEXT, 0, SYSTEM_RECORD_MAX_TEXT);
    std::memcpy(bytes + TEXT, text.constData(), size_t(length));
}

SystemRecord systemRecordFromBytes(const uint8_t* bytes)
{
    SystemRecord record;
    std::memcpy(record.bytes, bytes, size_t(systemRecordLength(bytes[SYSTEM_RECORD_FIXED_SIZE])));
    return record;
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
