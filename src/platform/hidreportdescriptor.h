#ifndef HIDREPORTDESCRIPTOR_H
#define HIDREPORTDESCRIPTOR_H

#include "platform/hidlayer.h"

#include <QByteArray>

// Report lengths of a HID report descriptor: for each kind the longest report in
// bytes plus the report id byte, as the capabilities state them. Usage page and usage
// are those of the first top-level collection. A malformed descriptor gives what was
// read up to the fault; a length past 65535 bytes is held there.
HidCapabilities capabilitiesFromReportDescriptor(const QByteArray& descriptor);

#endif // HIDREPORTDESCRIPTOR_H
