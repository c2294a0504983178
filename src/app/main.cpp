/*
 * Makes the application before its window and returns the event loop's result.
 */
#include "mainwindow/dravin_mainwindow.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Dravin_MainWindow window;
    window.show();
    return app.exec();
}
