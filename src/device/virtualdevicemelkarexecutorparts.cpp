// What the executor hands each of its parts: the parts know one another only through this.

#include "device/virtualdevicemelkarexecutor.h"

#include "device/transport/communicationinfo.h"
#include "device/transport/communicationmanager.h"
#include "platform/processorinterface.h"

// The constructor calls these seam builders in its initialiser list, before all the parts exist.
// That works because the callbacks hold at most the executor pointer and reach a part when they
// run; a part calling back from its own constructor could meet members not built yet.
ResultSink VirtualDeviceMelkarExecutor::resultSink()
{
    return { [this](SystemData* result) { emit evt_systemResult(result); },
             [this](RequestData* origin) { emit evt_updateUi(origin); } };
}

// A closed link turns a request away in all three, and the first then returns null. The first two
// let a setting wait in the thinning; the third flushes the thinning and queues its frame at once.
OwnRequests VirtualDeviceMelkarExecutor::ownRequests()
{
    return { [this](int attrId, int valueType, uint8_t command, const void* value, int length) {
                 return sendOwnRequest(attrId, valueType, command, value, length);
             },
             [this](RequestData* data) { on_dataChanged(data, false); },
             [this](RequestData* data) { sendUnthinned(data); } };
}

// The send callback returns the queued request because on_recvMsg later asks frameBack about that
// same object. notSent frees the data it is given, so the pointer is dead afterwards.
RequestThinning::Seam VirtualDeviceMelkarExecutor::thinningSeam()
{
    return { this, [this](RequestData* data) { return queueRequest(data, 0); },
             [this](RequestData* data) { notSent(data); } };
}

LinkSupervision::Seam VirtualDeviceMelkarExecutor::linkSeam()
{
    LinkSupervision::Transport transport;
    transport.open = [](int deviceIndex) {
        auto* info = new HidConnectInfo;
        info->vendorId = PROCESSOR_VENDOR_ID;
        info->productId = PROCESSOR_PRODUCT_ID;
        info->deviceIndex = deviceIndex;
        CommunicationManager::instance()->changeCommunicationInfo(QString(), info);
    };
    transport.close = [] { CommunicationManager::instance()->closeCommunication(); };
    transport.expireBefore = [](int generation) { CommunicationManager::instance()->clearQueue(generation); };
    transport.connectionState = [] { return CommunicationManager::instance()->connectionState(); };

    LinkSupervision::Seam seam;
    seam.timerOwner = this;
    seam.requests = ownRequests();
    seam.results = resultSink();
    seam.transport = std::move(transport);
    // This empties the thinning alone, while linkClosed below also ends the view read and both
    // transfers.
    seam.dropWaiting = [this] { m_thinning.drop(); };
    seam.linkUp = [this] { m_viewRead.readAfterLinkUp(); };
    seam.linkClosed = [this] { linkClosed(); };
    return seam;
}

ViewRead::Seam VirtualDeviceMelkarExecutor::viewReadSeam()
{
    return { ownRequests(), resultSink() };
}

ReplyDispatch::Seam VirtualDeviceMelkarExecutor::replySeam()
{
    ReplyDispatch::Seam seam;
    seam.timerOwner = this;
    seam.requests = ownRequests();
    seam.results = resultSink();
    // on_recvMsg takes a request out of m_outstanding before the dispatch sees its reply, so an
    // answered write does not count as waiting there. A newer write still held in the thinning
    // does count, because release runs after the dispatch.
    seam.writeWaits = [this](int attrId) { return writeWaits(attrId); };
    seam.moduleWriteWaits = [this](int module) { return moduleWriteWaits(module); };
    seam.link.commandAnswered = [this](bool ack) { m_link.linkCommandAnswered(ack); };
    seam.link.versionAnswered = [this](const ReplyBuffer& reply) { m_link.versionAnswered(reply); };
    seam.link.versionNotAnswered = [this] { m_link.versionNotAnswered(); };
    seam.link.timedOut = [this](const SystemRequest& request) { return m_link.takeTimeout(request); };
    seam.view.moduleBack = [this](const RequestData* origin, bool stored) { m_viewRead.noteViewRead(origin, stored); };
    seam.view.reading = [this](const RequestData* origin) { return m_viewRead.isReading(origin); };
    seam.view.end = [this] { m_viewRead.endViewRead(); };
    seam.view.busyOpen = [this] { return m_viewRead.busyOpen(); };
    seam.transfers.presetChunkAnswered = [this](bool ack) { m_preset.chunkAnswered(ack); };
    seam.transfers.presetUnanswered = [this](const RequestData& origin) { return m_preset.unanswered(origin); };
    seam.transfers.archiveReply = [this](const RequestData* origin, const ReplyBuffer& reply) {
        m_archive.takeReply(origin, reply);
    };
    // A chunk that never got its answer stops its transfer, which says so.
    seam.transfers.chunkLost = [this](const RequestData* origin) {
        // The preset is asked first, and the archive hears of the chunk only when the preset
        // answers false. A null origin is ignored.
        if (origin && !m_preset.chunkLost(*origin))
            m_archive.chunkLost(origin);
    };
    return seam;
}

PresetTransfer::Seam VirtualDeviceMelkarExecutor::presetSeam()
{
    // The link question here is isOpen, while the archive asks isClosed, so the two callbacks
    // cannot be exchanged.
    return { ownRequests(), resultSink(), [this] { return m_link.isOpen(); },
             [this] { m_viewRead.readViewModules(); } };
}

DeviceArchive::Seam VirtualDeviceMelkarExecutor::archiveSeam()
{
    return { ownRequests(), resultSink(), [this] { return m_link.isClosed(); },
             [this] { m_viewRead.readViewModules(); } };
}
