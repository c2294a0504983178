#ifndef DRAVIN_MAINWINDOW_H
#define DRAVIN_MAINWINDOW_H

#include "controls/widget.h"

struct RequestData;
struct SystemData;

// The program's one frameless 1200 x 700 window. Every panel's requests leave the user
// interface through its evt_dataChanged and evt_systemFunc; the device layer's replies
// and results come back to on_updateUi and on_systemResult, which free each record.
class Dravin_MainWindow : public Widget
{
    Q_OBJECT

public:
    explicit Dravin_MainWindow(QWidget* parent = nullptr);

public slots:
    void on_updateUi(RequestData* data);
    void on_systemResult(SystemData* data);
};

#endif // DRAVIN_MAINWINDOW_H
