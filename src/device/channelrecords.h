#ifndef CHANNELRECORDS_H
#define CHANNELRECORDS_H

// The parameter blocks of the device's modules, byte for byte as they come in module
// reads, preset files and the main window's preset caches (little-endian).
//
// Each record is its bytes and nothing else; fields are read and written through
// accessors that copy with memcpy, so no code ever forms a reference to a misaligned
// packed member.

#include <QByteArray>

#include <array>
#include <cstdint>
#include <cstring>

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

// ---- Byte records ---------------------------------------------------------------------

template <int N>
struct ByteRecord {
    static constexpr int SIZE = N;
    uint8_t bytes[N] = {};

    template <typename T>
    T get(int offset) const
    {
        T value;
        std::memcpy(&value, bytes + offset, sizeof(T));
        return value;
    }
    template <typename T>
    void put(int offset, T value)
    {
        std::memcpy(bytes + offset, &value, sizeof(T));
    }
    void load(const uint8_t* source) { std::memcpy(bytes, source, N); }
    void store(uint8_t* destination) const { std::memcpy(destination, bytes, N); }
};

// One crossover filter as a plain value: the six bytes of a value-type-13 write.
struct CrossoverFilter {
    float frequency = 0.0f;  // Hz
    uint8_t slope = 0;       // 0..7: 6 to 48 dB per octave in steps of 6
    uint8_t family = 0;      // 0..2
};
constexpr int CROSSOVER_FILTER_SIZE = 6;

void crossoverFilterToBytes(const CrossoverFilter& filter, uint8_t* bytes);
CrossoverFilter crossoverFilterFromBytes(const uint8_t* bytes);

// High-pass half at 0, low-pass half at 6.
struct CrossoverSettings : ByteRecord<12> {
    CrossoverFilter highPass() const { return crossoverFilterFromBytes(bytes); }
    CrossoverFilter lowPass() const { return crossoverFilterFromBytes(bytes + 6); }
    void setHighPass(const CrossoverFilter& filter) { crossoverFilterToBytes(filter, bytes); }
    void setLowPass(const CrossoverFilter& filter) { crossoverFilterToBytes(filter, bytes + 6); }
};

// Gain in dB = (gain code - 120) / 10; Q = Q code / 10. All zero: no point.
struct EqBandSettings : ByteRecord<6> {
    float frequency() const { return get<float>(0); }
    uint8_t gainCode() const { return bytes[4]; }
    uint8_t qCode() const { return bytes[5]; }
    void setFrequency(float hz) { put(0, hz); }
    void setGainCode(uint8_t code) { bytes[4] = code; }
    void setQCode(uint8_t code) { bytes[5] = code; }
};

// ---- Channel module -----------------------------------------------------------------

struct ChannelRecord : ByteRecord<238> {
    enum Offset {
        ROUTING = 0, MUTE = 28, PHASE = 29, GAIN = 30, DELAY = 34, CROSSOVER = 38,
        EQ_BYPASS = 50, FREQ_TYPE = 51, BANDS = 52,
    };

    uint8_t routing(int slot) const { return bytes[ROUTING + slot]; }
    void setRouting(int slot, uint8_t value) { bytes[ROUTING + slot] = value; }
    RouteRow routingRow() const { return get<RouteRow>(ROUTING); }
    void setRoutingRow(const RouteRow& row) { put(ROUTING, row); }
    uint8_t mute() const { return bytes[MUTE]; }
    void setMute(uint8_t value) { bytes[MUTE] = value; }
    uint8_t phase() const { return bytes[PHASE]; }
    void setPhase(uint8_t value) { bytes[PHASE] = value; }
    float gain() const { return get<float>(GAIN); }
    void setGain(float db) { put(GAIN, db); }
    float delay() const { return get<float>(DELAY); }
    void setDelay(float ms) { put(DELAY, ms); }
    CrossoverSettings crossover() const { return get<CrossoverSettings>(CROSSOVER); }
    void setCrossover(const CrossoverSettings& settings) { put(CROSSOVER, settings); }
    uint8_t eqBypass() const { return bytes[EQ_BYPASS]; }
    void setEqBypass(uint8_t value) { bytes[EQ_BYPASS] = value; }
    uint8_t freqType() const { return bytes[FREQ_TYPE]; }
    void setFreqType(uint8_t value) { bytes[FREQ_TYPE] = value; }
    // index 0 is band 1
    EqBandSettings band(int index) const { return get<EqBandSettings>(BANDS + 6 * index); }
    void setBand(int index, const EqBandSettings& band) { put(BANDS + 6 * index, band); }
};

// ---- System module (module 0) -------------------------------------------------------

constexpr int SYSTEM_RECORD_FIXED_SIZE = 141;
constexpr int SYSTEM_RECORD_MAX_TEXT = 255;

// Bytes of a system record with n text bytes.
constexpr int systemRecordLength(int textLength) { return SYSTEM_RECORD_FIXED_SIZE + 1 + textLength; }

// 141 fixed bytes, the text length n, n text bytes. Bytes that nothing reads are kept.
struct SystemRecord : ByteRecord<397> {
    enum Offset {
        CURRENT_PRESET = 6, DELAY_UNIT = 7, MASTER_VOLUME = 8, MASTER_MUTE = 12,
        MAIN_SOURCE = 13, HIGH_LEVEL_GAIN = 14, BLUETOOTH_GAIN = 18, USB_GAIN = 22,
        NOISE_GATE = 26, LINK_MATRIX_OUTPUT = 36, LINK_MATRIX_INPUT = 68, SOURCE_MODE = 100,
        MIXER_SOURCE = 101, BRIDGE_MATRIX = 109, TEXT_LENGTH = 141, TEXT = 142,
    };

    int length() const { return systemRecordLength(textLength()); }
    uint8_t currentPreset() const { return bytes[CURRENT_PRESET]; }
    uint8_t delayUnit() const { return bytes[DELAY_UNIT]; }
    float masterVolume() const { return get<float>(MASTER_VOLUME); }
    uint8_t masterMute() const { return bytes[MASTER_MUTE]; }
    uint8_t mainSource() const { return bytes[MAIN_SOURCE]; }
    float highLevelGain() const { return get<float>(HIGH_LEVEL_GAIN); }
    float bluetoothGain() const { return get<float>(BLUETOOTH_GAIN); }
    float usbGain() const { return get<float>(USB_GAIN); }
    float noiseGate() const { return get<float>(NOISE_GATE); }
    LinkMatrix linkMatrixOutput() const { return get<LinkMatrix>(LINK_MATRIX_OUTPUT); }
    LinkMatrix linkMatrixInput() const { return get<LinkMatrix>(LINK_MATRIX_INPUT); }
    // The link matrix of the view: input view at 68, output view at 36.
    LinkMatrix linkMatrix(bool inputView) const { return inputView ? linkMatrixInput() : linkMatrixOutput(); }
    uint8_t sourceMode() const { return bytes[SOURCE_MODE]; }
    uint8_t mixerSource() const { return bytes[MIXER_SOURCE]; }
    BridgeMatrix bridgeMatrix() const { return get<BridgeMatrix>(BRIDGE_MATRIX); }
    uint8_t textLength() const { return bytes[TEXT_LENGTH]; }
    QByteArray text() const { return QByteArray(reinterpret_cast<const char*>(bytes + TEXT), textLength()); }

    void setCurrentPreset(uint8_t value) { bytes[CURRENT_PRESET] = value; }
    void setDelayUnit(uint8_t value) { bytes[DELAY_UNIT] = value; }
    void setMasterVolume(float value) { put(MASTER_VOLUME, value); }
    void setMasterMute(uint8_t value) { bytes[MASTER_MUTE] = value; }
    void setMainSource(uint8_t value) { bytes[MAIN_SOURCE] = value; }
    void setHighLevelGain(float value) { put(HIGH_LEVEL_GAIN, value); }
    void setBluetoothGain(float value) { put(BLUETOOTH_GAIN, value); }
    void setUsbGain(float value) { put(USB_GAIN, value); }
    void setNoiseGate(float value) { put(NOISE_GATE, value); }
    void setLinkMatrixOutput(const LinkMatrix& matrix) { put(LINK_MATRIX_OUTPUT, matrix); }
    void setLinkMatrixInput(const LinkMatrix& matrix) { put(LINK_MATRIX_INPUT, matrix); }
    void setSourceMode(uint8_t value) { bytes[SOURCE_MODE] = value; }
    void setMixerSource(uint8_t value) { bytes[MIXER_SOURCE] = value; }
    void setBridgeMatrix(const BridgeMatrix& matrix) { put(BRIDGE_MATRIX, matrix); }
    void setText(const QByteArray& text);
};

// Reads 142 + n bytes (n at byte 141); the rest of the result stays zero.
SystemRecord systemRecordFromBytes(const uint8_t* bytes);

// ---- Heartbeat and device information -----------------------------------------------

constexpr int HEARTBEAT_STATUS_SIZE = 7;

struct HeartbeatStatus : ByteRecord<HEARTBEAT_STATUS_SIZE> {
    // 1 the mixer source, any other value the main source; also the source priority.
    uint8_t activeSource() const { return bytes[1]; }
    uint8_t sourceIndex() const { return bytes[2]; }
    float masterVolume() const { return get<float>(3); }
    void setActiveSource(uint8_t value) { bytes[1] = value; }
    void setSourceIndex(uint8_t value) { bytes[2] = value; }
    void setMasterVolume(float value) { put(3, value); }
};

constexpr int CROSSOVER_LIMIT_COUNT = 9;
constexpr int DEVICE_CONSTANTS_SIZE = 44;

// Eight bytes (byte 2 the sample-rate code 1, 2 or 3), then nine float32 crossover
// frequencies: the filter range and the speaker-type presets.
struct DeviceConstants : ByteRecord<DEVICE_CONSTANTS_SIZE> {
    uint8_t sampleRateCode() const { return bytes[2]; }
    void setSampleRateCode(uint8_t code) { bytes[2] = code; }
    float crossoverLimit(int index) const { return get<float>(8 + 4 * index); }
    void setCrossoverLimit(int index, float hz) { put(8 + 4 * index, hz); }
};

static_assert(sizeof(CrossoverSettings) == 12, "CrossoverSettings is 12 bytes");
static_assert(sizeof(EqBandSettings) == 6, "EqBandSettings is 6 bytes");
static_assert(sizeof(ChannelRecord) == 238, "ChannelRecord is 238 bytes");
static_assert(sizeof(SystemRecord) == 397, "a SystemRecord is at most 397 bytes");
static_assert(sizeof(HeartbeatStatus) == 7, "HeartbeatStatus is 7 bytes");
static_assert(sizeof(DeviceConstants) == 44, "deviceConstants is 44 bytes");
static_assert(ChannelRecord::BANDS + 6 * EQ_BAND_COUNT == 238, "31 bands fill the record");

// The device constants until the device reports its own: 19.6 and 20600 Hz, then
// 2200, 1000, 300, 2200, 300, 600 and 1600 Hz.
DeviceConstants defaultDeviceConstants();

// ---- Band codes -----------------------------------------------------------------------

// The device's codes: gain (code - 120) / 10 dB for codes 0 .. 240, Q code / 10 for
// codes 4 .. 150.
constexpr int BAND_GAIN_CODE_MIN = 0;
constexpr int BAND_GAIN_CODE_ZERO_DB = 120;
constexpr int BAND_GAIN_CODE_MAX = 240;
constexpr int BAND_Q_CODE_MIN = 4;
constexpr int BAND_Q_CODE_MAX = 150;

float bandGainFromCode(uint8_t gainCode);  // (code - 120) / 10
float bandQFromCode(uint8_t qCode);        // code / 10

// A value to its code: the nearest tenth, inside the codes' range. One rule for the
// band write and the preset caches, so both carry what the screen shows. A gain that
// is not a number is 0 dB, a Q that is not a number the lowest Q.
uint8_t bandGainCode(float gainDb);
uint8_t bandQCode(float q);

// A band as the device and the preset caches take it.
EqBandSettings bandSettings(float frequency, float gainDb, float q);

#endif // CHANNELRECORDS_H
