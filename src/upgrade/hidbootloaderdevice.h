#ifndef HIDBOOTLOADERDEVICE_H
#define HIDBOOTLOADERDEVICE_H

#include "platform/hidlayer.h"

#include <QByteArray>
#include <QList>

#include <cstdint>

// The processor's bootloader interface (vendor 0x8888, usage page 0xFF00, usage 0xAA55):
// found among the present HID interfaces, opened for the transfer, closed when released.
class HidBootloaderDevice
{
public:
    HidBootloaderDevice() = default;
    ~HidBootloaderDevice();
    HidBootloaderDevice(const HidBootloaderDevice&) = delete;
    HidBootloaderDevice& operator=(const HidBootloaderDevice&) = delete;

    static bool isBootloader(const HidInterfaceInfo& info);

    // Forgets the interface recorded before and records the first bootloader present
    // whose path is not passed over.
    bool find(const QList<QByteArray>& passOver = {});
    bool open();
    void close();
    // Closes the handle and forgets the interface.
    void release();

    // One output report: report id 0, then the 256-byte packet.
    bool sendReport(const uint8_t* packet);
    // One input report; the 256 bytes behind the report id go to packet. A failed read
    // leaves packet as it was.
    bool readReport(uint8_t* packet);
    // A 65-byte feature report: report id 0, then 64 bytes.
    bool sendFeature(const uint8_t* data);

    bool isRecorded() const { return !m_path.isEmpty(); }
    bool isOpen() const { return m_handle != HID_INVALID_HANDLE; }
    // The recorded interface is still on the bus.
    bool isPresent() const;
    QByteArray path() const { return m_path; }
    int inputReportLength() const { return m_inputReportLength; }
    int outputReportLength() const { return m_outputReportLength; }
    int featureReportLength() const { return m_featureReportLength; }

private:
    QByteArray m_path;
    // From the interface's capabilities; the transfer's reports have a fixed size.
    int m_inputReportLength = 0;
    int m_outputReportLength = 0;
    int m_featureReportLength = 0;
    HidHandle m_handle = HID_INVALID_HANDLE;
};

#endif // HIDBOOTLOADERDEVICE_H
