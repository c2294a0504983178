#ifndef WIDGETBOTTOM_2_H
#define WIDGETBOTTOM_2_H

#include "controls/widget.h"
#include "device/requestdata.h"

#include <QList>

class Dialog;
class WidgetCar;
class WidgetChannel_2;
class WidgetMainValume_2;

// The lower part of the main window: the master volume strip and the row of channel
// strips, and the delay dialog with the car picture that every strip's delay button
// opens. It wires the row and the car to each other and passes their requests up.
class WidgetBottom_2 : public Widget
{
    Q_OBJECT

public:
    explicit WidgetBottom_2(QWidget* parent = nullptr);

    void retranslateUi(int language);
    void setPanelEnabled(bool enabled);
    // The volume edit, the 16 gain edits and the 16 delay edits, in this order.
    QList<QWidget*> focusWidgets() const;

    WidgetMainValume_2* volumeStrip() const { return m_volumeStrip; }
    WidgetChannel_2* channelRow() const { return m_channelRow; }
    WidgetCar* car() const { return m_car; }
    Dialog* delayDialog() const { return m_delayDialog; }

signals:
    void evt_channelChecked(int num);
    void evt_bridgeChanged();
    void evt_freqTypeChanged(int index, int value);

public slots:
    void on_click(int);
    void setInputAndOutput(bool flag);

private:
    WidgetMainValume_2* m_volumeStrip = nullptr;
    WidgetChannel_2* m_channelRow = nullptr;
    WidgetCar* m_car = nullptr;
    // A window of its own, child of the main window rather than of this panel.
    Dialog* m_delayDialog = nullptr;
};

#endif // WIDGETBOTTOM_2_H
