#ifndef SYSTEMREQUEST_H
#define SYSTEMREQUEST_H

// One frame on the wire with its reply and delivery status: the transport's record,
// made by the device layer for each request it sends.

#include <QMetaType>
#include <QtGlobal>

#include <cstdint>
#include <cstring>
#include <mutex>

struct RequestData;

enum RequestStatus : int32_t {
    REQUEST_STATUS_ANSWERED = 0,
    COMMUNICATION_ERROR_TIMEOUT = 3,
    COMMUNICATION_ERROR_DROPPED = 4,
};

constexpr int FRAME_BUFFER_SIZE = 1025;

// Plain record touched by one thread at a time; it crosses threads only through
// queued signals. Only its frame is shared: the sender may put a newer one in its place
// from its own thread until the transport first takes it for a write.
class SystemRequest
{
public:
    SystemRequest() = default;

    int delay() const { return delayMs; }
    void setDelay(int ms) { delayMs = ms; }

    RequestData* origin() const { return originData; }
    void setOrigin(RequestData* data) { originData = data; }

    uint8_t* sendBuffer() { return sendData; }
    const uint8_t* sendBuffer() const { return sendData; }
    int getSendLength() const { return sendLength; }
    void setSendLength(int length)
    {
        sendLength = qBound(0, length, FRAME_BUFFER_SIZE);
    }
    void getSendData(uint8_t* destination, int* length) const
    {
        std::memcpy(destination, sendData, size_t(sendLength));
        *length = sendLength;
    }
    // A newer frame of the same parameter in place of one not written yet; false once
    // the transport has taken the frame.
    bool replaceUnsentFrame(const uint8_t* frame, int length)
    {
        std::lock_guard<std::mutex> lock(frameMutex);
        if (frameTaken)
            return false;
        sendLength = qBound(0, length, FRAME_BUFFER_SIZE);
        std::memcpy(sendData, frame, size_t(sendLength));
        return true;
    }
    // The frame for a write, at most capacity bytes; from the first on, it stays.
    int takeFrame(uint8_t* destination, int capacity)
    {
        std::lock_guard<std::mutex> lock(frameMutex);
        frameTaken = true;
        const int length = qBound(0, sendLength, capacity);
        std::memcpy(destination, sendData, size_t(length));
        return length;
    }

    // A reply longer than the buffer is refused; the record keeps its previous reply.
    void setRecvData(const uint8_t* source, int length)
    {
        if (length < 0 || length > FRAME_BUFFER_SIZE)
            return;
        std::memcpy(recvData, source, size_t(length));
        recvLength = length;
    }
    uint8_t* recvBuffer() { return recvData; }
    const uint8_t* recvBuffer() const { return recvData; }
    int getRecvLength() const { return recvLength; }
    void getRecvData(uint8_t* destination, int* length) const
    {
        std::memcpy(destination, recvData, size_t(recvLength));
        *length = recvLength;
    }

    int status() const { return statusCode; }
    void setStatus(int status) { statusCode = status; }

    void countSend() { ++sendCounter; }
    int sendCount() const { return sendCounter; }

    // A request whose repeat would do harm (a preset chunk: the device keeps every
    // chunk it is given) is written once; its reply is waited for over the windows
    // of four sends. Each window it waits without a send is counted.
    bool sendsOnce() const { return sendOnceFlag; }
    void setSendsOnce(bool once) { sendOnceFlag = once; }
    void countWait() { ++waitCounter; }
    // Sends and windows waited: after MAX_SENDS the request is handed back timed out.
    int tries() const { return sendCounter + waitCounter; }

    // A settle read is made by the transport after an answer in doubt (a request that
    // was sent more than once): a module read that none of the answers still to come
    // can answer. It is handed back right after the request it settles, and freed by
    // whoever takes it, as any other.
    enum Settles : int32_t { SETTLES_NOTHING, SETTLES_WRITE, SETTLES_READ };
    Settles settles() const { return settleKind; }
    bool isSettleRead() const { return settleKind != SETTLES_NOTHING; }
    void setSettles(Settles kind) { settleKind = kind; }
    // The request a queued settle read holds back until it is answered; the
    // transport's own, null once handed back.
    SystemRequest* heldRequest() const { return held; }
    void setHeldRequest(SystemRequest* request) { held = request; }

    // The sender's count of links given up when it made the request; a transport
    // writes nothing made before the last give-up (CommunicationWorker::expireBefore).
    int generation() const { return generationStamp; }
    void setGeneration(int generation) { generationStamp = generation; }

    // Replies that came while the request waited and could not answer it.
    void countUnmatchedReply() { ++unmatchedCounter; }
    int unmatchedReplies() const { return unmatchedCounter; }

private:
    int32_t delayMs = 0;
    int32_t sendCounter = 0;
    RequestData* originData = nullptr;
    uint8_t recvData[FRAME_BUFFER_SIZE] = {};
    uint8_t sendData[FRAME_BUFFER_SIZE] = {};
    int32_t recvLength = 0;
    int32_t sendLength = 0;
    int32_t statusCode = REQUEST_STATUS_ANSWERED;
    int32_t generationStamp = 0;
    int32_t unmatchedCounter = 0;
    int32_t waitCounter = 0;
    bool sendOnceFlag = false;
    Settles settleKind = SETTLES_NOTHING;
    SystemRequest* held = nullptr;
    std::mutex frameMutex;
    bool frameTaken = false;
};

Q_DECLARE_METATYPE(SystemRequest*)

#endif // SYSTEMREQUEST_H
