#ifndef WIDGETTITLE_2_H
#define WIDGETTITLE_2_H

#include "controls/widget.h"
#include "device/requestdata.h"
#include "mainwindow/language.h"

#include <QPoint>
#include <QString>
#include <QTranslator>

#include <cstdint>

class Combobox;
class DialogKGB;
class DialogMode;
class DialogReset;
class Label;
class LineEditNum;
class PushButtonConnect;
class PushButtonSwitch;
class PushButtonSystem;
class PushButtonTitle;
class QAction;
class QMenu;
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
// device's state without sending anything.
class WidgetTitle_2 : public Widget
{
    Q_OBJECT

public:
    explicit WidgetTitle_2(QWidget* parent = nullptr);
    ~WidgetTitle_2() override;

    void setConnectStatus(bool connected);
    bool isConnected() const;
    void setConnectEnabled(bool enabled);
    // Refills the USB box with "USB1" to "USBn" and makes entry current (0-based) the
    // chosen one, stored as the USB index (-1 for an empty box); a choice by the user
    // is reported by the box's evt_indexChanged.
    void setUsbDeviceCount(int count, int current = 0);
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
    void markCachesAfterLoad();

    // Set by the main window when the device answers the automatic noise gate.
    int m_noiseAutoReply = 0;

    int language() const { return m_language; }
    int currentPreset() const { return m_currentPreset; }
    bool inputCacheComplete() const { return m_inputCacheComplete; }
    bool outputCacheComplete() const { return m_outputCacheComplete; }
    QString moduleInfoText() const { return m_moduleInfoText; }
    float noiseThreshold() const { return m_noiseThreshold; }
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
    QMenu* optionsMenu() const { return m_optionsMenu; }
    QMenu* languageMenu() const { return m_languageMenu; }
    QMenu* sceneMenu() const { return m_sceneMenu; }
    QMenu* sceneCallMenu() const { return m_sceneCallMenu; }
    QMenu* sceneSaveMenu() const { return m_sceneSaveMenu; }
    DialogReset* noiseDialog() const { return m_noiseDialog; }
    LineEditNum* noiseEdit() const { return m_noiseEdit; }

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

public slots:
    void onClicked();
    void on_action_1();
    void on_action_2();
    void on_action_3();
    void on_action_4();
    void on_action_5();
    void on_action_6();
    void on_action_7();
    void on_action_8();
    void on_action_9();
    void on_action_10();
    void on_action_11();
    void on_action_KGB();
    void on_actionScene_3();
    void on_actionScene_4();
    void on_actionScene_5() { recallScene(1); }
    void on_actionScene_6() { recallScene(2); }
    void on_actionScene_7() { recallScene(3); }
    void on_actionScene_8() { recallScene(4); }
    void on_actionScene_9() { recallScene(5); }
    void on_actionScene_10() { recallScene(6); }
    void on_actionScene_11() { storeScene(1); }
    void on_actionScene_12() { storeScene(2); }
    void on_actionScene_13() { storeScene(3); }
    void on_actionScene_14() { storeScene(4); }
    void on_actionScene_15() { storeScene(5); }
    void on_actionScene_16() { storeScene(6); }
    void on_pushbuttonRouteClick();
    void on_pushbuttonInputAndOutputSettingClicked();
    void on_sliderChanged_1(float value);
    void on_sliderChanged_2(float value);
    void on_sliderChanged_3(float value);
    void on_SwitchChanged_DSP();
    void on_timeoutTips();
    void on_action_11Get();
    void on_action_11Set(float value);
    void on_action_11SetUIValue(float value);
    void on_coboboxIndex(int index);
    void on_coboboxIndex1(int index);
    void on_coboboxHighIndex(int index);
    void on_pushbuttonBridgeClick();
    void on_pushbuttonSaveClick();
    void on_pushbuttonCallClick();
    void on_CallClick(QString str);
    void on_CallModeClick(int num);
    void on_SaveClick(QString str);
    void on_SaveModeClick(int num);
    void on_ComboboxUSBIndex(int index);
    void on_noiseEnable(int value);
    void on_noiseAuto();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

    // The system's file dialogs of the scene menu; tests replace them.
    virtual QString chooseFile(bool save, const QString& caption, const QString& filter);

private:
    void buildMenus();
    void recallScene(int slot);
    void storeScene(int slot);
    void sendInputGain(int attrId, float value, const char* logText);
    void openGainBox(int attrId, const QString& title, float value, void (WidgetTitle_2::*slot)(float));
    void showVersionBox(const QString& text);
    void emitBusyBegin();
    void emitReadCurrentView();
    void emitRequest(RequestData* data);
    void applyViewToggleText();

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
    QPoint m_lastGlobalPos;
    bool m_dragging = false;
    DialogMode* m_saveDialog = nullptr;
    DialogMode* m_callDialog = nullptr;
    DialogKGB* m_karaokeDialog = nullptr;
    QTranslator m_translator;
    // Made without a parent; the title bar frees them.
    QMenu* m_optionsMenu = nullptr;
    QMenu* m_languageMenu = nullptr;
    QMenu* m_sceneMenu = nullptr;
    QMenu* m_sceneCallMenu = nullptr;
    QMenu* m_sceneSaveMenu = nullptr;
    QAction* m_actionLanguage = nullptr;
    QAction* m_actionFactoryReset = nullptr;
    QAction* m_actionNoise = nullptr;
    QAction* m_actionFirmwareVersion = nullptr;
    QAction* m_actionSoftwareVersion = nullptr;
    QAction* m_actionEnglish = nullptr;
    QAction* m_actionChinese = nullptr;
    QAction* m_actionUpgrade = nullptr;
    QAction* m_actionKaraoke = nullptr;
    QAction* m_actionSceneCall = nullptr;
    QAction* m_actionSceneSave = nullptr;
    QAction* m_actionSceneImport = nullptr;
    QAction* m_actionSceneExport = nullptr;
    QAction* m_sceneCallActions[6] = {};
    QAction* m_sceneSaveActions[6] = {};
    QString m_moduleInfoText;
    float m_highLevelGain = 0.0f;
    float m_bluetoothGain = 0.0f;
    float m_usbGain = 0.0f;
    float m_noiseThreshold = 0.0f;
    // Counts the automatic noise-gate measurements; only the latest goes on.
    quint64 m_noiseAutoRun = 0;
    Label* m_logoLabel = nullptr;
    Label* m_mixerLabel = nullptr;
    Combobox* m_mixerCombo = nullptr;
    DialogReset* m_noiseDialog = nullptr;
    LineEditNum* m_noiseEdit = nullptr;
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
};

#endif // WIDGETTITLE_2_H
