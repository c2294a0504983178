/*
 * Lets the user pick a preset slot or a preset file and reports the choice by signal. The
 * constructor leaves the file button disabled and the hint in place; init must then set the kind,
 * without which on_click only closes the dialog. Recalling offers the file button at once, while
 * saving waits until both ready setters have reported true, and resetDataReady returns to waiting.
 * A slot click moves the mark and emits the slot number; a file click asks for a path, emits it
 * and closes. newPresetRequest is separate and encodes a slot number for the device.
 */
#include "routing/dialogmode.h"

#include "app/stylesheetregistry.h"
#include "controls/label.h"
#include "controls/prompt.h"
#include "controls/pushbutton.h"
#include "controls/pushbuttonchoose.h"
#include "device/attributetable.h"
#include "device/requestbuilders.h"
#include "device/requestdata.h"
#include "routing/labelstyle.h"

namespace {

const char* const HINT_CHINESE = "请点击输入输出设置按钮加载数据";
const char* const HINT_ENGLISH = "Please click the input/output setting button to load data";

constexpr int PRESET_VALUE_TYPE = 26;  // the preset byte and three zero bytes
constexpr uint8_t PRESET_STORE = 0x80;

} // namespace

DialogMode::DialogMode(QWidget* parent)
    : Dialog(parent)
{
    StyleSheetRegistry& styles = StyleSheetRegistry::instance();
    const QString labelStyle = configuredLabelStyle("QLabelUniversal", "DialogModeLabel");

    m_builtInLabel = new Label(this);
    m_builtInLabel->init(QString(), 20, 55, 200, 15, labelStyle);
    m_divider = new Label(this);
    // A caption style paints no line; the rule between the two rows needs a fill.
    m_divider->init(QString(), 9, 132, 340, 1, labelStyle + "QLabel{background-color:#2b3947;}");
    m_fileLabel = new Label(this);
    m_fileLabel->init(QString(), 20, 151, 200, 15, labelStyle);

    static const char* const names[PRESET_SLOT_COUNT] = {
        QT_TR_NOOP("M1"), QT_TR_NOOP("M2"), QT_TR_NOOP("M3"), QT_TR_NOOP("M4"), QT_TR_NOOP("M5"), QT_TR_NOOP("M6"),
    };
    static const int xs[PRESET_SLOT_COUNT] = { 21, 75, 129, 182, 236, 290 };
    for (int i = 0; i < PRESET_SLOT_COUNT; ++i) {
        PushButtonChoose* button = new PushButtonChoose(this);
        // The id is the slot number 1 .. 6, one more than the array index; on_modeClick reports it
        // unchanged.
        button->init(tr(names[i]), xs[i], 84, 36, 36, styles["WidgetDlgMode_ON"], styles["WidgetDlgMode_OFF"], i + 1);
        connect(button, &PushButtonChoose::evt_click, this, &DialogMode::on_modeClick);
        m_presetButtons[i] = button;
    }
    // M1 is marked until init names another slot, so there is a current button from the start.
    markCurrent(m_presetButtons[0]);

    m_fileButton = new PushButtonSystem(this);
    m_fileButton->init(QString(), 230, 172, 98, 36, styles["WidgetDlgModeButton"]);
    m_fileButton->setEnabled(false);
    connect(m_fileButton, &QPushButton::clicked, this, &DialogMode::on_click);

    // In the dialogs' warning look; two lines of it in English.
    m_hint = new Label(this);
    m_hint->init(QString::fromUtf8(HINT_CHINESE), 20, 173, 200, 35, styles["WidgetDlgTextWarn"]);
    m_hint->setWordWrap(true);
}

PushButtonChoose* DialogMode::presetButton(int n) const
{
    return n >= 1 && n <= PRESET_SLOT_COUNT ? m_presetButtons[n - 1] : nullptr;
}

void DialogMode::init(int kind, int currentPreset, const QString& title, const QString& builtInCaption,
                      const QString& fileCaption, const QString& fileButtonText, int x, int y, int w, int h)
{
    Q_UNUSED(x)
    Q_UNUSED(y)
    resize(w, h);
    m_kind = kind;
    // A recall reads a file and needs no data collected beforehand, so it does not wait for the
    // ready flags.
    if (kind == MODE_KIND_RECALL) {
        m_hint->hide();
        m_fileButton->setEnabled(true);
    }
    buildTitleBar();
    setTitleText(title);
    m_builtInLabel->setText(builtInCaption);
    m_fileLabel->setText(fileCaption);
    m_fileButton->setText(fileButtonText);
    // Values outside 2 .. 6 fall back to M1: 3 marks M3, while 0 and 9 both mark M1.
    markCurrent(currentPreset >= 2 && currentPreset <= PRESET_SLOT_COUNT ? m_presetButtons[currentPreset - 1]
                                                                         : m_presetButtons[0]);
}

// Moves the mark to button, which must not be null. The old button is deselected first: when it is
// the same one, the reverse order would leave it unmarked.
void DialogMode::markCurrent(PushButtonChoose* button)
{
    if (m_currentButton)
        m_currentButton->deselect();
    m_currentButton = button;
    m_currentButton->select();
}

// Both setters call this, so the two halves may become ready in either order; the first one
// changes nothing here.
void DialogMode::offerFileWhenReady()
{
    if (m_inputDataReady && m_outputDataReady) {
        m_hint->hide();
        m_fileButton->setEnabled(true);
    }
}

void DialogMode::setInputDataReady(bool ready)
{
    m_inputDataReady = ready;
    // A false value is only recorded; the hint and the file button are put back by resetDataReady.
    if (ready)
        offerFileWhenReady();
}

void DialogMode::setOutputDataReady(bool ready)
{
    m_outputDataReady = ready;
    if (ready)
        offerFileWhenReady();
}

// After this both halves must be reported ready again before offerFileWhenReady enables the file
// button.
void DialogMode::resetDataReady()
{
    m_inputDataReady = false;
    m_outputDataReady = false;
    m_hint->show();
    m_fileButton->setEnabled(false);
}

void DialogMode::retranslateHint(int language)
{
    // Any other language number leaves the present text. The English hint is plain ASCII, so
    // Latin-1 decoding is enough for it.
    if (language == 1)
        m_hint->setText(QString::fromUtf8(HINT_CHINESE));
    else if (language == 0)
        m_hint->setText(QString::fromLatin1(HINT_ENGLISH));
}

void DialogMode::on_modeClick()
{
    PushButtonChoose* button = qobject_cast<PushButtonChoose*>(sender());
    if (!button)
        return;
    // The button has toggled itself; marked again here even when it was the current one.
    markCurrent(button);
    emit evt_modeClick(button->id());
}

// The path is emitted before the dialog closes, and a cancelled file dialog closes it too, so the
// receiver must expect an empty path.
void DialogMode::on_click()
{
    Prompt& prompt = Prompt::current();
    if (m_kind == MODE_KIND_RECALL)
        emit evt_click(prompt.fileName(this, Prompt::OPEN_FILE, tr("选择"), QString(), PRESET_LOAD_FILTER));
    else if (m_kind == MODE_KIND_SAVE)
        emit evt_click(prompt.fileName(this, Prompt::SAVE_FILE, tr("保存"), QString(), PRESET_SAVE_FILTER));
    close();
}

RequestData* newPresetRequest(int num, bool store)
{
    // Slot 3 gives 0x83 to store and 0x03 to recall. The mask keeps a larger number from setting
    // the store bit by itself.
    return newByteWrite(PRESET_VALUE_TYPE, Melkar_System_Mode, uint8_t((num & 0x7F) | (store ? PRESET_STORE : 0)));
}
