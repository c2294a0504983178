/*
 * Checks how attribute ids map to a module and address on the device, in the output and the input
 * view. One test builds the list for a view, looks up a single id per data row and compares what
 * it finds. The other switches one list between the views and then compares the id helpers with
 * the table. Both fill the same member list, which is emptied after every run.
 */
#include "device/attributetable.h"
#include "device/ustreldeviceattribute.h"

#include <QTest>

class TestAttributeTable : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void resolves_data();
    void resolves();
    void listFollowsTheView();

private:
    QList<UstrelDeviceAttribute*> m_attributes;
};

// Qt Test calls this after each data row too, also when a comparison has ended the test early. The
// list owns its attributes, and clearing it keeps deleted pointers from the next rebuild.
void TestAttributeTable::cleanup()
{
    qDeleteAll(m_attributes);
    m_attributes.clear();
}

void TestAttributeTable::resolves_data()
{
    QTest::addColumn<bool>("inputView");
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("module");
    QTest::addColumn<int>("address");

    // Channel ids start at 47, 40 to a channel. Id 685 is 638 past the start, 15 * 40 + 38, so
    // channel 16, address 38. The last id of a channel breaks the run and has address 48.
    QTest::newRow("out: routing row of channel 1") << false << 47 << true << 1 << 0;
    QTest::newRow("out: frequency type of channel 1") << false << 86 << true << 1 << 48;
    QTest::newRow("out: routing row of channel 2") << false << 87 << true << 2 << 0;
    QTest::newRow("out: EQ band 31 of channel 16") << false << 685 << true << 16 << 38;
    QTest::newRow("out: frequency type of channel 16") << false << 686 << true << 16 << 48;
    // The input view numbers channel modules from 0x80: id 598 is 13 * 40 + 31 past 47, giving
    // module 0x80 + 13 = 141, address 31.
    QTest::newRow("in: routing row of channel 1") << true << 47 << true << 0x80 << 0;
    QTest::newRow("in: EQ band 24 of channel 14") << true << 598 << true << 141 << 31;
    QTest::newRow("in: frequency type of channel 16") << true << 686 << true << 143 << 48;
    QTest::newRow("out: link status") << false << 3 << true << 0 << 3;
    QTest::newRow("in: module-0 ids stay") << true << 41 << true << 0 << 41;
    QTest::newRow("firmware text") << true << 42 << true << 0 << 48;
    QTest::newRow("main source") << false << 43 << true << 0 << 64;
    QTest::newRow("mixer source") << true << 44 << true << 0 << 65;
    QTest::newRow("device information") << true << 45 << true << 0 << 0xF0;
    QTest::newRow("archive") << false << 46 << true << 0 << 0xF1;
    QTest::newRow("in: source style stays") << true << 687 << true << 0x20 << 0;
    QTest::newRow("source style treble of style 4") << false << 698 << true << 0x23 << 2;
    QTest::newRow("in: echo volume stays") << true << 700 << true << 0xC0 << 1;
    QTest::newRow("bass reverb") << false << 709 << true << 0xC1 << 6;
    QTest::newRow("direct volume") << true << 710 << true << 0xC2 << 0;
    // Where nothing is found, the module and address are only fillers and are not compared.
    QTest::newRow("past the table") << false << 711 << false << 0 << 0;
    QTest::newRow("negative id") << false << -1 << false << 0 << 0;
}

void TestAttributeTable::resolves()
{
    QFETCH(bool, inputView);
    QFETCH(int, id);
    QFETCH(bool, found);
    QFETCH(int, module);
    QFETCH(int, address);

    rebuildAttributeList(m_attributes, inputView);
    UstrelDeviceAttribute* attribute = findAttributeIn(m_attributes, int16_t(id));
    // A mismatch returns here, so the block below runs only for ids expected to exist.
    QCOMPARE(attribute != nullptr, found);
    if (attribute) {
        QCOMPARE(attribute->id(), id);
        QCOMPARE(int(attribute->module()), module);
        QCOMPARE(int(attribute->address()), address);
    }
}

void TestAttributeTable::listFollowsTheView()
{
    appendAttributes(m_attributes);
    QCOMPARE(m_attributes.size(), ATTRIBUTE_COUNT);
    QCOMPARE(m_attributes.first()->id(), 0);
    QCOMPARE(m_attributes.last()->id(), 710);

    rebuildAttributeList(m_attributes, true);
    // An unchanged size shows that the rebuild replaces the entries instead of adding to them.
    QCOMPARE(m_attributes.size(), ATTRIBUTE_COUNT);
    QCOMPARE(int(findAttributeIn(m_attributes, 127)->module()), 0x82);

    rebuildAttributeList(m_attributes, false);
    QCOMPARE(m_attributes.size(), ATTRIBUTE_COUNT);
    QCOMPARE(int(findAttributeIn(m_attributes, 127)->module()), 3);

    // The id helpers agree with the table.
    uint8_t module = 0, address = 0;
    // This lookup takes no view; channel 3 comes back as output module 3, not 0x82.
    QVERIFY(attributeTableRow(channelAttributeId(3, CHANNEL_GAIN), &module, &address));
    QCOMPARE(int(module), 3);
    QCOMPARE(int(address), 3);
    QCOMPARE(channelAttributeId(1, CHANNEL_FREQ_TYPE), 86);
    QVERIFY(!attributeTableRow(ATTRIBUTE_COUNT, &module, &address));
    QVERIFY(!inputAndOutputMode.load());
}

QTEST_APPLESS_MAIN(TestAttributeTable)
#include "tst_attributetable.moc"
