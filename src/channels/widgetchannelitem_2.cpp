/*
 * Builds one channel strip and turns its controls' changes into device writes or signals. The
 * constructor creates the child controls, and init then gives them geometry, styles, attributes
 * and connections, so init has to run before the strip is used. A user's choice enters through the
 * on_ slots, while values from outside enter through the setters. The frequency type is held in
 * several places, the combo box, m_freqType and CurveDataManager, and both paths must keep these
 * in step. The style setters finish with applyComboRule, which decides whether the type may be
 * changed.
 */
#include "channels/widgetchannelitem_2.h"

#include "app/stylesheetregistry.h"
#include "channels/channelcontrols.h"
#include "channels/channelglobals.h"
#include "channels/channelrequest.h"
#include "controls/combobox.h"
#include "controls/label.h"
#include "controls/lineeditnum.h"
#include "controls/pushbuttonchannel.h"
#include "controls/widget.h"
#include "controls/pushbuttonswitch.h"
#include "controls/pushbuttonswitchtext.h"
#include "controls/slider.h"
#include "device/attributetable.h"
#include "device/requestdata.h"
#include "eq/curvedatamanager.h"
#include "eq/eqglobals.h"

#include <QDebug>

#include <cstdint>

// Offset of the frequency type from the strip's attribute base.
constexpr int FREQ_TYPE_OFFSET = 39;

// The link switch carries the link-matrix id, but the strip never sends it: the row
// sends the whole matrix.
constexpr int LINK_SWITCH_ATTRIBUTE = Melkar_System_LinkMatrix;

// Only creates the controls; as children of the strip they are deleted with it by Qt. The gain
// slider and the gain edit are tied together here, before init gives both the same attribute.
WidgetChannelItem_2::WidgetChannelItem_2(int attributeBase, QWidget* parent)
    : ChannelStrip(attributeBase, parent)
{
    qDebug() << "WidgetChannelItem_2" << attributeBase;
    m_channelButton = new PushButtonChannel(this);
    m_freqTypeCombo = new Combobox(this);
    m_gainSlider = new Slider(this);
    m_muteSwitch = new PushButtonSwitch(this);
    m_soloSwitch = new PushButtonSwitch(this);
    m_soloSwitch->hide();
    m_phaseSwitch = new PushButtonSwitchText(this);
    m_gainEdit = new LineEditNum(this);
    shareModel(m_gainSlider, m_gainEdit);
    m_linkSwitch = new PushButtonSwitch(this);
    m_channelLabel = new Label(this);
    m_delayCaption = new Label(this);
    m_delayButton = new PushButtonChannel(this);
    m_gainSlider->setOrientation(Qt::Vertical);
    m_gainSlider->setTickPosition(QSlider::TicksLeft);
}

// Call it once: a second call would append the type names again and double the connections, so
// that one click would be handled twice. The position of each control is relative to the strip,
// whose own place is x, y.
void WidgetChannelItem_2::init(const QStringList& typeNames, int channel, float gain, int x, int y, int w,
                               int h, const QString& sliderStyle, const QString& sliderActiveStyle)
{
    move(x, y);
    resize(w, h);
    m_channel = channel;
    const QString name = QString("CH%1").arg(channel);

    m_freqTypeCombo->init("", 2, 26, 64, 24, channelSheet("WidgetChannelCombox"), typeNames);
    // A narrower arrow and padding than elsewhere leave room for " 中高频".
    StyleSheetRegistry::apply(m_freqTypeCombo, channelSheet("WidgetChannelCombox"));
    // Types count from 1 and list entries from 0, so the initial type 6 selects entry 5. The names
    // must already be in the list, as an index beyond its end would leave nothing selected.
    m_freqTypeCombo->setCurrentIndexNoEmit(m_freqType - 1);
    CurveDataManager::instance()->setType(channel, m_freqType);
    // Connected only after the list is filled: adding the first item to an empty box selects entry
    // 0, and the slot would take that for a choice of type 1, overwriting m_freqType and emitting
    // a write.
    connect(m_freqTypeCombo, &Combobox::evt_indexChanged, this, &WidgetChannelItem_2::on_ComboboxIndexChanged);

    const ValueAttribute gainAttr = channelGainAttribute(m_attributeBase + GAIN_OFFSET, gain);
    m_gainEdit->init(33, 172, 32, 20, channelSheet("WidgetChannelLineEdit"), gainAttr);
    m_gainSlider->init(0, 57, 45, 105, sliderStyle, gainAttr, sliderActiveStyle);

    const SwitchAttribute muteAttr = byteSwitchAttribute(m_attributeBase + MUTE_OFFSET);
    m_muteSwitch->init("", 0, 172, 32, 20, channelSheet("WidgetChannelMute"), channelSheet("WidgetChannelMute_OFF"), muteAttr);
    m_soloSwitch->init("", 43, 134, 20, 20, channelSheet("PushButtonSwitchSolo_on"), channelSheet("PushButtonSwitchSolo_off"),
                       muteAttr);
    m_phaseSwitch->init("正相", "反相", 34, 70, 32, 20, channelSheet("WidgetChannelButtondB_ON"),
                        channelSheet("WidgetChannelButtondB_OFF"), byteSwitchAttribute(m_attributeBase + PHASE_OFFSET));
    connect(m_muteSwitch, &PushButtonSwitch::evt_valueChanged, this, &WidgetChannelItem_2::on_MuteSwitchChanged);
    connect(m_soloSwitch, &PushButtonSwitch::evt_valueChanged, this, &WidgetChannelItem_2::evt_SoloChanged);

    m_channelButton->init(name, 2, 0, 64, 24, channelSheet("WidgetChannelButton_ON"), channelSheet("WidgetChannelButton_OFF"),
                          channelSheet("WidgetChannelButton_LINK"), channelButtonData(channel));
    // Centred on the link switch; a line of the 11px font needs 14 pixels.
    m_channelLabel->init(name, 28, 203, 40, 14, channelSheet("WidgetChannelLabelText"));
    m_linkSwitch->init("", 2, 200, 20, 20, channelSheet("WidgetChannelLink_ON"), channelSheet("WidgetChannelLink_OFF"),
                       byteSwitchAttribute(LINK_SWITCH_ATTRIBUTE));
    keepRound(m_linkSwitch);

    connect(m_linkSwitch, &PushButtonSwitch::evt_valueChanged, this, &WidgetChannelItem_2::on_linkChecked);
    connectStrip();

    m_delayCaption->init(tr("延时"), 34, 110, 32, 20, channelSheet("WidgetChannelLabelText"));
    m_delayCaption->setAlignment(Qt::AlignCenter);
    // The delay panel's three decimals: "19.992" needs 30 pixels of the 10px font, so the
    // button takes the column's width, as the phase switch above it does.
    const QString delayStyle = channelSheet("WidgetChannelButton") + QStringLiteral("PushButtonChannel{font-size:10px;}");
    // The same sheet is given for the on, off and linked looks, so the readout does not change
    // with the button's state.
    m_delayButton->init("0.000", 34, 130, 32, 20, delayStyle, delayStyle, delayStyle, nullptr);
    connect(m_delayButton, &PushButtonChannel::evt_click, this, &WidgetChannelItem_2::on_channelChecked1);
}

// Read from the combo box, not from m_freqType: entry 0 gives type 1, and a box with nothing
// selected (-1) gives 0.
int WidgetChannelItem_2::freqType() const
{
    return m_freqTypeCombo->currentIndex() + 1;
}

// Shows a type set from outside: type 3 selects entry 2 without running on_ComboboxIndexChanged,
// so nothing is written or signalled. That is why the field and CurveDataManager are updated here
// as well. The type is not checked, so pass one that the list contains, counted from 1.
void WidgetChannelItem_2::setFreqType(int type)
{
    m_freqType = type;
    m_freqTypeCombo->setCurrentIndexNoEmit(type - 1);
    CurveDataManager::instance()->setType(m_channel, type);
}

int WidgetChannelItem_2::mute() const
{
    return m_muteSwitch->value();
}

void WidgetChannelItem_2::setMute(uint8_t value)
{
    m_muteSwitch->setValue(value);
}

// Of bridged channels only the first stays usable; the other is disabled as a whole and its link
// switch is turned off. Ending the bridge enables the strip again but does not bring back the
// former link state.
void WidgetChannelItem_2::setBridged(bool bridged, bool isFirst)
{
    if (!bridged || isFirst) {
        setEnabled(true);
    } else {
        setEnabled(false);
        m_linkSwitch->setValue(0);
    }
    m_bridged = bridged;
}

// Works on the single controls rather than on the strip, so it is independent of setBridged: a
// control is usable only if both allow it. Passing false also enables the type combo box whatever
// applyComboRule decided; the next call of a style setter applies the rule again.
void WidgetChannelItem_2::setControlsDisabled(bool disabled)
{
    const QList<QWidget*> controls = { m_channelButton, m_freqTypeCombo, m_gainSlider, m_muteSwitch,
                                       m_phaseSwitch, m_delayCaption, m_gainEdit, m_delayButton,
                                       m_linkSwitch, m_channelLabel };
    for (QWidget* control : controls)
        control->setEnabled(!disabled);
}

// The current and the linked style both show the link switch on and differ in the channel button;
// the normal style shows it off. Update the link group in CurveDataManager before calling any of
// the three, because applyComboRule reads it.
void WidgetChannelItem_2::setCurrentStyle()
{
    m_channelButton->setOn();
    m_linkSwitch->setValue(1);
    applyComboRule();
}

void WidgetChannelItem_2::setNormalStyle()
{
    m_channelButton->setOff();
    m_linkSwitch->setValue(0);
    applyComboRule();
}

void WidgetChannelItem_2::setLinkedStyle()
{
    m_channelButton->setLink();
    m_linkSwitch->setValue(1);
    applyComboRule();
}

// A linked channel keeps its type: the group was formed among channels of one type.
// Channels 15 and 16 have no input to stand for in the input view.
void WidgetChannelItem_2::applyComboRule()
{
    if (CurveDataManager::instance()->linkGroup(m_channel) > 0) {
        m_freqTypeCombo->setEnabled(false);
        return;
    }
    // Enabled first, since an earlier call may have disabled the box while the channel was linked
    // or the other view was shown.
    m_freqTypeCombo->setEnabled(true);
    if ((m_channel == 15 || m_channel == 16) && inputAndOutputMode)
        m_freqTypeCombo->setEnabled(false);
}

// Button and bottom label carry the same text, so they are changed together.
void WidgetChannelItem_2::showInputOrOutputName(bool input)
{
    const QString text = channelLabelText(m_channel, input);
    m_channelButton->setText(text);
    m_channelLabel->setText(text);
}

QVariantMap WidgetChannelItem_2::initChannelTextMap() const
{
    return channelTextMap();
}

void WidgetChannelItem_2::retranslateUi(int language)
{
    Q_UNUSED(language)
    m_phaseSwitch->setValue(uint8_t(m_phaseSwitch->value()));
    const QStringList names = { tr(" 高频"), tr(" 中频"), tr(" 低频"), tr(" 中高频"), tr(" 中低频"), tr(" 全频") };
    // The names must stay in the order of the types, entry 0 being type 1. The loop stops at the
    // shorter of the two lists, and replacing texts in place keeps the selected index, so no type
    // write results.
    for (int i = 0; i < names.size() && i < m_freqTypeCombo->count(); ++i)
        m_freqTypeCombo->setItemText(i, names.at(i));
    m_delayCaption->setText(tr("延时"));
}

void WidgetChannelItem_2::on_MuteSwitchChanged()
{
    RequestData* data = newSwitchWrite(*m_muteSwitch);
    qDebug() << "on_MuteSwitchChanged 静音= " << m_muteSwitch->value();
    emit evt_dataChanged(data);
}

// The table keeps the index from 0, everything else the type from 1: entry 2 chosen on channel 5
// stores 2 in freqTypeTable[4], while m_freqType, the device write and the signal carry 3. Local
// state is updated before the signals, so that directly connected slots already see the new type.
void WidgetChannelItem_2::on_ComboboxIndexChanged(int index)
{
    // Guards the array access only; a channel outside the table still has its type stored and
    // sent.
    if (m_channel >= 1 && m_channel <= FREQ_TYPE_TABLE_SIZE)
        freqTypeTable[m_channel - 1] = index;
    m_freqType = index + 1;
    CurveDataManager::instance()->setType(m_channel, index + 1);
    emit evt_dataChanged(newByteWrite(VALUE_TYPE_BYTE, m_attributeBase + FREQ_TYPE_OFFSET, uint8_t(index + 1)));
    emit evt_freqTypeChanged(m_channel, index + 1);
}

// Only channels of the current page's type may join or leave its group.
void WidgetChannelItem_2::on_linkChecked()
{
    // The switch has already changed when this runs. A refused click is therefore answered by
    // showing it off, and the row hears nothing of it.
    if (CurveDataManager::instance()->isSameTypeAsCurrent(m_channel))
        emit evt_linkChanged(m_linkSwitch->value());
    else
        m_linkSwitch->setValue(0);
}

void WidgetChannelItem_2::on_channelChecked1()
{
    emit evt_channelChecked1(m_channel);
}

// No timer is started on a strip; an event would switch the edit's second relay of
// its value on or off.
void WidgetChannelItem_2::timerEvent(QTimerEvent* event)
{
    Q_UNUSED(event)
    m_relayToggle = !m_relayToggle;
    // The first event connects, the second disconnects, and so on. Keeping the handle removes just
    // this connection and leaves others between the same edit and strip alone.
    if (m_relayToggle)
        m_relayConnection =
            connect(m_gainEdit, &LineEdit::evt_valueChanged, this, &WidgetChannelItem_2::evt_valueChanged);
    else
        disconnect(m_relayConnection);
}
