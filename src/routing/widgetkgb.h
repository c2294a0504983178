#ifndef WIDGETKGB_H
#define WIDGETKGB_H

#include <QWidget>

class DoubleSpinBox;
class QLabel;
class QSlider;
struct RequestData;

// One value row of the karaoke dialog: caption, numeric box and slider in step. The
// slider holds the raw device value; a "dB" row shows it in tenths of a dB. Every
// change by the user sends exactly one write, whichever of the two it moved.
class WidgetKGB : public QWidget
{
    Q_OBJECT

public:
    explicit WidgetKGB(QWidget* parent = nullptr);

    // Once, right after construction; shows the first value without sending it.
    void setup(int attrId, int valueType, int rawMin, int rawMax, int firstRaw, const QString& suffix,
               const QString& caption);

    DoubleSpinBox* spinBox() const { return m_spinBox; }
    QLabel* caption() const { return m_caption; }
    QSlider* slider() const { return m_slider; }
    int attributeId() const { return m_attrId; }
    int valueType() const { return m_valueType; }

signals:
    void dataChanged(RequestData* data);

public slots:
    // A raw value: shown in the box, and sent when the slider reported it.
    void setSpinBoxValue(int val);
    // A shown value: put on the slider, which reports the change.
    void setSliderValue(double val);

private:
    bool isDecibelRow() const;
    void sendRaw(int val);

    DoubleSpinBox* m_spinBox = nullptr;
    QLabel* m_caption = nullptr;
    QSlider* m_slider = nullptr;
    int m_attrId = 0;
    int m_valueType = 0;
};

#endif // WIDGETKGB_H
