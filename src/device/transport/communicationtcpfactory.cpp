/*
 * Pairs the TCP type code with a new worker, which the caller owns.
 */
#include "device/transport/communicationtcpfactory.h"

#include "device/transport/communicationtcpworker.h"

CommunicationWorker* CommunicationTcpFactory::create()
{
    return new CommunicationTcpWorker;
}

int CommunicationTcpFactory::type()
{
    return COMMUNICATION_TYPE_TCP;
}
