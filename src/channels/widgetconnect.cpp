/*
 * Lets the user choose the whole-car link mode and a USB device, and offers a reset of the
 * outputs. A choice in the link box is stored in UIGlobalConfig, sent as a device write and then
 * announced by a signal, whereas a USB choice is only stored. The reset slots send a write and
 * then ask for the view's modules to be read again. The panel does not talk to the device itself:
 * its requests leave through evt_dataChanged and evt_systemFunc.
 */
#include "channels/widgetconnect.h"

#include "app/uiglobalconfig.h"
#include "channels/channelcontrols.h"
#include "channels/channelrequest.h"
#include "controls/combobox.h"
#include "controls/label.h"
#include "controls/prompt.h"
#include "controls/pushbutton.h"
#include "controls/pushbuttonconnect.h"
#include "device/attributetable.h"
#include "device/requestdata.h"

#include <QDebug>

namespace {

// Values of the channel-reset write (attribute 2).
constexpr uint8_t RESET_CLEAR_OUTPUTS = 0xC0;
constexpr uint8_t RESET_DEFAULT_OUTPUTS = 0xC1;

} // namespace

WidgetConnect::WidgetConnect(QWidget* parent)
    : Widget(parent)
{
    m_caption = new Label(this);
    // A line of the 12px caption font needs 15 pixels.
    m_caption->init(tr("整车调联："), 2, 4, 90, 16, channelSheet("WidgetConnectLabelText"));
    m_linkCombo = new Combobox(this);
    m_linkCombo->init("", 0, 28, 125, 24, "WidgetConnectCombox", linkItems());
    m_usbCombo = new Combobox(this);
    m_usbCombo->init("", 0, 163, 125, 24, "WidgetConnectCombox", {});
    // Connected after the link box is filled, as filling an empty box selects entry 0 and would
    // send a write that turns the link off.
    connect(m_linkCombo, &Combobox::evt_indexChanged, this, &WidgetConnect::on_ComboboxLinkIndex);
    connect(m_usbCombo, &Combobox::evt_indexChanged, this, &WidgetConnect::on_ComboboxUSBIndex);

    m_connectButton = new PushButtonConnect(this);
    // PushButtonConnect has an init of its own that takes a style sheet, so the base version,
    // which takes text and geometry, is called by its qualified name.
    m_connectButton->PushButton::init(tr("未连接"), 0, 195, 127, 34);
    m_connectButton->init(channelSheet("WidgetTitleDisconnect"));
    connect(m_connectButton, &PushButton::evt_dataChanged, this, &Widget::evt_dataChanged);
    connect(m_connectButton, &PushButton::evt_systemFunc, this, &Widget::evt_systemFunc);
    resize(127, 233);
}

// The position in this list is the link mode that is stored, sent and cast to CONFIG_LINK_DEBUG,
// so entries must not be reordered.
QStringList WidgetConnect::linkItems() const
{
    return { tr(" 关"), tr(" 以前左为基准"), tr(" 以前右为基准"), tr(" 以后左为基准"), tr(" 以后右为基准") };
}

void WidgetConnect::on_ComboboxLinkIndex(int index)
{
    UIGlobalConfig::instance()->setLinkMode(index);
    RequestData* data = newByteWrite(VALUE_TYPE_BYTE, WHOLE_LINK_ATTRIBUTE, uint8_t(index));
    qDebug() << "on_ComboboxLinkIndex 联调= " << index;
    emit evt_dataChanged(data);
    emit evt_linkWholeChanged(CONFIG_LINK_DEBUG(index));
}

void WidgetConnect::on_ComboboxUSBIndex(int index)
{
    qDebug() << "on_ComboboxUSBIndex" << index;
    UIGlobalConfig::instance()->setUsbIndex(index);
}

void WidgetConnect::on_resetButtonClick()
{
    qDebug() << "重置";
    const QString buttons[] = { tr("清空"), tr("默认"), tr("取消") };
    // The answer is the button's position in the array: 0 clears, 1 restores the defaults, and any
    // other value changes nothing.
    const int choice = Prompt::current().ask(this, choiceBox(tr("  提示"), tr("输出配置清空或恢复默认"), buttons,
                                                             channelSheet("PushButtonDialog"),
                                                             channelSheet("WidgetDlgResetLabel")));
    if (choice == 0)
        on_resetClear();
    else if (choice == 1)
        on_resetDefault();
    qDebug() << (choice == 0 || choice == 1 ? "确定" : "取消");
}

void WidgetConnect::resetOutputs(uint8_t value)
{
    RequestData* data = newByteWrite(VALUE_TYPE_BYTE, Melkar_System_ChannelReset, value);
    qDebug() << "重置通道 = " << value;
    // The write has to go out before the read below; the other way round, the screens would be
    // filled with values from before the reset.
    emit evt_dataChanged(data);
    // The screens show the current view: its modules are read again.
    emit evt_systemFunc(newReadViewModules(), false);
}

void WidgetConnect::on_resetClear()
{
    resetOutputs(RESET_CLEAR_OUTPUTS);
}

void WidgetConnect::on_resetDefault()
{
    resetOutputs(RESET_DEFAULT_OUTPUTS);
}

void WidgetConnect::setLinkMode(int mode)
{
    // Stored here because the silent index change below does not run on_ComboboxLinkIndex.
    UIGlobalConfig::instance()->setLinkMode(mode);
    m_linkCombo->setCurrentIndexNoEmit(mode);
}

// Adding the first item to the emptied box selects it, so the list ends on USB1 and
// on_ComboboxUSBIndex stores index 0; an earlier choice is not kept. A count of 0 leaves the list
// empty.
void WidgetConnect::setUsbDeviceCount(int count)
{
    m_usbCombo->clear();
    for (int n = 1; n <= count; ++n)
        m_usbCombo->addItem(QString("USB%1").arg(n));
}

void WidgetConnect::setConnected(bool connected)
{
    m_connectButton->on_statusChanged(connected);
}

void WidgetConnect::setLinkEnabled(bool enabled)
{
    m_linkCombo->setEnabled(enabled);
}

void WidgetConnect::setConnectEnabled(bool enabled)
{
    m_connectButton->setEnabled(enabled);
}

void WidgetConnect::retranslateUi(int language)
{
    m_caption->setText(tr("整车调联："));
    const QStringList items = linkItems();
    // Texts are replaced in place; clearing and refilling the box would change the selection and
    // send a link write.
    for (int i = 0; i < items.size(); ++i)
        m_linkCombo->setItemText(i, items.at(i));
    m_connectButton->retranslate(language);
}
