/*
 * Feeds framed requests to a simulated processor and checks both its replies and the state they
 * leave behind. The helpers build a frame, pass it through the processor in report form and unwrap
 * the reply, which the tests then read through a typed buffer or compare byte by byte. Each test
 * creates its own device, so records, scripts and request counts never carry over between tests.
 * The cases run from rejected frames through reads, writes and resets to scripted failures and
 * chunked transfers.
 */
#include "device/attributetable.h"
#include "device/replyframe.h"
#include "support/simulatedprocessor.h"
#include "support/testrequests.h"
#include "device/wire/wireformat.h"

#include <QTest>

#include <cstring>

namespace {

// The defaults suit a plain read, which carries neither a value type nor a payload.
QByteArray frameOf(uint8_t command, uint8_t module, uint8_t address, int valueType = VALUE_TYPE_NONE,
                   const QByteArray& payload = {})
{
    return frameOf(requestData(command, module, address, valueType, payload));
}

// One request through the processor as the bus hands it over; the reply frame back.
QByteArray exchange(SimulatedProcessor& device, const QByteArray& frame, SimOutcome* outcome = nullptr)
{
    // The report has one byte ahead of the frame, filled with zero here.
    const SimOutcome result = device.handleOutputReport(QByteArray(1, '\0') + frame);
    // Stored before the check for an answer, so that a caller can still inspect the outcome of a
    // request that got no reply.
    if (outcome)
        *outcome = result;
    if (!result.answered)
        return {};
    // Bytes 1 and 2 of the report hold the frame length, low byte first, and the frame starts at
    // byte 3. A 38-byte reply has 26 00 there; what follows the frame in the report is cut off.
    // The casts keep length bytes of 0x80 and above from becoming negative.
    const int length = uint8_t(result.report[1]) | (uint8_t(result.report[2]) << 8);
    return result.report.mid(3, length);
}

QByteArray read(SimulatedProcessor& device, uint8_t module, uint8_t address)
{
    return exchange(device, frameOf(DEVICE_COMMAND_READ, module, address));
}

// A whole module is read through address 4 of module 0. The module wanted travels as the single
// payload byte, not in the module field of the frame.
QByteArray moduleRead(SimulatedProcessor& device, uint8_t module)
{
    return exchange(device, frameOf(DEVICE_COMMAND_READ, 0, 4, VALUE_TYPE_BYTE, QByteArray(1, char(module))));
}

QByteArray write(SimulatedProcessor& device, uint8_t module, uint8_t address, int valueType, const QByteArray& payload)
{
    return exchange(device, frameOf(DEVICE_COMMAND_WRITE, module, address, valueType, payload));
}

ReplyBuffer replyOf(const QByteArray& frame)
{
    return ReplyBuffer(reinterpret_cast<const uint8_t*>(frame.constData()), frame.size());
}

} // namespace

class TestSimulatedProcessor : public QObject
{
    Q_OBJECT

private slots:
    void malformedFramesGoUnanswered_data();
    void malformedFramesGoUnanswered();
    void readsInReplyShapes();
    void moduleReads_data();
    void moduleReads();
    void writesLandInTheRecords();
    void factoryReset();
    void scriptsPerRequest();
    void presetUpload();
    void archiveRoundTrip();
};

void TestSimulatedProcessor::malformedFramesGoUnanswered_data()
{
    QTest::addColumn<QByteArray>("frame");
    const QByteArray good = frameOf(DEVICE_COMMAND_READ, 0, 9);
    QByteArray badChecksum = good;
    // Changes only the last byte of an otherwise valid eight-byte frame.
    badChecksum[7] = char(badChecksum[7] + 1);
    QByteArray badMarker = good;
    badMarker[1] = char(0xA1);
    QTest::newRow("checksum") << badChecksum;
    QTest::newRow("marker") << badMarker;
    // The length field says 9, but only four bytes follow it.
    QTest::newRow("length past the frame") << QByteArray::fromHex("E0A20900B0000999");
    QTest::newRow("too short") << QByteArray::fromHex("E0A2");
}

void TestSimulatedProcessor::malformedFramesGoUnanswered()
{
    QFETCH(QByteArray, frame);
    SimulatedProcessor device;
    SimOutcome outcome;
    exchange(device, frame, &outcome);
    QVERIFY(!outcome.answered);
    // A malformed frame is counted apart and stays out of the request log, so tests that count
    // requests see only well-formed ones.
    QCOMPARE(device.badFrameCount(), 1);
    QVERIFY(device.requests().isEmpty());
}

void TestSimulatedProcessor::readsInReplyShapes()
{
    SimulatedProcessor device;
    device.setVersionText("V2.0");
    const QByteArray version = read(device, 0, 9);
    // The length 0x0022 is 34 and counts what follows the length field: the 38 bytes of the frame
    // less the first four.
    QCOMPARE(version.left(7), QByteArray::fromHex("E0A22200B00009"));
    QCOMPARE(replyOf(version).versionText(), QByteArray("V2.0"));
    // Seven bytes come before the value and one after it. The value takes 30 bytes although the
    // text has only four characters.
    QCOMPARE(version.size(), 8 + 30);

    SystemRecord system = device.systemRecord();
    system.setMasterVolume(12.5f);
    system.setMainSource(3);
    // The record was changed as a local object, so the device sees the new volume and source only
    // once it is set back.
    device.setSystemRecord(system);
    const HeartbeatStatus heartbeat = replyOf(read(device, 0, 21)).heartbeat();
    QCOMPARE(heartbeat.activeSource(), uint8_t(2));
    QCOMPARE(heartbeat.sourceIndex(), uint8_t(3));
    QCOMPARE(heartbeat.masterVolume(), 12.5f);

    DeviceConstants constants = defaultDeviceConstants();
    constants.setSampleRateCode(3);
    device.setDeviceInfo("abc", constants);
    const ReplyBuffer info = replyOf(read(device, 0, 0xF0));
    // The constants follow a text of variable length, so a reader has to skip it first; "abc"
    // makes that three bytes.
    QCOMPARE(info.deviceInfoSkip(), 3);
    QCOMPARE(info.deviceConstants().sampleRateCode(), uint8_t(3));
    QCOMPARE(info.deviceConstants().crossoverLimit(1), 20600.0f);
    QCOMPARE(replyOf(read(device, 0, 48)).firmwareText(), QByteArray("V2.0"));
    QCOMPARE(replyOf(read(device, 0, 18)).floatAt(REPLY_VALUE_OFFSET), system.noiseGate());
}

void TestSimulatedProcessor::moduleReads_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<int>("valueLength");

    // The system block ends in a text, so its length depends on the 13 characters of the default
    // one; the channel blocks have a fixed size.
    QTest::newRow("system") << 0 << systemRecordLength(int(qstrlen("SIMULATED DSP")));
    QTest::newRow("output 1") << 1 << ChannelRecord::SIZE;
    QTest::newRow("output 16") << 16 << ChannelRecord::SIZE;
    QTest::newRow("input 1") << 0x80 << ChannelRecord::SIZE;
    // Inputs are numbered from 0x80, so input 14 is 0x80 + 13 = 0x8D, and the 0x8E of the last row
    // is the first number past them.
    QTest::newRow("input 14") << 0x8D << ChannelRecord::SIZE;
    QTest::newRow("echo") << 0xC0 << 8;
    QTest::newRow("reverb") << 0xC1 << 11;
    QTest::newRow("direct volume") << 0xC2 << 4;
    // A length of -1 marks a module that must be refused.
    QTest::newRow("unknown") << 0x8E << -1;
}

// Reply byte 5 names the module that was read; its block follows from byte 7.
void TestSimulatedProcessor::moduleReads()
{
    QFETCH(int, module);
    QFETCH(int, valueLength);
    SimulatedProcessor device;
    const QByteArray reply = moduleRead(device, uint8_t(module));
    const ReplyBuffer buffer = replyOf(reply);
    if (valueLength < 0) {
        QVERIFY(buffer.isRefusal());
        return;
    }
    QCOMPARE(int(buffer.module()), module);
    QCOMPARE(reply.size(), valueLength + 8);
    // Outputs use their channel number as module number, while inputs need 0x7F taken off: 0x80 is
    // input 1 and 0x8D is input 14. The order of the branches matters, as each one relies on the
    // lower ranges having been handled.
    if (module == 0)
        QCOMPARE(buffer.systemRecord().text(), QByteArray("SIMULATED DSP"));
    else if (module <= 16)
        QCOMPARE(std::memcmp(buffer.channelRecord().bytes, device.outputChannel(module).bytes, ChannelRecord::SIZE), 0);
    else if (module < 0xC0)
        QCOMPARE(std::memcmp(buffer.channelRecord().bytes, device.inputChannel(module - 0x7F).bytes, ChannelRecord::SIZE), 0);
    else
        QCOMPARE(reply.mid(7, valueLength), device.karaokeBlock(uint8_t(module)));
}

void TestSimulatedProcessor::writesLandInTheRecords()
{
    SimulatedProcessor device;
    QVERIFY(replyOf(write(device, 2, CHANNEL_GAIN, VALUE_TYPE_FLOAT, floatBytes(-6.5f))).isAcknowledgement());
    // Module 0x83 is input 4, since 0x83 - 0x7F = 4.
    write(device, 0x83, CHANNEL_MUTE, VALUE_TYPE_BYTE, QByteArray(1, '\1'));
    // A band payload has 14 bytes: a four-byte frequency, the gain code 0x7E, the Q code 0x0E and
    // eight zero bytes.
    QByteArray band = floatBytes(1000.0f) + QByteArray::fromHex("7E0E") + QByteArray(8, '\0');
    // Bands count from 0, so the first band address plus 4 is read back below as band(4).
    write(device, 5, CHANNEL_EQ_BAND_FIRST + 4, VALUE_TYPE_EQ_BAND, band);
    write(device, 16, 48, VALUE_TYPE_BYTE, QByteArray(1, '\3'));
    // The frequency is followed by two single bytes, the second of which is the filter family, 2
    // here.
    write(device, 1, CHANNEL_LOW_PASS, VALUE_TYPE_CROSSOVER, floatBytes(80.0f) + QByteArray::fromHex("0302"));
    write(device, 0, 12, VALUE_TYPE_FLOAT, floatBytes(33.0f));
    write(device, 0, 65, VALUE_TYPE_BYTE, QByteArray(1, '\2'));
    write(device, 0xC0, 1, VALUE_TYPE_FLOAT, floatBytes(12.5f));
    // The 32 bytes hold sixteen two-byte entries, low byte first, so 03 00 at the start is read
    // back as 0x0003 in entry 0.
    QByteArray links(32, '\0');
    links[0] = 0x03;
    write(device, 0, 33, VALUE_TYPE_BLOCK, links);

    QCOMPARE(device.outputChannel(2).gain(), -6.5f);
    QCOMPARE(device.inputChannel(4).mute(), uint8_t(1));
    QCOMPARE(device.outputChannel(5).band(4).frequency(), 1000.0f);
    QCOMPARE(device.outputChannel(5).band(4).gainCode(), uint8_t(0x7E));
    QCOMPARE(device.outputChannel(5).band(4).qCode(), uint8_t(0x0E));
    // The neighbouring band must still equal that of an output nobody wrote to, which shows that
    // the band write did not run past its end.
    QCOMPARE(device.outputChannel(5).band(5).frequency(), device.outputChannel(6).band(5).frequency());
    QCOMPARE(device.outputChannel(16).freqType(), uint8_t(3));
    QCOMPARE(device.outputChannel(1).crossover().lowPass().frequency, 80.0f);
    QCOMPARE(device.outputChannel(1).crossover().lowPass().family, uint8_t(2));
    QCOMPARE(device.systemRecord().masterVolume(), 33.0f);
    QCOMPARE(device.systemRecord().mixerSource(), uint8_t(2));
    QCOMPARE(device.systemRecord().linkMatrixOutput()[0], uint16_t(0x0003));
    // The float written to address 1 sits at offset 1 of the block.
    QCOMPARE(device.karaokeBlock(0xC0).mid(1, 4), floatBytes(12.5f));
    QCOMPARE(device.lastWrite(0, 65), QByteArray(1, '\2'));

    // Linking goes through an ordinary one-byte write; its value decides whether the device counts
    // as linked.
    write(device, 0, 3, VALUE_TYPE_BYTE, QByteArray(1, char(LINK_COMMAND_UP)));
    QVERIFY(device.linked());
    write(device, 0, 3, VALUE_TYPE_BYTE, QByteArray(1, char(LINK_COMMAND_DOWN)));
    QVERIFY(!device.linked());
    // The noise measurement answers with its value behind the acknowledgement.
    const ReplyBuffer noise = replyOf(write(device, 0, 24, VALUE_TYPE_BYTE, QByteArray(1, '\1')));
    QVERIFY(noise.isAcknowledgement());
    QCOMPARE(noise.floatAt(REPLY_VALUE_OFFSET), device.systemRecord().noiseGate());
}

// The confirmed reset puts back every channel module, its EQ flat, and unlinks every
// channel; the master volume stays.
void TestSimulatedProcessor::factoryReset()
{
    SimulatedProcessor device;
    SimulatedProcessor factory;
    // The second device is the reference for the comparison. Its EQ is reset first because the
    // factory reset is expected to leave the EQ flat, which a newly created device need not have.
    write(factory, 0, Melkar_System_EQReset, VALUE_TYPE_BYTE, QByteArray(1, '\xFF'));
    // One output and the last input are changed, each in a different field, so that both kinds of
    // channel have something to put back.
    ChannelRecord tuned = device.outputChannel(3);
    tuned.setGain(-6.5f);
    device.setOutputChannel(3, tuned);
    tuned = device.inputChannel(14);
    tuned.setPhase(1);
    device.setInputChannel(14, tuned);
    SystemRecord system = device.systemRecord();
    LinkMatrix links = system.linkMatrixOutput();
    // Entry 0 holds one bit per channel: 0x0003 links channel 1 with channel 2, and after the
    // reset only its own bit, 0x0001, may remain.
    links[0] = 0x0003;
    system.setLinkMatrixOutput(links);
    system.setMasterVolume(-3.0f);
    device.setSystemRecord(system);

    // Without the confirmation byte nothing happens.
    write(device, 0, Melkar_System_FactoryReset, VALUE_TYPE_BYTE, QByteArray(1, '\x01'));
    // The gain tuned above has to survive the write with the wrong byte.
    QCOMPARE(device.outputChannel(3).gain(), -6.5f);
    QVERIFY(replyOf(write(device, 0, Melkar_System_FactoryReset, VALUE_TYPE_BYTE,
                          QByteArray(1, char(FACTORY_RESET_CONFIRMATION)))).isAcknowledgement());
    // Turns the whole record into a byte array, so that one comparison covers every field,
    // including those without an accessor here.
    const auto bytes = [](const ChannelRecord& record) {
        return QByteArray(reinterpret_cast<const char*>(record.bytes), ChannelRecord::SIZE);
    };
    // Compares all channels and not just the two that were changed, so a reset that disturbed an
    // untouched one would fail too.
    for (int n = 1; n <= OUTPUT_CHANNEL_COUNT; ++n)
        QCOMPARE(bytes(device.outputChannel(n)), bytes(factory.outputChannel(n)));
    for (int n = 1; n <= INPUT_CHANNEL_COUNT; ++n)
        QCOMPARE(bytes(device.inputChannel(n)), bytes(factory.inputChannel(n)));
    QCOMPARE(device.systemRecord().linkMatrixOutput()[0], uint16_t(0x0001));
    QCOMPARE(device.systemRecord().masterVolume(), -3.0f);
}

void TestSimulatedProcessor::scriptsPerRequest()
{
    SimulatedProcessor device;
    const QByteArray gain = frameOf(DEVICE_COMMAND_WRITE, 1, CHANNEL_GAIN, VALUE_TYPE_FLOAT, floatBytes(3.0f));
    // Kept as the normal acknowledgement, against which the late and truncated replies are
    // compared below.
    const QByteArray answer = exchange(device, gain);

    // The second matching request is refused and not applied; the others pass.
    device.script(SimMatch::write(1, CHANNEL_GAIN), SimReaction::refuse(), 1, 1);
    QVERIFY(replyOf(exchange(device, gain)).isAcknowledgement());
    // Uses another gain than the accepted write, since a refused 3.0 that was applied all the same
    // could not be told from the stored 3.0.
    const QByteArray refusedGain = frameOf(DEVICE_COMMAND_WRITE, 1, CHANNEL_GAIN, VALUE_TYPE_FLOAT, floatBytes(9.0f));
    QVERIFY(replyOf(exchange(device, refusedGain)).isRefusal());
    QCOMPARE(device.outputChannel(1).gain(), 3.0f);
    QVERIFY(replyOf(exchange(device, gain)).isAcknowledgement());

    SimOutcome outcome;
    // Without counts a script governs only the next matching request; the silence is over by the
    // time the late reply is scripted.
    device.script(SimMatch::any(), SimReaction::silent());
    QVERIFY(exchange(device, gain, &outcome).isEmpty());
    QVERIFY(!outcome.answered);
    device.script(SimMatch::any(), SimReaction::late(150));
    // The reply itself is unchanged; the delay is only reported in the outcome.
    QCOMPARE(exchange(device, gain, &outcome), answer);
    QCOMPARE(outcome.delayMs, 150);
    device.script(SimMatch::any(), SimReaction::truncated(4));
    QCOMPARE(exchange(device, gain), answer.left(4));
    device.script(SimMatch::any(), SimReaction::garbled());
    // Garbling inverts the first byte, so 0xEE arrives as 0x11. The cast is needed because ~ works
    // on int and would give a negative number.
    QCOMPARE(uint8_t(exchange(device, gain).at(0)), uint8_t(~0xEE));
    device.script(SimMatch::moduleRead(3), SimReaction::unplug());
    // A read of module 2 must leave the script for module 3 waiting.
    moduleRead(device, 2);
    // Sent by hand because moduleRead does not pass on the outcome, which carries the unplug flag.
    exchange(device, frameOf(DEVICE_COMMAND_READ, 0, 4, VALUE_TYPE_BYTE, QByteArray(1, '\3')), &outcome);
    QVERIFY(outcome.unplug);
    // Every exchange above counts, including the refused, the silent and the unplugged one.
    QCOMPARE(device.requests().size(), 10);
}

void TestSimulatedProcessor::presetUpload()
{
    SimulatedProcessor device;
    // One full chunk of 128 bytes and a rest of three. The bytes run from 1 to 131, all different
    // and none zero, so a lost, shifted or unwritten byte shows in the final comparison.
    QByteArray file(0x80 + 3, '\0');
    for (int i = 0; i < file.size(); ++i)
        file[i] = char(i + 1);
    // A chunk is a flag byte followed by the data, with the data length stored separately at a
    // fixed payload offset. The flag is 0 while more chunks follow and 1 on the last. The length
    // counts the data without the flag.
    auto chunk = [&](uint8_t flag, const QByteArray& data) {
        RequestData request = requestData(DEVICE_COMMAND_WRITE, 0, 5, VALUE_TYPE_UPLOAD_CHUNK,
                                          QByteArray(1, char(flag)) + data);
        const int32_t n = data.size();
        std::memcpy(request.payload + UPLOAD_CHUNK_LENGTH_OFFSET, &n, sizeof(n));
        return exchange(device, frameOf(request));
    };
    const quint32 size = quint32(file.size());
    // The size has to be announced before the first chunk. It goes to the same address 5 as the
    // chunks, and the value type tells the two apart.
    write(device, 0, 5, VALUE_TYPE_UINT32, QByteArray(reinterpret_cast<const char*>(&size), 4));
    QCOMPARE(device.uploadSize(), size);
    QVERIFY(replyOf(chunk(0, file.left(0x80))).isAcknowledgement());
    QVERIFY(!device.uploadComplete());
    // The last chunk has three data bytes: a four-byte write that is not a new size.
    QVERIFY(replyOf(chunk(1, file.mid(0x80))).isAcknowledgement());
    QVERIFY(device.uploadComplete());
    QCOMPARE(device.uploadedData(), file);
}

void TestSimulatedProcessor::archiveRoundTrip()
{
    SimulatedProcessor device;
    QByteArray header = QByteArray::fromHex("1000 04 3720 02");  // start 16, 4 bytes, 8247, mode 2
    write(device, 0, 0xF1, VALUE_TYPE_ARCHIVE_WRITE, header + QByteArray::fromHex("A1A2A3A4"));
    // Modes lie one after another from mode 1 on, so start 16 of mode 2 is found at one mode size
    // plus 16.
    QCOMPARE(device.archive().mid(ARCHIVE_MODE_SIZE + 16, 4), QByteArray::fromHex("A1A2A3A4"));

    // A read sends the same six header bytes without data, and the reply repeats them ahead of the
    // data.
    const ReplyBuffer reply = replyOf(exchange(device, frameOf(DEVICE_COMMAND_READ, 0, 0xF1, VALUE_TYPE_ARCHIVE_READ, header)));
    const ArchiveChunkHeader chunk = reply.archiveChunk();
    QCOMPARE(chunk.startAddress, uint16_t(16));
    QCOMPARE(chunk.length, uint8_t(4));
    QCOMPARE(chunk.modeSize, uint16_t(ARCHIVE_MODE_SIZE));
    QCOMPARE(chunk.modeId, uint8_t(2));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(reply.archiveChunkData()), 4), QByteArray::fromHex("A1A2A3A4"));

    // A mode outside 1..6 or a chunk past the mode is refused.
    QVERIFY(replyOf(write(device, 0, 0xF1, VALUE_TYPE_ARCHIVE_WRITE, QByteArray::fromHex("0000 04 3720 07 00000000"))).isRefusal());
    // The start is 0x2035, or 8245, so four bytes would end at 8249, two past the mode size of
    // 8247.
    QVERIFY(replyOf(write(device, 0, 0xF1, VALUE_TYPE_ARCHIVE_WRITE, QByteArray::fromHex("3520 04 3720 01 00000000"))).isRefusal());
}

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestSimulatedProcessor)
#include "tst_simulatedprocessor.moc"
