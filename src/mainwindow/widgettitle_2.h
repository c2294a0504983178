#ifndef WIDGETTITLE_2_H
#define WIDGETTITLE_2_H

#include "controls/widget.h"
#include "device/requestdata.h"
#include "mainwindow/language.h"
#include "mainwindow/titlecommands.h"

#include <QPoint>
#include <QString>

#include <cstdint>

class Combobox;
class Label;
class PushButtonConnect;
class PushButtonSwitch;
class PushButtonSystem;
class PushButtonTitle;
class QPushButton;
struct SystemRecord;

// Room for a picture that the title bar shows over its middle: the marker "TBSLOT", a
// 32-bit little-endian length and that many bytes of an encoded image. The program
// ships it empty (length 0); a picture can be patched into the built program.
constexpr int TITLE_PICTURE_SLOT_SIZE = 64 * 1024;
constexpr int TITLE_PICTURE_HEADER_SIZE = 10;
extern uint8_t titlePictureSlot[TITLE_PICTURE_HEADER_SIZE + TITLE_PICTURE_SLOT_SIZE];

// The main window's own title bar: logo, connection, the two source selectors with
// their lamps, the view toggle, the routing switch, the options menu, Save and Call,
// and the window buttons. It drags the window and turns the user's choices into
// requests, system commands and signals for the main window; its setters show the
// device's state without sending anything. The commands of its menus and preset
// buttons are TitleCommands', reached through the slots of their own names here.
class WidgetTitle_2 : public Widget
{
    Q_OBJECT

public:
    explicit WidgetTitle_2(QWidget* parent = nullptr);

    void setConnectStatus(bool connected);
    bool isConnected() const;
    void setConnectEnabled(bool enabled);
    // Refills the USB box with "USB1" to "USBn", then as many entries of processors that
    // this user may not open, "USBn+1 无权限" and on, and makes entry current (0-based)
    // the chosen one, stored as the USB index (-1 for an empty box); a choice by the
    // user is reported by the box's evt_indexChanged.
    void setUsbDeviceCount(int count, int current = 0, int noAccessCount = 0);
    void setSourceIndices(int mainIndex, int mixerIndex);
    void setMainSourceIndex(int index);
    void setMixerSourceIndex(int index);
    // The first four heartbeat bytes, little-endian: byte 1 the active source (1 the
    // mixer source), byte 2 its index.
    void setActiveSource(quint32 status);
    void updatePresetMarks(int preset);
    void updateModuleInfo(const SystemRecord& record);
    void setDspControlsEnabled(bool enabled);
    void setDspSwitchState(int value);
    void showTip(int milliseconds, const QString& text);
    void setInputCacheComplete(bool complete) { m_inputCacheComplete = complete; }
    void setOutputCacheComplete(bool complete) { m_outputCacheComplete = complete; }
    void paintTitlePicture();
    void retranslateUi(LANGUAGE_NUM language);
    // After a recall or a load the current view's half of the preset image counts as
    // current and the other half as stale.
    void markCachesAfterLoad() { m_commands->markCachesAfterLoad(); }
    // The language that the view toggle and the preset dialog follow, set once the
    // language has changed.
    void setLanguage(LANGUAGE_NUM language);

    // Set by the main window when the device answers the automatic noise gate.
    int m_noiseAutoReply = 0;

    int language() const { return m_language; }
    int currentPreset() const { return m_currentPreset; }
    bool inputCacheComplete() const { return m_inputCacheComplete; }
    bool outputCacheComplete() const { return m_outputCacheComplete; }
    QString moduleInfoText() const { return m_moduleInfoText; }
    float noiseThreshold() const { return m_noiseThreshold; }
    float highLevelGain() const { return m_highLevelGain; }
    float bluetoothGain() const { return m_bluetoothGain; }
    float usbGain() const { return m_usbGain; }
    PushButtonConnect* connectButton() const { return m_connectButton; }
    Combobox* usbCombo() const { return m_usbCombo; }
    Combobox* mainCombo() const { return m_mainCombo; }
    Combobox* mixerCombo() const { return m_mixerCombo; }
    Label* mainLamp() const { return m_mainLamp; }
    Label* mixerLamp() const { return m_mixerLamp; }
    Label* mainLabel() const { return m_mainLabel; }
    Label* mixerLabel() const { return m_mixerLabel; }
    Label* tipLabel() const { return m_tipLabel; }
    Label* pictureLabel() const { return m_pictureLabel; }
    QPushButton* ioButton() const { return m_ioButton; }
    PushButtonSwitch* routeSwitch() const { return m_routeSwitch; }
    PushButtonSwitch* dspSwitch() const { return m_dspSwitch; }
    PushButtonTitle* optionsButton() const { return m_optionsButton; }
    PushButtonTitle* minimizeButton() const { return m_minimizeButton; }
    PushButtonTitle* maximizeButton() const { return m_maximizeButton; }
    PushButtonTitle* closeButton() const { return m_closeButton; }
    PushButtonSystem* saveButton() const { return m_saveButton; }
    PushButtonSystem* callButton() const { return m_callButton; }
    PushButtonSystem* bridgeButton() const { return m_bridgeButton; }
    QMenu* optionsMenu() const { return m_commands->optionsMenu(); }
    QMenu* languageMenu() const { return m_commands->languageMenu(); }
    QMenu* sceneMenu() const { return m_commands->sceneMenu(); }
    QMenu* sceneCallMenu() const { return m_commands->sceneCallMenu(); }
    QMenu* sceneSaveMenu() const { return m_commands->sceneSaveMenu(); }
    DialogReset* noiseDialog() const { return m_commands->noiseDialog(); }
    LineEditNum* noiseEdit() const { return m_commands->noiseEdit(); }

signals:
    void evt_languageChanged(LANGUAGE_NUM language);
    void evt_saveModeFile(QString str);
    void evt_loadModeFile(QString str);
    void evt_DSPSwitch(int value);
    void evt_resetUI();
    void evt_tUI(SystemData* data);
    void evt_routeSwitch(bool value);
    void evt_routeDisabled(bool value);
    void evt_bridgeChanged();
    void evt_soundSourceChanged(int value);
    void evt_inputAndOutputClicked(bool value);
    // The device took other settings in all its modules: what the preset image holds of
    // them is stale.
    void evt_settingsReplaced();

public slots:
    void onClicked();
    void on_action_1() { m_commands->languageEntry(); }
    void on_action_2() { m_commands->factoryReset(); }
    void on_action_3() { m_commands->showFirmwareVersion(); }
    void on_action_4() { m_commands->showSoftwareVersion(); }
    void on_action_5() { m_commands->openUpgrade(); }
    void on_action_6() { m_commands->chooseEnglish(); }
    void on_action_7() { m_commands->chooseChinese(); }
    void on_action_8() { m_commands->openInputGain(TitleCommands::HIGH_LEVEL_GAIN); }
    void on_action_9() { m_commands->openInputGain(TitleCommands::BLUETOOTH_GAIN); }
    void on_action_10() { m_commands->openInputGain(TitleCommands::USB_GAIN); }
    void on_action_11() { m_commands->openNoiseGate(); }
    void on_action_KGB() { m_commands->openKaraoke(); }
    void on_actionScene_3() { m_commands->importScene(); }
    void on_actionScene_4() { m_commands->exportScene(); }
    void on_actionScene_5() { m_commands->recallScene(1); }
    void on_actionScene_6() { m_commands->recallScene(2); }
    void on_actionScene_7() { m_commands->recallScene(3); }
    void on_actionScene_8() { m_commands->recallScene(4); }
    void on_actionScene_9() { m_commands->recallScene(5); }
    void on_actionScene_10() { m_commands->recallScene(6); }
    void on_actionScene_11() { m_commands->storeScene(1); }
    void on_actionScene_12() { m_commands->storeScene(2); }
    void on_actionScene_13() { m_commands->storeScene(3); }
    void on_actionScene_14() { m_commands->storeScene(4); }
    void on_actionScene_15() { m_commands->storeScene(5); }
    void on_actionScene_16() { m_commands->storeScene(6); }
    void on_pushbuttonRouteClick();
    void on_pushbuttonInputAndOutputSettingClicked();
    void on_sliderChanged_1(float value) { m_commands->sendInputGain(TitleCommands::HIGH_LEVEL_GAIN, value); }
    void on_sliderChanged_2(float value) { m_commands->sendInputGain(TitleCommands::BLUETOOTH_GAIN, value); }
    void on_sliderChanged_3(float value) { m_commands->sendInputGain(TitleCommands::USB_GAIN, value); }
    void on_SwitchChanged_DSP();
    void on_timeoutTips();
    void on_action_11Get() { m_commands->readNoiseGate(); }
    void on_action_11Set(float value) { m_commands->writeNoiseGate(value); }
    void on_action_11SetUIValue(float value) { m_commands->showNoiseGate(value); }
    void on_coboboxIndex(int index);
    void on_coboboxIndex1(int index);
    void on_coboboxHighIndex(int index);
    void on_pushbuttonBridgeClick() { m_commands->openBridge(); }
    void on_pushbuttonSaveClick() { m_commands->openSave(); }
    void on_pushbuttonCallClick() { m_commands->openCall(); }
    void on_CallClick(QString str) { m_commands->loadFile(str); }
    void on_CallModeClick(int num) { m_commands->recallPreset(num); }
    void on_SaveClick(QString str) { m_commands->saveFile(str); }
    void on_SaveModeClick(int num) { m_commands->storePreset(num); }
    void on_ComboboxUSBIndex(int index);
    void on_noiseEnable(int value) { m_commands->enableNoiseGate(value); }
    // Called by a noise-gate dialog, whose failure note it shows.
    void on_noiseAuto();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void emitRequest(RequestData* data);
    void applyViewToggleText();
    QString noAccessEntry(int number) const;

    int m_activeSource = 1;
    bool m_inputCacheComplete = false;
    bool m_outputCacheComplete = false;
    int m_currentPreset = 1;
    PushButtonTitle* m_minimizeButton = nullptr;
    PushButtonTitle* m_maximizeButton = nullptr;
    PushButtonTitle* m_closeButton = nullptr;
    PushButtonTitle* m_optionsButton = nullptr;
    PushButtonConnect* m_connectButton = nullptr;
    PushButtonSystem* m_bridgeButton = nullptr;
    PushButtonSystem* m_saveButton = nullptr;
    PushButtonSystem* m_callButton = nullptr;
    Combobox* m_usbCombo = nullptr;
    int m_usbCount = 0;          // entries of processors that open, first in the box
    int m_usbNoAccessCount = 0;  // and of those that do not, after them
    QPoint m_lastGlobalPos;
    bool m_dragging = false;
    bool m_movingByHand = false;  // the window system refused to move the window
    QString m_moduleInfoText;
    float m_highLevelGain = 0.0f;
    float m_bluetoothGain = 0.0f;
    float m_usbGain = 0.0f;
    float m_noiseThreshold = 0.0f;
    Label* m_logoLabel = nullptr;
    Label* m_mixerLabel = nullptr;
    Combobox* m_mixerCombo = nullptr;
    PushButtonSwitch* m_dspSwitch = nullptr;
    Label* m_dspLabel = nullptr;
    Label* m_tipLabel = nullptr;
    Label* m_mixerLamp = nullptr;
    Label* m_mainLamp = nullptr;
    Combobox* m_mainCombo = nullptr;
    Label* m_mainLabel = nullptr;
    int m_language = LANGUAGE_CHINESE;
    QPushButton* m_ioButton = nullptr;
    PushButtonSwitch* m_routeSwitch = nullptr;
    Label* m_pictureLabel = nullptr;
    TitleCommands* m_commands = nullptr;
};

#endif // WIDGETTITLE_2_H
