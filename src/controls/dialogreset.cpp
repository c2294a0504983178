/*
 * Sizes the box, then builds the title bar, then sets the title, which is dropped while no title
 * label exists.
 */
#include "controls/dialogreset.h"

DialogReset::DialogReset(QWidget* parent)
    : Dialog(parent)
{
}

void DialogReset::init(const QString& title, int x, int y, int w, int h)
{
    Q_UNUSED(x)
    Q_UNUSED(y)
    resize(w, h);
    buildTitleBar();
    setTitleText(title);
}
