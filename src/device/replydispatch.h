#ifndef REPLYDISPATCH_H
#define REPLYDISPATCH_H

#include "device/partseams.h"

#include <QHash>

#include <cstdint>
#include <functional>
#include <memory>

class QObject;
class ClockTimer;
class ReplyBuffer;
class SystemRequest;
struct RequestData;

constexpr int DEVICE_IMAGE_SIZE = 12800;
// The latest block of each module: the system record's slot, then one per channel.
constexpr int DEVICE_IMAGE_SYSTEM_OFFSET = 0x80;
constexpr int DEVICE_IMAGE_SLOT_SIZE = 256;
constexpr int INFO_BLOCK_SIZE = 1024;
// Refusals closer together than this are one burst, told to the user once.
constexpr int REFUSAL_BURST_MS = 1500;

// What becomes of each request that comes back from the transport: its reply turned
// into what the user interface needs (values, records, device information), handed to
// the part of the executor it belongs to, or its failure to the link and the
// transfers. Keeps the latest block of each module and the latest device
// information. Lives in the device thread.
class ReplyDispatch
{
public:
    // The link supervision's replies.
    struct LinkReplies {
        std::function<void(bool ack)> commandAnswered;
        std::function<void(const ReplyBuffer& reply)> versionAnswered;
        // A reply to the version read that holds no version.
        std::function<void()> versionNotAnswered;
        // A request unanswered after its sends; true when that ended the link.
        std::function<bool(const SystemRequest& request)> timedOut;
    };

    // The view read's.
    struct ViewReplies {
        // A module read of the view read came back; stored: its record reached the screens.
        std::function<void(const RequestData* origin, bool stored)> moduleBack;
        std::function<bool(const RequestData* origin)> reading;
        // The view read ends without its records.
        std::function<void()> end;
        // A busy begin was reported and its end is still to come.
        std::function<bool()> busyOpen;
    };

    // The preset upload's and the archive transfer's.
    struct TransferReplies {
        std::function<void(bool ack)> presetChunkAnswered;
        // Handed back unanswered after its tries: true when it was the upload's.
        std::function<bool(const RequestData& origin)> presetUnanswered;
        std::function<void(const RequestData* origin, const ReplyBuffer& reply)> archiveReply;
        // A request that will get no answer: the transfer whose chunk it was stops.
        std::function<void(const RequestData* origin)> chunkLost;
    };

    struct Seam {
        QObject* timerOwner = nullptr;  // the burst timer's parent, in the device thread
        OwnRequests requests;
        ResultSink results;
        // A write of the attribute, or of the module, waits in the thinning or in the
        // transport.
        std::function<bool(int attrId)> writeWaits;
        std::function<bool(int module)> moduleWriteWaits;
        LinkReplies link;
        ViewReplies view;
        TransferReplies transfers;
    };

    explicit ReplyDispatch(Seam seam);
    ReplyDispatch(const ReplyDispatch&) = delete;
    ReplyDispatch& operator=(const ReplyDispatch&) = delete;

    // In the device thread, before the first reply.
    void start();
    void setOutputChannelCount(int count) { m_outputChannels = count; }
    void setRefusalBurst(int ms);

    // Handles the request by its status; true when its origin was handed back to the
    // user interface, which owns it from then on.
    bool take(const SystemRequest& request);

    // The latest block of each module (DEVICE_IMAGE_SIZE bytes).
    const uint8_t* deviceImageData() const { return deviceImage.get(); }

private:
    // Returns whether the origin was handed back to the user interface.
    bool dispatchReply(RequestData* origin, const ReplyBuffer& reply);
    bool handleModuleRead(RequestData* origin, const ReplyBuffer& reply);
    // Stores the record of a module read and hands it to the user interface.
    bool storeModuleRecord(RequestData* origin, const ReplyBuffer& reply);
    // The record a settle read brings after an answered write: what the device holds,
    // shown unless a newer setting of the module is on its way or it is of the other
    // view.
    void showSettledRecord(const SystemRequest& read);
    bool handleDeviceInfo(RequestData* origin, const ReplyBuffer& reply);
    // Hands a read's value back when the reply holds one of this width; the payload
    // carries it zero-extended to carried bytes.
    bool handBackValue(RequestData* origin, const ReplyBuffer& reply, int kind, int width, int carried = 0);
    bool handBackHeartbeat(RequestData* origin, const ReplyBuffer& reply);
    // A refused write: the screens are given what the device holds, the user is told
    // once per burst.
    void onWriteRefused(const RequestData& origin);
    Seam m_seam;
    std::unique_ptr<uint8_t[]> deviceImage;  // latest block of each module
    std::unique_ptr<uint8_t[]> infoBlock;    // latest device information
    int m_outputChannels;
    // Module reads after a refused write, by request: the module read again.
    QHash<const RequestData*, int> m_refusalReads;
    ClockTimer* m_refusalBurst = nullptr;  // runs while refusals come close together
    int m_refusalBurstMs = REFUSAL_BURST_MS;
};

#endif // REPLYDISPATCH_H
