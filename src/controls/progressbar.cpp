/*
 * Passes the parent on; range, value and painting stay with QProgressBar.
 */
#include "controls/progressbar.h"

ProgressBar::ProgressBar(QWidget* parent)
    : QProgressBar(parent)
{
}
