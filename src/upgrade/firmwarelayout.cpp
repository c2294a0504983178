/*
 * Checks a loaded firmware file and records where its code image and constant data lie, then turns
 * the outcome into log text. checkFirmware() resets the layout, tests the signature and walks the
 * packages by their own length fields, stopping at the first error. The layout then keeps what was
 * found up to that point, which firmwareCheckLog() uses for the code length it prints.
 */
#include "upgrade/firmwarelayout.h"

namespace {

constexpr char SIGNATURE[] = "KTW\x12";
constexpr int SIGNATURE_SIZE = 4;
constexpr qint64 FIRST_PACKAGE_OFFSET = 5;
constexpr qint64 PACKAGE_HEADER_SIZE = 5;
// The code body's unread leading word, the constant body's load address.
constexpr uint32_t BODY_FIELD_SIZE = 4;
constexpr uint32_t NO_BOOT_CODE = 0xFFFFFFFF;

} // namespace

FirmwareCheck checkFirmware(const FirmwareImageBuffer& image, FirmwareLayout* layout)
{
    *layout = FirmwareLayout();
    const qint64 size = image.length();
    if (size == 0)
        return FirmwareCheck::NoImage;
    if (size < SIGNATURE_SIZE || image.bytes().left(SIGNATURE_SIZE) != QByteArray(SIGNATURE, SIGNATURE_SIZE))
        return FirmwareCheck::BadSignature;
    // A file of exactly 4 bytes can carry the signature but has no package count.
    if (size < FIRST_PACKAGE_OFFSET)
        return FirmwareCheck::BadPackage;

    const int count = image.byteAt(SIGNATURE_SIZE);
    qint64 offset = FIRST_PACKAGE_OFFSET;
    for (int i = 0; i < count; ++i) {
        if (size - offset < PACKAGE_HEADER_SIZE)
            return FirmwareCheck::BadPackage;
        const uint8_t type = image.byteAt(offset);
        const uint32_t length = image.wordAt(offset + 1);
        const qint64 body = offset + PACKAGE_HEADER_SIZE;
        // Recorded before the length check, so the list also names the package at which the walk
        // fails.
        layout->packageTypes.append(type);
        // The header check above keeps size - body at zero or more, and the 64-bit comparison lets
        // a length up to 0xFFFFFFFF be tested without wrapping.
        if (qint64(length) > size - body)
            return FirmwareCheck::BadPackage;
        if (type == FirmwareLayout::CODE_PACKAGE) {
            if (length < BODY_FIELD_SIZE)
                return FirmwareCheck::BadPackage;
            layout->codeOffset = body + BODY_FIELD_SIZE;
            layout->codeLength = length - BODY_FIELD_SIZE;
            if (image.wordAt(layout->codeOffset + FirmwareLayout::BOOT_CODE_LENGTH_OFFSET) == NO_BOOT_CODE)
                return FirmwareCheck::BootCodeLength;
            layout->codeByteFF = layout->codeLength > 0
                ? image.byteAt(layout->codeOffset + FirmwareLayout::CODE_BYTE_FF_OFFSET)
                : 0;
        } else if (type == FirmwareLayout::CONSTANTS_PACKAGE) {
            if (length < BODY_FIELD_SIZE)
                return FirmwareCheck::BadPackage;
            layout->loadAddress = image.wordAt(body);
            layout->constantsOffset = body + BODY_FIELD_SIZE;
            layout->constantsLength = length - BODY_FIELD_SIZE;
        }
        // A first package at offset 5 with length 10 has its body at 10, so the next header is
        // expected at 20.
        offset = body + length;
    }
    // Tested after the walk because a later code package replaces an earlier one. A length of 0
    // passes, so a file with constants alone is valid. A length of 0x8000 must stop here:
    // codeBytesToSend() would wrap it to 0xFFFF8000.
    if (layout->codeLength >= 1 && layout->codeLength <= CODE_STREAM_OFFSET)
        return FirmwareCheck::CodeLength;
    return FirmwareCheck::Valid;
}

QString firmwareCheckLog(FirmwareCheck check, const FirmwareLayout& layout)
{
    switch (check) {
    case FirmwareCheck::Valid:
        return {};
    case FirmwareCheck::NoImage:
        return QStringLiteral("Please open code file");
    case FirmwareCheck::BadSignature:
        return QStringLiteral("code file errror");
    case FirmwareCheck::BadPackage:
        return QStringLiteral("pkg length error");
    case FirmwareCheck::BootCodeLength:
        return QStringLiteral("boot_code_len error\n");
    case FirmwareCheck::CodeLength:
        return QString::asprintf("code_len %d\n", int(layout.codeLength));
    }
    return {};
}

QString packageLog(uint8_t type)
{
    switch (type) {
    case 1: return QStringLiteral("01 pkg");
    case 2: return QStringLiteral("02 pkg");
    case 3: return QStringLiteral("03 pkg");
    case 4: return QStringLiteral("04 pkg");
    default: return QStringLiteral("other pkg");
    }
}
