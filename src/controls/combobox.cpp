#include "controls/combobox.h"

#include "app/stylesheetregistry.h"
#include "app/uiglobalconfig.h"

#include <QKeyEvent>
#include <QListView>

Combobox::Combobox(QWidget* parent)
    : QComboBox(parent)
{
    // A list view, unlike the default popup, takes its items' look from style sheets.
    StyleSheetRegistry::apply(this, StyleSheetRegistry::instance()["QComboBoxUniversal"]);
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &Combobox::on_indexChanged);
}

void Combobox::init(const QString& text, int x, int y, int w, int h, const QString& style, const QStringList& items)
{
    Q_UNUSED(text)
    Q_UNUSED(style)
    move(x, y);
    resize(w, h);
    addItems(items);
}

void Combobox::initRect(const QRect& rect, const QString& unused, const QStringList& items)
{
    Q_UNUSED(unused)
    addItems(items);
    setGeometry(rect);
}

void Combobox::setCurrentIndexNoEmit(int index)
{
    // The flag is armed only for a change that will really happen: an index out of
    // range leaves none (or none after the first), and a stale flag would swallow the
    // user's next choice.
    const int resulting = index >= 0 && index < count() ? index : -1;
    if (resulting != currentIndex())
        m_suppressEmit = true;
    setCurrentIndex(index);
}

// In Qt 5.15 a list view keeps the default white look inside panels that have style
// sheets of their own unless it is set after the box's sheet; a sheet given to the box
// later (one cleared and set again, for one) can miss it. So after any change of style
// the view is set again when the list opens, the one moment the old view can go:
// nothing of it is in use.
void Combobox::renewView()
{
    setView(new QListView(this));
    m_viewStale = false;
}

bool Combobox::hasList() const
{
    return findChild<QAbstractItemView*>() != nullptr;
}

// The list and its popup window are made when the list first opens: most boxes are
// never opened, and each list is a window with a view, scrollers and scroll bars. The
// changes of style and font that came before reach the list as they would have.
void Combobox::makeList()
{
    view();
    if (m_fontChangedBeforeList) {
        QEvent change(QEvent::FontChange);
        QComboBox::changeEvent(&change);
    }
    if (m_styleChangedBeforeList) {
        QEvent change(QEvent::StyleChange);
        QComboBox::changeEvent(&change);
    }
    m_fontChangedBeforeList = false;
    m_styleChangedBeforeList = false;
    m_listMade = true;
    renewView();
}

void Combobox::showPopup()
{
    if (!m_listMade)
        makeList();
    else if (m_viewStale)
        renewView();
    QComboBox::showPopup();
}

void Combobox::changeEvent(QEvent* event)
{
    // The base box makes its list to give it the new style or font.
    if (!hasList() && (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)) {
        (event->type() == QEvent::StyleChange ? m_styleChangedBeforeList : m_fontChangedBeforeList) = true;
        QWidget::changeEvent(event);
        updateGeometry();
        return;
    }
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        m_viewStale = true;
}

void Combobox::on_indexChanged(int index)
{
    if (m_suppressEmit) {
        m_suppressEmit = false;
        return;
    }
    emit evt_indexChanged(index);
}

void Combobox::keyPressEvent(QKeyEvent* event)
{
    QComboBox::keyPressEvent(event);
    if (event->key() == Qt::Key_Right) {
        UIGlobalConfig::instance()->focusNext();
        event->accept();
    } else if (event->key() == Qt::Key_Left) {
        UIGlobalConfig::instance()->focusPrevious();
        event->accept();
    }
}
