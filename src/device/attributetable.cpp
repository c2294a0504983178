/*
 * Gives each attribute id its module and address byte and builds lists of attribute objects from
 * that one table. The table is computed at compile time, so lookups need no setup call and the
 * rows never change at run time. appendAttributes fills a list for the output view,
 * rebuildAttributeList replaces its objects for either view, and findAttributeIn searches it.
 * recordFieldOf does not use the table: it repeats the 40 ids per channel arithmetic to find which
 * bytes of a module record a write changes.
 */
#include "device/attributetable.h"

#include "device/requestdata.h"
#include "device/ustreldeviceattribute.h"
#include "device/wire/wireformat.h"

#include <array>

// Starts in the output view. Nothing below reads this flag: rebuildAttributeList takes the view as
// an argument, so changing the flag alone leaves the modules in an existing list as they were.
std::atomic<bool> inputAndOutputMode { false };

namespace {

struct AttributeRow {
    uint8_t module;
    uint8_t address;
};

constexpr std::array<AttributeRow, ATTRIBUTE_COUNT> buildTable()
{
    std::array<AttributeRow, ATTRIBUTE_COUNT> rows {};
    for (int id = 0; id <= 41; ++id)
        rows[id] = { 0, uint8_t(id) };
    // Breaks the rule of the loop above, where the address equals the id.
    rows[42] = { 0, 48 };
    rows[Melkar_System_MainSource] = { SYSTEM_MODULE, ADDRESS_MAIN_SOURCE };
    rows[Melkar_System_MixerSource] = { SYSTEM_MODULE, ADDRESS_MIXER_SOURCE };
    rows[Melkar_System_DeviceInfo] = { SYSTEM_MODULE, ADDRESS_DEVICE_INFO };
    rows[Melkar_System_Archive] = { SYSTEM_MODULE, ADDRESS_ARCHIVE };
    for (int id = CHANNEL_ATTRIBUTE_FIRST; id <= CHANNEL_ATTRIBUTE_LAST; ++id) {
        // Id 90 lies 43 past the first channel id, so it is channel 2 with k = 3: module 2,
        // address 3. Only k = 39, the frequency type, leaves the pattern and goes to address 48.
        const int channel = 1 + (id - CHANNEL_ATTRIBUTE_FIRST) / 40;
        const int k = (id - CHANNEL_ATTRIBUTE_FIRST) % 40;
        rows[id] = { uint8_t(channel), uint8_t(k == CHANNEL_FREQ_TYPE ? 48 : k) };
    }
    // Three ids per module: 687..689 fall on 0x20, and 698 gives 11 / 3 = 3 and 11 % 3 = 2, so
    // module 0x23, address 2.
    for (int id = SOURCE_STYLE_ATTRIBUTE_FIRST; id <= 698; ++id)
        rows[id] = { uint8_t(0x20 + (id - 687) / 3), uint8_t((id - 687) % 3) };
    for (int id = 699; id <= 702; ++id)
        rows[id] = { 0xC0, uint8_t(id - 699) };
    for (int id = 703; id <= 709; ++id)
        rows[id] = { 0xC1, uint8_t(id - 703) };
    // The last of the 711 rows. An id added without a row here would keep the zero default and
    // share module 0, address 0 with id 0.
    rows[710] = { 0xC2, 0 };
    return rows;
}

constexpr std::array<AttributeRow, ATTRIBUTE_COUNT> attributeTable = buildTable();

// These checks stop the build when an id or a range above shifts, instead of letting writes go to
// the wrong address.
static_assert(attributeTable[86].module == 1 && attributeTable[86].address == 48, "frequency type of channel 1");
static_assert(attributeTable[686].module == 16 && attributeTable[686].address == 48, "last channel id");
// The system attributes the wire format knows by address.
static_assert(attributeTable[Melkar_System_Connect_Status].address == ADDRESS_LINK, "link command");
static_assert(attributeTable[Melkar_System_ReadModule].address == ADDRESS_READ_MODULE, "module read");
static_assert(attributeTable[Melkar_System_Version].address == ADDRESS_VERSION, "version");
static_assert(attributeTable[Melkar_System_NoiseGate].address == ADDRESS_NOISE_GATE, "noise gate");
static_assert(attributeTable[Melkar_System_HeartBeat].address == ADDRESS_HEARTBEAT, "heartbeat");
static_assert(attributeTable[Melkar_System_DSPEnable].address == ADDRESS_DSP_ENABLE, "processing switch");
static_assert(attributeTable[700].module == 0xC0 && attributeTable[700].address == 1, "echo volume");

} // namespace

// Channel ids are split into channel and offset by arithmetic, system ids are matched one by one.
// An id without a field gives the default offset -1, so callers must test isValid() before using
// the result.
RecordField recordFieldOf(int attrId)
{
    if (attrId >= CHANNEL_ATTRIBUTE_FIRST && attrId <= CHANNEL_ATTRIBUTE_LAST) {
        const int channel = 1 + (attrId - CHANNEL_ATTRIBUTE_FIRST) / 40;
        const int k = (attrId - CHANNEL_ATTRIBUTE_FIRST) % 40;
        // Bands are tested before the switch because their offset is computed. The last one, k =
        // 38, starts at 52 + 6 * 30 = 232 and ends exactly at the record's 238 bytes.
        if (k >= CHANNEL_EQ_BAND_FIRST && k < CHANNEL_EQ_BAND_FIRST + EQ_BAND_COUNT)
            return { channel, ChannelRecord::BANDS + EqBandSettings::SIZE * (k - CHANNEL_EQ_BAND_FIRST),
                     EqBandSettings::SIZE };
        switch (k) {
        case CHANNEL_ROUTING: return { channel, ChannelRecord::ROUTING, ROUTE_INPUT_SLOTS };
        case CHANNEL_MUTE: return { channel, ChannelRecord::MUTE, 1 };
        case CHANNEL_PHASE: return { channel, ChannelRecord::PHASE, 1 };
        case CHANNEL_GAIN: return { channel, ChannelRecord::GAIN, 4 };
        case CHANNEL_DELAY: return { channel, ChannelRecord::DELAY, 4 };
        case CHANNEL_HIGH_PASS: return { channel, ChannelRecord::CROSSOVER, CROSSOVER_FILTER_SIZE };
        case CHANNEL_LOW_PASS:
            return { channel, ChannelRecord::CROSSOVER + CROSSOVER_FILTER_SIZE, CROSSOVER_FILTER_SIZE };
        case CHANNEL_EQ_BYPASS: return { channel, ChannelRecord::EQ_BYPASS, 1 };
        case CHANNEL_FREQ_TYPE: return { channel, ChannelRecord::FREQ_TYPE, 1 };
        default: return {};
        }
    }
    switch (attrId) {
    case Melkar_System_DelayUnit: return { 0, SystemRecord::DELAY_UNIT, 1 };
    case Melkar_System_Volume: return { 0, SystemRecord::MASTER_VOLUME, 4 };
    // DeviceArchive sends this same attribute with 1 before an import and 0 after it, so its value
    // is not only a user's mute setting.
    case Melkar_System_TransferControl: return { 0, SystemRecord::MASTER_MUTE, 1 };
    case Melkar_System_HighLevelGain: return { 0, SystemRecord::HIGH_LEVEL_GAIN, 4 };
    case Melkar_System_BluetoothGain: return { 0, SystemRecord::BLUETOOTH_GAIN, 4 };
    case Melkar_System_UsbGain: return { 0, SystemRecord::USB_GAIN, 4 };
    case Melkar_System_NoiseGate: return { 0, SystemRecord::NOISE_GATE, 4 };
    case Melkar_System_LinkMatrix: return { 0, SystemRecord::LINK_MATRIX_OUTPUT, int(sizeof(LinkMatrix)) };
    case Melkar_System_LinkMatrixInput: return { 0, SystemRecord::LINK_MATRIX_INPUT, int(sizeof(LinkMatrix)) };
    case Melkar_System_BridgeMatrix: return { 0, SystemRecord::BRIDGE_MATRIX, int(sizeof(BridgeMatrix)) };
    case Melkar_System_MainSource: return { 0, SystemRecord::MAIN_SOURCE, 1 };
    case Melkar_System_MixerSource: return { 0, SystemRecord::MIXER_SOURCE, 1 };
    default: return {};
    }
}

bool isSettingWrite(const RequestData& data)
{
    return data.command == DEVICE_COMMAND_WRITE && data.attrId != Melkar_System_Connect_Status
        && data.attrId != Melkar_System_ModeFile && data.attrId != Melkar_System_Archive;
}

bool attributeTableRow(int id, uint8_t* module, uint8_t* address)
{
    // The range check comes before any output is written, so on false both targets keep their old
    // values.
    if (id < 0 || id >= ATTRIBUTE_COUNT)
        return false;
    *module = attributeTable[size_t(id)].module;
    *address = attributeTable[size_t(id)].address;
    return true;
}

// Adds to whatever the list already holds, so a second call would duplicate every id. The list
// holds raw pointers, which rebuildAttributeList later deletes.
void appendAttributes(QList<UstrelDeviceAttribute*>& attributes)
{
    for (int id = 0; id < ATTRIBUTE_COUNT; ++id) {
        const AttributeRow& row = attributeTable[size_t(id)];
        attributes.append(new UstrelDeviceAttribute(id, row.module, row.address));
    }
}

void rebuildAttributeList(QList<UstrelDeviceAttribute*>& attributes, bool inputView)
{
    // qDeleteAll frees the objects but leaves their pointers in the list, so clear must follow.
    // Pointers obtained earlier from findAttributeIn dangle from here on.
    qDeleteAll(attributes);
    attributes.clear();
    for (int id = 0; id < ATTRIBUTE_COUNT; ++id) {
        const AttributeRow& row = attributeTable[size_t(id)];
        int module = row.module;
        // Only the channel ids move: output modules 1..16 become 0x80..0x8F.
        if (inputView && id >= CHANNEL_ATTRIBUTE_FIRST && id <= CHANNEL_ATTRIBUTE_LAST)
            module += INPUT_MODULE_SHIFT;
        attributes.append(new UstrelDeviceAttribute(id, uint8_t(module), row.address));
    }
}

// A linear search; the returned object still belongs to the list.
UstrelDeviceAttribute* findAttributeIn(const QList<UstrelDeviceAttribute*>& attributes, int16_t id)
{
    for (UstrelDeviceAttribute* attribute : attributes) {
        if (int16_t(attribute->id()) == id)
            return attribute;
    }
    return nullptr;
}
