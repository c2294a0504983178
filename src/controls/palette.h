#ifndef PALETTE_H
#define PALETTE_H

#include <QColor>

// The colours the response plot draws with. Each source file that includes this
// header gets its own copy, built before main runs.
static const QColor PaletteGrey(136, 136, 136, 255);
static const QColor PaletteWhite(255, 255, 255, 255);
static const QColor PaletteBlueA153(0, 93, 134, 153);
static const QColor PaletteBlueA50(0, 93, 134, 50);
static const QColor PaletteRed(255, 0, 0, 255);

#endif // PALETTE_H
