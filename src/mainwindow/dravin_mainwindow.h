#ifndef DRAVIN_MAINWINDOW_H
#define DRAVIN_MAINWINDOW_H

#include "controls/widget.h"
#include "device/requestdata.h"
#include "mainwindow/language.h"
#include "mainwindow/presetimage.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <memory>

class BusyBoxes;
class ChannelScreens;
class ChannelToggles;
class ClockTimer;
class DialogLogger;
class ProcessorWatch;
class ScreenDispatch;
class PushButtonSwitch;
class WidgetBottom_2;
class WidgetRouteSetting;
class WidgetTitle_2;
class WidgetTop_2;
class WindowPages;

// The last log window opened with Ctrl + F1; null until the first.
extern QPointer<DialogLogger> logWindow;

// The program's one frameless 1200 x 700 window: title bar, the 16 channel pages, the
// routing page, the bottom panel with the strips, and the column of channel toggles
// that choose the curves drawn over the current page. Every panel's requests leave
// the user interface through its evt_dataChanged and evt_systemFunc; the device
// layer's replies and results come back to on_updateUi and on_systemResult. The
// window keeps its panels and their wiring; it owns one helper for each other job:
// the pages built late and their state (WindowPages), the dispatch of replies and
// results (ScreenDispatch), the preset image with its two caches (PresetImage), a
// channel record onto the screens and back (ChannelScreens), the USB processor watch
// (ProcessorWatch), the toggle column (ChannelToggles) and the two busy boxes
// (BusyBoxes). The dispatch, the image and the channels' screens are given the panels
// they read and write, and tell the window the rest by their signals.
class Dravin_MainWindow : public Widget
{
    Q_OBJECT

public:
    static constexpr int CHANNEL_PAGE_COUNT = 16;

    explicit Dravin_MainWindow(QWidget* parent = nullptr);
    ~Dravin_MainWindow() override;

    // One channel's screens as a channel record (238 bytes at out); 0 and nothing written
    // when the channel has no curve data. The second serves the input cache.
    int serializeChannelRecord(int channel, uint8_t bypass, uint8_t* out) const;
    int serializeChannelRecord2(int channel, uint8_t bypass, uint8_t* out) const
    {
        return serializeChannelRecord(channel, bypass, out);
    }

    // The USB device watch's.
    void scanHidDevices();
    bool openHidInterface(int mode);
    void registerDeviceNotification();

    WidgetTitle_2* title() const { return m_title; }
    WidgetBottom_2* bottom() const { return m_bottom; }
    // Each built when first asked for.
    WidgetRouteSetting* routeSetting();
    WidgetTop_2* page(int channel);
    WidgetTop_2* currentPage() const { return m_currentPage; }
    int currentChannel() const { return m_currentChannel; }
    ChannelToggles* toggles() const { return m_toggles; }
    const QList<PushButtonSwitch*>& channelToggles() const;
    BusyBoxes* boxes() const { return m_boxes.get(); }
    const uint8_t* inputCache() const;
    const uint8_t* outputCache() const;
    bool inputCacheComplete() const;
    bool outputCacheComplete() const;
    // The EQ bypass of the channel's page: 1 bypassed, 0 active.
    uint8_t eqBypass(int channel) const;

    // A line of the 14px message font needs 18 pixels.
    void showMessage(const QString& text, int y = 70, int height = 20, bool wrap = false);
    int usbDeviceCount() const;
    // What start-up leaves for after the first frame (the start refresh) is done. The
    // pages are built when first needed, not at start-up.
    bool deferredStartDone() const;

signals:
    // After the view toggle has changed the view flag. The requests and commands of
    // every panel leave through the inherited evt_dataChanged and evt_systemFunc.
    void inputAndOutputChanged();

public slots:
    void on_updateUi(RequestData* data);
    void on_systemResult(SystemData* data);
    void on_languageChanged(LANGUAGE_NUM language);
    void on_channelChecked(int num);
    void on_saveModeFile(QString str);
    void on_saveModeFile2(QString str);
    void on_cacheModeFile();
    void on_loadModeFile(QString str);
    void on_balanceClicked(bool flag);
    void on_inputAndOutputClicked(bool flag);
    QVariantMap initChannelTextMap();
    QString getCHLabelText(int index, bool flag);
    void on_DSPSwitch(int value);
    void on_routeSwitch(bool value);
    void on_routeDisabled(bool value);
    void on_resetUI();
    void on_soundSourceChanged(int value);
    void On_chButsChanged();
    void slotClearZT();
    void on_timeout();

    // The window's part of a page's wiring: its requests, its balance toggle and EQ
    // reset, and its bypass switch on the channel's strip.
    void wirePage(int n, WidgetTop_2* page);
    void connectPanel(Widget* panel);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void on_freqTypeChanged(int index, int value);

private:
    static QString dspTipText(int value);
    // The preset image, the dispatch and the channels' screens they share, given the
    // panels they read and write.
    void makeHelpers();
    void forgetFocusChains();

    WidgetTitle_2* m_title = nullptr;
    std::unique_ptr<ProcessorWatch> m_processorWatch;
    int m_currentChannel = 1;
    WidgetTop_2* m_currentPage = nullptr;
    WidgetBottom_2* m_bottom = nullptr;
    std::unique_ptr<WindowPages> m_pages;
    ChannelToggles* m_toggles = nullptr;
    std::unique_ptr<BusyBoxes> m_boxes;
    ClockTimer* m_startTimer = nullptr;
    // The window's helpers go before its children: nothing a child does on its way can
    // reach them.
    std::unique_ptr<ChannelScreens> m_channelScreens;
    std::unique_ptr<PresetImage> m_presetImage;
    std::unique_ptr<ScreenDispatch> m_dispatch;
    // Every log window opened here; they go with the window.
    QList<QPointer<DialogLogger>> m_logWindows;
};

#endif // DRAVIN_MAINWINDOW_H
