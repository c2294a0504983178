/*
 * Deletes the attribute objects with the executor; derived destructors need this body although the
 * destructor is pure virtual.
 */
#include "device/virtualdeviceexecutor.h"

#include "device/ustreldeviceattribute.h"

VirtualDeviceExecutor::~VirtualDeviceExecutor()
{
    qDeleteAll(attributes);
    attributes.clear();
}
