/*
 * Builds the write requests that carry EQ and crossover edits to the device. Point writes read
 * their values from the curve model, so an edit must be in the model before newPointWrite or
 * newEditWrites is called. For a bulk change, pagePoints takes a snapshot beforehand and
 * newChangedPointWrites compares it with the model afterwards. The requests come back as raw
 * pointers that nothing here keeps or frees.
 */
#include "eq/eqrequests.h"

#include "device/attributetable.h"
#include "eq/curvedatamanager.h"

#include <cstring>

RequestData* newEqBandRequest(int attrId, const EqBandSettings& band)
{
    RequestData* data = newRequestData(attrId, VALUE_TYPE_EQ_BAND);
    band.store(data->payload);
    return data;
}

RequestData* newCrossoverRequest(int attrId, const CrossoverFilter& filter)
{
    RequestData* data = newRequestData(attrId, VALUE_TYPE_CROSSOVER);
    crossoverFilterToBytes(filter, data->payload);
    return data;
}

RequestData* newByteRequest(int attrId, uint8_t command, uint8_t value)
{
    RequestData* data = newRequestData(attrId, VALUE_TYPE_BYTE, command);
    data->payload[0] = value;
    return data;
}

RequestData* newPointWrite(int page, int key, int attrId)
{
    const CurveInfo* point = CurveDataManager::instance()->getPoint(page, key);
    if (!point)
        return nullptr;
    if (key == HIGH_PASS_POINT_KEY || key == LOW_PASS_POINT_KEY) {
        const int side = key == HIGH_PASS_POINT_KEY ? CHANNEL_HIGH_PASS : CHANNEL_LOW_PASS;
        return newCrossoverRequest(attrId >= 0 ? attrId : channelAttributeId(page, side),
                                   { point->freq, uint8_t(point->slope), uint8_t(point->family) });
    }
    // Band attributes are numbered in a row: key 1 gives CHANNEL_EQ_BAND_FIRST itself, key 31 the
    // attribute 30 above it.
    return newEqBandRequest(attrId >= 0 ? attrId : channelAttributeId(page, CHANNEL_EQ_BAND_FIRST + key - 1),
                            bandSettings(point->freq, point->gain, point->Q));
}

QList<RequestData*> newEditWrites(int page, int key, int ownAttrId)
{
    QList<RequestData*> writes;
    for (int reached : CurveDataManager::instance()->reachedPages(page, key)) {
        // ownAttrId belongs to the edited page alone; the other pages pass -1 and get their own
        // channel's attribute. A page without the point adds no write.
        if (RequestData* data = newPointWrite(reached, key, reached == page ? ownAttrId : -1))
            writes.append(data);
    }
    return writes;
}

QMap<int, CurveInfo> pagePoints(int page)
{
    // Holds copies, not pointers, so a snapshot keeps the old values while the model changes.
    QMap<int, CurveInfo> points;
    const CurveDataManager* model = CurveDataManager::instance();
    for (int key = 1; key <= EQ_BAND_COUNT; ++key) {
        if (const CurveInfo* point = model->getPoint(page, key))
            points.insert(key, *point);
    }
    for (int key : { LOW_PASS_POINT_KEY, HIGH_PASS_POINT_KEY }) {
        if (const CurveInfo* point = model->getPoint(page, key))
            points.insert(key, *point);
    }
    return points;
}

QList<RequestData*> newChangedPointWrites(int page, const QMap<int, CurveInfo>& before)
{
    QList<RequestData*> writes;
    const QMap<int, CurveInfo> now = pagePoints(page);
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        // For a key that is not in the snapshot this is a default record, so contains() below
        // decides, and a new point counts as changed.
        const CurveInfo& was = before.value(it.key());
        const CurveInfo& is = it.value();
        // drawType and spare are left out because neither goes into a payload.
        const bool same = before.contains(it.key()) && was.freq == is.freq && was.gain == is.gain && was.Q == is.Q
            && was.family == is.family && was.slope == is.slope;
        if (same)
            continue;
        if (RequestData* data = newPointWrite(page, it.key()))
            writes.append(data);
    }
    return writes;
}
