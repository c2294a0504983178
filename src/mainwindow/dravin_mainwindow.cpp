#include "mainwindow/dravin_mainwindow.h"

Dravin_MainWindow::Dravin_MainWindow(QWidget* parent)
    : QWidget(parent)
{
    setWindowFlags(Qt::FramelessWindowHint);
    resize(1200, 700);
}
