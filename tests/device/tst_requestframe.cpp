/*
 * Checks, against frames written out as hex, how a RequestData is turned into device bytes and how
 * the checksums of received frames are summed. A test builds its request with makeRequest and
 * passes it through encode, which returns the bytes after checking the memory behind them.
 * Expected frames hold E0, a second byte, a 16-bit length with the low byte first, command,
 * module, address, payload and checksum. The length counts what follows it, so a frame with no
 * payload and a one-byte checksum is 8 bytes long and carries 4.
 */
#include "device/requestframe.h"
#include "device/transport/systemrequest.h"

#include <QTest>

#include <limits>

#include <cstring>

namespace {

// The caller owns the result. The payload is copied unchecked, so it must fit the payload array;
// payloadLength is left for the test to set.
RequestData* makeRequest(int valueType, uint8_t command, uint8_t module, uint8_t address,
                         const QByteArray& payload = {})
{
    auto* data = new RequestData;
    data->valueType = valueType;
    data->command = command;
    data->module = module;
    data->address = address;
    std::memcpy(data->payload, payload.constData(), size_t(payload.size()));
    return data;
}

// A changed guard byte comes back as text instead of a frame, so the caller's comparison fails.
QByteArray encode(const RequestData& data, int (*encoder)(uint8_t*, const RequestData*) = encodeRequestFrame)
{
    // Guard bytes after the frame show that the encoder writes nothing beyond it.
    QByteArray buffer(FRAME_BUFFER_SIZE + 16, char(0x5A));
    const int length = encoder(reinterpret_cast<uint8_t*>(buffer.data()), &data);
    // Starts at the returned length, not at FRAME_BUFFER_SIZE, so stray bytes behind a short frame
    // are noticed too. A length of 0 requires the whole buffer to be untouched.
    for (int i = length; i < buffer.size(); ++i) {
        if (buffer.at(i) != char(0x5A))
            return QByteArray("wrote past the frame");
    }
    return buffer.left(length);
}

// Keeps the host's byte order: 1.0f gives 00 00 80 3f on a little-endian machine, as the expected
// frames have it.
QByteArray floatBytes(float value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), sizeof(value));
}

} // namespace

// Qt Test runs a slot that has a _data partner once for each row the partner adds.
class TestRequestFrame : public QObject
{
    Q_OBJECT

private slots:
    void encodesFrames_data();
    void encodesFrames();
    void lengthFields_data();
    void lengthFields();
    void olderEncoders();
    void receivedChecksums();
};

void TestRequestFrame::encodesFrames_data()
{
    QTest::addColumn<int>("valueType");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("module");
    QTest::addColumn<int>("address");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("frame");

    QTest::newRow("device information read") << 0 << 0xB0 << 0 << 0xF0 << QByteArray()
        << QByteArray::fromHex("e0a20400b000f080");
    QTest::newRow("byte write to module 3") << 2 << 0xB7 << 3 << 1 << QByteArray::fromHex("01")
        << QByteArray::fromHex("e0a20500b70301019c");
    QTest::newRow("link command") << 2 << 0xB7 << 0 << 3 << QByteArray::fromHex("11")
        << QByteArray::fromHex("e0a20500b7000311ab");
    QTest::newRow("input view gain write") << 3 << 0xB7 << 0x80 << 3 << floatBytes(1.0f)
        << QByteArray::fromHex("e0a20800b780030000803fd9");
    // Input view modules count from 0x80, so channel 14 is 0x80 + 13 = 0x8D.
    QTest::newRow("input view frequency type of channel 14") << 2 << 0xB7 << 0x8D << 48 << QByteArray::fromHex("06")
        << QByteArray::fromHex("e0a20500b78d30065a");
    // The length is 3 + 6 + 8 + 1 = 18, or 0x12, so the zero bytes are counted in it.
    QTest::newRow("EQ band frames 8 zero bytes after its 6")
        << 11 << 0xB7 << 5 << 8 << (floatBytes(1000.0f) + QByteArray::fromHex("960e"))
        << QByteArray::fromHex("e0a21200b70508" "00007a44960e" "0000000000000000" "06");
    // 0xE0 + 0xB7 + 1 + 0 + 0xFA + 0xFB = 0x38D, of which the low byte 8d is sent.
    QTest::newRow("checksum wraps") << 5 << 0xB7 << 1 << 0 << QByteArray::fromHex("fafb")
        << QByteArray::fromHex("e0a20600b70100fafb8d");
    QTest::newRow("value type 32 frames no payload") << 32 << 0xB0 << 0 << 21 << QByteArray::fromHex("ffff")
        << QByteArray::fromHex("e0a20400b00015a5");
    QTest::newRow("negative value type frames no payload") << -1 << 0xB0 << 0 << 21 << QByteArray::fromHex("ff")
        << QByteArray::fromHex("e0a20400b00015a5");
    QTest::newRow("value type 9 is a read without payload") << 9 << 0xB0 << 0 << 9 << QByteArray::fromHex("ff")
        << QByteArray::fromHex("e0a20400b0000999");
}

void TestRequestFrame::encodesFrames()
{
    QFETCH(int, valueType);
    QFETCH(int, command);
    QFETCH(int, module);
    QFETCH(int, address);
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, frame);

    QScopedPointer<RequestData> data(makeRequest(valueType, uint8_t(command), uint8_t(module), uint8_t(address), payload));
    QCOMPARE(encode(*data).toHex(' '), frame.toHex(' '));
}

void TestRequestFrame::lengthFields_data()
{
    QTest::addColumn<int>("valueType");
    QTest::addColumn<int>("declared");   // payloadLength, n at 129..132, or byte 2
    // A block frame is 8 bytes plus the declared length, an upload chunk 9 plus n, an archive
    // chunk 14 plus byte 2. Negative lengths give the bare 8 bytes, and oversized ones stop at
    // 1025.
    QTest::addColumn<int>("frameLength");

    QTest::newRow("matrix block of 32") << 7 << 32 << 40;
    QTest::newRow("block at the buffer limit") << 7 << 1017 << 1025;
    QTest::newRow("block claiming more than fits") << 7 << 5000 << 1025;
    QTest::newRow("negative block length") << 7 << -3 << 8;
    QTest::newRow("upload chunk of 0x80") << 21 << 0x80 << 137;
    QTest::newRow("upload chunk at the limit") << 21 << 1016 << 1025;
    QTest::newRow("upload chunk claiming more than fits") << 21 << 100000 << 1025;
    // 1 + n must not overflow on the way to the bound.
    QTest::newRow("upload chunk of the largest length") << 21 << std::numeric_limits<int32_t>::max() << 1025;
    QTest::newRow("upload chunk of the smallest length") << 21 << std::numeric_limits<int32_t>::min() << 8;
    QTest::newRow("archive chunk of 240") << 31 << 240 << 254;
    QTest::newRow("archive chunk of 0") << 31 << 0 << 14;
}

void TestRequestFrame::lengthFields()
{
    QFETCH(int, valueType);
    QFETCH(int, declared);
    QFETCH(int, frameLength);

    QScopedPointer<RequestData> data(makeRequest(valueType, 0xB7, 0, 5));
    if (valueType == VALUE_TYPE_BLOCK)
        data->payloadLength = declared;
    else if (valueType == VALUE_TYPE_UPLOAD_CHUNK)
        std::memcpy(data->payload + UPLOAD_CHUNK_LENGTH_OFFSET, &declared, sizeof(declared));
    else
        data->payload[2] = uint8_t(declared);
    // Runs after the declared length is stored, so it must step around the bytes that can hold it.
    // The ones elsewhere make the checksum depend on how many payload bytes were framed.
    for (int i = 0; i < REQUEST_PAYLOAD_SIZE; ++i) {
        if (i != 2 && (i < UPLOAD_CHUNK_LENGTH_OFFSET || i > UPLOAD_CHUNK_LENGTH_OFFSET + 3))
            data->payload[i] = 1;
    }

    const QByteArray frame = encode(*data);
    QCOMPARE(frame.size(), frameLength);
    // The casts matter where char is signed: 1021 is stored as fd 03, and fd would otherwise turn
    // negative.
    const int lengthField = uint8_t(frame[2]) | (uint8_t(frame[3]) << 8);
    QCOMPARE(lengthField, frameLength - 4);
    unsigned sum = 0;
    // The sum leaves out the first four bytes and the checksum itself; 0xE0 is added separately
    // below.
    for (int i = 4; i < frame.size() - 1; ++i)
        sum += uint8_t(frame[i]);
    QCOMPARE(uint8_t(frame.back()), uint8_t(sum + 0xE0));
}

void TestRequestFrame::olderEncoders()
{
    QScopedPointer<RequestData> gain(makeRequest(3, 0xB7, 1, 3, floatBytes(1.0f)));
    // Checksum over the first payload byte only.
    QCOMPARE(encode(*gain, encodeRequestFrameA2Short).toHex(), QByteArray("e0a20800b7010300" "00803f" "9b"));
    // 16-bit sum in the last two bytes, LEN one more.
    QCOMPARE(encode(*gain, encodeRequestFrameA2Sum16).toHex(), QByteArray("e0a20900b701030000803f" "5a02"));
    // The same total as above, 0x25A, cut to its low byte.
    QCOMPARE(encode(*gain, encodeRequestFrameA1).toHex(), QByteArray("e0a10800b701030000803f" "5a"));

    // The current encoder's additions are absent from the older ones.
    QScopedPointer<RequestData> band(makeRequest(11, 0xB7, 1, 8, floatBytes(1000.0f)));
    QCOMPARE(encode(*band, encodeRequestFrameA1).size(), 8);
    QScopedPointer<RequestData> legacy(makeRequest(9, 0xB7, 1, 8, QByteArray(8, 1)));
    // Value type 9 carries 8 payload bytes here, while the current encoder frames it without any.
    QCOMPARE(encode(*legacy, encodeRequestFrameA2Short).size(), 16);
    QScopedPointer<RequestData> high(makeRequest(24, 0xB7, 1, 8, QByteArray(2, 1)));
    QCOMPARE(encode(*high, encodeRequestFrameA2Short).size(), 8);
    QCOMPARE(encode(*high, encodeRequestFrameA1).size(), 10);
    QCOMPARE(encode(*band, encodeRequestFrameReserved).size(), 0);

    // Their upload chunks are bounded to the send buffer too.
    QScopedPointer<RequestData> chunk(makeRequest(21, 0xB7, 0, 5));
    const int32_t largest = std::numeric_limits<int32_t>::max();
    std::memcpy(chunk->payload + UPLOAD_CHUNK_LENGTH_OFFSET, &largest, sizeof(largest));
    // With two checksum bytes the payload has to give up one byte to stay within the same total.
    QCOMPARE(encode(*chunk, encodeRequestFrameA2Sum16).size(), FRAME_BUFFER_SIZE);
    QCOMPARE(encode(*chunk, encodeRequestFrameA1).size(), FRAME_BUFFER_SIZE);
}

void TestRequestFrame::receivedChecksums()
{
    const QByteArray reply = QByteArray::fromHex("e0a20600b70100fafb8d");
    const auto* bytes = reinterpret_cast<const uint8_t*>(reply.constData());
    // Only the command, module and address part is cut to 8 bits: 0x198 becomes 0x98, and the
    // result is 0x28D. Its low byte matches the frame's last byte, 8d.
    QCOMPARE(frameChecksum(bytes, reply.size()), 0xFA + 0xFB + ((0xE0 + 0xB7 + 0x01) & 0xFF));
    // The last two bytes, fb 8d, are taken as the checksum here, so fb is not summed.
    QCOMPARE(frameChecksumSum16(bytes, reply.size()), 0xFA + 0xE0 + 0xB7 + 0x01);
    // A length field larger than the bytes received reads no further than them.
    const QByteArray truncated = QByteArray::fromHex("e0a2ff00b70100fa");
    // The length claims 255 bytes but four follow it, so the final fa counts as payload instead of
    // being left out as a checksum.
    QCOMPARE(frameChecksum(reinterpret_cast<const uint8_t*>(truncated.constData()), truncated.size()),
             0xFA + ((0xE0 + 0xB7 + 0x01) & 0xFF));
}

QTEST_APPLESS_MAIN(TestRequestFrame)
#include "tst_requestframe.moc"
