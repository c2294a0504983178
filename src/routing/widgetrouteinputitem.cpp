#include "routing/widgetrouteinputitem.h"

#include "app/stylesheetregistry.h"
#include "controls/lineeditnum.h"
#include "controls/pushbuttonswitch.h"
#include "controls/valuemodel.h"
#include "device/attributetable.h"
#include "device/requestdata.h"

#include <QDebug>
#include <QStringList>

#include <cstring>

WidgetRouteInputItem::WidgetRouteInputItem(RouteTable* table, int slot, int row, int column, int x, int y, int w,
                                           int h, const QString& style, QWidget* parent)
    : Widget(parent)
    , m_table(table)
    , m_slot(slot)
    , m_row(row)
{
    StyleSheetRegistry& styles = StyleSheetRegistry::instance();
    resize(w, h);
    move(x + 10, y);
    StyleSheetRegistry::apply(this, style);

    m_routedSwitch = new PushButtonSwitch(this);
    m_routedSwitch->init(QString(), 16, 10, 8, 8, styles["PushButtonRouteItem_on"], styles["PushButtonRouteItem_off"],
                         byteSwitchAttribute(0));
    m_routedSwitch->hide();

    ValueAttribute levelAttr;
    levelAttr.max = ROUTE_LEVEL_MAX;
    levelAttr.value = ROUTE_LEVEL_MAX;
    levelAttr.step = 1.0f;
    levelAttr.valueType = VALUE_TYPE_FLOAT;
    m_lineEdit = new LineEditNum(this);
    m_lineEdit->init(0, 0, 61, 20, styles[column % 2 ? "WidgetRouteLineEdit_ON" : "WidgetRouteLineEdit_OFF"], levelAttr);
    connect(m_lineEdit, &LineEdit::evt_valueChanged, this, &WidgetRouteInputItem::on_lineEditChanged);
    applyEditable();
}

void WidgetRouteInputItem::applyEditable()
{
    m_lineEdit->setEnabled(m_routed && !m_viewLocked);
}

void WidgetRouteInputItem::on_lineEditChanged(float value)
{
    const int level = QString::number(value, 'f', 0).toInt();
    uint8_t& byte = cellByte();
    byte = uint8_t((byte & ROUTE_ROUTED_BIT) | (level & ROUTE_LEVEL_MASK));

    const RouteRow& row = (*m_table)[m_row];
    QStringList line;
    auto group = [&](const char* name, int first, int last) {
        line << name;
        for (int s = first; s <= last; ++s)
            line << QString::number(row[s] & ROUTE_LEVEL_MASK) << QString::number(row[s] >> 7);
    };
    group("H", 0, 5);
    group("L", 8, 13);
    group("B", 16, 17);
    group("UD", 18, 19);
    group("OPT", 20, 21);
    group("USB", 26, 27);
    qDebug().noquote() << line.join(' ');

    sendRow();
}

void WidgetRouteInputItem::on_chooseChanged()
{
    uint8_t& byte = cellByte();
    m_routed = m_routedSwitch->value() != 0;
    if (m_routed)
        byte |= ROUTE_ROUTED_BIT;
    else
        byte &= ROUTE_LEVEL_MASK;
    applyEditable();
    sendRow();
}

void WidgetRouteInputItem::setInputAndOutput(bool flag)
{
    m_viewLocked = flag;
    applyEditable();
}

void WidgetRouteInputItem::sendRow()
{
    RequestData* data = newRequestData(channelAttributeId(m_row + 1, CHANNEL_ROUTING), VALUE_TYPE_ROUTE_ROW);
    std::memcpy(data->payload, (*m_table)[m_row].data(), ROUTE_INPUT_SLOTS);
    emit evt_dataChanged(data);
}

bool WidgetRouteInputItem::takeInLevel()
{
    uint8_t& byte = cellByte();
    const ValueEntry level = m_lineEdit->model()->takeIn(byte & ROUTE_LEVEL_MASK);
    if (level.takenIn)
        byte = uint8_t((byte & ROUTE_ROUTED_BIT) | int(level.value));
    return level.takenIn;
}

void WidgetRouteInputItem::updateFromTable()
{
    const uint8_t byte = cellByte();
    m_lineEdit->setDisplayValue(byte & ROUTE_LEVEL_MASK);
    m_routed = (byte & ROUTE_ROUTED_BIT) != 0;
    m_routedSwitch->setValue(m_routed ? 1 : 0);
    applyEditable();
}
