#include "controls/dialog.h"

#include "app/stylesheetregistry.h"
#include "controls/label.h"
#include "controls/pushbutton.h"

#include <QMouseEvent>

Dialog::Dialog(QWidget* parent)
    : QDialog(parent)
{
    StyleSheetRegistry::apply(this, StyleSheetRegistry::instance()["WidgetDlgMain"]);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
}

void Dialog::buildTitleBar()
{
    const int w = width();
    StyleSheetRegistry& styles = StyleSheetRegistry::instance();

    m_titleLabel = new Label(this);
    m_titleLabel->init(QString(), 0, 0, w, 37, styles["WidgetDlgTitle"]);

    m_closeButton = new PushButtonTitle(this);
    m_closeButton->init(QString(), w - 36, 9, 22, 22, styles["WidgetDlgClose"]);
    // Hiding a modal dialog ends its exec() with 0, as a rejection does.
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::hide);

    m_titleLabel->installEventFilter(this);
}

void Dialog::setTitleText(const QString& text)
{
    if (m_titleLabel)
        m_titleLabel->setText(text);
}

// Any mouse button on the title starts a drag. Qt keeps sending the moves to the
// label that took the press, also once the cursor has left it.
bool Dialog::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_dragging = true;
        m_lastCursorPos = static_cast<QMouseEvent*>(event)->globalPos();
        break;
    case QEvent::MouseButtonRelease:
        m_dragging = false;
        break;
    case QEvent::MouseMove:
        if (m_dragging) {
            const QPoint cursor = static_cast<QMouseEvent*>(event)->globalPos();
            move(pos() + cursor - m_lastCursorPos);
            m_lastCursorPos = cursor;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}
