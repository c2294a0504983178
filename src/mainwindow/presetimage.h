#ifndef PRESETIMAGE_H
#define PRESETIMAGE_H

#include "device/attributetable.h"
#include "device/channelrecords.h"
#include "device/requestdata.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <cstdint>
#include <memory>

class BusyBoxes;
class ChannelScreens;
class WidgetCar;
class WidgetChannel_2;
class WidgetMainValume_2;
class WidgetTitle_2;

// A preset cache: "US004", 16 channel records, two zero bytes.
constexpr int PRESET_CACHE_SIZE = 3815;

// What the preset image reads and writes beside the channels' screens.
struct ImageHolders {
    // The sources at start, the link, the copies of the caches' state that its Save
    // dialog offers by, and the caches' state after a load; for the reply dispatch also
    // the link's state, the sources, the preset marks, the module information and the
    // noise gate.
    WidgetTitle_2* title = nullptr;
    // The link groups of the view; for the reply dispatch also the bridges.
    WidgetChannel_2* row = nullptr;
    // The delay unit.
    WidgetCar* car = nullptr;
    // Master volume and mute.
    WidgetMainValume_2* volume = nullptr;
    // The transfer box of a load; the reply dispatch's device-busy box.
    BusyBoxes* boxes = nullptr;
};

// The preset-file image of the main window: one cache per view, refreshed from the
// screens, from which the image of a saved preset file is put together; the load of a
// preset file with its checks. A view's half is current from the end of its read in
// the session of a link until something replaces the device's settings; when the link
// ends, the image keeps both views as the device held them then, and nothing done
// without a link changes it. It also keeps what makes a cache stale: the channels the
// last read of a view could not get, and the channels a view switch still waits for;
// and what the device's records held as read, for what a setting the link did not
// carry goes back to.
class PresetImage : public QObject
{
    Q_OBJECT

public:
    PresetImage(ImageHolders holders, const ChannelScreens* channels);
    ~PresetImage() override;

    // Zeroes the cache, writes "US004", then the records of channels 1 .. channels.
    void fillCache(uint8_t* cache, int channels) const;
    // The screens as the window first shows them, into both halves: what a view never
    // read holds.
    void seedStartValues();
    // Refreshes the cache of the current view from the screens while there is a link
    // and the view's half is current.
    void cacheModeFile();
    void saveModeFile2(const QString& path);
    // Every channel into the output half, the input half left zero.
    void saveModeFile(const QString& path);
    void loadModeFile(const QString& path);
    // The box for a preset file not saved or not loaded, with the reason the device
    // layer gives.
    void showPresetFileFailure(int function, int reason);

    // A link has come up: perhaps to another device, whose views are both still to be
    // read.
    void linkUp();
    // The link has ended: the current view's half keeps the screens as they are, which
    // hold the device's settings.
    void linkEnded();
    bool linked() const { return m_linked; }
    // The device took other settings in all its modules (a recall, a preset file, a
    // factory reset, the EQ reset of every channel): both halves wait for their reads.
    void settingsReplaced();

    // A module record of the current view arrives: kept as the device holds it.
    void moduleRecordArrives(int module, const uint8_t* record);
    // A channel record of the view not shown: it takes its place in that view's half.
    void otherViewRecordArrives(bool input, int channel, const uint8_t* record);
    // A channel record of the current view was shown: the last of the view, or the
    // last of those a view switch waited for, completes the view's cache.
    void channelRecordShown(int channel);
    // The read of a view could not get these modules (0: the system record).
    void readFailed(bool input, const QList<int>& codes);
    // The view switched; with a link, its channels' own records are awaited.
    void viewSwitched(bool input);
    // Of the channels given, those a switch of the view still waits for, no longer
    // awaited.
    QList<int> takeAwaited(bool input, const QList<int>& channels);
    QList<int> takeAllAwaited();
    bool awaited(int channel) const { return m_switchPending.contains(channel); }
    // The link groups of the view as its half of the image holds them.
    const LinkMatrix& linkMatrix(bool input) const { return m_linkMatrices[input ? 1 : 0]; }

    // What the device holds in the field of the view (a channel's or the system
    // record's): the value it last acknowledged there where the device layer knows it,
    // else its records as read in the last session, else what the image holds.
    QByteArray deviceField(bool input, const RecordField& field, const QByteArray& acknowledged) const;
    // The image takes the device's value of a channel field, or of a link matrix.
    void takeDeviceField(bool input, const RecordField& field, const QByteArray& value);

    // A channel's record in the view's half: what its screens show when they cannot
    // come from the device (a read that failed, a view switched without a link).
    ChannelRecord cachedRecord(bool input, int channel) const;
    const uint8_t* inputCache() const { return m_inputCache.get(); }
    const uint8_t* outputCache() const { return m_outputCache.get(); }
    bool inputCacheComplete() const { return m_inputCacheComplete; }
    bool outputCacheComplete() const { return m_outputCacheComplete; }

signals:
    void evt_systemFunc(SystemData* data, bool isEmit);
    // A load is under way: the links are cleared on the screens and in the device, and
    // the switched-off bands switched on.
    void evt_resetUI();
    // A message box; it may run an event loop.
    void evt_message(const QString& text, int y, int height, bool wrap);

private:
    // A preset file must open, be a whole preset file and start "US004"; the reason
    // of a failed check (as the device layer reports it), else 0.
    static int presetFileProblem(const QString& path);
    void sendPresetSave(const QString& path, uint8_t* image);
    void setCacheComplete(bool input, bool complete);
    bool cacheComplete(bool input) const { return input ? m_inputCacheComplete : m_outputCacheComplete; }
    uint8_t* cache(bool input) const { return input ? m_inputCache.get() : m_outputCache.get(); }
    // The current view's cache from the screens, with its link groups, unless they do
    // not hold the device's settings; completes: the view's read has ended, so its half
    // is current from now on.
    void fillCurrentView(bool completes);

    ImageHolders m_holders;
    const ChannelScreens* m_channels = nullptr;
    std::unique_ptr<uint8_t[]> m_inputCache;
    std::unique_ptr<uint8_t[]> m_outputCache;
    bool m_inputCacheComplete = false;
    bool m_outputCacheComplete = false;
    // The link groups of each view (output, input) as its cache was last filled.
    LinkMatrix m_linkMatrices[2] {};
    // The system values as the window first showed them.
    SystemRecord m_startSystem;
    // The records of each view and the system record as the device sent them in this
    // session, where it did.
    ChannelRecord m_readRecords[2][OUTPUT_CHANNEL_COUNT];
    bool m_read[2][OUTPUT_CHANNEL_COUNT] {};
    SystemRecord m_readSystem;
    bool m_systemRead = false;
    bool m_linked = false;
    // Per view (output, input), the channels (0: the system record) whose records the
    // last read of the device could not get: their screens do not hold the device's
    // settings, so that view's cache is not filled from them.
    QSet<int> m_unreadChannels[2];
    // After a view switch, the channels whose own records have not come yet: their
    // screens still show the other view's settings.
    QSet<int> m_switchPending;
};

#endif // PRESETIMAGE_H
