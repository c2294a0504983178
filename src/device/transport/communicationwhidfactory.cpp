/*
 * Pairs the WHID type code with a new worker, created without a parent.
 */
#include "device/transport/communicationwhidfactory.h"

#include "device/transport/communicationwhidworker.h"

CommunicationWorker* CommunicationWHidFactory::create()
{
    return new CommunicationWHidWorker;
}

int CommunicationWHidFactory::type()
{
    return COMMUNICATION_TYPE_WHID;
}
