#include "controls/lineedit.h"

#include "app/stylesheetregistry.h"

#include <QTimer>

LineEdit::LineEdit(QWidget* parent)
    : QLineEdit(parent)
{
}

void LineEdit::init(int x, int y, int w, int h, const QString& style)
{
    StyleSheetRegistry::apply(this, style);
    resize(w, h);
    move(x, y);
}

void LineEdit::on_updateUi(float value)
{
    Q_UNUSED(value)
}

void LineEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Later than the click that gave the focus, which would place the cursor.
    QTimer::singleShot(0, this, &QLineEdit::selectAll);
}
