/*
 * Runs the row of 16 channel strips, turning edits on a strip into device writes and showing
 * device values on the strips. Edits arrive as signals, and several slots find their strip through
 * sender(), so they do nothing when called directly. Link groups live in the shared
 * CurveDataManager: the link matrix is rebuilt from it for sending and read into it when the
 * device reports one. Bridge pairs live in the global bridgePairFlags, which must be set before
 * on_bridgeChanged() runs. One strip is current from the constructor on, and link and bypass
 * changes act relative to it.
 */
#include "channels/widgetchannel_2.h"

#include "channels/channelcontrols.h"
#include "channels/channelrequest.h"
#include "channels/eqbypass.h"
#include "channels/widgetcar.h"
#include "channels/widgetchannelitem_2.h"
#include "controls/pushbuttonchannel.h"
#include "controls/pushbuttonswitch.h"
#include "device/attributetable.h"
#include "device/requestdata.h"
#include "eq/curvedatamanager.h"
#include "eq/eqglobals.h"
#include "eq/eqrequests.h"

#include <QDebug>
#include <QtAlgorithms>

#include <limits>

// Also the number of bits in a matrix row, so a uint16_t holds one bit per channel.
constexpr int CHANNEL_COUNT = 16;
// Channels 13 to 16 take no part in bridging; their rows of the bridge matrix are 0.
constexpr int BRIDGE_OWN_BIT_CHANNELS = 12;

// Channels count from 1 and bits from 0: CH1 is 0x0001, CH5 0x0010, CH16 0x8000. The channel must
// be 1 to 16, since 0 would shift by a negative amount, which is undefined.
static uint16_t channelBit(int channel)
{
    return uint16_t(1u << (channel - 1));
}

// Number of channels named in a matrix row. A row with just its own bit counts 1, so the readers
// of device matrices take more than 1 as a link group or a bridged pair.
static int bitCount(uint16_t row)
{
    return int(qPopulationCount(quint16(row)));
}

WidgetChannel_2::WidgetChannel_2(QWidget* parent)
    : Widget(parent)
{
    resize(1250, 240);
    const QStringList typeNames = { tr(" 高频"), tr(" 中频"), tr(" 低频"), tr(" 中高频"), tr(" 中低频"), tr(" 全频") };
    const QString sliderStyle = channelSheet("WidgetChannelSlider");
    const QString sliderActiveStyle = channelSheet("WidgetChannelSlider_ON");
    for (int n = 1; n <= CHANNEL_COUNT; ++n) {
        auto* item = new WidgetChannelItem_2(channelAttributeId(n, CHANNEL_ROUTING), this);
        m_mapChannelItem.insert(n, item);
        // Strips are 66 wide at a step of 71, so CH1 starts at x = -1 and CH16 at 1064. The
        // signals are connected after init(), so nothing emitted while the strip is set up reaches
        // the row.
        item->init(typeNames, n, 0.0f, 71 * (n - 1) - 1, 6, 66, 220, sliderStyle, sliderActiveStyle);
        connect(item, &WidgetChannelItem_2::evt_channelChecked, this, &WidgetChannel_2::on_channelChecked);
        connect(item, &WidgetChannelItem_2::evt_valueChanged, this, &WidgetChannel_2::on_valueChanged);
        // A strip's own requests pass straight through, while gain, link and solo changes go to
        // slots here because they can affect other strips.
        connect(item, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
        connect(item, &WidgetChannelItem_2::evt_linkChanged, this, &WidgetChannel_2::on_linkChanged);
        connect(item, &WidgetChannelItem_2::evt_freqTypeChanged, this, &WidgetChannel_2::evt_freqTypeChanged);
        connect(item, &WidgetChannelItem_2::evt_SoloChanged, this, &WidgetChannel_2::on_soloValueChanged);
        connect(item, &WidgetChannelItem_2::evt_channelChecked1, this, &WidgetChannel_2::evt_channelChecked1);
    }
    // From here on m_currentItem is never null, and the other methods use it without a check. The
    // style is set directly, without makeCurrent(), so no page change is signalled during
    // construction.
    m_currentItem = m_mapChannelItem.value(1);
    m_currentItem->setCurrentStyle();
}

WidgetChannel_2::~WidgetChannel_2() = default;

int WidgetChannel_2::currentChannel() const
{
    return m_currentItem->channel();
}

// ---- Selection ------------------------------------------------------------------------

void WidgetChannel_2::makeCurrent(WidgetChannelItem_2* item, bool leadGroup)
{
    const int channel = item->channel();
    // The main window shows the channel's page before its group is re-keyed.
    emit evt_channelChecked(channel);
    // The group gets its new leader before the link display is read from the model. A slot run
    // directly by the signal above still sees the previous strip through currentChannel().
    if (leadGroup)
        CurveDataManager::instance()->makeGroupLeader(channel);
    // This puts every strip back to normal, the old current one and the new one included, so the
    // current style has to be set after it.
    refreshLinkUi(channel);
    m_currentItem = item;
    m_currentItem->setCurrentStyle();
}

// The strip is taken from sender(); num is only logged. A click on the strip that is already
// current ends here, so its page is not signalled again.
void WidgetChannel_2::on_channelChecked(int num)
{
    qDebug() << "WidgetChannel::on_channelChecked" << num;
    auto* item = qobject_cast<WidgetChannelItem_2*>(sender());
    if (!item || item == m_currentItem)
        return;
    qDebug() << "on_channelChecked" << num;
    makeCurrent(item, true);
}

// Finds the strip by number instead of sender(), so it can be called from anywhere. A channel
// without a strip, or the current one, changes nothing.
void WidgetChannel_2::selectChannel(int channel)
{
    WidgetChannelItem_2* item = channelItem(channel);
    if (item && item != m_currentItem)
        makeCurrent(item, true);
}

// The car picture selects a channel without making it its group's leader.
void WidgetChannel_2::on_carChecked(int num)
{
    WidgetChannelItem_2* item = channelItem(num);
    if (!item || item == m_currentItem)
        return;
    qDebug() << "on_carChecked" << num;
    makeCurrent(item, false);
}

// ---- Link display ---------------------------------------------------------------------

void WidgetChannel_2::refreshLinkUi(int channel)
{
    // Resetting the strips first clears marks left from another group. The current strip loses its
    // style here too, so callers follow with setCurrentStyle().
    for (WidgetChannelItem_2* item : qAsConst(m_mapChannelItem))
        item->setNormalStyle();
    const QList<int> linked = CurveDataManager::instance()->linkedPages(channel);
    for (int page : linked) {
        if (WidgetChannelItem_2* item = channelItem(page))
            item->setLinkedStyle();
    }
}

void WidgetChannel_2::refreshCurrentLinkUi()
{
    refreshLinkUi(m_currentItem->channel());
    m_currentItem->setCurrentStyle();
}

// ---- Linking --------------------------------------------------------------------------

void WidgetChannel_2::on_linkChanged(int value)
{
    // Four cases, by the value and by whether the changed strip s is the current strip c. With CH3
    // current, switching link on at CH5 joins CH5 to CH3's group, and switching it off takes CH5
    // out. On CH3 itself, on unlinks that page and off dissolves the group. The link matrix is
    // sent after each of them.
    auto* sender = qobject_cast<WidgetChannelItem_2*>(this->sender());
    if (!sender)
        return;
    CurveDataManager* model = CurveDataManager::instance();
    const int s = sender->channel();
    const int c = m_currentItem->channel();

    if (value != 0 && s != c) {
        // A current channel without a group starts one under its own number, so CH3 opens group 3.
        // The group is read again below because the model may not have accepted it.
        if (model->linkGroup(c) == 0)
            model->setLinkGroup(c, c);
        const int group = model->linkGroup(c);
        // The joining channel takes over the group's points, gain and bypass on its
        // screens, and the device gets each of them that changed, so that it holds
        // what the channel now shows.
        const QMap<int, CurveInfo> before = pagePoints(s);
        // A current page without curve data has no group to join.
        if (group > 0)
            model->setLinkGroup(s, group);
        refreshCurrentLinkUi();
        // The points are compared with the copy taken before the join; a copy taken later would
        // already hold the group's points and show no difference.
        for (RequestData* data : newChangedPointWrites(s, before))
            emit evt_dataChanged(data);
        // The old gain is kept to tell whether the strip really changed: from -6 to -3 dB gives
        // one write, from -3 to -3 none. What is sent is read back from the strip, so the device
        // gets the value shown.
        const float gain = sender->gain();
        sender->on_updateUi(m_currentItem->gain());
        if (sender->gain() != gain)
            sendChannelDB(s, sender->gain());
        // A strip may have no bypass switch, so both pointers are checked. Equal values need no
        // write.
        PushButtonSwitch* joining = sender->passSwitch();
        PushButtonSwitch* current = m_currentItem->passSwitch();
        if (joining && current && joining->value() != current->value())
            sendEqBypass(joining, current->value());
    } else if (value != 0) {
        model->unlinkPage(c);
        refreshCurrentLinkUi();
    } else if (s != c) {
        model->setLinkGroup(s, 0);
        refreshCurrentLinkUi();
    } else {
        // The member list is a copy, so taking channels out of the group does not disturb the
        // loop.
        const QList<int> members = model->groupMembers(c);
        for (int member : members)
            model->setLinkGroup(member, 0);
        refreshCurrentLinkUi();
    }
    sendLinkMatrix();
}

// Rebuilds the matrix from the model, one row per base channel. If group 3 holds CH3 and CH5, row
// 3 becomes 0x0004 | 0x0010 = 0x0014.
void WidgetChannel_2::sendLinkMatrix()
{
    m_linkMatrix.fill(0);
    const CurveDataManager* model = CurveDataManager::instance();
    for (int b = 1; b <= CHANNEL_COUNT; ++b) {
        const QList<int> members = model->groupMembers(b);
        if (members.isEmpty())
            continue;
        qDebug() << "联调基准通道" << b << "被联调" << members;
        for (int k : members) {
            if (k >= 1 && k <= CHANNEL_COUNT)
                m_linkMatrix[size_t(b - 1)] |= channelBit(k);
        }
    }
    // Each row carries its own channel's bit, linked or not. An unlinked channel thus has a
    // one-bit row, which setLinkData() does not take for a group.
    for (int row = 1; row <= CHANNEL_COUNT; ++row)
        m_linkMatrix[size_t(row - 1)] |= channelBit(row);

    // Input and output links have separate attributes, and the mode at the moment of sending
    // decides which one gets the matrix.
    const int attribute = inputAndOutputMode ? Melkar_System_LinkMatrixInput : Melkar_System_LinkMatrix;
    qDebug() << "on_linkChanged" << (m_linkMatrix[0] & 0xFF);
    emit evt_dataChanged(newMatrixWrite(attribute, m_linkMatrix));
}

// The reverse of sendLinkMatrix(): row 3 with 0x0014 joins CH5 to leader 3 and then CH3 itself.
// Rows only add links; groups the model already holds are not cleared here.
void WidgetChannel_2::setLinkData(const LinkMatrix& matrix)
{
    m_linkMatrix = matrix;
    CurveDataManager* model = CurveDataManager::instance();
    for (int i = 0; i < CHANNEL_COUNT; ++i) {
        const uint16_t row = m_linkMatrix[size_t(i)];
        const int leader = i + 1;
        // The device's links: each channel keeps what its own record holds.
        for (int k = 1; k <= CHANNEL_COUNT; ++k) {
            if ((row & channelBit(k)) && k != leader)
                model->joinGroupAsIs(k, leader);
        }
        // The leader joins after its members, whether or not its own bit is set.
        if (bitCount(row) > 1)
            model->joinGroupAsIs(leader, leader);
    }
    refreshCurrentLinkUi();
}

// Leaves the matrix all zero, without even the channels' own bits, and sends nothing. A caller
// that wants the device to follow calls sendLinkMatrix(), which fills the rows again.
void WidgetChannel_2::clearLinks()
{
    m_linkMatrix.fill(0);
    CurveDataManager::instance()->clearAllLinks();
    refreshCurrentLinkUi();
    for (WidgetChannelItem_2* item : qAsConst(m_mapChannelItem))
        item->soloSwitch()->setValue(0);
}

// ---- Gain -----------------------------------------------------------------------------

void WidgetChannel_2::on_valueChanged(float value)
{
    auto* sender = qobject_cast<WidgetChannelItem_2*>(this->sender());
    if (!sender)
        return;
    // An empty list means the channel is not linked and gets a single write. Listed pages that
    // have no strip are skipped.
    const QList<int> linked = CurveDataManager::instance()->linkedPages(sender->channel());
    if (linked.isEmpty()) {
        sendChannelDB(sender->channel(), value);
        return;
    }
    // Every member shows the gain and gets it as its own write: a device applies a
    // write to the channel it addresses.
    for (int page : linked) {
        if (WidgetChannelItem_2* item = channelItem(page)) {
            item->on_updateUi(value);
            sendChannelDB(page, value);
        }
    }
}

void WidgetChannel_2::sendChannelDB(int channel, float dB)
{
    qDebug() << "sendChannelDB" << channel;
    // channelBit() and the attribute addresses are meant for channels 1 to 16; any other number
    // sends nothing.
    if (channel < 1 || channel > CHANNEL_COUNT)
        return;
    emit evt_dataChanged(newFloatWrite(channelAttributeId(channel, CHANNEL_GAIN), dB));
}

// ---- EQ bypass within the current group -----------------------------------------------

void WidgetChannel_2::on_passChanged()
{
    qDebug() << "on_passChanged";
    auto* source = qobject_cast<PushButtonSwitch*>(sender());
    if (!source)
        return;
    // The value comes from the switch that emitted the signal, the group from the current channel.
    // The callback gives each linked page's bypass switch, or null where there is no strip.
    copyEqBypassToLinkedPages(m_currentItem->channel(), source->value(), [this](int page) {
        WidgetChannelItem_2* item = channelItem(page);
        return item ? item->passSwitch() : nullptr;
    });
}

// ---- Bridging -------------------------------------------------------------------------

void WidgetChannel_2::on_bridgeChanged()
{
    qDebug() << "on_bridgeChanged" << bridgePairFlags[0] << bridgePairFlags[1] << bridgePairFlags[2]
             << bridgePairFlags[3];
    // Links are cleared before the pairs are applied, and the link matrix is rebuilt after both,
    // so the device is not sent links from before the bridging. The bridge matrix goes out last.
    clearLinks();
    applyBridgePairs(bridgePairFlags);
    sendLinkMatrix();
    sendBridgeMatrix(bridgePairFlags);
    refreshCurrentLinkUi();
}

void WidgetChannel_2::applyBridgePairs(const int (&flags)[BRIDGE_PAIR_COUNT])
{
    // Pair n is made of channels 2n - 1 and 2n, so pair 2 is CH3 and CH4. Both strips exist since
    // the constructor, hence no null check. The second argument of setBridged() sets the odd
    // channel apart from its partner.
    for (int pair = 1; pair <= BRIDGE_PAIR_COUNT; ++pair) {
        WidgetChannelItem_2* first = channelItem(2 * pair - 1);
        WidgetChannelItem_2* second = channelItem(2 * pair);
        if (flags[pair - 1]) {
            first->setBridged(true, true);
            second->setBridged(true, false);
            CurveDataManager::instance()->unlinkPair(2 * pair - 1, 2 * pair);
        } else {
            first->setBridged(false, false);
            second->setBridged(false, false);
        }
    }
}

void WidgetChannel_2::sendBridgeMatrix(const int (&flags)[BRIDGE_PAIR_COUNT])
{
    m_bridgeMatrix.fill(0);
    for (int channel = 1; channel <= BRIDGE_OWN_BIT_CHANNELS; ++channel)
        m_bridgeMatrix[size_t(channel - 1)] = channelBit(channel);
    // A bridged pair adds the even channel's bit to the odd channel's row only. With CH3 and CH4
    // bridged, row 3 is 0x0004 | 0x0008 = 0x000C and row 4 stays 0x0008.
    for (int pair = 1; pair <= BRIDGE_PAIR_COUNT; ++pair) {
        if (flags[pair - 1])
            m_bridgeMatrix[size_t(2 * pair - 2)] |= channelBit(2 * pair);
    }
    qDebug() << "on_bridgeChanged" << (m_bridgeMatrix[0] & 0xFF);
    emit evt_dataChanged(newMatrixWrite(Melkar_System_BridgeMatrix, m_bridgeMatrix));
}

void WidgetChannel_2::setBridgeData(const BridgeMatrix& matrix)
{
    static const char* const pairLogs[BRIDGE_PAIR_COUNT] = {
        "CH12处于桥接状态", "CH34处于桥接状态", "CH56处于桥接状态", "CH78处于桥接状态",
    };
    m_bridgeMatrix = matrix;
    // Cleared first, so that a pair missing from the new matrix ends up unbridged.
    for (int& flag : bridgePairFlags)
        flag = 0;
    // Only the rows of CH1 to CH8 name pairs.
    for (int row = 0; row < 2 * BRIDGE_PAIR_COUNT; ++row) {
        // Two neighbouring rows share one flag: row indexes 2 and 3 both give 1, the pair CH3 and
        // CH4. More than one bit in either row marks the pair as bridged.
        if (bitCount(m_bridgeMatrix[size_t(row)]) > 1) {
            bridgePairFlags[row / 2] = 1;
            qDebug() << pairLogs[row / 2];
        }
    }
    applyBridgePairs(bridgePairFlags);
    refreshCurrentLinkUi();
}

// ---- Solo (the solo switches stay hidden) ---------------------------------------------

void WidgetChannel_2::on_soloValueChanged()
{
    auto* soloed = qobject_cast<WidgetChannelItem_2*>(sender());
    if (!soloed)
        return;
    // A channel being soloed must be heard, so its mute is released first. click() is used to take
    // the same path as a press by the user.
    if (soloed->soloSwitch()->isOn() && soloed->mute() == 1)
        soloed->muteSwitch()->click();
    int soloCount = 0;
    for (WidgetChannelItem_2* item : qAsConst(m_mapChannelItem)) {
        if (item->soloSwitch()->isOn())
            ++soloCount;
    }
    // While a solo is on, unmuted channels without solo get muted; once the last solo goes off,
    // the other muted channels are released. With CH2 and CH4 soloed, ending CH2's solo mutes CH2,
    // and ending CH4's then releases the others while CH4 keeps its state.
    for (WidgetChannelItem_2* item : qAsConst(m_mapChannelItem)) {
        const bool solo = item->soloSwitch()->isOn();
        const bool muted = item->mute() == 1;
        if (soloCount == 0 && item != soloed && !solo && muted)
            item->muteSwitch()->click();
        else if (soloCount > 0 && !solo && !muted)
            item->muteSwitch()->click();
    }
}

// ---- View, delays, language, focus ----------------------------------------------------

void WidgetChannel_2::setInputAndOutput(bool input)
{
    for (WidgetChannelItem_2* item : qAsConst(m_mapChannelItem)) {
        // Only CH15 and CH16 change their enabled state: disabled in the input view, enabled again
        // in the output view.
        if (item->channel() == 15 || item->channel() == 16)
            item->setControlsDisabled(input);
        item->showInputOrOutputName(input);
    }
}

// The delay panel's own text of the value in ms, so that both show one number.
void WidgetChannel_2::on_valueChanged1(int index, float value)
{
    // The index counts from 0, so index 0 is CH1. An index without a strip is ignored.
    if (WidgetChannelItem_2* item = channelItem(index + 1))
        item->delayButton()->setText(QString::number(double(value), 'f', DELAY_MS_DECIMALS));
}

void WidgetChannel_2::on_freqTypeChanged(int index, int value)
{
    Q_UNUSED(index)
    Q_UNUSED(value)
}

void WidgetChannel_2::retranslateUi(int language)
{
    for (WidgetChannelItem_2* item : qAsConst(m_mapChannelItem))
        item->retranslateUi(language);
}

void WidgetChannel_2::appendFocusWidgets(QList<QWidget*>& widgets) const
{
    // QMap iterates in key order, so the focus order runs from CH1 to CH16.
    for (WidgetChannelItem_2* item : m_mapChannelItem)
        item->appendFocusWidget(widgets);
}

// ---- Device values and the preset image ----------------------------------------------

ValueEntry WidgetChannel_2::setChannelGain(int channel, float dB)
{
    WidgetChannelItem_2* item = channelItem(channel);
    // Without a strip the caller gets a default-constructed entry.
    return item ? item->setGain(dB) : ValueEntry();
}

void WidgetChannel_2::setChannelPhase(int channel, uint8_t value)
{
    if (WidgetChannelItem_2* item = channelItem(channel))
        item->setPhase(value);
}

void WidgetChannel_2::setChannelMute(int channel, uint8_t value)
{
    if (WidgetChannelItem_2* item = channelItem(channel))
        item->setMute(value);
}

// Shown and stored only: the page keeps its crossover settings.
void WidgetChannel_2::setChannelFreqType(int channel, int type)
{
    WidgetChannelItem_2* item = channelItem(channel);
    if (!item)
        return;
    // The EQ pages index their presets by the type: a garbled byte must not reach them.
    if (type < FREQ_TYPE_HIGH || type > FREQ_TYPE_FULL) {
        // A rejected type leaves both the strip and freqTypeTable as they were.
        qWarning() << "setChannelFreqType: 频率类型无效" << channel << type;
        return;
    }
    item->setFreqType(type);
    // The table counts channels and types from 0: type 2 on CH3 is stored as freqTypeTable[2] = 1.
    // Channels beyond the table's size have no entry there.
    if (channel <= FREQ_TYPE_TABLE_SIZE)
        freqTypeTable[channel - 1] = type - 1;
}

int WidgetChannel_2::getChannelMute(int channel) const
{
    const WidgetChannelItem_2* item = channelItem(channel);
    return item ? item->mute() : 0;
}

float WidgetChannel_2::getChannelGain(int channel) const
{
    const WidgetChannelItem_2* item = channelItem(channel);
    // NaN cannot be mistaken for a real gain, as 0 dB could. It compares unequal even to itself,
    // so callers have to test for it with an isnan check.
    return item ? item->gain() : std::numeric_limits<float>::quiet_NaN();
}

int WidgetChannel_2::getChannelFreqType(int channel) const
{
    const WidgetChannelItem_2* item = channelItem(channel);
    return item ? item->freqType() : FREQ_TYPE_FULL;
}

int WidgetChannel_2::getChannelPhase(int channel) const
{
    const WidgetChannelItem_2* item = channelItem(channel);
    return item ? item->phase() : 0;
}
