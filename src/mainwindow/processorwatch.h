#ifndef PROCESSORWATCH_H
#define PROCESSORWATCH_H

#include "platform/hiddevicewatch.h"
#include "platform/hidlayer.h"

#include <QByteArray>
#include <QList>
#include <QObject>

class WidgetTitle_2;

// The USB device watch of the main window: counts the processors present, offers them
// in the title bar's USB box and enables its connect button while there is one. It
// scans once when the watch starts and again whenever an interface comes or goes; it
// never opens a connection itself. A processor whose device node this user may not
// open is listed after those that open, as such; connecting to it tells why and what
// to do, and it is counted as soon as the rights let it open, without a restart.
class ProcessorWatch : public QObject
{
    Q_OBJECT

public:
    explicit ProcessorWatch(WidgetTitle_2* title, QObject* parent = nullptr);
    ~ProcessorWatch() override;

    // Counts the processors present and offers them in the title bar.
    void scanHidDevices();
    // Counts the processor interfaces of the last enumeration that open; true when one did.
    bool openHidInterface(int mode);
    // Scans again on every arrival and removal from now on.
    void registerDeviceNotification();
    void stop();

    int usbDeviceCount() const { return m_index; }
    // Processors present that this user may not open.
    int noAccessCount() const { return m_noAccessPaths.size(); }
    // Asked by the connect button: true when the box's choice is a processor that
    // opens; for one that does not, tells the user why, after a scan of its own.
    bool mayConnect();

private slots:
    void onDeviceChange();
    // After every pass of the device watch: a processor that may not be opened is
    // counted once its rights change, which no arrival or removal reports.
    void onScanned();

private:
    WidgetTitle_2* m_title = nullptr;
    bool m_usbFound = false;
    HidInterfaceInfo m_interfaceData;
    HidHandle m_hDevice = HID_INVALID_HANDLE;
    int m_index = 0;
    QList<HidInterfaceInfo> m_interfaces;
    // The processors of the last scan, in the USB box's order, and the one chosen: the
    // box keeps it through every scan that finds it, whatever comes or goes beside it.
    QList<QByteArray> m_processorPaths;
    QList<QByteArray> m_noAccessPaths;  // the box's last entries, in m_processorPaths too
    QByteArray m_chosenProcessor;
    HidDeviceWatch m_deviceWatch;
};

#endif // PROCESSORWATCH_H
