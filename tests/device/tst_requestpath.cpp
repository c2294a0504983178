#include "device/attributetable.h"
#include "executorharness.h"
#include "support/skippingclock.h"
#include "support/testrequests.h"

#include <QTest>

namespace {

constexpr int GAIN_1 = 50;       // gain of output channel 1
constexpr int GAIN_2 = 90;       // gain of output channel 2
constexpr int GAIN_1_MODULE = 1;

float frameFloat(const SentFrame& frame)
{
    float value = 0.0f;
    const QByteArray payload = frame.payload();
    std::memcpy(&value, payload.constData(), qMin<size_t>(sizeof(value), size_t(payload.size())));
    return value;
}

} // namespace

class TestRequestPath : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { inputAndOutputMode = false; }
    void thinning_data();
    void thinning();
    void dragOfOneControl();
    void dragOfAGroup();
    void newerValueInPlaceOfAnUnwrittenFrame();
    void inputViewFromTheFirstRequest();
    void requestsGoToTheViewTheyWereMadeIn();
    void readAllModulesTwice();
    void requestsThatSendNothing();
};

// Edits are "attr:value" with "r" for a read; the expected frames are "attr:value" in
// order, with a leading "~" for frames that wait out a window. Each parameter has a
// window of its own: the first write goes at once, the newest of those that follow
// goes when the window has passed.
void TestRequestPath::thinning_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QStringList>("frames");

    QTest::newRow("A, A, B") << QStringList { "50:1", "50:2", "90:3" } << QStringList { "50:1", "90:3", "~50:2" };
    QTest::newRow("A, B, A, B") << QStringList { "50:1", "90:2", "50:3", "90:4" }
                                << QStringList { "50:1", "90:2", "~50:3", "~90:4" };
    QTest::newRow("held write and a module read") << QStringList { "50:1", "50:2", "4:5" }
                                                  << QStringList { "50:1", "50:2", "4:5" };
    QTest::newRow("write held, then a read of it") << QStringList { "50:1", "50:2", "50:r" }
                                                   << QStringList { "50:1", "50:2", "50:r" };
    QTest::newRow("held writes, then a read of another") << QStringList { "50:1", "50:2", "90:1", "90:2", "18:r" }
                                                         << QStringList { "50:1", "90:1", "50:2", "90:2", "18:r" };
    QTest::newRow("read, then a write of it") << QStringList { "50:r", "50:1", "50:2" }
                                              << QStringList { "50:r", "50:1", "~50:2" };
    QTest::newRow("held write replaced") << QStringList { "50:1", "50:2", "50:3", "50:4" }
                                         << QStringList { "50:1", "~50:4" };
}

void TestRequestPath::thinning()
{
    QFETCH(QStringList, edits);
    QFETCH(QStringList, frames);

    SimulatedProcessor processor;
    ExecutorHarness harness(&processor);
    qint64 lastEditAt = 0;
    for (const QString& edit : edits) {
        const int attrId = edit.section(':', 0, 0).toInt();
        const QString value = edit.section(':', 1);
        if (attrId == Melkar_System_ReadModule)
            harness.request(attrId, VALUE_TYPE_BYTE, DEVICE_COMMAND_READ, QByteArray(1, char(value.toInt())));
        else if (value == "r")
            harness.request(attrId, VALUE_TYPE_NONE, DEVICE_COMMAND_READ);
        else
            harness.request(attrId, VALUE_TYPE_FLOAT, DEVICE_COMMAND_WRITE, floatBytes(value.toFloat()));
        lastEditAt = harness.clock.elapsed();
    }
    CLOCK_TRY_COMPARE(int(harness.sent.size()), frames.size(), 2000);
    // Idle once every window has passed with nothing waiting: nothing more comes.
    CLOCK_TRY_VERIFY(harness.executor.idle(), 2000);

    QStringList seen;
    for (const SentFrame& frame : harness.sent) {
        QString text = QString::number(frame.attrId) + ":";
        if (frame.attrId == Melkar_System_ReadModule)
            text += QString::number(uint8_t(frame.payload().at(0)));
        else if (frame.command() == DEVICE_COMMAND_READ)
            text += "r";
        else
            text += QString::number(double(frameFloat(frame)));
        // A frame sent only after the window is marked.
        if (frame.atMs >= lastEditAt + 60)
            text.prepend('~');
        seen.append(text);
    }
    QCOMPARE(seen, frames);
}

void TestRequestPath::dragOfOneControl()
{
    SimulatedProcessor processor;
    ExecutorHarness harness(&processor);
    // 60 edits 5 ms apart: the first goes at once, then one frame per window, the last
    // value always last.
    for (int i = 1; i <= 60; ++i) {
        harness.request(GAIN_1, VALUE_TYPE_FLOAT, DEVICE_COMMAND_WRITE, floatBytes(float(i)));
        SkippingClock::letPass(5);
    }
    const qint64 dragMs = harness.clock.elapsed();
    CLOCK_TRY_VERIFY(!harness.sent.empty() && frameFloat(harness.sent.back()) == 60.0f, 2000);
    CLOCK_TRY_VERIFY(harness.executor.idle(), 2000);

    const auto& sent = harness.sent;
    QCOMPARE(frameFloat(sent.front()), 1.0f);
    QCOMPARE(frameFloat(sent.back()), 60.0f);
    // The first at once, then at most one per window while the drag lasted, and the
    // last one after it.
    QVERIFY2(qint64(sent.size()) <= dragMs / 200 + 2, qPrintable(QString::number(sent.size())));
    for (size_t i = 1; i < sent.size(); ++i) {
        QVERIFY2(sent[i].atMs - sent[i - 1].atMs >= 195, qPrintable(QString::number(sent[i].atMs - sent[i - 1].atMs)));
        QVERIFY(frameFloat(sent[i]) > frameFloat(sent[i - 1]));
        QCOMPARE(sent[i].module(), uint8_t(GAIN_1_MODULE));
        QCOMPARE(sent[i].address(), uint8_t(CHANNEL_GAIN));
    }
}

// A drag on a linked group writes every member in turn: each member's gain is thinned
// on its own, so the frames stay few, and while a member's frame is out its next write
// waits rather than queueing behind it. A slow transport sees the same.
void TestRequestPath::dragOfAGroup()
{
    ExecutorHarness harness;  // answers only when asked
    constexpr int MEMBERS = 16;
    for (int step = 1; step <= 20; ++step) {
        for (int channel = 1; channel <= MEMBERS; ++channel)
            harness.request(channelAttributeId(channel, CHANNEL_GAIN), VALUE_TYPE_FLOAT, DEVICE_COMMAND_WRITE,
                            floatBytes(float(-step)));
        SkippingClock::letPass(15);
        // One frame per member at most waits in the transport.
        QSet<int> outstanding;
        for (SystemRequest* request : harness.outstanding) {
            const int attrId = request->origin()->attrId;
            QVERIFY2(!outstanding.contains(attrId), qPrintable(QString("two frames of %1 in the transport").arg(attrId)));
            outstanding.insert(attrId);
        }
        // A slow transport: one answer every step.
        if (!harness.outstanding.empty())
            harness.answer(QByteArray::fromHex("eebb"));
    }
    const qint64 dragMs = harness.clock.elapsed();
    // The rest answered as they come: every member ends with the last value.
    CLOCK_TRY_VERIFY([&] {
        while (!harness.outstanding.empty())
            harness.answer(QByteArray::fromHex("eebb"));
        return harness.executor.idle();
    }(), 5000);
    for (int channel = 1; channel <= MEMBERS; ++channel) {
        const std::vector<SentFrame> frames = harness.framesOf(channelAttributeId(channel, CHANNEL_GAIN));
        QVERIFY(!frames.empty());
        QCOMPARE(frameFloat(frames.back()), -20.0f);
        // The first at once, then at most one per window while the drag lasted, and the last.
        QVERIFY2(qint64(frames.size()) <= dragMs / 200 + 2, qPrintable(QString::number(frames.size())));
    }
}

// A setting's newer value takes the place of its frame while that waits in the
// transport unwritten; once written, the newer one waits for its answer and window. A
// read of another module is a request of its own.
void TestRequestPath::newerValueInPlaceOfAnUnwrittenFrame()
{
    ExecutorHarness harness;  // answers only when asked
    harness.request(GAIN_1, VALUE_TYPE_FLOAT, DEVICE_COMMAND_WRITE, floatBytes(-1.0f));
    harness.request(GAIN_1, VALUE_TYPE_FLOAT, DEVICE_COMMAND_WRITE, floatBytes(-2.0f));
    QCOMPARE(int(harness.sent.size()), 1);
    ExecutorHarness::write(harness.outstanding.front());
    harness.request(GAIN_1, VALUE_TYPE_FLOAT, DEVICE_COMMAND_WRITE, floatBytes(-3.0f));
    harness.answer(QByteArray::fromHex("eebb"));
    QCOMPARE(frameFloat(harness.sent.front()), -2.0f);
    CLOCK_TRY_COMPARE(int(harness.sent.size()), 2, 2000);
    harness.answer(QByteArray::fromHex("eebb"));
    QCOMPARE(frameFloat(harness.sent.back()), -3.0f);

    harness.request(Melkar_System_ReadModule, VALUE_TYPE_BYTE, DEVICE_COMMAND_READ, QByteArray(1, 1));
    harness.request(Melkar_System_ReadModule, VALUE_TYPE_BYTE, DEVICE_COMMAND_READ, QByteArray(1, 2));
    harness.answer(QByteArray());
    CLOCK_TRY_COMPARE(int(harness.framesOf(Melkar_System_ReadModule).size()), 2, 2000);
    QCOMPARE(harness.framesOf(Melkar_System_ReadModule).back().payload(), QByteArray(1, 2));
    harness.answer(QByteArray());
    CLOCK_TRY_VERIFY(harness.executor.idle(), 2000);
}

void TestRequestPath::inputViewFromTheFirstRequest()
{
    ExecutorHarness harness;
    inputAndOutputMode = true;
    harness.request(GAIN_2, VALUE_TYPE_FLOAT, DEVICE_COMMAND_WRITE, floatBytes(-3.0f));
    inputAndOutputMode = false;
    harness.request(GAIN_1, VALUE_TYPE_FLOAT, DEVICE_COMMAND_WRITE, floatBytes(-3.0f));
    QCOMPARE(int(harness.sent.size()), 2);
    QCOMPARE(harness.sent[0].frame.toHex(' '), frameOf(requestData(DEVICE_COMMAND_WRITE, 0x81, 3, VALUE_TYPE_FLOAT,
                                                                    floatBytes(-3.0f))).toHex(' '));
    QCOMPARE(harness.sent[1].module(), uint8_t(1));
}

// The view may change between a request leaving the user interface and the device
// thread resolving it: the stamp of the view it was made in decides.
void TestRequestPath::requestsGoToTheViewTheyWereMadeIn()
{
    ExecutorHarness harness;
    const auto stamped = [&harness](int attrId, int kind) {
        RequestData* data = newRequestData(attrId, VALUE_TYPE_FLOAT, DEVICE_COMMAND_WRITE);
        std::memcpy(data->payload, floatBytes(-3.0f).constData(), 4);
        data->replyKind = kind;
        harness.executor.on_dataChanged(data, false);
    };
    inputAndOutputMode = true;
    stamped(GAIN_1, REPLY_KIND_MADE_IN_OUTPUT_VIEW);
    stamped(GAIN_2, REPLY_KIND_MADE_IN_INPUT_VIEW);
    inputAndOutputMode = false;
    stamped(channelAttributeId(3, CHANNEL_GAIN), REPLY_KIND_MADE_IN_INPUT_VIEW);
    harness.request(channelAttributeId(4, CHANNEL_GAIN), VALUE_TYPE_FLOAT, DEVICE_COMMAND_WRITE, floatBytes(-3.0f));
    QCOMPARE(int(harness.sent.size()), 4);
    QCOMPARE(harness.sent[0].module(), uint8_t(1));
    QCOMPARE(harness.sent[1].module(), uint8_t(0x81));
    QCOMPARE(harness.sent[2].module(), uint8_t(0x82));
    // Unstamped, as the device layer's own: the view of the moment.
    QCOMPARE(harness.sent[3].module(), uint8_t(4));
}

void TestRequestPath::readAllModulesTwice()
{
    ExecutorHarness harness;
    harness.system(SYSTEM_FUNCTION_READ_OUTPUT_MODULES);
    harness.system(SYSTEM_FUNCTION_READ_OUTPUT_MODULES);
    // Each pass reads the device information, then modules 0..16; the second pass's
    // information read, held in its window, goes ahead of the module reads that follow.
    QCOMPARE(int(harness.sent.size()), 36);
    for (int pass = 0; pass < 2; ++pass) {
        QCOMPARE(harness.sent[size_t(18 * pass)].frame.toHex(), QByteArray("e0a20400b000f080"));
        for (int i = 0; i < 17; ++i)
            QCOMPARE(harness.sent[size_t(18 * pass + 1 + i)].payload(), QByteArray(1, char(i)));
    }

    ExecutorHarness input;
    input.system(SYSTEM_FUNCTION_READ_INPUT_MODULES);
    QCOMPARE(int(input.sent.size()), 16);
    QCOMPARE(input.sent[1].payload(), QByteArray(1, '\0'));
    QCOMPARE(input.sent[2].payload(), QByteArray(1, char(0x80)));
    QCOMPARE(input.sent[15].payload(), QByteArray(1, char(0x8D)));
}

void TestRequestPath::requestsThatSendNothing()
{
    ExecutorHarness harness;
    harness.request(ATTRIBUTE_COUNT, VALUE_TYPE_BYTE, DEVICE_COMMAND_WRITE, QByteArray(1, 1));
    harness.request(-1, VALUE_TYPE_BYTE, DEVICE_COMMAND_WRITE, QByteArray(1, 1));
    harness.system(3);
    harness.system(6);
    harness.system(99);
    QVERIFY(harness.executor.idle());
    QVERIFY(harness.sent.empty());
    QVERIFY(harness.results.empty());
}

QTEST_MAIN(TestRequestPath)
#include "tst_requestpath.moc"
