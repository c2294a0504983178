/*
 * Checks the byte layouts and value codes of the device records: objects are loaded from raw
 * arrays, read through their accessors, changed, and compared with the bytes again. Many expected
 * offsets are written as plain numbers, so a moved field shows up as a wrong byte. The reply tests
 * wrap frames built from hex text in a ReplyBuffer and read past their ends on purpose, where
 * zeros are expected. The tests share no state, so their order does not matter.
 */
#include "device/channelrecords.h"
#include "device/replyframe.h"
#include "device/requestdata.h"
#include "device/transport/systemrequest.h"

#include <QTest>

#include <cstring>

class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void bandCodes_data();
    void bandCodes();
    void channelRecordRoundTrip();
    void systemRecordLengths();
    void systemRequestReplyLimit();
    void carriedCopiesAndPaths();
    void shortReplyReadsZero();
    void replyShapes();
};

// One rule for the band write and the preset caches: the nearest tenth, inside the
// codes' range.
void TestRecords::bandCodes_data()
{
    QTest::addColumn<bool>("isGain");
    QTest::addColumn<float>("value");
    QTest::addColumn<int>("code");

    // A gain code is the gain plus 12 dB, counted in tenths, from 0 to 240. 0.29999 + 12 is
    // 122.9999 tenths and must round to 123; cutting off the fraction would give 122.
    QTest::newRow("gain held just below 0.3 dB") << true << 0.29999f << 123;
    QTest::newRow("gain 3.57 dB") << true << 3.57f << 156;
    QTest::newRow("gain 1.95 dB") << true << 1.95f << 140;
    QTest::newRow("gain -0.3 dB") << true << -0.3f << 117;
    QTest::newRow("gain -0.1 dB") << true << -0.1f << 119;
    QTest::newRow("gain 0 dB") << true << 0.0f << 120;
    QTest::newRow("gain +12 dB") << true << 12.0f << 240;
    QTest::newRow("gain -12 dB") << true << -12.0f << 0;
    QTest::newRow("gain far out of range clamps") << true << -1000.0f << 0;
    QTest::newRow("gain above the range clamps") << true << 30.0f << 240;
    QTest::newRow("gain NaN is 0 dB") << true << std::numeric_limits<float>::quiet_NaN() << 120;
    // A Q code is Q in tenths with no offset, held between 4 and 150: 4.34 is 43.4 tenths and
    // gives 43, while 4.36 gives 44. NaN fails every range comparison, so it needs a fixed result
    // of its own, here 4.
    QTest::newRow("Q 0.7") << false << 0.7f << 7;
    QTest::newRow("Q 4.34") << false << 4.34f << 43;
    QTest::newRow("Q 4.36") << false << 4.36f << 44;
    QTest::newRow("Q negative clamps") << false << -2.0f << 4;
    QTest::newRow("Q infinite clamps") << false << std::numeric_limits<float>::infinity() << 150;
    QTest::newRow("Q NaN is the lowest") << false << std::numeric_limits<float>::quiet_NaN() << 4;
}

void TestRecords::bandCodes()
{
    QFETCH(bool, isGain);
    QFETCH(float, value);
    QFETCH(int, code);

    QCOMPARE(int(isGain ? bandGainCode(value) : bandQCode(value)), code);
    // The code reads back as a value that gives the same code.
    const float back = isGain ? bandGainFromCode(uint8_t(code)) : bandQFromCode(uint8_t(code));
    QCOMPARE(int(isGain ? bandGainCode(back) : bandQCode(back)), code);
}

void TestRecords::channelRecordRoundTrip()
{
    uint8_t bytes[ChannelRecord::SIZE];
    // The step of 7 makes neighbouring bytes differ, and the pattern repeats only after 256 bytes,
    // so a read at a slightly wrong offset does not match by chance.
    for (int i = 0; i < ChannelRecord::SIZE; ++i)
        bytes[i] = uint8_t(i * 7 + 3);
    // Band 5: gain code 117, Q code 14 means -0.3 dB at Q 1.4.
    const int band5 = 52 + 4 * 6;
    // band() counts from 0, so band 5 is band(4) and starts at 52 + 24 = 76; its gain code is byte
    // 80 and its Q code byte 81.
    bytes[band5 + 4] = 117;
    bytes[band5 + 5] = 14;
    const float gain = -4.5f;
    const float highPass = 80.0f;
    std::memcpy(bytes + 30, &gain, 4);
    std::memcpy(bytes + 38, &highPass, 4);

    ChannelRecord record;
    record.load(bytes);
    QCOMPARE(record.gain(), -4.5f);
    QCOMPARE(record.mute(), bytes[28]);
    QCOMPARE(record.routing(27), bytes[27]);
    QCOMPARE(record.freqType(), bytes[51]);
    QCOMPARE(record.eqBypass(), bytes[50]);
    QCOMPARE(bandGainFromCode(record.band(4).gainCode()), -0.3f);
    QCOMPARE(bandQFromCode(record.band(4).qCode()), 1.4f);
    QCOMPARE(record.crossover().highPass().frequency, 80.0f);
    QCOMPARE(record.crossover().highPass().slope, bytes[42]);
    QCOMPARE(record.crossover().lowPass().family, bytes[49]);

    record.setDelay(2.5f);
    CrossoverSettings crossover = record.crossover();
    // The new slope goes back through two setters: setLowPass() puts the filter into the local
    // settings, and setCrossover() puts those into the record. Without the second call byte 48
    // would keep its old value.
    CrossoverFilter lowPass = crossover.lowPass();
    lowPass.slope = 7;
    crossover.setLowPass(lowPass);
    record.setCrossover(crossover);
    uint8_t back[ChannelRecord::SIZE];
    record.store(back);
    float delay = 0;
    std::memcpy(&delay, back + 34, 4);
    QCOMPARE(delay, 2.5f);
    QCOMPARE(back[48], uint8_t(7));
    // Every other byte comes back as it was.
    for (int i = 0; i < ChannelRecord::SIZE; ++i) {
        // Bytes 34 to 37 hold the delay and byte 48 the low-pass slope, the two fields changed
        // above.
        if ((i < 34 || i >= 38) && i != 48)
            QCOMPARE(back[i], bytes[i]);
    }
}

void TestRecords::systemRecordLengths()
{
    QCOMPARE(systemRecordLength(0), 142);
    QCOMPARE(systemRecordLength(255), 397);

    uint8_t bytes[400];
    // The source holds 0xAB behind the record's end too, so the 0 expected at index 145 cannot
    // have been copied from it. Byte 141 is the text length: 3 gives 142 + 3 = 145.
    std::memset(bytes, 0xAB, sizeof(bytes));
    bytes[141] = 3;
    const uint16_t row = 0x0103;
    std::memcpy(bytes + 68, &row, 2);
    const SystemRecord record = systemRecordFromBytes(bytes);
    QCOMPARE(record.length(), 145);
    QCOMPARE(record.linkMatrix(true)[0], row);
    QCOMPARE(record.linkMatrix(false)[0], uint16_t(0xABAB));
    QCOMPARE(record.text(), QByteArray(3, char(0xAB)));
    QCOMPARE(record.bytes[145], uint8_t(0));  // past the 142 + n bytes nothing is read
    QCOMPARE(record.bytes[5], uint8_t(0xAB)); // unread bytes are kept

    const DeviceConstants constants = defaultDeviceConstants();
    QCOMPARE(constants.crossoverLimit(0), 19.6f);
    QCOMPARE(constants.crossoverLimit(3), 1000.0f);
    QCOMPARE(constants.crossoverLimit(8), 1600.0f);
}

void TestRecords::systemRequestReplyLimit()
{
    SystemRequest request;
    QCOMPARE(request.status(), 0);
    QCOMPARE(request.sendCount(), 0);
    QVERIFY(!request.origin());

    QByteArray reply(FRAME_BUFFER_SIZE, char(0x11));
    request.setRecvData(reinterpret_cast<const uint8_t*>(reply.constData()), reply.size());
    QCOMPARE(request.getRecvLength(), 1025);

    const QByteArray longer(FRAME_BUFFER_SIZE + 1, char(0x22));
    request.setRecvData(reinterpret_cast<const uint8_t*>(longer.constData()), longer.size());
    // The length could not tell a refused reply from a cut one, since both would give 1025. The
    // first byte can: it must still be the 0x11 of the earlier reply.
    QCOMPARE(request.getRecvLength(), 1025);
    QCOMPARE(request.recvBuffer()[0], uint8_t(0x11));

    uint8_t copy[FRAME_BUFFER_SIZE];
    int length = 0;
    request.getRecvData(copy, &length);
    QCOMPARE(length, 1025);

    request.countSend();
    request.countSend();
    QCOMPARE(request.sendCount(), 2);
}

void TestRecords::carriedCopiesAndPaths()
{
    auto* data = new RequestData;
    ChannelRecord record;
    record.setGain(3.0f);
    // The code 7 goes into byte 0, and the record is copied into the same payload from byte 9 on.
    // The stored pointer leads to that copy, so it is valid only as long as this RequestData
    // exists.
    carryRecordCopy(data->payload, REQUEST_PAYLOAD_SIZE, 7, record.bytes, ChannelRecord::SIZE);
    QCOMPARE(data->payload[0], uint8_t(7));
    const auto* carried = loadRecordPointer<ChannelRecord>(data->payload + CARRIED_POINTER_OFFSET);
    QCOMPARE(static_cast<const void*>(carried), static_cast<const void*>(data->payload + 9));
    QCOMPARE(carried->gain(), 3.0f);
    delete data;

    // A path is never cut, whatever its length or script.
    const QString path = QDir::tempPath() + "/" + QString(300, QChar(0x9884)) + "/预设.dat";
    auto* save = new SystemData;
    save->function = SYSTEM_FUNCTION_SAVE_PRESET_FILE;
    setSystemPath(save, path);
    // param stores just the address of the image array, so the request owns the array from here on
    // and must be released through deleteSystemRequestData(); a plain delete would leave the image
    // behind.
    storeRecordPointer(save->param + SYSTEM_IMAGE_POINTER_OFFSET, new uint8_t[7147]);
    QCOMPARE(systemPath(save), path);
    deleteSystemRequestData(save);  // frees path and image: the leak checker sees to it

    auto* connect = new SystemData;
    connect->function = SYSTEM_FUNCTION_CONNECT;
    setSystemInt(connect, 2);
    QCOMPARE(systemInt(connect), 2);
    deleteSystemRequestData(connect);
}

void TestRecords::shortReplyReadsZero()
{
    // A heartbeat of 9 bytes: status bytes past the reply read as 0.
    const QByteArray reply = QByteArray::fromHex("e0a20b00b00015" "0102");
    // Seven header bytes come before the data, which leaves two: 01 for status byte 0 and 02 for
    // the active source. The source index and the volume would lie behind the end.
    const ReplyBuffer buffer(reinterpret_cast<const uint8_t*>(reply.constData()), reply.size());
    const HeartbeatStatus status = buffer.heartbeat();
    QCOMPARE(status.bytes[0], uint8_t(1));
    QCOMPARE(status.activeSource(), uint8_t(2));
    QCOMPARE(status.sourceIndex(), uint8_t(0));
    QCOMPARE(status.masterVolume(), 0.0f);
    QVERIFY(!buffer.isAcknowledgement());

    const ReplyBuffer empty(nullptr, 0);
    QCOMPARE(empty.module(), uint8_t(0));
    QCOMPARE(empty.versionText(), QByteArray());
    // Index 5000 lies outside the 1025-byte buffer altogether; a float at 1023 would span bytes
    // 1023 to 1026 and cross its end.
    QCOMPARE(empty.byteAt(5000), uint8_t(0));
    QCOMPARE(empty.floatAt(1023), 0.0f);
}

void TestRecords::replyShapes()
{
    // Version: 40 text bytes without NUL yield the first 30.
    QByteArray version = QByteArray::fromHex("e0a20000b00009") + QByteArray(40, 'V');
    ReplyBuffer versionReply(reinterpret_cast<const uint8_t*>(version.constData()), version.size());
    QCOMPARE(versionReply.versionText(), QByteArray(30, 'V'));
    QCOMPARE(versionReply.firmwareText(), QByteArray(40, 'V'));

    // Device information with n = 2 skipped bytes, then the constants.
    QByteArray info = QByteArray::fromHex("e0a20000b000f0" "02" "aaaa");
    DeviceConstants constants = defaultDeviceConstants();
    constants.setSampleRateCode(3);
    constants.setCrossoverLimit(1, 24000.0f);
    info += QByteArray(reinterpret_cast<const char*>(constants.bytes), DeviceConstants::SIZE);
    ReplyBuffer infoReply(reinterpret_cast<const uint8_t*>(info.constData()), info.size());
    QCOMPARE(infoReply.deviceInfoLength(), 47);
    QCOMPARE(infoReply.deviceConstants().sampleRateCode(), uint8_t(3));
    QCOMPARE(infoReply.deviceConstants().crossoverLimit(1), 24000.0f);

    const QByteArray ack = QByteArray::fromHex("eebb0000");
    ReplyBuffer ackReply(reinterpret_cast<const uint8_t*>(ack.constData()), ack.size());
    QVERIFY(ackReply.isAcknowledgement());
    QCOMPARE(ackReply.floatAt(REPLY_VALUE_OFFSET), 0.0f);  // noise-auto result of a 4-byte ack
    const QByteArray refusal = QByteArray::fromHex("ee55");
    QVERIFY(ReplyBuffer(reinterpret_cast<const uint8_t*>(refusal.constData()), 2).isRefusal());

    // Fields of two bytes are little-endian: f000 is address 0x00F0, f0 is the length 240, 3720 is
    // 0x2037 = 8247, and 05 is the mode id. The chunk's data begins right behind it.
    const QByteArray chunk = QByteArray::fromHex("e0a20000b000f1" "f000" "f0" "3720" "05" "0102");
    ReplyBuffer chunkReply(reinterpret_cast<const uint8_t*>(chunk.constData()), chunk.size());
    QCOMPARE(int(chunkReply.archiveChunk().startAddress), 0xF0);
    QCOMPARE(int(chunkReply.archiveChunk().length), 240);
    QCOMPARE(int(chunkReply.archiveChunk().modeSize), 8247);
    QCOMPARE(int(chunkReply.archiveChunk().modeId), 5);
    QCOMPARE(chunkReply.archiveChunkData()[1], uint8_t(2));
}

QTEST_APPLESS_MAIN(TestRecords)
#include "tst_records.moc"
