/*
 * Detects HID interfaces coming and going by comparing each enumeration with the list kept from
 * the previous one. start() empties that list and scans at once, before the repeating timer takes
 * over.
 */
#include "platform/hiddevicewatch.h"

HidDeviceWatch::HidDeviceWatch(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<HidInterfaceInfo>("HidInterfaceInfo");
    m_timer.setInterval(SCAN_INTERVAL_MS);
    connect(&m_timer, &ClockTimer::timeout, this, &HidDeviceWatch::rescan);
}

void HidDeviceWatch::start()
{
    m_interfaces.clear();
    rescan();
    m_timer.start();
}

void HidDeviceWatch::stop()
{
    m_timer.stop();
}

void HidDeviceWatch::rescan()
{
    const QList<HidInterfaceInfo> present = Hid::enumerate();
    const QList<HidInterfaceInfo> previous = m_interfaces;
    // Stored before the signals, so slots calling interfaces() see the new list.
    m_interfaces = present;

    bool changed = false;
    // An entry whose ids changed under one path is reported as removed, then arrived.
    for (const HidInterfaceInfo& info : previous) {
        if (!present.contains(info)) {
            changed = true;
            emit interfaceRemoved(info);
        }
    }
    for (const HidInterfaceInfo& info : present) {
        if (!previous.contains(info)) {
            changed = true;
            emit interfaceArrived(info);
        }
    }
    if (changed)
        emit interfacesChanged(present);
    emit scanned(present);
}
