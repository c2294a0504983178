#ifndef DIALOGRESET_H
#define DIALOGRESET_H

#include "controls/dialog.h"

// The program's message and confirmation box: a dialog that sizes itself and shows a
// title. The prompt (prompt.h) fills and runs the message and confirmation boxes; a
// box with editors of its own is filled by its opener and run with exec().
class DialogReset : public Dialog
{
    Q_OBJECT

public:
    explicit DialogReset(QWidget* parent = nullptr);

    // x and y are not used: the box opens centred over its parent window.
    void init(const QString& title, int x, int y, int w, int h);
};

#endif // DIALOGRESET_H
