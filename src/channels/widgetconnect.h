#ifndef WIDGETCONNECT_H
#define WIDGETCONNECT_H

#include "channels/channelglobals.h"
#include "controls/widget.h"

class Combobox;
class Label;
class PushButtonConnect;

// Side panel of a car layout: the whole-car link of CH1 to CH4, a USB device list and
// the connect button, with the output-reset dialog.
class WidgetConnect : public Widget
{
    Q_OBJECT

public:
    explicit WidgetConnect(QWidget* parent = nullptr);

    // Shown and stored without a request or signal.
    void setLinkMode(int mode);
    // The list becomes USB1 ... USBn.
    void setUsbDeviceCount(int count);
    void setConnected(bool connected);
    void setLinkEnabled(bool enabled);
    void setConnectEnabled(bool enabled);
    void retranslateUi(int language);

    Combobox* linkSelector() const { return m_linkCombo; }
    Combobox* usbSelector() const { return m_usbCombo; }
    PushButtonConnect* connectButton() const { return m_connectButton; }

signals:
    void evt_linkWholeChanged(CONFIG_LINK_DEBUG value);

public slots:
    void on_ComboboxLinkIndex(int index);
    void on_ComboboxUSBIndex(int index);
    void on_resetButtonClick();
    void on_resetClear();
    void on_resetDefault();

private:
    QStringList linkItems() const;
    void resetOutputs(uint8_t value);

    Label* m_caption = nullptr;
    Combobox* m_linkCombo = nullptr;
    Combobox* m_usbCombo = nullptr;
    PushButtonConnect* m_connectButton = nullptr;
};

#endif // WIDGETCONNECT_H
