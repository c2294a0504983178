// Preset files in the running program: the file built from the two caches, loading a
// file, and the failures the user is told about.

#include "mainwindowtest.h"

#include "channels/widgetchannel_2.h"
#include "channels/widgetchannelitem_2.h"
#include "channels/widgetcar.h"
#include "controls/dialogreset.h"
#include "controls/lineeditnum.h"
#include "controls/pushbuttonchoose.h"
#include "controls/pushbuttonconnect.h"
#include "controls/pushbuttonswitch.h"
#include "device/attributetable.h"
#include "eq/curvedatamanager.h"
#include "eq/eqvalues.h"
#include "mainwindow/widgetbottom_2.h"
#include "mainwindow/widgettitle_2.h"
#include "routing/dialogmode.h"
#include "support/skippingclock.h"
#include "support/testrequests.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

using namespace mwtest;

namespace {

// The offset is in bytes from the start of the file image. Nothing checks it, so the image must
// hold a whole record from there on.
ChannelRecord recordAt(const QByteArray& image, int offset)
{
    ChannelRecord record;
    record.load(reinterpret_cast<const uint8_t*>(image.constData()) + offset);
    return record;
}

// The records of a processor as it starts.
void defaultRecords(ChannelRecord* outputs, ChannelRecord* inputs)
{
    // A processor of its own, tied to no running Program, gives the start values. Channels count
    // from 1 and the arrays from 0, so channel n lands at n - 1; the caller's arrays must have
    // room for every channel.
    SimulatedProcessor defaults;
    for (int n = 1; n <= OUTPUT_CHANNEL_COUNT; ++n)
        outputs[n - 1] = defaults.outputChannel(n);
    for (int n = 1; n <= INPUT_CHANNEL_COUNT; ++n)
        inputs[n - 1] = defaults.inputChannel(n);
}

// Covers all SIZE bytes of the record, so comparing two of these strings also catches a difference
// in a field that no test reads by name.
QByteArray recordHex(const ChannelRecord& record)
{
    return QByteArray(reinterpret_cast<const char*>(record.bytes), ChannelRecord::SIZE).toHex();
}

// A record as the screens take it in: band frequencies to the tenths their edits show.
ChannelRecord asShown(ChannelRecord record)
{
    // Only the frequency is rounded; the other settings of the band go back as they were read. The
    // band is a copy, so without setBand() the rounding would be lost. The record came in by
    // value, so the caller's stays as it is.
    for (int b = 0; b < EQ_BAND_COUNT; ++b) {
        EqBandSettings band = record.band(b);
        band.setFrequency(quantisedBandFrequency(band.frequency()));
        record.setBand(b, band);
    }
    return record;
}

QByteArray presetFile(const ChannelRecord* outputs, const ChannelRecord* inputs)
{
    // buildPresetImage() gets a bare pointer and no size, so the array has its full length before
    // the call.
    QByteArray file(PRESET_FILE_SIZE, '\0');
    buildPresetImage(outputs, inputs, reinterpret_cast<uint8_t*>(file.data()));
    return file;
}

// True only if the file opened and took every byte. A file already at the path is replaced, and
// the QFile closes it on return.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Each test builds its own Program on simulated processors and drives it through the slots and
// buttons of the title bar. Results are read in three places: the commands the window sends, the
// files on disk and what the simulated processor received. Work that passes through the device
// layer is awaited with the CLOCK_TRY macros; what must have happened by the time a slot returns
// is checked directly.
class TestPresets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadResources(); }
    // The flag is global and outlives each Program. It is true in the input view, and the tests
    // count on starting in the output view. Qt Test runs cleanup() after a failed test too, so a
    // test that stops halfway does not pass its view on to the next.
    void cleanup() { inputAndOutputMode = false; }
    void savesThePresetFileFromBothCaches();
    void loadsAPresetFile();
    void loadFailuresAreShown();
    void loadWithoutADeviceIsRefused();
    void refusedLoadKeepsTheFileSaveOffered();
    void savedAndLoadedPresetRestoresTheDevice();
    void uploadStoppedByTheDevice();
    void saveFailureIsShown();
};

void TestPresets::savesThePresetFileFromBothCaches()
{
    Program program;
    SimulatedProcessor* processor = program.processor();
    ChannelRecord out16 = processor->outputChannel(16);
    out16.setGain(-3.0f);
    out16.setMute(1);
    // 1.5 ms lies between 71 steps of 0.021 ms (1.491) and 72 (1.512), so the delay found in the
    // file tells the value the screens hold from the one set here.
    out16.setDelay(1.5f);
    // The record is a copy, so the changes count only once it is set again. This happens before
    // connecting, so that the first read of the device already brings them.
    processor->setOutputChannel(16, out16);
    ChannelRecord in14 = processor->inputChannel(14);
    in14.setPhase(1);
    in14.setGain(-9.0f);
    processor->setInputChannel(14, in14);

    Dravin_MainWindow* window = program.window.get();
    // The commands are watched, not held back: the last checks of this test need the save to go on
    // to the device layer and reach the disk.
    Recorder sent(window, Recorder::Observe);
    QVERIFY(connectThroughButton(program));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preset"));

    // Only the output view has been cached: no file.
    window->title()->on_SaveClick(path);
    QCOMPARE(sent.commands(SYSTEM_FUNCTION_SAVE_PRESET_FILE).size(), 0);

    // Changing to the input view makes the program read the input channels, which fills the second
    // cache. The first save must come before this step, while that cache is still incomplete.
    window->title()->ioButton()->click();
    CLOCK_TRY_VERIFY(window->inputCacheComplete(), 15000);
    QVERIFY(window->title()->inputCacheComplete() && window->title()->outputCacheComplete());
    window->title()->on_SaveClick(path);
    QCOMPARE(sent.commands(SYSTEM_FUNCTION_SAVE_PRESET_FILE).size(), 1);
    const Sent save = sent.commands(SYSTEM_FUNCTION_SAVE_PRESET_FILE).at(0);
    // A name without a suffix gets ".dat" added. A path that already ends in it is used as it
    // stands, as the round trip test below relies on.
    QCOMPARE(save.path, path + ".dat");

    const QByteArray& image = save.image;
    QCOMPARE(image.left(5), QByteArray("US004"));
    // The last input record starts at 6907 and takes 238 bytes, so the records end at 7145 and
    // these two bytes follow them.
    QCOMPARE(image.at(7145), '\0');
    QCOMPARE(image.at(7146), '\0');
    // Output channel 1 at 5, 16 at 3575; input channel 1 at 3813, 14 at 6907.
    const ChannelRecord savedOut16 = recordAt(image, 3575);
    QCOMPARE(savedOut16.gain(), -3.0f);
    QCOMPARE(int(savedOut16.mute()), 1);
    // The delay as the screens hold it, unrounded: 71 steps of 0.021 ms.
    QCOMPARE(savedOut16.delay(), window->bottom()->car()->getDelay(16));
    QVERIFY(qAbs(savedOut16.delay() - 1.491f) < 1e-5f);
    QCOMPARE(savedOut16.routingRow(), out16.routingRow());
    QCOMPARE(int(savedOut16.freqType()), int(out16.freqType()));
    for (int b = 0; b < EQ_BAND_COUNT; ++b)
        QCOMPARE(savedOut16.band(b).bytes[4], out16.band(b).bytes[4]);
    const ChannelRecord savedIn14 = recordAt(image, 6907);
    QCOMPARE(int(savedIn14.phase()), 1);
    QCOMPARE(savedIn14.gain(), -9.0f);
    QCOMPARE(recordAt(image, 3813).gain(), processor->inputChannel(1).gain());
    QCOMPARE(recordAt(image, 5).crossover().highPass().frequency,
             processor->outputChannel(1).crossover().highPass().frequency);

    // The device layer writes the image as it stands.
    CLOCK_TRY_VERIFY(QFile::exists(path + ".dat"), 5000);
    QFile written(path + ".dat");
    // The file can exist before its contents are complete, so the size is awaited before it is
    // read.
    CLOCK_TRY_COMPARE(written.size(), qint64(PRESET_FILE_SIZE), 5000);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), image);
}

void TestPresets::loadsAPresetFile()
{
    ChannelRecord outputs[OUTPUT_CHANNEL_COUNT];
    ChannelRecord inputs[INPUT_CHANNEL_COUNT];
    defaultRecords(outputs, inputs);
    // Index 1 is output channel 2. Its gain and mute differ from the start values, so the file is
    // not just a copy of what the processor already holds.
    outputs[1].setGain(-4.5f);
    outputs[1].setMute(1);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("load.dat"));
    const QByteArray file = presetFile(outputs, inputs);
    QVERIFY(writeFile(path, file));

    Program program;
    Dravin_MainWindow* window = program.window.get();
    SimulatedProcessor* processor = program.processor();
    QVERIFY(connectThroughButton(program));
    // Links are cleared on the screens and in the device before the load.
    CurveDataManager::instance()->setLinkGroup(2, 1);
    CurveDataManager::instance()->setLinkGroup(1, 1);
    // Connecting has already read the modules, so only reads beyond this count can come from the
    // load.
    const int readsBefore = moduleReads(processor).size();
    window->title()->on_CallClick(path);
    QVERIFY(window->boxes()->transferDialog()->isVisible());
    // Checked without waiting: the links must be gone from the screens by the time on_CallClick()
    // returns, while the upload is still to be awaited.
    QVERIFY(CurveDataManager::instance()->linkedPages(1).isEmpty());
    CLOCK_TRY_VERIFY(processor->uploadComplete(), WAIT_LIMIT_MS);
    QCOMPARE(processor->uploadSize(), quint32(PRESET_FILE_SIZE));
    QCOMPARE(processor->uploadedData(), file);
    // The device is read again after the upload.
    CLOCK_TRY_VERIFY(moduleReads(processor).size() >= readsBefore + 17, 15000);
    // A link matrix written in full shows that the clearing reached the device too, not only the
    // screens.
    QCOMPARE(lastWriteOf(processor, Melkar_System_LinkMatrix).size(), 32);
    // After a load the current view's half of the image is current again once the view
    // has been read back; the other one waits for its read.
    CLOCK_TRY_VERIFY(window->title()->outputCacheComplete(), 15000);
    // Checked only after the output half is complete, when the reading back of the view shown is
    // done. The input half stays incomplete until the user changes to that view.
    QVERIFY(!window->title()->inputCacheComplete());
}

void TestPresets::loadFailuresAreShown()
{
    QTemporaryDir dir;
    const QString shortFile = dir.filePath(QStringLiteral("short.dat"));
    // Four bytes, shorter than even the five of the signature.
    QVERIFY(writeFile(shortFile, "US00"));
    QByteArray lowerCase(PRESET_FILE_SIZE, '\0');
    // Five bytes replace five, so the file keeps the right size and only the case of its signature
    // is wrong.
    lowerCase.replace(0, 5, "us004");
    const QString wrongSignature = dir.filePath(QStringLiteral("lower.dat"));
    QVERIFY(writeFile(wrongSignature, lowerCase));

    Program program;
    Dravin_MainWindow* window = program.window.get();
    ScriptedPrompt boxes;
    Recorder sent(window, Recorder::Observe);
    for (const QString& path : { shortFile, wrongSignature, dir.filePath(QStringLiteral("missing.dat")) }) {
        // Clearing before each path makes the count below mean one box for each file, not a
        // running total.
        boxes.clear();
        window->title()->on_CallClick(path);
        QCOMPARE(boxes.count(), 1);
        QVERIFY(boxes.text().startsWith(QStringLiteral("预设文件加载失败!\n")));
    }
    // The boxes were cleared before each path, so this text belongs to the last one, missing.dat,
    // which was never written. That path has to stay last in the list.
    QVERIFY(boxes.allTexts().join('\n').contains(QStringLiteral("无法打开文件")));
    // Nothing is sent and the links stay.
    QVERIFY(sent.sent.isEmpty());

}

void TestPresets::loadWithoutADeviceIsRefused()
{
    ChannelRecord outputs[OUTPUT_CHANNEL_COUNT];
    ChannelRecord inputs[INPUT_CHANNEL_COUNT];
    defaultRecords(outputs, inputs);
    // The file is valid, so the missing link is the only ground for refusing it. The gain marks
    // channel 2: if the screens took in any of the file, they would show -4.5 instead of 0.
    outputs[1].setGain(-4.5f);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("load.dat"));
    QVERIFY(writeFile(path, presetFile(outputs, inputs)));

    Program program;
    Dravin_MainWindow* window = program.window.get();
    ScriptedPrompt boxes;
    Recorder sent(window, Recorder::Observe);
    CurveDataManager::instance()->setLinkGroup(1, 1);
    CurveDataManager::instance()->setLinkGroup(2, 1);
    window->title()->on_CallClick(path);

    // Told at once; the screens keep what they show and nothing goes to the device.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.text(), QStringLiteral("预设文件加载失败!\n设备未连接"));
    QVERIFY(sent.sent.isEmpty());
    QVERIFY(!window->boxes()->transferDialog()->isVisible());
    QCOMPARE(window->bottom()->channelRow()->getChannelGain(2), 0.0f);
    QCOMPARE(CurveDataManager::instance()->linkedPages(1), (QList<int> { 1, 2 }));

    // Nothing was kept for the next link.
    QVERIFY(connectThroughButton(program));
    QVERIFY(settle(program));
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(program.processor()->uploadSize(), quint32(0));
    QCOMPARE(window->bottom()->channelRow()->getChannelGain(2), 0.0f);
}

void TestPresets::refusedLoadKeepsTheFileSaveOffered()
{
    QTemporaryDir dir;
    const QString notAPreset = dir.filePath(QStringLiteral("short.dat"));
    QVERIFY(writeFile(notAPreset, "US00"));

    Program program;
    Dravin_MainWindow* window = program.window.get();
    QVERIFY(connectThroughButton(program));
    window->title()->ioButton()->click();
    CLOCK_TRY_VERIFY(window->inputCacheComplete(), 15000);

    // Stays false if the dialog that opens is not a DialogMode, so the last check fails in that
    // case as well.
    bool fileOffered = false;
    ScriptedPrompt boxes;
    // Notes the state of the file button while the dialog is open, then hides it; hiding a QDialog
    // ends its exec() loop, so the click that opened it can return. The transfer and busy boxes
    // are listed so that they do not count as dialogs here.
    ModalWatcher dialogs([&](QDialog* dialog) {
        if (auto* mode = qobject_cast<DialogMode*>(dialog))
            fileOffered = mode->fileButton()->isEnabled();
        dialog->hide();
    }, { window->boxes()->transferDialog(), window->boxes()->busyDialog() });
    window->title()->on_CallClick(notAPreset);
    QCOMPARE(boxes.count(), 1);
    // A load that succeeds leaves the half not shown incomplete; one that is refused must leave
    // both halves as they were, or the Save dialog would stop offering the file.
    QVERIFY(window->title()->inputCacheComplete() && window->title()->outputCacheComplete());

    window->title()->saveButton()->click();
    QCOMPARE(dialogs.count(), 1);
    QVERIFY(fileOffered);
}

void TestPresets::savedAndLoadedPresetRestoresTheDevice()
{
    Program program;
    SimulatedProcessor* processor = program.processor();
    // Delay steps of 0.023 ms.
    DeviceConstants constants = processor->deviceConstants();
    constants.setSampleRateCode(1);
    // Set before connecting, because the link reads the device information as it comes up.
    processor->setDeviceInfo(QByteArray("\x01\x02", 2), constants);
    // Whole steps of 0.023 ms: 1, 2, 43 and 869 of them. They need no rounding and must come back
    // exactly.
    const float delays[] = { 0.023f, 0.046f, 0.989f, 19.987f };
    for (int n = 1; n <= 4; ++n) {
        ChannelRecord record = processor->outputChannel(n);
        record.setDelay(delays[n - 1]);
        processor->setOutputChannel(n, record);
    }
    Dravin_MainWindow* window = program.window.get();
    QVERIFY(connectThroughButton(program));

    // The maximum typed on the delay panel, in both views.
    auto typeDelay = [&](int channel, const QString& text) {
        // Sets the text and runs the Enter slot directly, without opening the delay dialog as a
        // user would.
        LineEditNum* edit = window->bottom()->car()->delayEdit(channel);
        edit->setText(text);
        edit->on_Enter();
    };
    typeDelay(5, QStringLiteral("20.000"));
    // 20 ms is no whole number of steps (20 / 0.023 is about 869.6), so the test waits for a value
    // near it and later takes what the device holds as the expected one.
    CLOCK_TRY_VERIFY(processor->outputChannel(5).delay() > 19.0f, 5000);
    window->title()->ioButton()->click();
    CLOCK_TRY_VERIFY(window->inputCacheComplete(), 15000);
    typeDelay(2, QStringLiteral("15.000"));
    CLOCK_TRY_VERIFY(processor->inputChannel(2).delay() > 14.0f, 5000);

    ChannelRecord outputs[OUTPUT_CHANNEL_COUNT];
    ChannelRecord inputs[INPUT_CHANNEL_COUNT];
    // Taken after the typed delays have arrived and before the device is overwritten below; these
    // copies are what the load has to restore.
    for (int n = 1; n <= OUTPUT_CHANNEL_COUNT; ++n)
        outputs[n - 1] = processor->outputChannel(n);
    for (int n = 1; n <= INPUT_CHANNEL_COUNT; ++n)
        inputs[n - 1] = processor->inputChannel(n);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("round.dat"));
    window->title()->on_SaveClick(path);
    QFile saved(path);
    CLOCK_TRY_COMPARE(saved.size(), qint64(PRESET_FILE_SIZE), 5000);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray file = saved.readAll();
    QCOMPARE(recordAt(file, PRESET_OUTPUT_OFFSET).delay(), 0.023f);
    // Four records past the first is output channel 5, the one whose delay was typed.
    QCOMPARE(recordAt(file, PRESET_OUTPUT_OFFSET + 4 * ChannelRecord::SIZE).delay(), outputs[4].delay());

    // The device moves on; loading the file brings back what was saved.
    SimulatedProcessor fresh;
    // Written straight into the processor, behind the program's back. Without this the comparisons
    // at the end would hold even if the load did nothing.
    for (int n = 1; n <= OUTPUT_CHANNEL_COUNT; ++n)
        processor->setOutputChannel(n, fresh.outputChannel(n));
    for (int n = 1; n <= INPUT_CHANNEL_COUNT; ++n)
        processor->setInputChannel(n, fresh.inputChannel(n));
    window->title()->on_CallClick(path);
    CLOCK_TRY_VERIFY(processor->uploadComplete(), WAIT_LIMIT_MS);
    // The device's band frequencies come back as the screens showed them.
    for (int n = 1; n <= OUTPUT_CHANNEL_COUNT; ++n) {
        QCOMPARE(processor->outputChannel(n).delay(), outputs[n - 1].delay());
        // The delay is compared alone first, so that a failure there shows as a number; this line
        // then compares the whole record. Only the expected side goes through asShown(), because
        // the file was built from the screens, which round the band frequencies.
        QCOMPARE(recordHex(processor->outputChannel(n)), recordHex(asShown(outputs[n - 1])));
    }
    for (int n = 1; n <= INPUT_CHANNEL_COUNT; ++n) {
        QCOMPARE(processor->inputChannel(n).delay(), inputs[n - 1].delay());
        QCOMPARE(recordHex(processor->inputChannel(n)), recordHex(asShown(inputs[n - 1])));
    }
}

void TestPresets::uploadStoppedByTheDevice()
{
    ChannelRecord outputs[OUTPUT_CHANNEL_COUNT];
    ChannelRecord inputs[INPUT_CHANNEL_COUNT];
    defaultRecords(outputs, inputs);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("load.dat"));
    QVERIFY(writeFile(path, presetFile(outputs, inputs)));

    Program program;
    Dravin_MainWindow* window = program.window.get();
    QVERIFY(connectThroughButton(program));
    ScriptedPrompt boxes;
    // The size is taken, the second chunk is refused.
    program.processor()->script(SimMatch::write(0, 5), SimReaction::refuse(), 1, 2);
    window->title()->on_CallClick(path);
    // The transfer starts normally and its dialog is up at once; the refusal comes later, so the
    // message is awaited and the dialog must be gone with it.
    QVERIFY(window->boxes()->transferDialog()->isVisible());
    CLOCK_TRY_COMPARE(boxes.count(), 1, 15000);
    QCOMPARE(boxes.text(), QStringLiteral("预设文件加载失败!\n设备中止了数据传输"));
    QVERIFY(!window->boxes()->transferDialog()->isVisible());
    QVERIFY(!program.processor()->uploadComplete());
}

void TestPresets::saveFailureIsShown()
{
    // A program without a processor: writing the file needs no link.
    Program program(0);
    ScriptedPrompt boxes;
    QTemporaryDir dir;
    // A folder that does not exist.
    program.window->on_saveModeFile(dir.filePath(QStringLiteral("no/such/folder/preset.dat")));
    // Unlike a refused load, which is reported before its slot returns, a failed save is awaited,
    // as the file is written by the device layer.
    CLOCK_TRY_COMPARE(boxes.count(), 1, 5000);
    QCOMPARE(boxes.text(), QStringLiteral("预设文件保存失败!\n无法打开文件"));
}

QTEST_MAIN(TestPresets)
#include "tst_presets.moc"
