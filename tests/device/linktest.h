#ifndef LINKTEST_H
#define LINKTEST_H

// What the link tests look for in the traffic of the simulated bus and in the results
// that reach the user interface's end of the device layer.

#include "device/attributetable.h"
#include "device/devicevalues.h"
#include "device/virtualdevicemanager.h"
#include "support/devicestack.h"
#include "support/logcapture.h"
#include "support/simulatedhidbus.h"

#include <QTest>

namespace linktest {

const QByteArray LINK_UP = QByteArray::fromHex("e0a20500b7000311ab");
const QByteArray LINK_DOWN = QByteArray::fromHex("e0a20500b70003aa44");
const QByteArray VERSION_READ = QByteArray::fromHex("e0a20400b0000999");
const QByteArray INFO_READ = QByteArray::fromHex("e0a20400b000f080");
const QByteArray HEARTBEAT_READ = QByteArray::fromHex("e0a20400b00015a5");

// Generous for a loaded two-core machine: on the real clock a link takes 2 s and a read
// pass about 1.5 s.
constexpr int LINK_TIMEOUT_MS = 15000;

inline QList<SimTraffic> outputs(const SimulatedHidBus& bus)
{
    QList<SimTraffic> found;
    for (const SimTraffic& traffic : bus.traffic()) {
        if (traffic.kind == SimTraffic::Output)
            found.append(traffic);
    }
    return found;
}

// How often the processor was asked to read the module.
inline int moduleReadsOf(const SimulatedProcessor& processor, int module)
{
    int count = 0;
    for (const SimRequest& request : processor.requests())
        count += SimMatch::moduleRead(module).matches(request) ? 1 : 0;
    return count;
}

inline int framesLike(const SimulatedHidBus& bus, const QByteArray& frame)
{
    return bus.writtenFrames().count(frame);
}

// The next heartbeat reaches the user interface: its read went out after everything
// that was sent before this call.
inline bool waitForNextHeartbeat(DeviceStack& stack)
{
    return stack.waitForUpdates(Melkar_System_HeartBeat, stack.updates(Melkar_System_HeartBeat).size() + 1,
                                2 * stack.clock().linkPeriodMs + LINK_TIMEOUT_MS);
}

inline QList<int> resultOrder(const DeviceStack& stack)
{
    QList<int> order;
    for (const UiEvent& event : stack.events()) {
        if (event.isResult)
            order.append(event.function() * 100 + (event.function() == SYSTEM_FUNCTION_CONNECT ? event.value() : 0));
    }
    return order;
}

} // namespace linktest

#endif // LINKTEST_H
