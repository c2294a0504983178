/*
 * Drives the output row and the connection panel through their controls and slots, then compares
 * the requests, curve groups, gains and selection that result. Requests and bypass changes go into
 * one shared list, m_events, which is how the order between the two kinds is checked. The link
 * mode and the init flag live in the UIGlobalConfig singleton, outside the row, so both are set
 * before and after every test. Group texts read base:members, so 4:3,4 means that CH3 and CH4 are
 * linked with CH4 as the base.
 */
#include "app/uiglobalconfig.h"
#include "channels/channelglobals.h"
#include "channels/eqbypass.h"
#include "channels/widgetchannel.h"
#include "channels/widgetchannelitem.h"
#include "channels/widgetconnect.h"
#include "channels/channeltest.h"
#include "controls/combobox.h"
#include "controls/pushbuttonswitch.h"
#include "controls/pushbuttonswitchtext.h"
#include "controls/slider.h"
#include "device/attributetable.h"
#include "platform/clock.h"
#include "support/logcapture.h"
#include "support/scriptedprompt.h"
#include "support/skippingclock.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

using namespace channeltest;

// The seven-output row with its pair and whole-car links, and the connection panel
// that chooses the whole-car link and resets the outputs.
class TestSevenStrip : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void stripsSendTheirOwnWrites();
    void gainRule_data();
    void gainRule();
    void pairLinks();
    void pairLinkBeforeInitSendsNothing();
    void pairLinkCopiesTheBypass();
    void wholeCarLink();
    void wholeCarOffRelinksPairs();
    void selection();
    void connectPanelLinkMode();
    void connectPanelUsbList();
    void connectPanelReset();

private:
    void setGain(int channel, int position);

    std::unique_ptr<WidgetChannel> m_row;
    std::unique_ptr<RequestRecorder> m_recorder;
    QStringList m_events;
};

void TestSevenStrip::initTestCase()
{
    // The bypass copy's pauses pass on it without being waited for.
    SkippingClock::install();
    qRegisterMetaType<CONFIG_LINK_DEBUG>();
}

// Qt Test calls this before each test function and again before each data row, so every row of
// gainRule() starts with a new, unlinked row of strips.
void TestSevenStrip::init()
{
    resetCurveModel();
    // The row is built with the init flag off, and the flag goes on only once the recorder is
    // listening. With the flag off, a pair choice is neither sent nor kept, so the tests need it
    // on.
    UIGlobalConfig::instance()->setInitDone(false);
    UIGlobalConfig::instance()->setLinkMode(0);
    m_events.clear();
    m_row = std::make_unique<WidgetChannel>();
    m_recorder = std::make_unique<RequestRecorder>(m_row.get(), &m_events);
    UIGlobalConfig::instance()->setInitDone(true);
}

void TestSevenStrip::cleanup()
{
    // The recorder was given the row, so it is released first. The singleton outlives the test and
    // would hand its mode and flag to the next one.
    m_recorder.reset();
    m_row.reset();
    UIGlobalConfig::instance()->setInitDone(false);
    UIGlobalConfig::instance()->setLinkMode(0);
}

void TestSevenStrip::setGain(int channel, int position)
{
    // Slider positions are hundredths of the gain, so -840 gives -8.4. Moving the slider counts as
    // an edit and sends the write.
    m_row->channelItem(channel)->findChild<Slider*>()->setValue(position);
}

void TestSevenStrip::stripsSendTheirOwnWrites()
{
    QVERIFY(m_recorder->requests.isEmpty());
    WidgetChannelItem* item = m_row->channelItem(3);
    // The routing choice is not sent: a byte would overwrite the 28-byte row's first slot.
    item->findChild<Combobox*>()->setCurrentIndex(6);
    item->muteSwitch()->click();
    item->findChildren<PushButtonSwitchText*>().at(1)->click();
    // In these texts a leading 2 goes with a byte shown in hex and a leading 3 with a float shown
    // as a plain number.
    QCOMPARE(m_recorder->texts(), (QStringList { "{2, 128, 0xb7, 01}", "{2, 129, 0xb7, 01}" }));
    QVERIFY(!m_row->channelItem(6)->isHidden());
    QVERIFY(m_row->channelItem(7)->isHidden());
    QCOMPARE(m_row->channelItem(6)->pos(), QPoint(575, 30));

    // Setting all mutes together reaches the hidden CH7 too and sends nothing: the two requests
    // from the clicks remain the only ones.
    m_row->on_allEnable(true);
    for (int channel = 1; channel <= 7; ++channel)
        QCOMPARE(m_row->getChannelMute(channel), 1);
    QCOMPARE(m_recorder->requests.size(), 2);
}

void TestSevenStrip::gainRule_data()
{
    QTest::addColumn<int>("linkMode");
    QTest::addColumn<int>("frontCombo");
    QTest::addColumn<int>("edited");
    QTest::addColumn<int>("attribute");
    QTest::addColumn<QList<int>>("following");
    // The gain attributes lie 40 apart, from 50 for CH1 to 290 for CH7. An edit is written once,
    // to the base of the link: with CH1 as the front base, an edit on CH2 goes to 50, not 90. The
    // last column lists the other channels that must show the new gain.
    QTest::newRow("CH2, front base CH1") << 0 << 1 << 2 << 50 << QList<int> { 1 };
    QTest::newRow("CH2, front base CH2") << 0 << 2 << 2 << 90 << QList<int> { 1 };
    QTest::newRow("CH1, no base") << 0 << 0 << 1 << 50 << QList<int> {};
    QTest::newRow("whole car base CH3, edit on CH1") << 3 << 0 << 1 << 130 << QList<int> { 2, 3, 4 };
    QTest::newRow("CH5 ignores the whole car") << 3 << 0 << 5 << 210 << QList<int> {};
    QTest::newRow("CH7 alone") << 0 << 0 << 7 << 290 << QList<int> {};
}

// Checks both halves of an edit on a linked channel: a single write goes out, while the value
// appears on the edited channel and its followers and the remaining channels keep 0.
void TestSevenStrip::gainRule()
{
    QFETCH(int, linkMode);
    QFETCH(int, frontCombo);
    QFETCH(int, edited);
    QFETCH(int, attribute);
    QFETCH(QList<int>, following);
    // The box is found by its place among the row's combo boxes: 7 is the front pair, 8 the rear
    // pair and 9 the mid-bass pair. A combo box added ahead of them would shift these numbers.
    if (frontCombo != 0)
        m_row->findChildren<Combobox*>().at(7)->setCurrentIndex(frontCombo);
    // The stored mode is enough for a gain edit to follow the whole car; on_linkWholeChanged() is
    // not called here.
    UIGlobalConfig::instance()->setLinkMode(linkMode);
    for (int channel = 1; channel <= 7; ++channel)
        m_row->setChannelGain(channel, 0.0f);
    // Drops the requests caused by choosing the pair, so that only the edit is compared.
    m_recorder->clear();

    setGain(edited, -840);

    QCOMPARE(m_recorder->texts(), QStringList { QString("{3, %1, 0xb7, -8.4}").arg(attribute) });
    for (int channel = 1; channel <= 7; ++channel) {
        const float expected = channel == edited || following.contains(channel) ? -8.4f : 0.0f;
        QCOMPARE(m_row->getChannelGain(channel), expected);
    }
}

void TestSevenStrip::pairLinks()
{
    QSignalSpy checked(m_row.get(), &WidgetChannel::evt_channelChecked);
    Combobox* rear = m_row->findChildren<Combobox*>().at(8);
    m_row->setChannelGain(4, -6.0f);
    rear->setCurrentIndex(2);
    // The base is kept as a code and not as a channel number: choice 2 of the rear box, with CH4
    // as base, reads 8, and choice 2 of the front box reads 6. With no link it reads 0.
    QCOMPARE(m_row->rearBase(), 8);
    QCOMPARE(groupsText(), QString("4:3,4"));
    QCOMPARE(m_row->currentChannel(), 4);
    QCOMPARE(checked.count(), 1);
    QCOMPARE(checked.at(0).at(0).toInt(), 4);
    // The base's gain goes to the base and shows on the partner; then the link write.
    QCOMPARE(m_recorder->texts(), (QStringList { "{3, 170, 0xb7, -6}", "{2, 30, 0xb7, 02}" }));
    QCOMPARE(m_row->getChannelGain(3), -6.0f);

    m_recorder->clear();
    rear->setCurrentIndex(0);
    QCOMPARE(groupsText(), QString());
    // Unlinking moves the selection from the base CH4 to CH3 and sends the link write alone, with
    // no gain write.
    QCOMPARE(m_row->currentChannel(), 3);
    QCOMPARE(m_row->rearBase(), 0);
    QCOMPARE(m_recorder->texts(), QStringList { "{2, 30, 0xb7, 00}" });

    // With a whole-car mode set, the front choice only records the base.
    UIGlobalConfig::instance()->setLinkMode(2);
    m_recorder->clear();
    m_row->findChildren<Combobox*>().at(7)->setCurrentIndex(2);
    QCOMPARE(m_row->frontBase(), 6);
    QCOMPARE(groupsText(), QString());
    QCOMPARE(m_recorder->texts(), QStringList { "{2, 29, 0xb7, 02}" });
    // ... but the mid-bass pair links regardless.
    m_row->findChildren<Combobox*>().at(9)->setCurrentIndex(1);
    QCOMPARE(groupsText(), QString("5:5,6"));
}

void TestSevenStrip::pairLinkBeforeInitSendsNothing()
{
    UIGlobalConfig::instance()->setInitDone(false);
    m_row->findChildren<Combobox*>().at(7)->setCurrentIndex(2);
    QVERIFY(m_recorder->requests.isEmpty());
    // The choice is not remembered for later either: the base stays 0 although the box shows entry
    // 2.
    QCOMPARE(m_row->frontBase(), 0);
    QCOMPARE(groupsText(), QString());
}

void TestSevenStrip::pairLinkCopiesTheBypass()
{
    FakeCurveConfig page5(5, &m_events);
    FakeCurveConfig page6(6, &m_events);
    m_row->channelItem(5)->setPassSwitch(page5.passSwitch);
    m_row->channelItem(6)->setPassSwitch(page6.passSwitch);
    // Setting the switch from code leaves no entry in m_events, so the list below begins with the
    // link itself.
    page5.passSwitch->setValue(1);
    const qint64 start = Clock::nowMs();
    m_row->findChildren<Combobox*>().at(9)->setCurrentIndex(1);
    // The order matters: first the gain of base CH5, then its bypass copied to CH6, and the link
    // write last.
    QCOMPARE(m_events, (QStringList { "request 210", "bypass 6=1", "request 31" }));
    // A pause after the copied write.
    QVERIFY(Clock::nowMs() - start >= EQ_BYPASS_COPY_PAUSE_MS);

    // The page's own bypass change goes on to the group.
    connect(page5.passSwitch, &PushButtonSwitch::evt_valueChanged, m_row.get(), &WidgetChannel::on_passChanged);
    m_events.clear();
    // The click turns the bypass from 1 back to 0. Just the partner CH6 gets an entry, as the
    // clicked page already holds the value.
    page5.passSwitch->click();
    QCOMPARE(m_events, QStringList { "bypass 6=0" });
}

void TestSevenStrip::wholeCarLink()
{
    QList<std::shared_ptr<FakeCurveConfig>> pages;
    for (int page = 1; page <= 4; ++page) {
        // The pages are held by shared pointers, so the list can copy its entries while each page
        // and its switch stay at one address, which the row is given.
        pages.append(std::make_shared<FakeCurveConfig>(page, &m_events));
        m_row->channelItem(page)->setPassSwitch(pages.last()->passSwitch);
    }
    m_row->setChannelGain(2, -3.0f);
    // The stored mode and the argument of the slot below name the same base, CH2.
    UIGlobalConfig::instance()->setLinkMode(2);
    QSignalSpy checked(m_row.get(), &WidgetChannel::evt_channelChecked);

    m_row->on_linkWholeChanged(LINK_DEBUG_CH2);

    QCOMPARE(groupsText(), QString("2:1,2,3,4"));
    QCOMPARE(m_row->currentChannel(), 2);
    QCOMPARE(checked.count(), 1);
    for (int channel = 1; channel <= 4; ++channel)
        QCOMPARE(m_row->getChannelGain(channel), -3.0f);
    // One gain write for the base, then the bypass copied even where equal.
    QCOMPARE(m_events, (QStringList { "request 90", "bypass 1=0", "bypass 3=0", "bypass 4=0" }));

    // The silent variant changes only the groups and the selection.
    m_events.clear();
    // The base moves from CH2 to CH4 in the same group of four; no gain or bypass entry follows.
    m_row->applyWholeLink(4);
    QCOMPARE(groupsText(), QString("4:1,2,3,4"));
    QCOMPARE(m_row->currentChannel(), 4);
    QVERIFY(m_events.isEmpty());
}

void TestSevenStrip::wholeCarOffRelinksPairs()
{
    m_row->findChildren<Combobox*>().at(7)->setCurrentIndex(2);
    m_row->findChildren<Combobox*>().at(9)->setCurrentIndex(1);
    UIGlobalConfig::instance()->setLinkMode(1);
    m_row->on_linkWholeChanged(LINK_DEBUG_CH1);
    // The front pair disappears into the whole-car group, while the mid-bass pair lies outside CH1
    // to CH4 and stays as it was.
    QCOMPARE(groupsText(), QString("1:1,2,3,4 5:5,6"));

    UIGlobalConfig::instance()->setLinkMode(0);
    m_row->on_linkWholeChanged(LINK_DEBUG_OFF);
    // The front pair comes back with its earlier base CH2, so its choice must survive while the
    // whole-car link is on. The selection ends on CH5, the base of the mid-bass pair.
    QCOMPARE(groupsText(), QString("2:1,2 5:5,6"));
    QCOMPARE(m_row->currentChannel(), 5);
}

void TestSevenStrip::selection()
{
    QSignalSpy checked(m_row.get(), &WidgetChannel::evt_channelChecked);
    // Neither CH1 on a new row nor a number above the seven channels is reported.
    m_row->on_carChecked(1);
    m_row->on_carChecked(9);
    QCOMPARE(checked.count(), 0);
    m_row->on_carChecked(3);
    QCOMPARE(checked.count(), 1);
    QCOMPARE(m_row->currentChannel(), 3);
    // A channel outside the row gives NaN instead of a gain. NaN is unequal even to itself, so it
    // needs isnan().
    QVERIFY(std::isnan(m_row->getChannelGain(8)));

    QList<QWidget*> focus;
    m_row->appendFocusWidgets(focus);
    QCOMPARE(focus.size(), 7);
}

void TestSevenStrip::connectPanelLinkMode()
{
    WidgetConnect panel;
    // This recorder listens to the panel, while the one from init() listens to the row. Both add
    // to m_events, which is why it is cleared before each step.
    RequestRecorder recorder(&panel, &m_events);
    connect(&panel, &WidgetConnect::evt_linkWholeChanged, [this](CONFIG_LINK_DEBUG value) {
        m_events.append(QString("whole %1").arg(int(value)));
    });
    m_events.clear();
    panel.linkSelector()->setCurrentIndex(3);
    QCOMPARE(UIGlobalConfig::instance()->linkMode(), 3);
    QCOMPARE(recorder.texts(), QStringList { "{2, 32, 0xb7, 03}" });
    // The device write goes out before the row is told of the new link.
    QCOMPARE(m_events, (QStringList { "request 32", "whole 3" }));
    panel.linkSelector()->setCurrentIndex(0);
    QCOMPARE(recorder.requests.last().text(), QString("{2, 32, 0xb7, 00}"));

    m_events.clear();
    // Setting the mode from code updates the config and the selector without a request or a
    // signal; choosing an entry in the selector gives both.
    panel.setLinkMode(2);
    QCOMPARE(UIGlobalConfig::instance()->linkMode(), 2);
    QCOMPARE(panel.linkSelector()->currentIndex(), 2);
    QVERIFY(m_events.isEmpty());

    // Connected to the seven-strip row, the chosen mode links CH1 to CH4.
    connect(&panel, &WidgetConnect::evt_linkWholeChanged, m_row.get(), &WidgetChannel::on_linkWholeChanged);
    panel.linkSelector()->setCurrentIndex(4);
    QCOMPARE(groupsText(), QString("4:1,2,3,4"));
}

void TestSevenStrip::connectPanelUsbList()
{
    WidgetConnect panel;
    panel.setUsbDeviceCount(3);
    QCOMPARE(panel.usbSelector()->count(), 3);
    QCOMPARE(panel.usbSelector()->itemText(2), QString("USB3"));
    // A new count replaces the list, so a smaller one removes entries and 0 leaves it empty.
    panel.setUsbDeviceCount(1);
    QCOMPARE(panel.usbSelector()->count(), 1);
    QCOMPARE(panel.usbSelector()->itemText(0), QString("USB1"));
    panel.setUsbDeviceCount(0);
    QCOMPARE(panel.usbSelector()->count(), 0);
    panel.setUsbDeviceCount(2);
    panel.usbSelector()->setCurrentIndex(1);
    QCOMPARE(UIGlobalConfig::instance()->usbIndex(), 1);
    // cleanup() does not restore the USB index, so it is put back here for the tests that follow.
    UIGlobalConfig::instance()->setUsbIndex(0);
}

void TestSevenStrip::connectPanelReset()
{
    WidgetConnect panel;
    RequestRecorder recorder(&panel, &m_events);
    QList<int> functions;
    // The receiver takes over the SystemData and has to delete it, so the function is copied out
    // first.
    connect(&panel, &Widget::evt_systemFunc, [&](SystemData* data, bool isEmit) {
        QVERIFY(!isEmit);
        const int tag = data->senderTag;
        QCOMPARE(tag, 2);
        functions.append(data->function);
        m_events.append(QString("system %1").arg(int(data->function)));
        delete data;
    });
    LogCapture log;
    m_events.clear();
    ScriptedPrompt prompts;
    // The answer is prepared before the click, since the question is asked and answered inside
    // on_resetButtonClick().
    prompts.answer("清空");
    panel.on_resetButtonClick();
    QCOMPARE(prompts.text(), QString("输出配置清空或恢复默认"));
    QCOMPARE(recorder.texts(), QStringList { "{2, 2, 0xb7, c0}" });
    // The reset is written first and the modules are asked for afterwards. Clearing sends c0 and
    // restoring the defaults sends c1.
    QCOMPARE(m_events, (QStringList { "request 2", "system 7" }));
    QVERIFY(log.count("确定") == 1);

    panel.on_resetDefault();
    QCOMPARE(recorder.requests.last().text(), QString("{2, 2, 0xb7, c1}"));
    // The modules of the view on screen are read again.
    inputAndOutputMode = true;
    panel.on_resetClear();
    // This global is put back before the comparison, because a failing QCOMPARE leaves the
    // function at once and would keep it set for later tests. With it on, the reset asks for
    // function 12 instead of 7.
    inputAndOutputMode = false;
    QCOMPARE(functions, (QList<int> { 7, 7, 12 }));
}

QTEST_MAIN(TestSevenStrip)
#include "tst_sevenstrip.moc"
