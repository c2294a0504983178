/*
 * Builds single channel strips and drives their switches, frequency-type box, gain controls and
 * link button through clicks, setters and slots. A RequestRecorder on the strip captures the
 * requests it sends and a QSignalSpy captures what it only emits, so the two routes can be told
 * apart. Strips and tests also share freqTypeTable, inputAndOutputMode and the CurveDataManager
 * singleton. init() resets these before each test, so a test that stops at a failed check does not
 * affect the next one.
 */
#include "channels/channelglobals.h"
#include "channels/widgetchannelitem_2.h"
#include "channels/channeltest.h"
#include "controls/combobox.h"
#include "controls/label.h"
#include "controls/lineeditnum.h"
#include "controls/pushbuttonchannel.h"
#include "controls/pushbuttonswitchtext.h"
#include "controls/slider.h"
#include "device/attributetable.h"
#include "eq/eqglobals.h"

#include <QTranslator>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace channeltest;

// One strip on its own: what it sends itself, what it only signals, and what it shows
// of the device without sending.
class TestChannelStrip : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void switchesSendTheirByte_data();
    void switchesSendTheirByte();
    void userFrequencyTypeIsStoredSentAndSignalled_data();
    void userFrequencyTypeIsStoredSentAndSignalled();
    void deviceValuesAreShownSilently();
    void gainLeavesAsOneSignalPerEdit();
    void linkClickOfAnotherTypeIsRefused();
    void bridgedSecondStripIsDisabled();
    void namesFollowTheView();
    void inputViewChannel16StaysDisabled();
    void englishTexts();

private:
    std::unique_ptr<WidgetChannelItem_2> makeStrip(int channel);
};

void TestChannelStrip::init()
{
    resetCurveModel();
    // The filler 5 differs from the indexes 2, 0 and 3 chosen in the frequency-type rows, so a
    // write to the table always shows.
    for (int& entry : freqTypeTable)
        entry = 5;
    inputAndOutputMode = false;
}

// The strip has no parent widget, so the returned pointer is its sole owner. Declare recorders and
// spies after it, so that they are destroyed first.
std::unique_ptr<WidgetChannelItem_2> TestChannelStrip::makeStrip(int channel)
{
    auto strip = std::make_unique<WidgetChannelItem_2>(40 * channel + 7, nullptr);
    // Order matters here: list index i stands for type i + 1, so index 2 is type 3. The leading
    // spaces belong to the item texts.
    const QStringList types = { " 高频", " 中频", " 低频", " 中高频", " 中低频", " 全频" };
    strip->init(types, channel, 0.0f, 0, 0, 66, 220, "", "");
    return strip;
}

void TestChannelStrip::switchesSendTheirByte_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("phase");
    QTest::addColumn<int>("attribute");
    // Mute is expected at 40 * channel + 8 and phase at 40 * channel + 9, so CH16 mute is 648 and
    // CH9 phase is 369.
    QTest::newRow("mute CH1") << 1 << false << 48;
    QTest::newRow("mute CH16") << 16 << false << 648;
    QTest::newRow("phase CH1") << 1 << true << 49;
    QTest::newRow("phase CH9") << 9 << true << 369;
}

void TestChannelStrip::switchesSendTheirByte()
{
    QFETCH(int, channel);
    QFETCH(bool, phase);
    QFETCH(int, attribute);
    auto strip = makeStrip(channel);
    RequestRecorder recorder(strip.get());
    QPushButton* button = phase ? static_cast<QPushButton*>(strip->findChild<PushButtonSwitchText*>())
                                : static_cast<QPushButton*>(strip->muteSwitch());
    button->click();
    // The second click switches back off, so one run covers both bytes and their order.
    button->click();
    const QStringList expected = {
        QString("{2, %1, 0xb7, 01}").arg(attribute),
        QString("{2, %1, 0xb7, 00}").arg(attribute),
    };
    QCOMPARE(recorder.texts(), expected);
    if (phase)
        QCOMPARE(button->text(), QString("正相"));
}

void TestChannelStrip::userFrequencyTypeIsStoredSentAndSignalled_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("inTable");
    QTest::newRow("CH3 low") << 3 << 2 << true;
    QTest::newRow("CH12 high") << 12 << 0 << true;
    // Table entries are indexed by channel - 1. For CH13 the table must stay untouched, while the
    // request, the signal and the curve model still follow the choice.
    QTest::newRow("CH13 has no table entry") << 13 << 3 << false;
}

void TestChannelStrip::userFrequencyTypeIsStoredSentAndSignalled()
{
    QFETCH(int, channel);
    QFETCH(int, index);
    QFETCH(bool, inTable);
    auto strip = makeStrip(channel);
    RequestRecorder recorder(strip.get());
    QSignalSpy changed(strip.get(), &WidgetChannelItem_2::evt_freqTypeChanged);
    const QVector<int> tableBefore(std::begin(freqTypeTable), std::end(freqTypeTable));

    strip->findChild<Combobox*>()->setCurrentIndex(index);

    // CH3 with index 2 gives attribute 40 * 3 + 46 = 166 and byte 03. The byte carries the type,
    // index + 1, while the table keeps the bare index.
    QCOMPARE(recorder.texts(), QStringList { QString("{2, %1, 0xb7, 0%2}").arg(40 * channel + 46).arg(index + 1) });
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), channel);
    QCOMPARE(changed.at(0).at(1).toInt(), index + 1);
    QCOMPARE(strip->freqType(), index + 1);
    QCOMPARE(CurveDataManager::instance()->type(channel), index + 1);
    QVector<int> tableAfter(std::begin(freqTypeTable), std::end(freqTypeTable));
    if (inTable) {
        QCOMPARE(tableAfter.at(channel - 1), index);
        // Putting the filler back into the one entry allowed to change lets the comparison below
        // prove that no other entry was touched.
        tableAfter[channel - 1] = 5;
    }
    QCOMPARE(tableAfter, tableBefore);
}

void TestChannelStrip::deviceValuesAreShownSilently()
{
    auto strip = makeStrip(4);
    RequestRecorder recorder(strip.get());
    QSignalSpy typeChanged(strip.get(), &WidgetChannelItem_2::evt_freqTypeChanged);
    QSignalSpy gainChanged(strip.get(), &WidgetChannelItem_2::evt_valueChanged);

    strip->setFreqType(3);
    strip->setMute(1);
    strip->setPhase(1);
    strip->setGain(-12.5f);
    QCOMPARE(strip->freqType(), 3);
    QCOMPARE(CurveDataManager::instance()->type(4), 3);
    QCOMPARE(strip->mute(), 1);
    QCOMPARE(strip->phase(), 1);
    QCOMPARE(strip->gain(), -12.5f);
    QCOMPARE(strip->findChild<LineEditNum*>()->text(), QString("-12.5"));

    // Device bytes other than 0 and 1 leave the switches as they are.
    strip->setMute(2);
    strip->setPhase(7);
    QCOMPARE(strip->mute(), 1);
    QCOMPARE(strip->phase(), 1);
    QVERIFY(recorder.requests.isEmpty());
    QCOMPARE(typeChanged.count(), 0);
    QCOMPARE(gainChanged.count(), 0);

    // The next choice of the user is sent as usual.
    strip->findChild<Combobox*>()->setCurrentIndex(0);
    // Channel 4 gives 40 * 4 + 46 = 206. One request and one signal here also show that the silent
    // setters did not leave the box muted.
    QCOMPARE(recorder.texts(), QStringList { "{2, 206, 0xb7, 01}" });
    QCOMPARE(typeChanged.count(), 1);
}

void TestChannelStrip::gainLeavesAsOneSignalPerEdit()
{
    auto strip = makeStrip(2);
    RequestRecorder recorder(strip.get());
    QSignalSpy gainChanged(strip.get(), &WidgetChannelItem_2::evt_valueChanged);
    auto* slider = strip->findChild<Slider*>();
    auto* edit = strip->findChild<LineEditNum*>();

    // The slider counts in hundredths, so -2050 is -20.5. A count of one proves that updating the
    // edit does not come back as a second signal.
    slider->setValue(-2050);
    QCOMPARE(gainChanged.count(), 1);
    QCOMPARE(gainChanged.at(0).at(0).toFloat(), -20.5f);
    QCOMPARE(edit->text(), QString("-20.5"));

    // -70 lies below the lower limit and is clamped to -60 before the signal leaves, so the signal
    // and gain() agree.
    edit->setText("-70");
    edit->on_Enter();
    QCOMPARE(gainChanged.count(), 2);
    QCOMPARE(gainChanged.at(1).at(0).toFloat(), -60.0f);
    QCOMPARE(strip->gain(), -60.0f);

    // The row's copy for a linked member shows without a signal.
    strip->on_updateUi(-3.0f);
    QCOMPARE(gainChanged.count(), 2);
    QCOMPARE(strip->gain(), -3.0f);
    QCOMPARE(edit->text(), QString("-3.0"));
    QVERIFY(recorder.requests.isEmpty());
}

void TestChannelStrip::linkClickOfAnotherTypeIsRefused()
{
    auto strip = makeStrip(5);
    QSignalSpy linkChanged(strip.get(), &WidgetChannelItem_2::evt_linkChanged);
    // Only the type in the shared model changes between the two clicks, from 3 to 6, so it is the
    // model that decides whether a link is accepted. A refused click must also leave the switch
    // off.
    CurveDataManager::instance()->setType(5, 3);
    strip->linkSwitch()->click();
    QCOMPARE(linkChanged.count(), 0);
    QVERIFY(!strip->linkSwitch()->isOn());

    CurveDataManager::instance()->setType(5, 6);
    strip->linkSwitch()->click();
    QCOMPARE(linkChanged.count(), 1);
    QCOMPARE(linkChanged.at(0).at(0).toInt(), 1);
}

void TestChannelStrip::bridgedSecondStripIsDisabled()
{
    auto first = makeStrip(1);
    auto second = makeStrip(2);
    // With the linked style set first, the isOn() check below has something to prove: bridging
    // must leave the link switch off even then.
    second->setLinkedStyle();
    // The second flag marks the first strip of the pair, which stays usable while its partner is
    // disabled.
    first->setBridged(true, true);
    second->setBridged(true, false);
    QVERIFY(first->isEnabled());
    QVERIFY(!second->isEnabled());
    QVERIFY(!second->linkSwitch()->isOn());
    QVERIFY(second->isBridged());
    second->setBridged(false, false);
    QVERIFY(second->isEnabled());
    QVERIFY(!second->isBridged());
}

void TestChannelStrip::namesFollowTheView()
{
    const QStringList inputNames = { "Hi-1", "Hi-2", "Hi-3", "Hi-4", "Hi-5", "Hi-6", "Hi-7", "Hi-8",
                                     "Low-1", "Low-2", "BT", "UDISK", "USB", "OPT", "CH15", "CH16" };
    for (int channel = 1; channel <= 16; ++channel) {
        auto strip = makeStrip(channel);
        // Relies on child order: the name label is the strip's first Label, and englishTexts()
        // reads the delay caption as the second.
        auto* label = strip->findChildren<Label*>().at(0);
        strip->showInputOrOutputName(true);
        QCOMPARE(strip->channelButton()->text(), inputNames.at(channel - 1));
        QCOMPARE(label->text(), inputNames.at(channel - 1));
        strip->showInputOrOutputName(false);
        QCOMPARE(strip->channelButton()->text(), QString("CH%1").arg(channel));
    }
    // Channel numbers run from 1 to 16, and the numbers just outside must give an empty text.
    QCOMPARE(channelLabelText(0, true), QString());
    QCOMPARE(channelLabelText(17, false), QString());
}

void TestChannelStrip::inputViewChannel16StaysDisabled()
{
    auto strip = makeStrip(16);
    auto* combo = strip->findChild<Combobox*>();
    inputAndOutputMode = true;
    strip->setControlsDisabled(true);
    for (QWidget* child : strip->findChildren<QWidget*>()) {
        // findChildren() also returns nested widgets, so the parent test limits the check to the
        // strip's direct children. The solo switch is exempt.
        if (child != strip->soloSwitch() && child->parent() == strip.get())
            QVERIFY2(!child->isEnabled(), child->metaObject()->className());
    }
    // The style setters take no view argument. Restyling must not re-enable the controls while the
    // input view is on.
    strip->setCurrentStyle();
    QVERIFY(!combo->isEnabled());
    strip->setNormalStyle();
    QVERIFY(!combo->isEnabled());
    inputAndOutputMode = false;
    strip->setControlsDisabled(false);
    strip->setNormalStyle();
    QVERIFY(combo->isEnabled());
}

void TestChannelStrip::englishTexts()
{
    QTranslator translator;
    QVERIFY(translator.load(":/res/tr/english.qm"));
    QCoreApplication::installTranslator(&translator);
    auto strip = makeStrip(1);
    RequestRecorder recorder(strip.get());
    auto* phase = strip->findChild<PushButtonSwitchText*>();
    strip->retranslateUi(0);
    QCOMPARE(phase->text(), QString("0°"));
    phase->click();
    QCOMPARE(phase->text(), QString("180°"));
    auto* combo = strip->findChild<Combobox*>();
    const QStringList english = { " HF", " MF", " LF", " MHF", " MLF", " FF" };
    for (int i = 0; i < english.size(); ++i)
        QCOMPARE(combo->itemText(i), english.at(i));
    QCOMPARE(strip->findChildren<Label*>().at(1)->text(), QString("Delay"));
    QCOMPARE(strip->channelButton()->text(), QString("CH1"));
    // Other tests compare untranslated texts such as 正相, so the translator must not stay
    // installed.
    QCoreApplication::removeTranslator(&translator);
}

QTEST_MAIN(TestChannelStrip)
#include "tst_channelstrip.moc"
