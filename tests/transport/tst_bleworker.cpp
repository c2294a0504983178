#include "transportharness.h"

#include "device/transport/communicationbleworker.h"
#include "device/transport/communicationinfo.h"
#include "support/logcapture.h"
#include "support/skippingclock.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceInfo>
#include <QSignalSpy>
#include <QTest>

namespace {

// The worker with the characteristic replaced: pieces are recorded, notifications and
// readiness come from the test. It runs in the test's thread.
class BleWorkerProbe : public CommunicationBleWorker
{
public:
    void becomeReady() { characteristicReady(); }
    void notify(const QByteArray& data, const QBluetoothUuid& uuid = vendorUuid()) { takeNotification(uuid, data); }

    static QBluetoothUuid vendorUuid()
    {
        return QBluetoothUuid(QString::fromLatin1(BleSettings::VENDOR_CHARACTERISTIC_UUID));
    }

    QList<QByteArray> pieces;

protected:
    void writePiece(const QByteArray& piece) override { pieces.append(piece); }
};

// A started, ready probe and the requests it is given.
struct BleLink {
    BleLink()
        : replies(&worker, &CommunicationWorker::evt_recvMessage)
    {
        worker.on_startThread();
    }

    SystemRequest* send(const QByteArray& frame)
    {
        owned.push_back(std::make_unique<SystemRequest>());
        SystemRequest* request = owned.back().get();
        std::memcpy(request->sendBuffer(), frame.constData(), size_t(frame.size()));
        request->setSendLength(frame.size());
        worker.on_sendPacket(request);
        return request;
    }

    QByteArray written() const { return worker.pieces.join(); }

    // Ticks until one has acted: what a tick would send has gone by the return.
    void actingTick()
    {
        for (unsigned i = 0; i < SendPacing::TICKS_PER_ACT; ++i)
            worker.on_timeout();
    }

    // The requests outlive the worker, as the device layer outlives the transport: the
    // worker looks at what is still queued as it goes.
    std::vector<std::unique_ptr<SystemRequest>> owned;
    BleWorkerProbe worker;
    QSignalSpy replies;
};

QByteArray frameOfLength(int length)
{
    QByteArray frame(length, '\0');
    for (int i = 0; i < length; ++i)
        frame[i] = char(i + 1);
    return frame;
}

} // namespace

class TestBleWorker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void writePieces_data();
    void writePieces();
    void notificationFilter_data();
    void notificationFilter();
    void splitReplyCompletesOnce();
    void twoRepliesInOneNotification();
    void stalledReplyTakenAsItIs();
    void waitsUntilReady();
    void silentDeviceTimesOut();
    void emptyQueueAndOversizedReply();
    void connectionRecordWithoutAdapter();
};

// The send timer's periods pass on the skipping clock while a test waits.
void TestBleWorker::initTestCase()
{
    SkippingClock::install();
}

void TestBleWorker::writePieces_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QList<int>>("pieces");

    QTest::newRow("45 bytes") << 45 << QList<int> { 20, 20, 5 };
    QTest::newRow("40 bytes") << 40 << QList<int> { 20, 20 };
    QTest::newRow("one piece") << 20 << QList<int> { 20 };
    QTest::newRow("short frame") << 9 << QList<int> { 9 };
    QTest::newRow("255 bytes")
        << 255 << QList<int> { 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 15 };
    // Longer than any frame the device layer builds: still carried whole.
    QTest::newRow("300 bytes") << 300 << QVector<int>(15, 20).toList();
}

// A ready worker writes a request queued into an empty queue at once.
void TestBleWorker::writePieces()
{
    QFETCH(int, length);
    QFETCH(QList<int>, pieces);

    BleLink link;
    link.worker.becomeReady();
    const QByteArray frame = frameOfLength(length);
    SystemRequest* request = link.send(frame);

    QList<int> sizes;
    for (const QByteArray& piece : qAsConst(link.worker.pieces))
        sizes.append(piece.size());
    QCOMPARE(sizes, pieces);
    QCOMPARE(link.written(), frame);
    QCOMPARE(request->sendCount(), 1);
}

void TestBleWorker::notificationFilter_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("otherCharacteristic");
    QTest::addColumn<bool>("answers");
    QTest::addColumn<QByteArray>("reply");

    const QByteArray reply = deviceReplies().at(1);
    QTest::newRow("reply") << reply << false << true << reply;
    QTest::newRow("device message") << hexBytes("BE702200") << false << false << QByteArray();
    QTest::newRow("device message and a reply") << hexBytes("BE702200") + reply << false << true << reply;
    // Bytes that start no frame of the device's are dropped.
    QTest::newRow("device message and one byte") << hexBytes("BE70220001") << false << false << QByteArray();
    QTest::newRow("first three bytes of it") << hexBytes("BE7022") << false << false << QByteArray();
    QTest::newRow("a stray byte, then a reply") << hexBytes("01") + reply << false << true << reply;
    QTest::newRow("other characteristic") << reply << true << false << QByteArray();
}

void TestBleWorker::notificationFilter()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, otherCharacteristic);
    QFETCH(bool, answers);
    QFETCH(QByteArray, reply);

    BleLink link;
    link.worker.becomeReady();
    SystemRequest* request = link.send(frameOfLength(9));
    const QBluetoothUuid uuid = otherCharacteristic ? QBluetoothUuid(quint32(0x2A00)) : BleWorkerProbe::vendorUuid();
    link.worker.notify(data, uuid);

    if (answers) {
        CLOCK_TRY_COMPARE(link.replies.count(), 1, REPLY_TIMEOUT_MS);
        QCOMPARE(request->status(), int(REQUEST_STATUS_ANSWERED));
        QCOMPARE(recvBytes(request), reply);
    } else {
        QCOMPARE(link.replies.count(), 0);
        // Still the head: the next reply answers it.
        const QByteArray ack = deviceReplies().at(0);
        link.worker.notify(ack);
        QCOMPARE(link.replies.count(), 1);
        QCOMPARE(recvBytes(request), ack);
    }
}

// A reply cut into two notifications at any byte completes its request once, whole,
// and only then is the next request written.
void TestBleWorker::splitReplyCompletesOnce()
{
    BleLink link;
    link.worker.becomeReady();
    int answered = 0;
    for (const QByteArray& reply : deviceReplies()) {
        for (int cut = 1; cut < reply.size(); ++cut) {
            SystemRequest* request = link.send(frameOfLength(9));
            SystemRequest* next = link.send(frameOfLength(12));
            link.worker.pieces.clear();
            link.worker.notify(reply.left(cut));
            QCOMPARE(link.replies.count(), answered);
            QVERIFY(link.worker.pieces.isEmpty());
            link.worker.notify(reply.mid(cut));
            QCOMPARE(link.replies.count(), ++answered);
            QCOMPARE(link.replies.last().at(0).value<SystemRequest*>(), request);
            QCOMPARE(recvBytes(request), reply);
            QCOMPARE(link.written(), frameOfLength(12));
            // The next one is answered whole, in 20-byte notifications as the link carries them.
            for (int at = 0; at < reply.size(); at += BleSettings::WRITE_PIECE_SIZE)
                link.worker.notify(reply.mid(at, BleSettings::WRITE_PIECE_SIZE));
            QCOMPARE(link.replies.count(), ++answered);
            QCOMPARE(recvBytes(next), reply);
        }
    }
}

// Two replies in one notification answer the head and the request written after it;
// bytes past a whole reply start the next one.
void TestBleWorker::twoRepliesInOneNotification()
{
    BleLink link;
    link.worker.becomeReady();
    const QList<QByteArray> replies = deviceReplies();
    SystemRequest* first = link.send(frameOfLength(9));
    SystemRequest* second = link.send(frameOfLength(30));
    SystemRequest* third = link.send(frameOfLength(12));

    link.worker.notify(replies.at(0) + replies.at(2) + replies.at(1).left(5));
    QCOMPARE(link.replies.count(), 2);
    QCOMPARE(recvBytes(first), replies.at(0));
    QCOMPARE(recvBytes(second), replies.at(2));
    QCOMPARE(link.written(), frameOfLength(9) + frameOfLength(30) + frameOfLength(12));
    link.worker.notify(replies.at(1).mid(5));
    QCOMPARE(link.replies.count(), 3);
    QCOMPARE(recvBytes(third), replies.at(1));
}

// A reply that stops coming in is taken as it is once the link has been quiet for two
// timer periods; meanwhile the request is not written again.
void TestBleWorker::stalledReplyTakenAsItIs()
{
    BleLink link;
    link.worker.becomeReady();
    SystemRequest* request = link.send(frameOfLength(9));
    const QByteArray cut = deviceReplies().at(2).left(100);
    link.worker.notify(cut);
    CLOCK_TRY_COMPARE(link.replies.count(), 1, REPLY_TIMEOUT_MS);
    QCOMPARE(recvBytes(request), cut);
    QCOMPARE(request->sendCount(), 1);
}

// Requests queued before the characteristic is ready wait unsent; the first acting
// tick after it writes the head.
void TestBleWorker::waitsUntilReady()
{
    BleLink link;
    SystemRequest* first = link.send(frameOfLength(9));
    link.send(frameOfLength(12));
    link.actingTick();
    QCOMPARE(link.replies.count(), 0);
    QVERIFY(link.worker.pieces.isEmpty());
    QCOMPARE(first->sendCount(), 0);
    QVERIFY(!link.worker.isConnected());
    QCOMPARE(link.worker.connectionState(), int(CONNECT_STATUS_DISCONNECT));

    link.worker.becomeReady();
    QVERIFY(link.worker.isConnected());
    QCOMPARE(link.worker.connectionState(), int(CONNECT_STATUS_OPEN));
    QVERIFY(link.worker.pieces.isEmpty());
    CLOCK_TRY_VERIFY(!link.worker.pieces.isEmpty(), REPLY_TIMEOUT_MS);
    QCOMPARE(link.written(), frameOfLength(9));
    QCOMPARE(first->sendCount(), 1);
}

void TestBleWorker::silentDeviceTimesOut()
{
    LogCapture log;
    BleLink link;
    link.worker.becomeReady();
    SystemRequest* request = link.send(frameOfLength(25));
    CLOCK_TRY_COMPARE(link.replies.count(), 1, TIMEOUT_ROUND_MS);

    QCOMPARE(request->status(), int(COMMUNICATION_ERROR_TIMEOUT));
    QCOMPARE(request->sendCount(), 4);
    QCOMPARE(link.written(), frameOfLength(25).repeated(4));
    QCOMPARE(link.worker.pieces.size(), 8);
    QCOMPARE(log.count("request COMMUNICATION_ERROR_TIMEOUT"), 1);
}

// With nothing queued a reply is dropped. An empty notification, one longer than any
// reply and a header claiming more than any reply holds answer nothing: the request
// times out.
void TestBleWorker::emptyQueueAndOversizedReply()
{
    LogCapture log;
    BleLink link;
    link.worker.becomeReady();
    link.worker.notify(deviceReplies().at(0));
    QCOMPARE(log.count("recv empty"), 1);
    QCOMPARE(link.replies.count(), 0);

    SystemRequest* request = link.send(frameOfLength(9));
    link.worker.notify(QByteArray());
    link.worker.notify(hexBytes("E0A2") + QByteArray(FRAME_BUFFER_SIZE, char(0x5A)));
    link.worker.notify(hexBytes("E0A2FFFF"));
    CLOCK_TRY_COMPARE(link.replies.count(), 1, TIMEOUT_ROUND_MS);
    QCOMPARE(request->status(), int(COMMUNICATION_ERROR_TIMEOUT));
    QCOMPARE(request->sendCount(), 4);
    QCOMPARE(log.count("应答过长"), 2);
}

// Without an adapter the controller gets nowhere: the worker frees each record, stays
// not ready, sends nothing and goes without waiting for anything.
void TestBleWorker::connectionRecordWithoutAdapter()
{
    BleLink link;
    const QBluetoothAddress address(QStringLiteral("00:11:22:33:44:55"));
    link.worker.on_changeCommunicationInfo(new QBluetoothDeviceInfo(address, QStringLiteral("device"), 0));
    SystemRequest* request = link.send(frameOfLength(9));
    link.worker.on_changeCommunicationInfo(new QBluetoothDeviceInfo(address, QStringLiteral("device"), 0));
    QCoreApplication::processEvents();
    link.actingTick();
    QCOMPARE(link.replies.count(), 0);
    QVERIFY(!link.worker.isConnected());
    QVERIFY(link.worker.pieces.isEmpty());
    QCOMPARE(request->sendCount(), 0);
}

QTEST_GUILESS_MAIN(TestBleWorker)
#include "tst_bleworker.moc"
