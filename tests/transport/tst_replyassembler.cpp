// The reply assembler shared by the serial, TCP and Bluetooth LE workers, fed the
// bytes directly: no link, no timer.

#include "transportharness.h"

#include "device/transport/sendpacing.h"
#include "support/logcapture.h"

#include <QTest>

#include <memory>
#include <vector>

using SendPacing::ReplyAssembler;

namespace {

const QByteArray DEVICE_MESSAGE = QByteArray::fromHex("be702200");
constexpr unsigned TICKS_BEFORE = 7;

// Requests the replies below answer: a gain write, the version read and the read of
// module 5.
const QByteArray WRITE = frameOf(requestData(DEVICE_COMMAND_WRITE, 1, 3, VALUE_TYPE_FLOAT, floatBytes(-3.0f)));
const QByteArray VERSION = frameOf(readOf(0, 9));
const QByteArray MODULE_5 = frameOf(requestData(DEVICE_COMMAND_READ, 0, 4, VALUE_TYPE_BYTE, QByteArray(1, 5)));

struct Form {
    const char* name;
    QByteArray reply;
    QByteArray request;  // one it answers
    bool stalledAnswers; // its first five bytes still answer it
};

// An acknowledgement, a refusal, a short data reply and the longest module reply.
QList<Form> replyForms()
{
    SimRequest write;
    write.command = DEVICE_COMMAND_WRITE;
    write.address = 3;
    const QList<QByteArray> replies = deviceReplies();
    return {
        { "EE BB", replies.at(0), WRITE, true },
        { "EE 55", SimulatedProcessor::refusal(write), WRITE, true },
        { "E0 A2 version", replies.at(1), VERSION, false },
        { "E0 A2 module", replies.at(2), MODULE_5, false },
    };
}

QList<QByteArray> times(int count, const QByteArray& request)
{
    QList<QByteArray> requests;
    for (int i = 0; i < count; ++i)
        requests.append(request);
    return requests;
}

QList<QByteArray> cutAt(const QByteArray& bytes, int cut)
{
    return { bytes.left(cut), bytes.mid(cut) };
}

} // namespace

Q_DECLARE_METATYPE(QList<QByteArray>)

class TestReplyAssembler : public QObject
{
    Q_OBJECT

private slots:
    void gathersWholeReplies_data();
    void gathersWholeReplies();
    void leftoverOfAGoneRequest();
};

void TestReplyAssembler::gathersWholeReplies_data()
{
    QTest::addColumn<bool>("skipMessages");
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<bool>("stall");     // the bytes then stop coming
    QTest::addColumn<QList<QByteArray>>("queued");  // request frames, the head first
    QTest::addColumn<bool>("written");   // the head has been written
    QTest::addColumn<QList<QByteArray>>("replies");  // the head's, then the next one's...
    QTest::addColumn<bool>("leftOver");  // bytes still gathered at the end

    const QList<Form> forms = replyForms();
    for (const Form& form : forms) {
        const QList<QByteArray> two = times(2, form.request);
        QTest::addRow("%s whole", form.name) << true << QList<QByteArray> { form.reply } << false << two << true
                                             << QList<QByteArray> { form.reply } << false;
        for (int cut = 1; cut < form.reply.size(); ++cut) {
            QTest::addRow("%s cut at %d", form.name, cut) << true << cutAt(form.reply, cut) << false << two << true
                                                         << QList<QByteArray> { form.reply } << false;
        }
        // A reply whose rest never comes is taken as it is, if it can still answer.
        QTest::addRow("%s stalled", form.name)
            << true << QList<QByteArray> { form.reply.left(5) } << true << two << true
            << (form.stalledAnswers ? QList<QByteArray> { form.reply.left(5) } : QList<QByteArray>()) << false;
        // The device's own message where a reply starts: alone, joined or split.
        const QByteArray joined = DEVICE_MESSAGE + form.reply;
        for (int cut = 1; cut < joined.size() && cut <= DEVICE_MESSAGE.size() + 8; ++cut) {
            QTest::addRow("message before %s, cut at %d", form.name, cut)
                << true << cutAt(joined, cut) << false << two << true << QList<QByteArray> { form.reply } << false;
        }
        QTest::addRow("%s then the message", form.name) << true << QList<QByteArray> { form.reply + DEVICE_MESSAGE }
                                                        << false << two << true << QList<QByteArray> { form.reply }
                                                        << false;
        // Bytes that start no reply are dropped at once, not taken with the reply.
        QTest::addRow("stray byte before %s", form.name) << true << QList<QByteArray> { "\x42" + form.reply } << false
                                                        << two << true << QList<QByteArray> { form.reply } << false;
        QTest::addRow("stray bytes before %s, split", form.name)
            << true << QList<QByteArray> { QByteArray::fromHex("00ee"), QByteArray::fromHex("e0") + form.reply }
            << false << two << true << QList<QByteArray> { form.reply } << false;
        // The serial port drops the message with the other bytes that start no reply.
        QTest::addRow("message kept, then %s", form.name)
            << false << cutAt(DEVICE_MESSAGE + form.reply, 2) << false << two << true
            << QList<QByteArray> { form.reply } << false;
    }

    // Two replies in one chunk answer two requests; cut anywhere, the same.
    const QByteArray ack = forms.at(0).reply;
    const QByteArray refusal = forms.at(1).reply;
    const QByteArray version = forms.at(2).reply;
    const QByteArray module = forms.at(3).reply;
    const QList<QByteArray> writes = times(3, WRITE);
    QTest::newRow("two replies in one chunk") << true << QList<QByteArray> { module + ack } << false
                                              << QList<QByteArray> { MODULE_5, WRITE, WRITE } << true
                                              << QList<QByteArray> { module, ack } << false;
    const QByteArray pair = ack + refusal;
    for (int cut = 1; cut < pair.size(); ++cut) {
        QTest::addRow("two replies cut at %d", cut) << true << cutAt(pair, cut) << false << writes << true
                                                    << QList<QByteArray> { ack, refusal } << false;
    }
    QTest::newRow("a reply and the start of the next")
        << true << QList<QByteArray> { ack + module.left(20) } << false << QList<QByteArray> { WRITE, MODULE_5 }
        << true << QList<QByteArray> { ack } << true;
    QTest::newRow("two replies, the message between")
        << true << QList<QByteArray> { ack + DEVICE_MESSAGE + refusal } << false << writes << true
        << QList<QByteArray> { ack, refusal } << false;

    QTest::newRow("empty chunk") << true << QList<QByteArray> { QByteArray() } << false << times(2, WRITE) << true
                                 << QList<QByteArray>() << false;
    QTest::newRow("empty chunk inside a reply") << true << QList<QByteArray> { ack.left(3), QByteArray(), ack.mid(3) }
                                                << false << times(2, WRITE) << true << QList<QByteArray> { ack }
                                                << false;
    QTest::newRow("the message alone") << true << QList<QByteArray> { DEVICE_MESSAGE } << false << times(2, WRITE)
                                       << true << QList<QByteArray>() << false;
    QTest::newRow("the message in two reads") << true << cutAt(DEVICE_MESSAGE, 2) << false << times(2, WRITE) << true
                                              << QList<QByteArray>() << false;
    QTest::newRow("no request waiting") << true << QList<QByteArray> { ack } << false << QList<QByteArray>() << true
                                        << QList<QByteArray>() << false;
    // Bytes that come before the head was written are no reply to it.
    QTest::newRow("head not written yet") << true << cutAt(ack, 3) << false << times(2, WRITE) << false
                                          << QList<QByteArray>() << false;
    // A reply that cannot answer the head is dropped; the one after it answers.
    QTest::newRow("acknowledgement while a read waits")
        << true << QList<QByteArray> { ack, version } << false << QList<QByteArray> { VERSION, WRITE } << true
        << QList<QByteArray> { version } << false;
    QTest::newRow("another module's record")
        << true << QList<QByteArray> { SimulatedProcessor::replyFrame(DEVICE_COMMAND_READ, 4, 4, QByteArray(238, 1)) }
        << false << QList<QByteArray> { MODULE_5 } << true << QList<QByteArray>() << false;
    QTest::newRow("data reply while a write waits")
        << true << QList<QByteArray> { module } << false << QList<QByteArray> { WRITE } << true
        << QList<QByteArray>() << false;
    // A header that claims more than any reply holds answers nothing, even stalled.
    QTest::newRow("header claims more than any reply")
        << true << QList<QByteArray> { QByteArray::fromHex("eebbffffb70003") } << true << times(2, WRITE) << true
        << QList<QByteArray>() << false;
}

void TestReplyAssembler::gathersWholeReplies()
{
    QFETCH(bool, skipMessages);
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(bool, stall);
    QFETCH(QList<QByteArray>, queued);
    QFETCH(bool, written);
    QFETCH(QList<QByteArray>, replies);
    QFETCH(bool, leftOver);

    LogCapture log;  // the assembler writes a line for every reply
    std::vector<std::unique_ptr<SystemRequest>> requests;
    QList<void*> queue;
    for (const QByteArray& frame : queued) {
        requests.push_back(std::make_unique<SystemRequest>());
        SystemRequest* request = requests.back().get();
        std::memcpy(request->sendBuffer(), frame.constData(), size_t(frame.size()));
        request->setSendLength(frame.size());
        // As a worker does: the request behind an answered head is written at once.
        if (written || !queue.isEmpty())
            request->countSend();
        queue.append(request);
    }
    unsigned tickCount = TICKS_BEFORE;
    QList<SystemRequest*> answered;
    ReplyAssembler assembler(&queue, &tickCount, [&](SystemRequest* request) {
        // Out of the queue, and the send timer's count started again, before it runs.
        QVERIFY(!queue.contains(request));
        QCOMPARE(tickCount, 0u);
        answered.append(request);
    }, {}, skipMessages ? ReplyAssembler::SkipDeviceMessages : ReplyAssembler::KeepDeviceMessages);

    for (const QByteArray& chunk : chunks)
        assembler.takeBytes(chunk);
    if (stall) {
        for (int tick = 0; tick < SendPacing::STALLED_TICKS; ++tick)
            assembler.tick();
    } else if (replies.isEmpty()) {
        QCOMPARE(tickCount, TICKS_BEFORE);
    }

    QCOMPARE(answered.size(), replies.size());
    for (int i = 0; i < replies.size(); ++i) {
        QCOMPARE(answered.at(i), requests.at(size_t(i)).get());
        QCOMPARE(recvBytes(answered.at(i)).toHex(' '), replies.at(i).toHex(' '));
    }
    QCOMPARE(queue.size(), queued.size() - replies.size());
    QCOMPARE(assembler.isGathering(), leftOver);
}

// Bytes gathered for a request that has left the queue (cleared, or timed out) are
// not the start of a reply to the request written after it.
void TestReplyAssembler::leftoverOfAGoneRequest()
{
    LogCapture log;
    SystemRequest gone;
    SystemRequest next;
    for (SystemRequest* request : { &gone, &next }) {
        std::memcpy(request->sendBuffer(), WRITE.constData(), size_t(WRITE.size()));
        request->setSendLength(WRITE.size());
        request->countSend();
    }
    QList<void*> queue { &gone };
    unsigned tickCount = 0;
    QList<SystemRequest*> answered;
    ReplyAssembler assembler(&queue, &tickCount, [&](SystemRequest* request) { answered.append(request); });

    const QByteArray ack = deviceReplies().at(0);
    assembler.takeBytes(ack.left(4));
    queue.clear();
    queue.append(&next);
    // The rest of the old reply, then the new one's own.
    assembler.takeBytes(ack.mid(4));
    QVERIFY(answered.isEmpty());
    assembler.takeBytes(ack);
    QCOMPARE(answered, QList<SystemRequest*> { &next });
}

QTEST_GUILESS_MAIN(TestReplyAssembler)
#include "tst_replyassembler.moc"
