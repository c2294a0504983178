/*
 * Makes a new Bluetooth LE worker, without a parent, on each create() call.
 */
#include "device/transport/communicationblefactory.h"

#include "device/transport/communicationbleworker.h"

CommunicationWorker* CommunicationBleFactory::create()
{
    return new CommunicationBleWorker;
}

int CommunicationBleFactory::type()
{
    return COMMUNICATION_TYPE_BLE;
}
