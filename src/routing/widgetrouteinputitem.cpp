/*
 * Lets a matrix of many cells show its levels without an editor widget in each one. A cell keeps
 * its level in a ValueModel and its routed flag beside it; until the StandIn makes the editor, it
 * paints a pixmap from RouteCellPictures, which renders one hidden cell per distinct look and
 * caches the result. The table byte is what the cell and the device exchange: on_lineEditChanged
 * and on_chooseChanged write it before sendRow copies the row out, and updateFromTable reads it
 * back with a silent model update. Once made, the editor attaches to the same model.
 */
#include "routing/widgetrouteinputitem.h"

#include "app/stylesheetregistry.h"
#include "controls/controlpicture.h"
#include "controls/lineeditnum.h"
#include "controls/pushbuttonswitch.h"
#include "controls/valuemodel.h"
#include "device/attributetable.h"
#include "device/requestdata.h"
#include "eq/panelteardown.h"

#include <QDebug>
#include <QPainter>
#include <QStringList>

#include <cstring>

namespace {

const QRect EDIT_RECT(0, 0, 61, 20);

} // namespace

WidgetRouteInputItem::WidgetRouteInputItem(RouteTable* table, int slot, int row, int column, int x, int y, int w,
                                           int h, const QString& style, QWidget* parent, RouteCellPictures* pictures)
    : Widget(parent)
    , m_level(std::make_shared<ValueModel>())
    , m_pictures(pictures)
    , m_table(table)
    , m_slot(slot)
    , m_row(row)
    , m_standIn(this, [this] { return makeEditor(); })
{
    resize(w, h);
    move(x + 10, y);
    m_designSize = QSize(w, h);
    StyleSheetRegistry::apply(this, style);

    m_levelAttr.max = ROUTE_LEVEL_MAX;
    m_levelAttr.value = ROUTE_LEVEL_MAX;
    m_levelAttr.step = 1.0f;
    m_levelAttr.valueType = VALUE_TYPE_FLOAT;
    m_level->configure(m_levelAttr);
    m_level->setValue(m_levelAttr.value, ValueModel::SILENT);
    m_editStyle = StyleSheetRegistry::instance()[column % 2 ? "WidgetRouteLineEdit_ON" : "WidgetRouteLineEdit_OFF"];
    // The cell inside RouteCellPictures is built without pictures, so it takes this path and never
    // asks for a picture of itself.
    if (!m_pictures)
        m_standIn.makeLive();
}

WidgetRouteInputItem::~WidgetRouteInputItem()
{
    releaseFocusSilently(this);
}

StandInControls WidgetRouteInputItem::makeEditor()
{
    m_lineEdit = new LineEditNum(this);
    m_lineEdit->init(EDIT_RECT.x(), EDIT_RECT.y(), EDIT_RECT.width(), EDIT_RECT.height(), m_editStyle, m_levelAttr);
    // Made after the level: it shows it from now on.
    m_lineEdit->setModel(m_level);
    // The design size goes along because the cell may have been resized before its editor is made.
    placeLateChild(m_lineEdit, EDIT_RECT, m_designSize);
    connect(m_lineEdit, &LineEdit::evt_valueChanged, this, &WidgetRouteInputItem::on_lineEditChanged);
    // Routing and view lock may have changed while only a picture was shown, when applyEditable
    // had no editor to set.
    m_lineEdit->setEnabled(editable());
    m_lineEdit->show();
    return { { m_lineEdit }, { m_lineEdit } };
}

LineEditNum* WidgetRouteInputItem::lineEdit()
{
    m_standIn.makeLive();
    return m_lineEdit;
}

PushButtonSwitch* WidgetRouteInputItem::routedSwitch()
{
    if (!m_routedSwitch) {
        StyleSheetRegistry& styles = StyleSheetRegistry::instance();
        m_routedSwitch = new PushButtonSwitch(this);
        m_routedSwitch->init(QString(), 16, 10, 8, 8, styles["PushButtonRouteItem_on"],
                             styles["PushButtonRouteItem_off"], byteSwitchAttribute(0));
        m_routedSwitch->hide();
        m_routedSwitch->setValue(m_routed ? 1 : 0);
    }
    return m_routedSwitch;
}

QWidget* WidgetRouteInputItem::focusStop()
{
    return m_standIn.isLive() ? static_cast<QWidget*>(m_lineEdit) : this;
}

bool WidgetRouteInputItem::event(QEvent* event)
{
    return m_standIn.event(event) || Widget::event(event);
}

void WidgetRouteInputItem::paintEvent(QPaintEvent* event)
{
    // The QPointer turns null if the picture window is destroyed first, and the cell then paints
    // as a plain Widget.
    if (m_standIn.isLive() || !m_pictures) {
        Widget::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // A disabled cell disables its editor too, so the picture has to reflect isEnabled() as well
    // as editable().
    painter.drawPixmap(0, 0,
                       m_pictures->picture(size(), StyleSheetRegistry::applied(this), m_editStyle, m_level->value(),
                                           editable() && isEnabled()));
}

void WidgetRouteInputItem::applyEditable()
{
    if (m_lineEdit)
        m_lineEdit->setEnabled(editable());
    else
        update();
}

void WidgetRouteInputItem::on_lineEditChanged(float value)
{
    // Rounds to a whole level, so 49.6 becomes 50. On a routed cell at 100 the byte then goes from
    // 0xE4 to 0xB2, with the top bit untouched.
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
    m_routed = routedSwitch()->value() != 0;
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
    // Rows count from 0 and channels from 1. The payload is the table row as it stands, so callers
    // change their byte first.
    RequestData* data = newRequestData(channelAttributeId(m_row + 1, CHANNEL_ROUTING), VALUE_TYPE_ROUTE_ROW);
    std::memcpy(data->payload, (*m_table)[m_row].data(), ROUTE_INPUT_SLOTS);
    emit evt_dataChanged(data);
}

bool WidgetRouteInputItem::takeInLevel()
{
    uint8_t& byte = cellByte();
    const ValueEntry level = m_level->takeIn(byte & ROUTE_LEVEL_MASK);
    if (level.takenIn)
        byte = uint8_t((byte & ROUTE_ROUTED_BIT) | int(level.value));
    return level.takenIn;
}

void WidgetRouteInputItem::updateFromTable()
{
    const uint8_t byte = cellByte();
    // As the editor shows a value from the device: bounded to the range.
    m_level->setValue(m_level->fromDisplay(byte & ROUTE_LEVEL_MASK), ValueModel::SILENT);
    m_routed = (byte & ROUTE_ROUTED_BIT) != 0;
    if (m_routedSwitch)
        m_routedSwitch->setValue(m_routed ? 1 : 0);
    applyEditable();
}

uint qHash(const RouteCellPictures::Look& look, uint seed)
{
    // Built only from fields that operator== compares, so equal looks hash alike. The size folds
    // into one number, 61 by 20 giving 250059.
    return qHash(look.cellStyle, seed) ^ qHash(look.editStyle, seed) ^ qHash(look.level, seed)
        ^ qHash(look.size.width() * 4099 + look.size.height(), seed) ^ uint(look.enabled) ^ qHash(look.ratio, seed);
}

RouteCellPictures::RouteCellPictures(QWidget* matrix)
    : QWidget(matrix, Qt::Window)
{
    // Its cell takes the matrix's style sheets, font and palette as the matrix's cells do.
    makePictureWindow(this);
    // The x of -10 cancels the 10 pixels the cell's constructor adds, which puts the cell at the
    // window's origin. Its private table keeps it apart from the device's routing.
    m_cell = new WidgetRouteInputItem(&m_table, 0, 0, 0, -10, 0, EDIT_RECT.width(), EDIT_RECT.height(), QString(),
                                      this);
    resize(EDIT_RECT.size());
}

QPixmap RouteCellPictures::picture(const QSize& size, const QString& cellStyle, const QString& editStyle,
                                   float level, bool enabled)
{
    // The pixel ratio is part of the key, so a move to a screen with another scale draws a new
    // picture.
    const Look look{ size, cellStyle, editStyle, level, enabled, devicePixelRatioF() };
    const auto cached = m_pictures.constFind(look);
    if (cached != m_pictures.constEnd())
        return cached.value();

    LineEditNum* edit = m_cell->lineEdit();
    if (StyleSheetRegistry::applied(m_cell) != cellStyle)
        StyleSheetRegistry::apply(m_cell, cellStyle);
    if (StyleSheetRegistry::applied(edit) != editStyle)
        StyleSheetRegistry::apply(edit, editStyle);
    if (m_cell->size() != size) {
        resize(size);
        m_cell->resize(size);
        edit->setGeometry(m_cell->scaledRect(EDIT_RECT, EDIT_RECT.size()));
    }
    edit->model()->setValue(level, ValueModel::SILENT);
    edit->setEnabled(enabled);

    // A 61 by 20 cell at ratio 2 needs 122 by 40 pixels; setting the ratio on the pixmap makes it
    // draw at 61 by 20 again.
    QPixmap picture(size * look.ratio);
    picture.setDevicePixelRatio(look.ratio);
    picture.fill(Qt::transparent);
    // DrawChildren brings in the editor, which is a child of the cell.
    m_cell->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    m_pictures.insert(look, picture);
    return picture;
}
