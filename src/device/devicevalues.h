#ifndef DEVICEVALUES_H
#define DEVICEVALUES_H

// Process-wide values the device layer keeps for screens that read them outside the
// signal path. The device thread writes them and any thread reads a copy, both under
// one lock.

#include "device/channelrecords.h"

#include <QString>

// Karaoke echo: uint8 on, float32 volume, uint16 delay, uint8 repeat ratio.
struct EchoState : ByteRecord<8> {
    EchoState() { bytes[0] = 1; bytes[7] = 30; }
    uint8_t on() const { return bytes[0]; }
    float volume() const { return get<float>(1); }
    uint16_t delay() const { return get<uint16_t>(5); }
    uint8_t repeatRatio() const { return bytes[7]; }
};

// Karaoke reverb: uint8 on, float32 volume, uint8 dry, uint16 wet, uint8 time,
// uint8 brightness, uint8 bass reverb.
struct ReverbState : ByteRecord<11> {
    ReverbState() { bytes[0] = 1; }
    uint8_t on() const { return bytes[0]; }
    float volume() const { return get<float>(1); }
    uint8_t dryRatio() const { return bytes[5]; }
    uint16_t wetRatio() const { return get<uint16_t>(6); }
    uint8_t time() const { return bytes[8]; }
    uint8_t brightness() const { return bytes[9]; }
    uint8_t bassReverb() const { return bytes[10]; }
};

static_assert(sizeof(EchoState) == 8, "echo block is 8 bytes");
static_assert(sizeof(ReverbState) == 11, "reverb block is 11 bytes");

QString deviceFirmwareVersion();
void setDeviceFirmwareVersion(const QString& version);

EchoState echoState();
void setEchoState(const EchoState& state);
ReverbState reverbState();
void setReverbState(const ReverbState& state);
float directVolume();
void setDirectVolume(float volume);

// Stores the value an answered karaoke write (ids 699..710) carried into the field
// the id names; false for any other id.
bool storeKaraokeValue(int attrId, const uint8_t* payload);

#endif // DEVICEVALUES_H
