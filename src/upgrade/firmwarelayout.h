#ifndef FIRMWARELAYOUT_H
#define FIRMWARELAYOUT_H

#include "upgrade/bootloaderprotocol.h"
#include "upgrade/firmwareimagebuffer.h"

#include <QList>
#include <QString>

#include <cstdint>

// Where the code image and the constant data of a firmware file lie. The file is
// "KTW", 0x12, a package count N, then N packages of type (1 byte), length L (32-bit
// little-endian) and L bytes of body. A code package (type 2) holds 4 bytes that are
// not read, then the code image; a constant package (type 4) its 32-bit load address,
// then the data. A later package of either type replaces an earlier one.
struct FirmwareLayout {
    enum PackageType : uint8_t { CODE_PACKAGE = 2, CONSTANTS_PACKAGE = 4 };

    qint64 codeOffset = 0;  // in the file
    uint32_t codeLength = 0;
    qint64 constantsOffset = 0;
    uint32_t constantsLength = 0;
    uint32_t loadAddress = 0;
    uint8_t codeByteFF = 0;           // handed to the bootloader unchanged
    QList<uint8_t> packageTypes;      // in file order, as far as the walk went

    bool hasCode() const { return codeLength > 0; }
    bool hasConstants() const { return constantsLength > 0; }
    // Modulo 2^32, as the information packet carries it: 0xFFFF0000 without a code image.
    uint32_t codeBytesToSend() const { return codeLength - CODE_STREAM_OFFSET; }

    // Word of the code image; this value marks a file built without a boot code.
    static constexpr qint64 BOOT_CODE_LENGTH_OFFSET = 0xE0;
    static constexpr qint64 CODE_BYTE_FF_OFFSET = 0xFF;
};

enum class FirmwareCheck {
    Valid,
    NoImage,         // nothing loaded
    BadSignature,
    BadPackage,      // a package runs past the end of the file, or is too short to hold its fields
    BootCodeLength,  // the code image's boot-code length is 0xFFFFFFFF
    CodeLength,      // a code image of 1 to 0x10000 bytes holds nothing to send
};

// Walks the packages of a loaded file; reads nothing outside it.
FirmwareCheck checkFirmware(const FirmwareImageBuffer& image, FirmwareLayout* layout);
// The log line of a rejection (empty for Valid).
QString firmwareCheckLog(FirmwareCheck check, const FirmwareLayout& layout);
// "01 pkg", ..., "other pkg".
QString packageLog(uint8_t type);

#endif // FIRMWARELAYOUT_H
