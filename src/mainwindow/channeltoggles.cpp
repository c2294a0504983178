/*
 * Builds the column of channel toggles with its two scroll arrows and reports which channels are
 * switched on. The constructor creates one button per channel and hands it to the scroll column. A
 * switched toggle raises evt_changed, which carries no channel, so the receiver asks
 * checkedChannels for the whole selection. The list of toggles is kept in channel order, and
 * setView relies on that order to find a toggle's channel.
 */
#include "mainwindow/channeltoggles.h"

#include "app/stylesheetregistry.h"
#include "channels/channelglobals.h"
#include "controls/pushbuttonswitch.h"
#include "controls/switchattribute.h"
#include "controls/widget.h"
#include "controls/widgetscroll2.h"

#include <QPushButton>

namespace {

constexpr int COLOR_COUNT = 16;
constexpr int COLUMN_TOP = 78;
constexpr int COLUMN_ROWS = 11;
// Entry n - 1 is the on colour of channel n: channel 1 takes #5FC900, channel 16 #D688FF.
const QString channelColors[COLOR_COUNT] = {
    QStringLiteral("#5FC900"), QStringLiteral("#DCAE4C"), QStringLiteral("#10A595"), QStringLiteral("#2E64E0"),
    QStringLiteral("#A32EE0"), QStringLiteral("#D22874"), QStringLiteral("#6F65F5"), QStringLiteral("#18D8DB"),
    QStringLiteral("#FF8400"), QStringLiteral("#44AAFA"), QStringLiteral("#178320"), QStringLiteral("#6B270D"),
    QStringLiteral("#FF7671"), QStringLiteral("#FFBD77"), QStringLiteral("#C17C00"), QStringLiteral("#D688FF"),
};

const QString scrollUpStyle = QStringLiteral(
    "QPushButton {border-image:url(:/res/img/Ovrid_PC/upper.png);}"
    "QPushButton:pressed{border-image:url(:/res/img/Ovrid_PC/upper_click.png);}");
const QString scrollDownStyle = QStringLiteral(
    "QPushButton {border-image:url(:/res/img/Ovrid_PC/under.png);}"
    "QPushButton:pressed{border-image:url(:/res/img/Ovrid_PC/under_click.png);}");

// The toggles are 13 pixels high and 14 apart: a 10px font fills them, with no border.
const QString toggleOffStyle = QStringLiteral(
    "PushButtonSwitch{font-size:10px;color:#575757;background-color:#393939;border:none;}"
    "PushButtonSwitch:disabled{font-size:10px;color:#575757;background-color:rgb(71,68,67);border:none;}");
// %1 takes the channel's colour. The disabled rule equals the one in toggleOffStyle, so a disabled
// toggle looks the same on or off.
const QString toggleOnStyle = QStringLiteral(
    "PushButtonSwitch{font-size:10px;color:#FFFFFF;background-color:%1;border:none;}"
    "PushButtonSwitch:disabled{font-size:10px;color:#575757;background-color:rgb(71,68,67);border:none;}");

} // namespace

ChannelToggles::ChannelToggles(Widget* window, int channels, int channelLimit)
    : QObject(window)
{
    // Eleven whole rows between the arrows, none under them: the column ends above the
    // down arrow, on the last row's lower edge, and both arrows keep to the page.
    m_column = new WidgetScroll2(window);
    // The - 1 drops the gap under the last row: at a pitch of 14, 11 rows give 153 pixels, from 78
    // to 230.
    m_column->setGeometry(985, COLUMN_TOP, 35, COLUMN_ROWS * WidgetScroll2::ITEM_PITCH - 1);
    m_scrollUp = new QPushButton(window);
    m_scrollUp->setGeometry(985, COLUMN_TOP - 13, 35, 13);
    // A click on an arrow leaves the keyboard focus where it is, for example in a number editor.
    m_scrollUp->setFocusPolicy(Qt::NoFocus);
    StyleSheetRegistry::apply(m_scrollUp, scrollUpStyle);
    m_scrollDown = new QPushButton(window);
    // QRect::bottom() is the last row of pixels inside the rectangle, so + 1 puts the arrow
    // directly below the column.
    m_scrollDown->setGeometry(985, m_column->geometry().bottom() + 1, 35, 13);
    m_scrollDown->setFocusPolicy(Qt::NoFocus);
    StyleSheetRegistry::apply(m_scrollDown, scrollDownStyle);
    connect(m_scrollUp, &QPushButton::clicked, this, &ChannelToggles::on_scrollClicked);
    connect(m_scrollDown, &QPushButton::clicked, this, &ChannelToggles::on_scrollClicked);

    // The smallest of the three bounds wins; COLOR_COUNT keeps channelColors[n - 1] inside the
    // array.
    for (int n = 1; n <= channels && n <= channelLimit && n <= COLOR_COUNT; ++n) {
        auto* toggle = new PushButtonSwitch(window);
        // Never sent: the id carries the channel number.
        toggle->init(QStringLiteral("CH%1").arg(n), 993, 52 + 14 * n, 35, 13, toggleOnStyle.arg(channelColors[n - 1]),
                     toggleOffStyle, byteSwitchAttribute(n));
        m_toggles.append(toggle);
        connect(toggle, &PushButtonSwitch::evt_valueChanged, this, &ChannelToggles::evt_changed);
        m_column->addItem(n, toggle);
    }
}

QList<int> ChannelToggles::checkedChannels() const
{
    QList<int> channels;
    for (PushButtonSwitch* toggle : m_toggles) {
        // The attribute id is the channel number given at construction, so the result holds
        // channel numbers from 1, not list indexes.
        if (toggle->value() == 1)
            channels.append(toggle->attributeId());
    }
    return channels;
}

void ChannelToggles::setColumnVisible(bool visible)
{
    m_scrollUp->setVisible(visible);
    m_scrollDown->setVisible(visible);
    for (PushButtonSwitch* toggle : qAsConst(m_toggles))
        toggle->setVisible(visible);
}

void ChannelToggles::setView(bool input, int inputChannels)
{
    for (int i = 0; i < m_toggles.size(); ++i) {
        PushButtonSwitch* toggle = m_toggles.at(i);
        const int channel = i + 1;
        // With 14 input channels, toggles 15 and 16 are disabled in the input view and enabled
        // again in the output view; the others keep their enabled state.
        if (channel > inputChannels)
            toggle->setEnabled(!input);
        toggle->setText(channelLabelText(channel, input));
        toggle->setValue(0);
    }
}

void ChannelToggles::on_scrollClicked()
{
    // Both arrows share this slot. sender() is null outside a signal's call, so a direct call
    // would scroll down.
    if (sender() == m_scrollUp)
        m_column->scrollUp();
    else
        m_column->scrollDown();
}
