// The reply assembler shared by the serial, TCP and Bluetooth LE workers, fed the
// bytes directly: no link, no timer.

#include "transportharness.h"

#include "device/transport/sendpacing.h"
#include "support/logcapture.h"

#include <QtTest>

#include <memory>
#include <vector>

using SendPacing::ReplyAssembler;

namespace {

const QByteArray DEVICE_MESSAGE = QByteArray::fromHex("be702200");
constexpr unsigned TICKS_BEFORE = 7;

struct Form {
    const char* name;
    QByteArray reply;
};

// An acknowledgement, a refusal, a short data reply and the longest module reply.
QList<Form> replyForms()
{
    SimRequest write;
    write.command = DEVICE_COMMAND_WRITE;
    write.address = 3;
    const QList<QByteArray> replies = deviceReplies();
    return {
        { "EE BB", replies.at(0) },
        { "EE 55", SimulatedProcessor::refusal(write) },
        { "E0 A2 version", replies.at(1) },
        { "E0 A2 module", replies.at(2) },
    };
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
};

void TestReplyAssembler::gathersWholeReplies_data()
{
    QTest::addColumn<bool>("skipMessages");
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<bool>("stall");     // the bytes then stop coming
    QTest::addColumn<int>("queued");
    QTest::addColumn<QList<QByteArray>>("replies");  // the head's, then the next one's...
    QTest::addColumn<bool>("leftOver");  // bytes still gathered at the end

    const QList<Form> forms = replyForms();
    for (const Form& form : forms) {
        QTest::addRow("%s whole", form.name) << true << QList<QByteArray> { form.reply } << false << 2
                                             << QList<QByteArray> { form.reply } << false;
        for (int cut = 1; cut < form.reply.size(); ++cut) {
            QTest::addRow("%s cut at %d", form.name, cut) << true << cutAt(form.reply, cut) << false << 2
                                                         << QList<QByteArray> { form.reply } << false;
        }
        // A reply whose rest never comes is taken as it is, for the device layer to judge.
        QTest::addRow("%s stalled", form.name) << true << QList<QByteArray> { form.reply.left(5) } << true << 2
                                               << QList<QByteArray> { form.reply.left(5) } << false;
        // The device's own message where a reply starts: alone, joined or split.
        const QByteArray joined = DEVICE_MESSAGE + form.reply;
        for (int cut = 1; cut < joined.size() && cut <= DEVICE_MESSAGE.size() + 8; ++cut) {
            QTest::addRow("message before %s, cut at %d", form.name, cut)
                << true << cutAt(joined, cut) << false << 2 << QList<QByteArray> { form.reply } << false;
        }
        QTest::addRow("%s then the message", form.name) << true << QList<QByteArray> { form.reply + DEVICE_MESSAGE }
                                                        << false << 2 << QList<QByteArray> { form.reply } << false;
    }

    // Two replies in one chunk answer two requests; cut anywhere, the same.
    const QByteArray ack = forms.at(0).reply;
    const QByteArray refusal = forms.at(1).reply;
    const QByteArray module = forms.at(3).reply;
    QTest::newRow("two replies in one chunk") << true << QList<QByteArray> { module + ack } << false << 3
                                              << QList<QByteArray> { module, ack } << false;
    const QByteArray pair = ack + refusal;
    for (int cut = 1; cut < pair.size(); ++cut) {
        QTest::addRow("two replies cut at %d", cut) << true << cutAt(pair, cut) << false << 3
                                                    << QList<QByteArray> { ack, refusal } << false;
    }
    QTest::newRow("a reply and the start of the next") << true << QList<QByteArray> { ack + module.left(20) }
                                                       << false << 3 << QList<QByteArray> { ack } << true;
    QTest::newRow("two replies, the message between")
        << true << QList<QByteArray> { ack + DEVICE_MESSAGE + refusal } << false << 3
        << QList<QByteArray> { ack, refusal } << false;

    QTest::newRow("empty chunk") << true << QList<QByteArray> { QByteArray() } << false << 2
                                 << QList<QByteArray>() << false;
    QTest::newRow("empty chunk inside a reply") << true << QList<QByteArray> { ack.left(3), QByteArray(), ack.mid(3) }
                                                << false << 2 << QList<QByteArray> { ack } << false;
    QTest::newRow("the message alone") << true << QList<QByteArray> { DEVICE_MESSAGE } << false << 2
                                       << QList<QByteArray>() << false;
    QTest::newRow("the message in two reads") << true << cutAt(DEVICE_MESSAGE, 2) << false << 2
                                              << QList<QByteArray>() << false;
    // The serial port keeps it: there it is only bytes that start no reply.
    QTest::newRow("message kept: taken with the reply once they stall")
        << false << QList<QByteArray> { DEVICE_MESSAGE + ack } << true << 2
        << QList<QByteArray> { DEVICE_MESSAGE + ack } << false;
    QTest::newRow("no request waiting") << true << QList<QByteArray> { ack } << false << 0
                                        << QList<QByteArray>() << false;
    // A header that claims more than any reply holds answers nothing, even stalled.
    QTest::newRow("header claims more than any reply")
        << true << QList<QByteArray> { QByteArray::fromHex("eebbffffb70003") } << true << 2
        << QList<QByteArray>() << false;
}

void TestReplyAssembler::gathersWholeReplies()
{
    QFETCH(bool, skipMessages);
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(bool, stall);
    QFETCH(int, queued);
    QFETCH(QList<QByteArray>, replies);
    QFETCH(bool, leftOver);

    LogCapture log;  // the assembler writes a line for every reply
    std::vector<std::unique_ptr<SystemRequest>> requests;
    QList<void*> queue;
    for (int i = 0; i < queued; ++i) {
        requests.push_back(std::make_unique<SystemRequest>());
        queue.append(requests.back().get());
    }
    unsigned tickCount = TICKS_BEFORE;
    QList<SystemRequest*> answered;
    ReplyAssembler assembler(&queue, &tickCount, [&](SystemRequest* request) {
        // Out of the queue, and the send timer's count started again, before it runs.
        QVERIFY(!queue.contains(request));
        QCOMPARE(tickCount, 0u);
        answered.append(request);
    }, skipMessages ? ReplyAssembler::SkipDeviceMessages : ReplyAssembler::KeepDeviceMessages);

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
    QCOMPARE(queue.size(), queued - replies.size());
    QCOMPARE(assembler.isGathering(), leftOver);
}

QTEST_GUILESS_MAIN(TestReplyAssembler)
#include "tst_replyassembler.moc"
