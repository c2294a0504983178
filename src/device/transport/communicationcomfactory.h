/*
 * Declares the factory through which users of the base interface get serial port workers.
 */
#ifndef COMMUNICATIONCOMFACTORY_H
#define COMMUNICATIONCOMFACTORY_H

#include "device/transport/communicationworkerfactory.h"

class CommunicationComFactory : public CommunicationWorkerFactory
{
public:
    CommunicationWorker* create() override;
    int type() override;
};

#endif // COMMUNICATIONCOMFACTORY_H
