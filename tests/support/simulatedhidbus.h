#ifndef SIMULATEDHIDBUS_H
#define SIMULATEDHIDBUS_H

// A HID bus for tests: while it lives it stands in place of hidapi behind the HID
// layer. It holds interfaces (simulated processors, their bootloaders and foreign
// devices), delivers the replies as input reports and records all traffic with
// timestamps. Its times are the device layer's clock, which it makes skip ahead while
// everything waits (support/skippingclock.h).

#include "platform/hidlayer.h"
#include "support/simulatedbootloader.h"
#include "support/simulatedprocessor.h"

#include <QList>
#include <QMap>
#include <mutex>
#include <condition_variable>

#include <atomic>
#include <memory>
#include <vector>

constexpr uint16_t SIM_USAGE_PAGE = 0xFF00;
constexpr uint16_t SIM_USAGE = 0x0001;
constexpr uint16_t SIM_BOOTLOADER_USAGE = 0xAA55;
// The bootloader shows itself under a product id of its own, so that nothing takes it
// for a processor.
constexpr uint16_t SIM_BOOTLOADER_PRODUCT_ID = 0x1235;

// One report on the bus. Failed writes are recorded too (accepted false); failed
// reads (nothing to read) are not.
struct SimTraffic {
    enum Kind { Output, Input, Feature };
    Kind kind = Output;
    int interfaceIndex = -1;
    QByteArray report;
    qint64 atMs = 0;  // since the bus was made
    bool accepted = true;

    // The request or reply frame inside the report, cut by its length field.
    QByteArray frame() const;
};

class SimulatedHidBus : public HidBackend
{
public:
    SimulatedHidBus();
    ~SimulatedHidBus() override;

    // A processor behind vendor 0x8888 / product 0x1234; the bus owns it. Without a
    // path the interface is named /sim/hidrawN by its index.
    SimulatedProcessor* addProcessor(const QByteArray& path = {});
    // A bootloader interface (usage page 0xFF00, usage 0xAA55); the bus owns it. Without
    // a path it is named /sim/hidrawN by its index.
    SimulatedBootloader* addBootloader(const QByteArray& path = {}, bool present = true);
    // The processor's restart request (feature report 00 AA) takes the processor's
    // interface off the bus and puts the bootloader's on it. Without this the
    // processor only counts the request.
    void setBootloaderOf(int processorIndex, int bootloaderIndex);
    // An interface of another device: it takes writes and never answers.
    int addForeignInterface(const QByteArray& path, uint16_t vendorId, uint16_t productId,
                            uint16_t usagePage = 0x0001, uint16_t usage = 0x0006);
    int interfaceIndex(const SimulatedProcessor* processor) const;
    int interfaceIndex(const SimulatedBootloader* bootloader) const;
    HidInterfaceInfo interfaceInfo(int index) const;
    void setCapabilities(int index, const HidCapabilities& capabilities);

    // A reply frame that the interface delivers with no request for it (a late reply
    // of an earlier request, say), readable delayMs from now, behind the replies that
    // already wait.
    void queueStrayReply(int index, const QByteArray& frame, int delayMs = 0);

    // Unplugged interfaces vanish from the enumeration; their open handles fail from
    // then on, also after the interface comes back.
    void setPresent(int index, bool present);
    bool isPresent(int index) const;
    // Opens of the interface fail, as for a device gone between the enumeration and the
    // open, or (HID_OPEN_NO_ACCESS) as for a device node this user may not open, which
    // stays listed; Hid::openError tells which.
    void setOpenFails(int index, bool fails, HidOpenError why = HID_OPEN_GONE);
    // Feature reports to the interface fail (and are recorded as not accepted).
    void setFeatureFails(int index, bool fails);
    // An input-report request waits until the interface has a reply ready, at most
    // limitMs (a real device that answers only with data keeps it until the kernel's
    // control timeout of 5 s), instead of answering "nothing yet" at once.
    void setReadsWaitForData(int index, bool waits, int limitMs = 5000);
    // Input-report requests made, answered or not, and those that found no reply
    // ready (and, where reads wait, waited for one); reads waiting now.
    int readAttempts() const;
    int readsWithoutData() const;
    int readsWaiting() const;

    // Output reports wait in the write, counted as tried, until writes are let go
    // again: a frame being written, held at that moment.
    void setWritesHeld(bool held);

    // Every pause taken through the HID layer (the transport's loops above all) lasts
    // at most ms; 0 keeps them as they are. Long runs of traffic go faster so.
    void setPauseCap(int ms) { m_pauseCap = ms; }

    QList<SimTraffic> traffic() const;
    // The frames of the accepted output reports, to one interface or (-1) to all.
    QList<QByteArray> writtenFrames(int index = -1) const;
    int outputCount(int index = -1) const;  // output reports tried, accepted or not
    // Waits, processing this thread's events, until at least count output reports
    // have been tried.
    bool waitForOutputs(int count, int timeoutMs) const;
    QList<QByteArray> openedPaths() const;  // every successful open, in order
    int openHandleCount() const;
    void clearTraffic();
    qint64 elapsedMs() const;  // on the device layer's clock

    // HidBackend
    QList<HidInterfaceInfo> enumerate() override;
    HidHandle open(const QByteArray& path) override;
    void close(HidHandle handle) override;
    bool writeOutputReport(HidHandle handle, const uint8_t* report, int length) override;
    int readInputReport(HidHandle handle, uint8_t* report, int length) override;
    bool capabilities(HidHandle handle, HidCapabilities* capabilities) override;
    bool writeFeatureReport(HidHandle handle, const uint8_t* report, int length) override;
    void sleepMs(int ms) override;
    HidOpenError openError(const QByteArray& path) override;

private:
    struct PendingReport {
        QByteArray report;
        qint64 readyAtMs;
    };
    struct Interface {
        HidInterfaceInfo info;
        HidCapabilities capabilities;
        std::unique_ptr<SimulatedProcessor> processor;
        std::unique_ptr<SimulatedBootloader> bootloader;
        int restartsInto = -1;  // the bootloader interface of a processor
        bool present = true;
        HidOpenError openFailure = HID_OPEN_OK;
        bool featureFails = false;
        bool readsWait = false;
        int readWaitLimitMs = 0;
        QList<PendingReport> pending;
    };

    // A processor's or bootloader's interface of vendor 0x8888; called with m_mutex held.
    Interface* addOwnInterface(const QByteArray& path, uint16_t productId, uint16_t usage, int featureReportLength);
    int liveInterface(HidHandle handle) const;  // -1 for a closed or dead handle
    void record(SimTraffic::Kind kind, int index, const uint8_t* report, int length, bool accepted);
    qint64 nextReplyAtMs() const;

    HidBackend* m_previous;
    std::atomic<int> m_pauseCap { 0 };
    qint64 m_startMs = 0;  // on the device layer's clock
    mutable std::mutex m_mutex;  // guards everything below
    mutable std::condition_variable m_outputWritten;
    bool m_writesHeld = false;
    std::condition_variable m_writesLetGo;
    std::vector<std::unique_ptr<Interface>> m_interfaces;
    QMap<HidHandle, int> m_handles;  // live handle -> interface index
    HidHandle m_nextHandle = 1;
    QList<SimTraffic> m_traffic;
    QList<QByteArray> m_openedPaths;
    int m_outputCount = 0;
    int m_readAttempts = 0;
    int m_readsWithoutData = 0;
    int m_readsWaiting = 0;
};

#endif // SIMULATEDHIDBUS_H
