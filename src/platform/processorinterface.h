#ifndef PROCESSORINTERFACE_H
#define PROCESSORINTERFACE_H

// The processor's HID interfaces and "device n": the USB worker, the device watch of
// the main window and the firmware upgrade all find a processor through these.

#include "platform/hidlayer.h"

#include <QList>

#include <cstdint>
#include <functional>

constexpr uint16_t PROCESSOR_VENDOR_ID = 0x8888;
constexpr uint16_t PROCESSOR_PRODUCT_ID = 0x1234;
// The running processor and its bootloader both show the vendor usage page. The
// bootloader keeps the processor's vendor id; other makers use the vendor usage page
// and these usages too, and are never addressed.
constexpr uint16_t VENDOR_USAGE_PAGE = 0xFF00;
constexpr uint16_t PROCESSOR_USAGE = 0x0001;
constexpr uint16_t BOOTLOADER_USAGE = 0xAA55;

// The ids a processor interface shows. The USB worker takes them from its connection
// record; everything else looks for the processor's.
struct ProcessorIds {
    uint16_t vendorId = PROCESSOR_VENDOR_ID;
    uint16_t productId = PROCESSOR_PRODUCT_ID;
};

bool isProcessorInterface(const HidInterfaceInfo& info, ProcessorIds ids = {});
bool isBootloaderInterface(const HidInterfaceInfo& info);

// What openProcessorInterface reports of each processor interface it tries: place is
// its place among those that opened (from 0), or -1 when it did not open.
using ProcessorInterfaceTried = std::function<void(const HidInterfaceInfo& info, int place)>;

// "Device n": the processor interface of place n among those of the enumeration that
// open, in its order, left open for the caller; HID_INVALID_HANDLE when fewer open.
// Interfaces of other ids are never opened; those tried before it are closed again.
// With n below 0 every processor interface is tried and none is kept. The one kept is
// copied to kept when given.
HidHandle openProcessorInterface(const QList<HidInterfaceInfo>& interfaces, int n,
                                 const ProcessorInterfaceTried& tried = {}, HidInterfaceInfo* kept = nullptr,
                                 ProcessorIds ids = {});

#endif // PROCESSORINTERFACE_H
