#ifndef HIDDEVICEWATCH_H
#define HIDDEVICEWATCH_H

#include "platform/clock.h"
#include "platform/hidlayer.h"

#include <QList>
#include <QObject>

// Notices HID interfaces coming and going by enumerating once a second in the thread
// it lives in (the GUI thread). The first scan after start() reports every present
// interface as arrived.
class HidDeviceWatch : public QObject
{
    Q_OBJECT

public:
    explicit HidDeviceWatch(QObject* parent = nullptr);

    static constexpr int SCAN_INTERVAL_MS = 1000;

    void start();
    void stop();
    // For tests not about the period.
    void setScanInterval(int ms) { m_timer.setInterval(ms); }
    QList<HidInterfaceInfo> interfaces() const { return m_interfaces; }

public slots:
    // One re-enumeration now; the timer calls it every second.
    void rescan();

signals:
    void interfaceArrived(const HidInterfaceInfo& info);
    void interfaceRemoved(const HidInterfaceInfo& info);
    // After the arrivals and removals of one scan, with the new list.
    void interfacesChanged(const QList<HidInterfaceInfo>& interfaces);
    // After every scan, last, whether or not anything came or went: a change of access
    // rights changes no entry.
    void scanned(const QList<HidInterfaceInfo>& interfaces);

private:
    ClockTimer m_timer;
    QList<HidInterfaceInfo> m_interfaces;
};

#endif // HIDDEVICEWATCH_H
