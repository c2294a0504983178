#ifndef WIDGETSLIDERGROUP_H
#define WIDGETSLIDERGROUP_H

#include "controls/valueattribute.h"
#include "controls/widget.h"

#include <QList>

#include <memory>

class Label;
class LineEditNum;
class Slider;
class ValueModel;

// One numeric parameter as a caption, a horizontal slider and a numeric edit, two views
// of the group's one value model: either one's user change comes out once as
// evt_valueChanged, and the other shows it silently. The slider lights up while the
// edit has the focus, reported as evt_ConfigLightChanged.
class WidgetSliderGroup : public Widget
{
    Q_OBJECT

public:
    explicit WidgetSliderGroup(QWidget* parent = nullptr);

    void init(const QString& labelText, int x, int y, int w, int h, const QString& sliderStyleNormal,
              const QString& editStyle, ValueAttribute attr, const QString& sliderStyleActive);

    void setLabelText(const QString& text);
    // Shows a display value in both children silently, bounded to the range.
    void setDisplayValue(float x);

    // The slider pushes a value beyond the new limit inside it (reported by its echo
    // and by the push), then the edit once more if the slider's shown steps left it
    // beyond; so one call can emit evt_valueChanged up to three times.
    void setLimitMin(float x);
    void setLimitMax(float x);
    void setLimits(float lo, float hi);
    void storeLimitMin(float x);
    void storeLimitMax(float x);

    // For the page's focus chain.
    void appendEditTo(QList<QWidget*>& widgets) const;

    float displayValue() const;
    int attributeId() const { return m_attributeId; }
    int valueType() const { return m_valueType; }

signals:
    void evt_valueChanged(float value);
    void evt_lastValueChanged(float value);
    void evt_ConfigLightChanged(bool flag);

public slots:
    // Shows a value in both children silently (bounded to the range).
    void on_curveChanged(float value);
    // Sends the value as a write request of the group's parameter.
    void on_valueChanged(float value);
    void on_itemEditActivate(bool flag);
    void on_itemSliderActivate();
    void on_itemEQButtonActivate();

private:
    Label* m_label = nullptr;
    LineEditNum* m_edit = nullptr;
    Slider* m_slider = nullptr;
    std::shared_ptr<ValueModel> m_model;
    int m_attributeId = 0;
    int m_valueType = 0;
};

#endif // WIDGETSLIDERGROUP_H
