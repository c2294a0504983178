/*
 * Sets a button's text, place and size, and for the two derived kinds a style sheet too. Their
 * init hides the base one instead of overriding it, so a call through a PushButton pointer reaches
 * the base init and applies no style.
 */
#include "controls/pushbutton.h"

#include "app/stylesheetregistry.h"

PushButton::PushButton(QWidget* parent)
    : QPushButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void PushButton::init(const QString& text, int x, int y, int w, int h)
{
    setText(text);
    move(x, y);
    resize(w, h);
}

PushButtonSystem::PushButtonSystem(QWidget* parent)
    : PushButton(parent)
{
}

void PushButtonSystem::init(const QString& text, int x, int y, int w, int h, const QString& style)
{
    PushButton::init(text, x, y, w, h);
    StyleSheetRegistry::apply(this, style);
}

PushButtonTitle::PushButtonTitle(QWidget* parent)
    : PushButton(parent)
{
}

void PushButtonTitle::init(const QString& text, int x, int y, int w, int h, const QString& style)
{
    PushButton::init(text, x, y, w, h);
    StyleSheetRegistry::apply(this, style);
}

void PushButtonTitle::initRect(const QString& text, const QRect& rect, const QString& style)
{
    StyleSheetRegistry::apply(this, style);
    setText(text);
    setGeometry(rect);
}
