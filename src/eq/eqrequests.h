#ifndef EQREQUESTS_H
#define EQREQUESTS_H

// The device writes of the EQ pages, zero-filled but for the fields each sets. Module,
// address and reply kind are the device layer's.

#include "device/channelrecords.h"
#include "device/requestdata.h"

#include "eq/curveinfo.h"

#include <QList>
#include <QMap>

#include <cstdint>

// Value type 11: the band's six bytes (float32 frequency, gain code, Q code), eight
// zero bytes.
RequestData* newEqBandRequest(int attrId, const EqBandSettings& band);
// Value type 13: float32 frequency, slope index, family index.
RequestData* newCrossoverRequest(int attrId, const CrossoverFilter& filter);
// The write of what the curve model holds for the page's point: its band (keys 1 to
// 31) or crossover side (2049, 2050), on attrId, or by default on the channel's own
// attribute of the point. Null when the page has no such point.
RequestData* newPointWrite(int page, int key, int attrId = -1);
// The writes of an edit of the page's point: one for every page the edit reached in
// the model (CurveDataManager::reachedPages), the page first on ownAttrId.
QList<RequestData*> newEditWrites(int page, int key, int ownAttrId);

// The page's points (bands and crossover sides) by key, as the curve model holds them.
QMap<int, CurveInfo> pagePoints(int page);
// The writes of those of the page's points that are no longer what they were.
QList<RequestData*> newChangedPointWrites(int page, const QMap<int, CurveInfo>& before);

// Value type 2: one byte (bypass, EQ reset, module read).
RequestData* newByteRequest(int attrId, uint8_t command, uint8_t value);

#endif // EQREQUESTS_H
