#ifndef HIDAPIBACKEND_H
#define HIDAPIBACKEND_H

#include "platform/hidlayer.h"

#include <QHash>
#include <mutex>

// The HID layer on hidapi (hidraw on Linux). A handle is the hid_device pointer.
class HidapiBackend : public HidBackend
{
public:
    HidapiBackend();
    ~HidapiBackend() override;

    QList<HidInterfaceInfo> enumerate() override;
    HidHandle open(const QByteArray& path) override;
    void close(HidHandle handle) override;
    bool writeOutputReport(HidHandle handle, const uint8_t* report, int length) override;
    int readInputReport(HidHandle handle, uint8_t* report, int length) override;
    bool capabilities(HidHandle handle, HidCapabilities* capabilities) override;
    bool writeFeatureReport(HidHandle handle, const uint8_t* report, int length) override;
    // hidraw opens the device node read-write: its access rights decide.
    HidOpenError openError(const QByteArray& path) override;

private:
    std::mutex m_pathsMutex;               // guards m_paths
    QHash<HidHandle, QByteArray> m_paths;  // path of every open handle
};

#endif // HIDAPIBACKEND_H
