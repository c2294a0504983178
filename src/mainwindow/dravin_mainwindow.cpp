#include "mainwindow/dravin_mainwindow.h"

#include "app/stylesheetregistry.h"
#include "device/requestdata.h"

#include <QDebug>

Dravin_MainWindow::Dravin_MainWindow(QWidget* parent)
    : Widget(parent)
{
    setWindowFlags(Qt::FramelessWindowHint);
    resize(1200, 700);
    setStyleSheet(StyleSheetRegistry::instance()["WidgetMain"]);
}

void Dravin_MainWindow::on_updateUi(RequestData* data)
{
    delete data;
}

void Dravin_MainWindow::on_systemResult(SystemData* data)
{
    if (!data)
        return;
    switch (data->function) {
    case SYSTEM_FUNCTION_SAVE_PRESET_FILE:
        qDebug() << "预设文件保存失败" << systemInt(data);
        break;
    case SYSTEM_FUNCTION_PRESET_NOT_LOADED:
        qDebug() << "预设文件加载失败" << systemInt(data);
        break;
    default:
        break;
    }
    delete data;
}
