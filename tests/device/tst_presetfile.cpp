#include "device/archivetransfer.h"
#include "device/attributetable.h"
#include "device/presetfile.h"
#include "device/replyframe.h"
#include "device/transport/communicationworker.h"
#include "executorharness.h"
#include "support/devicestack.h"
#include "support/logcapture.h"
#include "support/simulatedhidbus.h"
#include "support/skippingclock.h"

#include <QMap>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

constexpr int LINK_TIMEOUT_MS = 15000;
constexpr int UPLOAD_TIMEOUT_MS = 20000;

ChannelRecord filledRecord(int seed)
{
    ChannelRecord record;
    for (int i = 0; i < ChannelRecord::SIZE; ++i)
        record.bytes[i] = uint8_t(seed * 31 + i);
    return record;
}

QByteArray presetImage()
{
    ChannelRecord outputs[OUTPUT_CHANNEL_COUNT];
    ChannelRecord inputs[INPUT_CHANNEL_COUNT];
    for (int i = 0; i < OUTPUT_CHANNEL_COUNT; ++i)
        outputs[i] = filledRecord(i + 1);
    for (int i = 0; i < INPUT_CHANNEL_COUNT; ++i)
        inputs[i] = filledRecord(100 + i);
    QByteArray image(PRESET_FILE_SIZE, '\0');
    buildPresetImage(outputs, inputs, reinterpret_cast<uint8_t*>(image.data()));
    return image;
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

SystemData* saveRequest(const QString& path, const QByteArray& image)
{
    auto* data = new SystemData;
    data->function = SYSTEM_FUNCTION_SAVE_PRESET_FILE;
    setSystemPath(data, path);
    auto* copy = new uint8_t[PRESET_FILE_SIZE];
    std::memcpy(copy, image.constData(), PRESET_FILE_SIZE);
    storeRecordPointer(data->param + SYSTEM_IMAGE_POINTER_OFFSET, copy);
    return data;
}

// A data reply to an archive read: the chunk header (start, length, mode size, mode)
// and the data.
QByteArray archiveChunkReply(uint16_t start, uint8_t length, uint8_t mode, const QByteArray& data)
{
    QByteArray value(6, '\0');
    qToLittleEndian<uint16_t>(start, value.data());
    value[2] = char(length);
    qToLittleEndian<uint16_t>(ARCHIVE_MODE_SIZE, value.data() + 3);
    value[5] = char(mode);
    return SimulatedProcessor::replyFrame(DEVICE_COMMAND_READ, 0, 0xF1, value + data);
}

QByteArray carriedRecord(const SystemData& result)
{
    return QByteArray(loadRecordPointer<const char>(result.param + CARRIED_POINTER_OFFSET), ChannelRecord::SIZE);
}

// Caps the size of files this process may write, for the length of a scope.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_previous); }

private:
    rlimit m_previous;
};

} // namespace

class TestPresetFile : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { inputAndOutputMode = false; }
    void savedLayout();
    void failedSaves();
    void refusedFiles_data();
    void refusedFiles();
    void loadAndUpload_data();
    void loadAndUpload();
    void uploadStopped_data();
    void uploadStopped();
    void slowUpload_data();
    void slowUpload();
    void loadWithoutALinkIsRefused();
    void archiveRoundTrip();
    void archiveImportRefusals();
    void archiveImportStartedAgain();
    void archiveExportBadReplies_data();
    void archiveExportBadReplies();
    void archiveTransfersOneAtATime();

private:
    QTemporaryDir m_dir;
};

void TestPresetFile::savedLayout()
{
    ExecutorHarness harness;
    const QString path = m_dir.filePath("预设 1.dat");
    const QByteArray image = presetImage();
    harness.executor.on_systemFunc(saveRequest(path, image), false);

    const QByteArray saved = readBytes(path);
    QCOMPARE(saved.size(), 7147);
    QCOMPARE(saved.left(5), QByteArray("US004"));
    QCOMPARE(saved.mid(5, 238), QByteArray(reinterpret_cast<const char*>(filledRecord(1).bytes), 238));
    QCOMPARE(saved.mid(3575, 238), QByteArray(reinterpret_cast<const char*>(filledRecord(16).bytes), 238));
    QCOMPARE(saved.mid(3813, 238), QByteArray(reinterpret_cast<const char*>(filledRecord(100).bytes), 238));
    QCOMPARE(saved.mid(6907, 238), QByteArray(reinterpret_cast<const char*>(filledRecord(113).bytes), 238));
    QCOMPARE(saved.mid(7145), QByteArray(2, '\0'));
    QVERIFY(harness.results.empty());
    QVERIFY(harness.sent.empty());
}

void TestPresetFile::failedSaves()
{
    QTemporaryDir dir;
    ExecutorHarness harness;
    // A folder that cannot be written: nothing lands, the result says why.
    const QString missing = dir.filePath("no such folder/a.dat");
    harness.executor.on_systemFunc(saveRequest(missing, presetImage()), false);
    QVERIFY(!QFile::exists(missing));
    QCOMPARE(harness.resultCount(SYSTEM_FUNCTION_SAVE_PRESET_FILE, PRESET_FILE_CANNOT_OPEN), 1);

    // A write that fails half-way leaves the file that was there as it was.
    const QString existing = dir.filePath("existing.dat");
    QVERIFY(writeBytes(existing, "old preset"));
    {
        FileSizeLimit limit(4096);
        harness.executor.on_systemFunc(saveRequest(existing, presetImage()), false);
    }
    QCOMPARE(readBytes(existing), QByteArray("old preset"));
    QCOMPARE(harness.resultCount(SYSTEM_FUNCTION_SAVE_PRESET_FILE, PRESET_FILE_WRITE_FAILED), 1);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "existing.dat" });
}

void TestPresetFile::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("content");  // "missing" for no file
    QTest::addColumn<int>("reason");

    const QByteArray image = presetImage();
    QTest::newRow("missing") << QByteArray("missing") << int(PRESET_FILE_CANNOT_OPEN);
    QTest::newRow("empty") << QByteArray() << int(PRESET_FILE_BAD_FORMAT);
    QTest::newRow("7146 bytes") << image.left(7146) << int(PRESET_FILE_BAD_FORMAT);
    QTest::newRow("7148 bytes") << (image + '\0') << int(PRESET_FILE_BAD_FORMAT);
    QTest::newRow("wrong signature") << ("US005" + image.mid(5)) << int(PRESET_FILE_BAD_FORMAT);
}

void TestPresetFile::refusedFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(int, reason);

    const QString path = m_dir.filePath(QString("refused-%1.dat").arg(QTest::currentDataTag()));
    if (content != "missing")
        QVERIFY(writeBytes(path, content));
    ExecutorHarness harness;
    harness.system(SYSTEM_FUNCTION_LOAD_PRESET_FILE, path);
    // Refused as it came: nothing sent, nothing left to send.
    QVERIFY(harness.sent.empty());
    QVERIFY(harness.executor.idle());
    QCOMPARE(int(harness.results.size()), 1);
    QCOMPARE(harness.resultCount(SYSTEM_FUNCTION_PRESET_NOT_LOADED, reason), 1);
}

void TestPresetFile::loadAndUpload_data()
{
    QTest::addColumn<bool>("inputView");

    QTest::newRow("output view") << false;
    QTest::newRow("input view") << true;
}

void TestPresetFile::loadAndUpload()
{
    QFETCH(bool, inputView);

    const QByteArray image = presetImage();
    const QString path = m_dir.filePath(inputView ? "input.sce" : "output.dat");
    QVERIFY(writeBytes(path, image));

    SimulatedHidBus bus;
    SimulatedProcessor* processor = bus.addProcessor();
    DeviceStack stack;
    inputAndOutputMode = inputView;
    QVERIFY(stack.connectAndWaitForReads(0, LINK_TIMEOUT_MS));
    stack.clearEvents();
    bus.clearTraffic();

    auto* load = new SystemData;
    load->function = SYSTEM_FUNCTION_LOAD_PRESET_FILE;
    setSystemPath(load, path);
    stack.sendSystem(load);
    QVERIFY(stack.waitForResults(SYSTEM_FUNCTION_BUSY_END, 1, UPLOAD_TIMEOUT_MS));

    // The records of the view reach the screens first.
    const QList<UiEvent> records = stack.results(SYSTEM_FUNCTION_LOAD_PRESET_FILE);
    const int count = inputView ? 14 : 16;
    QCOMPARE(records.size(), count);
    for (int i = 0; i < count; ++i) {
        const int offset = inputView ? 3813 : 5;
        QCOMPARE(int(records[i].result->param[0]), inputView ? 0x80 + i : i + 1);
        QCOMPARE(carriedRecord(*records[i].result), image.mid(offset + 238 * i, 238));
    }

    // On the wire: the size, 55 full chunks, the last one of 107 bytes, each sent
    // after the acknowledgement of the one before, then the module reads. (Heartbeats
    // go between them.)
    QList<QByteArray> upload;
    int afterUpload = -1;
    SimTraffic::Kind last = SimTraffic::Input;
    for (const SimTraffic& traffic : bus.traffic()) {
        if (traffic.kind == SimTraffic::Output) {
            const QByteArray frame = traffic.frame();
            QCOMPARE(int(last), int(SimTraffic::Input));
            if (frame.at(5) == '\0' && frame.at(6) == char(Melkar_System_ModeFile))
                upload.append(frame);
            else if (upload.size() == 57 && afterUpload < 0 && frame.at(6) != char(Melkar_System_HeartBeat))
                afterUpload = frame.at(6);
        }
        last = traffic.kind;
    }
    QCOMPARE(upload.size(), 57);
    QCOMPARE(upload[0].toHex(), QByteArray("e0a20800b70005" "eb1b0000" "a2"));
    for (int i = 1; i <= 55; ++i) {
        QCOMPARE(upload[i].size(), 0x80 + 9);
        QCOMPARE(upload[i].at(7), '\0');
        QCOMPARE(upload[i].mid(8, 0x80), image.mid(0x80 * (i - 1), 0x80));
    }
    QCOMPARE(upload[56].size(), 107 + 9);
    QCOMPARE(upload[56].at(7), '\1');
    // The device information read may wait out its window behind the module reads.
    QVERIFY(afterUpload == Melkar_System_ReadModule || afterUpload == 0xF0);
    QCOMPARE(processor->uploadSize(), quint32(7147));
    QCOMPARE(processor->uploadedData(), image);
    QVERIFY(processor->uploadComplete());
    QVERIFY(stack.results(SYSTEM_FUNCTION_PRESET_NOT_LOADED).isEmpty());
}

void TestPresetFile::uploadStopped_data()
{
    QTest::addColumn<bool>("unplugged");
    QTest::addColumn<int>("taken");  // writes the device takes: the size, then chunks

    QTest::newRow("refused by the device") << false << 20;
    QTest::newRow("device pulled out") << true << 3;
}

void TestPresetFile::uploadStopped()
{
    QFETCH(bool, unplugged);
    QFETCH(int, taken);
    const QString path = m_dir.filePath("stopped.dat");
    QVERIFY(writeBytes(path, presetImage()));

    SimulatedHidBus bus;
    SimulatedProcessor* processor = bus.addProcessor();
    DeviceStack stack;
    QVERIFY(stack.connectAndWaitForReads(0, LINK_TIMEOUT_MS));
    stack.clearEvents();
    processor->script(SimMatch::write(0, Melkar_System_ModeFile),
                      unplugged ? SimReaction::unplug() : SimReaction::refuse(), 1, taken);

    auto* load = new SystemData;
    load->function = SYSTEM_FUNCTION_LOAD_PRESET_FILE;
    setSystemPath(load, path);
    stack.sendSystem(load);

    // The user is told once; what went stays a part of the file.
    QVERIFY(stack.waitForResults(SYSTEM_FUNCTION_PRESET_NOT_LOADED, 1, UPLOAD_TIMEOUT_MS, PRESET_FILE_UPLOAD_STOPPED));
    QVERIFY(!processor->uploadComplete());
    QCOMPARE(processor->uploadedData(), presetImage().left((taken - 1) * PRESET_CHUNK_SIZE));
    if (unplugged) {
        // The link is lost, and the requests of the lost link have all come back.
        QVERIFY(stack.waitForResults(SYSTEM_FUNCTION_CONNECT, 1, LINK_TIMEOUT_MS, CONNECT_RESULT_TIMEOUT));
        QVERIFY(stack.waitUntilIdle(LINK_TIMEOUT_MS));
        QCOMPARE(stack.results(SYSTEM_FUNCTION_PRESET_NOT_LOADED).size(), 1);
        return;
    }
    // The screens are read back from the device.
    QVERIFY(stack.waitForViewRead(UPLOAD_TIMEOUT_MS));
    QCOMPARE(stack.updates(Melkar_System_ReadModule).size(), 17);
    QCOMPARE(stack.results(SYSTEM_FUNCTION_PRESET_NOT_LOADED).size(), 1);
    int chunks = 0;
    for (const QByteArray& frame : bus.writtenFrames())
        chunks += frame.at(6) == char(Melkar_System_ModeFile) ? 1 : 0;
    QCOMPARE(chunks, taken + 1);
}

void TestPresetFile::slowUpload_data()
{
    QTest::addColumn<SimReaction>("reaction");
    QTest::addColumn<int>("times");  // of the tenth write of the upload on
    QTest::addColumn<int>("starts");
    QTest::addColumn<int>("sizes");  // size writes on the wire
    QTest::addColumn<int>("failure");

    QTest::newRow("answered 80 ms late") << SimReaction::late(80) << 1 << 1 << 1 << 0;
    QTest::newRow("answered 95 ms late") << SimReaction::late(95) << 1 << 1 << 1 << 0;
    QTest::newRow("answered 300 ms late") << SimReaction::late(300) << 1 << 1 << 1 << 0;
    QTest::newRow("its answer lost: started again") << SimReaction::lost() << 1 << 2 << 2 << 0;
    // The size written again goes unanswered over all its sends.
    QTest::newRow("never answered again: told")
        << SimReaction::silent() << -1 << 2 << 1 + MAX_SENDS << int(PRESET_FILE_NO_ANSWER);
}

// A chunk is never written twice, for the device would keep both: a late answer is
// waited for over the windows of four sends, one inside its window taken in it. A
// chunk left unanswered starts the upload once more from its size; when that goes
// unanswered too, the user is told that the processor did not answer in time, and the
// link stays.
void TestPresetFile::slowUpload()
{
    QFETCH(SimReaction, reaction);
    QFETCH(int, times);
    QFETCH(int, starts);
    QFETCH(int, sizes);
    QFETCH(int, failure);
    const QByteArray image = presetImage();
    const QString path = m_dir.filePath("slow.dat");
    QVERIFY(writeBytes(path, image));

    SimulatedHidBus bus;
    SimulatedProcessor* processor = bus.addProcessor();
    // Late against the device's own reply window.
    TestClock clock = TestClock::fastWithRealReplyWindow();
    clock.linkPeriodMs = 1000;
    DeviceStack stack(clock);
    QVERIFY(stack.connectAndWaitForReads(0, LINK_TIMEOUT_MS));
    stack.clearEvents();
    bus.clearTraffic();
    processor->script(SimMatch::write(0, Melkar_System_ModeFile), reaction, times, 10);

    auto* load = new SystemData;
    load->function = SYSTEM_FUNCTION_LOAD_PRESET_FILE;
    setSystemPath(load, path);
    stack.sendSystem(load);
    if (failure) {
        QVERIFY(stack.waitForResults(SYSTEM_FUNCTION_PRESET_NOT_LOADED, 1, 2 * UPLOAD_TIMEOUT_MS, failure));
        QVERIFY(stack.waitForViewRead(UPLOAD_TIMEOUT_MS));
        QVERIFY(!processor->uploadComplete());
    } else {
        QVERIFY(stack.waitForResults(SYSTEM_FUNCTION_BUSY_END, 1, 2 * UPLOAD_TIMEOUT_MS));
        QVERIFY(stack.waitUntilIdle(UPLOAD_TIMEOUT_MS));
        QVERIFY(stack.results(SYSTEM_FUNCTION_PRESET_NOT_LOADED).isEmpty());
        QVERIFY(processor->uploadComplete());
        QCOMPARE(processor->uploadedData(), image);
    }
    QCOMPARE(stack.results(SYSTEM_FUNCTION_PRESET_NOT_LOADED).size(), failure ? 1 : 0);
    QCOMPARE(stack.results(SYSTEM_FUNCTION_CONNECT).size(), 0);

    // Each chunk once on each start; the size written again only to start again.
    QMap<QByteArray, int> chunks;
    int sizeWrites = 0;
    for (const QByteArray& frame : bus.writtenFrames()) {
        if (frame.at(5) != '\0' || frame.at(6) != char(Melkar_System_ModeFile))
            continue;
        if (frame.size() == 12)
            ++sizeWrites;
        else
            ++chunks[frame];
    }
    QCOMPARE(sizeWrites, sizes);
    for (auto it = chunks.cbegin(); it != chunks.cend(); ++it)
        QVERIFY2(it.value() <= starts, qPrintable(QString::number(it.value())));
    if (!failure)
        QCOMPARE(chunks.size(), 56);
}

void TestPresetFile::loadWithoutALinkIsRefused()
{
    const QString path = m_dir.filePath("unlinked.dat");
    QVERIFY(writeBytes(path, presetImage()));
    ExecutorHarness harness;
    harness.system(SYSTEM_FUNCTION_LOAD_PRESET_FILE, path);
    // No records for the screens, nothing on its way to the device.
    QVERIFY(harness.sent.empty());
    QVERIFY(harness.executor.idle());
    QCOMPARE(int(harness.results.size()), 1);
    QCOMPARE(harness.resultCount(SYSTEM_FUNCTION_PRESET_NOT_LOADED, PRESET_FILE_NOT_CONNECTED), 1);
}

void TestPresetFile::archiveRoundTrip()
{
    SimulatedHidBus bus;  // only for the processor's state
    SimulatedProcessor* processor = bus.addProcessor();
    const QByteArray original = processor->archive();
    ExecutorHarness harness(processor);

    // Archive chunks are never held back: each goes out as its predecessor is answered.
    const QString path = m_dir.filePath("archive.bin");
    harness.system(SYSTEM_FUNCTION_EXPORT_ARCHIVE, path);
    CLOCK_TRY_COMPARE(harness.resultCount(SYSTEM_FUNCTION_EXPORT_ARCHIVE, -1), 1, 10000);
    int lastProgress = 0;
    for (const auto& result : harness.results) {
        QVERIFY(systemInt(result.get()) <= 100);
        lastProgress = systemInt(result.get());
    }
    QCOMPARE(lastProgress, -1);
    const QByteArray file = readBytes(path);
    QCOMPARE(file.size(), ARCHIVE_HEADER_SIZE + ARCHIVE_MODE_COUNT * ARCHIVE_MODE_SIZE);
    QCOMPARE(file.mid(ARCHIVE_HEADER_SIZE), original);
    for (const SentFrame& frame : harness.framesOf(Melkar_System_Archive))
        QVERIFY(uint8_t(frame.payload().at(2)) <= 240);

    processor->setArchive(QByteArray(ARCHIVE_MODE_COUNT * ARCHIVE_MODE_SIZE, '\0'));
    harness.sent.clear();
    // Imported in the input view, the device is read back for the inputs on screen.
    inputAndOutputMode = true;
    harness.system(SYSTEM_FUNCTION_IMPORT_ARCHIVE, path);
    CLOCK_TRY_COMPARE(harness.resultCount(SYSTEM_FUNCTION_IMPORT_ARCHIVE, -1), 1, 10000);
    inputAndOutputMode = false;
    QCOMPARE(processor->archive(), original);
    QCOMPARE(int(harness.framesOf(Melkar_System_Archive).size()), (ARCHIVE_MODE_SIZE + 239) / 240 * ARCHIVE_MODE_COUNT);
    QList<int> reads;
    for (const SentFrame& frame : harness.framesOf(Melkar_System_ReadModule))
        reads << uint8_t(frame.payload().at(0));
    QCOMPARE(reads.mid(0, 2), (QList<int> { 0, 0x80 }));
    QCOMPARE(reads.size(), 15);
    // Transfer control 1 before the chunks and 0 after them.
    const auto control = harness.framesOf(Melkar_System_TransferControl);
    QCOMPARE(int(control.size()), 2);
    QCOMPARE(control[0].payload(), QByteArray(1, 1));
    QCOMPARE(control[1].payload(), QByteArray(1, 0));
    CLOCK_TRY_VERIFY(harness.executor.idle(), 10000);
}

void TestPresetFile::archiveImportRefusals()
{
    ExecutorHarness harness;
    const QString tooLarge = m_dir.filePath("large.bin");
    QVERIFY(writeBytes(tooLarge, QByteArray(ARCHIVE_HEADER_SIZE + ARCHIVE_MODE_COUNT * ARCHIVE_MODE_SIZE + 1, 1)));
    const QString tooSmall = m_dir.filePath("small.bin");
    QVERIFY(writeBytes(tooSmall, QByteArray(10, 1)));
    harness.system(SYSTEM_FUNCTION_IMPORT_ARCHIVE, m_dir.filePath("missing.bin"));
    harness.system(SYSTEM_FUNCTION_IMPORT_ARCHIVE, tooLarge);
    harness.system(SYSTEM_FUNCTION_IMPORT_ARCHIVE, tooSmall);
    QCOMPARE(harness.resultCount(SYSTEM_FUNCTION_IMPORT_ARCHIVE, -2), 3);
    QCOMPARE(int(harness.results.size()), 3);
    QVERIFY(harness.sent.empty());
}

// Started again after a refusal, the import still puts the device in its transfer
// mode before the first chunk: the transfer control is not held back behind the
// chunk by the window of the one that ended the refused import.
void TestPresetFile::archiveImportStartedAgain()
{
    ExecutorHarness harness;
    const QString path = m_dir.filePath("again.bin");
    QVERIFY(writeBytes(path, QByteArray(ARCHIVE_HEADER_SIZE + 2000, 1)));
    harness.system(SYSTEM_FUNCTION_IMPORT_ARCHIVE, path);
    harness.answer(QByteArray::fromHex("eebb"));
    harness.answer(QByteArray::fromHex("ee55"));
    QCOMPARE(harness.resultCount(SYSTEM_FUNCTION_IMPORT_ARCHIVE, -2), 1);
    harness.system(SYSTEM_FUNCTION_IMPORT_ARCHIVE, path);

    QList<QByteArray> order;
    for (const SentFrame& frame : harness.sent)
        order << frame.frame.mid(6, frame.attrId == Melkar_System_Archive ? 1 : 2).toHex();
    // Transfer control 1, a chunk, 0 after the refusal; then 1 again before the chunk.
    QCOMPARE(order, (QList<QByteArray> { "0d01", "f1", "0d00", "0d01", "f1" }));
}

void TestPresetFile::archiveExportBadReplies_data()
{
    QTest::addColumn<QByteArray>("firstReply");
    QTest::addColumn<QByteArray>("secondReply");  // empty: the first one is the bad one

    const QByteArray good = archiveChunkReply(0, 240, 1, QByteArray(240, 1));
    const QByteArray none;
    QTest::newRow("refused") << QByteArray::fromHex("ee550400b000f181") << none;
    QTest::newRow("short") << good.left(ARCHIVE_CHUNK_DATA_OFFSET + 100) << none;
    QTest::newRow("misplaced") << archiveChunkReply(8, 240, 1, QByteArray(240, 1)) << none;
    QTest::newRow("past the mode") << archiveChunkReply(0x2008, 240, 1, QByteArray(240, 1)) << none;
    QTest::newRow("longer than asked") << archiveChunkReply(0, 250, 1, QByteArray(250, 1)) << none;
    QTest::newRow("shorter than asked") << archiveChunkReply(0, 200, 1, QByteArray(200, 1)) << none;
    QTest::newRow("mode that does not exist") << archiveChunkReply(0, 240, 7, QByteArray(240, 1)) << none;
    QTest::newRow("repeated") << good << good;
    QTest::newRow("acknowledged") << QByteArray::fromHex("eebb0400b000f181") << none;
}

// The export takes a chunk only as it was asked for; anything else stops it with -2
// and no file is written.
void TestPresetFile::archiveExportBadReplies()
{
    QFETCH(QByteArray, firstReply);
    QFETCH(QByteArray, secondReply);

    ExecutorHarness harness;
    const QString path = m_dir.filePath("export.bin");
    harness.system(SYSTEM_FUNCTION_EXPORT_ARCHIVE, path);
    QCOMPARE(int(harness.sent.size()), 1);
    harness.answer(firstReply);
    if (!secondReply.isEmpty()) {
        QCOMPARE(int(harness.sent.size()), 2);
        harness.answer(secondReply);
    }
    const int reads = int(harness.sent.size());
    QCOMPARE(harness.resultCount(SYSTEM_FUNCTION_EXPORT_ARCHIVE, -2), 1);
    QCOMPARE(harness.resultCount(SYSTEM_FUNCTION_EXPORT_ARCHIVE, -1), 0);
    for (const auto& result : harness.results)
        QVERIFY(systemInt(result.get()) <= 100);
    QVERIFY(!QFile::exists(path));
    // Nothing is held or out: nothing more can go.
    QVERIFY(harness.executor.idle());
    QCOMPARE(int(harness.sent.size()), reads);
    QVERIFY(harness.outstanding.empty());
}

// One transfer at a time: a second one is refused, in the log only, since the progress
// results are the running transfer's, and the first goes on; a reply to a request the
// transfer is not waiting for moves nothing.
void TestPresetFile::archiveTransfersOneAtATime()
{
    LogCapture log;
    ExecutorHarness harness;
    const QString path = m_dir.filePath("export.bin");
    harness.system(SYSTEM_FUNCTION_EXPORT_ARCHIVE, path);
    harness.system(SYSTEM_FUNCTION_EXPORT_ARCHIVE, m_dir.filePath("second.bin"));
    QVERIFY(writeBytes(m_dir.filePath("import.bin"), QByteArray(ARCHIVE_HEADER_SIZE + 1000, 1)));
    harness.system(SYSTEM_FUNCTION_IMPORT_ARCHIVE, m_dir.filePath("import.bin"));
    QCOMPARE(log.count("整机存档传输进行中"), 2);
    QCOMPARE(int(harness.results.size()), 1);  // the export's start
    QCOMPARE(harness.resultCount(SYSTEM_FUNCTION_EXPORT_ARCHIVE, 0), 1);
    QCOMPARE(int(harness.sent.size()), 1);

    harness.answer(archiveChunkReply(0, 240, 1, QByteArray(240, 1)));
    QCOMPARE(int(harness.sent.size()), 2);
    const SentFrame next = harness.sent.back();
    QCOMPARE(next.payload().left(3), QByteArray::fromHex("f000f0"));

    // Another archive request's reply, though it carries the chunk asked for.
    harness.request(Melkar_System_Archive, VALUE_TYPE_ARCHIVE_READ, DEVICE_COMMAND_READ, next.payload());
    std::swap(harness.outstanding.front(), harness.outstanding.back());
    harness.answer(archiveChunkReply(240, 240, 1, QByteArray(240, 2)));
    QCOMPARE(int(harness.sent.size()), 3);
    QCOMPARE(harness.resultCount(SYSTEM_FUNCTION_EXPORT_ARCHIVE, 0), 2);  // the start and the first chunk
    harness.answer(archiveChunkReply(240, 240, 1, QByteArray(240, 2)));
    QCOMPARE(int(harness.sent.size()), 4);
}

QTEST_MAIN(TestPresetFile)
#include "tst_presetfile.moc"
