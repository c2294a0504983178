#ifndef DIALOGMODE_H
#define DIALOGMODE_H

#include "controls/dialog.h"

class Label;
class PushButtonChoose;
class PushButtonSystem;
struct RequestData;

// The preset dialog behind Save and Call: the device's six preset slots M1..M6 with
// the current one marked, and a file button that picks a preset file. It only reports
// the choice (evt_modeClick, evt_click); storing, recalling, saving and loading are
// its opener's work. A save dialog offers the file button only once both halves of
// the preset image are ready.
class DialogMode : public Dialog
{
    Q_OBJECT

public:
    static constexpr int MODE_KIND_RECALL = 21761;
    static constexpr int MODE_KIND_SAVE = 21762;
    static constexpr int PRESET_SLOT_COUNT = 6;

    explicit DialogMode(QWidget* parent = nullptr);

    // x and y are not used.
    void init(int kind, int currentPreset, const QString& title, const QString& builtInCaption,
              const QString& fileCaption, const QString& fileButtonText, int x, int y, int w, int h);

    void setInputDataReady(bool ready);
    void setOutputDataReady(bool ready);
    void resetDataReady();
    // 1 Chinese, 0 English; the hint is not a translated text.
    void retranslateHint(int language);

    int kind() const { return m_kind; }
    // Slot n = 1..6, else null.
    PushButtonChoose* presetButton(int n) const;
    PushButtonChoose* currentPresetButton() const { return m_currentButton; }
    PushButtonSystem* fileButton() const { return m_fileButton; }
    Label* hintLabel() const { return m_hint; }

signals:
    void evt_modeClick(int num);
    // The chosen path, empty when the file dialog was cancelled.
    void evt_click(QString str);

public slots:
    void on_modeClick();
    void on_click();

private:
    void markCurrent(PushButtonChoose* button);
    void offerFileWhenReady();

    int m_kind = 0;
    Label* m_builtInLabel = nullptr;
    Label* m_divider = nullptr;
    Label* m_fileLabel = nullptr;
    PushButtonChoose* m_presetButtons[PRESET_SLOT_COUNT] = {};
    PushButtonChoose* m_currentButton = nullptr;
    PushButtonSystem* m_fileButton = nullptr;
    Label* m_hint = nullptr;
    bool m_inputDataReady = false;
    bool m_outputDataReady = false;
};

// The file dialogs' filters for preset files: loading takes both extensions; saving
// lists the folder's presets, so that one can be seen and overwritten.
constexpr char PRESET_LOAD_FILTER[] = "DATA(*.dat *.sce)";
constexpr char PRESET_SAVE_FILTER[] = "DATA(*.dat)";

// The preset write of attribute 6 for a slot chosen in the dialog: the slot number cut
// to its low 7 bits, with bit 7 set to store the current settings into it and clear to
// recall it.
RequestData* newPresetRequest(int num, bool store);

#endif // DIALOGMODE_H
