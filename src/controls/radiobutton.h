#ifndef RADIOBUTTON_H
#define RADIOBUTTON_H

#include <QRadioButton>

#include <cstdint>

struct RequestData;

// The device value a radio button stands for. Byte-packed, passed by value.
#pragma pack(push, 1)
struct RadioAttribute {
    int32_t value = 0;
    uint16_t attributeId = 0;
    int32_t valueType = 0;
};
#pragma pack(pop)

static_assert(sizeof(RadioAttribute) == 10, "RadioAttribute is 10 packed bytes");

// Radio button carrying the value, attribute id and value type of a device parameter.
class RadioButton : public QRadioButton
{
    Q_OBJECT

public:
    explicit RadioButton(QWidget* parent = nullptr);

    void init(const QString& text, int x, int y, int w, int h, const QString& style, RadioAttribute attr);

    int value() const { return m_value; }
    uint16_t attributeId() const { return m_attributeId; }
    int valueType() const { return m_valueType; }

signals:
    void evt_dataChanged(RequestData* data);

private:
    int32_t m_value = 0;
    uint16_t m_attributeId = 0;
    int32_t m_valueType = 0;
};

#endif // RADIOBUTTON_H
