#ifndef PRESETTRANSFER_H
#define PRESETTRANSFER_H

#include "device/partseams.h"
#include "device/requestdata.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

struct RequestData;

constexpr int UPLOAD_BUFFER_SIZE = 12800;

// The preset file: saved from the image the user interface hands over, or taken in,
// shown on the screens and uploaded to the device in chunks, each sent once the one
// before is acknowledged; the device is read back once the file is in. A chunk is
// never written twice (the device would keep both): an upload left unanswered starts
// once more from its size, and is given up when that fails too. Lives in the device
// thread.
class PresetTransfer
{
public:
    struct Seam {
        OwnRequests requests;
        ResultSink results;
        // The link is up and not given up.
        std::function<bool()> linkOpen;
        // The modules of the view on screen are read again.
        std::function<void()> readView;
    };

    explicit PresetTransfer(Seam seam);
    PresetTransfer(const PresetTransfer&) = delete;
    PresetTransfer& operator=(const PresetTransfer&) = delete;

    // Saves the image (PRESET_FILE_SIZE bytes, owned from here on; null saves nothing).
    void saveModeData(const QString& path, uint8_t* image);
    // Reads the file and hands the records of the view on screen to the user interface;
    // false, with the reason reported, when it is not taken.
    bool parseFileData(const QString& path);
    // Starts the upload of the file read, or sends its next chunk.
    void uploadModeFile(const QString& path = QString());

    // The device answered an upload request (ack: it took it).
    void chunkAnswered(bool ack);
    // A request that will get no answer: true when it was the upload's, which stops.
    bool chunkLost(const RequestData& origin);
    // A request handed back unanswered after its tries: true when it was the
    // upload's, which starts again or is given up.
    bool unanswered(const RequestData& origin);
    // The link has ended: an upload on its way stops and says so.
    void linkClosed();

private:
    void stopUpload(int reason = PRESET_FILE_UPLOAD_STOPPED);

    Seam m_seam;
    bool m_uploading = false;
    bool m_startedAgain = false;  // the upload of this file has been started once more
    int m_uploadSize = 0;
    int m_uploadPos = 0;
    std::unique_ptr<uint8_t[]> m_uploadBuffer;
};

#endif // PRESETTRANSFER_H
