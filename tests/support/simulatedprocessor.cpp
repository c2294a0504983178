/*
 * Simulates the signal processor behind the HID protocol. An output report is decoded and checked,
 * then a scripted rule or a random fault picks the reaction, and unless that reaction stops it,
 * the request is carried out on the stored records and its answer packed into an input report.
 * Reads and writes share one address map, so what a write changes is what a later read returns.
 * The methods that tests and the bus call take the mutex, while the private helpers for answers,
 * writes and address lookup run with it already held and must not take it again.
 */
#include "support/simulatedprocessor.h"

#include "device/attributetable.h"
#include "device/presetfile.h"
#include "platform/hidlayer.h"
#include "upgrade/bootloaderprotocol.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace {

constexpr uint8_t READ = 0xB0;
constexpr uint8_t WRITE = 0xB7;
constexpr uint8_t SYSTEM_MODULE = 0;

// Module-0 addresses the processor treats specially.
constexpr uint8_t ADDRESS_FACTORY_RESET = 1;
constexpr uint8_t ADDRESS_CHANNEL_RESET = 2;
constexpr uint8_t ADDRESS_LINK = 3;
constexpr uint8_t ADDRESS_READ_MODULE = 4;
constexpr uint8_t ADDRESS_MODE_FILE = 5;
constexpr uint8_t ADDRESS_MODE = 6;
constexpr uint8_t ADDRESS_EQ_RESET = 7;
constexpr uint8_t ADDRESS_VERSION = 9;
constexpr uint8_t ADDRESS_HEARTBEAT = 21;
constexpr uint8_t ADDRESS_NOISE_AUTO = 24;
constexpr uint8_t ADDRESS_FIRMWARE_TEXT = 48;
constexpr uint8_t ADDRESS_DEVICE_INFO = 0xF0;
constexpr uint8_t ADDRESS_ARCHIVE = 0xF1;

// The values of the link command. The processor keeps its own copy of the wire
// constants, so that a wrong one on the program's side shows as a fault.
constexpr uint8_t LINK_UP = 0x11;
constexpr uint8_t LINK_DOWN = 0xAA;

// The header of an archive chunk: start offset in bytes 0 and 1, length in byte 2, total size in
// bytes 3 and 4 (filled in for replies), mode number in byte 5.
constexpr int ARCHIVE_CHUNK_HEADER_SIZE = 6;
// The most data one upload chunk carries, not counting the flag byte in front of it.
constexpr int UPLOAD_CHUNK_MAX = 0x80;

QByteArray bytesOf(const void* data, int size)
{
    // Makes a copy, so a reply that is delivered late still shows the state at the time of the
    // request.
    return QByteArray(static_cast<const char*>(data), size);
}

template <typename T>
QByteArray valueBytes(T value)
{
    return bytesOf(&value, sizeof(value));
}

uint8_t checksum(uint8_t command, uint8_t module, uint8_t address, const QByteArray& value)
{
    // The 0xE0 goes into the sum whatever the frame's own marker is, and the length field is left
    // out. Reading address 9 of module 0 without a value gives E0 + B0 + 00 + 09 = 199 hex, of
    // which 99 is kept.
    unsigned sum = 0xE0u + command + module + address;
    for (char byte : value)
        sum += uint8_t(byte);
    return uint8_t(sum);
}

QByteArray frameWith(uint8_t marker0, uint8_t marker1, uint8_t command, uint8_t module, uint8_t address,
                     const QByteArray& value)
{
    QByteArray frame;
    frame.append(char(marker0)).append(char(marker1));
    // Counts the command, module, address and checksum besides the value, but neither the markers
    // nor itself. One value byte makes 5, in a frame of 9 bytes.
    const uint16_t length = uint16_t(value.size() + 4);
    frame.append(char(length & 0xFF)).append(char(length >> 8));
    frame.append(char(command)).append(char(module)).append(char(address));
    frame.append(value);
    frame.append(char(checksum(command, module, address, value)));
    return frame;
}

// The routing of a fresh processor, and what the routing reset to the default gives:
// output n takes input slot n - 1 at full level.
RouteRow defaultRouting(int channel, bool output)
{
    RouteRow row {};
    // Output 3 gets its level in slot 2. Inputs, and outputs numbered beyond the slots, keep a row
    // of zeros.
    if (output && channel - 1 < ROUTE_INPUT_SLOTS)
        row[size_t(channel - 1)] = ROUTE_ROUTED_BIT | 100;
    return row;
}

// What the EQ reset leaves: every band flat at its ISO frequency, Q 4.3.
void resetBands(ChannelRecord* record)
{
    // One entry per band. Band 0 is 20 Hz and band 30 is 20 kHz, as in defaultChannel, but the
    // steps between are the rounded standard values rather than computed ones.
    static const float isoFrequencies[EQ_BAND_COUNT] = {
        20,   25,   31.5f, 40,   50,   63,   80,   100,  125,   160,   200,   250,   315,   400,   500,  630,
        800,  1000, 1250,  1600, 2000, 2500, 3150, 4000, 5000,  6300,  8000,  10000, 12500, 16000, 20000,
    };
    for (int band = 0; band < EQ_BAND_COUNT; ++band) {
        EqBandSettings settings;
        settings.setFrequency(isoFrequencies[band]);
        settings.setGainCode(120);
        settings.setQCode(43);
        record->setBand(band, settings);
    }
}

// Outputs and inputs differ just in the routing row. The Q code of 7 is not the 43 that resetBands
// leaves, so a test can tell a fresh channel from one whose EQ was reset.
ChannelRecord defaultChannel(int channel, bool output)
{
    ChannelRecord record;
    record.setRoutingRow(defaultRouting(channel, output));
    record.setGain(0.0f);
    record.setDelay(0.0f);
    CrossoverSettings crossover;
    crossover.setHighPass({ 19.6f, 1, 0 });
    crossover.setLowPass({ 20600.0f, 1, 0 });
    record.setCrossover(crossover);
    record.setFreqType(6);
    for (int band = 0; band < EQ_BAND_COUNT; ++band) {
        EqBandSettings settings;
        // Spreads the bands evenly on a logarithmic scale, ten to a decade: band 0 is 20 Hz, band
        // 10 is 200, band 20 is 2000 and band 30 is 20000.
        settings.setFrequency(float(20.0 * std::pow(1000.0, band / 30.0)));
        settings.setGainCode(120);
        settings.setQCode(7);
        record.setBand(band, settings);
    }
    return record;
}

// Each channel in a group of its own.
LinkMatrix unlinkedMatrix()
{
    LinkMatrix ownBits {};
    // Row n has just bit n set, so row 0 holds 1 and row 2 holds 4.
    for (int row = 0; row < CHANNEL_MATRIX_ROWS; ++row)
        ownBits[size_t(row)] = uint16_t(1u << row);
    return ownBits;
}

} // namespace

bool SimMatch::matches(const SimRequest& request) const
{
    // A negative field matches anything. A wanted first payload byte does not match a request
    // without payload, even when the wanted byte is 0.
    return (command < 0 || command == request.command)
        && (module < 0 || module == request.module)
        && (address < 0 || address == request.address)
        && (payloadByte0 < 0 || (!request.payload.isEmpty() && payloadByte0 == uint8_t(request.payload.at(0))));
}

SimulatedProcessor::SimulatedProcessor()
{
    for (int i = 0; i < OUTPUT_CHANNEL_COUNT; ++i)
        m_outputs[i] = defaultChannel(i + 1, true);
    for (int i = 0; i < INPUT_CHANNEL_COUNT; ++i)
        m_inputs[i] = defaultChannel(i + 1, false);

    // Has to follow the channel setup above, as it copies the current channels. A slot recalled
    // before anything was stored in it thus gives the default channels.
    for (int slot = 1; slot <= PRESET_SLOT_COUNT; ++slot)
        storePresetSlot(slot);

    m_system.setCurrentPreset(1);
    m_system.setMasterVolume(-20.0f);
    m_system.setNoiseGate(-70.0f);
    m_system.setLinkMatrixOutput(unlinkedMatrix());
    m_system.setLinkMatrixInput(unlinkedMatrix());
    m_system.setText("SIMULATED DSP");

    // echo: on, volume, delay, repeat ratio; reverb: on, volume, dry, wet, time,
    // brightness, bass; direct-sound volume
    m_echo[0] = 0;
    qToLittleEndian<float>(50.0f, m_echo + 1);
    qToLittleEndian<uint16_t>(120, m_echo + 5);
    m_echo[7] = 30;
    m_reverb[0] = 0;
    qToLittleEndian<float>(40.0f, m_reverb + 1);
    m_reverb[5] = 50;
    qToLittleEndian<uint16_t>(50, m_reverb + 6);
    m_reverb[8] = 20;
    m_reverb[9] = 5;
    m_reverb[10] = 3;
    qToLittleEndian<float>(80.0f, m_directVolume);

    m_version = "V1.2.9-SIM";
    m_infoLeading = QByteArray("\x01\x02", 2);
    m_constants = defaultDeviceConstants();
    m_constants.setSampleRateCode(2);

    m_archive.resize(ARCHIVE_MODE_COUNT * ARCHIVE_MODE_SIZE);
    // A repeatable pattern that a test can compute for itself. The first mode begins 0, 7, 14, and
    // each further mode adds its own index to the sum.
    for (int i = 0; i < m_archive.size(); ++i)
        m_archive[i] = char((i * 7 + i / ARCHIVE_MODE_SIZE) & 0xFF);
}

// ---- Frames -----------------------------------------------------------------------------

bool SimulatedProcessor::decodeRequest(const QByteArray& frame, SimRequest* request)
{
    // Eight bytes is a frame without a value: two markers, two length bytes, command, module,
    // address and checksum.
    if (frame.size() < 8 || uint8_t(frame[0]) != 0xE0 || uint8_t(frame[1]) != 0xA2)
        return false;
    const int length = uint8_t(frame[2]) | (uint8_t(frame[3]) << 8);
    // LEN below 4 would leave no room for the checksum. Bytes beyond the frame are allowed, since
    // a report is usually longer than the frame in it.
    if (length < 4 || length + 4 > frame.size())
        return false;
    // Decoded into a local first, so the caller's request stays untouched when the checksum fails.
    SimRequest decoded;
    decoded.command = uint8_t(frame[4]);
    decoded.module = uint8_t(frame[5]);
    decoded.address = uint8_t(frame[6]);
    decoded.payload = frame.mid(7, length - 4);
    // The checksum is the frame's last byte: with LEN 5 the frame has 9 bytes and it sits at index
    // 8.
    if (checksum(decoded.command, decoded.module, decoded.address, decoded.payload) != uint8_t(frame[length + 3]))
        return false;
    *request = decoded;
    return true;
}

QByteArray SimulatedProcessor::replyFrame(uint8_t command, uint8_t module, uint8_t address, const QByteArray& value)
{
    // A data reply bears the same E0 A2 markers as a request. Write acknowledgements begin with EE
    // BB and refusals with EE 55, so the first two bytes tell the kinds apart.
    return frameWith(0xE0, 0xA2, command, module, address, value);
}

QByteArray SimulatedProcessor::acknowledgement(const SimRequest& request, const QByteArray& value)
{
    return frameWith(0xEE, 0xBB, request.command, request.module, request.address, value);
}

QByteArray SimulatedProcessor::refusal(const SimRequest& request)
{
    // Echoes which request was refused but carries no value, so its LEN is 4.
    return frameWith(0xEE, 0x55, request.command, request.module, request.address, {});
}

QByteArray SimulatedProcessor::inputReportFor(const QByteArray& frame)
{
    QByteArray report(HID_REPORT_SIZE, '\0');
    // The length field gives the whole frame even when it does not fit into the report. The copy
    // below is cut, so a reader of a large block has to compare the length with what it received.
    // An empty frame makes a report with length 0.
    const int length = qMin(frame.size(), 0xFFFF);
    report[1] = char(length & 0xFF);
    report[2] = char(length >> 8);
    std::memcpy(report.data() + 3, frame.constData(), size_t(qMin(length, HID_REPORT_SIZE - 3)));
    return report;
}

SimOutcome SimulatedProcessor::handleOutputReport(const QByteArray& report)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SimOutcome outcome;
    SimRequest request;
    // A frame that cannot be decoded gets no answer. It counts as bad, is missing from the request
    // log and uses up no script rule.
    if (!decodeRequest(report.mid(1), &request)) {
        ++m_badFrames;
        return outcome;
    }
    m_requests.append(request);

    // Decided before the request is carried out, because some reactions must keep it from having
    // an effect.
    const SimReaction reaction = reactionFor(request, report.mid(1));
    // These four reactions return before answerFor, so the processor's state stays as it was: a
    // scripted refusal of a write really leaves the old value in place.
    switch (reaction.kind) {
    case SimReaction::Silent:
        return outcome;
    case SimReaction::Unplug:
        outcome.unplug = true;
        return outcome;
    case SimReaction::Refuse:
        outcome.answered = true;
        outcome.report = inputReportFor(refusal(request));
        return outcome;
    case SimReaction::Empty:
        outcome.answered = true;
        outcome.report = inputReportFor({});
        return outcome;
    default:
        break;
    }

    // From here on the request takes effect, even if its reply is then lost, late or spoiled. The
    // program may then see a failure although the value has been written.
    QByteArray frame = answerFor(request);
    // The bus drops the report of an outcome that is not answered, so a lost reply can still be
    // built below like the others.
    outcome.answered = reaction.kind != SimReaction::Lost;
    switch (reaction.kind) {
    case SimReaction::Late:
        outcome.delayMs = reaction.delayMs;
        break;
    case SimReaction::Truncated:
        // Cut before the report is built, so the report's length field agrees with the shortened
        // frame. The frame's own LEN still claims the full size.
        frame = frame.left(qMax(0, reaction.length));
        break;
    case SimReaction::Garbled:
        // Inverts each byte, markers included, while the report's length field stays right.
        for (char& byte : frame)
            byte = char(~byte);
        break;
    default:
        break;
    }
    if (reaction.kind == SimReaction::Report) {
        // Delivered as given, so a test can also hand over a short read.
        outcome.report = reaction.report.left(HID_REPORT_SIZE);
    } else {
        outcome.report = inputReportFor(frame);
    }
    if (reaction.kind == SimReaction::Overlong) {
        // Written over the finished report: the length field then claims more bytes than follow
        // it, and the frame itself is left intact.
        const int claimed = HID_REPORT_SIZE;  // three more than a report's reply bytes
        outcome.report[1] = char(claimed & 0xFF);
        outcome.report[2] = char(claimed >> 8);
    }
    return outcome;
}

bool SimulatedProcessor::handleFeatureReport(const QByteArray& report)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Accepts one form alone: the exact size, report id 0 and the entry value behind it. The
    // result tells the bus whether to swap the processor for its bootloader.
    if (report.size() != BOOTLOADER_ENTRY_REPORT_SIZE || report.at(0) != 0
        || uint8_t(report.at(1)) != BOOTLOADER_ENTRY_VALUE)
        return false;
    ++m_restartRequests;
    return true;
}

int SimulatedProcessor::restartRequestCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_restartRequests;
}

// ---- Scripts ----------------------------------------------------------------------------

void SimulatedProcessor::script(const SimMatch& match, const SimReaction& reaction, int times, int skip)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Rules are tried in the order they were added. A negative number of times keeps a rule in
    // force until the scripts are cleared.
    m_rules.append({ match, reaction, skip, times });
}

void SimulatedProcessor::clearScripts()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rules.clear();
}

SimReaction SimulatedProcessor::reactionFor(const SimRequest& request, const QByteArray& frame)
{
    // A frame equal, byte for byte, to the one just before it is taken for a resend. The frame is
    // remembered whatever the reaction turns out to be.
    const bool resend = frame == m_lastFrame;
    m_lastFrame = frame;
    for (Rule& rule : m_rules) {
        // Used-up rules stay in the list but no longer match, which lets later rules for the same
        // request take over.
        if (rule.times == 0 || !rule.match.matches(request))
            continue;
        // A skipped match passes on to the rules after this one. With skip 1 and times 2, the
        // first matching request goes by, the second and third get the reaction, and the fourth
        // goes by again.
        if (rule.skip > 0) {
            --rule.skip;
            continue;
        }
        if (rule.times > 0)
            --rule.times;
        return rule.reaction;
    }
    // A resend is spared from random faults, so a request that is repeated at once gets through.
    // Scripted rules have been tried by now and do hit resends.
    if (!m_faults.any() || resend)
        return SimReaction::answer();
    return drawFault(request);
}

SimReaction SimulatedProcessor::drawFault(const SimRequest& request)
{
    const auto percent = [this](int chance) {
        // A chance of 0 draws no number, so a kind of fault that is switched off does not shift
        // the random sequence of the others.
        return chance > 0 && std::uniform_int_distribution<int>(1, 100)(m_faultRandom) <= chance;
    };
    const QString what = QString("%1 %2/%3").arg(request.command == WRITE ? "write" : "read").arg(request.module)
                             .arg(request.address);
    const bool linkCommand = request.module == SYSTEM_MODULE && request.address == ADDRESS_LINK;
    // The faults are tried one after another and the first hit wins, so later chances apply to
    // what is left. With 10 % refused and 10 % lost, a write is refused in 10 and loses its reply
    // in 9 of 100 cases. Reads and the link command are not refused, though their replies can be
    // lost or late.
    if (request.command == WRITE && !linkCommand && percent(m_faults.refusePercent)) {
        m_faultsDrawn << "refused " + what;
        return SimReaction::refuse();
    }
    if (percent(m_faults.lostPercent)) {
        m_faultsDrawn << "reply lost " + what;
        return SimReaction::lost();
    }
    if (percent(m_faults.latePercent)) {
        // Both limits are included, and the lower one must not exceed the upper.
        const int ms = std::uniform_int_distribution<int>(m_faults.lateMinMs, m_faults.lateMaxMs)(m_faultRandom);
        m_faultsDrawn << QString("reply %1 ms late ").arg(ms) + what;
        return SimReaction::late(ms);
    }
    return SimReaction::answer();
}

void SimulatedProcessor::setFaults(const SimFaults& faults)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults = faults;
    // Reseeding makes a run repeatable: the same settings and the same sequence of requests draw
    // the same faults. The generator advances with requests, so one extra request can change all
    // that follow.
    m_faultRandom.seed(faults.seed);
    m_faultsDrawn.clear();
}

QStringList SimulatedProcessor::faultsDrawn() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_faultsDrawn;
}

QString SimFaults::text() const
{
    return QString("faults from seed %1: %2 % late by %3 to %4 ms, %5 % of writes refused, %6 % of replies lost")
        .arg(seed).arg(latePercent).arg(lateMinMs).arg(lateMaxMs).arg(refusePercent).arg(lostPercent);
}

// ---- Answers ----------------------------------------------------------------------------

QByteArray SimulatedProcessor::answerFor(const SimRequest& request)
{
    if (request.command == READ) {
        if (request.module == SYSTEM_MODULE && request.address == ADDRESS_READ_MODULE) {
            // A module read sent without a payload counts as a read of module 0, the system
            // record.
            const uint8_t module = request.payload.isEmpty() ? 0 : uint8_t(request.payload.at(0));
            const QByteArray block = moduleBlock(module);
            // An empty block stands for a module code that does not exist here.
            if (block.isEmpty())
                return refusal(request);
            // The reply names the module that was read where a data reply has its module.
            return replyFrame(READ, module, request.address, block);
        }
        if (request.module == SYSTEM_MODULE && request.address == ADDRESS_ARCHIVE) {
            bool ok = false;
            const QByteArray value = archiveRead(request.payload, &ok);
            return ok ? replyFrame(READ, request.module, request.address, value) : refusal(request);
        }
        // Other reads are not refused; an address without a meaning still gets a value from
        // readValue.
        return replyFrame(READ, request.module, request.address, readValue(request));
    }
    if (request.command == WRITE) {
        QByteArray ackValue;
        // Whatever applyWrite turns down comes back as a refusal. An acknowledgement has an empty
        // value unless the write filled one in.
        if (!applyWrite(request, &ackValue))
            return refusal(request);
        return acknowledgement(request, ackValue);
    }
    return refusal(request);
}

QByteArray SimulatedProcessor::readValue(const SimRequest& request)
{
    if (request.module == SYSTEM_MODULE) {
        switch (request.address) {
        case ADDRESS_VERSION: {
            // A field of fixed width: longer text is cut to 30 bytes, shorter text filled up with
            // zeros. A full 30 bytes leave no terminating zero.
            QByteArray text = m_version.left(30);
            return text.append(QByteArray(30 - text.size(), '\0'));
        }
        case ADDRESS_FIRMWARE_TEXT:
            // The same text at its full length with a single terminating zero, unlike the fixed
            // field above.
            return m_version + '\0';
        case ADDRESS_HEARTBEAT: {
            HeartbeatStatus status;
            status.setActiveSource(m_activeSource);
            // The index belongs to whichever source is active: the mixer source when that is 1,
            // the main source otherwise.
            status.setSourceIndex(m_activeSource == 1 ? m_system.mixerSource() : m_system.mainSource());
            status.setMasterVolume(m_system.masterVolume());
            return bytesOf(status.bytes, HeartbeatStatus::SIZE);
        }
        case ADDRESS_DEVICE_INFO:
            // One byte tells how many leading bytes follow, and the constants come after them. The
            // default two leading bytes thus put the constants at offset 3.
            return char(m_infoLeading.size()) + m_infoLeading + bytesOf(m_constants.bytes, DeviceConstants::SIZE);
        default:
            break;
        }
    }
    const Field value = field(request.module, request.address);
    if (value.bytes)
        return bytesOf(value.bytes, value.width);
    // Addresses without a place in the records return what was last written to them. The key packs
    // both numbers, so module 2, address 3 is 0x0203. If nothing was written, or the last write
    // was empty, the reply is a single zero byte.
    const QByteArray written = m_writes.value(request.module << 8 | request.address);
    return written.isEmpty() ? QByteArray(1, '\0') : written;
}

QByteArray SimulatedProcessor::moduleBlock(uint8_t module)
{
    if (module == SYSTEM_MODULE)
        return bytesOf(m_system.bytes, m_system.length());
    // A channel block is the record's bytes as they are stored, so single-address writes show up
    // in it at once.
    if (ChannelRecord* channel = channelModule(module))
        return bytesOf(channel->bytes, ChannelRecord::SIZE);
    switch (module) {
    case ECHO_MODULE: return bytesOf(m_echo, ECHO_BLOCK_SIZE);
    case REVERB_MODULE: return bytesOf(m_reverb, REVERB_BLOCK_SIZE);
    case DIRECT_VOLUME_MODULE: return bytesOf(m_directVolume, DIRECT_VOLUME_BLOCK_SIZE);
    default: return {};
    }
}

bool SimulatedProcessor::applyWrite(const SimRequest& request, QByteArray* ackValue)
{
    const QByteArray& payload = request.payload;
    if (request.module == SYSTEM_MODULE) {
        // A case that ends in break goes on to the common part below and gets logged. Returning
        // false refuses the write, which then leaves no trace in the log.
        switch (request.address) {
        case ADDRESS_FACTORY_RESET:
            // Without the right confirmation byte nothing is reset, yet the write is still
            // acknowledged and logged.
            if (!payload.isEmpty() && uint8_t(payload[0]) == FACTORY_RESET_CONFIRMATION)
                applyFactoryReset();
            break;
        case ADDRESS_CHANNEL_RESET:
            if (!payload.isEmpty())
                applyChannelReset(uint8_t(payload[0]));
            break;
        case ADDRESS_EQ_RESET:
            if (!payload.isEmpty())
                applyEqReset(uint8_t(payload[0]));
            break;
        case ADDRESS_LINK:
            // Only noted for linked(). Requests are answered the same whether the link is up or
            // not.
            if (!payload.isEmpty() && uint8_t(payload[0]) == LINK_UP)
                m_linked = true;
            else if (!payload.isEmpty() && uint8_t(payload[0]) == LINK_DOWN)
                m_linked = false;
            break;
        case ADDRESS_MODE_FILE:
            if (!applyUpload(payload))
                return false;
            break;
        case ADDRESS_ARCHIVE:
            if (!applyArchiveWrite(payload))
                return false;
            break;
        case ADDRESS_NOISE_AUTO:
            // The measurement's result travels in the acknowledgement.
            *ackValue = valueBytes(m_system.noiseGate());
            break;
        case ADDRESS_MODE:
            // Returns without the common part, because field() maps this address to the current
            // preset. A store command such as 0x83 would otherwise be copied there as if it were
            // the preset's number.
            if (!payload.isEmpty())
                applyPresetSlot(uint8_t(payload[0]));
            m_writes.insert(request.module << 8 | request.address, payload);
            return true;
        default:
            break;
        }
    }
    const Field target = field(request.module, request.address);
    // A payload shorter than the field changes just its leading bytes, and excess bytes are
    // ignored. The log below keeps the payload in full.
    if (target.bytes)
        std::memcpy(target.bytes, payload.constData(), size_t(qMin(target.width, payload.size())));
    m_writes.insert(request.module << 8 | request.address, payload);
    return true;
}

// A four-byte write announces the size of a new upload; while an upload runs it is
// also the last chunk when its three data bytes are exactly what is missing. A chunk
// that would take the upload past its size is refused, and the upload with it.
bool SimulatedProcessor::applyUpload(const QByteArray& payload)
{
    // With an announced size of 131, the first chunk brings 128 bytes and 3 are missing. The next
    // write has a flag byte and those 3, four bytes in all, and must not be read as a new size.
    const bool lastThreeBytes = m_uploadRunning && quint32(m_upload.size()) + 3 == m_uploadSize;
    if (payload.size() == 4 && !lastThreeBytes) {
        // A size write in the middle of an upload starts over, dropping the data gathered so far.
        m_uploadSize = qFromLittleEndian<quint32>(payload.constData());
        m_upload.clear();
        m_uploadRunning = true;
        m_uploadComplete = false;
        return true;
    }
    // Chunks without a running upload are acknowledged but their data is not kept.
    if (!m_uploadRunning || payload.isEmpty())
        return true;
    // The first byte is the flag and at most 128 data bytes are taken from behind it.
    const QByteArray data = payload.mid(1, UPLOAD_CHUNK_MAX);
    if (quint32(m_upload.size() + data.size()) > m_uploadSize) {
        // Ending the upload here means that later chunks are ignored until a new size is
        // announced. What had arrived stays readable through uploadedData.
        m_uploadRunning = false;
        return false;
    }
    m_upload.append(data);
    // The flag value 1 ends the upload, not the byte count. The data is then tried as a preset
    // file.
    if (uint8_t(payload[0]) == 1) {
        m_uploadRunning = false;
        m_uploadComplete = true;
        applyPresetFile();
    }
    return true;
}

// A whole preset file takes the place of every channel module, as a recall would.
void SimulatedProcessor::applyPresetFile()
{
    // Other uploads are valid too and simply stay in the buffer. Both the exact size and the magic
    // are needed, as the loads below read at fixed offsets.
    if (m_upload.size() != PRESET_FILE_SIZE || !m_upload.startsWith(QByteArray(PRESET_FILE_MAGIC, 4)))
        return;
    const auto* file = reinterpret_cast<const uint8_t*>(m_upload.constData());
    for (int i = 0; i < OUTPUT_CHANNEL_COUNT; ++i)
        m_outputs[i].load(file + PRESET_OUTPUT_OFFSET + ChannelRecord::SIZE * i);
    for (int i = 0; i < INPUT_CHANNEL_COUNT; ++i)
        m_inputs[i].load(file + PRESET_INPUT_OFFSET + ChannelRecord::SIZE * i);
}

// 0xC0 clears the routing of every output, 0xC1 gives it its default.
void SimulatedProcessor::applyChannelReset(uint8_t value)
{
    // Other values leave the routing alone, and the input channels are not touched in either case.
    if (value != 0xC0 && value != 0xC1)
        return;
    for (int i = 0; i < OUTPUT_CHANNEL_COUNT; ++i)
        m_outputs[i].setRoutingRow(value == 0xC0 ? RouteRow {} : defaultRouting(i + 1, true));
}

// Every channel module as it left the factory with its EQ flat (as an EQ reset leaves
// it), and no channel linked.
void SimulatedProcessor::applyFactoryReset()
{
    for (int i = 0; i < OUTPUT_CHANNEL_COUNT; ++i) {
        // The default channel comes first, since resetBands then replaces its bands. The preset
        // slots, the master volume and the current preset number stay as they are.
        m_outputs[i] = defaultChannel(i + 1, true);
        resetBands(&m_outputs[i]);
    }
    for (int i = 0; i < INPUT_CHANNEL_COUNT; ++i) {
        m_inputs[i] = defaultChannel(i + 1, false);
        resetBands(&m_inputs[i]);
    }
    m_system.setLinkMatrixOutput(unlinkedMatrix());
    m_system.setLinkMatrixInput(unlinkedMatrix());
}

// 0xFF flattens the EQ of every channel module, a module code that of its module.
void SimulatedProcessor::applyEqReset(uint8_t value)
{
    if (value == 0xFF) {
        for (ChannelRecord& record : m_outputs)
            resetBands(&record);
        for (ChannelRecord& record : m_inputs)
            resetBands(&record);
    } else if (ChannelRecord* record = channelModule(value)) {
        resetBands(record);
    }
}

// n (1 to 6) recalls slot n, 0x80 + n stores the channel modules into it.
void SimulatedProcessor::applyPresetSlot(uint8_t value)
{
    // The low seven bits are the slot and the top bit asks for storing: 0x03 recalls slot 3, 0x83
    // stores into it. The range check comes before the slot is used as an index.
    const int slot = value & 0x7F;
    if (slot < 1 || slot > PRESET_SLOT_COUNT)
        return;
    ChannelRecord* stored = m_slots[slot - 1];
    if (value & 0x80) {
        // A slot holds the outputs followed by the inputs. The recall below relies on the same
        // order.
        std::copy(m_outputs, m_outputs + OUTPUT_CHANNEL_COUNT, stored);
        std::copy(m_inputs, m_inputs + INPUT_CHANNEL_COUNT, stored + OUTPUT_CHANNEL_COUNT);
        // Storing does not change the current preset; recalling does.
        return;
    }
    std::copy(stored, stored + OUTPUT_CHANNEL_COUNT, m_outputs);
    std::copy(stored + OUTPUT_CHANNEL_COUNT, stored + OUTPUT_CHANNEL_COUNT + INPUT_CHANNEL_COUNT, m_inputs);
    m_system.setCurrentPreset(uint8_t(slot));
}

bool SimulatedProcessor::applyArchiveWrite(const QByteArray& payload)
{
    if (payload.size() < ARCHIVE_CHUNK_HEADER_SIZE)
        return false;
    const auto* header = reinterpret_cast<const uint8_t*>(payload.constData());
    const int start = qFromLittleEndian<uint16_t>(header);
    const int length = header[2];
    const int mode = header[5];
    // Writes are refused rather than cut. The chunk has to end within its mode, so it cannot spill
    // into the next one, and the payload must really hold the announced number of bytes.
    if (mode < 1 || mode > ARCHIVE_MODE_COUNT || start + length > ARCHIVE_MODE_SIZE
        || ARCHIVE_CHUNK_HEADER_SIZE + length > payload.size())
        return false;
    // Modes count from 1 and lie one after another, so mode 2 begins at ARCHIVE_MODE_SIZE.
    std::memcpy(m_archive.data() + (mode - 1) * ARCHIVE_MODE_SIZE + start, header + ARCHIVE_CHUNK_HEADER_SIZE, size_t(length));
    return true;
}

QByteArray SimulatedProcessor::archiveRead(const QByteArray& header, bool* ok)
{
    *ok = false;
    if (header.size() < ARCHIVE_CHUNK_HEADER_SIZE)
        return {};
    const auto* bytes = reinterpret_cast<const uint8_t*>(header.constData());
    const int start = qFromLittleEndian<uint16_t>(bytes);
    const int mode = bytes[5];
    // A start at the very end of the mode is refused, so there is at least one byte left to read.
    if (mode < 1 || mode > ARCHIVE_MODE_COUNT || start >= ARCHIVE_MODE_SIZE)
        return {};
    // Unlike a write, a read that reaches past the end of the mode is shortened. With 10 bytes
    // left, a request for 50 returns 10.
    const int length = qMin<int>(bytes[2], ARCHIVE_MODE_SIZE - start);
    QByteArray value = header.left(ARCHIVE_CHUNK_HEADER_SIZE);
    // The reply repeats the request's header with the length really delivered and the mode's total
    // size, from which the reader can tell how far it has come.
    value[2] = char(length);
    qToLittleEndian<uint16_t>(ARCHIVE_MODE_SIZE, value.data() + 3);
    value.append(m_archive.mid((mode - 1) * ARCHIVE_MODE_SIZE + start, length));
    *ok = true;
    return value;
}

ChannelRecord* SimulatedProcessor::channelModule(uint8_t module)
{
    // Output modules start at 1 and input modules at FIRST_INPUT_MODULE. Other codes give null,
    // which callers use to tell channels from the remaining modules.
    if (module >= 1 && module <= OUTPUT_CHANNEL_COUNT)
        return &m_outputs[module - 1];
    if (module >= FIRST_INPUT_MODULE && module < FIRST_INPUT_MODULE + INPUT_CHANNEL_COUNT)
        return &m_inputs[module - FIRST_INPUT_MODULE];
    return nullptr;
}

// Where a write to module / address lands, by the channel attribute offsets and the
// system record layout; null for addresses that only the write log keeps.
SimulatedProcessor::Field SimulatedProcessor::field(uint8_t module, uint8_t address)
{
    if (ChannelRecord* channel = channelModule(module)) {
        int offset = -1;
        // One byte is the default width; the wider fields set their own below.
        int width = 1;
        switch (address) {
        case CHANNEL_ROUTING: offset = ChannelRecord::ROUTING; width = ROUTE_INPUT_SLOTS; break;
        case CHANNEL_MUTE: offset = ChannelRecord::MUTE; break;
        case CHANNEL_PHASE: offset = ChannelRecord::PHASE; break;
        case CHANNEL_GAIN: offset = ChannelRecord::GAIN; width = 4; break;
        case CHANNEL_DELAY: offset = ChannelRecord::DELAY; width = 4; break;
        case CHANNEL_HIGH_PASS: offset = ChannelRecord::CROSSOVER; width = CROSSOVER_FILTER_SIZE; break;
        case CHANNEL_LOW_PASS: offset = ChannelRecord::CROSSOVER + CROSSOVER_FILTER_SIZE; width = CROSSOVER_FILTER_SIZE; break;
        case CHANNEL_EQ_BYPASS: offset = ChannelRecord::EQ_BYPASS; break;
        case 48: offset = ChannelRecord::FREQ_TYPE; break;  // the frequency type's address
        default:
            if (address >= CHANNEL_EQ_BAND_FIRST && address < CHANNEL_EQ_BAND_FIRST + EQ_BAND_COUNT) {
                // Bands have consecutive addresses and lie one behind another in the record, so
                // the address difference is the band's index.
                offset = ChannelRecord::BANDS + EqBandSettings::SIZE * (address - CHANNEL_EQ_BAND_FIRST);
                width = EqBandSettings::SIZE;
            }
            break;
        }
        if (offset < 0)
            return {};
        // Points into the live record, so a write through it changes the channel directly. It is
        // meant for use while the mutex is held.
        return { channel->bytes + offset, width };
    }
    switch (module) {
    case SYSTEM_MODULE:
        switch (address) {
        case ADDRESS_MODE: return { m_system.bytes + SystemRecord::CURRENT_PRESET, 1 };
        case 11: return { m_system.bytes + SystemRecord::DELAY_UNIT, 1 };
        case 12: return { m_system.bytes + SystemRecord::MASTER_VOLUME, 4 };
        case 13: return { m_system.bytes + SystemRecord::MASTER_MUTE, 1 };
        case 15: return { m_system.bytes + SystemRecord::HIGH_LEVEL_GAIN, 4 };
        case 16: return { m_system.bytes + SystemRecord::BLUETOOTH_GAIN, 4 };
        case 17: return { m_system.bytes + SystemRecord::USB_GAIN, 4 };
        case 18: return { m_system.bytes + SystemRecord::NOISE_GATE, 4 };
        case 33: return { m_system.bytes + SystemRecord::LINK_MATRIX_OUTPUT, 32 };
        case 34: return { m_system.bytes + SystemRecord::LINK_MATRIX_INPUT, 32 };
        case 40: return { m_system.bytes + SystemRecord::BRIDGE_MATRIX, 32 };
        case 64: return { m_system.bytes + SystemRecord::MAIN_SOURCE, 1 };
        case 65: return { m_system.bytes + SystemRecord::MIXER_SOURCE, 1 };
        default: return {};
        }
    case ECHO_MODULE: {
        // Start offsets by address, with the block's size as the last entry so that each width is
        // the distance to the next start. Address 1 begins at byte 1 and is 5 - 1 = 4 bytes wide.
        static const int offsets[] = { 0, 1, 5, 7, ECHO_BLOCK_SIZE };
        if (address > 3)
            return {};
        return { m_echo + offsets[address], offsets[address + 1] - offsets[address] };
    }
    case REVERB_MODULE: {
        // Read like the echo table: address 3 begins at byte 6 and is 8 - 6 = 2 bytes wide.
        static const int offsets[] = { 0, 1, 5, 6, 8, 9, 10, REVERB_BLOCK_SIZE };
        if (address > 6)
            return {};
        return { m_reverb + offsets[address], offsets[address + 1] - offsets[address] };
    }
    case DIRECT_VOLUME_MODULE:
        return address == 0 ? Field { m_directVolume, DIRECT_VOLUME_BLOCK_SIZE } : Field {};
    default:
        return {};
    }
}

// ---- State ------------------------------------------------------------------------------

ChannelRecord SimulatedProcessor::outputChannel(int channel) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Channels count from 1. Numbers outside the range are clamped, so 0 gives the first channel
    // and too large a number the last. The caller gets a copy.
    return m_outputs[qBound(1, channel, OUTPUT_CHANNEL_COUNT) - 1];
}

void SimulatedProcessor::setOutputChannel(int channel, const ChannelRecord& record)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Sets the record directly: neither the request log nor the log of writes shows it.
    m_outputs[qBound(1, channel, OUTPUT_CHANNEL_COUNT) - 1] = record;
}

ChannelRecord SimulatedProcessor::inputChannel(int channel) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_inputs[qBound(1, channel, INPUT_CHANNEL_COUNT) - 1];
}

void SimulatedProcessor::setInputChannel(int channel, const ChannelRecord& record)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_inputs[qBound(1, channel, INPUT_CHANNEL_COUNT) - 1] = record;
}

SystemRecord SimulatedProcessor::systemRecord() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_system;
}

void SimulatedProcessor::setSystemRecord(const SystemRecord& record)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replaces the whole record, the current preset number included, without recalling that
    // preset's channels.
    m_system = record;
}

QByteArray SimulatedProcessor::karaokeBlock(uint8_t module) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    switch (module) {
    case ECHO_MODULE: return bytesOf(m_echo, ECHO_BLOCK_SIZE);
    case REVERB_MODULE: return bytesOf(m_reverb, REVERB_BLOCK_SIZE);
    case DIRECT_VOLUME_MODULE: return bytesOf(m_directVolume, DIRECT_VOLUME_BLOCK_SIZE);
    default: return {};
    }
}

void SimulatedProcessor::setKaraokeBlock(uint8_t module, const QByteArray& block)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    uint8_t* target = nullptr;
    int size = 0;
    switch (module) {
    case ECHO_MODULE: target = m_echo; size = ECHO_BLOCK_SIZE; break;
    case REVERB_MODULE: target = m_reverb; size = REVERB_BLOCK_SIZE; break;
    case DIRECT_VOLUME_MODULE: target = m_directVolume; size = DIRECT_VOLUME_BLOCK_SIZE; break;
    default: return;
    }
    // Cleared first, so a block that is too short leaves zeros behind it and not remains of the
    // old values. One that is too long is cut.
    std::memset(target, 0, size_t(size));
    std::memcpy(target, block.constData(), size_t(qMin(size, block.size())));
}

QByteArray SimulatedProcessor::versionText() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_version;
}

void SimulatedProcessor::setVersionText(const QByteArray& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_version = text;
}

void SimulatedProcessor::storePresetSlot(int slot)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Takes the same path as a store command from the bus, with the slot clamped into range. The
    // lock is taken here because applyPresetSlot expects it held.
    applyPresetSlot(uint8_t(0x80 | qBound(1, slot, PRESET_SLOT_COUNT)));
}

DeviceConstants SimulatedProcessor::deviceConstants() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_constants;
}

void SimulatedProcessor::setDeviceInfo(const QByteArray& leading, const DeviceConstants& constants)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The reply gives the number of leading bytes in a single byte, which can hold no more than
    // 255.
    m_infoLeading = leading.left(255);
    m_constants = constants;
}

uint8_t SimulatedProcessor::activeSource() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_activeSource;
}

void SimulatedProcessor::setActiveSource(uint8_t source)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_activeSource = source;
}

bool SimulatedProcessor::linked() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_linked;
}

QByteArray SimulatedProcessor::lastWrite(uint8_t module, uint8_t address) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Empty when nothing was written there, when the write was refused, or when its payload was
    // empty.
    return m_writes.value(module << 8 | address);
}

quint32 SimulatedProcessor::uploadSize() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_uploadSize;
}

QByteArray SimulatedProcessor::uploadedData() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Holds a partial upload while one is running; uploadComplete tells whether the final chunk
    // has arrived.
    return m_upload;
}

bool SimulatedProcessor::uploadComplete() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_uploadComplete;
}

QByteArray SimulatedProcessor::archive() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_archive;
}

void SimulatedProcessor::setArchive(const QByteArray& modes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_archive = modes.left(ARCHIVE_MODE_COUNT * ARCHIVE_MODE_SIZE);
    // Cut or filled with zeros to the full size, since archive reads and writes compute their
    // offsets from the mode number and rely on all modes being there.
    m_archive.append(QByteArray(ARCHIVE_MODE_COUNT * ARCHIVE_MODE_SIZE - m_archive.size(), '\0'));
}

QList<SimRequest> SimulatedProcessor::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Contains each request that could be decoded, in order of arrival, including those refused or
    // left unanswered.
    return m_requests;
}

int SimulatedProcessor::badFrameCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_badFrames;
}
