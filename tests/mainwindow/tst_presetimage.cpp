// The preset image over the panels it is given, without a window: its caches made of
// the screens, the image of a save, a load with what it asks of the window, and what
// the device holds in a field.

#include "helperpanels.h"

#include "controls/dialogreset.h"
#include "device/presetfile.h"

#include <QFile>
#include <QTemporaryDir>

using namespace mwtest;

namespace {

QByteArray slot(const uint8_t* cache, int channel)
{
    return QByteArray(reinterpret_cast<const char*>(cache + PRESET_OUTPUT_OFFSET + ChannelRecord::SIZE * (channel - 1)),
                      ChannelRecord::SIZE);
}

QByteArray shown(const HelperPanels& panels, int channel)
{
    ChannelRecord record;
    panels.channels.serializeChannelRecord(channel, panels.channels.eqBypass(channel), record.bytes);
    return QByteArray(reinterpret_cast<const char*>(record.bytes), ChannelRecord::SIZE);
}

// Both halves read in this session of a link, output view on screen.
void readBothViews(HelperPanels& panels)
{
    panels.image.linkUp();
    inputAndOutputMode = true;
    panels.image.channelRecordShown(INPUT_CHANNEL_COUNT);
    inputAndOutputMode = false;
    panels.image.channelRecordShown(OUTPUT_CHANNEL_COUNT);
}

} // namespace

class TestPresetImage : public QObject
{
    Q_OBJECT

private slots:
    void cachesOfTheScreens();
    void imageOfASave();
    void loadAsksTheWindowFirst();
    void loadRefused_data();
    void loadRefused();
    void whatTheDeviceHolds_data();
    void whatTheDeviceHolds();
};

// The last record of a view's read makes its cache of the screens and their link
// groups; with the link the cache follows the screens, after it keeps them as they
// were when it ended.
void TestPresetImage::cachesOfTheScreens()
{
    HelperPanels panels;
    panels.image.linkUp();
    LinkMatrix links {};
    links[2] = 0x0C;  // CH3 leads CH4
    panels.row.setLinkData(links);
    panels.row.setChannelGain(3, -7.0f);
    QVERIFY(!panels.image.outputCacheComplete());
    panels.image.channelRecordShown(OUTPUT_CHANNEL_COUNT);
    QVERIFY(panels.image.outputCacheComplete());
    QVERIFY(panels.title.outputCacheComplete());
    QVERIFY(!panels.title.inputCacheComplete());
    QCOMPARE(panels.image.linkMatrix(false), links);
    for (int channel = 1; channel <= OUTPUT_CHANNEL_COUNT; ++channel)
        QCOMPARE(slot(panels.image.outputCache(), channel), shown(panels, channel));

    panels.row.setChannelGain(3, -8.0f);
    panels.image.cacheModeFile();
    QCOMPARE(panels.image.cachedRecord(false, 3).gain(), -8.0f);
    panels.image.linkEnded();
    panels.row.setChannelGain(3, -9.0f);
    panels.row.clearLinks();
    panels.image.cacheModeFile();
    QCOMPARE(panels.image.cachedRecord(false, 3).gain(), -8.0f);
    QCOMPARE(panels.image.linkMatrix(false), links);
    CurveDataManager::instance()->clearAllLinks();
}

void TestPresetImage::imageOfASave()
{
    HelperPanels panels;
    panels.image.linkUp();
    panels.image.channelRecordShown(OUTPUT_CHANNEL_COUNT);
    panels.image.saveModeFile2(QStringLiteral("/tmp/a.dat"));
    QVERIFY(panels.sent.sent.isEmpty());

    readBothViews(panels);
    panels.row.setChannelGain(16, -5.0f);
    panels.image.saveModeFile2(QStringLiteral("/tmp/a.dat"));
    const QList<Sent> saves = panels.sent.commands(SYSTEM_FUNCTION_SAVE_PRESET_FILE);
    QCOMPARE(saves.size(), 1);
    QCOMPARE(saves.at(0).path, QStringLiteral("/tmp/a.dat"));
    const QByteArray image = saves.at(0).image;
    QCOMPARE(image.left(5), QByteArray("US004"));
    // The view on screen is taken from the screens as they are now.
    QCOMPARE(image.mid(PRESET_OUTPUT_OFFSET + ChannelRecord::SIZE * 15, ChannelRecord::SIZE), shown(panels, 16));
    for (int channel = 1; channel <= INPUT_CHANNEL_COUNT; ++channel)
        QCOMPARE(image.mid(PRESET_INPUT_OFFSET + ChannelRecord::SIZE * (channel - 1), ChannelRecord::SIZE),
                 slot(panels.image.inputCache(), channel));
    QCOMPARE(image.right(2), QByteArray(2, 0));
}

// A load clears the links and switched-off bands through the window, then sends the
// file; the device takes other settings, so both halves wait for their reads.
void TestPresetImage::loadAsksTheWindowFirst()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preset.dat"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray bytes(PRESET_FILE_SIZE, 0);
    bytes.replace(0, 5, "US004");
    file.write(bytes);
    file.close();

    HelperPanels panels;
    readBothViews(panels);
    panels.showLink(true);
    QList<int> sentAtReset;
    connect(&panels.image, &PresetImage::evt_resetUI, this, [&] { sentAtReset << panels.sent.sent.size(); });
    panels.image.loadModeFile(path);
    QCOMPARE(sentAtReset, QList<int> { 0 });
    QCOMPARE(panels.sent.sent.size(), 1);
    QCOMPARE(panels.sent.commands(SYSTEM_FUNCTION_LOAD_PRESET_FILE).at(0).path, path);
    QVERIFY(panels.boxes.transferDialog()->isVisible());
    QVERIFY(!panels.image.outputCacheComplete() && !panels.image.inputCacheComplete());
    QVERIFY(!panels.title.outputCacheComplete() && !panels.title.inputCacheComplete());
    QCOMPARE(panels.imageMessages.count(), 0);
}

void TestPresetImage::loadRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<QString>("told");
    QByteArray preset(PRESET_FILE_SIZE, 0);
    preset.replace(0, 5, "US004");
    QTest::newRow("no device") << preset << false << QStringLiteral("预设文件加载失败!\n设备未连接");
    QTest::newRow("lower-case signature") << QByteArray(preset).replace(0, 5, "us004") << true
                                          << QStringLiteral("预设文件加载失败!\n文件大小或格式不对");
    QTest::newRow("short") << QByteArray("US00") << true << QStringLiteral("预设文件加载失败!\n文件大小或格式不对");
}

// Refused, a load changes nothing on the screens or in the device.
void TestPresetImage::loadRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, linked);
    QFETCH(QString, told);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preset.dat"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    HelperPanels panels;
    readBothViews(panels);
    panels.showLink(linked);
    QSignalSpy reset(&panels.image, &PresetImage::evt_resetUI);
    panels.image.loadModeFile(path);
    QCOMPARE(reset.count(), 0);
    QVERIFY(panels.sent.sent.isEmpty());
    QVERIFY(panels.image.outputCacheComplete() && panels.image.inputCacheComplete());
    QCOMPARE(panels.imageMessages.count(), 1);
    QCOMPARE(panels.imageMessages.at(0).at(0).toString(), told);
}

void TestPresetImage::whatTheDeviceHolds_data()
{
    QTest::addColumn<bool>("acknowledged");
    QTest::addColumn<bool>("read");
    QTest::addColumn<float>("expected");
    QTest::newRow("acknowledged first") << true << true << -1.0f;
    QTest::newRow("then the record read") << false << true << -2.0f;
    QTest::newRow("then the image") << false << false << -3.0f;
}

// A setting the link did not carry goes back to the value the device acknowledged,
// else to its record as read in this session, else to what the image holds.
void TestPresetImage::whatTheDeviceHolds()
{
    QFETCH(bool, acknowledged);
    QFETCH(bool, read);
    QFETCH(float, expected);
    HelperPanels panels;
    panels.image.linkUp();
    panels.row.setChannelGain(6, -3.0f);
    panels.image.channelRecordShown(OUTPUT_CHANNEL_COUNT);
    if (read) {
        ChannelRecord record = SimulatedProcessor().outputChannel(6);
        record.setGain(-2.0f);
        panels.image.moduleRecordArrives(6, record.bytes);
    }
    const RecordField field = recordFieldOf(channelAttributeId(6, CHANNEL_GAIN));
    QCOMPARE(field.channel, 6);
    const float ack = -1.0f;
    const QByteArray given = acknowledged ? QByteArray(reinterpret_cast<const char*>(&ack), sizeof(ack)) : QByteArray();
    const QByteArray held = panels.image.deviceField(false, field, given);
    QCOMPARE(held.size(), int(sizeof(float)));
    QCOMPARE(qFromLittleEndian<float>(held.constData()), expected);
}

QTEST_MAIN(TestPresetImage)
#include "tst_presetimage.moc"
