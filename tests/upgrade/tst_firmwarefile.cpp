/*
 * Checks how firmware files are loaded, validated and turned into the information packet. The two
 * table-driven tests build files as byte strings, put them in a FirmwareImageBuffer and let
 * checkFirmware fill a FirmwareLayout, whose offsets and lengths are compared with hand-computed
 * ones. The buffer must be filled before the check, and the check must run before the layout is
 * used for the log text or an UpgradeInfoPacket. The remaining tests cover the size limit, failed
 * loads, the check value and reads past the end.
 */
#include "upgrade/firmwareimagebuffer.h"
#include "upgrade/firmwarelayout.h"
#include "upgrade/bootloaderexchange.h"

#include "firmwarefixture.h"

#include <QTemporaryDir>
#include <QTest>

using namespace firmwarefixture;

// QTest keeps table cells as QVariant-style values, so the enum needs a metatype before
// badFiles_data can use it as a column.
Q_DECLARE_METATYPE(FirmwareCheck)

class TestFirmwareFile : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in declaration order and takes a slot's rows from the one
    // with the same name plus _data.
    void goodFiles_data();
    void goodFiles();
    void badFiles_data();
    void badFiles();
    void readsAtMostEightMegabytes();
    void unreadableFileKeepsTheEarlierImage();
    void checkValueAndPadding();
    void informationPacket();

private:
    // Shared by the two tests that load from disk; the directory and its files are removed when
    // the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestFirmwareFile::goodFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("codeOffset");
    QTest::addColumn<uint>("codeLength");
    QTest::addColumn<qint64>("constantsOffset");
    QTest::addColumn<uint>("constantsLength");
    QTest::addColumn<uint>("loadAddress");
    QTest::addColumn<int>("byteFF");
    QTest::addColumn<QList<uint8_t>>("types");

    const QByteArray image = codeImage(0x10000 + 5000);
    // The row below also proves that types 1, 3 and 9 are skipped but still listed, and that bytes
    // after the last counted package are accepted.
    const QByteArray data = constantData(3000);
    // 5 file header + 5 package header + 7 skipped body, then the code package.
    QTest::newRow("every type")
        << file({ { 1, "skipped" }, codePackage(image), { 3, "x" }, constantsPackage(0x08040000, data), { 9, "" } },
                "tail")
        << qint64(5 + 5 + 7 + 5 + 4) << uint(image.size()) << qint64(5 + 12 + 9 + image.size() + 6 + 5 + 4)
        << uint(data.size()) << 0x08040000u << 0x5A << QList<uint8_t> { 1, 2, 3, 4, 9 };

    // The two images differ in length, so the expected offset and size can only come from the
    // second package.
    const QByteArray second = codeImage(0x10000 + 10, 2);
    QTest::newRow("second code package replaces the first")
        << file({ codePackage(codeImage(0x10000 + 70)), codePackage(second) })
        << qint64(5 + 5 + 4 + 0x10000 + 70 + 5 + 4) << uint(second.size()) << qint64(0) << 0u << 0u << 0x5A
        << QList<uint8_t> { 2, 2 };

    QTest::newRow("no packages") << file({}) << qint64(0) << 0u << qint64(0) << 0u << 0u << 0 << QList<uint8_t> {};

    // The body is just the 4-byte word, so the offset is still recorded as 5 + 5 + 4 = 14 while
    // the length stays 0, and the file remains valid.
    QTest::newRow("empty code image is no code image")
        << file({ { 2, word(0) }, constantsPackage(0x100, "abcd") })
        << qint64(14) << 0u << qint64(5 + 9 + 5 + 4) << 4u << 0x100u << 0 << QList<uint8_t> { 2, 4 };

    // The shortest non-empty code image accepted here, leaving one byte to send; badFiles_data
    // holds the 0x10000 case that fails.
    QTest::newRow("code image of 0x10001 bytes")
        << file({ codePackage(codeImage(0x10001)) }) << qint64(14) << 0x10001u << qint64(0) << 0u << 0u << 0x5A
        << QList<uint8_t> { 2 };
}

void TestFirmwareFile::goodFiles()
{
    QFETCH(QByteArray, bytes);
    FirmwareImageBuffer image;
    image.setBytes(bytes);
    FirmwareLayout layout;
    QCOMPARE(checkFirmware(image, &layout), FirmwareCheck::Valid);
    QTEST(layout.codeOffset, "codeOffset");
    QTEST(uint(layout.codeLength), "codeLength");
    QTEST(layout.constantsOffset, "constantsOffset");
    QTEST(uint(layout.constantsLength), "constantsLength");
    QTEST(uint(layout.loadAddress), "loadAddress");
    QTEST(int(layout.codeByteFF), "byteFF");
    QTEST(layout.packageTypes, "types");
    // The subtraction is unsigned, so rows without a code image expect 0xFFFF0000 rather than a
    // negative number.
    QCOMPARE(layout.codeBytesToSend(), layout.codeLength - 0x10000u);
    // The fields in front of the bodies: the unread word, the load address.
    if (layout.hasCode())
        QCOMPARE(image.wordAt(layout.codeOffset - 4), 0xC0DEC0DEu);
    // An offset of 0 means no constants package was found, and reading 4 bytes before it would
    // fall outside the file.
    if (layout.constantsOffset > 0)
        QCOMPARE(image.wordAt(layout.constantsOffset - 4), layout.loadAddress);
}

void TestFirmwareFile::badFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<FirmwareCheck>("check");
    QTest::addColumn<QString>("log");

    // This image is long enough to pass the length check, so rows derived from it fail only
    // through the damage done to them.
    const QByteArray good = file({ codePackage(codeImage(0x10100)) });
    QTest::newRow("empty") << QByteArray() << FirmwareCheck::NoImage << "Please open code file";
    QTest::newRow("three bytes") << QByteArray("KTW") << FirmwareCheck::BadSignature << "code file errror";
    // Flipping one bit in each of the four signature bytes shows that all are compared, and that
    // letter case matters: K becomes k.
    for (int i = 0; i < 4; ++i) {
        QByteArray wrong = good;
        wrong[i] = char(wrong[i] ^ 0x20);
        QTest::addRow("signature byte %d", i) << wrong << FirmwareCheck::BadSignature << "code file errror";
    }
    const QString outside = "pkg length error";
    QTest::newRow("no count") << QByteArray("KTW\x12", 4) << FirmwareCheck::BadPackage << outside;
    QTest::newRow("counted package missing") << file({}).replace(4, 1, "\x01") << FirmwareCheck::BadPackage
                                             << outside;
    QTest::newRow("header cut") << QByteArray("KTW\x12\x01\x02\x10\x00", 8) << FirmwareCheck::BadPackage << outside;
    QTest::newRow("package longer than the file") << good.left(good.size() - 1) << FirmwareCheck::BadPackage
                                                  << outside;
    // The length field starts at 6, after the 5-byte file header and the type byte. Added to the
    // body offset 10 in 32 bits, 0xFFFFFFFF would wrap to 9 and seem to fit.
    QByteArray huge = good;
    huge.replace(6, 4, word(0xFFFFFFFF));
    QTest::newRow("length 0xFFFFFFFF") << huge << FirmwareCheck::BadPackage << outside;
    QTest::newRow("code package too short") << file({ { 2, "abc" } }) << FirmwareCheck::BadPackage << outside;
    QTest::newRow("constant package too short") << file({ { 4, "ab" } }) << FirmwareCheck::BadPackage << outside;

    // The good package that follows must not hide the error, even though a later code package
    // normally replaces an earlier one.
    QByteArray noBoot = codeImage(0x10100);
    noBoot.replace(0xE0, 4, word(0xFFFFFFFF));
    QTest::newRow("boot code length 0xFFFFFFFF")
        << file({ codePackage(noBoot), codePackage(codeImage(0x10100)) }) << FirmwareCheck::BootCodeLength
        << "boot_code_len error\n";
    QTest::newRow("code image of 0x10000 bytes") << file({ codePackage(codeImage(0x10000)) })
                                                 << FirmwareCheck::CodeLength << "code_len 65536\n";
    QTest::newRow("code image of 1 byte") << file({ codePackage(codeImage(1)) }) << FirmwareCheck::CodeLength
                                          << "code_len 1\n";
}

void TestFirmwareFile::badFiles()
{
    QFETCH(QByteArray, bytes);
    FirmwareImageBuffer image;
    image.setBytes(bytes);
    FirmwareLayout layout;
    const FirmwareCheck check = checkFirmware(image, &layout);
    QTEST(check, "check");
    // The log text quotes the rejected length, such as 65536, so checkFirmware has to store it in
    // the layout even when it fails.
    QTEST(firmwareCheckLog(check, layout), "log");
}

void TestFirmwareFile::readsAtMostEightMegabytes()
{
    QByteArray bytes = file({ constantsPackage(0, constantData(64)) });
    // Pads the file to exactly the limit. The filler lies after the one counted package, so the
    // check still passes.
    bytes.append(QByteArray(int(FirmwareImageBuffer::MAX_FILE_SIZE) - bytes.size(), '\x11'));
    const QString fits = m_dir.filePath("fits.fw");
    const QString over = m_dir.filePath("over.fw");
    QVERIFY(write(fits, bytes));
    QVERIFY(write(over, bytes + 'x'));

    FirmwareImageBuffer image;
    QCOMPARE(image.load(fits), FirmwareImageBuffer::LoadResult::Loaded);
    QCOMPARE(image.length(), 8 * 1024 * 1024);
    FirmwareLayout layout;
    QCOMPARE(checkFirmware(image, &layout), FirmwareCheck::Valid);

    // A known short content makes it visible whether the refused load touched the buffer.
    image.setBytes("KTW");
    QCOMPARE(image.load(over), FirmwareImageBuffer::LoadResult::TooLarge);
    QCOMPARE(image.bytes(), QByteArray("KTW"));
}

void TestFirmwareFile::unreadableFileKeepsTheEarlierImage()
{
    FirmwareImageBuffer image;
    image.setBytes("KTW");
    QCOMPARE(image.load(m_dir.filePath("missing.fw")), FirmwareImageBuffer::LoadResult::CannotOpen);
    // A directory exists but cannot be opened as a file, so it must give the same result as a
    // missing one.
    QCOMPARE(image.load(m_dir.path()), FirmwareImageBuffer::LoadResult::CannotOpen);
    QCOMPARE(image.bytes(), QByteArray("KTW"));
}

void TestFirmwareFile::checkValueAndPadding()
{
    FirmwareImageBuffer image;
    image.setBytes(QByteArray::fromHex("aabbcc34127788"));
    // The value is stored low byte first: 34 12 in the sample reads as 0x1234.
    QCOMPARE(image.checkValue(), uint16_t(0x1234));
    QCOMPARE(QString::asprintf("FileCrc:0x%04XH", unsigned(image.checkValue())), QString("FileCrc:0x1234H"));

    // A block read past the end of the file is filled with zeros.
    uint8_t block[8];
    // Only 12 77 88 remain from offset 4, so the other five bytes must be zeros.
    image.copy(4, block, 8);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(block), 8), QByteArray::fromHex("1277880000000000"));
    // Two bytes remain at offset 5, 77 88, and the little-endian word takes zeros for its upper
    // half.
    QCOMPARE(image.wordAt(5), 0x00008877u);

    // Three bytes are too few to hold a check value, and the result is 0.
    image.setBytes("abc");
    QCOMPARE(image.checkValue(), uint16_t(0));
}

void TestFirmwareFile::informationPacket()
{
    FirmwareImageBuffer image;
    image.setBytes(file({ codePackage(codeImage(0x10000 + 0x1234)), constantsPackage(0x08040000, constantData(77)) }));
    FirmwareLayout layout;
    QCOMPARE(checkFirmware(image, &layout), FirmwareCheck::Valid);
    const UpgradeInfoPacket packet(layout);
    const QByteArray bytes(reinterpret_cast<const char*>(packet.bytes), BOOTLOADER_PACKET_SIZE);
    // Numbers are little-endian: 0x1234 is the code length less 0x10000, 4d is the 77 constant
    // bytes, then come the load address and the single byte 5a.
    QCOMPARE(bytes.left(21), QByteArray::fromHex("63787878 00000000 34120000 4d000000 00000408 5a"));
    QCOMPARE(bytes.mid(21), QByteArray(BOOTLOADER_PACKET_SIZE - 21, '\0'));

    // Without a code image the code field wraps round to 0xFFFF0000.
    const UpgradeInfoPacket empty { FirmwareLayout() };
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(empty.bytes), 21),
             QByteArray::fromHex("63787878 00000000 0000ffff 00000000 00000000 00"));
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it.
QTEST_MAIN(TestFirmwareFile)
#include "tst_firmwarefile.moc"
