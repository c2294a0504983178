/*
 * Drives the row of 16 strips with clicks and with values as the device would deliver them, then
 * compares the requests sent, the groups in the curve model and the look of the strips. run()
 * turns a step text into clicks, and RequestRecorder collects what the row emits. The recorder
 * does not pass requests on, so a link matrix reaches the simulated processor only through
 * rereadFromTheDevice(). The curve model, freqTypeTable, bridgePairFlags and inputAndOutputMode
 * are global, so init() resets them before it builds a new row for each test.
 */
#include "channels/channelglobals.h"
#include "channels/widgetchannel_2.h"
#include "channels/widgetchannelitem_2.h"
#include "channels/channeltest.h"
#include "controls/combobox.h"
#include "controls/lineeditnum.h"
#include "controls/pushbuttonchannel.h"
#include "controls/slider.h"
#include "device/attributetable.h"
#include "eq/eqglobals.h"
#include "platform/clock.h"
#include "support/devicestack.h"
#include "support/simulatedhidbus.h"
#include "support/skippingclock.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

using namespace channeltest;

using MatrixRows = QList<QPair<int, uint16_t>>;
// Lets test data columns hold this type. The macro takes a single argument, so the type, which has
// a comma in it, needs the alias.
Q_DECLARE_METATYPE(MatrixRows)

// The row of 16 strips: link groups in the curve model and the link matrix sent, one
// gain write per group, the bypass copied within the current group, bridge pairs,
// device values shown without requests, and the input view.
class TestChannelRow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void linkClicks_data();
    void linkClicks();
    void joiningChannelTakesGainAndBypass();
    void gainGoesToEveryMember_data();
    void gainGoesToEveryMember();
    void deviceLinkMatrixBuildsGroups_data();
    void deviceLinkMatrixBuildsGroups();
    void bypassFollowsTheCurrentGroup();
    void bridgeChangeClearsLinksAndSendsBothMatrices_data();
    void bridgeChangeClearsLinksAndSendsBothMatrices();
    void deviceBridgeMatrixMarksPairs();
    void clearLinksSendsNothing();
    void deviceValuesAreShownWithoutRequests();
    void inputView();
    void soloMutesTheOthers();
    void delayReadout();

private:
    // Runs "sel n" (channel button), "car n" (car picture), "link n" (link switch),
    // "type n t" (the user's type choice) in order.
    void run(const QString& steps);
    QStringList sentMatrices(int attribute = Melkar_System_LinkMatrix) const;
    // Hands the last link matrix sent to the simulated processor and applies its
    // system module, read back, as the reply dispatch does.
    void rereadFromTheDevice();

    // The processor behind the device layer, linked once for all tests.
    std::unique_ptr<SimulatedHidBus> m_bus;
    // Handed out by m_bus and not deleted here; it is used only while m_bus exists.
    SimulatedProcessor* m_processor = nullptr;
    std::unique_ptr<DeviceStack> m_device;
    std::unique_ptr<WidgetChannel_2> m_row;
    std::unique_ptr<RequestRecorder> m_recorder;
    // One log for the recorder's requests and the fake editors' bypass calls, so a test can check
    // the order between the two kinds.
    QStringList m_events;
};

// The bus and its processor have to be there before the device layer looks for something to
// connect to; cleanupTestCase() takes them down in the reverse order. If the connection fails
// here, Qt Test runs none of the tests.
void TestChannelRow::initTestCase()
{
    m_bus = std::make_unique<SimulatedHidBus>();
    m_processor = m_bus->addProcessor();
    m_device = std::make_unique<DeviceStack>();
    QVERIFY(m_device->connectAndWaitForReads(0, 20000));
}

void TestChannelRow::cleanupTestCase()
{
    m_device.reset();
    m_bus.reset();
}

void TestChannelRow::init()
{
    resetCurveModel();
    // An entry is the channel's type minus 1, so 5 matches the type 6 that resetCurveModel() gives
    // every page.
    for (int& entry : freqTypeTable)
        entry = 5;
    for (int& flag : bridgePairFlags)
        flag = 0;
    inputAndOutputMode = false;
    // The device starts each test with no links.
    SystemRecord system = m_processor->systemRecord();
    // Changes the link matrix in a copy of the current record, so the other system values stay as
    // the processor has them.
    system.setLinkMatrixOutput(ownBits());
    m_processor->setSystemRecord(system);
    m_events.clear();
    m_row = std::make_unique<WidgetChannel_2>();
    // As the main window does: the selected channel's page becomes current.
    connect(m_row.get(), &WidgetChannel_2::evt_channelChecked, CurveDataManager::instance(),
            &CurveDataManager::setCurrentPage);
    // Connected after the row is complete, so requests emitted during its construction would not
    // be counted.
    m_recorder = std::make_unique<RequestRecorder>(m_row.get(), &m_events);
}

void TestChannelRow::cleanup()
{
    // The recorder goes first, so nothing the row might emit while it is destroyed ends up in the
    // log.
    m_recorder.reset();
    m_row.reset();
    // A failed check in inputView() returns early and would otherwise leave the input view
    // switched on.
    inputAndOutputMode = false;
}

// A failed check in here leaves only this helper; the calling test goes on and fails as a whole.
// An empty text runs no step.
void TestChannelRow::run(const QString& steps)
{
    for (const QString& step : steps.split(',', Qt::SkipEmptyParts)) {
        // simplified() removes the blank after each comma, so " link 3" gives "link" and "3". A
        // missing number becomes channel 0.
        const QStringList words = step.simplified().split(' ');
        const int channel = words.value(1).toInt();
        WidgetChannelItem_2* item = m_row->channelItem(channel);
        QVERIFY2(item, qPrintable(step));
        // "sel" goes through the button as a user would, while "car" calls the slot for the
        // picture directly; the two treat the leader of a group differently, see
        // linkClicks_data(). Types count from 1 and list entries from 0, so "type 4 3" picks entry
        // 2 on strip 4.
        if (words.first() == "sel")
            item->channelButton()->click();
        else if (words.first() == "car")
            m_row->on_carChecked(channel);
        else if (words.first() == "link")
            item->linkSwitch()->click();
        else if (words.first() == "type")
            item->findChild<Combobox*>()->setCurrentIndex(words.value(2).toInt() - 1);
        else
            QFAIL(qPrintable(step));
    }
}

void TestChannelRow::rereadFromTheDevice()
{
    // The device holds the last matrix sent.
    const QList<Request> sent = m_recorder->withAttribute(Melkar_System_LinkMatrix);
    // When no matrix was sent, the processor still holds the own bits that init() wrote, and these
    // are read back instead.
    if (!sent.isEmpty()) {
        const Request& last = sent.last();
        RequestData* data = newRequestData(last.attrId, last.valueType);
        std::memcpy(data->payload, last.payload.constData(), size_t(last.payload.size()));
        data->payloadLength = last.payloadLength;
        m_device->send(data);
        // The read must not start before the processor has taken the matrix over, or the reply
        // could carry the old one.
        CLOCK_TRY_COMPARE(matrixHex(m_processor->systemRecord().linkMatrixOutput()), QString(last.payload.toHex(' ')),
                          15000);
    }
    // Drops the updates received so far, such as those from connecting, so that the wait below
    // counts the reply to this read.
    m_device->clearEvents();
    RequestData* read = newRequestData(Melkar_System_ReadModule, VALUE_TYPE_BYTE, DEVICE_COMMAND_READ);
    read->payload[0] = 0;
    m_device->send(read);
    QVERIFY(m_device->waitForUpdates(Melkar_System_ReadModule, 1, 15000));
    const RequestData* reply = m_device->updates(Melkar_System_ReadModule).first().update.get();
    // The reply does not hold the record itself: its payload has a pointer to the bytes at
    // CARRIED_POINTER_OFFSET.
    const auto* carried = loadRecordPointer<const uint8_t>(reply->payload + CARRIED_POINTER_OFFSET);
    // Empties the groups first, so whatever the caller compares afterwards can only come from the
    // device's matrix.
    m_row->clearLinks();
    m_row->setLinkData(systemRecordFromBytes(carried).linkMatrixOutput());
}

// A matrix that is not a block of 32 bytes adds an extra "bad shape" entry, which makes the
// caller's list comparison fail.
QStringList TestChannelRow::sentMatrices(int attribute) const
{
    QStringList list;
    for (const Request& request : m_recorder->requests) {
        if (request.attrId == attribute) {
            list.append(QString(request.payload.toHex(' ')));
            if (request.valueType != VALUE_TYPE_BLOCK || request.payloadLength != 32)
                list.append("bad shape");
        }
    }
    return list;
}

// In a matrix the leader's row holds the bits of all its members, channel c having bit c - 1, and
// the members' rows keep their own bit. CH1 with CH2 is 0x0001 | 0x0002 = 0x0003, and CH3 adds
// 0x0004 to give 0x0007. Each accepted link click sends one matrix; "sel" and "car" send none.
void TestChannelRow::linkClicks_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QStringList>("matrices");
    QTest::addColumn<QString>("groups");
    QTest::addColumn<int>("current");

    QTest::newRow("CH1 current links CH2 then CH3")
        << "link 2, link 3"
        << QStringList { matrixHex(ownBits({ { 1, 0x0003 } })), matrixHex(ownBits({ { 1, 0x0007 } })) }
        << "1:1,2,3" << 1;
    // Taking CH2's bit 0x0002 out of 0x0007 leaves 0x0005, that is CH1 and CH3.
    QTest::newRow("CH2 leaves through its own switch")
        << "link 2, link 3, link 2"
        << QStringList { matrixHex(ownBits({ { 1, 0x0003 } })), matrixHex(ownBits({ { 1, 0x0007 } })),
                         matrixHex(ownBits({ { 1, 0x0005 } })) }
        << "1:1,3" << 1;
    QTest::newRow("current strip's own switch dissolves the group")
        << "link 2, link 3, link 1"
        << QStringList { matrixHex(ownBits({ { 1, 0x0003 } })), matrixHex(ownBits({ { 1, 0x0007 } })),
                         matrixHex(ownBits()) }
        << "" << 1;
    // CH4 leads CH5 and CH6; when it leaves, the two stay linked under CH5.
    const QStringList group456 = { matrixHex(ownBits({ { 4, 0x0018 } })), matrixHex(ownBits({ { 4, 0x0038 } })) };
    // One click changes two groups but sends one matrix: CH1 gains CH4, 0x0001 | 0x0008 = 0x0009,
    // and row 5 takes over CH5 and CH6, 0x0010 | 0x0020 = 0x0030.
    QTest::newRow("the key joins another group")
        << "sel 4, link 5, link 6, sel 1, link 4"
        << group456 + QStringList { matrixHex(ownBits({ { 1, 0x0009 }, { 5, 0x0030 } })) } << "1:1,4 5:5,6" << 1;
    // "car 5" makes CH5 current while CH4 stays the key. Only when CH4 leaves does the group move
    // to row 5.
    QTest::newRow("the key switched off while a member is current")
        << "sel 4, link 5, link 6, car 5, link 4"
        << group456 + QStringList { matrixHex(ownBits({ { 5, 0x0030 } })) } << "5:5,6" << 5;
    // "sel 3" moves the key from 1 to 3 without a request; the new row shows up in the matrix of
    // the next click. After CH1 has left, row 3 holds 0x0002 | 0x0004 = 0x0006, and the members
    // keep their order of joining.
    QTest::newRow("a selected member leads its group")
        << "link 2, link 3, sel 3, link 1"
        << QStringList { matrixHex(ownBits({ { 1, 0x0003 } })), matrixHex(ownBits({ { 1, 0x0007 } })),
                         matrixHex(ownBits({ { 3, 0x0006 } })) }
        << "3:2,3" << 3;
    // CH2 is current but not the leader, so its own switch leaves the group alone and the same
    // matrix goes out a second time.
    QTest::newRow("car selection keeps the leader; own switch dissolves nothing")
        << "link 2, car 2, link 2"
        << QStringList { matrixHex(ownBits({ { 1, 0x0003 } })), matrixHex(ownBits({ { 1, 0x0003 } })) } << "1:1,2"
        << 2;
    // CH1 would be alone after CH2 has moved, so its group ends and row 1 returns to its own bit.
    // The founder stands first in the new group, hence "3,2".
    QTest::newRow("a member of another group moves")
        << "link 2, sel 3, link 2"
        << QStringList { matrixHex(ownBits({ { 1, 0x0003 } })), matrixHex(ownBits({ { 3, 0x0006 } })) } << "3:3,2"
        << 3;
    // The pages start with type 6, so type 3 on CH4 keeps it out of CH1's group, and the refused
    // click sends no matrix.
    QTest::newRow("a channel of another type cannot link")
        << "type 4 3, link 4" << QStringList {} << "" << 1;
    QTest::newRow("selecting the current strip does nothing")
        << "link 2, sel 1" << QStringList { matrixHex(ownBits({ { 1, 0x0003 } })) } << "1:1,2" << 1;
}

void TestChannelRow::linkClicks()
{
    QFETCH(QString, steps);
    QFETCH(QStringList, matrices);
    QFETCH(QString, groups);
    QFETCH(int, current);
    QSignalSpy checked(m_row.get(), &WidgetChannel_2::evt_channelChecked);
    run(steps);
    QCOMPARE(sentMatrices(), matrices);
    QCOMPARE(groupsText(), groups);
    QCOMPARE(m_row->currentChannel(), current);
    // Link clicks alone must not announce a channel change; with "sel" or "car" among the steps
    // the signal is allowed.
    if (!steps.contains("sel") && !steps.contains("car"))
        QCOMPARE(checked.count(), 0);

    // The strips show the state: the current one on, its group linked, the rest off.
    auto checkStrips = [&] {
        const QList<int> linked = CurveDataManager::instance()->linkedPages(current);
        for (int channel = 1; channel <= 16; ++channel) {
            WidgetChannelItem_2* item = m_row->channelItem(channel);
            const bool on = channel == current || linked.contains(channel);
            QCOMPARE(item->linkSwitch()->isOn(), on);
            QCOMPARE(item->channelButton()->isOn(), on);
            // The type can be chosen only on a strip that is in no group, since the members of a
            // group share one type.
            QCOMPARE(item->findChild<Combobox*>()->isEnabled(), CurveDataManager::instance()->linkGroup(channel) == 0);
        }
    };
    checkStrips();

    // The device holds the same groups: read back, they come out as they were.
    const QString shown = groupSets();
    // The comparison uses groupSets() because keys and order may change on the way: a group sent
    // as "1:1,2,3" is rebuilt as "1:2,3,1".
    rereadFromTheDevice();
    // A failed check inside the helper returns only from the helper, so the test has to stop here
    // itself.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(groupSets(), shown);
    checkStrips();
}

void TestChannelRow::joiningChannelTakesGainAndBypass()
{
    QList<std::shared_ptr<FakeCurveConfig>> pages;
    for (int page = 1; page <= 3; ++page) {
        pages.append(std::make_shared<FakeCurveConfig>(page, &m_events));
        m_row->channelItem(page)->setPassSwitch(pages.last()->passSwitch);
    }
    // CH1 and CH3 start with the bypass on and CH2 with it off, so only CH2 has a bypass to take
    // over.
    pages.at(0)->passSwitch->setValue(1);
    pages.at(2)->passSwitch->setValue(1);
    m_row->setChannelGain(1, -12.0f);

    run("link 2, link 3");

    // What the joining channel takes over and did not hold is written to it, before the
    // matrix: CH2 the gain and the bypass, CH3 the gain only.
    QCOMPARE(m_events, (QStringList { "request 90", "bypass 2=1", "request 33", "request 130", "request 33" }));
    QCOMPARE(m_row->getChannelGain(2), -12.0f);
    QCOMPARE(m_row->getChannelGain(3), -12.0f);
    QCOMPARE(pages.at(1)->passSwitch->value(), 1);
}

void TestChannelRow::gainGoesToEveryMember_data()
{
    QTest::addColumn<QString>("links");
    QTest::addColumn<int>("edited");
    QTest::addColumn<QList<int>>("written");  // in the group's order
    QTest::newRow("unlinked CH5") << "" << 5 << QList<int> { 5 };
    QTest::newRow("CH16") << "" << 16 << QList<int> { 16 };
    QTest::newRow("member CH3 of CH1's group") << "link 2, link 3" << 3 << QList<int> { 1, 2, 3 };
    // "sel 3" changes the key but not the order of the members, so the writes still go to 1, 2, 3.
    QTest::newRow("leader re-keyed") << "link 2, link 3, sel 3" << 2 << QList<int> { 1, 2, 3 };
    QTest::newRow("group founded by CH4") << "sel 4, link 6" << 6 << QList<int> { 4, 6 };
}

// Every member shows the gain and gets its own write: a device applies a write to the
// channel it addresses.
void TestChannelRow::gainGoesToEveryMember()
{
    QFETCH(QString, links);
    QFETCH(int, edited);
    QFETCH(QList<int>, written);
    run(links);
    // Drops the matrices and the gain writes that linking itself caused.
    m_recorder->clear();

    // The slider counts in hundredths, so -1530 stands for a gain of -15.3.
    m_row->channelItem(edited)->findChild<Slider*>()->setValue(-1530);

    QStringList expected;
    // For CH1 this gives "{3, 50, 0xb7, -15.3}". The text has six significant digits, which hides
    // the rounding of the float.
    for (int channel : written)
        expected << QString("{3, %1, 0xb7, -15.3}").arg(channelAttributeId(channel, CHANNEL_GAIN));
    QCOMPARE(m_recorder->texts(), expected);
    for (int channel = 1; channel <= 16; ++channel)
        QCOMPARE(m_row->getChannelGain(channel), written.contains(channel) ? -15.3f : 0.0f);
}

void TestChannelRow::deviceLinkMatrixBuildsGroups_data()
{
    QTest::addColumn<MatrixRows>("rows");
    QTest::addColumn<QString>("groups");
    QTest::addColumn<QList<int>>("linkedLook");
    QTest::newRow("own bits only") << MatrixRows {} << "" << QList<int> {};
    // Members are added in rising order and the leader last, hence "2,3,1". Only CH2 and CH3 are
    // expected to look linked, because CH1 is current and is checked separately.
    QTest::newRow("CH1 leads CH2 and CH3") << MatrixRows { { 1, 0x0007 } } << "1:2,3,1" << QList<int> { 2, 3 };
    // 0x0060 names CH6 and CH7 only; the channel of the row joins them all the same. The strips do
    // not look linked, because the current CH1 is not in this group.
    QTest::newRow("CH5 without its own bit") << MatrixRows { { 5, 0x0060 } } << "5:6,7,5" << QList<int> {};
    // CH2's bit 0x0002 is in both rows, 0x0003 and 0x0006. Row 3 is read later and takes CH2 away,
    // which leaves CH1 alone and therefore without a group.
    QTest::newRow("the last row naming a channel wins")
        << MatrixRows { { 1, 0x0003 }, { 3, 0x0006 } } << "3:2,3" << QList<int> {};
    QTest::newRow("empty rows") << MatrixRows { { 1, 0 }, { 2, 0 } } << "" << QList<int> {};
}

void TestChannelRow::deviceLinkMatrixBuildsGroups()
{
    QFETCH(MatrixRows, rows);
    QFETCH(QString, groups);
    QFETCH(QList<int>, linkedLook);
    QSignalSpy checked(m_row.get(), &WidgetChannel_2::evt_channelChecked);
    m_row->clearLinks();
    m_row->setLinkData(ownBits(rows));
    QCOMPARE(groupsText(), groups);
    QVERIFY(m_recorder->requests.isEmpty());
    QCOMPARE(checked.count(), 0);
    // The matrix is handed back as received, even where the groups differ from it, as with a
    // missing own bit or a channel named twice.
    QCOMPARE(m_row->linkMatrix(), ownBits(rows));
    for (int channel = 2; channel <= 16; ++channel)
        QCOMPARE(m_row->channelItem(channel)->linkSwitch()->isOn(), linkedLook.contains(channel));
    QVERIFY(m_row->channelItem(1)->linkSwitch()->isOn());
}

void TestChannelRow::bypassFollowsTheCurrentGroup()
{
    QList<std::shared_ptr<FakeCurveConfig>> pages;
    for (int page = 1; page <= 4; ++page) {
        pages.append(std::make_shared<FakeCurveConfig>(page, &m_events));
        // CH3 has no switch handed over yet and takes no part.
        if (page != 3)
            m_row->channelItem(page)->setPassSwitch(pages.last()->passSwitch);
        // CH3's switch is connected too; the row just does not know it as the strip's switch.
        connect(pages.last()->passSwitch, &PushButtonSwitch::evt_valueChanged, m_row.get(),
                &WidgetChannel_2::on_passChanged);
    }
    run("link 2, link 3, link 4");
    // Joining may already have copied bypass values, so the log starts again before the click
    // under test.
    m_events.clear();

    const qint64 start = Clock::nowMs();
    pages.at(0)->passSwitch->click();
    // One pause of 40 ms after each copied write.
    QVERIFY(Clock::nowMs() - start >= 2 * 40);
    // The switch that was clicked is not written again; only the other members with a switch
    // appear, in the order of the group.
    QCOMPARE(m_events, (QStringList { "bypass 2=1", "bypass 4=1" }));
    QCOMPARE(pages.at(2)->passSwitch->value(), 0);

    // Without a group nothing is copied.
    run("link 1");
    // CH1 is current, so its own link switch has just dissolved the group. The next click turns
    // CH1's bypass off again and has no member to copy it to.
    m_events.clear();
    pages.at(0)->passSwitch->click();
    QVERIFY(m_events.isEmpty());
}

void TestChannelRow::bridgeChangeClearsLinksAndSendsBothMatrices_data()
{
    QTest::addColumn<QList<int>>("flags");
    QTest::addColumn<QString>("bridge");
    // Rows are 16 bits with the low byte first, so row 1 reads "01 00". Rows 1 to 12 hold their
    // own bit, and rows 13 to 16 are empty.
    const QString ownTwelve = "01 00 02 00 04 00 08 00 10 00 20 00 40 00 80 00 00 01 00 02 00 04 00 08 "
                              "00 00 00 00 00 00 00 00";
    QTest::newRow("no pair") << QList<int> { 0, 0, 0, 0 } << ownTwelve;
    QString first = ownTwelve;
    first.replace(0, 2, "03");
    QTest::newRow("CH1 and CH2") << QList<int> { 1, 0, 0, 0 } << first;
    QString all = ownTwelve;
    // A byte takes three characters in this text and a row six, so the odd rows 1, 3, 5 and 7
    // start at 0, 12, 24 and 36. Each gets the bit of its neighbour as well, for example 0x04 |
    // 0x08 = 0x0c for CH3 with CH4, while the even rows stay as they are.
    all.replace(0, 2, "03").replace(12, 2, "0c").replace(24, 2, "30").replace(36, 2, "c0");
    QTest::newRow("all four") << QList<int> { 1, 1, 1, 1 } << all;
}

void TestChannelRow::bridgeChangeClearsLinksAndSendsBothMatrices()
{
    QFETCH(QList<int>, flags);
    QFETCH(QString, bridge);
    // Two links exist beforehand, so the empty groups and the cleared matrix checked below are the
    // work of on_bridgeChanged().
    run("link 2, link 5");
    m_recorder->clear();
    for (int pair = 0; pair < BRIDGE_PAIR_COUNT; ++pair)
        bridgePairFlags[pair] = flags.at(pair);

    m_row->on_bridgeChanged();

    QCOMPARE(groupsText(), QString());
    // The order matters here: the cleared link matrix goes out first, then the bridge matrix.
    QCOMPARE(m_recorder->requests.size(), 2);
    QCOMPARE(m_recorder->requests.at(0).attrId, int(Melkar_System_LinkMatrix));
    QCOMPARE(QString(m_recorder->requests.at(0).payload.toHex(' ')), matrixHex(ownBits()));
    QCOMPARE(m_recorder->requests.at(1).attrId, int(Melkar_System_BridgeMatrix));
    QCOMPARE(m_recorder->requests.at(1).payloadLength, 32);
    QCOMPARE(QString(m_recorder->requests.at(1).payload.toHex(' ')), bridge);
    // Pair p joins channels 2p - 1 and 2p. The odd strip stays in use for both, and the even one
    // is disabled while the flag is set.
    for (int pair = 1; pair <= BRIDGE_PAIR_COUNT; ++pair) {
        QVERIFY(m_row->channelItem(2 * pair - 1)->isEnabled());
        QCOMPARE(m_row->channelItem(2 * pair)->isEnabled(), flags.at(pair - 1) == 0);
        if (flags.at(pair - 1))
            QVERIFY(!m_row->channelItem(2 * pair)->linkSwitch()->isOn());
    }
    QVERIFY(m_row->channelItem(1)->linkSwitch()->isOn());
}

void TestChannelRow::deviceBridgeMatrixMarksPairs()
{
    run("sel 5, link 6");
    m_recorder->clear();
    // Row 2 names CH1 and CH2, which marks the first pair although the bits are not in row 1. Row
    // 9 joins CH9 and CH10, 0x0100 | 0x0200 = 0x0300, but these lie outside the four pairs and
    // must stay enabled.
    BridgeMatrix matrix = ownBits({ { 2, 0x0003 }, { 9, 0x0300 }, { 13, 0 }, { 14, 0 }, { 15, 0 }, { 16, 0 } });
    m_row->setBridgeData(matrix);
    QCOMPARE(QList<int>(std::begin(bridgePairFlags), std::end(bridgePairFlags)), (QList<int> { 1, 0, 0, 0 }));
    QVERIFY(!m_row->channelItem(2)->isEnabled());
    QVERIFY(m_row->channelItem(9)->isEnabled() && m_row->channelItem(10)->isEnabled());
    // The links stay; nothing is sent.
    QCOMPARE(groupsText(), QString("5:5,6"));
    QVERIFY(m_recorder->requests.isEmpty());
    // The received matrix is kept whole, including row 9, which none of the flags can express.
    QCOMPARE(m_row->bridgeMatrix(), matrix);

    // A later matrix without pairs enables the strip again.
    m_row->setBridgeData(ownBits());
    QCOMPARE(bridgePairFlags[0], 0);
    QVERIFY(m_row->channelItem(2)->isEnabled());
}

void TestChannelRow::clearLinksSendsNothing()
{
    run("link 2, link 3");
    m_row->channelItem(5)->soloSwitch()->setValue(1);
    m_recorder->clear();
    QSignalSpy solo(m_row->channelItem(5), &WidgetChannelItem_2::evt_SoloChanged);
    m_row->clearLinks();
    QCOMPARE(groupsText(), QString());
    QVERIFY(m_recorder->requests.isEmpty());
    QVERIFY(!m_row->channelItem(5)->soloSwitch()->isOn());
    // The solo switch is turned off silently; a signal here would look like a user's solo change.
    QCOMPARE(solo.count(), 0);
    QVERIFY(m_row->channelItem(1)->linkSwitch()->isOn());
    QVERIFY(!m_row->channelItem(2)->linkSwitch()->isOn());

    // The reset of the user interface then sends the cleared matrix.
    m_row->sendLinkMatrix();
    QCOMPARE(sentMatrices(), QStringList { matrixHex(ownBits()) });
}

void TestChannelRow::deviceValuesAreShownWithoutRequests()
{
    QSignalSpy typeChanged(m_row.get(), &WidgetChannel_2::evt_freqTypeChanged);
    m_row->setChannelGain(3, -7.5f);
    m_row->setChannelMute(3, 1);
    m_row->setChannelPhase(3, 1);
    m_row->setChannelFreqType(3, 2);
    m_row->setChannelFreqType(13, 4);
    // No strip, or a type byte no strip can show: ignored.
    m_row->setChannelGain(17, -1.0f);
    m_row->setChannelMute(0, 1);
    m_row->setChannelFreqType(5, 0);
    m_row->setChannelFreqType(6, 7);

    QVERIFY(m_recorder->requests.isEmpty());
    QCOMPARE(typeChanged.count(), 0);
    QCOMPARE(m_row->getChannelGain(3), -7.5f);
    QCOMPARE(m_row->getChannelMute(3), 1);
    QCOMPARE(m_row->getChannelPhase(3), 1);
    QCOMPARE(m_row->getChannelFreqType(3), 2);
    // The table is indexed by channel - 1 and holds type - 1, so type 2 on CH3 is a 1 at index 2.
    QCOMPARE(freqTypeTable[2], 1);
    QCOMPARE(m_row->getChannelFreqType(13), 4);
    QCOMPARE(CurveDataManager::instance()->type(13), 4);
    // Type bytes 0 and 7 lie outside 1 to 6, so both strips keep type 6 and their table entries
    // keep 5.
    QCOMPARE(m_row->getChannelFreqType(5), 6);
    QCOMPARE(m_row->getChannelFreqType(6), 6);
    QCOMPARE(freqTypeTable[4], 5);
    QCOMPARE(freqTypeTable[5], 5);
    // A channel without a strip has no gain, which is reported as NaN; NaN equals nothing, not
    // even itself, so QCOMPARE with a number would not do.
    QVERIFY(std::isnan(m_row->getChannelGain(0)));
    QVERIFY(std::isnan(m_row->getChannelGain(17)));
    QCOMPARE(m_row->getChannelMute(17), 0);

    // The user's next type choice on the strip goes out and is forwarded.
    m_row->channelItem(3)->findChild<Combobox*>()->setCurrentIndex(5);
    // Entry 5 is type 6, sent as the byte 06. It differs from the type 2 set above, so the list
    // really changes and emits.
    QCOMPARE(m_recorder->texts(), QStringList { "{2, 166, 0xb7, 06}" });
    QCOMPARE(typeChanged.count(), 1);
    QCOMPARE(typeChanged.at(0).at(0).toInt(), 3);
    QCOMPARE(typeChanged.at(0).at(1).toInt(), 6);
}

void TestChannelRow::inputView()
{
    inputAndOutputMode = true;
    // The global flag and the row's own view are switched together, here and on the way back.
    m_row->setInputAndOutput(true);
    const QStringList names = { "Hi-1", "Hi-2", "Hi-3", "Hi-4", "Hi-5", "Hi-6", "Hi-7", "Hi-8",
                                "Low-1", "Low-2", "BT", "UDISK", "USB", "OPT", "CH15", "CH16" };
    for (int channel = 1; channel <= 16; ++channel) {
        WidgetChannelItem_2* item = m_row->channelItem(channel);
        QCOMPARE(item->channelButton()->text(), names.at(channel - 1));
        QCOMPARE(item->findChild<Slider*>()->isEnabled(), channel <= 14);
        QCOMPARE(item->channelButton()->isEnabled(), channel <= 14);
    }

    // The 14 inputs keep the channel ids; the link matrix of this view is attribute 34.
    run("link 2");
    m_row->channelItem(14)->findChild<Slider*>()->setValue(-100);
    // CH1 is current and CH2 joins it, giving 0x0003 in row 1 as in the output view; only the
    // attribute differs.
    QCOMPARE(sentMatrices(Melkar_System_LinkMatrixInput), QStringList { matrixHex(ownBits({ { 1, 0x0003 } })) });
    QVERIFY(sentMatrices(Melkar_System_LinkMatrix).isEmpty());
    // 570 is the gain id of channel 14, 40 * 14 + 10, the same as in the output view.
    QCOMPARE(m_recorder->withAttribute(570).size(), 1);
    // Channels 15 and 16 stay disabled through the link display.
    QVERIFY(!m_row->channelItem(16)->findChild<Combobox*>()->isEnabled());

    inputAndOutputMode = false;
    m_row->setInputAndOutput(false);
    QCOMPARE(m_row->channelItem(9)->channelButton()->text(), QString("CH9"));
    QVERIFY(m_row->channelItem(16)->findChild<Slider*>()->isEnabled());
}

void TestChannelRow::soloMutesTheOthers()
{
    m_row->channelItem(3)->soloSwitch()->click();
    // A copy of the list, so it still holds the mute requests after the recorder is cleared below.
    const QList<Request> muted = m_recorder->requests;
    // The 15 other strips each get a mute write, and the soloed CH3 gets none. CH1 comes first,
    // with mute id 48.
    QCOMPARE(muted.size(), 15);
    for (int channel = 1; channel <= 16; ++channel)
        QCOMPARE(m_row->getChannelMute(channel), channel == 3 ? 0 : 1);
    QCOMPARE(muted.first().text(), QString("{2, 48, 0xb7, 01}"));

    m_recorder->clear();
    m_row->channelItem(3)->soloSwitch()->click();
    // Ending the solo sends the opposite write to the same 15 strips, so no channel stays muted.
    QCOMPARE(m_recorder->requests.size(), 15);
    for (int channel = 1; channel <= 16; ++channel)
        QCOMPARE(m_row->getChannelMute(channel), 0);
}

void TestChannelRow::delayReadout()
{
    // This slot counts channels from 0, so 0 is CH1 and 15 is CH16. The values 16 and -1 have no
    // strip and must change nothing.
    m_row->on_valueChanged1(0, 1.5f);
    m_row->on_valueChanged1(15, 19.987f);
    m_row->on_valueChanged1(16, 3.0f);
    m_row->on_valueChanged1(-1, 3.0f);
    // The delay panel's text of the value in ms.
    QCOMPARE(m_row->channelItem(1)->delayButton()->text(), QString("1.500"));
    QCOMPARE(m_row->channelItem(16)->delayButton()->text(), QString("19.987"));
    QCOMPARE(m_row->channelItem(2)->delayButton()->text(), QString("0.000"));

    QSignalSpy opened(m_row.get(), &WidgetChannel_2::evt_channelChecked1);
    m_row->channelItem(7)->delayButton()->click();
    QCOMPARE(opened.count(), 1);
    // Unlike the slot above, the signal carries the channel number counted from 1.
    QCOMPARE(opened.at(0).at(0).toInt(), 7);
    QVERIFY(m_recorder->requests.isEmpty());

    QList<QWidget*> focus;
    m_row->appendFocusWidgets(focus);
    QCOMPARE(focus.size(), 16);
    // Each strip adds its number field, in channel order, so position 4 belongs to CH5.
    QCOMPARE(focus.at(4), static_cast<QWidget*>(m_row->channelItem(5)->findChild<LineEditNum*>()));
}

QTEST_MAIN(TestChannelRow)
#include "tst_channelrow.moc"
