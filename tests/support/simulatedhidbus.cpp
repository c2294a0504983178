/*
 * Stands in for the HID backend and routes reports between the program and simulated devices. A
 * write finds its interface through the handle, goes to the processor or bootloader there, and any
 * reply joins that interface's queue with the time from which it may be read. Reads take replies
 * from the head of that queue. Interfaces are addressed by their index, which stays valid because
 * none is ever removed; unplugging just marks them absent and drops their handles. One
 * non-recursive mutex guards this state, so the private helpers that expect it held must not be
 * mixed with the public methods that take it.
 */
#include "support/simulatedhidbus.h"

#include "platform/clock.h"
#include "platform/processorinterface.h"
#include "support/skippingclock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <chrono>
#include <cstring>
#include <mutex>

QByteArray SimTraffic::frame() const
{
    if (kind == Input) {
        // An input report carries the id, a two-byte little-endian length and then the frame. A
        // report too short for the length field yields an empty frame.
        const int length = report.size() < 3 ? 0 : uint8_t(report[1]) | (uint8_t(report[2]) << 8);
        return report.mid(3, length);
    }
    if (report.size() < 5)
        return {};
    // Request frames: E0 A2 LEN; P + 8 bytes in all, LEN = P + 4.
    const int length = uint8_t(report[3]) | (uint8_t(report[4]) << 8);
    // The length field leaves out the two marker bytes and itself, hence the 4. One value byte
    // gives LEN 5 and a frame of 9 bytes, taken from behind the report id.
    return report.mid(1, length + 4);
}

SimulatedHidBus::SimulatedHidBus()
    : m_previous(Hid::setBackend(this))
{
    SkippingClock::install().addDeadlines(this, [this] { return nextReplyAtMs(); });
    m_startMs = Clock::nowMs();
}

SimulatedHidBus::~SimulatedHidBus()
{
    // The registered callback captures this object, so it has to go before the members it reads
    // do.
    SkippingClock::install().removeDeadlines(this);
    Hid::setBackend(m_previous);
}

// The clock must not skip past a reply that becomes ready.
qint64 SimulatedHidBus::nextReplyAtMs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const qint64 now = elapsedMs();
    qint64 next = -1;
    for (const auto& entry : m_interfaces) {
        for (const PendingReport& pending : entry->pending) {
            // Replies that are already readable are left out, as the clock need not stop for them.
            // At 100 ms, with replies due at 80, 150 and 130, the result is the start time plus
            // 130.
            if (pending.readyAtMs > now && (next < 0 || pending.readyAtMs < next))
                next = pending.readyAtMs;
        }
    }
    return next < 0 ? -1 : m_startMs + next;
}

SimulatedHidBus::Interface* SimulatedHidBus::addOwnInterface(const QByteArray& path, uint16_t productId,
                                                             uint16_t usage, int featureReportLength)
{
    auto entry = std::make_unique<Interface>();
    // Taken before the push, so it is the index the new interface will have and the number in its
    // default path.
    const int index = int(m_interfaces.size());
    entry->info.path = path.isEmpty() ? QByteArray("/sim/hidraw") + QByteArray::number(index) : path;
    entry->info.vendorId = PROCESSOR_VENDOR_ID;
    entry->info.productId = productId;
    entry->info.usagePage = SIM_USAGE_PAGE;
    entry->info.usage = usage;
    entry->capabilities = { SIM_USAGE_PAGE, usage, HID_REPORT_SIZE, HID_REPORT_SIZE, featureReportLength };
    m_interfaces.push_back(std::move(entry));
    // The vector holds pointers, so this address survives later additions that make the vector
    // grow.
    return m_interfaces.back().get();
}

SimulatedProcessor* SimulatedHidBus::addProcessor(const QByteArray& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Interface* entry = addOwnInterface(path, PROCESSOR_PRODUCT_ID, SIM_USAGE, HID_REPORT_SIZE);
    entry->processor = std::make_unique<SimulatedProcessor>();
    return entry->processor.get();
}

SimulatedBootloader* SimulatedHidBus::addBootloader(const QByteArray& path, bool present)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Interface* entry = addOwnInterface(path, SIM_BOOTLOADER_PRODUCT_ID, SIM_BOOTLOADER_USAGE, 65);
    entry->present = present;
    entry->bootloader = std::make_unique<SimulatedBootloader>();
    return entry->bootloader.get();
}

void SimulatedHidBus::setBootloaderOf(int processorIndex, int bootloaderIndex)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An out-of-range processor index throws here. The bootloader index is only stored and comes
    // into use with the restart request.
    m_interfaces.at(size_t(processorIndex))->restartsInto = bootloaderIndex;
}

int SimulatedHidBus::addForeignInterface(const QByteArray& path, uint16_t vendorId, uint16_t productId,
                                         uint16_t usagePage, uint16_t usage)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto entry = std::make_unique<Interface>();
    // With neither a processor nor a bootloader set, writes to this interface are recorded as
    // accepted and lead to no reply.
    entry->info = { path, vendorId, productId, usagePage, usage };
    entry->capabilities = { usagePage, usage, 9, 2, 0 };
    m_interfaces.push_back(std::move(entry));
    return int(m_interfaces.size()) - 1;
}

int SimulatedHidBus::interfaceIndex(const SimulatedProcessor* processor) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (size_t i = 0; i < m_interfaces.size(); ++i) {
        if (m_interfaces[i]->processor.get() == processor)
            return int(i);
    }
    return -1;
}

int SimulatedHidBus::interfaceIndex(const SimulatedBootloader* bootloader) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (size_t i = 0; i < m_interfaces.size(); ++i) {
        if (m_interfaces[i]->bootloader.get() == bootloader)
            return int(i);
    }
    return -1;
}

HidInterfaceInfo SimulatedHidBus::interfaceInfo(int index) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_interfaces.at(size_t(index))->info;
}

void SimulatedHidBus::setCapabilities(int index, const HidCapabilities& capabilities)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_interfaces.at(size_t(index))->capabilities = capabilities;
}

void SimulatedHidBus::setPresent(int index, bool present)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Interface& entry = *m_interfaces.at(size_t(index));
    // Only the step from present to absent clears anything. Replies still queued are lost with the
    // device, and its handles are erased; since handle numbers are not reused, an old one stays
    // dead after the interface returns.
    if (entry.present && !present) {
        entry.pending.clear();
        for (auto it = m_handles.begin(); it != m_handles.end();) {
            it = it.value() == index ? m_handles.erase(it) : std::next(it);
        }
    }
    entry.present = present;
    // Wakes a read that waits on this interface, so that it notices its handle has gone.
    Clock::changed();
}

void SimulatedHidBus::setReadsWaitForData(int index, bool waits, int limitMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Interface& entry = *m_interfaces.at(size_t(index));
    entry.readsWait = waits;
    entry.readWaitLimitMs = limitMs;
    Clock::changed();
}

int SimulatedHidBus::readAttempts() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_readAttempts;
}

int SimulatedHidBus::readsWithoutData() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_readsWithoutData;
}

int SimulatedHidBus::readsWaiting() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_readsWaiting;
}

void SimulatedHidBus::queueStrayReply(int index, const QByteArray& frame, int delayMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Goes to the end of the queue: even with no delay it is read after the replies ahead of it,
    // however late those are.
    m_interfaces.at(size_t(index))->pending.append({ SimulatedProcessor::inputReportFor(frame),
                                                     elapsedMs() + delayMs });
    Clock::changed();
}

bool SimulatedHidBus::isPresent(int index) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_interfaces.at(size_t(index))->present;
}

void SimulatedHidBus::setOpenFails(int index, bool fails, HidOpenError why)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_interfaces.at(size_t(index))->openFailure = fails ? why : HID_OPEN_OK;
}

void SimulatedHidBus::setFeatureFails(int index, bool fails)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_interfaces.at(size_t(index))->featureFails = fails;
}

QList<SimTraffic> SimulatedHidBus::traffic() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_traffic;
}

QList<QByteArray> SimulatedHidBus::writtenFrames(int index) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QList<QByteArray> frames;
    for (const SimTraffic& entry : m_traffic) {
        if (entry.kind == SimTraffic::Output && entry.accepted && (index < 0 || entry.interfaceIndex == index))
            frames.append(entry.frame());
    }
    return frames;
}

int SimulatedHidBus::outputCount(int index) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The total rises as soon as a write is entered, whereas the count per interface comes from
    // the recorded traffic. A write that is being held therefore shows in the total alone. Writes
    // on a dead handle are recorded under index -1 and belong to no interface's count.
    if (index < 0)
        return m_outputCount;
    int count = 0;
    for (const SimTraffic& entry : m_traffic) {
        if (entry.kind == SimTraffic::Output && entry.interfaceIndex == index)
            ++count;
    }
    return count;
}

// Keeps the calling thread's events flowing meanwhile: requests reach the worker
// through queued hops in the test's own thread.
bool SimulatedHidBus::waitForOutputs(int count, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    const SkippingClock::Wait waiting;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Waits in slices of 5 ms so that events get their turn in between. The condition is
            // tested before the deadline, so a count already reached succeeds even with a timeout
            // of 0.
            if (m_outputWritten.wait_for(lock, std::chrono::milliseconds(5), [&] { return m_outputCount >= count; }))
                return true;
            if (deadline.hasExpired())
                return false;
        }
        // The inner scope has released the mutex by now. An event handler that calls into the bus
        // would otherwise block on it in this same thread.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

QList<QByteArray> SimulatedHidBus::openedPaths() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_openedPaths;
}

int SimulatedHidBus::openHandleCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_handles.size();
}

void SimulatedHidBus::clearTraffic()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_traffic.clear();
    m_openedPaths.clear();
    // The read counters are not reset, so tests have to compare those against an earlier value.
    m_outputCount = 0;
}

qint64 SimulatedHidBus::elapsedMs() const
{
    return Clock::nowMs() - m_startMs;
}

// ---- HidBackend -------------------------------------------------------------------------

QList<HidInterfaceInfo> SimulatedHidBus::enumerate()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QList<HidInterfaceInfo> present;
    for (const auto& entry : m_interfaces) {
        if (entry->present)
            present.append(entry->info);
    }
    return present;
}

HidHandle SimulatedHidBus::open(const QByteArray& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (size_t i = 0; i < m_interfaces.size(); ++i) {
        // The first interface with this path decides. If it is absent or set to fail, the open
        // fails without looking for another of the same path.
        const Interface& entry = *m_interfaces[i];
        if (entry.info.path != path)
            continue;
        if (!entry.present || entry.openFailure != HID_OPEN_OK)
            return HID_INVALID_HANDLE;
        // Each open gets a new number, so one interface can have several live handles. They share
        // its single reply queue.
        const HidHandle handle = m_nextHandle++;
        m_handles.insert(handle, int(i));
        m_openedPaths.append(path);
        return handle;
    }
    return HID_INVALID_HANDLE;
}

void SimulatedHidBus::close(HidHandle handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Queued replies stay with the interface, so whoever opens it next can read answers to
    // requests made through the closed handle.
    m_handles.remove(handle);
    Clock::changed();
}

int SimulatedHidBus::liveInterface(HidHandle handle) const
{
    // Takes no lock itself; the callers hold the mutex. An index found here is good only until
    // they release it.
    return m_handles.value(handle, -1);
}

void SimulatedHidBus::record(SimTraffic::Kind kind, int index, const uint8_t* report, int length, bool accepted)
{
    // Called with the mutex held. The report is copied, because the caller's buffer is gone or
    // reused by the time a test looks at the traffic.
    SimTraffic entry;
    entry.kind = kind;
    entry.interfaceIndex = index;
    entry.report = QByteArray(reinterpret_cast<const char*>(report), length);
    entry.atMs = elapsedMs();
    entry.accepted = accepted;
    m_traffic.append(entry);
    // A loop that took a report may find the next one: it looks again after its pause.
    Clock::changed();
}

void SimulatedHidBus::setWritesHeld(bool held)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_writesHeld = held;
    // All held writes go on together; the order in which they then take the mutex is not fixed.
    m_writesLetGo.notify_all();
}

bool SimulatedHidBus::writeOutputReport(HidHandle handle, const uint8_t* report, int length)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Counted and announced before the hold below, which is how waitForOutputs can tell that a
    // write is stuck in it.
    ++m_outputCount;
    m_outputWritten.notify_all();
    m_writesLetGo.wait(lock, [this] { return !m_writesHeld; });
    // Looked up after the wait, which releases the mutex: the interface may have been unplugged or
    // the handle closed while the write was held.
    const int index = liveInterface(handle);
    if (index < 0) {
        record(SimTraffic::Output, index, report, length, false);
        return false;
    }
    Interface& entry = *m_interfaces[size_t(index)];
    if (!entry.processor && !entry.bootloader) {
        record(SimTraffic::Output, index, report, length, true);
        return true;
    }
    const QByteArray bytes(reinterpret_cast<const char*>(report), length);
    // Runs with the bus mutex held, and the device takes its own inside. Code in a device must
    // therefore not call back into the bus.
    const SimOutcome outcome = entry.processor ? entry.processor->handleOutputReport(bytes)
                                               : entry.bootloader->handleOutputReport(bytes);
    if (outcome.unplug) {
        record(SimTraffic::Output, index, report, length, false);
        // setPresent takes the same mutex, so it has to be free first. The failed write is
        // recorded before that, while the index still belongs to it.
        lock.unlock();
        setPresent(index, false);
        return false;
    }
    record(SimTraffic::Output, index, report, length, true);
    if (outcome.answered) {
        // The delay counts from this moment, not from the reading of the reply before it.
        entry.pending.append({ outcome.report, elapsedMs() + outcome.delayMs });
        Clock::changed();
    }
    return true;
}

// Replies are read in the order they were made; one that is not ready yet holds back
// those behind it, as the device answers one request after the other.
int SimulatedHidBus::readInputReport(HidHandle handle, uint8_t* report, int length)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    ++m_readAttempts;
    int index = liveInterface(handle);
    if (index < 0)
        return -1;
    // Looks at the head alone. With a reply due in 300 ms at the head and a finished one behind
    // it, nothing is ready until the 300 ms are over.
    const auto ready = [&] {
        const Interface& entry = *m_interfaces[size_t(index)];
        return !entry.pending.isEmpty() && entry.pending.first().readyAtMs <= elapsedMs();
    };
    if (!ready()) {
        // Counted once per call, however often the loop below wakes.
        ++m_readsWithoutData;
        const Interface& entry = *m_interfaces[size_t(index)];
        // Reads that do not wait return -1 for "nothing yet", the same value as for a dead handle.
        if (!entry.readsWait)
            return -1;
        // Waits for the reply at the head, the interface going or the handle closing.
        // On the clock: woken by what changes on the bus, the limit a deadline.
        const Clock::Deadline limit(entry.readWaitLimitMs);
        ++m_readsWaiting;
        // The handle is looked up on each turn, because closing it or unplugging the interface
        // must end the wait as well.
        while (liveInterface(handle) == index && !ready() && limit.leftMs() > 0) {
            // Writes, closes and unplugging need the mutex to bring about the change this read
            // waits for.
            lock.unlock();
            SkippingClock::install().waitForChange(int(limit.leftMs()));
            lock.lock();
        }
        --m_readsWaiting;
        // The loop ends for any of three reasons, and just one of them leaves a reply to hand out.
        if (liveInterface(handle) != index || !ready())
            return -1;
    }
    Interface& entry = *m_interfaces[size_t(index)];
    const QByteArray reply = entry.pending.takeFirst().report;
    // A buffer shorter than the reply gets its leading part; the rest is dropped along with the
    // queue entry.
    const int size = qMin(length, reply.size());
    const uint8_t reportId = report[0];
    std::memcpy(report, reply.constData(), size_t(size));
    // The caller's report id survives the copy, whatever byte the queued reply has in that place.
    // The traffic records the buffer as the caller sees it.
    report[0] = reportId;
    record(SimTraffic::Input, index, report, size, true);
    return size;
}

bool SimulatedHidBus::capabilities(HidHandle handle, HidCapabilities* capabilities)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int index = liveInterface(handle);
    if (index < 0)
        return false;
    *capabilities = m_interfaces[size_t(index)]->capabilities;
    return true;
}

bool SimulatedHidBus::writeFeatureReport(HidHandle handle, const uint8_t* report, int length)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const int index = liveInterface(handle);
    // A dead handle and a scripted failure end alike: recorded as not accepted, without reaching
    // the processor.
    const bool taken = index >= 0 && !m_interfaces[size_t(index)]->featureFails;
    record(SimTraffic::Feature, index, report, length, taken);
    if (!taken)
        return false;
    const Interface& entry = *m_interfaces[size_t(index)];
    // The order of the conditions matters: the processor sees and counts the request even when no
    // bootloader has been assigned to it.
    const bool restarts = entry.processor
        && entry.processor->handleFeatureReport(QByteArray(reinterpret_cast<const char*>(report), length))
        && entry.restartsInto >= 0;
    // Copied while the mutex is held, as it must be released for the two setPresent calls below.
    const int bootloader = entry.restartsInto;
    lock.unlock();
    if (restarts) {
        // The processor goes first, so the two are not listed together; an enumeration between the
        // calls finds neither.
        setPresent(index, false);
        setPresent(bootloader, true);
    }
    return true;
}

void SimulatedHidBus::sleepMs(int ms)
{
    const int cap = m_pauseCap.load();
    // The cap only shortens: with a cap of 5 a pause of 200 ms becomes 5, while one of 3 stays 3.
    // A cap of 0 leaves all pauses alone.
    HidBackend::sleepMs(cap > 0 ? qMin(ms, cap) : ms);
}

HidOpenError SimulatedHidBus::openError(const QByteArray& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& entry : m_interfaces) {
        // Being absent outranks a scripted failure, so an unplugged interface reports
        // HID_OPEN_GONE even when it was set to refuse access.
        if (entry->info.path == path)
            return entry->present ? entry->openFailure : HID_OPEN_GONE;
    }
    return HID_OPEN_GONE;
}
