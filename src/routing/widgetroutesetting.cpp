/*
 * Assembles the routing page and turns its reset button into device traffic. Edits from the matrix
 * pass straight on through evt_dataChanged, and a confirmed reset sends one byte write followed by
 * a request to read the channels again. The reset leaves the routing table alone here; the table
 * changes when the matrix is given the rows that come back.
 */
#include "routing/widgetroutesetting.h"

#include "app/stylesheetregistry.h"
#include "app/uiglobalconfig.h"
#include "controls/prompt.h"
#include "controls/pushbutton.h"
#include "device/attributetable.h"
#include "device/requestbuilders.h"
#include "device/requestdata.h"
#include "routing/widgetrouteinput.h"

#include <QDebug>
#include <QStyle>

namespace {

// The values of the channel-reset write that the device takes for the routing.
constexpr uint8_t ROUTE_RESET_CLEAR = 0xC0;
constexpr uint8_t ROUTE_RESET_DEFAULT = 0xC1;

} // namespace

WidgetRouteSetting::WidgetRouteSetting(QWidget* parent)
    : Widget(parent)
{
    StyleSheetRegistry& styles = StyleSheetRegistry::instance();
    resize(1184, 404);
    StyleSheetRegistry::apply(this, styles["WidgetRouteMain"]);

    m_routeInput = new WidgetRouteInput(this);
    m_routeInput->move(0, 57);
    connect(m_routeInput, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);

    m_resetButton = new PushButtonSystem(this);
    m_resetButton->init(tr("重置"), 1120, 27, 37, 25, styles["WidgetRouteReset"]);
    connect(m_resetButton, &QPushButton::clicked, this, &WidgetRouteSetting::on_resetClick);

    UIGlobalConfig* config = UIGlobalConfig::instance();
    // The three route pages get the same chain, so switching between them for another mixer source
    // does not change the cells in it.
    const QList<QWidget*> chain = m_routeInput->focusList();
    config->setFocusPage(UIGlobalConfig::ROUTE_FOCUS_PAGE, chain);
    config->setFocusPage(UIGlobalConfig::ROUTE_FOCUS_PAGE_2, chain);
    config->setFocusPage(UIGlobalConfig::ROUTE_FOCUS_PAGE_3, chain);
    config->selectRouteFocusPage(0);
}

void WidgetRouteSetting::retranslateUi()
{
    // The dialog translates its texts on each click, so only the button needs refreshing.
    m_resetButton->setText(tr("重置"));
}

void WidgetRouteSetting::on_resetClick()
{
    qDebug() << "重置";
    StyleSheetRegistry& styles = StyleSheetRegistry::instance();
    const QString buttons[] = { tr("清空"), tr("默认"), tr("取消") };
    // The answer is the index into buttons, so their order must match the tests below; 2 or
    // anything else sends nothing.
    const int choice = Prompt::current().ask(this, choiceBox(tr("  提示"), tr("输出配置清空或恢复默认"), buttons,
                                                             styles["WidgetDlgButton"], styles["WidgetDlgResetLabel"]));
    if (choice == 0)
        on_resetClear();
    else if (choice == 1)
        on_resetDefault();
    qDebug() << (choice == 0 || choice == 1 ? "确定" : "取消");
}

void WidgetRouteSetting::on_resetClear()
{
    sendReset(ROUTE_RESET_CLEAR);
}

void WidgetRouteSetting::on_resetDefault()
{
    sendReset(ROUTE_RESET_DEFAULT);
}

void WidgetRouteSetting::sendReset(uint8_t value)
{
    // The write is emitted before the read request, otherwise the read could bring back the old
    // rows.
    RequestData* data = newByteWrite(VALUE_TYPE_BYTE, Melkar_System_ChannelReset, value);
    qDebug() << "重置通道 = " << int(value);
    emit evt_dataChanged(data);

    // The fresh channel records bring the rows the reset left.
    emit evt_systemFunc(newReadViewModules(), false);
}

void WidgetRouteSetting::setInputAndOutput(bool flag)
{
    // The style sheet swaps the background on the property only when polished again.
    const bool wasHidden = isHidden();
    // isHidden() does not depend on whether the parent is on screen, so a page in a hidden parent
    // is still shown again below.
    hide();
    style()->unpolish(this);
    setProperty("intputAndOutput", flag);
    style()->polish(this);
    if (!wasHidden)
        show();
    m_routeInput->setInputAndOutput(flag);
}
