/*
 * Passes the parent on to QCheckBox and adds no set-up.
 */
#include "controls/checkbox.h"

Checkbox::Checkbox(QWidget* parent)
    : QCheckBox(parent)
{
}
