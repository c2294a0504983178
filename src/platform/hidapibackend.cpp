/*
 * Implements the HID backend on hidapi, using the hid_device pointer cast to an integer as the
 * handle. open() records the path of each handle in a table under a mutex; close() uses it to
 * recognise its handles, and capabilities() to find the descriptor in sysfs and the matching
 * enumeration entry. Report transfers pass the handle straight to hidapi without consulting the
 * table.
 */
#include "platform/hidapibackend.h"

#include "platform/hidreportdescriptor.h"

#include <hidapi.h>

#include <QFile>
#include <QFileInfo>
#include <mutex>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

hid_device* device(HidHandle handle)
{
    return reinterpret_cast<hid_device*>(handle);
}

// hidraw publishes the descriptor of /dev/hidrawN in sysfs.
QByteArray reportDescriptor(const QByteArray& path)
{
    // For example, /dev/hidraw3 gives hidraw3 and so
    // /sys/class/hidraw/hidraw3/device/report_descriptor. Any other kind of name gives an empty
    // descriptor, from which all report lengths come out as 0.
    const QString node = QFileInfo(QString::fromLocal8Bit(path)).fileName();
    if (!node.startsWith(QLatin1String("hidraw")))
        return {};
    QFile file(QStringLiteral("/sys/class/hidraw/%1/device/report_descriptor").arg(node));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(4096);
}

} // namespace

HidapiBackend::HidapiBackend()
{
    hid_init();
}

HidapiBackend::~HidapiBackend()
{
    hid_exit();
}

QList<HidInterfaceInfo> HidapiBackend::enumerate()
{
    QList<HidInterfaceInfo> interfaces;
    // Zero for vendor and product matches every device.
    hid_device_info* list = hid_enumerate(0, 0);
    for (hid_device_info* entry = list; entry; entry = entry->next) {
        HidInterfaceInfo info;
        // The path is copied, because hid_free_enumeration() frees the entry's strings.
        info.path = QByteArray(entry->path ? entry->path : "");
        info.vendorId = entry->vendor_id;
        info.productId = entry->product_id;
        info.usagePage = entry->usage_page;
        info.usage = entry->usage;
        interfaces.append(info);
    }
    hid_free_enumeration(list);
    return interfaces;
}

HidHandle HidapiBackend::open(const QByteArray& path)
{
    hid_device* opened = hid_open_path(path.constData());
    if (!opened)
        return HID_INVALID_HANDLE;
    const auto handle = reinterpret_cast<HidHandle>(opened);
    std::lock_guard<std::mutex> lock(m_pathsMutex);
    m_paths.insert(handle, path);
    return handle;
}

void HidapiBackend::close(HidHandle handle)
{
    {
        std::lock_guard<std::mutex> lock(m_pathsMutex);
        // Removing is both the test and the claim: of two closes of one handle, only the first
        // reaches hid_close().
        if (!m_paths.remove(handle))
            return;  // not ours: never hand hidapi a pointer it did not make
    }
    hid_close(device(handle));
}

bool HidapiBackend::writeOutputReport(HidHandle handle, const uint8_t* report, int length)
{
    return hid_write(device(handle), report, size_t(length)) >= 0;
}

int HidapiBackend::readInputReport(HidHandle handle, uint8_t* report, int length)
{
    // Requests the report named by report[0] from the device, rather than taking the next one
    // queued for hid_read().
    return hid_get_input_report(device(handle), report, size_t(length));
}

bool HidapiBackend::capabilities(HidHandle handle, HidCapabilities* capabilities)
{
    QByteArray path;
    {
        std::lock_guard<std::mutex> lock(m_pathsMutex);
        path = m_paths.value(handle);
    }
    // A handle that is not in the table yields an empty path.
    if (path.isEmpty())
        return false;
    *capabilities = capabilitiesFromReportDescriptor(reportDescriptor(path));
    // hidapi names the usage of every top-level collection; the first entry of this
    // path is the one the descriptor starts with.
    for (const HidInterfaceInfo& info : enumerate()) {
        // If the path is no longer listed, the usage values read from the descriptor stay.
        if (info.path == path) {
            capabilities->usagePage = info.usagePage;
            capabilities->usage = info.usage;
            break;
        }
    }
    return true;
}

bool HidapiBackend::writeFeatureReport(HidHandle handle, const uint8_t* report, int length)
{
    return hid_send_feature_report(device(handle), report, size_t(length)) >= 0;
}

HidOpenError HidapiBackend::openError(const QByteArray& path)
{
    // The rights of the effective user, access control lists included (uaccess grants
    // its user through one); the node is not opened.
    if (::faccessat(AT_FDCWD, path.constData(), R_OK | W_OK, AT_EACCESS) == 0)
        return HID_OPEN_OK;
    // errno must be read before another call can overwrite it.
    switch (errno) {
    case EACCES:
    case EPERM:
        return HID_OPEN_NO_ACCESS;
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
        return HID_OPEN_GONE;
    default:
        return HID_OPEN_FAILED;
    }
}
