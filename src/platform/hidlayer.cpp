/*
 * Forwards HID calls to the current backend, either the one installed by setBackend() or a hidapi
 * one built on first need. Calls that concern the device list or the opening and closing of
 * handles share one mutex; report transfers run outside it, so a slow transfer does not hold up
 * the others. Invalid handles, null buffers and lengths below 1 are turned away before the backend
 * sees them.
 */
#include "platform/hidlayer.h"

#include "platform/clock.h"
#include "platform/hidapibackend.h"

#include <mutex>

#include <algorithm>
#include <atomic>
#include <cstring>

HidBackend::~HidBackend() = default;

void HidBackend::sleepMs(int ms)
{
    Clock::sleepMs(ms);
}

HidOpenError HidBackend::openError(const QByteArray& path)
{
    Q_UNUSED(path)
    return HID_OPEN_FAILED;
}

namespace {

HidBackend* hidapiBackend()
{
    static HidapiBackend backend;
    return &backend;
}

// Null stands for hidapi, so no backend has to exist during static initialisation.
std::atomic<HidBackend*> currentBackend { nullptr };

HidBackend* backend()
{
    HidBackend* chosen = currentBackend.load();
    return chosen ? chosen : hidapiBackend();
}

// hidapi is not safe for concurrent enumerate, open and close (capabilities enumerates).
std::mutex& deviceListMutex()
{
    static std::mutex mutex;
    return mutex;
}

bool interfaceBefore(const HidInterfaceInfo& a, const HidInterfaceInfo& b)
{
    // One path can carry several usages, so the path alone does not fix the order.
    if (a.path != b.path)
        return a.path < b.path;
    if (a.usagePage != b.usagePage)
        return a.usagePage < b.usagePage;
    return a.usage < b.usage;
}

} // namespace

namespace Hid {

QList<HidInterfaceInfo> enumerate()
{
    QList<HidInterfaceInfo> interfaces;
    {
        std::lock_guard<std::mutex> lock(deviceListMutex());
        interfaces = backend()->enumerate();
    }
    // Sorting needs no lock, as the list is local by now.
    std::stable_sort(interfaces.begin(), interfaces.end(), interfaceBefore);
    return interfaces;
}

HidHandle open(const QByteArray& path)
{
    std::lock_guard<std::mutex> lock(deviceListMutex());
    return backend()->open(path);
}

void close(HidHandle handle)
{
    if (handle == HID_INVALID_HANDLE)
        return;
    std::lock_guard<std::mutex> lock(deviceListMutex());
    backend()->close(handle);
}

HidOpenError openError(const QByteArray& path)
{
    std::lock_guard<std::mutex> lock(deviceListMutex());
    return backend()->openError(path);
}

bool writeOutputReport(HidHandle handle, const uint8_t* report, int length)
{
    if (handle == HID_INVALID_HANDLE || !report || length < 1)
        return false;
    return backend()->writeOutputReport(handle, report, length);
}

bool readInputReport(HidHandle handle, uint8_t* report, int length)
{
    if (handle == HID_INVALID_HANDLE || !report || length < 1)
        return false;
    const int received = backend()->readInputReport(handle, report, length);
    // Zero bytes count as a failure just like -1.
    if (received <= 0)
        return false;
    // Keep the layout fixed whatever the backend delivered: the rest reads as zero.
    if (received < length)
        std::memset(report + received, 0, size_t(length - received));
    return true;
}

bool capabilities(HidHandle handle, HidCapabilities* capabilities)
{
    if (handle == HID_INVALID_HANDLE || !capabilities)
        return false;
    std::lock_guard<std::mutex> lock(deviceListMutex());
    // The mutex is not recursive: a backend that called Hid::enumerate() from here would deadlock.
    // HidapiBackend calls its own enumerate() instead.
    return backend()->capabilities(handle, capabilities);
}

bool writeFeatureReport(HidHandle handle, const uint8_t* report, int length)
{
    if (handle == HID_INVALID_HANDLE || !report || length < 1)
        return false;
    return backend()->writeFeatureReport(handle, report, length);
}

void sleepMs(int ms)
{
    if (ms > 0)
        backend()->sleepMs(ms);
}

HidBackend* setBackend(HidBackend* replacement)
{
    // The result is never null, so it can be handed back later to restore the earlier backend.
    HidBackend* previous = currentBackend.exchange(replacement);
    return previous ? previous : hidapiBackend();
}

} // namespace Hid
