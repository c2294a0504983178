/*
 * Builds the volume strip, the channel row and the delay dialog with its car, and links them by
 * signals. Requests from strip, row and car leave through this panel's own evt_dataChanged and
 * evt_systemFunc, so the window above connects to one object. A channel choice runs from the row
 * to the car and from the car back to the row, each by its own slot. The remaining methods pass
 * view, language and enabled state down to the parts.
 */
#include "mainwindow/widgetbottom_2.h"

#include "channels/widgetcar.h"
#include "channels/widgetchannel_2.h"
#include "controls/dialog.h"
#include "mainwindow/language.h"
#include "mainwindow/widgetmainvalume_2.h"

WidgetBottom_2::WidgetBottom_2(QWidget* parent)
    : Widget(parent)
{
    resize(1200, 240);

    m_volumeStrip = new WidgetMainValume_2(this);
    m_volumeStrip->move(8, 0);
    connect(m_volumeStrip, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
    connect(m_volumeStrip, &Widget::evt_systemFunc, this, &Widget::evt_systemFunc);

    m_channelRow = new WidgetChannel_2(this);
    m_channelRow->move(60, 0);
    connect(m_channelRow, &WidgetChannel_2::evt_channelChecked, this, &WidgetBottom_2::evt_channelChecked);
    connect(m_channelRow, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
    connect(m_channelRow, &Widget::evt_systemFunc, this, &Widget::evt_systemFunc);
    connect(m_channelRow, &WidgetChannel_2::evt_freqTypeChanged, this, &WidgetBottom_2::evt_freqTypeChanged);
    connect(this, &WidgetBottom_2::evt_bridgeChanged, m_channelRow, &WidgetChannel_2::on_bridgeChanged);

    m_delayDialog = new Dialog(parent);
    m_delayDialog->resize(590, 400);
    m_delayDialog->buildTitleBar();
    m_delayDialog->setTitleText(QStringLiteral("   延时调节"));

    m_car = new WidgetCar(m_delayDialog);
    m_car->resize(590, 370);
    m_car->move(0, 37);
    // The row's own signal goes first: the main window switches the page before the
    // car marks its speaker.
    connect(m_channelRow, &WidgetChannel_2::evt_channelChecked, m_car, &WidgetCar::on_channelChecked);
    connect(m_car, &WidgetCar::evt_channelChecked, m_channelRow, &WidgetChannel_2::on_carChecked);
    connect(m_car, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
    connect(m_car, &Widget::evt_systemFunc, this, &Widget::evt_systemFunc);
    // Unlike evt_dataChanged, this signal stays inside the panel: it ends in the row and is not
    // passed up.
    connect(m_car, &WidgetCar::evt_dataChanged1, m_channelRow, &WidgetChannel_2::on_valueChanged1);
    connect(m_channelRow, &WidgetChannel_2::evt_channelChecked1, this, &WidgetBottom_2::on_click);
}

void WidgetBottom_2::on_click(int)
{
    QWidget* window = parentWidget();
    // Screen coordinates, as the dialog is a window too. A window at (100, 100) of 1200 by 800 has
    // its centre at (700, 500), which puts the dialog at (500, 350).
    const QRect area = window ? window->geometry() : QRect();
    const int cx = area.x() + area.width() / 2;
    const int cy = area.y() + area.height() / 2;
    // Not centred: the dialog's corner sits 200 px left of and 150 px above the
    // window's centre, and each opening puts it back there.
    m_delayDialog->setGeometry(cx - 200, cy - 150, 590, 400);
    // Set before show(), since Qt applies a change of modality only when a window is next shown.
    // show() returns at once, so no code here waits for the dialog to close.
    m_delayDialog->setModal(true);
    m_delayDialog->show();
}

void WidgetBottom_2::setInputAndOutput(bool flag)
{
    m_volumeStrip->setInputAndOutput(flag);
    m_channelRow->setInputAndOutput(flag);
    m_car->setInputAndOutput(flag);
}

void WidgetBottom_2::retranslateUi(int language)
{
    const bool english = language == LANGUAGE_ENGLISH;
    m_delayDialog->setTitleText(english ? QStringLiteral("   Delay") : QStringLiteral("   延时调节"));
    m_car->retranslateUnitLabel(english ? 0 : 1);
}

void WidgetBottom_2::setPanelEnabled(bool enabled)
{
    m_volumeStrip->setEnabled(enabled);
    m_channelRow->setEnabled(enabled);
    // The car lives in the dialog, which is no child of this panel, so disabling the panel alone
    // would not reach it.
    m_car->setEnabled(enabled);
}

QList<QWidget*> WidgetBottom_2::focusWidgets() const
{
    QList<QWidget*> widgets;
    m_volumeStrip->appendFocusWidgets(widgets);
    m_channelRow->appendFocusWidgets(widgets);
    m_car->appendFocusWidgets(widgets);
    return widgets;
}
