/*
 * Gives a caption its style sheet, text and place in one call, the place as four numbers or as a
 * rectangle.
 */
#include "controls/label.h"

#include "app/stylesheetregistry.h"

Label::Label(QWidget* parent)
    : QLabel(parent)
{
}

void Label::init(const QString& text, int x, int y, int w, int h, const QString& style)
{
    StyleSheetRegistry::apply(this, style);
    setText(text);
    move(x, y);
    resize(w, h);
}

void Label::initRect(const QString& text, const QRect& rect, const QString& style)
{
    StyleSheetRegistry::apply(this, style);
    setText(text);
    setGeometry(rect);
}
