#ifndef DEVICESTACK_H
#define DEVICESTACK_H

// The device layer wired as start-up wires it: the transport with the USB HID backend,
// the device manager with its thread, and the main window's end of the signals,
// recorded. Put a SimulatedHidBus in place before making one. Needs the resources
// (the configuration gives the channel count).

#include "device/requestdata.h"
#include "support/testclock.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class CommunicationManager;
class VirtualDeviceManager;

// What reached the user interface, in arrival order. Records are freed with the stack.
struct UiEvent {
    bool isResult = false;
    qint64 atNs = 0;  // on the stack's clock
    std::shared_ptr<RequestData> update;
    std::shared_ptr<SystemData> result;

    int attrId() const { return update ? update->attrId : -1; }
    int function() const { return result ? result->function : -1; }
    int32_t value() const { return result ? systemInt(result.get()) : 0; }
};

class DeviceStack : public QObject
{
    Q_OBJECT

public:
    // The device layer runs on the clock given: fast, unless a test is about the real
    // periods.
    explicit DeviceStack(const TestClock& clock = TestClock::fast());
    ~DeviceStack() override;

    VirtualDeviceManager* manager() const { return m_manager; }
    const TestClock& clock() const { return m_clock; }

    // Hands a request or system command to the device layer, as the main window does.
    void send(RequestData* data);
    void sendSystem(SystemData* data);
    void connectDevice(int index = 0);
    void disconnectDevice();
    // Brings the link up and waits until the module reads of the view are done.
    bool connectAndWaitForReads(int index = 0, int timeoutMs = 15000);
    // Waits for the busy end of a read of the view and for its last module.
    bool waitForViewRead(int timeoutMs);

    const QList<UiEvent>& events() const { return m_events; }
    QList<UiEvent> results(int function) const;
    QList<UiEvent> updates(int attrId) const;
    // Waits in an event loop, woken by each arrival, until count results of the
    // function (with the value, unless any) have come.
    bool waitForResults(int function, int count, int timeoutMs, int value = ANY_VALUE);
    bool waitForUpdates(int attrId, int count, int timeoutMs);
    // Nothing waits in the device layer: not in the thinning, not in the transport, not
    // in a read of the view. What it sent has all come back; waitUntilIdle() also
    // takes in what it handed up meanwhile.
    bool idle() const;
    bool waitUntilIdle(int timeoutMs);
    // Lets this much time pass with the events flowing: for what must not come within
    // a period of the clock.
    void letPass(int ms);
    void clearEvents() { m_events.clear(); }
    // The clock of UiEvent::atNs, started with the stack.
    qint64 elapsedNs() const { return m_elapsed.nsecsElapsed(); }

    static constexpr int ANY_VALUE = -1000000;

private:
    void onUpdate(RequestData* data);
    void onResult(SystemData* data);
    void record(UiEvent event);
    bool waitUntil(const std::function<bool()>& done, int timeoutMs);

    CommunicationManager* m_transport = nullptr;
    VirtualDeviceManager* m_manager = nullptr;
    QList<UiEvent> m_events;
    TestClock m_clock;
    QElapsedTimer m_elapsed;
    std::function<void()> m_arrived;  // set while a wait runs
};

#endif // DEVICESTACK_H
