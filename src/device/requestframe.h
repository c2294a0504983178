#ifndef REQUESTFRAME_H
#define REQUESTFRAME_H

// Request frames of the wire format (device/wire/wireformat.h) from requests.

#include "device/requestdata.h"
#include "device/transport/systemrequest.h"
#include "device/wire/wireformat.h"

constexpr int FRAME_MAX_PAYLOAD = FRAME_BUFFER_SIZE - 8;  // the frame must fit the send buffer

// Payload bytes the frame of this request carries (0 for a type outside the table),
// bounded so that the frame fits the send buffer.
int framedPayloadSize(const RequestData& data);

// Writes exactly the frame into destination and returns its length (payload + 8).
int encodeRequestFrame(uint8_t* destination, const RequestData* data);

// Older encoders of the same family, kept with the protocol; nothing calls them.
int encodeRequestFrameA2Short(uint8_t* destination, const RequestData* data);
int encodeRequestFrameA2Sum16(uint8_t* destination, const RequestData* data);
int encodeRequestFrameA1(uint8_t* destination, const RequestData* data);
int encodeRequestFrameReserved(uint8_t* destination, const RequestData* data);

// Checksums of a received frame: LEN - 4 bytes from offset 7 plus the low byte of
// bytes 0 + 4 + 5 + 6; the second form sums LEN - 5 bytes plus the four bytes whole.
// length is the number of bytes received; bytes past it count as absent.
int frameChecksum(const uint8_t* frame, int length);
int frameChecksumSum16(const uint8_t* frame, int length);

#endif // REQUESTFRAME_H
