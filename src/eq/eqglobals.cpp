/*
 * Defines the values the EQ pages share, with their startup contents.
 */
#include "eq/eqglobals.h"

DeviceConstants deviceConstants = defaultDeviceConstants();

int freqTypeTable[FREQ_TYPE_TABLE_SIZE] = { 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5 };

QList<int> overlayCurveChannels;
