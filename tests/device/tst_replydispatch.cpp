/*
 * Feeds prepared reply frames to the request executor and checks what it passes on: values and
 * records arrive in harness.updates, notices and returned system requests in harness.results. In
 * most tests request() queues a read or write, sent shows what went out, and answer() gives the
 * waiting request a reply or a communication error, so requests must be out before they are
 * answered. One test attaches a SimulatedProcessor, which answers by itself. The karaoke values
 * and inputAndOutputMode are global and outlive a harness.
 */
#include "device/attributetable.h"
#include "device/devicevalues.h"
#include "executorharness.h"
#include "support/logcapture.h"
#include "support/skippingclock.h"
#include "support/testrequests.h"

#include <QTest>
#include <QtEndian>

#include <cmath>
#include <iterator>

namespace {

// The value starts at byte 7 of the frame, so left(7 + n) on the result keeps n bytes of it; the
// rows for short replies are cut that way.
QByteArray dataReply(uint8_t module, uint8_t address, const QByteArray& value)
{
    return SimulatedProcessor::replyFrame(DEVICE_COMMAND_READ, module, address, value);
}

// Byte i is seed + i, so blocks made with two of the seeds used here differ at each position, and
// a test can tell whose record ended up where.
QByteArray channelBlock(int seed)
{
    QByteArray block(ChannelRecord::SIZE, '\0');
    for (int i = 0; i < block.size(); ++i)
        block[i] = char(seed + i);
    return block;
}

QByteArray constantsBytes(float firstLimit)
{
    DeviceConstants constants = defaultDeviceConstants();
    constants.setSampleRateCode(2);
    constants.setCrossoverLimit(0, firstLimit);
    return QByteArray(reinterpret_cast<const char*>(constants.bytes), DeviceConstants::SIZE);
}

} // namespace

class TestReplyDispatch : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, also when a check failed and
    // the function returned early. The global mode would otherwise stay set for the next test.
    void cleanup() { inputAndOutputMode = false; }
    void valueReplies_data();
    void valueReplies();
    void moduleReads_data();
    void moduleReads();
    void deviceInformation_data();
    void deviceInformation();
    void karaokeValues();
    void heartbeatBehindAVolumeWrite();
    void recordsKeepToTheirSlots();
    void handedBackRequestsAreMarked();
    void handedBackRecordsFreedAtOnce();
    void failedRequestsEndInTheDeviceLayer();
    void refusedSettingEditedWhileReadBack();
    void notSentCarriesTheAcknowledgedValue();
};

void TestReplyDispatch::valueReplies_data()
{
    // Rows with handedBack false expect no update, so their kind and payload are not looked at.
    // For the others the payload column is the expected start of the update's payload, and bytes
    // behind it are not compared.
    QTest::addColumn<int>("attrId");
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("handedBack");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("payload");

    const int read = DEVICE_COMMAND_READ;
    const int write = DEVICE_COMMAND_WRITE;
    const QByteArray ack = QByteArray::fromHex("eebb0000");
    QTest::newRow("noise gate value") << 18 << read << dataReply(0, 18, floatBytes(-42.5f)) << true << 3 << floatBytes(-42.5f);
    const QByteArray refusal = QByteArray::fromHex("ee550400b0001591");
    // The last four of the seven bytes are the little-endian float 0x447a0000, which is a master
    // volume of 1000.
    const QByteArray status = QByteArray::fromHex("00020300007a44");
    // Replies that hold no value of a read reach no screen.
    QTest::newRow("noise gate short") << 18 << read << dataReply(0, 18, QByteArray::fromHex("0102")).left(9) << false
                                      << 0 << QByteArray();
    QTest::newRow("noise gate set") << 18 << write << ack << false << 0 << QByteArray();
    QTest::newRow("noise gate set refused") << 18 << write << refusal << false << 0 << QByteArray();
    QTest::newRow("heartbeat") << 21 << read << dataReply(0, 21, status) << true << 28 << status;
    // 7 header bytes and 7 status bytes make 14, and that much is enough. With 13 the last byte of
    // the volume is missing, and the whole heartbeat is dropped.
    QTest::newRow("heartbeat, record only") << 21 << read << dataReply(0, 21, status).left(14) << true << 28 << status;
    QTest::newRow("short heartbeat") << 21 << read << dataReply(0, 21, status).left(13) << false << 0 << QByteArray();
    // This reply (16 bytes) and the refused one (20 bytes) are long enough to pass for a
    // heartbeat; their first bytes, eebb and ee55, show that no status is inside.
    QTest::newRow("heartbeat acknowledged") << 21 << read << (ack + QByteArray(12, '\x02')) << false << 0 << QByteArray();
    QTest::newRow("heartbeat refused") << 21 << read << (refusal + QByteArray(12, '\x02')) << false << 0 << QByteArray();
    QTest::newRow("heartbeat, write's command byte")
        << 21 << read << SimulatedProcessor::replyFrame(DEVICE_COMMAND_WRITE, 0, 21, status) << false << 0 << QByteArray();
    // The answer to this write does reach the screen. The value sits at byte 7 of the ack, and an
    // ack of four bytes, which has none, counts as 0.0.
    QTest::newRow("noise auto, four-byte ack") << 24 << write << ack << true << 3 << QByteArray(4, '\0');
    QTest::newRow("noise auto, ack with value") << 24 << write << (QByteArray::fromHex("eebb0800b70018") + floatBytes(-60.0f))
                                                << true << 3 << floatBytes(-60.0f);
    QTest::newRow("noise auto refused") << 24 << write << QByteArray::fromHex("ee55") << false << 0 << QByteArray();
    QTest::newRow("DSP switch read") << 39 << read << dataReply(0, 39, QByteArray::fromHex("01")) << true << 2
                                     << QByteArray::fromHex("01");
    QTest::newRow("DSP switch set") << 39 << write << ack << false << 0 << QByteArray();
    QTest::newRow("main source read") << 43 << read << dataReply(0, 64, QByteArray::fromHex("03")) << true << 5
                                      << QByteArray::fromHex("0300");
    QTest::newRow("main source read refused") << 43 << read << refusal << false << 0 << QByteArray();
    QTest::newRow("DSP switch short") << 39 << read << dataReply(0, 39, QByteArray()).left(7) << false << 0 << QByteArray();
    QTest::newRow("mixer source set") << 44 << write << ack << false << 0 << QByteArray();
    // The ack contains no a5, so the byte expected at payload[0] does not come from the device's
    // answer.
    QTest::newRow("factory reset answered") << 1 << write << ack << true << 0 << QByteArray::fromHex("a5");
    QTest::newRow("gain write answered") << 50 << write << ack << false << 0 << QByteArray();
    QTest::newRow("empty reply") << 21 << read << QByteArray() << false << 0 << QByteArray();
}

void TestReplyDispatch::valueReplies()
{
    QFETCH(int, attrId);
    QFETCH(int, command);
    QFETCH(QByteArray, reply);
    QFETCH(bool, handedBack);
    QFETCH(int, kind);
    QFETCH(QByteArray, payload);

    ExecutorHarness harness;
    // A factory reset is sent with its confirmation byte, other writes with a zero byte. Value and
    // type need not suit the attribute, since what counts here is how the answer is handled.
    const QByteArray value = attrId == Melkar_System_FactoryReset ? QByteArray(1, char(FACTORY_RESET_CONFIRMATION))
                                                                  : QByteArray(1, '\0');
    harness.request(attrId, command == DEVICE_COMMAND_WRITE ? VALUE_TYPE_BYTE : VALUE_TYPE_NONE, uint8_t(command),
                    command == DEVICE_COMMAND_WRITE ? value : QByteArray());
    QCOMPARE(int(harness.sent.size()), 1);
    harness.answer(reply);

    QCOMPARE(int(harness.updates.size()), handedBack ? 1 : 0);
    if (handedBack) {
        const RequestData& data = *harness.updates.front();
        const int replyKind = data.replyKind;
        const int handedId = data.attrId;
        QCOMPARE(handedId, attrId);
        QCOMPARE(replyKind, kind);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(data.payload), payload.size()).toHex(), payload.toHex());
    }
}

// A heartbeat answered while a master volume write waits behind it reports a volume
// the device is about to leave: the screen keeps the user's.
void TestReplyDispatch::heartbeatBehindAVolumeWrite()
{
    ExecutorHarness harness;
    const QByteArray status = QByteArray::fromHex("00020300007a44");  // 1000 dB, any value
    const auto heartbeatVolume = [&harness]() {
        HeartbeatStatus handed;
        handed.load(harness.updates.back()->payload);
        return handed.masterVolume();
    };
    // The heartbeat goes first, and the volume write is queued while it is unanswered. The update
    // still arrives, but with NaN in place of the volume, which no real volume can be mistaken
    // for.
    harness.request(Melkar_System_HeartBeat, VALUE_TYPE_NONE, DEVICE_COMMAND_READ);
    harness.request(Melkar_System_Volume, VALUE_TYPE_FLOAT, DEVICE_COMMAND_WRITE, floatBytes(-20.0f));
    harness.answer(dataReply(0, 21, status));
    QCOMPARE(int(harness.updates.size()), 1);
    QVERIFY(std::isnan(heartbeatVolume()));

    // With the write answered, nothing waits behind the next heartbeat, so the same status now
    // passes its 1000 on unchanged.
    harness.answer(QByteArray::fromHex("eebb0800b7000c") + floatBytes(-20.0f));
    harness.request(Melkar_System_HeartBeat, VALUE_TYPE_NONE, DEVICE_COMMAND_READ);
    harness.answer(dataReply(0, 21, status));
    QCOMPARE(int(harness.updates.size()), 2);
    QCOMPARE(heartbeatVolume(), 1000.0f);
}

void TestReplyDispatch::moduleReads_data()
{
    // asked is the module number sent, and code is the number expected in payload[0]. Outputs keep
    // their number, and inputs count from 0x80, so 0x8D - 0x80 + 1 = 14. Output 1 and input 1
    // therefore share code 1.
    QTest::addColumn<bool>("inputView");
    QTest::addColumn<int>("asked");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("code");       // -1: not handed back
    QTest::addColumn<bool>("busyEnd");

    QTest::newRow("out: channel 1") << false << 1 << dataReply(1, 4, channelBlock(1)) << 1 << false;
    QTest::newRow("out: channel 16 ends the pass") << false << 16 << dataReply(16, 4, channelBlock(16)) << 16 << true;
    QTest::newRow("in: input 14 ends the pass") << true << 0x8D << dataReply(0x8D, 4, channelBlock(5)) << 14 << true;
    // A pass ends with the last module of the view in force: 16 for outputs, 0x8D for inputs. In
    // the output view a reply from 0x8D ends nothing, yet its record is still handed back.
    QTest::newRow("out: input 14 does not") << false << 0x8D << dataReply(0x8D, 4, channelBlock(5)) << 14 << false;
    QTest::newRow("in: input 1") << true << 0x80 << dataReply(0x80, 4, channelBlock(9)) << 1 << false;
    QTest::newRow("another module answers") << false << 2 << dataReply(3, 4, channelBlock(3)) << -1 << false;
    QTest::newRow("short channel record") << false << 2 << dataReply(2, 4, channelBlock(2).left(100)) << -1 << false;
    // The busy state has to end even when the last record is unusable, because no later module of
    // the pass would end it.
    QTest::newRow("short last record still ends the pass") << false << 16 << dataReply(16, 4, QByteArray(10, 1)) << -1 << true;
    QTest::newRow("unknown module") << false << 0x50 << dataReply(0x50, 4, channelBlock(7)) << -1 << false;
    QTest::newRow("empty reply") << false << 5 << QByteArray() << -1 << false;
}

void TestReplyDispatch::moduleReads()
{
    QFETCH(bool, inputView);
    QFETCH(int, asked);
    QFETCH(QByteArray, reply);
    QFETCH(int, code);
    QFETCH(bool, busyEnd);

    ExecutorHarness harness;
    inputAndOutputMode = inputView;
    harness.request(Melkar_System_ReadModule, VALUE_TYPE_BYTE, DEVICE_COMMAND_READ, QByteArray(1, char(asked)));
    harness.answer(reply);

    // Checked ahead of the early return, because a row can expect the pass to end without a
    // record.
    QCOMPARE(harness.resultCount(SYSTEM_FUNCTION_BUSY_END, 0), busyEnd ? 1 : 0);
    QCOMPARE(int(harness.updates.size()), code < 0 ? 0 : 1);
    if (code < 0)
        return;
    RequestData& data = *harness.updates.front();
    const int kind = data.replyKind;
    QCOMPARE(kind, int(REPLY_KIND_RECORD));
    QCOMPARE(int(data.payload[0]), code);
    // The module tells the view the record is of.
    QCOMPARE(int(data.module), asked);
    const auto* record = loadRecordPointer<const char>(data.payload + CARRIED_POINTER_OFFSET);
    // The record is a copy carried behind the pointer, never the device layer's buffer.
    QCOMPARE(static_cast<const void*>(record), static_cast<const void*>(data.payload + CARRIED_COPY_OFFSET));
    QCOMPARE(QByteArray(record, ChannelRecord::SIZE), reply.mid(7, ChannelRecord::SIZE));
}

void TestReplyDispatch::deviceInformation_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("handedBack");

    // The value consists of a count n, n bytes to skip, and then the constants; the skipped bytes
    // must not reach the record.
    QTest::newRow("no leading bytes") << (QByteArray(1, '\0') + constantsBytes(20.0f)) << true;
    QTest::newRow("three leading bytes") << (QByteArray::fromHex("03aabbcc") + constantsBytes(20.0f)) << true;
    QTest::newRow("short") << (QByteArray(1, '\0') + constantsBytes(20.0f).left(40)) << false;
    // ff claims 255 bytes to skip, so the constants would start at frame byte 7 + 1 + 255 = 263,
    // past the end of the reply.
    QTest::newRow("leading bytes claim too much") << (QByteArray::fromHex("ff") + constantsBytes(20.0f)) << false;
    // A first limit that is zero or not a number makes the whole record unusable, even though its
    // length is right.
    QTest::newRow("NaN limit") << (QByteArray(1, '\0') + constantsBytes(std::numeric_limits<float>::quiet_NaN())) << false;
    QTest::newRow("zero limit") << (QByteArray(1, '\0') + constantsBytes(0.0f)) << false;
}

void TestReplyDispatch::deviceInformation()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, handedBack);

    ExecutorHarness harness;
    harness.request(Melkar_System_DeviceInfo, VALUE_TYPE_NONE, DEVICE_COMMAND_READ);
    harness.answer(dataReply(0, 0xF0, value));
    QCOMPARE(int(harness.updates.size()), handedBack ? 1 : 0);
    if (!handedBack)
        return;
    const RequestData& data = *harness.updates.front();
    const auto* constants = loadRecordPointer<const DeviceConstants>(data.payload + CARRIED_POINTER_OFFSET);
    QCOMPARE(constants->sampleRateCode(), uint8_t(2));
    QCOMPARE(constants->crossoverLimit(0), 20.0f);
    QCOMPARE(constants->crossoverLimit(8), 1600.0f);
}

void TestReplyDispatch::karaokeValues()
{
    ExecutorHarness harness;
    // The value a karaoke write carried is kept once the device has taken it; a refused
    // one is not, and the block is read again.
    const float volume = echoState().volume();
    harness.request(700, VALUE_TYPE_FLOAT, DEVICE_COMMAND_WRITE, floatBytes(12.5f));
    harness.answer(QByteArray::fromHex("ee55"));
    // echoState() outlives the harness, so the comparison is with the value found at the start and
    // not with a fixed one. The refusal also makes the executor read module 0xC0, which is the
    // frame expected last in sent.
    QCOMPARE(echoState().volume(), volume);
    QCOMPARE(harness.sent.back().frame, QByteArray::fromHex("e0a20500b00004c054"));
    // The echo block has 8 bytes: the on byte, the volume as a float, the delay 6400 (100 in
    // little-endian order) and the repeat ratio 14.
    harness.answer(dataReply(0xC0, 4, QByteArray::fromHex("00") + floatBytes(7.0f) + QByteArray::fromHex("640014")));
    QCOMPARE(echoState().volume(), 7.0f);
    harness.request(700, VALUE_TYPE_FLOAT, DEVICE_COMMAND_WRITE, floatBytes(12.5f));
    // The same parameter again: it waits out the thinning's window.
    CLOCK_TRY_COMPARE(int(harness.outstanding.size()), 1, 5000);
    harness.answer(QByteArray::fromHex("eebb"));
    QCOMPARE(echoState().volume(), 12.5f);
    harness.request(706, 5, DEVICE_COMMAND_WRITE, QByteArray::fromHex("3412"));
    harness.answer(QByteArray::fromHex("eebb"));
    QCOMPARE(reverbState().wetRatio(), uint16_t(0x1234));
    harness.request(710, VALUE_TYPE_FLOAT, DEVICE_COMMAND_WRITE, floatBytes(-6.0f));
    harness.answer(QByteArray::fromHex("eebb"));
    QCOMPARE(directVolume(), -6.0f);

    // A module read of the echo block replaces it whole.
    const QByteArray echo = QByteArray::fromHex("00") + floatBytes(3.0f) + QByteArray::fromHex("640014");
    harness.request(Melkar_System_ReadModule, VALUE_TYPE_BYTE, DEVICE_COMMAND_READ, QByteArray(1, char(0xC0)));
    harness.answer(dataReply(0xC0, 4, echo));
    QCOMPARE(echoState().on(), uint8_t(0));
    QCOMPARE(echoState().volume(), 3.0f);
    QCOMPARE(echoState().delay(), uint16_t(100));
    QCOMPARE(echoState().repeatRatio(), uint8_t(0x14));
    // Echo blocks are kept in the shared state and produce no update, unlike the channel and
    // system records.
    QVERIFY(harness.updates.empty());

    // A short block leaves the values as they were.
    harness.request(Melkar_System_ReadModule, VALUE_TYPE_BYTE, DEVICE_COMMAND_READ, QByteArray(1, char(0xC0)));
    // Three bytes hold the on byte and just half of the volume, so the 3.0 of the block before
    // must stay.
    harness.answer(dataReply(0xC0, 4, QByteArray(3, '\0')));
    QCOMPARE(echoState().volume(), 3.0f);
}

// The longest system record (397 bytes) leaves the slot of channel 1 as it was.
void TestReplyDispatch::recordsKeepToTheirSlots()
{
    ExecutorHarness harness;
    // Channel 1 is read first on purpose: in the other order its record would cover anything the
    // long system record had written into its slot.
    harness.request(Melkar_System_ReadModule, VALUE_TYPE_BYTE, DEVICE_COMMAND_READ, QByteArray(1, '\1'));
    harness.answer(dataReply(1, 4, channelBlock(1)));
    SystemRecord system;
    system.setText(QByteArray(255, 'T'));
    QCOMPARE(system.length(), 397);
    harness.request(Melkar_System_ReadModule, VALUE_TYPE_BYTE, DEVICE_COMMAND_READ, QByteArray(1, '\0'));
    harness.answer(dataReply(0, 4, QByteArray(reinterpret_cast<const char*>(system.bytes), system.length())));

    QCOMPARE(int(harness.updates.size()), 2);
    // Channel 1's slot comes right behind the system slot, so an overlong system record would
    // spill into it. The update carries its own copy and is not bound to the size of a slot.
    const auto* image = reinterpret_cast<const char*>(harness.executor.deviceImageData());
    QCOMPARE(QByteArray(image + DEVICE_IMAGE_SYSTEM_OFFSET + DEVICE_IMAGE_SLOT_SIZE, ChannelRecord::SIZE),
             channelBlock(1));
    // The user interface still gets the whole record.
    const RequestData& handed = *harness.updates.back();
    QCOMPARE(QByteArray(loadRecordPointer<const char>(handed.payload + CARRIED_POINTER_OFFSET), 397),
             QByteArray(reinterpret_cast<const char*>(system.bytes), 397));
}

// A request handed back carries its own mark, whatever its function id; freeing it
// frees its path once.
void TestReplyDispatch::handedBackRequestsAreMarked()
{
    ExecutorHarness harness;
    for (int function : { int(SYSTEM_FUNCTION_LOAD_PRESET_FILE), 3, 6 }) {
        auto* data = new SystemData;
        data->senderTag = 20;
        data->function = function;
        if (function == SYSTEM_FUNCTION_LOAD_PRESET_FILE)
            setSystemPath(data, QStringLiteral("/no/such/file.dat"));
        harness.executor.on_systemFunc(data, true);
        QVERIFY(!harness.results.empty());
        // release() takes the request out of its owning pointer before the entry is popped.
        // Otherwise popping would free it, and deleteSystemRequestData() below would free it a
        // second time.
        SystemData* back = harness.results.back().release();
        harness.results.pop_back();
        QCOMPARE(back, data);
        QVERIFY(isHandedBackRequest(back));
        deleteSystemRequestData(back);
    }
    // The results of the device layer never carry the mark.
    for (const auto& result : harness.results)
        QVERIFY(!isHandedBackRequest(result.get()));
}

// Every kind of record handed back is freed by its receiver at once; the executor
// touches none of them afterwards (the sanitizer build checks): the replies one by
// one, the reads of both views with their ends, and the read after a refused write.
void TestReplyDispatch::handedBackRecordsFreedAtOnce()
{
    // Declared before the harness, so it is destroyed after it, and the pointer given to the
    // harness stays valid.
    SimulatedProcessor processor;
    processor.script(SimMatch::write(1, CHANNEL_GAIN), SimReaction::refuse(), -1);
    ExecutorHarness harness(&processor);
    // Updates are freed on arrival and counted, so harness.updates stays empty and the checks
    // below go by freedUpdates.
    harness.freeUpdatesAtOnce = true;
    const QByteArray none;
    const struct {
        int attrId;
        int valueType;
        uint8_t command;
        QByteArray payload;
    } requests[] = {
        { Melkar_System_FactoryReset, VALUE_TYPE_BYTE, DEVICE_COMMAND_WRITE, QByteArray(1, char(FACTORY_RESET_CONFIRMATION)) },
        { Melkar_System_ReadModule, VALUE_TYPE_BYTE, DEVICE_COMMAND_READ, QByteArray(1, 0) },
        { Melkar_System_ReadModule, VALUE_TYPE_BYTE, DEVICE_COMMAND_READ, QByteArray(1, 1) },
        { Melkar_System_ReadModule, VALUE_TYPE_BYTE, DEVICE_COMMAND_READ, QByteArray(1, char(0x80)) },
        { Melkar_System_HeartBeat, VALUE_TYPE_NONE, DEVICE_COMMAND_READ, none },
        { Melkar_System_NoiseGate, VALUE_TYPE_NONE, DEVICE_COMMAND_READ, none },
        { Melkar_System_NoiseAuto, VALUE_TYPE_BYTE, DEVICE_COMMAND_WRITE, QByteArray(1, 1) },
        { Melkar_System_DSPEnable, VALUE_TYPE_NONE, DEVICE_COMMAND_READ, none },
        { Melkar_System_MainSource, VALUE_TYPE_NONE, DEVICE_COMMAND_READ, none },
        { Melkar_System_MixerSource, VALUE_TYPE_NONE, DEVICE_COMMAND_READ, none },
        { Melkar_System_DeviceInfo, VALUE_TYPE_NONE, DEVICE_COMMAND_READ, none },
    };
    for (const auto& r : requests)
        harness.request(r.attrId, r.valueType, r.command, r.payload);
    CLOCK_TRY_COMPARE(harness.freedUpdates, int(std::size(requests)), 3000);

    // The device information and the modules of each view.
    harness.system(SYSTEM_FUNCTION_READ_OUTPUT_MODULES);
    // The 11 requests above gave one update each. A pass adds two records besides those of its
    // channels: with 16 outputs the count becomes 11 + 2 + 16 = 29, and with 14 inputs 29 + 2 + 14
    // = 45.
    int expected = harness.freedUpdates + 1 + 1 + OUTPUT_CHANNEL_COUNT;
    CLOCK_TRY_COMPARE(harness.freedUpdates, expected, 3000);
    // Set only after the output pass has ended, because the mode in force decides which module is
    // taken as the last.
    inputAndOutputMode = true;
    harness.system(SYSTEM_FUNCTION_READ_INPUT_MODULES);
    expected += 1 + 1 + INPUT_CHANNEL_COUNT;
    CLOCK_TRY_COMPARE(harness.freedUpdates, expected, 3000);
    inputAndOutputMode = false;
    QCOMPARE(harness.resultCount(SYSTEM_FUNCTION_BUSY_END, 0), 2);

    // The refused write gives no update of its own: the one more that is counted is the record
    // read back, and the refusal itself comes as a result.
    harness.request(channelAttributeId(1, CHANNEL_GAIN), VALUE_TYPE_FLOAT, DEVICE_COMMAND_WRITE, floatBytes(-3.0f));
    CLOCK_TRY_COMPARE(harness.freedUpdates, expected + 1, 3000);
    QCOMPARE(harness.resultCount(SYSTEM_FUNCTION_WRITE_REFUSED, 0), 1);
    QVERIFY(harness.updates.empty());
}

void TestReplyDispatch::failedRequestsEndInTheDeviceLayer()
{
    LogCapture log;
    ExecutorHarness harness;
    harness.request(50, VALUE_TYPE_FLOAT, DEVICE_COMMAND_WRITE, floatBytes(1.0f));
    // The two writes go to different attributes, so the thinning of repeated writes does not hold
    // the second back. They are answered in the order sent, the first with a timeout and the
    // second as dropped.
    harness.request(90, VALUE_TYPE_FLOAT, DEVICE_COMMAND_WRITE, floatBytes(1.0f));
    harness.answer(QByteArray(), COMMUNICATION_ERROR_TIMEOUT);
    harness.answer(QByteArray(), COMMUNICATION_ERROR_DROPPED);
    QVERIFY(harness.updates.empty());
    // Settings the device never acknowledged: the user interface is told of each, with
    // no value of the device's to show instead.
    QCOMPARE(harness.results.size(), size_t(2));
    for (size_t i = 0; i < 2; ++i) {
        const SystemData& told = *harness.results[i];
        QCOMPARE(int(told.function), int(SYSTEM_FUNCTION_NOT_SENT));
        QCOMPARE(qFromLittleEndian<int32_t>(told.param + NOT_SENT_ATTRIBUTE_OFFSET), i == 0 ? 50 : 90);
        QCOMPARE(int(told.param[NOT_SENT_LENGTH_OFFSET]), 0);
    }
    harness.results.clear();
    QCOMPARE(log.count("清理垃圾消息"), 1);
    // A heartbeat that times out with no link running reports nothing.
    harness.request(Melkar_System_HeartBeat, VALUE_TYPE_NONE, DEVICE_COMMAND_READ);
    harness.answer(QByteArray(), COMMUNICATION_ERROR_TIMEOUT);
    QVERIFY(harness.results.empty());
    // A null message has to be tolerated: the call must simply return, and nothing is checked
    // after it.
    harness.executor.on_recvMsg(nullptr);
}

// CH3's gain is refused and its module read back; a mute of CH3 sent meanwhile is newer
// than the record, which is not shown: the module is read again after the mute, and
// that record is.
void TestReplyDispatch::refusedSettingEditedWhileReadBack()
{
    LogCapture log;
    ExecutorHarness harness;
    harness.request(channelAttributeId(3, CHANNEL_GAIN), VALUE_TYPE_FLOAT, DEVICE_COMMAND_WRITE, floatBytes(-3.0f));
    SimRequest gain;
    gain.command = DEVICE_COMMAND_WRITE;
    gain.module = 3;
    gain.address = CHANNEL_GAIN;
    harness.answer(SimulatedProcessor::refusal(gain));
    QCOMPARE(int(harness.sent.size()), 2);
    QCOMPARE(harness.sent.at(1).payload(), QByteArray(1, 3));

    harness.request(channelAttributeId(3, CHANNEL_MUTE), VALUE_TYPE_BYTE, DEVICE_COMMAND_WRITE, QByteArray(1, 1));
    QCOMPARE(int(harness.sent.size()), 3);
    // By now sent holds the gain write, the module read and the mute, in that order, and the last
    // two are unanswered. This answer goes to the module read.
    harness.answer(dataReply(3, 4, channelBlock(1)));
    QVERIFY(harness.updates.empty());
    QCOMPARE(int(harness.sent.size()), 4);
    QCOMPARE(harness.sent.at(3).attrId, int(Melkar_System_ReadModule));
    QCOMPARE(harness.sent.at(3).payload(), QByteArray(1, 3));

    // The mute is acknowledged first, then the repeated read is answered. The differing seeds show
    // that the update holds the second record, and the refusal is reported once although two reads
    // followed it.
    harness.answer(QByteArray::fromHex("eebb0400b7030f"));
    harness.answer(dataReply(3, 4, channelBlock(2)));
    QCOMPARE(int(harness.updates.size()), 1);
    const auto* record = loadRecordPointer<const char>(harness.updates.front()->payload + CARRIED_POINTER_OFFSET);
    QCOMPARE(QByteArray(record, ChannelRecord::SIZE), channelBlock(2));
    QCOMPARE(harness.resultCount(SYSTEM_FUNCTION_WRITE_REFUSED, 0), 1);
}

// A setting whose answer never came is told with the value the device last
// acknowledged there, until something replaces the device's settings.
void TestReplyDispatch::notSentCarriesTheAcknowledgedValue()
{
    ExecutorHarness harness;
    const QByteArray ack = QByteArray::fromHex("eebb0000");
    const int gain = channelAttributeId(1, CHANNEL_GAIN);
    // Returns the first such notice, which harness.results still owns. The pointer is dead once
    // results is cleared, so it has to be fetched again after that.
    const auto notSent = [&harness]() -> const SystemData* {
        for (const auto& result : harness.results) {
            if (result->function == SYSTEM_FUNCTION_NOT_SENT)
                return result.get();
        }
        return nullptr;
    };
    // This -3.0 is acknowledged and becomes the value to fall back on. The later -6.0 is not, so
    // its notice must carry -3.0.
    harness.request(gain, VALUE_TYPE_FLOAT, DEVICE_COMMAND_WRITE, floatBytes(-3.0f));
    harness.answer(ack);
    // The second write of the place waits out the thinning window.
    harness.request(gain, VALUE_TYPE_FLOAT, DEVICE_COMMAND_WRITE, floatBytes(-6.0f));
    CLOCK_TRY_VERIFY(!harness.outstanding.empty(), 3000);
    harness.answer(QByteArray(), COMMUNICATION_ERROR_TIMEOUT);
    const SystemData* told = notSent();
    QVERIFY(told);
    QCOMPARE(qFromLittleEndian<int32_t>(told->param + NOT_SENT_ATTRIBUTE_OFFSET), gain);
    QCOMPARE(int(told->param[NOT_SENT_VIEW_OFFSET]), 0);
    QCOMPARE(int(told->param[NOT_SENT_LENGTH_OFFSET]), 4);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(told->param + NOT_SENT_VALUE_OFFSET), 4), floatBytes(-3.0f));

    // A recall: the device's values are its records' again, which the screens read.
    harness.results.clear();
    harness.request(Melkar_System_Mode, VALUE_TYPE_BYTE, DEVICE_COMMAND_WRITE, QByteArray(1, '\x02'));
    harness.answer(ack);
    // Cleared again so that notSent() can find nothing but the notice of the write below.
    harness.results.clear();
    harness.request(gain, VALUE_TYPE_FLOAT, DEVICE_COMMAND_WRITE, floatBytes(-9.0f));
    CLOCK_TRY_VERIFY(!harness.outstanding.empty(), 3000);
    harness.answer(QByteArray(), COMMUNICATION_ERROR_TIMEOUT);
    told = notSent();
    QVERIFY(told);
    // After the recall the remembered -3.0 no longer stands for what the device holds, so the
    // length is 0 and no value is sent along.
    QCOMPARE(int(told->param[NOT_SENT_LENGTH_OFFSET]), 0);
}

// An application object is created before the tests run, which queued signals and timers depend
// on.
QTEST_MAIN(TestReplyDispatch)
#include "tst_replydispatch.moc"
