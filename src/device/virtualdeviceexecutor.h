/*
 * Sets the interface between the device manager and a protocol engine. Requests, commands and
 * replies enter through the slots, while screen updates, results and frames to send leave through
 * the signals. The manager connects both by queued connections, so records cross the threads as
 * bare pointers.
 */
#ifndef VIRTUALDEVICEEXECUTOR_H
#define VIRTUALDEVICEEXECUTOR_H

#include "device/requestdata.h"
#include "device/transport/systemrequest.h"

#include <QList>
#include <QObject>

class UstrelDeviceAttribute;

// The protocol engine of one device family; lives in the device thread.
class VirtualDeviceExecutor : public QObject
{
    Q_OBJECT

public:
    VirtualDeviceExecutor() = default;
    ~VirtualDeviceExecutor() override = 0;

    virtual void initAttributes() = 0;
    virtual void rebuildAttributes() = 0;
    virtual UstrelDeviceAttribute* findAttribute(short id) = 0;
    virtual void addRequest(RequestData* data, int delay) = 0;
    virtual bool writeFile(const QString& path, const uint8_t* data, int length) = 0;
    virtual bool readFile(const QString& path, uint8_t* destination, int* length) = 0;

signals:
    void evt_updateUi(RequestData* data);
    void evt_systemResult(SystemData* data);
    void evt_sendMsg(void* request);

public slots:
    // The one-argument form, which the manager's signal is connected to, runs the other overload
    // without the limit flag.
    virtual void on_dataChanged(RequestData* data) { on_dataChanged(data, false); }
    virtual void on_dataChanged(RequestData* data, bool limitFlag) = 0;
    virtual bool on_systemFunc(SystemData* data, bool isEmit) = 0;
    virtual void on_startThread() = 0;
    virtual void on_recvMsg(SystemRequest* request) = 0;

protected:
    // Owned here: the destructor deletes whatever the list still holds, so an object deleted
    // earlier must also leave the list.
    QList<UstrelDeviceAttribute*> attributes;
};

#endif // VIRTUALDEVICEEXECUTOR_H
