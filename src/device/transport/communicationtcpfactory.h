/*
 * Lets the executor pick the TCP backend by code without knowing its worker class.
 */
#ifndef COMMUNICATIONTCPFACTORY_H
#define COMMUNICATIONTCPFACTORY_H

#include "device/transport/communicationworkerfactory.h"

class CommunicationTcpFactory : public CommunicationWorkerFactory
{
public:
    CommunicationWorker* create() override;
    int type() override;
};

#endif // COMMUNICATIONTCPFACTORY_H
