#ifndef SIMULATEDPROCESSOR_H
#define SIMULATEDPROCESSOR_H

// A stateful model of the sound processor for tests: it decodes request frames,
// keeps the modules, applies writes, answers reads in the device's reply shapes and
// can be scripted per request. SimulatedHidBus puts it behind the HID layer.

#include "device/archivetransfer.h"
#include "device/channelrecords.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QMap>
#include <QStringList>
#include <mutex>

#include <cstdint>
#include <random>

// One decoded request frame.
struct SimRequest {
    uint8_t command = 0;
    uint8_t module = 0;
    uint8_t address = 0;
    QByteArray payload;
};

// What to do with a request instead of the normal answer.
struct SimReaction {
    enum Kind {
        Answer,     // the normal answer
        Silent,     // no answer at all
        Refuse,     // EE 55, the write is not applied
        Late,       // the normal answer, readable only delayMs after the request
        Truncated,  // the normal answer cut to length bytes
        Garbled,    // the normal answer with every byte inverted
        Report,     // exactly these input report bytes (report id, length field, frame)
        Unplug,     // the device vanishes: this write and everything after it fail
        Empty,      // an input report that holds no reply: its length field is 0
        Overlong,   // the normal answer, its length field claiming more than a report holds
        Lost,       // the normal answer, lost on its way: a write is applied all the same
    };
    Kind kind = Answer;
    int delayMs = 0;
    int length = 0;
    QByteArray report;

    static SimReaction answer() { return {}; }
    static SimReaction silent() { return make(Silent); }
    static SimReaction refuse() { return make(Refuse); }
    static SimReaction late(int ms) { SimReaction r = make(Late); r.delayMs = ms; return r; }
    static SimReaction truncated(int bytes) { SimReaction r = make(Truncated); r.length = bytes; return r; }
    static SimReaction garbled() { return make(Garbled); }
    static SimReaction inputReport(const QByteArray& bytes) { SimReaction r = make(Report); r.report = bytes; return r; }
    static SimReaction unplug() { return make(Unplug); }
    static SimReaction empty() { return make(Empty); }
    static SimReaction overlong() { return make(Overlong); }
    static SimReaction lost() { return make(Lost); }

private:
    static SimReaction make(Kind kind) { SimReaction r; r.kind = kind; return r; }
};

// Which requests a script entry applies to; -1 matches any value. payloadByte0 picks
// the module of a module read.
struct SimMatch {
    int command = -1;
    int module = -1;
    int address = -1;
    int payloadByte0 = -1;

    static SimMatch any() { return {}; }
    static SimMatch read(int module, int address) { return { 0xB0, module, address, -1 }; }
    static SimMatch write(int module, int address) { return { 0xB7, module, address, -1 }; }
    static SimMatch moduleRead(int module) { return { 0xB0, 0, 4, module }; }
    bool matches(const SimRequest& request) const;
};

// Faults drawn at random, from a seed, for every request that no script entry takes:
// a reply late by lateMinMs to lateMaxMs, a write refused, a reply lost on its way,
// each with its percentage. A frame written again as it was just written (a resend)
// is answered normally, so that a request meets one fault at most and a link never
// times out on them.
struct SimFaults {
    quint32 seed = 0;
    int latePercent = 0;
    int lateMinMs = 50;
    int lateMaxMs = 300;
    int refusePercent = 0;
    int lostPercent = 0;

    static SimFaults atRate(quint32 seed, int percent) { return { seed, percent, 50, 300, percent, percent }; }
    bool any() const { return latePercent > 0 || refusePercent > 0 || lostPercent > 0; }
    QString text() const;
};

// How the bus delivers what the processor made of one output report.
struct SimOutcome {
    bool answered = false;
    QByteArray report;  // the input report when answered (HID_REPORT_SIZE bytes unless scripted)
    int delayMs = 0;
    bool unplug = false;
};

// For data-driven tests.
Q_DECLARE_METATYPE(SimMatch)
Q_DECLARE_METATYPE(SimReaction)

constexpr int ECHO_BLOCK_SIZE = 8;
constexpr int REVERB_BLOCK_SIZE = 11;
constexpr int DIRECT_VOLUME_BLOCK_SIZE = 4;
constexpr uint8_t ECHO_MODULE = 0xC0;
constexpr uint8_t REVERB_MODULE = 0xC1;
constexpr uint8_t DIRECT_VOLUME_MODULE = 0xC2;
constexpr uint8_t FIRST_INPUT_MODULE = 0x80;

// All members lock; the bus calls in from the worker's loop threads while the test
// thread scripts and inspects.
class SimulatedProcessor
{
public:
    SimulatedProcessor();

    // ---- Frames ---------------------------------------------------------------------
    // Checks marker, length field and checksum of a request frame.
    static bool decodeRequest(const QByteArray& frame, SimRequest* request);
    // Data reply: E0 A2, LEN = value + 4, command, module, address, value, checksum.
    static QByteArray replyFrame(uint8_t command, uint8_t module, uint8_t address, const QByteArray& value);
    static QByteArray acknowledgement(const SimRequest& request, const QByteArray& value = {});  // EE BB
    static QByteArray refusal(const SimRequest& request);                                      // EE 55
    // The input report carrying a reply frame: report id 0, 16-bit length, the frame
    // (cut to the report, the length field still the whole frame's).
    static QByteArray inputReportFor(const QByteArray& frame);

    // The bus hands over each output report (report id and frame) and delivers what
    // comes back.
    SimOutcome handleOutputReport(const QByteArray& report);
    // True for the request to restart into the bootloader (report id 0, the entry
    // value); the processor counts it.
    bool handleFeatureReport(const QByteArray& report);
    int restartRequestCount() const;

    // ---- Scripts --------------------------------------------------------------------
    // The reaction applies to the matching requests after the first `skip` of them,
    // `times` times (-1: for ever). Entries are tried in the order they were added.
    void script(const SimMatch& match, const SimReaction& reaction, int times = 1, int skip = 0);
    void clearScripts();
    void setFaults(const SimFaults& faults);
    // The faults drawn so far, one line each ("refused write 3/1 ...").
    QStringList faultsDrawn() const;

    // ---- State ----------------------------------------------------------------------
    ChannelRecord outputChannel(int channel) const;  // 1..16
    void setOutputChannel(int channel, const ChannelRecord& record);
    ChannelRecord inputChannel(int channel) const;   // 1..14
    void setInputChannel(int channel, const ChannelRecord& record);
    SystemRecord systemRecord() const;
    void setSystemRecord(const SystemRecord& record);
    QByteArray karaokeBlock(uint8_t module) const;   // 0xC0, 0xC1 or 0xC2
    void setKaraokeBlock(uint8_t module, const QByteArray& block);
    QByteArray versionText() const;
    void setVersionText(const QByteArray& text);
    // The six preset slots hold every channel module: a store (0x80 + n) copies the
    // modules into slot n, a recall (n) copies slot n into the modules. This stores
    // the modules as they are now into a slot, as a store would.
    void storePresetSlot(int slot);
    DeviceConstants deviceConstants() const;
    // The device information reply: n, the n leading bytes, the 44 constants.
    void setDeviceInfo(const QByteArray& leading, const DeviceConstants& constants);
    uint8_t activeSource() const;  // heartbeat byte 1
    void setActiveSource(uint8_t source);

    bool linked() const;  // link command 0x11 seen after the last 0xAA
    // The payload of the last write that was applied to module / address.
    QByteArray lastWrite(uint8_t module, uint8_t address) const;
    // Preset upload: the announced size and the data bytes of the chunks so far. A
    // complete preset file becomes the channel modules.
    quint32 uploadSize() const;
    QByteArray uploadedData() const;
    bool uploadComplete() const;
    // Whole-device archive: six modes of 8247 bytes.
    QByteArray archive() const;
    void setArchive(const QByteArray& modes);

    QList<SimRequest> requests() const;  // every well-formed request, in order
    int badFrameCount() const;           // reports whose frame did not decode

private:
    struct Rule {
        SimMatch match;
        SimReaction reaction;
        int skip;
        int times;
    };
    struct Field {
        uint8_t* bytes = nullptr;
        int width = 0;
    };

    // The scripted reaction, else a fault drawn, else the normal answer.
    SimReaction reactionFor(const SimRequest& request, const QByteArray& frame);
    SimReaction drawFault(const SimRequest& request);
    QByteArray answerFor(const SimRequest& request);  // the normal reply frame
    QByteArray readValue(const SimRequest& request);
    QByteArray moduleBlock(uint8_t module);
    bool applyWrite(const SimRequest& request, QByteArray* ackValue);
    bool applyUpload(const QByteArray& payload);
    void applyPresetFile();
    void applyChannelReset(uint8_t value);
    void applyEqReset(uint8_t value);
    void applyFactoryReset();
    void applyPresetSlot(uint8_t value);
    bool applyArchiveWrite(const QByteArray& payload);
    QByteArray archiveRead(const QByteArray& header, bool* ok);
    Field field(uint8_t module, uint8_t address);
    ChannelRecord* channelModule(uint8_t module);

    mutable std::mutex m_mutex;  // guards everything below
    ChannelRecord m_outputs[OUTPUT_CHANNEL_COUNT];
    ChannelRecord m_inputs[INPUT_CHANNEL_COUNT];
    SystemRecord m_system;
    static constexpr int PRESET_SLOT_COUNT = 6;
    ChannelRecord m_slots[PRESET_SLOT_COUNT][OUTPUT_CHANNEL_COUNT + INPUT_CHANNEL_COUNT];
    uint8_t m_echo[ECHO_BLOCK_SIZE] = {};
    uint8_t m_reverb[REVERB_BLOCK_SIZE] = {};
    uint8_t m_directVolume[DIRECT_VOLUME_BLOCK_SIZE] = {};
    QByteArray m_version;
    QByteArray m_infoLeading;
    DeviceConstants m_constants;
    uint8_t m_activeSource = 2;
    bool m_linked = false;
    QMap<int, QByteArray> m_writes;  // module << 8 | address
    quint32 m_uploadSize = 0;
    QByteArray m_upload;
    bool m_uploadRunning = false;
    bool m_uploadComplete = false;
    QByteArray m_archive;
    QList<Rule> m_rules;
    SimFaults m_faults;
    std::mt19937 m_faultRandom;
    QByteArray m_lastFrame;
    QStringList m_faultsDrawn;
    QList<SimRequest> m_requests;
    int m_badFrames = 0;
    int m_restartRequests = 0;
};

#endif // SIMULATEDPROCESSOR_H
