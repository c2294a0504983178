#ifndef VALUEMODEL_H
#define VALUEMODEL_H

#include "controls/valueattribute.h"

#include <QObject>
#include <QString>

// A value from the device or a preset file as a control takes it.
struct ValueEntry {
    float value = 0.0f;
    bool takenIn = false;  // it had to move: beyond the range, between two steps, not a number
    bool outOfRange = false;  // beyond the range or not a number (not merely between two steps)
};

// The value of one numeric control and its rules: the range, the limits, the step, the
// shown decimals and the display transform, and how a value from the device or a file is
// taken in. Slider and LineEditNum are views of a model; a slider and an edit of one
// value share one (shareModel), so that they always show one value.
class ValueModel : public QObject
{
    Q_OBJECT

public:
    explicit ValueModel(QObject* parent = nullptr);

    // The record's range, step, decimals, display transform and limits (its range when it
    // has none), and its value as the one that takes the place of a value that is not a
    // number; the current value stays. Whole numbers from 10000, once asked for, stay.
    void configure(const ValueAttribute& attr);

    // Whose value a view takes, and so which rule it goes by.
    enum Echo {
        // Code's (a device reply, a preset, the curve, a record): within the range, as it
        // is, and no view reports it.
        SILENT,
        // The user's (typed, stepped, dragged) or a limit's push: within the limits and on
        // the shown steps; the view that took it reports it.
        REPORTED,
    };

    float value() const { return m_value; }
    // Takes v by the rule of echo, a negative zero as zero, and hands it to every view,
    // changed or not. A value that is not finite changes nothing.
    void setValue(float v, Echo echo);

    float max() const { return m_max; }
    float min() const { return m_min; }
    void setRange(float max, float min);
    float step() const { return m_step; }
    void setStep(float step) { m_step = step; }
    int decimals() const { return m_decimals; }
    void setDecimals(int decimals) { m_decimals = decimals; }
    // The shown decimals of v: none from 10000 on when the record asked for it.
    int decimalsFor(float v) const;
    // Values from the device and files go onto multiples of grid (halves upward) in
    // place of the shown decimals; 0: the decimals.
    void setGrid(float grid) { m_grid = grid; }

    bool limitsOn() const { return m_limitsOn; }
    void setLimitsEnabled(bool on) { m_limitsOn = on; }
    float limitMax() const { return m_limitMax; }
    float limitMin() const { return m_limitMin; }
    void storeLimitMax(float x) { m_limitMax = x; }
    void storeLimitMin(float x) { m_limitMin = x; }

    float toDisplay(float v) const { return v * m_displayFactor + m_displayOffset; }
    float fromDisplay(float x) const { return (x - m_displayOffset) / m_displayFactor; }

    // Into the range: where values shown by code stay.
    float bounded(float v) const;
    // Into the range narrowed by the limits while they are on (they never widen it, and
    // one beyond the range counts as its end): where the user's values stay.
    float limited(float v) const;
    // Store a limit. A value beyond it is taken onto it by the user's rule, and the
    // limit kept as the limits and range bound it; the views report it. Return whether
    // the value was beyond.
    bool pushLimitMin(float x);
    bool pushLimitMax(float x);
    // Fixed notation on the shown decimals; a value that rounds to zero shows no sign,
    // as "-0.0" would read as a value of its own.
    QString numberText(float v) const;
    // v as its text reads back: on the shown decimals, within the limits.
    float onShownStep(float v) const;

    // A value from the device or a preset file: within the range and the limits and on
    // the shown decimals (or the grid), with no negative zero; one that is not a number
    // gives the record's value.
    ValueEntry takeIn(float v) const;

    // The nearest multiple of grid, halves upward for values of 0 and more.
    static float onGrid(float v, float grid);

signals:
    void valueSet(float value);

private:
    float m_value = 0.0f;
    float m_recordValue = 0.0f;
    float m_max = 0.0f;
    float m_min = 0.0f;
    float m_step = 0.1f;
    int m_decimals = 0;
    bool m_wholeFrom10000 = false;
    float m_grid = 0.0f;
    float m_displayOffset = 0.0f;
    float m_displayFactor = 1.0f;
    bool m_limitsOn = false;
    float m_limitMax = 0.0f;
    float m_limitMin = 0.0f;
};

#endif // VALUEMODEL_H
