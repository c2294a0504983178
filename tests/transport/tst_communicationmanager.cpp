/*
 * Drives the real communication manager through choosing, replacing and deleting backends, and
 * checks which worker it ends up with, in which thread, and what becomes of requests still queued.
 * A request goes from the manager through its executor to the worker, and a hand-back takes the
 * same way up, so the tests drain the worker or process events before they count anything. The
 * manager is one shared instance: a test that takes it deletes it again, directly or through the
 * harness, or the next would start with its type and worker.
 */
#include "transportharness.h"

#include "device/transport/communicationblefactory.h"
#include "device/transport/communicationbleworker.h"
#include "device/transport/communicationcomfactory.h"
#include "device/transport/communicationcomworker.h"
#include "device/transport/communicationexecutor.h"
#include "device/transport/communicationtcpfactory.h"
#include "device/transport/communicationtcpworker.h"
#include "device/transport/communicationwhidworker.h"
#include "support/logcapture.h"
#include "support/simulatedhidbus.h"

#include <QPointer>
#include <QThread>
#include <QSignalSpy>
#include <QTest>

namespace {

// Asks the executor's present worker for its run-time class name. Without a worker the result is
// empty, which is what the rows for codes without a factory expect.
QByteArray workerClass(CommunicationManager* manager)
{
    CommunicationWorker* worker = manager->executor()->worker();
    return worker ? QByteArray(worker->metaObject()->className()) : QByteArray();
}

} // namespace

class TestCommunicationManager : public QObject
{
    Q_OBJECT

private slots:
    void selectsBackend_data();
    void selectsBackend();
    void codeFourEndsWithSerial();
    void replacingTakesTheOldWorkerDown();
    void backendsWithoutAPeerHoldRequests();
    void neverStartedWorkers_data();
    void neverStartedWorkers();
    void deletionClearsTheInstance();
};

// The codes of a row are set one after another on the same manager. In the last row 2 builds the
// HID worker and 0, 1 and 3 then leave it in place, so the type reads 3 while the worker is still
// the HID one.
void TestCommunicationManager::selectsBackend_data()
{
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<QByteArray>("worker");

    QTest::newRow("USB HID") << QList<int> { 2 } << QByteArray("CommunicationWHidWorker");
    QTest::newRow("TCP") << QList<int> { 5 } << QByteArray("CommunicationTcpWorker");
    QTest::newRow("serial") << QList<int> { 4 } << QByteArray("CommunicationComWorker");
    QTest::newRow("no factory") << QList<int> { 0, 1, 3 } << QByteArray();
    QTest::newRow("no factory keeps the worker") << QList<int> { 2, 0, 1, 3 } << QByteArray("CommunicationWHidWorker");
}

void TestCommunicationManager::selectsBackend()
{
    QFETCH(QList<int>, types);
    QFETCH(QByteArray, worker);

    // Outlives the worker that uses it: the manager is deleted by hand before this goes out of
    // scope.
    SimulatedHidBus bus;
    CommunicationManager* manager = CommunicationManager::instance();
    // A code without a factory is accepted too: the call still returns true and the type still
    // changes.
    for (int type : types)
        QVERIFY(manager->setCommunicationType(type));
    QCOMPARE(manager->communicationType(), types.last());
    QCOMPARE(workerClass(manager), worker);
    if (!worker.isEmpty()) {
        QThread* thread = manager->executor()->workerThread();
        QCOMPARE(manager->executor()->worker()->thread(), thread);
        QVERIFY(thread != QThread::currentThread());
        QVERIFY(thread->isRunning());
    }
    // Choosing a backend connects nothing; that takes a connection record, and none has been
    // given.
    QCOMPARE(manager->connectionState(), int(CONNECT_STATUS_DISCONNECT));
    QVERIFY(!manager->isConnected());
    delete manager;
}

// The Bluetooth LE factory answers 4 before the serial one: its worker is built and
// taken down again.
void TestCommunicationManager::codeFourEndsWithSerial()
{
    LogCapture log;
    CommunicationManager* manager = CommunicationManager::instance();
    QList<QByteArray> destroyed;
    // Emitted for each worker as it is set up, the one chance to see the Bluetooth LE worker
    // before it is replaced within the same call.
    QObject::connect(manager->executor(), &CommunicationExecutor::evt_startWorkThread, manager, [&] {
        CommunicationWorker* worker = manager->executor()->worker();
        // Taken while the worker is whole: by the time destroyed is emitted the derived parts are
        // gone and the meta-object would name QObject.
        const QByteArray name = worker->metaObject()->className();
        // No context object, so the lambda runs directly in whichever thread deletes the worker
        // and the list is complete without an event loop.
        QObject::connect(worker, &QObject::destroyed, [&destroyed, name] { destroyed.append(name); });
    });
    manager->setCommunicationType(4);
    QCOMPARE(destroyed, QList<QByteArray>({ "CommunicationBleWorker" }));
    QCOMPARE(workerClass(manager), QByteArray("CommunicationComWorker"));
    delete manager;
    QCOMPARE(destroyed, QList<QByteArray>({ "CommunicationBleWorker", "CommunicationComWorker" }));
    // Timers and ports went with their threads.
    QCOMPARE(log.lines().filter("another thread"), QStringList());
}

// The old thread has finished before its worker is deleted; what the old worker had
// queued is not handed back; the new worker starts in a thread of its own.
void TestCommunicationManager::replacingTakesTheOldWorkerDown()
{
    LogCapture log;
    SimulatedHidBus bus;
    bus.addProcessor();
    TransportHarness transport;
    // The first worker's line has to be in the log before the replacement, so that a count of two
    // later can only mean the new worker has begun as well.
    QVERIFY(log.waitFor("threadFuncRecv begin", REPLY_TIMEOUT_MS));
    CommunicationExecutor* executor = transport.manager->executor();
    QPointer<CommunicationWorker> oldWorker = executor->worker();
    // Looked at only while the old worker is being destroyed; the pointer is not used after the
    // replacement.
    QThread* oldThread = executor->workerThread();
    bool finishedFirst = false;
    QObject::connect(oldWorker, &QObject::destroyed, [&] { finishedFirst = oldThread->isFinished(); });

    // Not connected: the request waits in the old worker.
    transport.send(readOf(0, 9));
    // Without this the request could still be on its way down and reach the new worker instead of
    // the old one's queue.
    drainWorker(transport.manager);
    // The same code again still builds a new worker.
    transport.manager->setCommunicationType(COMMUNICATION_TYPE_WHID);

    QVERIFY(oldWorker.isNull());
    QVERIFY(finishedFirst);
    QCOMPARE(log.count("alll thread quit"), 1);
    QVERIFY(executor->workerThread() != QThread::currentThread());
    QVERIFY(executor->workerThread()->isRunning());
    CLOCK_TRY_COMPARE(log.count("threadFuncRecv begin"), 2, REPLY_TIMEOUT_MS);
    QCOMPARE(log.count("t_sendSem"), 2);
    // Lets a hand-back queued for this thread arrive, so that the zero below counts it.
    QCoreApplication::processEvents();
    QCOMPARE(transport.replies.count(), 0);

    // The new worker carries requests as the old one did.
    QVERIFY(transport.manager->connectionState() == CONNECT_STATUS_DISCONNECT);
    transport.connectTo(0);
    CLOCK_TRY_COMPARE(transport.manager->connectionState(), int(CONNECT_STATUS_OPEN), REPLY_TIMEOUT_MS);
    SystemRequest* request = transport.send(readOf(0, 9));
    QVERIFY(transport.waitForReplies(1));
    // Only the new request: the one left in the old worker does not turn up after connecting
    // either.
    QCOMPARE(transport.returned(), QList<SystemRequest*>({ request }));
}

// Without a peer to reach, the serial and TCP workers keep what they are given unsent,
// free the connection records that become theirs and go down quietly.
void TestCommunicationManager::backendsWithoutAPeerHoldRequests()
{
    LogCapture log;
    CommunicationManager* manager = CommunicationManager::instance();
    QSignalSpy replies(manager, &CommunicationManager::evt_recvMessage);
    // Given to both workers in turn; it stays valid until the manager, and with it the last
    // worker, is gone.
    SystemRequest request;

    manager->setCommunicationType(COMMUNICATION_TYPE_TCP);
    manager->changeCommunicationInfo(QString(), new TcpConnectInfo { QStringLiteral("127.0.0.1"), refusingPort() });
    emit manager->evt_sendPacket(&request);
    QVERIFY(log.waitFor("on_socketError", REPLY_TIMEOUT_MS));
    drainWorker(manager);
    QCOMPARE(manager->connectionState(), int(CONNECT_STATUS_DISCONNECT));
    QVERIFY(!manager->isConnected());

    // Takes the TCP worker down with the request still queued; a hand-back from that would show in
    // the count at the end.
    manager->setCommunicationType(COMMUNICATION_TYPE_COM);
    manager->changeCommunicationInfo(QString(), new QString(QStringLiteral("/dev/no-such-serial-port")));
    emit manager->evt_sendPacket(&request);
    manager->closeCommunication();
    drainWorker(manager);
    QCOMPARE(log.count("/dev/no-such-serial-port打开失败!"), 1);
    QCOMPARE(manager->connectionState(), int(CONNECT_STATUS_DISCONNECT));
    QVERIFY(!manager->isConnected());

    // Deleted before the checks, so they cover the teardown too; the spy keeps its own list and
    // can be read without its sender.
    delete manager;
    QCOMPARE(replies.count(), 0);
    QCOMPARE(request.sendCount(), 0);
    QCOMPARE(log.lines().filter("another thread"), QStringList());
}

void TestCommunicationManager::neverStartedWorkers_data()
{
    // An index into the factories array of the test, so rows and array keep the same order.
    QTest::addColumn<int>("factory");

    QTest::newRow("serial") << 0;
    QTest::newRow("TCP") << 1;
    QTest::newRow("Bluetooth LE") << 2;
}

// A worker whose thread never ran has no timers, port, socket or controller; it takes
// requests in and goes without handing them back.
void TestCommunicationManager::neverStartedWorkers()
{
    QFETCH(int, factory);

    LogCapture log;
    std::unique_ptr<CommunicationWorkerFactory> factories[] = {
        std::make_unique<CommunicationComFactory>(),
        std::make_unique<CommunicationTcpFactory>(),
        std::make_unique<CommunicationBleFactory>(),
    };
    SystemRequest request;
    QThread neverStarted;

    // Stays in this thread, so its slot is called directly, and it is deleted with the request
    // still queued.
    CommunicationWorker* idle = factories[factory]->create();
    QSignalSpy idleReplies(idle, &CommunicationWorker::evt_recvMessage);
    idle->on_sendPacket(&request);
    QVERIFY(!idle->isConnected());
    QCOMPARE(idle->connectionState(), int(CONNECT_STATUS_DISCONNECT));
    delete idle;

    CommunicationWorker* moved = factories[factory]->create();
    QSignalSpy movedReplies(moved, &CommunicationWorker::evt_recvMessage);
    // Now belongs to a thread that never runs and is deleted from this one: a timer stopped here
    // would make Qt log a warning about another thread.
    moved->moveToThread(&neverStarted);
    delete moved;

    QCOMPARE(idleReplies.count(), 0);
    QCOMPARE(movedReplies.count(), 0);
    QCOMPARE(request.sendCount(), 0);
    QCOMPARE(log.lines().filter("another thread"), QStringList());
}

void TestCommunicationManager::deletionClearsTheInstance()
{
    LogCapture log;
    QPointer<CommunicationManager> first = CommunicationManager::instance();
    first->setCommunicationType(COMMUNICATION_TYPE_TCP);
    delete first.data();
    QCOMPARE(log.count("CommunicationManager~"), 1);
    QVERIFY(first.isNull());

    CommunicationManager* second = CommunicationManager::instance();
    // A fresh manager: the TCP type and worker of the first do not carry over.
    QCOMPARE(second->communicationType(), 0);
    QVERIFY(!second->executor()->worker());
    second->executor()->on_startExecutorThread();
    // One line over both managers: neither had logged it before the direct call.
    QCOMPARE(log.count("start  CommunicationExecutor thread , thread id is "), 1);
    delete second;
}

QTEST_GUILESS_MAIN(TestCommunicationManager)
#include "tst_communicationmanager.moc"
