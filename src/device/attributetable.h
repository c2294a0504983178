#ifndef ATTRIBUTETABLE_H
#define ATTRIBUTETABLE_H

// Attribute ids name every device parameter; the table maps each to the device's
// module and address byte.

#include "device/channelrecords.h"

#include <QList>

#include <atomic>
#include <cstdint>

class UstrelDeviceAttribute;

constexpr int ATTRIBUTE_COUNT = 711;

enum DeviceAttributeId : int {
    Melkar_System_FactoryReset = 1,
    Melkar_System_ChannelReset = 2,
    Melkar_System_Connect_Status = 3,
    Melkar_System_ReadModule = 4,
    Melkar_System_ModeFile = 5,
    Melkar_System_Mode = 6,
    Melkar_System_EQReset = 7,
    Melkar_System_Version = 9,
    Melkar_System_DelayUnit = 11,
    Melkar_System_Volume = 12,
    Melkar_System_TransferControl = 13,
    Melkar_System_HighLevelGain = 15,
    Melkar_System_BluetoothGain = 16,
    Melkar_System_UsbGain = 17,
    Melkar_System_NoiseGate = 18,
    Melkar_System_HeartBeat = 21,
    Melkar_System_NoiseAuto = 24,
    Melkar_System_LinkMatrix = 33,
    Melkar_System_LinkMatrixInput = 34,
    Melkar_System_ModeSwitch = 37,
    Melkar_System_DSPEnable = 39,
    Melkar_System_BridgeMatrix = 40,
    Melkar_System_NoiseEnable = 41,
    Melkar_System_FirmwareText = 42,  // no name of its own; nothing sends it
    Melkar_System_MainSource = 43,
    Melkar_System_MixerSource = 44,
    Melkar_System_DeviceInfo = 45,
    Melkar_System_Archive = 46,

    CHANNEL_ATTRIBUTE_FIRST = 47,   // channel n owns 40 n + 7 .. 40 n + 46
    CHANNEL_ATTRIBUTE_LAST = 686,
    SOURCE_STYLE_ATTRIBUTE_FIRST = 687,
    KARAOKE_ATTRIBUTE_FIRST = 699,  // 699..702 echo, 703..709 reverb, 710 direct volume
    KARAOKE_ATTRIBUTE_LAST = 710,
};

// Offsets k of a channel's attribute id 40 n + 7 + k.
enum ChannelAttributeOffset : int {
    CHANNEL_ROUTING = 0,
    CHANNEL_MUTE = 1,
    CHANNEL_PHASE = 2,
    CHANNEL_GAIN = 3,
    CHANNEL_DELAY = 4,
    CHANNEL_HIGH_PASS = 5,
    CHANNEL_LOW_PASS = 6,
    CHANNEL_EQ_BYPASS = 7,
    CHANNEL_EQ_BAND_FIRST = 8,   // band b (1..31) at k = b + 7
    CHANNEL_FREQ_TYPE = 39,
};

constexpr int channelAttributeId(int channel, int offset) { return 40 * channel + 7 + offset; }

// The one-byte code that the firmware takes in attribute 1 as the confirmation of a
// factory reset. It must match what the device firmware expects.
constexpr uint8_t FACTORY_RESET_CONFIRMATION = 0xA5;

// The view flag: true while the input-settings view is shown. Written by the main
// window's view toggle in the GUI thread, read by the device thread.
extern std::atomic<bool> inputAndOutputMode;

// Module input channels start at 0x80; rebuilding for the input view adds this to the
// channel modules 1..16.
constexpr int INPUT_MODULE_SHIFT = 127;
// The module of the last input channel, 141.
constexpr int LAST_INPUT_MODULE = 0x80 + INPUT_CHANNEL_COUNT - 1;

// The bytes of a module record that a write of the attribute sets: a field of the
// channel record of channel 1 .. 16 (of the view the write goes to), or of the system
// record (channel 0). Not valid for attributes that are no field of a record.
struct RecordField {
    int channel = 0;
    int offset = -1;
    int width = 0;
    bool isValid() const { return offset >= 0; }
};
RecordField recordFieldOf(int attrId);

// A write of a setting of the user interface: not the link command, the preset upload
// or the archive, which the device layer makes and answers itself.
struct RequestData;
bool isSettingWrite(const RequestData& data);

// The {module, address} row of an attribute id as stored, or false for ids outside
// the table.
bool attributeTableRow(int id, uint8_t* module, uint8_t* address);

// Appends one object per row, id 0 first, as stored (the output view).
void appendAttributes(QList<UstrelDeviceAttribute*>& attributes);
// Deletes every object and builds the list again for the given view.
void rebuildAttributeList(QList<UstrelDeviceAttribute*>& attributes, bool inputView);
// The first object whose id, taken as 16 bits, equals the given id; null when none.
UstrelDeviceAttribute* findAttributeIn(const QList<UstrelDeviceAttribute*>& attributes, int16_t id);

#endif // ATTRIBUTETABLE_H
