#ifndef SLIDER_H
#define SLIDER_H

#include "controls/valueattribute.h"

#include <QColor>
#include <QSlider>

#include <cstdint>
#include <memory>

class LineEditNum;
class ValueModel;

struct RequestData;

// Numeric slider: integer positions stand for a float value with two decimals
// (position = value x 100). A view of a ValueModel, its own or one it shares with an
// edit: the slider maps the model's value to a position and a position back to a
// value, and the model's rules (range, limits, step, shown decimals) decide what is
// taken. A move by the user comes out as evt_valueChanged, as the value the model then
// holds; a value shown by code (device replies, the partner edit) does not.
class Slider : public QSlider
{
    Q_OBJECT

public:
    explicit Slider(QWidget* parent = nullptr);

    // The record's rules and value go into the model. Emits evt_valueChanged with the
    // value (through setRange), so only receivers connected before init see it.
    void init(int x, int y, int w, int h, const QString& styleNormal, ValueAttribute attr,
              const QString& styleActive);
    // Shows value silently within the new range, then emits evt_valueChanged with it once.
    void setRange(float max, float min, float value);

    // The slider shows model from now on, its range and value at once, and what it
    // takes goes into it. The views of one value share a model: set before both inits,
    // which give it the same record, or, for a view made after its model, after the
    // view's init.
    void setModel(std::shared_ptr<ValueModel> model);
    ValueModel* model() const { return m_model.get(); }

    float value() const { return m_position / m_scale; }
    float displayValue() const;
    void setActive(bool on);

    // Step by the record's step within the limits (or the range), reporting the
    // result even when nothing moved.
    void stepUp();
    void stepDown();

    // Store limits in value units; a value outside a new limit is pushed inside and
    // reported (by the move and once more by the push).
    void setLimits(float lo, float hi);
    void setLimitMin(float x);
    void setLimitMax(float x);
    void storeLimitMin(float x);
    void storeLimitMax(float x);

    uint16_t attributeId() const { return m_attributeId; }
    int valueType() const { return m_valueType; }

signals:
    void evt_dataChanged(RequestData* data);
    void evt_valueChanged(float value);
    void evt_lastValueChanged(float value);
    void evt_itemActivate();

public slots:
    void on_valueChanged(int value);
    // Shows a value silently, bounded to the range.
    void on_updateUi(float value);
    void on_actionTriggered(int action);

protected:
    // Holding the mouse on the groove makes one page step and does not repeat it.
    void timerEvent(QTimerEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The record's place, looks, parameter and fill.
    void takeView(int x, int y, int w, int h, const QString& styleNormal, const ValueAttribute& attr,
                  const QString& styleActive);
    // The base slider's range and step for the model's range min..max.
    void setPositionRange(double min, double max);
    int positionOf(double value) const;
    float valueOf(int position) const;
    // A value of the user's into the model, by its rules, and reported.
    void takeUserValue(float v);
    // Reports a push of the value onto a limit; before: the handle's position before it.
    void reportPush(int before);
    // A value another view (or code) put into the model, shown silently.
    void followModel(float value);

    int m_position = 0;
    float m_scale = 100.0f;
    int m_maxPos = 0;
    int m_minPos = 0;
    std::shared_ptr<ValueModel> m_model;
    float m_span = 0.0f;
    bool m_fillOn = false;
    QColor m_fillColour;
    QString m_styleActive;
    QString m_styleNormal;
    uint16_t m_attributeId = 0;
    int m_valueType = 0;
};

// Makes slider and edit the two views of one new model, which it returns; called
// before their inits, which give it the same record.
std::shared_ptr<ValueModel> shareModel(Slider* slider, LineEditNum* edit);

#endif // SLIDER_H
