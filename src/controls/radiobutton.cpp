/*
 * Copies a device parameter's value, id and type out of the packed record and gives the button its
 * style, place and text.
 */
#include "controls/radiobutton.h"

#include "app/stylesheetregistry.h"

RadioButton::RadioButton(QWidget* parent)
    : QRadioButton(parent)
{
}

void RadioButton::init(const QString& text, int x, int y, int w, int h, const QString& style, RadioAttribute attr)
{
    m_value = attr.value;
    m_attributeId = attr.attributeId;
    m_valueType = attr.valueType;
    StyleSheetRegistry::apply(this, style);
    move(x, y);
    setText(text);
    resize(w, h);
}
