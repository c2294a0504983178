#ifndef SCREENDISPATCH_H
#define SCREENDISPATCH_H

#include "device/requestdata.h"
#include "mainwindow/presetimage.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

class ChannelScreens;
class WidgetRouteInput;
struct RecordField;
struct DeviceConstants;
struct HeartbeatStatus;
struct SystemRecord;

// What the replies and results show beside the channels' records: the panels the
// preset image writes too, and the routing page.
struct DispatchHolders : ImageHolders {
    // The routing page's mixer source, built first if it is not built yet.
    std::function<WidgetRouteInput*()> routing;
};

// Spreads the device layer's replies and results over the screens through their
// setters, which send nothing back, and frees each record. It is the one writer of the
// device information, the delay steps and the source priority.
class ScreenDispatch : public QObject
{
    Q_OBJECT

public:
    ScreenDispatch(DispatchHolders holders, ChannelScreens* channels, PresetImage* image);

    void on_updateUi(RequestData* data);
    void on_systemResult(SystemData* data);

    // The view switched to without a link shows what the image holds of it.
    void showImageOfView(bool input);
    // A command of the window: a read of the view or a preset file brings records.
    void commandSent(SystemData* data, bool isEmit);

signals:
    // The device's DSP switch.
    void evt_DSPSwitch(int value);
    // A channel record of the view read is on the screens.
    void evt_channelRecordShown(int channel);
    // A message box; it may run an event loop.
    void evt_message(const QString& text, int y, int height, bool wrap);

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
    // The link has ended or never came: the screens and the image keep what the device
    // held.
    void linkEnded();
    // A setting the link did not carry: the control shows again what the device holds.
    void applyNotSent(const uint8_t* param);
    void showDeviceField(bool input, const RecordField& field, const QByteArray& value);
    void tellNotSent();
    // The values that the records of a read brought and that had to be taken in, in one
    // message once the read is over.
    void tellTakenIn();

    DispatchHolders m_holders;
    ChannelScreens* m_channels = nullptr;
    PresetImage* m_image = nullptr;
    bool m_refusalShown = false;
    // Settings not sent that come close together are told once: when the last came, on
    // the clock.
    std::optional<qint64> m_notSentAtMs;
    // Records of a read are on their way; what they bring is told when it ends.
    bool m_readUnderWay = false;
    QStringList m_takenIn;
    // The message of a failed connection, shown once the connect button shows it.
    QString m_connectFailureText;
};

#endif // SCREENDISPATCH_H
