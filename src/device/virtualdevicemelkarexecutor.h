#ifndef VIRTUALDEVICEMELKAREXECUTOR_H
#define VIRTUALDEVICEMELKAREXECUTOR_H

#include "device/devicearchive.h"
#include "device/linksupervision.h"
#include "device/presettransfer.h"
#include "device/replydispatch.h"
#include "device/requestthinning.h"
#include "device/viewread.h"
#include "device/virtualdeviceexecutor.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>

// The protocol engine of the processor. It keeps the request path: every request is
// resolved to its module and address, passes the thinning and goes to the transport
// as a frame, and every frame comes back here. Its parts, each with its own state, do
// the rest: the link supervision, the read of a view, the reply dispatch and the
// preset and archive transfers.
class VirtualDeviceMelkarExecutor : public VirtualDeviceExecutor
{
    Q_OBJECT

public:
    VirtualDeviceMelkarExecutor();
    ~VirtualDeviceMelkarExecutor() override;

    void initAttributes() override;
    void rebuildAttributes() override;
    UstrelDeviceAttribute* findAttribute(short id) override;
    // Rebuilds the attribute objects only when they were built for another view.
    void followView();
    void followView(bool inputView);
    void addRequest(RequestData* data, int delay) override;
    bool writeFile(const QString& path, const uint8_t* data, int length) override;
    bool readFile(const QString& path, uint8_t* destination, int* length) override;

    // The latest block of each module (DEVICE_IMAGE_SIZE bytes), for inspection.
    const uint8_t* deviceImageData() const { return m_replies.deviceImageData(); }

    // Tests shorten the waits where they are not about their length; the program never
    // does. In the executor's thread.
    void setThinningWindow(int ms) { m_thinning.setWindow(ms); }
    void setLinkPeriod(int ms) { m_link.setPeriod(ms); }
    void setDisconnectFallback(int ms) { m_link.setDisconnectFallback(ms); }
    void setRefusalBurst(int ms) { m_replies.setRefusalBurst(ms); }
    // The configured channel count of the output view, handed over at start-up: the read
    // of its last module alone ends a busy time.
    void setOutputChannelCount(int count) { m_replies.setOutputChannelCount(count); }
    // Nothing waits in the thinning, in the transport or in a read of the view.
    bool idle() const;

public slots:
    void on_dataChanged(RequestData* data, bool limitFlag) override;
    bool on_systemFunc(SystemData* data, bool isEmit) override;
    void on_startThread() override;
    void on_recvMsg(SystemRequest* request) override;

    void on_heartTimeOut() { m_link.tick(); }
    void on_limitTimeOut() { m_thinning.onWindowEnd(); }
    void readAllModes() {}
    void readAllModules() { m_viewRead.readAllModules(); }
    void readAllInputModules() { m_viewRead.readAllInputModules(); }

private:
    // What each part is handed (virtualdevicemelkarexecutorparts.cpp).
    ResultSink resultSink();
    OwnRequests ownRequests();
    RequestThinning::Seam thinningSeam();
    LinkSupervision::Seam linkSeam();
    ViewRead::Seam viewReadSeam();
    ReplyDispatch::Seam replySeam();
    PresetTransfer::Seam presetSeam();
    DeviceArchive::Seam archiveSeam();

    // Builds a request of the device layer's own and passes it through the request path;
    // returns it (valid until its reply has been handled).
    RequestData* sendOwnRequest(int attrId, int valueType, uint8_t command, const void* value = nullptr,
                                int length = 0);
    SystemRequest* queueRequest(RequestData* data, int delay);
    // Sends now, after every request the thinning holds: for requests whose order with
    // the ones after them matters.
    void sendUnthinned(RequestData* data);
    // Frees a request that a closed link will not send; true when it did.
    bool refusedByClosedLink(RequestData* data);
    // Frees a request the link did not carry; a setting of the user interface is told
    // to it, with the value the device holds there when an acknowledgement says so
    // (or, as the user ends the link, a write of the place already on its way).
    void notSent(RequestData* data);
    // A write the device acknowledged: its value is the device's now. So too a write
    // whose answer the user's disconnect cut off: the device, answering until then,
    // had it.
    void noteAcknowledged(const SystemRequest& request);
    void remember(const RequestData& write);
    // Written at least once, and its answer cut off by the user's disconnect (timed
    // out, or taken out of the transport's queue unanswered).
    bool cutOffByUser(const SystemRequest& request) const;
    // The module was read: its record holds what was acknowledged before.
    void forgetAcknowledged(int module);
    // A write of the attribute, or of the module, waits in the thinning or in the
    // transport.
    bool writeWaits(int attrId) const;
    bool moduleWriteWaits(int module) const;
    bool anyWriteWaits(const std::function<bool(const RequestData&)>& matches) const;
    // The link has ended: the waiting requests are freed, the view read and the
    // transfers end. The one place that says what a link's end ends.
    void linkClosed();

    bool m_attributesInputView = false;
    // Requests handed to the transport and not back yet. The transport is taken down
    // before the executor, so those still out at the end are freed here.
    QSet<SystemRequest*> m_outstanding;
    // Per place (module << 8 | address), the value of the last write of the user
    // interface the device acknowledged since the module was read, on this link.
    QHash<quint16, QByteArray> m_acknowledged;
    // The user ended the link: what was written is taken as applied.
    bool m_closedByUser = false;
    RequestThinning m_thinning;
    LinkSupervision m_link;
    ViewRead m_viewRead;
    ReplyDispatch m_replies;
    PresetTransfer m_preset;
    DeviceArchive m_archive;
};

#endif // VIRTUALDEVICEMELKAREXECUTOR_H
