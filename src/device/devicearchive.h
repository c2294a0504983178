#ifndef DEVICEARCHIVE_H
#define DEVICEARCHIVE_H

#include "device/archivetransfer.h"
#include "device/partseams.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class ReplyBuffer;
struct RequestData;

// The whole-device archive, imported from a file into the device or exported from the
// device into a file, one chunk at a time, each sent once the one before is answered;
// one transfer at a time. Progress and the end go to the user interface as results.
// Lives in the device thread.
class DeviceArchive
{
public:
    struct Seam {
        OwnRequests requests;
        ResultSink results;
        // From a link given up or closed until the next connect: nothing is sent.
        std::function<bool()> linkClosed;
        // The modules of the view on screen are read again.
        std::function<void()> readView;
    };

    explicit DeviceArchive(Seam seam);
    DeviceArchive(const DeviceArchive&) = delete;
    DeviceArchive& operator=(const DeviceArchive&) = delete;

    void importAllFile(const QString& path);
    void exportAllFile(const QString& path);

    // A reply to an archive request: it moves the transfer whose chunk it answers.
    void takeReply(const RequestData* origin, const ReplyBuffer& reply);
    // A request that will get no answer: the transfer whose chunk it was stops.
    void chunkLost(const RequestData* origin);
    // The link has ended: a running transfer stops and says so, and sends nothing more.
    void linkClosed();

private:
    bool running() const;
    // Clears the transfer of that direction before it starts again; false, with the
    // refusal reported, while another runs or without a link.
    bool mayStart(std::unique_ptr<ArchiveTransfer>& previous, int function, const QString& path);
    void continueImport(const ReplyBuffer& reply);
    void advanceImport();
    void continueExport(const ReplyBuffer& reply);
    // linkLost: the transfer stops because the link is gone, so nothing more is sent.
    void stopArchiveTransfer(ArchiveTransfer* transfer, const char* why, bool linkLost = false);
    void sendArchiveChunk(ArchiveTransfer& transfer, uint16_t offset, int length, uint8_t modeId, bool write,
                          const char* logText = "send modeID");
    void sendTransferControl(uint8_t value);
    void reportImportProgress(int done, int total);
    void reportExportProgress(int done, int total);
    // Done of total as a percentage; below 0 the end (-1) or a failure (-2) as it is.
    void reportProgress(int function, int done, int total);

    Seam m_seam;
    std::unique_ptr<ArchiveTransfer> m_importTransfer;
    std::unique_ptr<ArchiveTransfer> m_exportTransfer;
    QString m_exportPath;
};

#endif // DEVICEARCHIVE_H
