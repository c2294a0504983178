/*
 * Holds the bridge flags and delay steps as global state and builds the table that channel labels
 * are read from.
 */
#include "channels/channelglobals.h"

int bridgePairFlags[BRIDGE_PAIR_COUNT] = { 0, 0, 0, 0 };

// Starts with the steps of code 1, so the delays have valid steps before selectDelayStep() runs.
float delayStep[3] = { 0.023f, 0.78f, 0.31f };

void selectDelayStep(int sampleRateCode)
{
    // The cm and inch steps are the ms step x 34 and x 13.3858, to two decimals.
    switch (sampleRateCode) {
    // Here 0.023 x 34 = 0.782 is kept as 0.78, and 0.023 x 13.3858 = 0.308 as 0.31.
    case 1:
        delayStep[DELAY_STEP_MS] = 0.023f;
        delayStep[DELAY_STEP_CM] = 0.78f;
        delayStep[DELAY_STEP_IN] = 0.31f;
        break;
    case 2:
        delayStep[DELAY_STEP_MS] = 0.021f;
        delayStep[DELAY_STEP_CM] = 0.71f;
        delayStep[DELAY_STEP_IN] = 0.28f;
        break;
    case 3:
        delayStep[DELAY_STEP_MS] = 0.01f;
        delayStep[DELAY_STEP_CM] = 0.34f;
        delayStep[DELAY_STEP_IN] = 0.13f;
        break;
    default:
        break;
    }
}

QVariantMap channelTextMap()
{
    static const char* const inputNames[16] = {
        "Hi-1", "Hi-2", "Hi-3", "Hi-4", "Hi-5", "Hi-6", "Hi-7", "Hi-8",
        "Low-1", "Low-2", "BT", "UDISK", "USB", "OPT", "CH15", "CH16",
    };
    QVariantMap map;
    // Keys count from 1 and the array from 0: key "9" holds "Low-1" and "CH9".
    for (int n = 1; n <= 16; ++n) {
        QVariantMap names;
        names.insert("0", QString(inputNames[n - 1]));
        names.insert("1", QString("CH%1").arg(n));
        map.insert(QString::number(n), names);
    }
    return map;
}

QString channelLabelText(int index, bool input)
{
    // A missing key yields an empty map and then an empty string, so the index needs no range
    // check.
    return channelTextMap().value(QString::number(index)).toMap().value(input ? "0" : "1").toString();
}
