/*
 * Matches enumerated HID interfaces by their ids and finds the n-th usable one by opening the
 * matches in list order, closing each one it passes over.
 */
#include "platform/processorinterface.h"

bool isProcessorInterface(const HidInterfaceInfo& info, ProcessorIds ids)
{
    return info.vendorId == ids.vendorId && info.productId == ids.productId;
}

bool isBootloaderInterface(const HidInterfaceInfo& info)
{
    return info.vendorId == PROCESSOR_VENDOR_ID && info.usagePage == VENDOR_USAGE_PAGE
        && info.usage == BOOTLOADER_USAGE;
}

HidHandle openProcessorInterface(const QList<HidInterfaceInfo>& interfaces, int n,
                                 const ProcessorInterfaceTried& tried, HidInterfaceInfo* kept, ProcessorIds ids)
{
    int place = 0;
    for (const HidInterfaceInfo& info : interfaces) {
        if (!isProcessorInterface(info, ids))
            continue;
        const HidHandle handle = Hid::open(info.path);
        // A match that does not open takes no place: when the first of three fails and the others
        // open, n = 1 returns the third.
        if (handle == HID_INVALID_HANDLE) {
            if (tried)
                tried(info, -1);
            continue;
        }
        if (tried)
            tried(info, place);
        if (place == n) {
            if (kept)
                *kept = info;
            return handle;
        }
        Hid::close(handle);
        ++place;
    }
    return HID_INVALID_HANDLE;
}
