#ifndef FIRMWAREFIXTURE_H
#define FIRMWAREFIXTURE_H

// Firmware files for the upgrade tests.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QtEndian>

#include <cstdint>

namespace firmwarefixture {

struct Package {
    uint8_t type;
    QByteArray body;
};

inline QByteArray word(uint32_t value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<uint32_t>(value, bytes.data());
    return bytes;
}

// "KTW" 0x12, the count, the packages, then any trailing bytes.
inline QByteArray file(const QList<Package>& packages, const QByteArray& trailing = {})
{
    QByteArray bytes("KTW\x12", 4);
    bytes.append(char(packages.size()));
    for (const Package& package : packages) {
        bytes.append(char(package.type));
        bytes.append(word(uint32_t(package.body.size())));
        bytes.append(package.body);
    }
    return bytes + trailing;
}

// A code image of the given length whose bytes tell their offset and seed apart; the
// boot-code length word at 0xE0 is 0x1000 and the byte at 0xFF is 0x5A.
inline QByteArray codeImage(int length, int seed = 1)
{
    QByteArray image(length, '\0');
    for (int i = 0; i < length; ++i)
        image[i] = char((i * 7 + i / 251 + seed * 13) & 0xFF);
    if (length >= 0xE4)
        image.replace(0xE0, 4, word(0x1000));
    if (length > 0xFF)
        image[0xFF] = char(0x5A);
    return image;
}

inline Package codePackage(const QByteArray& image)
{
    return { 2, word(0xC0DEC0DE) + image };
}

inline QByteArray constantData(int length)
{
    QByteArray data(length, '\0');
    for (int i = 0; i < length; ++i)
        data[i] = char((i * 11 + i / 509 + 3) & 0xFF);
    return data;
}

inline Package constantsPackage(uint32_t address, const QByteArray& data)
{
    return { 4, word(address) + data };
}

inline bool write(const QString& path, const QByteArray& bytes)
{
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

} // namespace firmwarefixture

#endif // FIRMWAREFIXTURE_H
