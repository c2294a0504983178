#ifndef COMMUNICATIONWORKERFACTORY_H
#define COMMUNICATIONWORKERFACTORY_H

class CommunicationWorker;

// The backend codes a factory answers. Serial port and Bluetooth LE share 4, and the
// executor's factory walk lets the later factory win.
enum CommunicationType : int {
    COMMUNICATION_TYPE_WHID = 2,
    COMMUNICATION_TYPE_COM = 4,
    COMMUNICATION_TYPE_BLE = 4,
    COMMUNICATION_TYPE_TCP = 5,
};

class CommunicationWorkerFactory
{
public:
    virtual ~CommunicationWorkerFactory() = default;
    // A new worker without parent; the caller owns it.
    virtual CommunicationWorker* create() = 0;
    virtual int type() = 0;
};

#endif // COMMUNICATIONWORKERFACTORY_H
