#ifndef SCREENDISPATCH_H
#define SCREENDISPATCH_H

#include "device/requestdata.h"

#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>

class Dravin_MainWindow;
class PresetImage;
struct ChannelRecord;
struct DeviceConstants;
struct HeartbeatStatus;
struct SystemRecord;

// Spreads the device layer's replies and results over the main window's panels through
// their setters, which send nothing back, and frees each record. It is the one writer
// of the device information, the delay steps and the source priority.
class ScreenDispatch : public QObject
{
    Q_OBJECT

public:
    ScreenDispatch(Dravin_MainWindow* window, PresetImage* image);

    void on_updateUi(RequestData* data);
    void on_systemResult(SystemData* data);

    // One channel record on the screens of channel n.
    void applyChannelRecord(int channel, const ChannelRecord& record);

private slots:
    void on_connectStatusShown(bool connected);

private:
    void applySystemRecord(const SystemRecord& record);
    void applyHeartbeat(const HeartbeatStatus& status);
    void applyDeviceInfo(const DeviceConstants& constants);
    void applyConnectResult(int result);
    void applyReadFailure(const uint8_t* param);
    // The channels of the view on screen that kept the other view's settings show
    // what they showed in this view before.
    void restoreSwitchedChannels(bool input, const QList<int>& codes);
    // The end of the link cut the view read off: the channels it had not read yet.
    void restorePendingChannels();
    void restoreChannels(bool input, const QList<int>& channels);
    void showWriteRefused();

    Dravin_MainWindow* m_window = nullptr;
    PresetImage* m_image = nullptr;
    bool m_refusalShown = false;
    // The message of a failed connection, shown once the connect button shows it.
    QString m_connectFailureText;
};

#endif // SCREENDISPATCH_H
