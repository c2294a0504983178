#ifndef USTRELDEVICEATTRIBUTE_H
#define USTRELDEVICEATTRIBUTE_H

#include <QObject>

#include <cstdint>

// The device layer's object for one attribute id: where the device keeps it.
class UstrelDeviceAttribute : public QObject
{
    Q_OBJECT

public:
    UstrelDeviceAttribute(int id, uint8_t module, uint8_t address);
    explicit UstrelDeviceAttribute(int id);

    int id() const { return m_id; }
    uint8_t module() const { return m_module; }
    uint8_t address() const { return m_address; }

private:
    int m_id;
    uint8_t m_module;
    uint8_t m_address;
};

#endif // USTRELDEVICEATTRIBUTE_H
