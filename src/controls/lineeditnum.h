#ifndef LINEEDITNUM_H
#define LINEEDITNUM_H

#include "controls/lineedit.h"
#include "controls/valueattribute.h"

#include <cstdint>
#include <memory>

class ValueModel;

// Numeric edit: a clamped float with fixed decimals and a unit, or a fixed text at
// either end of its range. The user's value comes out as evt_valueChanged on Enter,
// on a focus-out that changes it, and on each wheel or Up/Down step, as the number the
// field then shows; values shown by code (on_updateUi, setDisplayValue) never do. A
// negative zero is shown without its sign.
// Left and Right move the keyboard focus along the page's focus chain.
// A view of a ValueModel: its own, or one it shares with a slider, whose values it then
// shows too.
class LineEditNum : public LineEdit
{
    Q_OBJECT

public:
    explicit LineEditNum(QWidget* parent = nullptr);

    // The record's rules and value go into the model.
    void init(int x, int y, int w, int h, const QString& style, ValueAttribute attr);

    // The edit shows model from now on, its value at once, and what it takes goes into
    // it. The views of one value share a model: set before both inits, which give it the
    // same record, or, for a view made after its model, after the view's init.
    void setModel(std::shared_ptr<ValueModel> model);
    ValueModel* model() const { return m_model.get(); }

    float value() const;
    float displayValue() const;
    // Shows (x - offset) / factor, clamped to the range; never emits.
    void setDisplayValue(float x);

    // Store the field only; nothing is shown again.
    void setDecimals(int decimals);
    void setStep(float step);
    void setRange(float max, float min);
    void storeLimitMin(float x);
    void storeLimitMax(float x);

    // Step from the current value and report the result, also at the end of the range.
    void stepUp();
    void stepDown();

    // Store a limit; a value outside it is pushed inside, shown and reported.
    void setLimitMin(float x);
    void setLimitMax(float x);
    void setLimits(float lo, float hi);

    // Commits what was typed and not yet committed, as a focus-out does: reported only
    // when the value changes.
    void commitPending();

    // The next focus-out commits nothing (the slider group arms it when its slider is
    // pressed, as the edit already shows the slider's value); typing disarms it.
    void skipNextCommit() { m_skipCommit = true; }
    bool isSkippingCommit() const { return m_skipCommit; }

    uint16_t attributeId() const { return m_attributeId; }
    int valueType() const { return m_valueType; }

signals:
    void evt_itemActivate(bool flag);

public slots:
    // Shows the value clamped to the range (not the limits); never emits.
    void on_updateUi(float value) override;
    void on_TextEdit(QString str);
    void on_Enter();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    enum Commit { COMMIT_NOTHING, COMMIT_END_TEXT, COMMIT_NUMBER };
    // The record's look, place, unit, end texts and parameter.
    void takeView(int x, int y, int w, int h, const QString& style, const ValueAttribute& attr);

    Commit commit();
    // A value of the user's (a step or a push) into the model, reported.
    void takeUserValue(float v);
    // The model's value (set by this edit or another view) as the field's text.
    void followModel(float value);

    bool m_skipCommit = false;
    QString m_unit;
    std::shared_ptr<ValueModel> m_model;
    QString m_maxText;
    QString m_minText;
    uint16_t m_attributeId = 0;
    int m_valueType = 0;
    // The text followModel put in the field; a commit of the same text keeps the value
    // as it is rather than re-reading it rounded to the shown decimals.
    QString m_shownText;
};

#endif // LINEEDITNUM_H
