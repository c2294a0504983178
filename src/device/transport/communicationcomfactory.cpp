/*
 * Makes a new serial port worker, without a parent, on each create() call.
 */
#include "device/transport/communicationcomfactory.h"

#include "device/transport/communicationcomworker.h"

CommunicationWorker* CommunicationComFactory::create()
{
    return new CommunicationComWorker;
}

int CommunicationComFactory::type()
{
    return COMMUNICATION_TYPE_COM;
}
