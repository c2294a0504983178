// Each part of the executor alone, with fakes for what the executor hands it.

#include "device/attributetable.h"
#include "device/devicearchive.h"
#include "device/devicevalues.h"
#include "device/linksupervision.h"
#include "device/presetfile.h"
#include "device/presettransfer.h"
#include "device/replydispatch.h"
#include "device/replyframe.h"
#include "device/requestframe.h"
#include "device/requestthinning.h"
#include "device/transport/communicationworker.h"
#include "device/transport/replymatching.h"
#include "device/viewread.h"
#include "support/simulatedprocessor.h"
#include "support/testrequests.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Long enough that no timer of a part fires while a case runs: the cases drive the
// parts by hand.
constexpr int NEVER_MS = 3600 * 1000;

// Which of the three OwnRequests calls brought a request into the box. A case reads it to check
// the route a part chose, such as the link-down command going through takeUnthinned.
enum class Way { Built, Taken, Unthinned };

// What is kept of a SystemData record once the sink has freed it. The fields are copies, so a case
// may read them long after the part has moved on.
struct Result {
    int function;
    int32_t value;
    QByteArray param;  // its first bytes
};

// What a part sent and told through its requests and its result sink.
struct Outbox {
    // Owns its record. Since the vector holds pointers and not the records themselves, a
    // RequestData* taken from at() or last() stays valid when later requests make the vector grow.
    struct Sent {
        std::unique_ptr<RequestData> data;
        Way way;
    };
    std::vector<Sent> sent;
    QList<Result> results;
    // Origins given back to the user interface. An entry may be a request that sent owns as well,
    // or a record the part made itself, so ownership is settled in the destructor.
    QList<RequestData*> handedBack;
    // Requests are refused, as on a closed link.
    bool refuse = false;

    // Frees the handed back records that sent does not own; the others would be deleted twice,
    // once here and once by their unique_ptr. The body runs before the members are destroyed, so
    // owns() can still search sent.
    ~Outbox()
    {
        for (RequestData* data : qAsConst(handedBack)) {
            if (!owns(data))
                delete data;
        }
    }

    // The lambdas capture this, so the box has to stay where it is and outlive the part that holds
    // them. The benches and cases declare it ahead of the part for that reason.
    OwnRequests requests()
    {
        OwnRequests requests;
        requests.build = [this](int attrId, int valueType, uint8_t command, const void* value,
                                int length) -> RequestData* {
            // A refused request leaves no trace in sent, and the part gets null to deal with. The
            // flag acts on build alone: take and takeUnthinned still accept a record while it is
            // set.
            if (refuse)
                return nullptr;
            RequestData* data = newRequestData(attrId, valueType, command);
            // The value is cut at the payload's size, so a long one cannot write past the record.
            // A null value or a length of 0 leaves the payload as newRequestData made it.
            if (value && length > 0)
                std::memcpy(data->payload, value, size_t(qMin(length, REQUEST_PAYLOAD_SIZE)));
            // The box becomes the owner and the part gets a plain pointer back. The part may still
            // fill in the record after this, and the case sees those changes because both look at
            // the same one.
            sent.push_back({ std::unique_ptr<RequestData>(data), Way::Built });
            return data;
        };
        // Ownership passes from the part to the box with the call, so the part must not free the
        // record afterwards.
        requests.take = [this](RequestData* data) { sent.push_back({ std::unique_ptr<RequestData>(data), Way::Taken }); };
        requests.takeUnthinned = [this](RequestData* data) {
            sent.push_back({ std::unique_ptr<RequestData>(data), Way::Unthinned });
        };
        return requests;
    }

    ResultSink sink()
    {
        return { [this](SystemData* result) {
                    // The sink owns the result, so its value and the first 32 bytes of its param
                    // are copied before the delete. 32 bytes are enough for the view, count and
                    // module codes that the view read cases look at.
                    results.append({ result->function, systemInt(result),
                                     QByteArray(reinterpret_cast<const char*>(result->param), 32) });
                    delete result;
                },
                 [this](RequestData* origin) { handedBack.append(origin); } };
    }

    // Compares addresses, not contents: two requests for the same module are different requests
    // here.
    bool owns(const RequestData* data) const
    {
        return std::any_of(sent.begin(), sent.end(), [data](const Sent& s) { return s.data.get() == data; });
    }
    int count() const { return int(sent.size()); }
    RequestData* at(int i) const { return sent.at(size_t(i)).data.get(); }
    // Gives null for an empty box, while lastWay() below needs at least one request to have been
    // sent.
    RequestData* last() const { return sent.empty() ? nullptr : sent.back().data.get(); }
    Way lastWay() const { return sent.back().way; }
    // The modules of the module reads sent from the one at first on.
    QList<int> moduleReads(int first = 0) const
    {
        QList<int> modules;
        // The argument is a position in sent, not a module number. With 18 requests in a first
        // round, moduleReads(18) lists the modules of the second round alone.
        for (size_t i = size_t(first); i < sent.size(); ++i) {
            if (sent[i].data->attrId == Melkar_System_ReadModule)
                modules.append(sent[i].data->payload[0]);
        }
        return modules;
    }
    QList<int> functions() const
    {
        QList<int> functions;
        for (const Result& result : results)
            functions.append(result.function);
        return functions;
    }
    QList<int32_t> valuesOf(int function) const
    {
        QList<int32_t> values;
        for (const Result& result : results) {
            if (result.function == function)
                values.append(result.value);
        }
        return values;
    }
};

// The text is filled up with zeros to VERSION_TEXT_LENGTH and wrapped in a reply frame. A text
// longer than that gets no padding and is not cut, so callers keep to short ones such as V1.
QByteArray versionReply(const QByteArray& text)
{
    return SimulatedProcessor::replyFrame(DEVICE_COMMAND_READ, SYSTEM_MODULE, ADDRESS_VERSION,
                                          text + QByteArray(VERSION_TEXT_LENGTH - text.size(), '\0'));
}

// The whole answer is two bytes, the marker and the kind, with no frame header around them, unlike
// the replies that replyFrame() builds.
QByteArray writeAnswer(uint8_t kind)
{
    return QByteArray() + char(WRITE_ANSWER_MARKER) + char(kind);
}

// Callers pass temporaries. These live until the end of the full call expression, so the bytes are
// still there while the part called handles the reply; do not keep the buffer beyond that with a
// temporary behind it.
ReplyBuffer bufferOf(const QByteArray& bytes)
{
    return ReplyBuffer(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size());
}

// A request the transport hands back, its origin still the caller's.
std::unique_ptr<SystemRequest> handedBackRequest(RequestData* origin, int status, const QByteArray& reply = {})
{
    // Builds what the transport would give back: the origin, the frame as it was sent, the reply
    // bytes and the status. The request does not free its origin, so callers delete it or hold it
    // in a box or unique_ptr.
    auto request = std::make_unique<SystemRequest>();
    request->setOrigin(origin);
    // Without an origin there is nothing to encode, and the send buffer is left for the caller to
    // fill, as the settle read case does with writeModuleReadFrame().
    if (origin)
        request->setSendLength(encodeRequestFrame(request->sendBuffer(), origin));
    request->setRecvData(reinterpret_cast<const uint8_t*>(reply.constData()), reply.size());
    request->setStatus(status);
    return request;
}

// The attribute follows from the module, but the address is set by hand, so two settings of one
// module can be told apart: 3 and 12 against 3 and 13. The caller owns the record until a part
// takes it.
RequestData* settingWrite(uint8_t module, uint8_t address, float value)
{
    RequestData* data = newRequestData(channelAttributeId(module, CHANNEL_GAIN), VALUE_TYPE_FLOAT);
    data->module = module;
    data->address = address;
    std::memcpy(data->payload, &value, sizeof(value));
    return data;
}

// Copied out with memcpy because the payload is raw bytes; reading it through a float pointer
// would break the aliasing and alignment rules.
float payloadFloat(const RequestData& data)
{
    float value = 0.0f;
    std::memcpy(&value, data.payload, sizeof(value));
    return value;
}

// The link supervision with a fake transport and fakes for what a link's end starts.
struct LinkBench {
    Outbox out;
    QObject owner;
    int connectionState = CONNECT_STATUS_DISCONNECT;
    QList<int> opened;
    int closes = 0;
    QList<int> expiredBefore;
    int waitingDropped = 0;
    int linkUps = 0;
    int linkCloses = 0;
    // Declared last on purpose. Its initializer calls seam(), which uses the members above, so
    // these have to be built first; on the way out the link is destroyed before what its lambdas
    // point to.
    LinkSupervision link { seam() };

    // The times are set before start() so that the long ones are in force from the beginning. From
    // then on the link moves when a case calls tick() or one of the answer methods.
    LinkBench()
    {
        link.setPeriod(NEVER_MS);
        link.setDisconnectFallback(NEVER_MS);
        link.start();
    }

    LinkSupervision::Seam seam()
    {
        LinkSupervision::Seam seam;
        seam.timerOwner = &owner;
        seam.requests = out.requests();
        seam.results = out.sink();
        seam.transport.open = [this](int index) { opened.append(index); };
        seam.transport.close = [this] { ++closes; };
        seam.transport.expireBefore = [this](int generation) { expiredBefore.append(generation); };
        // Reads the member at the time of the call, so a case changes connectionState and the next
        // tick sees the new state.
        seam.transport.connectionState = [this] { return connectionState; };
        seam.dropWaiting = [this] { ++waitingDropped; };
        seam.linkUp = [this] { ++linkUps; };
        seam.linkClosed = [this] { ++linkCloses; };
        return seam;
    }

    // Walks the link to Linked by the same steps as linkComesUpOnce: the tick sends the link
    // command, its answer brings the version read, and the version reply completes the link. That
    // leaves two requests in the box, one connected result and linkUps at 1, which is why callers
    // clear the results or note the count before they go on.
    void bringUp()
    {
        link.connectToDevice(0);
        connectionState = CONNECT_STATUS_OPEN;
        link.tick();
        link.linkCommandAnswered(true);
        link.versionAnswered(bufferOf(versionReply("V1")));
    }
};

// The thinning with a fake transport: each frame sent is kept, its origin with it.
struct ThinningBench {
    QObject owner;
    std::vector<std::unique_ptr<SystemRequest>> frames;
    QList<float> notSent;
    // Last for the same reason as the link in LinkBench: frames and notSent must exist before the
    // thinning can use them and must outlive it.
    RequestThinning thinning { seam() };

    ThinningBench()
    {
        thinning.start();
        // Each window has passed by the time a frame comes back.
        thinning.setWindow(0);
    }
    // The requests in frames do not free their origins, so these are deleted first, while the
    // requests that point to them still exist.
    ~ThinningBench()
    {
        for (const auto& frame : frames)
            delete frame->origin();
    }

    RequestThinning::Seam seam()
    {
        // The order is that of the seam's fields: the timer's owner, the call that sends a
        // request, and the call that tells of one not sent.
        return { &owner,
                 [this](RequestData* data) {
                     // The frame is encoded at once, as a send would do, and stays in the bench.
                     // The thinning gets a plain pointer through which it can still exchange an
                     // unsent frame.
                     frames.push_back(handedBackRequest(data, REQUEST_STATUS_ANSWERED));
                     return frames.back().get();
                 },
                 [this](RequestData* data) {
                     // The record belongs to this callback, so its value is noted before it is
                     // freed.
                     notSent.append(payloadFloat(*data));
                     delete data;
                 } };
    }

    QByteArray frameBytes(int i) const
    {
        const SystemRequest& frame = *frames.at(size_t(i));
        return QByteArray(reinterpret_cast<const char*>(frame.sendBuffer()), frame.getSendLength());
    }
    // The frame comes back from the transport and its reply has been handled.
    void comesBack(int i)
    {
        // Coming back has two steps: frameBack() gives the key of the hold, and release() lets the
        // next waiting request for that key go. A failing QVERIFY here leaves this helper but not
        // the case that called it, so the case runs on without the release.
        quint32 key = 0;
        QVERIFY(thinning.frameBack(frames.at(size_t(i)).get(), &key));
        thinning.release(key);
    }
};

// The reply dispatch with fakes for the parts its replies go to.
struct DispatchBench {
    Outbox out;
    QObject owner;
    bool moduleWriteWaits = false;
    // The fakes append to this list, so comparing it with an expected list checks who was asked,
    // who was left out and in which order.
    QStringList told;  // what the replies were handed to, in order
    // The answer of the fake timedOut: true means the link took the timeout as its end, false that
    // it had already ended and others must hear of the lost request.
    bool linkEnds = true;
    // The answer of the fake presetUnanswered: true means the upload claims the request and the
    // dispatch stops there.
    bool presetsOwn = false;
    bool viewReads = false;
    // Built last, after the flags and lists that its seam captures through this.
    ReplyDispatch dispatch { seam() };

    DispatchBench()
    {
        dispatch.setRefusalBurst(NEVER_MS);
        dispatch.start();
    }

    ReplyDispatch::Seam seam()
    {
        ReplyDispatch::Seam seam;
        seam.timerOwner = &owner;
        seam.requests = out.requests();
        seam.results = out.sink();
        seam.writeWaits = [](int) { return false; };
        // The module number is ignored, so while the flag is set a write waits for whichever
        // module the dispatch asks about. A case has to clear it before it delivers a reply that
        // should be shown.
        seam.moduleWriteWaits = [this](int) { return moduleWriteWaits; };
        seam.link.commandAnswered = [this](bool) { told << "link command"; };
        seam.link.versionAnswered = [this](const ReplyBuffer&) { told << "version"; };
        seam.link.versionNotAnswered = [this] { told << "no version"; };
        seam.link.timedOut = [this](const SystemRequest&) {
            told << "link timeout";
            return linkEnds;
        };
        seam.view.moduleBack = [this](const RequestData*, bool) { told << "view read"; };
        seam.view.reading = [this](const RequestData*) { return viewReads; };
        seam.view.end = [this] { told << "view read ends"; };
        seam.view.busyOpen = [] { return false; };
        seam.transfers.presetChunkAnswered = [this](bool) { told << "preset chunk"; };
        seam.transfers.presetUnanswered = [this](const RequestData&) {
            told << "preset unanswered";
            return presetsOwn;
        };
        seam.transfers.archiveReply = [this](const RequestData*, const ReplyBuffer&) { told << "archive"; };
        seam.transfers.chunkLost = [this](const RequestData*) { told << "chunk lost"; };
        return seam;
    }

    // Hands the request to the dispatch as the executor does: an origin handed back
    // is the user interface's, any other is freed.
    bool deliver(std::unique_ptr<SystemRequest> request)
    {
        // The origin must be looked at after take(), which decides whose it is. It is freed if it
        // was neither handed back nor built by the dispatch itself: a refused setting goes here, a
        // read back stays with the box. Without an origin the delete has no effect. The request
        // itself ends with this call.
        const bool handedBack = dispatch.take(*request);
        RequestData* origin = request->origin();
        if (!handedBack && !out.owns(origin))
            delete origin;
        return handedBack;
    }
};

// A full-size record filled with the byte 1: the cases check where it goes and which kind it gets,
// not its values.
QByteArray channelRecordReply(uint8_t module)
{
    return SimulatedProcessor::replyFrame(DEVICE_COMMAND_READ, module, ADDRESS_READ_MODULE,
                                          QByteArray(ChannelRecord::SIZE, '\x01'));
}

} // namespace

// Exercises the parts of the executor one at a time: link supervision, request thinning, view
// read, reply dispatch, preset transfer and device archive. A case builds its own bench or box,
// drives the part by calling the methods the executor would call, and compares what the part sent
// and told. What the cases share is the temporary directory and the global inputAndOutputMode.
class TestExecutorParts : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after every case and data row, even one that failed halfway. The input
    // view row sets the global to true; left so, the later view read cases would get input modules
    // where they expect output ones.
    void cleanup() { inputAndOutputMode = false; }

    void linkComesUpOnce();
    void linkEndings_data();
    void linkEndings();
    void disconnectEndsOnce();

    void newerValueTakesTheUnsentFramesPlace_data();
    void newerValueTakesTheUnsentFramesPlace();
    void droppedRequestsAreToldNotSent();

    void viewModulesInOrder_data();
    void viewModulesInOrder();
    void missingModulesReadOnceMore_data();
    void missingModulesReadOnceMore();
    void linkLossEndsTheViewRead();

    void refusedSettingsAreReadBack();
    void settleReadShownUnlessNewerWriteWaits();
    void unansweredRequestsGoWhereTheyBelong_data();
    void unansweredRequestsGoWhereTheyBelong();

    void presetUploadEndings_data();
    void presetUploadEndings();

    void archiveEndings_data();
    void archiveEndings();
    void archiveRefusedWithoutLink();

private:
    // Shared by the cases and removed with its contents when the test object goes. Rows reuse the
    // same file names, and opening with WriteOnly empties what an earlier row wrote.
    QTemporaryDir m_dir;
};

// ---- Link supervision -------------------------------------------------------------

void TestExecutorParts::linkComesUpOnce()
{
    LinkBench bench;
    QCOMPARE(bench.link.state(), LinkState::Idle);
    bench.link.connectToDevice(2);
    QCOMPARE(bench.opened, QList<int> { 2 });
    QCOMPARE(bench.link.state(), LinkState::Linking);
    // Running and open are different things: the link counts as running from the connect on, but
    // as open once the version has been read.
    QVERIFY(bench.link.linkRunning());
    QVERIFY(!bench.link.isOpen());

    // Until the transport has the device open, the tick sends nothing.
    bench.link.tick();
    QCOMPARE(bench.out.count(), 0);

    bench.connectionState = CONNECT_STATUS_OPEN;
    bench.link.tick();
    QCOMPARE(bench.out.count(), 1);
    QCOMPARE(int(bench.out.last()->attrId), int(Melkar_System_Connect_Status));
    QCOMPARE(int(bench.out.last()->payload[0]), int(LINK_COMMAND_UP));
    QCOMPARE(bench.link.state(), LinkState::BringingUp);
    // A slow device is not asked again.
    bench.link.tick();
    QCOMPARE(bench.out.count(), 1);
    // A refused link command is sent again on the next tick.
    bench.link.linkCommandAnswered(false);
    // Going back from BringingUp to Linking is what lets the next tick send the command again; in
    // BringingUp a tick sends nothing.
    QCOMPARE(bench.link.state(), LinkState::Linking);
    bench.link.tick();
    QCOMPARE(bench.out.count(), 2);
    QCOMPARE(int(bench.out.last()->attrId), int(Melkar_System_Connect_Status));

    bench.link.linkCommandAnswered(true);
    QCOMPARE(bench.out.count(), 3);
    QCOMPARE(int(bench.out.last()->attrId), int(Melkar_System_Version));
    // The acknowledgement alone does not count as connected. The user is told after the version
    // reply.
    QVERIFY(bench.out.results.isEmpty());

    bench.link.versionAnswered(bufferOf(versionReply("V2.7")));
    QCOMPARE(bench.link.state(), LinkState::Linked);
    QVERIFY(bench.link.isOpen());
    QCOMPARE(deviceFirmwareVersion(), QStringLiteral("V2.7"));
    QCOMPARE(bench.out.valuesOf(SYSTEM_FUNCTION_CONNECT), QList<int32_t> { CONNECT_RESULT_CONNECTED });
    QCOMPARE(bench.linkUps, 1);
    // A second version reply starts nothing.
    bench.link.versionAnswered(bufferOf(versionReply("V2.7")));
    QCOMPARE(bench.linkUps, 1);
    QCOMPARE(bench.out.results.size(), 1);

    // In Linked a tick sends a heartbeat instead of a link command. The four requests so far are
    // two link commands, the version read and this one.
    bench.link.tick();
    QCOMPARE(bench.out.count(), 4);
    QCOMPARE(int(bench.out.last()->attrId), int(Melkar_System_HeartBeat));
    QCOMPARE(bench.linkCloses, 0);
}

namespace {

// The rows carry this as an int, so the enum needs no registration with Qt's meta-types, and the
// case casts it back for its switch.
enum class LinkEnding { NotKeptWhileBringingUp, GoneOnceLinked, Unanswered, NoVersion, VersionNeverCame };

} // namespace

void TestExecutorParts::linkEndings_data()
{
    QTest::addColumn<int>("ending");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("closes");  // of the transport

    QTest::newRow("no device kept while bringing up")
        << int(LinkEnding::NotKeptWhileBringingUp) << int(CONNECT_RESULT_NOT_FOUND) << 1;
    QTest::newRow("device gone once linked") << int(LinkEnding::GoneOnceLinked) << int(CONNECT_RESULT_NOT_FOUND) << 1;
    // The one row that does not close the transport. The last row is a timeout too, but with a
    // reply that did not match, and that one ends as not found with a close.
    QTest::newRow("request unanswered") << int(LinkEnding::Unanswered) << int(CONNECT_RESULT_TIMEOUT) << 0;
    QTest::newRow("version reply without a version") << int(LinkEnding::NoVersion) << int(CONNECT_RESULT_NOT_FOUND) << 1;
    QTest::newRow("version read answered by other replies only")
        << int(LinkEnding::VersionNeverCame) << int(CONNECT_RESULT_NOT_FOUND) << 1;
}

void TestExecutorParts::linkEndings()
{
    QFETCH(int, ending);
    QFETCH(int, result);
    QFETCH(int, closes);

    LinkBench bench;
    // Owned here because a request does not free its origin. The heartbeat is used twice, once for
    // the ending and once for the timeout that comes too late.
    std::unique_ptr<RequestData> heartbeat(newRequestData(Melkar_System_HeartBeat, VALUE_TYPE_NONE, DEVICE_COMMAND_READ));
    std::unique_ptr<RequestData> version(newRequestData(Melkar_System_Version, VALUE_TYPE_NONE, DEVICE_COMMAND_READ));
    switch (LinkEnding(ending)) {
    case LinkEnding::NotKeptWhileBringingUp:
        bench.link.connectToDevice(0);
        bench.connectionState = CONNECT_STATUS_NOT_KEPT;
        bench.link.tick();
        break;
    case LinkEnding::GoneOnceLinked:
        bench.bringUp();
        // bringUp() has told the connected result; without clearing it, the count of exactly one
        // result below would fail.
        bench.out.results.clear();
        bench.connectionState = CONNECT_STATUS_NOT_FOUND;
        bench.link.tick();
        break;
    case LinkEnding::Unanswered:
        bench.bringUp();
        bench.out.results.clear();
        QVERIFY(bench.link.takeTimeout(*handedBackRequest(heartbeat.get(), COMMUNICATION_ERROR_TIMEOUT)));
        break;
    case LinkEnding::NoVersion:
        bench.link.connectToDevice(0);
        bench.connectionState = CONNECT_STATUS_OPEN;
        bench.link.tick();
        bench.link.linkCommandAnswered(true);
        bench.link.versionNotAnswered();
        break;
    case LinkEnding::VersionNeverCame: {
        bench.link.connectToDevice(0);
        bench.connectionState = CONNECT_STATUS_OPEN;
        bench.link.tick();
        bench.link.linkCommandAnswered(true);
        const auto request = handedBackRequest(version.get(), COMMUNICATION_ERROR_TIMEOUT);
        // This count is what sets the row apart from a plain timeout: the device did send
        // something, though not the version. The result is then CONNECT_RESULT_NOT_FOUND and not
        // CONNECT_RESULT_TIMEOUT.
        request->countUnmatchedReply();
        QVERIFY(bench.link.takeTimeout(*request));
        break;
    }
    }

    QCOMPARE(bench.out.valuesOf(SYSTEM_FUNCTION_CONNECT), QList<int32_t> { result });
    QCOMPARE(bench.out.results.size(), 1);
    QCOMPARE(bench.closes, closes);
    QCOMPARE(bench.linkCloses, 1);
    QCOMPARE(bench.link.state(), LinkState::Closed);
    QVERIFY(bench.link.isClosed());
    QVERIFY(!bench.link.linkRunning());
    // What was under way is not written any more.
    QCOMPARE(bench.expiredBefore.last(), bench.link.generation());
    QVERIFY(bench.expiredBefore.size() >= 2);

    // A link ends once: what times out later tells nothing.
    const int sent = bench.out.count();
    // Compared with itself later because the rows differ: 1 where bringUp() ran, 0 where the link
    // ended before its version came.
    const int linkUps = bench.linkUps;
    // False tells the caller that the link did not take this timeout. The reply dispatch relies on
    // that answer to report the request as a lost chunk instead.
    QVERIFY(!bench.link.takeTimeout(*handedBackRequest(heartbeat.get(), COMMUNICATION_ERROR_TIMEOUT)));
    bench.link.versionNotAnswered();
    bench.link.versionAnswered(bufferOf(versionReply("V1")));
    QCOMPARE(bench.out.results.size(), 1);
    QCOMPARE(bench.linkCloses, 1);
    QCOMPARE(bench.linkUps, linkUps);
    QCOMPARE(bench.out.count(), sent);

    // The next connect opens the link again.
    bench.link.connectToDevice(0);
    QVERIFY(!bench.link.isClosed());
    QCOMPARE(bench.link.state(), LinkState::Linking);
}

void TestExecutorParts::disconnectEndsOnce()
{
    LinkBench bench;
    bench.bringUp();
    bench.out.results.clear();
    const int sent = bench.out.count();

    // The waiting requests are dropped, the link's users are told and the transport is closed, yet
    // one more request still goes: the link-down command. No result is told here, as that waits
    // for the acknowledgement.
    bench.link.disconnectDevice();
    QCOMPARE(bench.waitingDropped, 1);
    QCOMPARE(bench.linkCloses, 1);
    QCOMPARE(bench.closes, 1);
    QCOMPARE(bench.out.count(), sent + 1);
    // It goes past the thinning, so it cannot be held back behind a frame that is still out or
    // replaced by a later request.
    QCOMPARE(bench.out.lastWay(), Way::Unthinned);
    QCOMPARE(int(bench.out.last()->attrId), int(Melkar_System_Connect_Status));
    QCOMPARE(int(bench.out.last()->payload[0]), int(LINK_COMMAND_DOWN));
    QCOMPARE(bench.link.state(), LinkState::Disconnecting);
    QVERIFY(bench.link.isClosed());
    QVERIFY(!bench.link.isOpen());
    QVERIFY(bench.out.results.isEmpty());

    // The link-down command's acknowledgement ends the disconnect and starts no link.
    bench.link.linkCommandAnswered(true);
    QCOMPARE(bench.out.functions(), QList<int> { SYSTEM_FUNCTION_DISCONNECT });
    // The same method handles the answers to link up and link down, and the state decides which is
    // meant. In Disconnecting no version read may follow, so the count stays where it was.
    QCOMPARE(bench.out.count(), sent + 1);
    QCOMPARE(bench.link.state(), LinkState::Closed);
    bench.link.linkCommandAnswered(true);
    QCOMPARE(bench.out.results.size(), 1);

    // A disconnect of a closed link sends nothing; a connect ends it, with its result.
    bench.link.disconnectDevice();
    QCOMPARE(bench.out.count(), sent + 1);
    QCOMPARE(bench.out.results.size(), 1);
    bench.link.connectToDevice(1);
    // The second entry belongs to the disconnect of the closed link. It stayed open without a
    // result until the connect, which settles it before the new link begins.
    QCOMPARE(bench.out.functions(), (QList<int> { SYSTEM_FUNCTION_DISCONNECT, SYSTEM_FUNCTION_DISCONNECT }));
    QCOMPARE(bench.link.state(), LinkState::Linking);
}

// ---- Request thinning ---------------------------------------------------------------

void TestExecutorParts::newerValueTakesTheUnsentFramesPlace_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("valueType");  // of the newer request
    QTest::addColumn<bool>("sendsOnce");
    QTest::addColumn<bool>("replaced");

    // The place is taken when both requests are writes of one value type and the frame may be sent
    // more than once. The rows after this one break one of these conditions at a time.
    QTest::newRow("a setting's newer value") << int(DEVICE_COMMAND_WRITE) << int(VALUE_TYPE_FLOAT) << false << true;
    QTest::newRow("a second read") << int(DEVICE_COMMAND_READ) << int(VALUE_TYPE_FLOAT) << false << false;
    QTest::newRow("another value type") << int(DEVICE_COMMAND_WRITE) << int(VALUE_TYPE_UINT32) << false << false;
    QTest::newRow("a frame sent once") << int(DEVICE_COMMAND_WRITE) << int(VALUE_TYPE_FLOAT) << true << false;
}

void TestExecutorParts::newerValueTakesTheUnsentFramesPlace()
{
    QFETCH(int, command);
    QFETCH(int, valueType);
    QFETCH(bool, sendsOnce);
    QFETCH(bool, replaced);

    ThinningBench bench;
    RequestData* first = settingWrite(3, 12, 1.0f);
    first->command = uint8_t(command);
    bench.thinning.take(first);
    QCOMPARE(int(bench.frames.size()), 1);
    // Set after take(), since the request to set it on exists only once the thinning has sent the
    // first frame.
    bench.frames[0]->setSendsOnce(sendsOnce);

    RequestData* newer = settingWrite(3, 12, 2.0f);
    newer->command = uint8_t(command);
    newer->valueType = valueType;
    // Encoded before take() because the record then belongs to the thinning, which may free it or
    // move its value into the frame already out.
    const QByteArray newerFrame = frameOf(*newer);
    bench.thinning.take(newer);
    // Holds for replaced and waiting values alike: a second frame for the same setting does not go
    // out while the first is still there.
    QCOMPARE(int(bench.frames.size()), 1);
    if (replaced) {
        QCOMPARE(bench.frameBytes(0), newerFrame);
        // The record answered is the one written.
        QCOMPARE(payloadFloat(*bench.frames[0]->origin()), 2.0f);
        QVERIFY(!bench.thinning.anyWaiting([](const RequestData*) { return true; }));
        return;
    }
    QVERIFY(bench.frameBytes(0) != newerFrame);
    // The newer request was not lost: it waits with its value of 2 until the first frame is back.
    QVERIFY(bench.thinning.anyWaiting([](const RequestData* data) { return payloadFloat(*data) == 2.0f; }));
    // The waiting request goes once the frame is back.
    bench.comesBack(0);
    QCOMPARE(int(bench.frames.size()), 2);
    QCOMPARE(bench.frameBytes(1), newerFrame);
}

void TestExecutorParts::droppedRequestsAreToldNotSent()
{
    ThinningBench bench;
    bench.thinning.take(settingWrite(3, 12, 1.0f));
    // Once the transport has taken the frame, a newer value waits.
    uint8_t written[FRAME_BUFFER_SIZE];
    // Taking the frame is what matters here; the bytes are not looked at. From now on the frame
    // can no longer be exchanged, so newer values have to wait even for a plain setting.
    bench.frames[0]->takeFrame(written, FRAME_BUFFER_SIZE);
    bench.thinning.take(settingWrite(3, 12, 2.0f));
    // Replaces the waiting 2 in turn. The frame that is out keeps its 1, as the device may already
    // have it.
    bench.thinning.take(settingWrite(3, 12, 3.0f));
    QCOMPARE(int(bench.frames.size()), 1);
    QCOMPARE(payloadFloat(*bench.frames[0]->origin()), 1.0f);
    QVERIFY(!bench.thinning.isEmpty());

    // Only the newest waited: it alone is told.
    bench.thinning.drop();
    // Of the three values, 1 is with the transport and 2 was replaced by 3, so 3 is the one to
    // report as not sent.
    QCOMPARE(bench.notSent, QList<float> { 3.0f });
    QVERIFY(bench.thinning.isEmpty());
    // The frame still out comes back to no hold, and the next value goes at once.
    bench.comesBack(0);
    // No request was waiting after the drop, so the returning frame sends nothing, and the value 4
    // below does not have to wait for anything.
    QCOMPARE(int(bench.frames.size()), 1);
    bench.thinning.take(settingWrite(3, 12, 4.0f));
    QCOMPARE(int(bench.frames.size()), 2);
}

// ---- View read ----------------------------------------------------------------------

void TestExecutorParts::viewModulesInOrder_data()
{
    QTest::addColumn<bool>("inputView");
    QTest::addColumn<QList<int>>("modules");

    // Both views begin with the system module 0. The output channels follow from 1 on, the input
    // channels from 0x80 on.
    QList<int> output { 0 };
    for (int module = 1; module <= OUTPUT_CHANNEL_COUNT; ++module)
        output << module;
    QList<int> input { 0 };
    for (int module = 0x80; module <= LAST_INPUT_MODULE; ++module)
        input << module;
    QTest::newRow("output view") << false << output;
    QTest::newRow("input view") << true << input;
}

void TestExecutorParts::viewModulesInOrder()
{
    QFETCH(bool, inputView);
    QFETCH(QList<int>, modules);

    Outbox out;
    ViewRead view({ out.requests(), out.sink() });
    // Set after the view read is built, which shows that the mode is looked at when the read
    // starts and not when the object is made.
    inputAndOutputMode = inputView;
    view.readViewModules();
    // The device information first, then the system module and the channels.
    QVERIFY(out.count() > 0);
    QCOMPARE(int(out.at(0)->attrId), int(Melkar_System_DeviceInfo));
    QCOMPARE(out.moduleReads(), modules);
    QCOMPARE(out.count(), modules.size() + 1);
    // Starts at 1 because the device information at 0 is not one of the modules the view read
    // waits for.
    for (int i = 1; i < out.count(); ++i)
        QVERIFY(view.isReading(out.at(i)));
    QVERIFY(!view.isReading(out.at(0)));
}

void TestExecutorParts::missingModulesReadOnceMore_data()
{
    QTest::addColumn<bool>("comeTheSecondTime");
    QTest::newRow("records come on the second read") << true;
    QTest::newRow("records still missing") << false;
}

void TestExecutorParts::missingModulesReadOnceMore()
{
    QFETCH(bool, comeTheSecondTime);

    Outbox out;
    ViewRead view({ out.requests(), out.sink() });
    view.readAfterLinkUp();
    QCOMPARE(out.functions(), QList<int> { SYSTEM_FUNCTION_BUSY_BEGIN });
    QVERIFY(view.busyOpen());

    // Noted before the loop, because the last noteViewRead() in it appends the second round to the
    // same box. With 16 output channels this is 18: the device information, the system module and
    // the channels.
    const int firstRound = out.count();
    for (int i = 1; i < firstRound; ++i) {
        const int module = out.at(i)->payload[0];
        // Reports two modules as not read: 3 from the middle and the last one, so that the final
        // answer of the round is itself a failure.
        view.noteViewRead(out.at(i), module != 3 && module != OUTPUT_CHANNEL_COUNT);
    }
    // Only the missing modules are read again, and the busy time goes on.
    QCOMPARE(out.moduleReads(firstRound), (QList<int> { 3, OUTPUT_CHANNEL_COUNT }));
    QCOMPARE(out.count(), firstRound + 2);
    QCOMPARE(out.results.size(), 1);

    view.noteViewRead(out.at(firstRound), comeTheSecondTime);
    // One of the two repeated reads is still out, so neither the busy end nor a failure may be
    // told yet.
    QCOMPARE(out.results.size(), 1);
    view.noteViewRead(out.at(firstRound + 1), comeTheSecondTime);
    QVERIFY(view.isEmpty());
    QVERIFY(!view.busyOpen());
    // Not read a third time.
    QCOMPARE(out.count(), firstRound + 2);
    if (comeTheSecondTime) {
        QCOMPARE(out.functions(), (QList<int> { SYSTEM_FUNCTION_BUSY_BEGIN, SYSTEM_FUNCTION_BUSY_END }));
        return;
    }
    // The busy time ends before the failure is told, so a message about it does not come up while
    // the user interface still shows itself busy.
    QCOMPARE(out.functions(),
             (QList<int> { SYSTEM_FUNCTION_BUSY_BEGIN, SYSTEM_FUNCTION_BUSY_END, SYSTEM_FUNCTION_READ_FAILED }));
    // The param bytes hold the view, 0 for the output view, then the number of modules not read,
    // then their codes in the order read: here 0, then 2, then 3 and the last channel. QByteArray
    // holds plain char, so codes from 0x80 on could compare as negative numbers.
    const QByteArray failed = out.results.last().param;
    QCOMPARE(int(failed[READ_FAILED_VIEW_OFFSET]), 0);
    QCOMPARE(int(failed[READ_FAILED_COUNT_OFFSET]), 2);
    QCOMPARE(int(failed[READ_FAILED_CODES_OFFSET]), 3);
    QCOMPARE(int(failed[READ_FAILED_CODES_OFFSET + 1]), OUTPUT_CHANNEL_COUNT);
}

void TestExecutorParts::linkLossEndsTheViewRead()
{
    Outbox out;
    ViewRead view({ out.requests(), out.sink() });
    view.readAfterLinkUp();
    RequestData* read = out.at(1);

    // The busy time must be closed here, or it would stay open for good once the link is gone. No
    // failure is told, since the modules were not refused by the device.
    view.endViewRead();
    QCOMPARE(out.functions(), (QList<int> { SYSTEM_FUNCTION_BUSY_BEGIN, SYSTEM_FUNCTION_BUSY_END }));
    QVERIFY(view.isEmpty());
    // Its records that still come end nothing more; nor does a second end.
    view.noteViewRead(read, false);
    view.endViewRead();
    QCOMPARE(out.results.size(), 2);
    // The read reported as failed above did not start a second round, so the reads are still those
    // of the first.
    QCOMPARE(out.moduleReads().size(), OUTPUT_CHANNEL_COUNT + 1);

    // A read on a closed link waits for nothing.
    out.refuse = true;
    view.readViewModules();
    // A refused build gives null. If such a read were counted as out, the view read would wait for
    // an answer that cannot come.
    QVERIFY(view.isEmpty());
}

// ---- Reply dispatch -----------------------------------------------------------------

void TestExecutorParts::refusedSettingsAreReadBack()
{
    DispatchBench bench;
    const QByteArray refusal = writeAnswer(WRITE_REFUSED);
    QVERIFY(!bench.deliver(handedBackRequest(settingWrite(3, 12, 1.0f), REQUEST_STATUS_ANSWERED, refusal)));
    // After a refusal the value shown no longer matches the device, so the whole module is read to
    // bring the true one back.
    QCOMPARE(bench.out.moduleReads(), QList<int> { 3 });
    QCOMPARE(bench.out.functions(), QList<int> { SYSTEM_FUNCTION_WRITE_REFUSED });

    // One read per module while its read is out; the user is told once per burst.
    bench.deliver(handedBackRequest(settingWrite(3, 13, 1.0f), REQUEST_STATUS_ANSWERED, refusal));
    bench.deliver(handedBackRequest(settingWrite(5, 12, 1.0f), REQUEST_STATUS_ANSWERED, refusal));
    // Module 3 already has its read out, so its second refusal adds none; module 5 gets its own.
    // The burst time set by the bench does not run out, which keeps the refusals at one message.
    QCOMPARE(bench.out.moduleReads(), (QList<int> { 3, 5 }));
    QCOMPARE(bench.out.results.size(), 1);

    // A setting of the module on its way is newer than the record read back: the module
    // is read again after it.
    RequestData* readBack = bench.out.at(0);
    bench.moduleWriteWaits = true;
    // Showing this record would put the old value back over the setting the user has just made, so
    // it is not handed on. The box owns the record, and deliver() leaves it alone.
    QVERIFY(!bench.deliver(handedBackRequest(readBack, REQUEST_STATUS_ANSWERED, channelRecordReply(3))));
    QCOMPARE(bench.out.moduleReads(), (QList<int> { 3, 5, 3 }));
    QVERIFY(bench.out.handedBack.isEmpty());

    bench.moduleWriteWaits = false;
    RequestData* again = bench.out.last();
    // With no write waiting the record reaches the user interface. The box then has the pointer in
    // both lists, which is the case its destructor looks out for.
    QVERIFY(bench.deliver(handedBackRequest(again, REQUEST_STATUS_ANSWERED, channelRecordReply(3))));
    QCOMPARE(bench.out.handedBack, QList<RequestData*> { again });
    QCOMPARE(int(again->replyKind), int(REPLY_KIND_RECORD));
    QCOMPARE(bench.out.moduleReads().size(), 3);
    // The module's read is back: a new refusal reads it again.
    bench.deliver(handedBackRequest(settingWrite(3, 12, 1.0f), REQUEST_STATUS_ANSWERED, refusal));
    QCOMPARE(bench.out.moduleReads(), (QList<int> { 3, 5, 3, 3 }));
    QCOMPARE(bench.out.results.size(), 1);
}

void TestExecutorParts::settleReadShownUnlessNewerWriteWaits()
{
    // The same reply twice: held back while a newer write waits, shown when none does.
    for (const bool waits : { true, false }) {
        DispatchBench bench;
        bench.moduleWriteWaits = waits;
        // A settle read has no origin, as no user request stands behind it. The dispatch therefore
        // has to make the record it hands on, and the box frees that one.
        auto settle = handedBackRequest(nullptr, REQUEST_STATUS_ANSWERED, channelRecordReply(4));
        // Gives the request the frame of a read of module 4, the module that the record handed on
        // must name.
        writeModuleReadFrame(settle.get(), 4);
        settle->setSettles(SystemRequest::SETTLES_WRITE);
        // Called directly and not through deliver(), as there is no origin to free. It returns
        // false even when a record is shown, because what was handed back is not the request's own
        // origin.
        QVERIFY(!bench.dispatch.take(*settle));
        QCOMPARE(bench.out.handedBack.size(), waits ? 0 : 1);
        if (!waits)
            QCOMPARE(int(bench.out.handedBack[0]->module), 4);
    }
}

void TestExecutorParts::unansweredRequestsGoWhereTheyBelong_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("attrId");
    QTest::addColumn<bool>("linkEnds");
    QTest::addColumn<bool>("presetsOwn");
    QTest::addColumn<bool>("viewReads");
    QTest::addColumn<QStringList>("told");

    const int timeout = COMMUNICATION_ERROR_TIMEOUT;
    const int dropped = COMMUNICATION_ERROR_DROPPED;
    // The order for a timeout is preset upload, then link. The link takes this one as its end, so
    // no further part is asked; what the ending link does to the transfers is its own business.
    QTest::newRow("unanswered, the link ends")
        << timeout << int(Melkar_System_HeartBeat) << true << false << false
        << QStringList { "preset unanswered", "link timeout" };
    // The link answers false here, so the search goes on and the transfers are told that their
    // chunk is lost.
    QTest::newRow("unanswered on a link already ended")
        << timeout << int(Melkar_System_Archive) << false << false << false
        << QStringList { "preset unanswered", "link timeout", "chunk lost" };
    // The upload repeats its own requests, so the link is not asked and a slow preset write does
    // not end it.
    QTest::newRow("the preset upload's own")
        << timeout << int(Melkar_System_ModeFile) << true << true << false << QStringList { "preset unanswered" };
    // Dropped means that the request was not written, which says nothing about the device. Neither
    // the link nor the upload's repeat is therefore asked.
    QTest::newRow("dropped") << dropped << int(Melkar_System_Archive) << true << false << false
                             << QStringList { "chunk lost" };
    // The view read would otherwise keep waiting for this module, so it is ended after the
    // transfers have been told.
    QTest::newRow("dropped read of the view read")
        << dropped << int(Melkar_System_ReadModule) << true << false << true
        << QStringList { "chunk lost", "view read ends" };
}

void TestExecutorParts::unansweredRequestsGoWhereTheyBelong()
{
    QFETCH(int, status);
    QFETCH(int, attrId);
    QFETCH(bool, linkEnds);
    QFETCH(bool, presetsOwn);
    QFETCH(bool, viewReads);
    QFETCH(QStringList, told);

    DispatchBench bench;
    bench.linkEnds = linkEnds;
    bench.presetsOwn = presetsOwn;
    bench.viewReads = viewReads;
    QVERIFY(!bench.deliver(handedBackRequest(newRequestData(attrId, VALUE_TYPE_NONE, DEVICE_COMMAND_READ), status)));
    QCOMPARE(bench.told, told);
    QVERIFY(bench.out.results.isEmpty());
    QCOMPARE(bench.out.count(), 0);
}

// ---- Preset transfer ----------------------------------------------------------------

namespace {

// The ways an upload can stop after its first chunk went out. Kept as an int in the rows, like
// LinkEnding.
enum class UploadEnding { LinkLost, ChunkRefused, ChunkLost, UnansweredTwice };

} // namespace

void TestExecutorParts::presetUploadEndings_data()
{
    QTest::addColumn<int>("ending");
    QTest::addColumn<int>("reason");
    // The device may hold half a preset after a broken upload, so its values are read again,
    // except when the link is gone and no read could be answered.
    QTest::addColumn<int>("viewReads");  // after the end

    QTest::newRow("link lost") << int(UploadEnding::LinkLost) << int(PRESET_FILE_UPLOAD_STOPPED) << 0;
    QTest::newRow("chunk refused") << int(UploadEnding::ChunkRefused) << int(PRESET_FILE_UPLOAD_STOPPED) << 1;
    QTest::newRow("chunk lost") << int(UploadEnding::ChunkLost) << int(PRESET_FILE_UPLOAD_STOPPED) << 1;
    QTest::newRow("unanswered twice") << int(UploadEnding::UnansweredTwice) << int(PRESET_FILE_NO_ANSWER) << 1;
}

void TestExecutorParts::presetUploadEndings()
{
    QFETCH(int, ending);
    QFETCH(int, reason);
    QFETCH(int, viewReads);

    // The size and the magic are what this file offers; the rest stays zero.
    QByteArray file(PRESET_FILE_SIZE, '\0');
    file.replace(0, PRESET_FILE_MAGIC_LENGTH, PRESET_FILE_MAGIC);
    const QString path = m_dir.filePath("upload.preset");
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(file);
    // Closing writes the buffered bytes out, so that the parse below finds the whole file.
    out.close();

    Outbox box;
    bool linkOpen = true;
    int readViews = 0;
    // The third entry tells whether the link is open, and the last starts a view read. Both refer
    // to locals, which are declared first so that they outlive the transfer.
    PresetTransfer preset({ box.requests(), box.sink(), [&linkOpen] { return linkOpen; }, [&readViews] { ++readViews; } });
    QVERIFY(preset.parseFileData(path));
    QCOMPARE(box.valuesOf(SYSTEM_FUNCTION_LOAD_PRESET_FILE).size(), OUTPUT_CHANNEL_COUNT);
    preset.uploadModeFile(path);
    QCOMPARE(box.count(), 1);
    // An upload begins with the size as a UINT32 write, and the first chunk waits for the answer
    // to it. The value type is how the case tells the two apart.
    QCOMPARE(int(box.last()->valueType), int(VALUE_TYPE_UINT32));
    preset.chunkAnswered(true);
    QCOMPARE(box.count(), 2);
    QCOMPARE(int(box.last()->valueType), int(VALUE_TYPE_UPLOAD_CHUNK));
    const RequestData chunk = *box.last();
    // Drops the results of the parse, one per output channel, so that the ending's single result
    // can be counted.
    box.results.clear();

    switch (UploadEnding(ending)) {
    case UploadEnding::LinkLost:
        linkOpen = false;
        preset.linkClosed();
        break;
    case UploadEnding::ChunkRefused:
        preset.chunkAnswered(false);
        break;
    case UploadEnding::ChunkLost:
        QVERIFY(preset.chunkLost(chunk));
        break;
    case UploadEnding::UnansweredTwice:
        // The device may hold a part of the file: it is sent once more from its size.
        QVERIFY(preset.unanswered(chunk));
        QCOMPARE(box.count(), 3);
        QCOMPARE(int(box.last()->valueType), int(VALUE_TYPE_UINT32));
        QVERIFY(box.results.isEmpty());
        // The second silence is the answer to the repeated size write, not to a chunk. The upload
        // allows one repeat in all, so it ends here with its own reason.
        QVERIFY(preset.unanswered(*box.last()));
        break;
    }
    QCOMPARE(box.functions(), QList<int> { SYSTEM_FUNCTION_PRESET_NOT_LOADED });
    QCOMPARE(box.results[0].value, reason);
    QCOMPARE(readViews, viewReads);

    // An ended upload takes no more answers, and a later link loss tells nothing.
    const int sent = box.count();
    preset.chunkAnswered(true);
    preset.linkClosed();
    // False from both calls tells the dispatch that the request is no longer the upload's, so that
    // a late timeout can go on to the link.
    QVERIFY(!preset.chunkLost(chunk));
    QVERIFY(!preset.unanswered(chunk));
    QCOMPARE(box.count(), sent);
    QCOMPARE(box.results.size(), 1);
}

// ---- Device archive -----------------------------------------------------------------

namespace {

// The ways a transfer can break off with its first chunk out. The last one is used for the export
// alone.
enum class ArchiveEnding { LinkLost, Refused, ChunkLost, WrongChunk };

} // namespace

void TestExecutorParts::archiveEndings_data()
{
    QTest::addColumn<bool>("import");
    QTest::addColumn<int>("ending");
    // True for the refused import only. An import opens with a transfer control of 1, and a
    // refusal comes from a device that still answers, so the closing 0 is sent. With the link or
    // the chunk lost it is not, and the export sends no control request at its start.
    QTest::addColumn<bool>("controlEnds");  // the device is taken out of its transfer mode

    QTest::newRow("import, link lost") << true << int(ArchiveEnding::LinkLost) << false;
    QTest::newRow("import, chunk lost") << true << int(ArchiveEnding::ChunkLost) << false;
    QTest::newRow("import, refused") << true << int(ArchiveEnding::Refused) << true;
    QTest::newRow("export, link lost") << false << int(ArchiveEnding::LinkLost) << false;
    QTest::newRow("export, chunk lost") << false << int(ArchiveEnding::ChunkLost) << false;
    QTest::newRow("export, refused") << false << int(ArchiveEnding::Refused) << false;
    QTest::newRow("export, wrong chunk") << false << int(ArchiveEnding::WrongChunk) << false;
}

void TestExecutorParts::archiveEndings()
{
    QFETCH(bool, import);
    QFETCH(int, ending);
    QFETCH(bool, controlEnds);

    const QString path = m_dir.filePath(import ? "in.archive" : "out.archive");
    if (import) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Three chunks of data after the header, so the import is not yet at its last chunk when
        // the row breaks it off. The file closes with the end of this block, before the import
        // reads it.
        file.write(QByteArray(ARCHIVE_HEADER_SIZE + 3 * ARCHIVE_CHUNK_MAX, '\x02'));
    }
    Outbox box;
    int readViews = 0;
    // The third entry has the opposite sense to the one PresetTransfer gets: here true means that
    // there is no link, and a transfer is then refused, as archiveRefusedWithoutLink shows.
    DeviceArchive archive({ box.requests(), box.sink(), [] { return false; }, [&readViews] { ++readViews; } });
    const int function = import ? SYSTEM_FUNCTION_IMPORT_ARCHIVE : SYSTEM_FUNCTION_EXPORT_ARCHIVE;
    if (import) {
        archive.importAllFile(path);
        // The import sends the control request and its first chunk at once, without waiting for an
        // answer in between. The control request goes unthinned, ahead of the chunk.
        QCOMPARE(box.count(), 2);
        QCOMPARE(int(box.at(0)->attrId), int(Melkar_System_TransferControl));
        QCOMPARE(box.sent[0].way, Way::Unthinned);
        QCOMPARE(int(box.at(0)->payload[0]), 1);
    } else {
        archive.exportAllFile(path);
        QCOMPARE(box.count(), 1);
    }
    // Borrowed from the box, which keeps it to the end of the case, so it can still be passed in
    // as a late answer after the transfer has ended.
    const RequestData* chunk = box.last();
    QCOMPARE(int(chunk->attrId), int(Melkar_System_Archive));
    box.results.clear();
    const int started = box.count();

    switch (ArchiveEnding(ending)) {
    case ArchiveEnding::LinkLost:
        archive.linkClosed();
        break;
    case ArchiveEnding::ChunkLost:
        archive.chunkLost(chunk);
        break;
    case ArchiveEnding::Refused:
        archive.takeReply(chunk, bufferOf(writeAnswer(WRITE_REFUSED)));
        break;
    case ArchiveEnding::WrongChunk:
        // An export asks for data. The bare answer to a write carries none, so the transfer ends
        // as failed instead of putting these two bytes in the archive.
        archive.takeReply(chunk, bufferOf(writeAnswer(WRITE_TAKEN)));
        break;
    }
    // The endings share one result, -2, told under the function of the transfer that was running.
    QCOMPARE(box.valuesOf(function), QList<int32_t> { -2 });
    QCOMPARE(box.results.size(), 1);
    QCOMPARE(box.count(), started + (controlEnds ? 1 : 0));
    if (controlEnds) {
        QCOMPARE(int(box.last()->attrId), int(Melkar_System_TransferControl));
        QCOMPARE(int(box.last()->payload[0]), 0);
    }
    // The view is not read again after a transfer that broke off, unlike the preset upload, which
    // does so while the link is there.
    QCOMPARE(readViews, 0);

    // The chunk's answer, coming late, moves nothing; nor does a later link loss.
    const int before = box.count();
    archive.takeReply(chunk, bufferOf(writeAnswer(WRITE_TAKEN)));
    archive.linkClosed();
    // The late answer must not ask for the next chunk, as no transfer is there to take it.
    QCOMPARE(box.count(), before);
    QCOMPARE(box.results.size(), 1);

    // A new transfer may start.
    if (import)
        archive.importAllFile(path);
    else
        archive.exportAllFile(path);
    // Proves that the ended transfer left no state behind that would block the next one.
    QVERIFY(box.count() > before);
}

void TestExecutorParts::archiveRefusedWithoutLink()
{
    Outbox box;
    DeviceArchive archive({ box.requests(), box.sink(), [] { return true; }, [] {} });
    archive.exportAllFile(m_dir.filePath("none.archive"));
    archive.importAllFile(m_dir.filePath("none.archive"));
    // The refusal comes before anything is sent, and still tells a result for both calls, so that
    // the user interface does not wait for a transfer that did not begin.
    QCOMPARE(box.count(), 0);
    QCOMPARE(box.valuesOf(SYSTEM_FUNCTION_EXPORT_ARCHIVE), QList<int32_t> { -2 });
    QCOMPARE(box.valuesOf(SYSTEM_FUNCTION_IMPORT_ARCHIVE), QList<int32_t> { -2 });
}

QTEST_MAIN(TestExecutorParts)
#include "tst_executorparts.moc"
