#ifndef VIRTUALDEVICEMANAGER_H
#define VIRTUALDEVICEMANAGER_H

#include "device/requestdata.h"
#include "device/transport/systemrequest.h"

#include <QObject>

class QThread;
class VirtualDeviceExecutor;

// The device layer's face towards the user interface and the transport: lives in the
// GUI thread, owns the device thread and relays signals to and from the executor.
class VirtualDeviceManager : public QObject
{
    Q_OBJECT

public:
    static VirtualDeviceManager* instance();
    ~VirtualDeviceManager() override;

    // Runs in the thread of the user interface as each of its requests leaves it: stamps
    // the request with the view it was made in (the view may change before the device
    // thread resolves it) and has the attribute objects follow that view.
    void rebuildAttributes(RequestData* data);
    bool systemFunc(SystemData* data, bool isEmit);
    // Hands the executor the output view's channel count of the configuration.
    void setOutputChannelCount(int count);
    void stopDeviceThread();

    VirtualDeviceExecutor* executor() const { return m_executor; }

signals:
    void evt_updateUi(RequestData* data);
    void evt_systemResult(SystemData* data);
    void evt_sendMsg(void* request);
    void evt_startThread();
    void evt_dataChanged(RequestData* data);
    void evt_systemFunc(SystemData* data, bool isEmit);
    void evt_recvMsg(SystemRequest* request);

private:
    VirtualDeviceManager();

    VirtualDeviceExecutor* m_executor = nullptr;
    QThread* m_thread = nullptr;
};

#endif // VIRTUALDEVICEMANAGER_H
