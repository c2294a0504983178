#ifndef TITLECOMMANDS_H
#define TITLECOMMANDS_H

#include "device/requestdata.h"
#include "mainwindow/language.h"

#include <QObject>
#include <QString>
#include <QTranslator>

class DialogKGB;
class DialogMode;
class DialogNoise;
class DialogReset;
class LineEditNum;
class QAction;
class QDialog;
class QMenu;
struct PromptBox;
class WidgetTitle_2;

// The commands of the title bar's menus and preset buttons: language, factory reset,
// the noise gate with its automatic measurement, the version boxes, Save and Call with
// the scene menu, and the commands the screens do not offer (bridge, input gains,
// karaoke, firmware upgrade). Owned by the title bar, which forwards its slots of the
// same meaning here and passes these signals on as its own.
class TitleCommands : public QObject
{
    Q_OBJECT

public:
    // Builds the options, language and scene menus; the options menu goes on the
    // title bar's Options button.
    explicit TitleCommands(WidgetTitle_2* title);
    ~TitleCommands() override;

    QMenu* optionsMenu() const { return m_optionsMenu; }
    QMenu* languageMenu() const { return m_languageMenu; }
    QMenu* sceneMenu() const { return m_sceneMenu; }
    QMenu* sceneCallMenu() const { return m_sceneCallMenu; }
    QMenu* sceneSaveMenu() const { return m_sceneSaveMenu; }
    DialogReset* noiseDialog() const { return m_noiseDialog; }
    LineEditNum* noiseEdit() const { return m_noiseEdit; }

    void retranslateMenus();
    // The recall entry of the current slot carries a mark.
    void markPreset(int preset);
    // After a recall, a preset file, a factory reset or the EQ reset of every channel:
    // the Call dialog offers what the current view's read brings, and the preset
    // image's halves wait for their reads.
    void markCachesAfterLoad();

    void languageEntry();
    void chooseEnglish();
    void chooseChinese();
    void factoryReset();
    void openNoiseGate();
    void readNoiseGate();
    void writeNoiseGate(float clickFlag);
    void showNoiseGate(float value);
    void enableNoiseGate(int value);
    void measureNoiseGate(DialogNoise* dialog);
    void showFirmwareVersion();
    void showSoftwareVersion();

    void openSave();
    void openCall();
    void storePreset(int num);
    void saveFile(QString path);
    void recallPreset(int num);
    void loadFile(const QString& path);
    void importScene();
    void exportScene();
    void recallScene(int slot);
    void storeScene(int slot);

    void openBridge();
    enum InputGain { HIGH_LEVEL_GAIN, BLUETOOTH_GAIN, USB_GAIN };
    void openInputGain(InputGain which);
    void sendInputGain(InputGain which, float value);
    void openKaraoke();
    void openUpgrade();

signals:
    void evt_languageChanged(LANGUAGE_NUM language);
    void evt_saveModeFile(QString str);
    void evt_loadModeFile(QString str);
    void evt_resetUI();
    void evt_tUI(SystemData* data);
    void evt_bridgeChanged();
    void evt_settingsReplaced();
    void evt_dataChanged(RequestData* data);
    void evt_systemFunc(SystemData* data, bool isEmit);

private:
    // The answer of runModal and ask when the title bar was closed under the dialog or
    // box, which went with it.
    static constexpr int GONE = -2;

    void buildMenus();
    // Runs a dialog of the title bar modally and schedules it for deletion; its result,
    // or GONE.
    int runModal(QDialog* dialog);
    // Asks with a box of the prompt in use: the button chosen, Prompt::CLOSED or GONE.
    int ask(const PromptBox& box);
    void showVersionBox(const QString& text);
    void emitBusyBegin();
    void emitReadCurrentView();

    WidgetTitle_2* m_title;
    QTranslator m_translator;
    DialogMode* m_saveDialog = nullptr;
    DialogMode* m_callDialog = nullptr;
    DialogKGB* m_karaokeDialog = nullptr;
    DialogReset* m_noiseDialog = nullptr;
    LineEditNum* m_noiseEdit = nullptr;
    // Counts the automatic noise-gate measurements; only the latest goes on.
    quint64 m_noiseAutoRun = 0;
    // Made without a parent (each a popup of its own); freed here.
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
};

#endif // TITLECOMMANDS_H
