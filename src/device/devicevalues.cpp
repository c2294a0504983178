/*
 * Keeps one process-wide set of the firmware version and the karaoke settings behind a single
 * mutex. Each getter and setter holds it for one copy, so a caller works on its own copy and hands
 * it back through the setter. An answered karaoke write skips that round trip and patches one
 * field in place.
 */
#include "device/devicevalues.h"

#include "device/attributetable.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

// Guards every value below.
QMutex& valuesLock()
{
    static QMutex lock;
    return lock;
}

struct Values {
    QString firmwareVersion;
    EchoState echo;
    ReverbState reverb;
    float direct = 0.0f;
};

Values& values()
{
    // Built at the first call, so echo starts switched on with a repeat ratio of 30 until
    // something is stored.
    static Values stored;
    return stored;
}

// Byte offset and width of each karaoke id's field in its block.
struct KaraokeField {
    int offset;
    int width;
};

constexpr KaraokeField echoFields[] = { { 0, 1 }, { 1, 4 }, { 5, 2 }, { 7, 1 } };
constexpr KaraokeField reverbFields[] = { { 0, 1 }, { 1, 4 }, { 5, 1 }, { 6, 2 }, { 8, 1 }, { 9, 1 }, { 10, 1 } };

} // namespace

QString deviceFirmwareVersion()
{
    QMutexLocker locker(&valuesLock());
    return values().firmwareVersion;
}

void setDeviceFirmwareVersion(const QString& version)
{
    QMutexLocker locker(&valuesLock());
    values().firmwareVersion = version;
}

EchoState echoState()
{
    QMutexLocker locker(&valuesLock());
    return values().echo;
}

void setEchoState(const EchoState& state)
{
    QMutexLocker locker(&valuesLock());
    values().echo = state;
}

ReverbState reverbState()
{
    QMutexLocker locker(&valuesLock());
    return values().reverb;
}

void setReverbState(const ReverbState& state)
{
    QMutexLocker locker(&valuesLock());
    values().reverb = state;
}

float directVolume()
{
    QMutexLocker locker(&valuesLock());
    return values().direct;
}

void setDirectVolume(float volume)
{
    QMutexLocker locker(&valuesLock());
    values().direct = volume;
}

// The payload must hold at least as many bytes as the field is wide, because the table alone sets
// the copy length.
bool storeKaraokeValue(int attrId, const uint8_t* payload)
{
    QMutexLocker locker(&valuesLock());
    if (attrId >= KARAOKE_ATTRIBUTE_FIRST && attrId <= 702) {
        // Id 701 gives index 2, so two bytes go to offset 5, the delay.
        const KaraokeField field = echoFields[attrId - KARAOKE_ATTRIBUTE_FIRST];
        std::memcpy(values().echo.bytes + field.offset, payload, size_t(field.width));
        return true;
    }
    if (attrId >= 703 && attrId <= 709) {
        const KaraokeField field = reverbFields[attrId - 703];
        std::memcpy(values().reverb.bytes + field.offset, payload, size_t(field.width));
        return true;
    }
    if (attrId == KARAOKE_ATTRIBUTE_LAST) {
        std::memcpy(&values().direct, payload, sizeof(float));
        return true;
    }
    return false;
}
