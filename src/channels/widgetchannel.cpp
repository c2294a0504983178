/*
 * Lays out a row of channel strips under three pair-link boxes and keeps gain, selection, link
 * marks and EQ bypass in step between linked channels. A strip's gain change goes through
 * applyGain, which picks the channel to write from the whole-car link or from m_bases and puts the
 * value on the linked strips. Link groups live in CurveDataManager, while m_bases keeps each
 * pair's base so that the pair can be linked again after the whole-car link ends. Groups have to
 * be set before refreshLinkUi reads them, and the current strip's style goes on after it.
 */
#include "channels/widgetchannel.h"

#include "app/uiglobalconfig.h"
#include "channels/channelcontrols.h"
#include "channels/channelrequest.h"
#include "channels/eqbypass.h"
#include "channels/widgetchannelitem.h"
#include "controls/combobox.h"
#include "controls/label.h"
#include "controls/pushbuttonswitch.h"
#include "device/attributetable.h"
#include "device/requestdata.h"
#include "eq/curvedatamanager.h"
#include "platform/clock.h"

#include <QDebug>

#include <limits>

namespace {

// A base code is the base channel plus this.
constexpr int BASE_CODE_OFFSET = 4;
// CH1 to CH4 take part in the whole-car link.
constexpr int WHOLE_LINK_CHANNELS = 4;

} // namespace

WidgetChannel::WidgetChannel(QWidget* parent)
    : Widget(parent)
{
    resize(692, 233);
    const QStringList routeNames = { tr(" 空"), tr(" 前左"), tr(" 前右"), tr(" 后左"),
                                     tr(" 后右"), tr(" 前左+前右"), tr(" 前左+后左"), tr(" 前右+后右") };
    const QString sliderStyle = channelSheet("WidgetChannelSlider");
    const QString sliderActiveStyle = channelSheet("WidgetChannelSlider_ON");
    for (int n = 1; n <= CHANNEL_COUNT; ++n) {
        auto* item = new WidgetChannelItem(channelAttributeId(n, CHANNEL_ROUTING), this);
        m_items.insert(n, item);
        item->init(routeNames, n, 0.0f, 0, 30, 87, 203, sliderStyle, sliderActiveStyle);
    }
    // Six strips fill the row; CH7 is kept but not shown.
    const int w = width() / 6;
    // Both depend on the resize above: 692 / 6 gives strips 115 pixels apart, and 233 * 30 / 233
    // puts them at y 30, below the boxes.
    const int y = height() * 30 / 233;
    for (int k = 0; k < 6; ++k) {
        m_items.value(k + 1)->move(k * w, y);
        m_items.value(k + 1)->show();
    }
    m_items.value(CHANNEL_COUNT)->hide();
    // From here on m_currentItem has to point at a strip, because currentChannel and the link
    // methods use it without a null check.
    m_currentItem = m_items.value(1);
    m_currentItem->setCurrentStyle();
    // Gain comes in as evt_valueChanged, since the links decide which channel is written; the
    // strips' own writes are passed on unchanged through evt_dataChanged.
    for (WidgetChannelItem* item : qAsConst(m_items)) {
        connect(item, &WidgetChannelItem::evt_channelChecked, this, &WidgetChannel::on_channelChecked);
        connect(item, &WidgetChannelItem::evt_valueChanged, this, &WidgetChannel::on_valueChanged);
        connect(item, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
    }

    const int comboX[PAIR_COUNT] = { 100, 329, 559 };
    const int captionX[PAIR_COUNT] = { 23, 253, 482 };
    const QStringList comboItems[PAIR_COUNT] = {
        { tr(" 关"), tr(" 以CH1为基准"), tr(" 以CH2为基准") },
        { tr(" 关"), tr(" 以CH3为基准"), tr(" 以CH4为基准") },
        { tr(" 关"), tr(" 以CH5为基准"), tr(" 以CH6为基准") },
    };
    const QString captions[PAIR_COUNT] = { tr("前声场联调："), tr("后声场联调："), tr("中低音联调：") };
    for (int pair = 0; pair < PAIR_COUNT; ++pair) {
        m_combos[pair] = new Combobox(this);
        // Filled before it is connected: the first item would otherwise reach the
        // device as a link reset.
        m_combos[pair]->init("", comboX[pair], 1, 110, 24, "Combox", comboItems[pair]);
    }
    connect(m_combos[FRONT_PAIR], &Combobox::evt_indexChanged, this, &WidgetChannel::on_currentIndexFront);
    connect(m_combos[REAR_PAIR], &Combobox::evt_indexChanged, this, &WidgetChannel::on_currentIndexMiddle);
    connect(m_combos[BASS_PAIR], &Combobox::evt_indexChanged, this, &WidgetChannel::on_currentIndexBehind);
    for (int pair = 0; pair < PAIR_COUNT; ++pair) {
        m_captions[pair] = new Label(this);
        // A line of the 11px caption font needs 14 pixels.
        m_captions[pair]->init(captions[pair], captionX[pair], 5, 75, 15, channelSheet("WidgetChannelLabelText"));
    }
}

WidgetChannel::~WidgetChannel() = default;

int WidgetChannel::currentChannel() const
{
    return m_currentItem->channel();
}

// ---- Gain -----------------------------------------------------------------------------

void WidgetChannel::sendChannelDB(int channel, float value)
{
    if (channel < 1 || channel > CHANNEL_COUNT)
        return;
    emit evt_dataChanged(newFloatWrite(channelAttributeId(channel, CHANNEL_GAIN), value));
}

// Sends a strip's gain as the links demand and shows it on the strips linked to it. The whole-car
// link comes before the pair links, and a linked change gives at most one write, addressed to the
// base channel.
void WidgetChannel::applyGain(int channel, float value)
{
    if (channel < 1 || channel > CHANNEL_COUNT)
        return;
    const int linkMode = UIGlobalConfig::instance()->linkMode();
    if (channel <= WHOLE_LINK_CHANNELS && linkMode != 0) {
        // With link mode 2, moving CH3 to -6 shows -6 on CH1, CH2 and CH4 and sends one gain
        // write, for CH2. A nonzero mode outside 1 to 4 still moves the strips but sends nothing.
        for (int k = 1; k <= WHOLE_LINK_CHANNELS; ++k) {
            if (k != channel)
                m_items.value(k)->on_updateUi(value);
        }
        if (linkMode >= 1 && linkMode <= WHOLE_LINK_CHANNELS)
            sendChannelDB(linkMode, value);
        return;
    }
    // The last channel belongs to no pair; without this exit the division below would give a pair
    // index past the end of m_bases.
    if (channel == CHANNEL_COUNT) {
        sendChannelDB(channel, value);
        return;
    }
    // CH1 and CH2 give 0, CH3 and CH4 give 1, CH5 and CH6 give 2.
    const Pair pair = Pair((channel - 1) / 2);
    const int base = m_bases[pair];
    if (base == 0) {
        sendChannelDB(channel, value);
        return;
    }
    // For CH3 with base code 8, first is 3 and partner is 4: the write goes to channel 8 - 4 = 4,
    // and the CH4 strip takes the value.
    const int first = 2 * pair + 1;
    const int partner = channel == first ? first + 1 : first;
    sendChannelDB(base - BASE_CODE_OFFSET, value);
    m_items.value(partner)->on_updateUi(value);
}

void WidgetChannel::on_valueChanged(float value)
{
    if (auto* item = qobject_cast<WidgetChannelItem*>(sender()))
        applyGain(item->channel(), value);
}

// Runs a strip's present gain through applyGain as if its slider had just moved, which brings a
// newly linked partner to the base's level.
void WidgetChannel::propagateGain(int channel)
{
    if (WidgetChannelItem* item = channelItem(channel))
        applyGain(channel, item->gain());
}

// ---- Selection and link display -------------------------------------------------------

void WidgetChannel::makeCurrent(int channel)
{
    m_currentItem = m_items.value(channel);
    m_currentItem->setCurrentStyle();
}

// Works from the sender, so it has to be reached through a strip's signal; on_carChecked is the
// way in for a bare channel number. A strip that is already current is ignored, which also ends
// any echo of the selection.
void WidgetChannel::on_channelChecked(int num)
{
    qDebug() << "WidgetChannel::on_channelChecked" << num;
    auto* item = qobject_cast<WidgetChannelItem*>(sender());
    if (!item || item == m_currentItem)
        return;
    qDebug() << "on_channelChecked" << num;
    // Sent before m_currentItem changes, so a directly connected receiver that asks for
    // currentChannel still gets the previous channel.
    emit evt_channelChecked(num);
    refreshLinkUi(num);
    m_currentItem = item;
    m_currentItem->setCurrentStyle();
}

void WidgetChannel::on_carChecked(int num)
{
    WidgetChannelItem* item = channelItem(num);
    if (!item || item == m_currentItem)
        return;
    qDebug() << "on_carChecked" << num;
    emit evt_channelChecked(num);
    refreshLinkUi(num);
    makeCurrent(num);
}

// Marks the strips linked to a channel. The reset also clears the current strip's style, so
// setCurrentStyle has to follow; refreshCurrentLinkUi does both.
void WidgetChannel::refreshLinkUi(int channel)
{
    for (WidgetChannelItem* item : qAsConst(m_items))
        item->setNormalStyle();
    const QList<int> linked = CurveDataManager::instance()->linkedPages(channel);
    for (int page : linked) {
        // A linked page may have no strip here, hence the null check.
        if (WidgetChannelItem* item = channelItem(page))
            item->setLinkedStyle();
    }
}

void WidgetChannel::refreshCurrentLinkUi()
{
    refreshLinkUi(m_currentItem->channel());
    m_currentItem->setCurrentStyle();
}

// ---- Pair links -----------------------------------------------------------------------

void WidgetChannel::on_currentIndexFront(int num)
{
    changePairLink(FRONT_PAIR, num, "on_currentIndexFront");
}

// Serves the rear pair, CH3 and CH4; on_currentIndexBehind serves the mid-bass pair, CH5 and CH6.
void WidgetChannel::on_currentIndexMiddle(int num)
{
    changePairLink(REAR_PAIR, num, "on_currentIndexMiddle");
}

void WidgetChannel::on_currentIndexBehind(int num)
{
    changePairLink(BASS_PAIR, num, "on_currentIndexBehind");
}

// Handles a choice in a pair's box: 0 unlinks, 1 takes the pair's first channel as base and 2 its
// second. The base is stored and the choice sent even while the whole-car link holds the pair, but
// the groups, selection, gain and bypass are then left alone.
void WidgetChannel::changePairLink(Pair pair, int num, const char* slotName)
{
    qDebug() << slotName;
    // Changes that arrive before initialisation is done alter no link and send nothing.
    if (!UIGlobalConfig::instance()->isInitDone())
        return;
    const int first = 2 * pair + 1;
    const int second = first + 1;
    // For the rear pair first is 3 and second is 4, so choice 2 stores 4 + 4 = 8. relinkPairs
    // later reads this code when the whole-car link is switched off.
    if (num == 1)
        m_bases[pair] = first + BASE_CODE_OFFSET;
    else if (num == 2)
        m_bases[pair] = second + BASE_CODE_OFFSET;
    else if (num == 0)
        m_bases[pair] = 0;

    // The whole-car link holds CH1 to CH4 while it is on; the mid-bass pair is free.
    const bool pairFree = UIGlobalConfig::instance()->linkMode() == 0 || pair == BASS_PAIR;
    CurveDataManager* model = CurveDataManager::instance();
    if (pairFree && (num == 1 || num == 2)) {
        const int base = num == 1 ? first : second;
        const int partner = num == 1 ? second : first;
        // Both channels join the group before anything is announced or drawn, because
        // refreshLinkUi takes its marks from the model.
        model->setLinkGroup(first, base);
        model->setLinkGroup(second, base);
        emit evt_channelChecked(base);
        refreshLinkUi(base);
        // Relies on m_bases being set above: applyGain then writes the base's gain and copies it
        // to the partner's strip.
        propagateGain(base);
        makeCurrent(base);
        // makeCurrent has just run, so the current switch is the base's and its value wins. Equal
        // values need no write, which also saves the pause.
        PushButtonSwitch* partnerSwitch = m_items.value(partner)->passSwitch();
        PushButtonSwitch* currentSwitch = m_currentItem->passSwitch();
        if (partnerSwitch && currentSwitch && partnerSwitch->value() != currentSwitch->value()) {
            sendEqBypass(partnerSwitch, currentSwitch->value());
            Clock::sleepMs(EQ_BYPASS_COPY_PAUSE_MS);
        }
    } else if (pairFree && num == 0) {
        model->setLinkGroup(first, 0);
        model->setLinkGroup(second, 0);
        emit evt_channelChecked(first);
        refreshLinkUi(first);
        makeCurrent(first);
    }

    RequestData* data = newByteWrite(VALUE_TYPE_BYTE, PAIR_LINK_ATTRIBUTES[pair], uint8_t(num));
    qDebug() << (QString(slotName) + " 联调= ") << num;
    emit evt_dataChanged(data);
}

// Takes over a pair link without sending a write, changing the selection or copying gain and
// bypass, unlike changePairLink. Index 2 for the mid-bass pair gives group 6 and base code 10; an
// index outside 0 to 2 changes nothing.
void WidgetChannel::applyPairLink(Pair pair, int index)
{
    const int first = 2 * pair + 1;
    const int second = first + 1;
    int group = 0;
    if (index == 1)
        group = first;
    else if (index == 2)
        group = second;
    else if (index != 0)
        return;
    m_bases[pair] = group == 0 ? 0 : group + BASE_CODE_OFFSET;
    CurveDataManager::instance()->setLinkGroup(first, group);
    CurveDataManager::instance()->setLinkGroup(second, group);
    // An unlinked pair has no base, so its first channel stands in for the marks.
    refreshLinkUi(group == 0 ? first : group);
}

void WidgetChannel::applyFrontLink(int index)
{
    applyPairLink(FRONT_PAIR, index);
}

void WidgetChannel::applyRearLink(int index)
{
    applyPairLink(REAR_PAIR, index);
}

void WidgetChannel::applyBassLink(int index)
{
    applyPairLink(BASS_PAIR, index);
}

void WidgetChannel::setFrontLinkIndex(int index)
{
    m_combos[FRONT_PAIR]->setCurrentIndexNoEmit(index);
}

void WidgetChannel::setRearLinkIndex(int index)
{
    m_combos[REAR_PAIR]->setCurrentIndexNoEmit(index);
}

void WidgetChannel::setBassLinkIndex(int index)
{
    m_combos[BASS_PAIR]->setCurrentIndexNoEmit(index);
}

// Writes 0 to each pair link and to the whole-car link; m_bases, the boxes and the link groups are
// not changed here.
void WidgetChannel::resetLinkSettings()
{
    for (int attribute : PAIR_LINK_ATTRIBUTES)
        emit evt_dataChanged(newByteWrite(VALUE_TYPE_BYTE, attribute, 0));
    emit evt_dataChanged(newByteWrite(VALUE_TYPE_BYTE, WHOLE_LINK_ATTRIBUTE, 0));
}

// ---- Whole-car link -------------------------------------------------------------------

void WidgetChannel::on_linkWholeChanged(CONFIG_LINK_DEBUG value)
{
    // The device gets the mode from the connection panel's own write.
    linkWhole(int(value), true);
}

// Takes over a mode without the gain and bypass writes that on_linkWholeChanged adds; modes 0 to 4
// still move the selection.
void WidgetChannel::applyWholeLink(int mode)
{
    linkWhole(mode, false);
}

// Restores the groups of the pairs that have a stored base. Each one is also selected, so the last
// linked pair decides the current strip: codes 5, 0 and 10 select CH1 and then CH6.
void WidgetChannel::relinkPairs()
{
    for (int pair = 0; pair < PAIR_COUNT; ++pair) {
        if (m_bases[pair] == 0)
            continue;
        const int base = m_bases[pair] - BASE_CODE_OFFSET;
        CurveDataManager::instance()->setLinkGroup(2 * pair + 1, base);
        CurveDataManager::instance()->setLinkGroup(2 * pair + 2, base);
        emit evt_channelChecked(base);
        refreshLinkUi(base);
        makeCurrent(base);
    }
}

// Modes 1 to 4 group CH1 to CH4 around the channel of that number, 0 dissolves the group, and
// other modes just redraw the marks. With propagate the base's gain and the current strip's bypass
// are sent on as well.
void WidgetChannel::linkWhole(int mode, bool propagate)
{
    CurveDataManager* model = CurveDataManager::instance();
    if (mode >= 1 && mode <= WHOLE_LINK_CHANNELS) {
        for (int k = 1; k <= WHOLE_LINK_CHANNELS; ++k)
            model->setLinkGroup(k, mode);
        // The base becomes current first, because its slider value is what the loop below copies
        // to the other three strips.
        m_currentItem = m_items.value(mode);
        for (int k = 1; k <= WHOLE_LINK_CHANNELS; ++k) {
            if (k != mode)
                m_items.value(k)->on_updateUi(m_currentItem->sliderValue());
        }
        emit evt_channelChecked(mode);
        // applyGain reads the link mode from UIGlobalConfig, not from this argument, so the
        // configuration must already hold the new mode for the whole-car rule to apply.
        if (propagate)
            propagateGain(mode);
        // Any member would do here: CH1 is in the group whatever the mode.
        refreshLinkUi(1);
        m_currentItem->setCurrentStyle();
    } else if (mode == 0) {
        for (int k = 1; k <= WHOLE_LINK_CHANNELS; ++k)
            model->setLinkGroup(k, 0);
        emit evt_channelChecked(1);
        refreshLinkUi(1);
        makeCurrent(1);
        // Has to come after the groups are cleared, or the loop above would wipe the front and
        // rear pairs again.
        relinkPairs();
    } else {
        refreshLinkUi(1);
        m_currentItem->setCurrentStyle();
    }
    // Runs last, since it starts from the strip the branches above made current. Three linked
    // pages with switches mean three pauses of 40 ms, about 120 ms before this returns.
    if (propagate)
        copyBypassToGroup();
}

// ---- EQ bypass ------------------------------------------------------------------------

void WidgetChannel::copyBypass(int value)
{
    // The group is that of the current strip, so m_currentItem has to be right before a value is
    // copied.
    copyEqBypassToLinkedPages(m_currentItem->channel(), value, [this](int page) {
        WidgetChannelItem* item = channelItem(page);
        return item ? item->passSwitch() : nullptr;
    });
}

// Copied even where equal.
void WidgetChannel::copyBypassToGroup()
{
    if (PushButtonSwitch* currentSwitch = m_currentItem->passSwitch())
        copyBypass(currentSwitch->value());
}

void WidgetChannel::on_passChanged()
{
    qDebug() << "on_passChanged";
    if (auto* source = qobject_cast<PushButtonSwitch*>(sender()))
        copyBypass(source->value());
}

void WidgetChannel::on_allEnable(bool flag)
{
    for (WidgetChannelItem* item : qAsConst(m_items))
        item->setMuteState(flag);
}

// ---- Texts, focus, values -------------------------------------------------------------

void WidgetChannel::retranslateUi(int language)
{
    m_captions[FRONT_PAIR]->setText(tr("前声场联调："));
    m_captions[REAR_PAIR]->setText(tr("后声场联调："));
    m_captions[BASS_PAIR]->setText(tr("中低音联调："));
    const QString bases[PAIR_COUNT][2] = {
        { tr(" 以CH1为基准"), tr(" 以CH2为基准") },
        { tr(" 以CH3为基准"), tr(" 以CH4为基准") },
        { tr(" 以CH5为基准"), tr(" 以CH6为基准") },
    };
    // The texts must keep the constructor's order, because the position in the box is the link
    // code: 0 off, 1 first channel, 2 second.
    for (int pair = 0; pair < PAIR_COUNT; ++pair) {
        m_combos[pair]->setItemText(0, tr(" 关"));
        m_combos[pair]->setItemText(1, bases[pair][0]);
        m_combos[pair]->setItemText(2, bases[pair][1]);
    }
    for (WidgetChannelItem* item : qAsConst(m_items))
        item->retranslateUi(language);
}

void WidgetChannel::appendFocusWidgets(QList<QWidget*>& widgets) const
{
    for (WidgetChannelItem* item : m_items)
        item->appendFocusWidget(widgets);
}

ValueEntry WidgetChannel::setChannelGain(int channel, float dB)
{
    WidgetChannelItem* item = channelItem(channel);
    return item ? item->setGain(dB) : ValueEntry();
}

float WidgetChannel::getChannelGain(int channel) const
{
    const WidgetChannelItem* item = channelItem(channel);
    // A channel without a strip gives NaN, which equals nothing, itself included, so callers have
    // to test with std::isnan.
    return item ? item->gain() : std::numeric_limits<float>::quiet_NaN();
}

void WidgetChannel::setChannelMute(int channel, uint8_t value)
{
    if (WidgetChannelItem* item = channelItem(channel))
        item->setMute(value);
}

void WidgetChannel::setChannelPhase(int channel, uint8_t value)
{
    if (WidgetChannelItem* item = channelItem(channel))
        item->setPhase(value);
}

int WidgetChannel::getChannelMute(int channel) const
{
    const WidgetChannelItem* item = channelItem(channel);
    // Here a missing strip gives 0, which can't be told from a strip whose value is 0;
    // getChannelPhase does the same.
    return item ? item->mute() : 0;
}

int WidgetChannel::getChannelPhase(int channel) const
{
    const WidgetChannelItem* item = channelItem(channel);
    return item ? item->phase() : 0;
}
