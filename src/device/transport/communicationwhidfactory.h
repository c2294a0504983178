/*
 * Lets the executor build the WHID backend through the same interface as the others.
 */
#ifndef COMMUNICATIONWHIDFACTORY_H
#define COMMUNICATIONWHIDFACTORY_H

#include "device/transport/communicationworkerfactory.h"

class CommunicationWHidFactory : public CommunicationWorkerFactory
{
public:
    CommunicationWorker* create() override;
    int type() override;
};

#endif // COMMUNICATIONWHIDFACTORY_H
