#ifndef CHANNELTOGGLES_H
#define CHANNELTOGGLES_H

#include <QList>
#include <QObject>

class PushButtonSwitch;
class QPushButton;
class Widget;
class WidgetScroll2;

// The main window's column of channel toggles, with its two scroll arrows: each toggle
// chooses its channel's curve to be drawn over the current page. The toggles are
// children of the window and take their proportions with its other children.
class ChannelToggles : public QObject
{
    Q_OBJECT

public:
    // One toggle for each channel of the device, up to channelLimit.
    ChannelToggles(Widget* window, int channels, int channelLimit);

    const QList<PushButtonSwitch*>& toggles() const { return m_toggles; }
    WidgetScroll2* column() const { return m_column; }
    QPushButton* scrollUpButton() const { return m_scrollUp; }
    QPushButton* scrollDownButton() const { return m_scrollDown; }

    // The channels whose toggle is on, in column order.
    QList<int> checkedChannels() const;
    // Hidden while the routing page is shown.
    void setColumnVisible(bool visible);
    // Labels for the view, channels without an input disabled in the input view, every
    // toggle off.
    void setView(bool input, int inputChannels);

signals:
    // A toggle was switched.
    void evt_changed();

private slots:
    void on_scrollClicked();

private:
    WidgetScroll2* m_column = nullptr;
    QPushButton* m_scrollUp = nullptr;
    QPushButton* m_scrollDown = nullptr;
    QList<PushButtonSwitch*> m_toggles;
};

#endif // CHANNELTOGGLES_H
