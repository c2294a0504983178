#ifndef VIRTUALDEVICEMELKAREXECUTOR_H
#define VIRTUALDEVICEMELKAREXECUTOR_H

#include "device/channelrecords.h"
#include "device/virtualdeviceexecutor.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>

class ArchiveTransfer;
class ReplyBuffer;

constexpr int DEVICE_IMAGE_SIZE = 12800;
// The latest block of each module: the system record's slot, then one per channel.
constexpr int DEVICE_IMAGE_SYSTEM_OFFSET = 0x80;
constexpr int DEVICE_IMAGE_SLOT_SIZE = 256;
constexpr int INFO_BLOCK_SIZE = 1024;
constexpr int UPLOAD_BUFFER_SIZE = 12800;
constexpr int LINK_PERIOD_MS = 2000;
constexpr int THINNING_WINDOW_MS = 200;
// Refusals closer together than this are one burst, told to the user once.
constexpr int REFUSAL_BURST_MS = 1500;
// Without an acknowledgement of the link-down command the disconnect still ends.
constexpr int DISCONNECT_FALLBACK_MS = 1000;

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
    const uint8_t* deviceImageData() const { return deviceImage.get(); }

    // Tests of long transfers shorten the 200 ms window, and tests of long runs of
    // edits the link period; the program never does.
    void setThinningWindow(int ms) { m_thinningWindowMs = ms; }
    void setLinkPeriod(int ms) { m_linkPeriodMs = ms; }
    // The configured channel count of the output view, handed over at start-up: the read
    // of its last module alone ends a busy time.
    void setOutputChannelCount(int count) { m_outputChannels = count; }
    // Nothing waits in the thinning, in the transport or in a read of the view.
    bool idle() const;

public slots:
    void on_dataChanged(RequestData* data, bool limitFlag) override;
    bool on_systemFunc(SystemData* data, bool isEmit) override;
    void on_startThread() override;
    void on_recvMsg(SystemRequest* request) override;

    void on_heartTimeOut();
    void on_limitTimeOut();
    void readAllModes();
    void readAllModules();
    void readAllInputModules();

private:
    void connectToDevice(int deviceIndex);
    void disconnectDevice();
    void finishDisconnect();
    // Ends a running link once: timer stopped, queue cleared, transfers and view read
    // given up, the result reported.
    void onLinkLost(int connectResult);
    // The version read got no version: the device will not link.
    void failVersion();
    bool linkRunning() const;
    // The link is up and not given up.
    bool linkOpen() const { return m_linked && !m_linkClosed; }
    // Requests made so far are not written any more; those queued come back dropped.
    void expireRequests();
    // Nothing more is sent on this link: the waiting requests are freed, the view read
    // and the transfers end.
    void closeLink();
    // Frees a request that a closed link will not send; true when it did.
    bool refusedByClosedLink(RequestData* data);

    // Builds a request of the device layer's own and passes it through the request path;
    // returns it (valid until its reply has been handled).
    RequestData* sendOwnRequest(int attrId, int valueType, uint8_t command, const void* value = nullptr,
                                int length = 0);
    // The parameter's waiting request goes out once its window has passed and its
    // last frame is back; the window timer is set for the next one due.
    void releaseHeld(quint32 key);
    SystemRequest* queueRequest(RequestData* data, int delay);
    void sendThinned(quint32 key, RequestData* data);
    // Every waiting request goes now.
    void flushHeld();
    void scheduleHeld();
    void dropHeld();
    // Sends now, after every request the thinning holds: for requests whose order with
    // the ones after them matters.
    void sendUnthinned(RequestData* data);
    void readViewModules();
    // The module reads of a view read: those whose records do not come are read once
    // more, and what is still missing then is reported.
    void readModules(const QList<int>& modules);
    void noteViewRead(const RequestData* origin, bool stored);
    // The view read ends without its records; a busy time begun gets its end.
    void endViewRead();
    // A refused write: the screens are given what the device holds, the user is told
    // once per burst.
    void onWriteRefused(const RequestData& origin);
    void emitResult(int function, int32_t value = 0, bool withValue = false);
    void emitResultValue(int function, int32_t value) { emitResult(function, value, true); }
    void handBack(RequestData* origin) { emit evt_updateUi(origin); }

    // Returns whether the origin was handed back to the user interface.
    bool dispatchReply(RequestData* origin, const ReplyBuffer& reply);
    bool handleModuleRead(RequestData* origin, const ReplyBuffer& reply);
    bool handleDeviceInfo(RequestData* origin, const ReplyBuffer& reply);
    void handleVersion(const ReplyBuffer& reply);
    // Hands a read's value back when the reply holds one of this width; the payload
    // carries it zero-extended to carried bytes.
    bool handBackValue(RequestData* origin, const ReplyBuffer& reply, int kind, int width, int carried = 0);
    bool handBackHeartbeat(RequestData* origin, const ReplyBuffer& reply);
    // A write of the attribute waits in the thinning or in the transport.
    bool writeWaits(int attrId) const;

    // Preset files and archive transfer.
    void saveModeData(const QString& path, uint8_t* image);
    bool parseFileData(const QString& path);
    void uploadModeFile(const QString& path = QString());
    void stopUpload();
    void importAllFile(const QString& path);
    void exportAllFile(const QString& path);
    bool archiveTransferRunning() const;
    void continueImport(const ReplyBuffer& reply);
    void advanceImport();
    // linkLost: the transfer stops because the link is gone, so nothing more is sent.
    void stopArchiveTransfer(ArchiveTransfer* transfer, const char* why, bool linkLost = false);
    // A chunk of a link given up, unanswered or dropped, stops its transfer.
    void stopTransferOf(const RequestData* origin);
    void continueExport(const ReplyBuffer& reply);
    void sendArchiveChunk(ArchiveTransfer& transfer, uint16_t offset, int length, uint8_t modeId, bool write,
                          const char* logText = "send modeID");
    void sendTransferControl(uint8_t value);
    void reportImportProgress(int done, int total);
    void reportExportProgress(int done, int total);

    int m_connectionState = 0;
    bool m_linked = false;
    bool m_uploading = false;
    int m_uploadSize = 0;
    int m_uploadPos = 0;
    std::unique_ptr<uint8_t[]> m_uploadBuffer;
    std::unique_ptr<uint8_t[]> deviceImage;  // latest block of each module
    std::unique_ptr<uint8_t[]> infoBlock;    // latest device information
    ArchiveTransfer* m_exportTransfer = nullptr;
    ArchiveTransfer* m_importTransfer = nullptr;
    QString m_exportPath;
    // The thinning, per parameter (command, module and address): the first request
    // goes at once and opens a window; what comes while it is open, or while the
    // parameter's last frame is still out, waits, the newest replacing the one
    // before. So a run of edits of many parameters at once (a drag on a linked group)
    // sends at most one frame per parameter and window, and never queues more than
    // one frame of a parameter in the transport.
    struct ParameterHold {
        qint64 windowEndMs = 0;
        RequestData* waiting = nullptr;  // owned
        quint64 waitingSince = 0;        // waiting requests go out in the order they came
        int framesOut = 0;
    };
    // The parameters with a request waiting, the oldest first.
    QList<quint32> waitingParameters() const;
    QHash<quint32, ParameterHold> m_holds;
    QHash<SystemRequest*, quint32> m_thinnedFrames;  // frames of the thinning still out
    QElapsedTimer m_thinningClock;
    quint64 m_waitingCount = 0;
    bool m_disconnecting = false;
    // From a link given up or closed until the next connect: nothing is sent.
    bool m_linkClosed = false;
    // Stamped on every request; raised when what is under way is no longer to be sent.
    int m_generation = 0;
    // A busy begin was reported and its end is still to come.
    bool m_busyOpen = false;

    bool m_attributesInputView = false;
    int m_thinningWindowMs = THINNING_WINDOW_MS;
    int m_linkPeriodMs = LINK_PERIOD_MS;
    int m_outputChannels = OUTPUT_CHANNEL_COUNT;
    QTimer* m_limitTimer = nullptr;       // the end of the next window with a request waiting
    QTimer* m_disconnectTimer = nullptr;  // ends a disconnect that got no acknowledgement
    QTimer* m_refusalBurst = nullptr;     // runs while refusals come close together
    // Requests handed to the transport and not back yet. The transport is taken down
    // before the executor, so those still out at the end are freed here.
    QSet<SystemRequest*> m_outstanding;
    // The view read under way: each read by the request that asks for it, and the
    // modules whose records have not come.
    QHash<const RequestData*, int> m_viewReads;
    QList<int> m_unreadModules;
    bool m_viewReadInput = false;
    bool m_viewRereading = false;
    // Module reads after a refused write, by request: the module read again.
    QHash<const RequestData*, int> m_refusalReads;
};

#endif // VIRTUALDEVICEMELKAREXECUTOR_H
