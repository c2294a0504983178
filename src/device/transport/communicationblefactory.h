/*
 * Declares the factory through which users of the base interface get Bluetooth LE workers.
 */
#ifndef COMMUNICATIONBLEFACTORY_H
#define COMMUNICATIONBLEFACTORY_H

#include "device/transport/communicationworkerfactory.h"

class CommunicationBleFactory : public CommunicationWorkerFactory
{
public:
    CommunicationWorker* create() override;
    int type() override;
};

#endif // COMMUNICATIONBLEFACTORY_H
