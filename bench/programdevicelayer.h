#ifndef PROGRAMDEVICELAYER_H
#define PROGRAMDEVICELAYER_H

// The program's device layer as start-up makes and wires it, with the USB HID
// transport, on a simulated bus with one processor. Make it once the application
// exists; stop it, in the program's shutdown order, before the window goes.

#include "device/transport/communicationmanager.h"
#include "device/transport/communicationworkerfactory.h"
#include "device/transport/systemrequest.h"
#include "device/virtualdevicemanager.h"
#include "startup/startup.h"
#include "support/simulatedhidbus.h"

#include <QMetaType>

namespace bench {

struct ProgramDeviceLayer {
    ProgramDeviceLayer()
    {
        qRegisterMetaType<SystemRequest*>("SystemRequest*");
        bus.addProcessor();
        transport = CommunicationManager::instance();
        transport->setCommunicationType(COMMUNICATION_TYPE_WHID);
        device = VirtualDeviceManager::instance();
        connectDeviceLayer(transport, device);
    }

    void stop()
    {
        device->stopDeviceThread();
        delete transport;
        delete device;
    }

    SimulatedHidBus bus;
    CommunicationManager* transport = nullptr;
    VirtualDeviceManager* device = nullptr;
};

} // namespace bench

#endif // PROGRAMDEVICELAYER_H
