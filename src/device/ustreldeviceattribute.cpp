/*
 * Sets where an attribute is kept; given only an id, module and address are 0.
 */
#include "device/ustreldeviceattribute.h"

UstrelDeviceAttribute::UstrelDeviceAttribute(int id, uint8_t module, uint8_t address)
    : m_id(id), m_module(module), m_address(address)
{
}

UstrelDeviceAttribute::UstrelDeviceAttribute(int id)
    : UstrelDeviceAttribute(id, 0, 0)
{
}
