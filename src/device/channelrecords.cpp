/*
 * Turns values into the byte layouts of the device records and back. Bands pass from dB and Q
 * through the code functions into a six-byte record, with out-of-range input limited on the way.
 * Multi-byte values are copied in the host's byte order, which must be little-endian to match the
 * records.
 */
#include "device/channelrecords.h"

#include <cmath>
#include <cstring>

DeviceConstants defaultDeviceConstants()
{
    // Only the nine limits from byte 8 on are set; the first eight bytes stay zero, so
    // sampleRateCode() returns 0.
    DeviceConstants constants;
    const float limits[CROSSOVER_LIMIT_COUNT] = { 19.6f, 20600.0f, 2200.0f, 1000.0f, 300.0f,
                                                  2200.0f, 300.0f, 600.0f, 1600.0f };
    for (int i = 0; i < CROSSOVER_LIMIT_COUNT; ++i)
        constants.setCrossoverLimit(i, limits[i]);
    return constants;
}

void crossoverFilterToBytes(const CrossoverFilter& filter, uint8_t* bytes)
{
    // Copied field by field because the struct can carry padding beyond the six bytes.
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
    // The limit of 255 lets the length fit its single byte; longer text is cut by bytes, not
    // characters.
    const int length = qMin(text.size(), SYSTEM_RECORD_MAX_TEXT);
    bytes[TEXT_LENGTH] = uint8_t(length);
    std::memset(bytes + TEXT, 0, SYSTEM_RECORD_MAX_TEXT);
    std::memcpy(bytes + TEXT, text.constData(), size_t(length));
}

SystemRecord systemRecordFromBytes(const uint8_t* bytes)
{
    SystemRecord record;
    // The length byte is at most 255, so the copy never exceeds the record's 397 bytes.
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

// The nearest whole number of tenths inside [low, high]; a value that is not a number
// gives fallback.
int nearestTenths(float value, int low, int high, int fallback)
{
    if (std::isnan(value))
        return fallback;
    const double tenths = std::round(double(value) * 10.0);
    // Limiting before the cast keeps infinities and huge values out of the int conversion.
    if (tenths < low)
        return low;
    if (tenths > high)
        return high;
    return int(tenths);
}

} // namespace

uint8_t bandGainCode(float gainDb)
{
    const int low = BAND_GAIN_CODE_MIN - BAND_GAIN_CODE_ZERO_DB;
    const int high = BAND_GAIN_CODE_MAX - BAND_GAIN_CODE_ZERO_DB;
    // 3.14 dB becomes 31 tenths, so code 151.
    return uint8_t(BAND_GAIN_CODE_ZERO_DB + nearestTenths(gainDb, low, high, 0));
}

uint8_t bandQCode(float q)
{
    return uint8_t(nearestTenths(q, BAND_Q_CODE_MIN, BAND_Q_CODE_MAX, BAND_Q_CODE_MIN));
}

EqBandSettings bandSettings(float frequency, float gainDb, float q)
{
    EqBandSettings band;
    band.setFrequency(frequency);
    band.setGainCode(bandGainCode(gainDb));
    band.setQCode(bandQCode(q));
    return band;
}
