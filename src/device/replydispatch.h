#ifndef REPLYDISPATCH_H
#define REPLYDISPATCH_H

#include <QHash>

#include <cstdint>
#include <memory>

class QTimer;
class ReplyBuffer;
class SystemRequest;
class VirtualDeviceMelkarExecutor;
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
    explicit ReplyDispatch(VirtualDeviceMelkarExecutor& executor);
    ReplyDispatch(const ReplyDispatch&) = delete;
    ReplyDispatch& operator=(const ReplyDispatch&) = delete;

    // In the device thread, before the first reply; the burst timer is the executor's child.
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
    // A chunk of a link given up, unanswered or dropped, stops its transfer.
    void stopTransferOf(const RequestData* origin);

    VirtualDeviceMelkarExecutor& m_executor;
    std::unique_ptr<uint8_t[]> deviceImage;  // latest block of each module
    std::unique_ptr<uint8_t[]> infoBlock;    // latest device information
    int m_outputChannels;
    // Module reads after a refused write, by request: the module read again.
    QHash<const RequestData*, int> m_refusalReads;
    QTimer* m_refusalBurst = nullptr;  // runs while refusals come close together
    int m_refusalBurstMs = REFUSAL_BURST_MS;
};

#endif // REPLYDISPATCH_H
