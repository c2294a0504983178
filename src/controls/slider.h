#ifndef SLIDER_H
#define SLIDER_H

#include "controls/valueattribute.h"

#include <QColor>
#include <QSlider>

#include <cstdint>
#include <memory>

class ValueModel;

struct RequestData;

// Numeric slider: integer positions stand for a float value with two decimals
// (position = value x 100). A move by the user comes out as evt_valueChanged, in the
// steps of the record's decimals (those of the partner edit); a value shown by code
// (device replies, the partner edit) does not. A view of a ValueModel: its own, or one
// it shares with an edit, whose values it then shows too.
class Slider : public QSlider
{
    Q_OBJECT

public:
    explicit Slider(QWidget* parent = nullptr);

    // Emits evt_valueChanged with the record's value (through setRange), so only
    // receivers connected before init see it.
    void init(int x, int y, int w, int h, const QString& styleNormal, ValueAttribute attr,
              const QString& styleActive);
    // As init, for a slider made to show a model (set with setModel) that holds the
    // record's rules, range and a value already: silent, and the model stays as it is.
    void initView(int x, int y, int w, int h, const QString& styleNormal, const ValueAttribute& attr,
                  const QString& styleActive);
    // Emits evt_valueChanged(value), and also reports the move of the base value.
    void setRange(float max, float min, float value);

    // A model shared with an edit, set before init: both views show its value, and
    // what either takes goes into it.
    void setModel(std::shared_ptr<ValueModel> model);
    ValueModel* model() const { return m_model.get(); }

    float value() const { return m_position / m_scale; }
    float displayValue() const;
    // Shows a display value silently; one whose position lies outside the range is
    // ignored.
    void setDisplayValue(float x);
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
    int limitPosition(float limitPos) const;
    float limitMaxPos() const;
    float limitMinPos() const;
    void showPosition(int position);
    // The slider's own value, put into the model for the other views; the model's echo
    // shows it here.
    void storePosition(int position);
    void pushTo(float limitPos);
    // A value another view (or code) put into the model, shown silently.
    void followModel(float value);

    int m_position = 0;
    float m_scale = 100.0f;
    int m_maxPos = 0;
    int m_minPos = 0;
    bool m_suppressEcho = false;
    std::shared_ptr<ValueModel> m_model;
    float m_span = 0.0f;
    bool m_fillOn = false;
    QColor m_fillColour;
    QString m_styleActive;
    QString m_styleNormal;
    uint16_t m_attributeId = 0;
    int m_valueType = 0;
};

#endif // SLIDER_H
