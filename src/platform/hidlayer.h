#ifndef HIDLAYER_H
#define HIDLAYER_H

// The program's one way to the HID interfaces of the system. Every caller (the USB
// worker, the device watch, the firmware upgrade) goes through the functions of Hid;
// they delegate to a backend: hidapi by default, a simulated bus in the tests.

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QtGlobal>

#include <cstdint>

// Reports on this link: report id 0, then 256 data bytes.
constexpr int HID_REPORT_SIZE = 257;

using HidHandle = qintptr;
constexpr HidHandle HID_INVALID_HANDLE = -1;

struct HidInterfaceInfo {
    QByteArray path;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t usagePage = 0;
    uint16_t usage = 0;

    bool operator==(const HidInterfaceInfo& other) const
    {
        return path == other.path && vendorId == other.vendorId && productId == other.productId
            && usagePage == other.usagePage && usage == other.usage;
    }
    bool operator!=(const HidInterfaceInfo& other) const { return !(*this == other); }
};

// Why an interface does not open: this user may not open it (the device node's access
// rights, EACCES or EPERM), it is gone, or something else keeps it shut.
enum HidOpenError { HID_OPEN_OK = 0, HID_OPEN_NO_ACCESS = 1, HID_OPEN_GONE = 2, HID_OPEN_FAILED = 3 };

// Report lengths count the report id byte, so a 256-byte report is 257.
struct HidCapabilities {
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    int inputReportLength = 0;
    int outputReportLength = 0;
    int featureReportLength = 0;
};

// What a backend must provide. Calls may come from several threads at once; enumerate,
// open, close and capabilities are already serialised by the caller.
class HidBackend
{
public:
    virtual ~HidBackend();

    virtual QList<HidInterfaceInfo> enumerate() = 0;
    virtual HidHandle open(const QByteArray& path) = 0;
    virtual void close(HidHandle handle) = 0;
    // report[0] is the report id.
    virtual bool writeOutputReport(HidHandle handle, const uint8_t* report, int length) = 0;
    // report[0] holds the report id asked for; returns the bytes received (report id
    // included) or -1.
    virtual int readInputReport(HidHandle handle, uint8_t* report, int length) = 0;
    virtual bool capabilities(HidHandle handle, HidCapabilities* capabilities) = 0;
    virtual bool writeFeatureReport(HidHandle handle, const uint8_t* report, int length) = 0;
    // The pauses of the layer's callers; a backend standing in for the bus may shorten them.
    virtual void sleepMs(int ms);
    // Whether the interface of path lets this process open it now: HID_OPEN_NO_ACCESS,
    // HID_OPEN_GONE, or HID_OPEN_OK when nothing of that keeps it shut. A backend that
    // cannot tell says HID_OPEN_FAILED.
    virtual HidOpenError openError(const QByteArray& path);
};

namespace Hid {

// Present interfaces, sorted by path (then usage page and usage), so that "the n-th
// matching interface" names the same one for every caller.
QList<HidInterfaceInfo> enumerate();
HidHandle open(const QByteArray& path);
void close(HidHandle handle);
// Why the interface of path does not open for this process, asked after an open failed:
// HID_OPEN_NO_ACCESS, HID_OPEN_GONE, HID_OPEN_FAILED, or HID_OPEN_OK when its access
// rights let it open now.
HidOpenError openError(const QByteArray& path);

bool writeOutputReport(HidHandle handle, const uint8_t* report, int length);
// Fills length bytes: report[0] the report id (set by the caller), then what the device
// sent; bytes the device did not send read as zero. False when nothing was read.
bool readInputReport(HidHandle handle, uint8_t* report, int length);

bool capabilities(HidHandle handle, HidCapabilities* capabilities);
bool writeFeatureReport(HidHandle handle, const uint8_t* report, int length);

void sleepMs(int ms);

// Puts a backend in place of hidapi (null puts hidapi back) and returns the previous
// one. The caller keeps ownership; nothing may be using the layer while it changes.
HidBackend* setBackend(HidBackend* backend);

} // namespace Hid

Q_DECLARE_METATYPE(HidInterfaceInfo)

#endif // HIDLAYER_H
