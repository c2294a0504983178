#ifndef PRESETIMAGE_H
#define PRESETIMAGE_H

#include "device/requestdata.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <cstdint>
#include <memory>

class Dravin_MainWindow;
struct ChannelRecord;

// A preset cache: "US004", 16 channel records, two zero bytes.
constexpr int PRESET_CACHE_SIZE = 3815;

// The preset-file image of the main window: one cache per view, refreshed from the
// screens, from which the image of a saved preset file is put together; the load of a
// preset file with its checks. It also keeps what makes a cache stale: the channels
// the last read of a view could not get, and the channels a view switch still waits
// for.
class PresetImage : public QObject
{
    Q_OBJECT

public:
    explicit PresetImage(Dravin_MainWindow* window);
    ~PresetImage() override;

    // One channel's screens as a channel record (238 bytes at out); 0 and nothing
    // written when the channel has no curve data.
    int serializeChannelRecord(int channel, uint8_t bypass, uint8_t* out) const;
    // Zeroes the cache, writes "US004", then the records of channels 1 .. channels.
    void fillCache(uint8_t* cache, int channels) const;
    // Refreshes the cache of the current view from the screens, unless they do not
    // hold the device's settings.
    void cacheModeFile();
    void saveModeFile2(const QString& path);
    // Every channel into the output half, the input half left zero.
    void saveModeFile(const QString& path);
    void loadModeFile(const QString& path);
    // The box for a preset file not saved or not loaded, with the reason the device
    // layer gives.
    void showPresetFileFailure(int function, int reason);

    // A module record of the current view arrives: before the first, both caches take
    // the screens as they are.
    void moduleRecordArrives(int module);
    // A channel record of the view not shown: it takes its place in that view's cache.
    void otherViewRecordArrives(bool input, int channel, const uint8_t* record);
    // A channel record of the current view was shown: the last of the view, or the
    // last of those a view switch waited for, completes the view's cache.
    void channelRecordShown(int channel);
    // The read of a view could not get these modules (0: the system record).
    void readFailed(bool input, const QList<int>& codes);
    // The view switched; when connected, its channels' own records are awaited.
    void viewSwitched(bool input, bool connected);
    // Of the channels given, those a switch of the view still waits for, no longer
    // awaited, with the records the cache of the view holds for them (none before the
    // caches were first filled).
    QList<int> takeAwaited(bool input, const QList<int>& channels);
    QList<int> takeAllAwaited();
    ChannelRecord cachedRecord(bool input, int channel) const;

    const uint8_t* inputCache() const { return m_inputCache.get(); }
    const uint8_t* outputCache() const { return m_outputCache.get(); }
    bool inputCacheComplete() const { return m_inputCacheComplete; }
    bool outputCacheComplete() const { return m_outputCacheComplete; }

signals:
    void evt_systemFunc(SystemData* data, bool isEmit);

private:
    // A preset file must open, be a whole preset file and start "US004"; the reason
    // of a failed check (as the device layer reports it), else 0.
    static int presetFileProblem(const QString& path);
    void sendPresetSave(const QString& path, uint8_t* image);
    void setCacheComplete(bool input, bool complete);

    Dravin_MainWindow* m_window = nullptr;
    std::unique_ptr<uint8_t[]> m_inputCache;
    std::unique_ptr<uint8_t[]> m_outputCache;
    bool m_inputCacheComplete = false;
    bool m_outputCacheComplete = false;
    // Per view (output, input), the channels (0: the system record) whose records the
    // last read of the device could not get: their screens do not hold the device's
    // settings, so that view's cache is not filled from them.
    QSet<int> m_unreadChannels[2];
    // After a view switch, the channels whose own records have not come yet: their
    // screens still show the other view's settings.
    QSet<int> m_switchPending;
    // Both caches hold the screens as they were before the first device record,
    // until a view's own screens take their place.
    bool m_cachesSeeded = false;
};

#endif // PRESETIMAGE_H
