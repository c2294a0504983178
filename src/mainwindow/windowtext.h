#ifndef WINDOWTEXT_H
#define WINDOWTEXT_H

#include <QCoreApplication>
#include <QString>

// The texts of the main window's helpers, which the translation catalogue keeps under
// the window's name.
struct WindowText {
    Q_DECLARE_TR_FUNCTIONS(Dravin_MainWindow)
};

// A value as the messages write it.
inline QString messageNumber(float value)
{
    return QString::number(double(value), 'g', 6);
}

#endif // WINDOWTEXT_H
