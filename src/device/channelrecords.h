#ifndef CHANNELRECORDS_H
#define CHANNELRECORDS_H

// The parameter blocks of the device's modules, byte for byte as they come in module
// reads, preset files and the main window's preset caches. Little-endian, packed.

#include <array>
#include <cstddef>
#include <cstdint>

constexpr int OUTPUT_CHANNEL_COUNT = 16;
constexpr int INPUT_CHANNEL_COUNT = 14;
constexpr int EQ_BAND_COUNT = 31;

// ---- Routing table, link and bridge matrices ------------------------------------------

constexpr int ROUTE_OUTPUT_ROWS = 16;
constexpr int ROUTE_INPUT_SLOTS = 28;
constexpr uint8_t ROUTE_ROUTED_BIT = 0x80;  // bit 7 routed, bits 0..6 the level 0..100
constexpr uint8_t ROUTE_LEVEL_MASK = 0x7F;

using RouteRow = std::array<uint8_t, ROUTE_INPUT_SLOTS>;
using RouteTable = std::array<RouteRow, ROUTE_OUTPUT_ROWS>;
static_assert(sizeof(RouteTable) == 16 * 28, "routeTable is 16 rows of 28 slots");

// Row r: bit k - 1 for every channel k tied to reference channel r (and its own bit).
constexpr int CHANNEL_MATRIX_ROWS = 16;
using ChannelMatrix = std::array<uint16_t, CHANNEL_MATRIX_ROWS>;
using LinkMatrix = ChannelMatrix;
using BridgeMatrix = ChannelMatrix;
static_assert(sizeof(ChannelMatrix) == 32, "link and bridge matrices are 32 bytes");

#pragma pack(push, 1)

// ---- Channel module -----------------------------------------------------------------

struct CrossoverFilter {
    float frequency;   // Hz
    uint8_t slope;     // 0..7: 6 to 48 dB per octave in steps of 6
    uint8_t family;    // 0..2
};

struct CrossoverSettings {
    CrossoverFilter highPass;
    CrossoverFilter lowPass;
};

struct EqBandSettings {
    float frequency;   // centre frequency in Hz
    uint8_t gainCode;  // gain in dB * 10 + 120
    uint8_t qCode;     // Q * 10
};

struct ChannelRecord {
    uint8_t routing[ROUTE_INPUT_SLOTS];
    uint8_t mute;
    uint8_t phase;
    float gain;        // dB
    float delay;       // ms
    CrossoverSettings crossover;
    uint8_t eqBypass;
    uint8_t freqType;  // 1..6
    EqBandSettings bands[EQ_BAND_COUNT];
};

// ---- System module (module 0) -------------------------------------------------------

constexpr int SYSTEM_RECORD_FIXED_SIZE = 141;
constexpr int SYSTEM_RECORD_MAX_TEXT = 255;

struct SystemRecord {
    uint8_t head[6];
    uint8_t currentPreset;     // 1..6
    uint8_t delayUnit;         // 0 ms, 1 cm, 2 inch
    float masterVolume;
    uint8_t masterMute;
    uint8_t mainSource;
    float highLevelGain;       // dB
    float bluetoothGain;       // dB
    float usbGain;             // dB
    float noiseGate;
    uint8_t reserved30[6];
    uint16_t linkMatrixOutput[CHANNEL_MATRIX_ROWS];
    uint16_t linkMatrixInput[CHANNEL_MATRIX_ROWS];
    uint8_t sourceMode;
    uint8_t mixerSource;
    uint8_t reserved102[7];
    uint16_t bridgeMatrix[CHANNEL_MATRIX_ROWS];
    uint8_t textLength;
    uint8_t text[SYSTEM_RECORD_MAX_TEXT];
};

// ---- Heartbeat and device information -----------------------------------------------

constexpr int HEARTBEAT_STATUS_SIZE = 7;

struct HeartbeatStatus {
    uint8_t unused;
    uint8_t activeSource;  // 1 the mixer source, anything else the main source
    uint8_t sourceIndex;
    float masterVolume;
};

constexpr int CROSSOVER_LIMIT_COUNT = 9;

struct DeviceConstants {
    uint8_t head[8];       // byte 2: sample-rate code 1, 2 or 3
    float crossoverLimits[CROSSOVER_LIMIT_COUNT];
};

#pragma pack(pop)

static_assert(sizeof(CrossoverSettings) == 12, "CrossoverSettings is 12 bytes");
static_assert(sizeof(EqBandSettings) == 6, "EqBandSettings is 6 bytes");
static_assert(sizeof(ChannelRecord) == 238, "ChannelRecord is 238 bytes");
static_assert(offsetof(ChannelRecord, crossover) == 38, "crossover at byte 38");
static_assert(offsetof(ChannelRecord, eqBypass) == 50, "EQ bypass at byte 50");
static_assert(offsetof(ChannelRecord, bands) == 52, "bands from byte 52");
static_assert(offsetof(SystemRecord, masterVolume) == 8, "master volume at byte 8");
static_assert(offsetof(SystemRecord, noiseGate) == 26, "noise gate at byte 26");
static_assert(offsetof(SystemRecord, linkMatrixOutput) == 36, "output link matrix at 36");
static_assert(offsetof(SystemRecord, linkMatrixInput) == 68, "input link matrix at 68");
static_assert(offsetof(SystemRecord, sourceMode) == 100, "source mode at 100");
static_assert(offsetof(SystemRecord, bridgeMatrix) == 109, "bridge matrix at 109");
static_assert(offsetof(SystemRecord, textLength) == SYSTEM_RECORD_FIXED_SIZE, "text length at 141");
static_assert(sizeof(SystemRecord) == 397, "a SystemRecord is at most 397 bytes");
static_assert(sizeof(HeartbeatStatus) == HEARTBEAT_STATUS_SIZE, "HeartbeatStatus is 7 bytes");
static_assert(sizeof(DeviceConstants) == 44, "deviceConstants is 44 bytes");
static_assert(offsetof(DeviceConstants, crossoverLimits) == 8, "crossover limits from byte 8");

// Bytes of a system record with n text bytes.
constexpr int systemRecordLength(int textLength) { return SYSTEM_RECORD_FIXED_SIZE + 1 + textLength; }

// Device constants until the device reports its own: the filter range, then the
// crossover frequencies of the speaker-type presets.
DeviceConstants defaultDeviceConstants();

// ---- Codecs ---------------------------------------------------------------------------
// Decoding from bytes keeps every byte; encoding writes exactly the record's bytes.

ChannelRecord channelRecordFromBytes(const uint8_t* bytes);
void channelRecordToBytes(const ChannelRecord& record, uint8_t* bytes);

// Reads 142 + n bytes (n at byte 141); bytes past them in the result are zero.
SystemRecord systemRecordFromBytes(const uint8_t* bytes);
HeartbeatStatus heartbeatFromBytes(const uint8_t* bytes);
DeviceConstants deviceConstantsFromBytes(const uint8_t* bytes);

float bandGainFromCode(uint8_t gainCode);  // (code - 120) / 10
float bandQFromCode(uint8_t qCode);        // code / 10

// The preset caches' rule: rounds from four decimals, so 0.29999 dB is code 123.
uint8_t presetBandGainCode(float gainDb);
uint8_t presetBandQCode(float q);

// The EQ editor's band write: the float32 value truncated, so -0.1 dB is 119.
uint8_t editorBandGainCode(float gainDb);
uint8_t editorBandQCode(float q);

#endif // CHANNELRECORDS_H
