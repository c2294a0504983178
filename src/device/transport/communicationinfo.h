#ifndef COMMUNICATIONINFO_H
#define COMMUNICATIONINFO_H

// Connection records handed to a worker as the void* of on_changeCommunicationInfo.
// The sender allocates one with new; the receiving worker copies it and deletes it.
// The serial worker takes a QString with the port name, the Bluetooth LE worker a
// QBluetoothDeviceInfo.

#include <QString>

#include <cstdint>

struct HidConnectInfo {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    int32_t deviceIndex = 0;  // 0-based among the interfaces with these ids that open
};
static_assert(sizeof(HidConnectInfo) == 8, "HidConnectInfo is 8 bytes");

struct TcpConnectInfo {
    QString ip;
    quint16 port = 0;
};

// Bluetooth LE link settings. The device takes frames on one vendor characteristic and
// notifies its replies on the same one; the service holding it is not looked up by
// UUID but taken as the last one the device reports.
namespace BleSettings {
constexpr char VENDOR_CHARACTERISTIC_UUID[] = "ef83ccc6-ca38-432c-bc48-7f0719c196ad";
constexpr int WRITE_PIECE_SIZE = 20;  // what one write without response carries
} // namespace BleSettings

#endif // COMMUNICATIONINFO_H
