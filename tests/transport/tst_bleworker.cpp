#include "transportharness.h"

#include "device/transport/communicationbleworker.h"
#include "device/transport/communicationinfo.h"
#include "support/logcapture.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceInfo>
#include <QtTest>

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

    BleWorkerProbe worker;
    QSignalSpy replies;
    std::vector<std::unique_ptr<SystemRequest>> owned;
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
    void writePieces_data();
    void writePieces();
    void notificationFilter_data();
    void notificationFilter();
    void splitReplyCompletesTwo();
    void waitsUntilReady();
    void silentDeviceTimesOut();
    void emptyQueueAndOversizedReply();
    void connectionRecordWithoutAdapter();
};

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

    QTest::newRow("reply") << hexBytes("E0A20900B000090156") << false << true;
    QTest::newRow("device message") << hexBytes("BE702200") << false << false;
    QTest::newRow("device message and one byte") << hexBytes("BE70220001") << false << true;
    QTest::newRow("first three bytes of it") << hexBytes("BE7022") << false << true;
    QTest::newRow("other characteristic") << hexBytes("E0A20900B000090156") << true << false;
}

void TestBleWorker::notificationFilter()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, otherCharacteristic);
    QFETCH(bool, answers);

    BleLink link;
    link.worker.becomeReady();
    SystemRequest* request = link.send(frameOfLength(9));
    const QBluetoothUuid uuid = otherCharacteristic ? QBluetoothUuid(quint32(0x2A00)) : BleWorkerProbe::vendorUuid();
    link.worker.notify(data, uuid);

    QCOMPARE(link.replies.count(), answers ? 1 : 0);
    if (answers) {
        QCOMPARE(request->status(), int(REQUEST_STATUS_ANSWERED));
        QCOMPARE(recvBytes(request), data);
    } else {
        // Still the head: the next notification answers it.
        link.worker.notify(hexBytes("EEBB"));
        QCOMPARE(link.replies.count(), 1);
        QCOMPARE(recvBytes(request), hexBytes("EEBB"));
    }
}

// Notifications are never joined: a reply the device splits completes two requests,
// and the second request goes out as soon as the first is answered.
void TestBleWorker::splitReplyCompletesTwo()
{
    BleLink link;
    link.worker.becomeReady();
    SystemRequest* first = link.send(frameOfLength(9));
    SystemRequest* second = link.send(frameOfLength(30));
    QCOMPARE(link.written(), frameOfLength(9));

    link.worker.notify(hexBytes("E0A209"));
    QCOMPARE(link.written(), frameOfLength(9) + frameOfLength(30));
    link.worker.notify(hexBytes("00B000090156"));

    QCOMPARE(link.replies.count(), 2);
    QCOMPARE(link.replies.at(0).at(0).value<SystemRequest*>(), first);
    QCOMPARE(link.replies.at(1).at(0).value<SystemRequest*>(), second);
    QCOMPARE(recvBytes(first), hexBytes("E0A209"));
    QCOMPARE(recvBytes(second), hexBytes("00B000090156"));
}

// Requests queued before the characteristic is ready wait unsent; the first acting
// tick after it writes the head.
void TestBleWorker::waitsUntilReady()
{
    BleLink link;
    SystemRequest* first = link.send(frameOfLength(9));
    link.send(frameOfLength(12));
    QVERIFY(!link.replies.wait(700));
    QVERIFY(link.worker.pieces.isEmpty());
    QCOMPARE(first->sendCount(), 0);
    QVERIFY(!link.worker.isConnected());
    QCOMPARE(link.worker.connectionState(), int(CONNECT_STATUS_DISCONNECT));

    link.worker.becomeReady();
    QVERIFY(link.worker.isConnected());
    QCOMPARE(link.worker.connectionState(), int(CONNECT_STATUS_OPEN));
    QVERIFY(link.worker.pieces.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!link.worker.pieces.isEmpty(), REPLY_TIMEOUT_MS);
    QCOMPARE(link.written(), frameOfLength(9));
    QCOMPARE(first->sendCount(), 1);
}

void TestBleWorker::silentDeviceTimesOut()
{
    LogCapture log;
    BleLink link;
    link.worker.becomeReady();
    SystemRequest* request = link.send(frameOfLength(25));
    QVERIFY(link.replies.wait(TIMEOUT_ROUND_MS));

    QCOMPARE(request->status(), int(COMMUNICATION_ERROR_TIMEOUT));
    QCOMPARE(request->sendCount(), 4);
    QCOMPARE(link.written(), frameOfLength(25).repeated(4));
    QCOMPARE(link.worker.pieces.size(), 8);
    QCOMPARE(log.count("request COMMUNICATION_ERROR_TIMEOUT"), 1);
}

// With nothing queued a notification is dropped; one longer than the reply buffer
// completes the head with no reply bytes.
void TestBleWorker::emptyQueueAndOversizedReply()
{
    LogCapture log;
    BleLink link;
    link.worker.becomeReady();
    link.worker.notify(hexBytes("EEBB"));
    QCOMPARE(log.count("recv empty"), 1);
    QCOMPARE(link.replies.count(), 0);

    SystemRequest* request = link.send(frameOfLength(9));
    link.worker.notify(QByteArray(FRAME_BUFFER_SIZE + 1, char(0x5A)));
    QCOMPARE(link.replies.count(), 1);
    QCOMPARE(request->status(), int(REQUEST_STATUS_ANSWERED));
    QCOMPARE(request->getRecvLength(), 0);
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
    QVERIFY(!link.replies.wait(500));
    QVERIFY(!link.worker.isConnected());
    QVERIFY(link.worker.pieces.isEmpty());
    QCOMPARE(request->sendCount(), 0);
}

QTEST_GUILESS_MAIN(TestBleWorker)
#include "tst_bleworker.moc"
