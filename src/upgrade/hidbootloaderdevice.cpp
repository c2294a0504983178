/*
 * Finds a bootloader among the present HID interfaces and carries reports to and from it. find()
 * records a path and the report lengths but keeps no handle; open() then opens that path, and the
 * report methods use the resulting handle. release() undoes both steps and also runs at the start
 * of find() and on destruction.
 */
#include "upgrade/hidbootloaderdevice.h"

#include "upgrade/bootloaderprotocol.h"

#include <QDebug>

#include <cstring>

HidBootloaderDevice::~HidBootloaderDevice()
{
    release();
}

bool HidBootloaderDevice::isBootloader(const HidInterfaceInfo& info)
{
    return isBootloaderInterface(info);
}

bool HidBootloaderDevice::find(const QList<QByteArray>& passOver)
{
    // Released first, so a search that finds nothing leaves no earlier path behind for open() to
    // use.
    release();
    for (const HidInterfaceInfo& info : Hid::enumerate()) {
        qDebug().noquote() << QString::asprintf("UsagePage:%04X %04X", info.usagePage, info.usage);
        if (!isBootloader(info) || passOver.contains(info.path))
            continue;
        // The report lengths come from the interface itself; one that cannot be
        // opened is passed over like one that is not a bootloader.
        const HidHandle probe = Hid::open(info.path);
        if (probe == HID_INVALID_HANDLE)
            continue;
        HidCapabilities capabilities;
        const bool known = Hid::capabilities(probe, &capabilities);
        // Closed before the result is looked at, so neither outcome leaves the probe handle open;
        // the transfer gets its own handle from open().
        Hid::close(probe);
        if (!known)
            continue;
        m_path = info.path;
        m_inputReportLength = capabilities.inputReportLength;
        m_outputReportLength = capabilities.outputReportLength;
        m_featureReportLength = capabilities.featureReportLength;
        return true;
    }
    return false;
}

bool HidBootloaderDevice::open()
{
    // Gives up a handle from an earlier open(), which the assignment below would otherwise
    // overwrite and leak.
    close();
    if (m_path.isEmpty())
        return false;
    m_handle = Hid::open(m_path);
    return m_handle != HID_INVALID_HANDLE;
}

void HidBootloaderDevice::close()
{
    Hid::close(m_handle);
    m_handle = HID_INVALID_HANDLE;
}

void HidBootloaderDevice::release()
{
    close();
    m_path.clear();
    m_inputReportLength = 0;
    m_outputReportLength = 0;
    m_featureReportLength = 0;
}

bool HidBootloaderDevice::sendReport(const uint8_t* packet)
{
    // The zeroed first byte is the report id, which is why the packet is copied in from index 1.
    uint8_t report[BOOTLOADER_REPORT_SIZE] = {};
    std::memcpy(report + 1, packet, BOOTLOADER_PACKET_SIZE);
    return Hid::writeOutputReport(m_handle, report, BOOTLOADER_REPORT_SIZE);
}

bool HidBootloaderDevice::readReport(uint8_t* packet)
{
    uint8_t report[BOOTLOADER_REPORT_SIZE] = {};
    if (!Hid::readInputReport(m_handle, report, BOOTLOADER_REPORT_SIZE))
        return false;
    std::memcpy(packet, report + 1, BOOTLOADER_PACKET_SIZE);
    return true;
}

bool HidBootloaderDevice::sendFeature(const uint8_t* data)
{
    uint8_t report[BOOTLOADER_FEATURE_SIZE + 1] = {};
    std::memcpy(report + 1, data, BOOTLOADER_FEATURE_SIZE);
    return Hid::writeFeatureReport(m_handle, report, BOOTLOADER_FEATURE_SIZE + 1);
}

bool HidBootloaderDevice::isPresent() const
{
    if (m_path.isEmpty())
        return false;
    // Enumerates anew on each call and matches by path alone, so an interface that returns under
    // another path counts as gone.
    for (const HidInterfaceInfo& info : Hid::enumerate()) {
        if (info.path == m_path)
            return true;
    }
    return false;
}
