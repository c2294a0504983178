#ifndef VALUEATTRIBUTE_H
#define VALUEATTRIBUTE_H

#include <QColor>
#include <QString>

#include <cstdint>

// Configures a numeric control (LineEditNum, Slider, WidgetSliderGroup); built on the
// stack by the panel and passed by value. The fields keep their order, but the record
// is not byte-packed: it never leaves the process, and its texts and colour must stay
// aligned for their member functions.
struct ValueAttribute {
    QString unit;              // written after the number, e.g. "Hz"
    float max = 0.0f;
    float min = 0.0f;
    float value = 0.0f;        // shown after init
    float step = 0.0f;         // of the wheel and the Up and Down keys
    int32_t decimals = 0;
    float displayOffset = 0.0f; // display value = value x displayFactor + displayOffset
    float displayFactor = 1.0f;
    uint8_t flag = 0;          // copied by the controls, never read
    QString maxText;           // shown instead of the number at or above max; empty: none
    QString minText;           // shown instead of the number at or below min; empty: none
    uint16_t attributeId = 0;
    int32_t valueType = 0;
    bool limitsOn = false;     // limitMax and limitMin narrow the range
    float limitMax = 0.0f;
    float limitMin = 0.0f;
    bool fillOn = false;       // the slider draws its fill line
    QColor fillColour;
    bool wholeNumbersFrom10000 = false; // the edit shows 10000 and more without decimals
};

#endif // VALUEATTRIBUTE_H
