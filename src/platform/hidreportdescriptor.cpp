/*
 * Walks a HID report descriptor item by item and totals the bits of each report by report id and
 * kind. Global items change a state that lasts until changed again, while a usage lasts only to
 * the next main item. Main items consume both: input, output and feature items add size times
 * count, and the first outermost collection supplies the usage pair. At the end the largest total
 * of each kind becomes a length in bytes.
 */
#include "platform/hidreportdescriptor.h"

#include <QHash>
#include <QVector>

namespace {

enum ItemType { MAIN = 0, GLOBAL = 1, LOCAL = 2 };

enum MainTag { INPUT = 0x8, OUTPUT = 0x9, COLLECTION = 0xA, FEATURE = 0xB, END_COLLECTION = 0xC };
enum GlobalTag { USAGE_PAGE = 0x0, REPORT_SIZE = 0x7, REPORT_ID = 0x8, REPORT_COUNT = 0x9, PUSH = 0xA, POP = 0xB };
enum LocalTag { USAGE = 0x0 };

struct GlobalState {
    uint32_t usagePage = 0;
    uint32_t reportSize = 0;
    uint32_t reportCount = 0;
    uint32_t reportId = 0;
};

struct ReportBits {
    quint64 input = 0;
    quint64 output = 0;
    quint64 feature = 0;
};

// Report lengths are 16-bit quantities, report id included: what a descriptor claims
// beyond that is held at the largest length, never wrapped.
constexpr quint64 MAX_REPORT_BITS = 8 * quint64(0xFFFF - 1);

// Both terms are capped before they are added, so the sum cannot wrap even when the product of two
// 32-bit fields is close to the 64-bit limit.
void addBits(quint64* total, quint64 bits)
{
    *total = qMin(MAX_REPORT_BITS, *total + qMin(MAX_REPORT_BITS, bits));
}

int lengthWithId(quint64 bits)
{
    // Rounds up to whole bytes and adds the id byte: 2048 bits give 257, 12 bits give 3. No bits
    // means no such report, hence 0 and not 1.
    return bits == 0 ? 0 : int((bits + 7) / 8) + 1;
}

} // namespace

HidCapabilities capabilitiesFromReportDescriptor(const QByteArray& descriptor)
{
    HidCapabilities capabilities;
    const auto* bytes = reinterpret_cast<const uint8_t*>(descriptor.constData());
    const int size = descriptor.size();

    GlobalState global;
    QVector<GlobalState> stack;
    QHash<uint32_t, ReportBits> reports;
    uint32_t usage = 0;
    int depth = 0;
    bool topLevelSeen = false;

    int at = 0;
    while (at < size) {
        const uint8_t prefix = bytes[at];
        if (prefix == 0xFE) {  // long item: data size in the next byte
            if (at + 1 >= size)
                break;
            // The 3 covers the prefix, size and tag bytes; a jump past the end simply ends the
            // loop.
            at += 3 + bytes[at + 1];
            continue;
        }
        // Size code 3 means four data bytes; 0, 1 and 2 mean themselves.
        const int dataSize = (prefix & 0x3) == 3 ? 4 : (prefix & 0x3);
        if (at + 1 + dataSize > size)
            break;
        uint32_t value = 0;
        // Data is little-endian: bytes 00 FF give 0xFF00.
        for (int i = 0; i < dataSize; ++i)
            value |= uint32_t(bytes[at + 1 + i]) << (8 * i);
        // Prefix 0x95, for example, has one data byte, type 1 (GLOBAL) and tag 9 (REPORT_COUNT).
        const int type = (prefix >> 2) & 0x3;
        const int tag = prefix >> 4;
        at += 1 + dataSize;

        if (type == GLOBAL) {
            switch (tag) {
            case USAGE_PAGE: global.usagePage = value; break;
            case REPORT_SIZE: global.reportSize = value; break;
            case REPORT_ID: global.reportId = value; break;
            case REPORT_COUNT: global.reportCount = value; break;
            case PUSH: stack.append(global); break;
            case POP:
                // A POP without a matching PUSH leaves the state as it is.
                if (!stack.isEmpty())
                    global = stack.takeLast();
                break;
            default: break;
            }
        } else if (type == LOCAL) {
            if (tag == USAGE)
                usage = value;
        } else if (type == MAIN) {
            // Widened before multiplying, since the product may not fit 32 bits.
            const quint64 bits = quint64(global.reportSize) * global.reportCount;
            switch (tag) {
            case INPUT: addBits(&reports[global.reportId].input, bits); break;
            case OUTPUT: addBits(&reports[global.reportId].output, bits); break;
            case FEATURE: addBits(&reports[global.reportId].feature, bits); break;
            case COLLECTION:
                if (depth == 0 && !topLevelSeen) {
                    // A four-byte usage carries its own page in the high half.
                    capabilities.usagePage = uint16_t(usage > 0xFFFF ? usage >> 16 : global.usagePage);
                    // The cast keeps the low half: usage 0xFF000001 gives page 0xFF00 and usage 1.
                    capabilities.usage = uint16_t(usage);
                    topLevelSeen = true;
                }
                ++depth;
                break;
            case END_COLLECTION:
                if (depth > 0)
                    --depth;
                break;
            default: break;
            }
            usage = 0;  // local items end with each main item
        }
    }

    // The maximum is taken separately for each kind, so the three lengths may come from different
    // report ids.
    for (const ReportBits& report : reports) {
        capabilities.inputReportLength = qMax(capabilities.inputReportLength, lengthWithId(report.input));
        capabilities.outputReportLength = qMax(capabilities.outputReportLength, lengthWithId(report.output));
        capabilities.featureReportLength = qMax(capabilities.featureReportLength, lengthWithId(report.feature));
    }
    return capabilities;
}
