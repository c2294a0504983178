#ifndef DRAVIN_MAINWINDOW_H
#define DRAVIN_MAINWINDOW_H

#include <QWidget>

// The program's one frameless 1200 x 700 window.
class Dravin_MainWindow : public QWidget
{
    Q_OBJECT

public:
    explicit Dravin_MainWindow(QWidget* parent = nullptr);
};

#endif // DRAVIN_MAINWINDOW_H
