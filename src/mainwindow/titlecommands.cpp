/*
 * Carries out the title bar's commands: it builds the menus, opens the dialogs behind them and
 * turns the user's choices into requests. Requests leave through signals as newly built records,
 * while the title bar is the dialogs' parent and the source of current values. The dialogs and
 * prompts opened through runModal and ask run an event loop in which this object can die; both
 * then return GONE, after which no member may be used. Commands that replace the device's settings
 * emit the write first and the read of the current view after it. Noise-gate answers return later,
 * through showNoiseGate and the title bar's reply flag.
 */
#include "mainwindow/titlecommands.h"

#include "app/globalxmlconfiguration.h"
#include "app/stylesheetregistry.h"
#include "channels/channelcontrols.h"
#include "channels/channelglobals.h"
#include "controls/combobox.h"
#include "controls/dialogreset.h"
#include "controls/label.h"
#include "controls/lineeditnum.h"
#include "controls/prompt.h"
#include "controls/pushbutton.h"
#include "controls/widgetslidergroup.h"
#include "device/attributetable.h"
#include "device/devicevalues.h"
#include "device/requestbuilders.h"
#include "mainwindow/widgettitle_2.h"
#include "platform/clock.h"
#include "routing/dialogbridge.h"
#include "routing/dialogkgb.h"
#include "routing/dialogmode.h"
#include "routing/dialognoise.h"
#include "upgrade/dialogupgrade.h"

#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

namespace {

// Taken from the preset dialog, so the scene menus offer the same number of slots.
constexpr int PRESET_SLOT_COUNT = DialogMode::PRESET_SLOT_COUNT;
// The noise-gate box always opens with this value, whatever the device holds.
constexpr float NOISE_BOX_START_VALUE = -88.0f;
// Each step of the automatic noise-gate measurement waits this long for the device.
constexpr int NOISE_AUTO_WAIT_MS = 1000;

// A value with one decimal, as the device takes the gains and the threshold.
float roundedToOneDecimal(float value)
{
    // Rounds by way of text: -45.26 becomes -45.3 and then the nearest float. Both conversions use
    // the C locale, so a system with a decimal comma gives the same result.
    return QString::number(double(value), 'f', 1).toFloat();
}

// The boxes of the three input gains, which no entry opens.
struct InputGainBox {
    int attrId;
    const char* log;
    // Only marked for translation in the table; openInputGain passes it to tr when the box opens,
    // so the title follows the language of that moment.
    const char* title;
    const char* sendLog;
};
// Indexed by InputGain. openInputGain lists the current values in the same order (high level,
// Bluetooth, USB), so the enum, this table and that list have to change together.
const InputGainBox INPUT_GAIN_BOXES[] = {
    { Melkar_System_HighLevelGain, "高电平信号增益", QT_TRANSLATE_NOOP("WidgetTitle_2", "  高电平信号增益"),
      "on_sliderChanged_1 temp= " },
    { Melkar_System_BluetoothGain, "蓝牙信号增益", QT_TRANSLATE_NOOP("WidgetTitle_2", "  蓝牙信号增益"),
      "on_sliderChanged_2 temp= " },
    { Melkar_System_UsbGain, "USB声卡增益", QT_TRANSLATE_NOOP("WidgetTitle_2", "  USB声卡增益"),
      "on_sliderChanged_3 temp= " },
};

// Uses no member of the class, so it can be called with whatever runModal returned, even when the
// object is gone. A result that is neither of the two is not logged.
void logResult(int result)
{
    if (result == QDialog::Accepted)
        qDebug() << "确定";
    else if (result == QDialog::Rejected)
        qDebug() << "取消";
}

} // namespace

// buildMenus asks the title bar for its options button at once, so that button must exist before
// this object is made.
TitleCommands::TitleCommands(WidgetTitle_2* title)
    : QObject(title)
    , m_title(title)
{
    buildMenus();
}

// The menus have no parent, and setMenu on a button or an action does not take ownership, so they
// are deleted here. The options menu goes last, as it owns the actions through which the language,
// call and save menus are opened.
TitleCommands::~TitleCommands()
{
    delete m_sceneMenu;
    delete m_sceneCallMenu;
    delete m_sceneSaveMenu;
    delete m_languageMenu;
    delete m_optionsMenu;
}

// Meant to run once, from the constructor: a second call would overwrite the pointers and lose the
// first set of menus.
void TitleCommands::buildMenus()
{
    const QString menuStyle = StyleSheetRegistry::instance()["WidgetTitleMenu"];

    m_optionsMenu = new QMenu;
    StyleSheetRegistry::apply(m_optionsMenu, menuStyle);
    m_languageMenu = new QMenu;
    StyleSheetRegistry::apply(m_languageMenu, menuStyle);

    m_actionLanguage = new QAction(WidgetTitle_2::tr("  语言"), m_optionsMenu);
    m_actionLanguage->setMenu(m_languageMenu);
    m_actionFactoryReset = new QAction(WidgetTitle_2::tr("  恢复出厂设置"), m_optionsMenu);
    m_actionNoise = new QAction(WidgetTitle_2::tr("  噪声门阈值"), m_optionsMenu);
    m_actionFirmwareVersion = new QAction(WidgetTitle_2::tr("  查看固件版本号"), m_optionsMenu);
    m_actionSoftwareVersion = new QAction(WidgetTitle_2::tr("  查看软件版本号"), m_optionsMenu);
    // Built but placed in no menu.
    m_actionUpgrade = new QAction(WidgetTitle_2::tr("  固件升级"), m_optionsMenu);
    m_actionKaraoke = new QAction(WidgetTitle_2::tr("  K歌宝"), m_optionsMenu);
    m_optionsMenu->addAction(m_actionLanguage);
    m_optionsMenu->addAction(m_actionFactoryReset);
    m_optionsMenu->addAction(m_actionNoise);
    m_optionsMenu->addAction(m_actionFirmwareVersion);
    m_optionsMenu->addAction(m_actionSoftwareVersion);
    connect(m_actionLanguage, &QAction::triggered, this, &TitleCommands::languageEntry);
    connect(m_actionFactoryReset, &QAction::triggered, this, &TitleCommands::factoryReset);
    connect(m_actionNoise, &QAction::triggered, this, &TitleCommands::openNoiseGate);
    connect(m_actionFirmwareVersion, &QAction::triggered, this, &TitleCommands::showFirmwareVersion);
    connect(m_actionSoftwareVersion, &QAction::triggered, this, &TitleCommands::showSoftwareVersion);
    connect(m_actionUpgrade, &QAction::triggered, this, &TitleCommands::openUpgrade);
    connect(m_actionKaraoke, &QAction::triggered, this, &TitleCommands::openKaraoke);

    // Each language is named in its own words without tr, so a reader of either finds it whatever
    // the current language; retranslateMenus therefore leaves both alone.
    m_actionEnglish = new QAction(QStringLiteral("  English"), m_languageMenu);
    m_actionChinese = new QAction(QStringLiteral("  中文"), m_languageMenu);
    m_languageMenu->addAction(m_actionEnglish);
    m_languageMenu->addAction(m_actionChinese);
    connect(m_actionEnglish, &QAction::triggered, this, &TitleCommands::chooseEnglish);
    connect(m_actionChinese, &QAction::triggered, this, &TitleCommands::chooseChinese);

    m_title->optionsButton()->setMenu(m_optionsMenu);

    // The scene menu is attached to nothing.
    m_sceneMenu = new QMenu;
    StyleSheetRegistry::apply(m_sceneMenu, menuStyle);
    m_sceneCallMenu = new QMenu;
    StyleSheetRegistry::apply(m_sceneCallMenu, menuStyle);
    m_sceneSaveMenu = new QMenu;
    StyleSheetRegistry::apply(m_sceneSaveMenu, menuStyle);
    // These four actions appear in the scene menu but are children of the options menu, and live
    // until that one is deleted.
    m_actionSceneCall = new QAction(WidgetTitle_2::tr(" 调用"), m_optionsMenu);
    m_actionSceneCall->setMenu(m_sceneCallMenu);
    m_actionSceneSave = new QAction(WidgetTitle_2::tr(" 保存"), m_optionsMenu);
    m_actionSceneSave->setMenu(m_sceneSaveMenu);
    m_actionSceneImport = new QAction(WidgetTitle_2::tr(" 导入"), m_optionsMenu);
    m_actionSceneExport = new QAction(WidgetTitle_2::tr(" 导出"), m_optionsMenu);
    m_sceneMenu->addAction(m_actionSceneCall);
    m_sceneMenu->addAction(m_actionSceneSave);
    m_sceneMenu->addAction(m_actionSceneImport);
    m_sceneMenu->addAction(m_actionSceneExport);
    connect(m_actionSceneImport, &QAction::triggered, this, &TitleCommands::importScene);
    connect(m_actionSceneExport, &QAction::triggered, this, &TitleCommands::exportScene);

    for (int i = 0; i < PRESET_SLOT_COUNT; ++i) {
        // The arrays count from 0 and the slots from 1, so index 0 recalls and stores slot 1. The
        // lambdas capture slot by value, which gives each action its own number.
        const int slot = i + 1;
        const QString number = QStringLiteral("  %1").arg(slot);
        m_sceneCallActions[i] = m_sceneCallMenu->addAction(number);
        connect(m_sceneCallActions[i], &QAction::triggered, this, [this, slot] { recallScene(slot); });
        m_sceneSaveActions[i] = m_sceneSaveMenu->addAction(number);
        connect(m_sceneSaveActions[i], &QAction::triggered, this, [this, slot] { storeScene(slot); });
    }
}

// An action keeps the string it was given and does not follow a change of translator, so the texts
// are set again. The slot entries are not touched, and the mark set by markPreset stays.
void TitleCommands::retranslateMenus()
{
    m_actionLanguage->setText(WidgetTitle_2::tr("  语言"));
    m_actionFactoryReset->setText(WidgetTitle_2::tr("  恢复出厂设置"));
    m_actionFirmwareVersion->setText(WidgetTitle_2::tr("  查看固件版本号"));
    m_actionSoftwareVersion->setText(WidgetTitle_2::tr("  查看软件版本号"));
    m_actionUpgrade->setText(WidgetTitle_2::tr("  固件升级"));
    m_actionNoise->setText(WidgetTitle_2::tr("  噪声门阈值"));

    m_actionSceneCall->setText(WidgetTitle_2::tr("  调用"));
    m_actionSceneSave->setText(WidgetTitle_2::tr("  保存"));
    m_actionSceneImport->setText(WidgetTitle_2::tr("  导入"));
    m_actionSceneExport->setText(WidgetTitle_2::tr("  导出"));
}

// All texts are reset first, so no earlier mark remains. Preset 3 then puts the tick on index 2 of
// the call menu; a number outside 1 to PRESET_SLOT_COUNT, such as 0, leaves no slot marked. The
// save menu carries no mark.
void TitleCommands::markPreset(int preset)
{
    for (int i = 0; i < PRESET_SLOT_COUNT; ++i) {
        const QString number = QStringLiteral("  %1").arg(i + 1);
        m_sceneCallActions[i]->setText(number);
        m_sceneSaveActions[i]->setText(number);
    }
    if (preset >= 1 && preset <= PRESET_SLOT_COUNT)
        m_sceneCallActions[preset - 1]->setText(QStringLiteral("  %1 √").arg(preset));
}

// Runs the dialog's event loop, in which the title bar and this object with it may be destroyed.
// The dialog is then not touched either, being a child of the title bar, and the caller has to
// return on GONE without using a member.
int TitleCommands::runModal(QDialog* dialog)
{
    QPointer<TitleCommands> self(this);
    const int result = dialog->exec();
    if (!self)
        return GONE;
    // Deferred deletion keeps the dialog usable until control is back in the event loop;
    // openBridge still reads its switches after this call.
    dialog->deleteLater();
    return result;
}

// Has the same guard as runModal: the choice is passed on only if this object outlived the box.
int TitleCommands::ask(const PromptBox& box)
{
    QPointer<TitleCommands> self(this);
    const int choice = Prompt::current().ask(m_title, box);
    return self ? choice : GONE;
}

// ---- Requests ---------------------------------------------------------------------------

void TitleCommands::emitBusyBegin()
{
    // Not freed here. ScreenDispatch::on_systemResult, which handles this function id, frees the
    // records it is given.
    auto* data = new SystemData;
    data->senderTag = 0;
    data->function = SYSTEM_FUNCTION_BUSY_BEGIN;
    emit evt_tUI(data);
}

void TitleCommands::emitReadCurrentView()
{
    emit evt_systemFunc(newReadViewModules(), false);
}

// ---- Language -------------------------------------------------------------------------

void TitleCommands::languageEntry()
{
    qDebug() << "Enclish";
}

// The source texts are Chinese, so English needs a translator, and chooseChinese only has to take
// it away again.
void TitleCommands::chooseEnglish()
{
    qDebug() << "English";
    if (!m_translator.load(QStringLiteral(":/res/tr/english.qm")))
        qDebug() << "english.qm not loaded";
    // Qt keeps just the pointer, which is why the translator is a member and not a local object.
    QCoreApplication::installTranslator(&m_translator);
    // Sent once the translator is installed, so receivers that call tr again get the new language.
    emit evt_languageChanged(LANGUAGE_ENGLISH);
    m_title->setLanguage(LANGUAGE_ENGLISH);
}

void TitleCommands::chooseChinese()
{
    qDebug() << "中文";
    // Taking away a translator that is not installed does nothing, so choosing Chinese twice in a
    // row changes no text.
    QCoreApplication::removeTranslator(&m_translator);
    emit evt_languageChanged(LANGUAGE_CHINESE);
    m_title->setLanguage(LANGUAGE_CHINESE);
}

// ---- Factory reset, noise gate, versions ----------------------------------------------

void TitleCommands::factoryReset()
{
    qDebug() << "恢复出厂设置";
    StyleSheetRegistry& styles = StyleSheetRegistry::instance();
    const QString button = styles["WidgetDlgButton"];
    const QString label = styles["WidgetDlgResetLabel"];
    PromptLabel warning { WidgetTitle_2::tr("警告!"), QRect(139, 60, 208, 20), label };
    warning.centred = false;
    const PromptBox box { WidgetTitle_2::tr("  提示"), QSize(315, 194),
                          { { WidgetTitle_2::tr("该操作会恢复到出厂时的状态"), QRect(0, 90, 315, 20), label }, warning },
                          { { WidgetTitle_2::tr("确认"), QRect(23, 137, 120, 26), button },
                            { WidgetTitle_2::tr("取消"), QRect(166, 137, 120, 26), button } } };
    const int choice = ask(box);
    if (choice == GONE)
        return;
    // The choice is the button's place in the list above: 0 is the confirm button, and any other
    // answer counts as a cancel.
    if (choice == 0) {
        emitBusyBegin();
        // Emitted before the read of the view, which is meant to bring the settings as they are
        // after the reset.
        emit evt_dataChanged(newByteWrite(VALUE_TYPE_BYTE, Melkar_System_FactoryReset, FACTORY_RESET_CONFIRMATION));
        qDebug() << "恢复出厂设置" << FACTORY_RESET_CONFIRMATION;
        emitReadCurrentView();
        emit evt_resetUI();
        // The other view's settings are the factory's too.
        markCachesAfterLoad();
    } else {
        qDebug() << "取消";
    }
}

void TitleCommands::openNoiseGate()
{
    qDebug() << "噪声门阈值";
    StyleSheetRegistry& styles = StyleSheetRegistry::instance();
    auto* dialog = new DialogReset(m_title);
    // This pointer and m_noiseEdit are set only while the box is open. showNoiseGate and
    // writeNoiseGate test them to learn whether there is an edit to use.
    m_noiseDialog = dialog;

    auto* get = new PushButtonSystem(dialog);
    get->init(WidgetTitle_2::tr("获取"), 144, 70, 64, 26, styles["WidgetDlgButton"]);
    connect(get, &QPushButton::clicked, this, &TitleCommands::readNoiseGate);
    auto* set = new PushButtonSystem(dialog);
    set->init(WidgetTitle_2::tr("设置"), 219, 70, 64, 26, styles["WidgetDlgButton"]);
    // The click's flag only reaches the log.
    connect(set, &QPushButton::clicked, this, [this](bool checked) { writeNoiseGate(checked ? 1.0f : 0.0f); });

    ValueAttribute threshold;
    threshold.unit = WidgetTitle_2::tr("");
    threshold.max = 10000.0f;
    threshold.min = -10000.0f;
    threshold.value = m_title->usbGain();
    threshold.step = 0.1f;
    threshold.decimals = 1;
    threshold.valueType = VALUE_TYPE_FLOAT;
    m_noiseEdit = new LineEditNum(dialog);
    m_noiseEdit->init(32, 70, 101, 26, styles["WidgetDlgLineEdit"], threshold);
    m_noiseEdit->on_updateUi(NOISE_BOX_START_VALUE);

    // The threshold is measured on the high- or low-level input only.
    const int m = m_title->mainCombo()->index();
    const int x = m_title->mixerCombo()->index();
    const bool mainElsewhere = m == 0 || m == 1 || m == 4 || m == 5;
    const bool mixerElsewhere = x == 2 || x == 3 || x == 4;
    // Both sources must be elsewhere for the buttons to be disabled: main index 0 with mixer index
    // 2 disables them and shows the warning, while main index 2 with mixer index 2 leaves them
    // enabled.
    if (mainElsewhere && mixerElsewhere) {
        get->setEnabled(false);
        set->setEnabled(false);
        auto* warning = new Label(dialog);
        warning->init(WidgetTitle_2::tr("请在播放高/低电平时设置"), 0, 40, 315, 26,
                      styles["WidgetDlgTextWarn"]);
        warning->setAlignment(Qt::AlignCenter);
    }

    dialog->init(WidgetTitle_2::tr("  提示"), 0, 0, 315, 130);
    const int result = runModal(dialog);
    if (result == GONE)
        return;
    logResult(result);
    // Cleared before the event loop can carry out the deferred deletion, so a reply that comes
    // later finds null pointers and not a deleted edit.
    m_noiseDialog = nullptr;
    m_noiseEdit = nullptr;
}

// Only asks. The device's answer arrives later as an attribute reply in
// ScreenDispatch::on_updateUi.
void TitleCommands::readNoiseGate()
{
    qDebug() << "on_action_11Get";
    emit evt_dataChanged(newRequestData(Melkar_System_NoiseGate, VALUE_TYPE_NONE, DEVICE_COMMAND_READ));
}

void TitleCommands::writeNoiseGate(float clickFlag)
{
    qDebug() << "on_action_11Set" << clickFlag;
    // There is no threshold to send without the box, whose edit holds the only copy of what the
    // user typed.
    if (!m_noiseEdit)
        return;
    const float threshold = roundedToOneDecimal(m_noiseEdit->displayValue());
    qDebug() << "on_action_11Set = " << threshold;
    emit evt_dataChanged(newFloatWrite(Melkar_System_NoiseGate, threshold));
}

// A value that arrives while the box is closed is only logged, for instance the answer to the read
// that measureNoiseGate makes by itself.
void TitleCommands::showNoiseGate(float value)
{
    qDebug() << "on_action_11SetUIValue" << value;
    if (m_noiseDialog && m_noiseEdit)
        m_noiseEdit->setDisplayValue(value);
}

// The cast keeps the low byte only, so 1 is sent as 1 but 256 would be sent as 0.
void TitleCommands::enableNoiseGate(int value)
{
    emit evt_dataChanged(newByteWrite(VALUE_TYPE_BYTE, Melkar_System_NoiseEnable, uint8_t(value)));
}

// Runs in three steps on a timer: the start request at 0 ms, the check for an answer and the read
// of the threshold at 1000 ms, and the write of that threshold at 2000 ms. dialog may be null or
// close meanwhile; it is needed for the failure note alone, and the measurement goes on without
// it.
void TitleCommands::measureNoiseGate(DialogNoise* dialog)
{
    QPointer<DialogNoise> noise = dialog;
    if (noise)
        noise->failureNote()->hide();
    // Cleared before the request goes out, since a 1 left by an earlier measurement would pass for
    // an answer to this one.
    m_title->m_noiseAutoReply = 0;
    emit evt_dataChanged(newRequestData(Melkar_System_NoiseAuto, VALUE_TYPE_NONE, DEVICE_COMMAND_WRITE));

    // Each step gives the device a second to answer while the event loop runs on; a
    // new measurement replaces one under way.
    const quint64 run = ++m_noiseAutoRun;
    // The lambda keeps its own run number: if run 2 starts while run 1 waits, the timer of run 1
    // compares 1 with 2 and stops. The test is repeated in the second step, as a new run can begin
    // there too.
    ClockTimer::singleShot(NOISE_AUTO_WAIT_MS, this, [this, noise, run] {
        if (run != m_noiseAutoRun)
            return;
        // No answer within the wait ends the measurement, and no threshold is read or written.
        if (m_title->m_noiseAutoReply != 1) {
            if (noise)
                noise->failureNote()->show();
            return;
        }
        emit evt_dataChanged(newRequestData(Melkar_System_NoiseGate, VALUE_TYPE_NONE, DEVICE_COMMAND_READ));
        qDebug() << "on_action_11Get";
        ClockTimer::singleShot(NOISE_AUTO_WAIT_MS, this, [this, run] {
            if (run != m_noiseAutoRun)
                return;
            // Fetched only now, so that the answer to the read has had its second to reach the
            // title bar. The value goes out as it stands, without the rounding of writeNoiseGate.
            const float threshold = m_title->noiseThreshold();
            emit evt_dataChanged(newFloatWrite(Melkar_System_NoiseGate, threshold));
            qDebug() << "on_action_11Set = " << threshold;
        });
    });
}

void TitleCommands::showVersionBox(const QString& text)
{
    showMessageBox(m_title, WidgetTitle_2::tr("  提示"), text, QRect(1, 70, 315, 20));
}

void TitleCommands::showFirmwareVersion()
{
    qDebug() << "查看固件版本号";
    showVersionBox(deviceFirmwareVersion());
}

void TitleCommands::showSoftwareVersion()
{
    qDebug() << "查看软件版本号";
    showVersionBox(xmlConfig.GetUIConfigureAttributes("Fenlow").Software_Version);
}

// ---- Presets ----------------------------------------------------------------------------

void TitleCommands::openSave()
{
    qDebug() << "保存";
    auto* dialog = new DialogMode(m_title);
    m_saveDialog = dialog;
    dialog->setInputDataReady(m_title->inputCacheComplete());
    dialog->setOutputDataReady(m_title->outputCacheComplete());
    dialog->init(DialogMode::MODE_KIND_SAVE, m_title->currentPreset(), WidgetTitle_2::tr("  保存"),
                 WidgetTitle_2::tr("保存为内置音效："), WidgetTitle_2::tr("保存为电脑文件："), WidgetTitle_2::tr("导出"), 354, 166,
                 359, 231);
    // One choice acts, then closes the dialog.
    connect(dialog, &DialogMode::evt_click, this, &TitleCommands::saveFile);
    connect(dialog, &DialogMode::evt_modeClick, this, &TitleCommands::storePreset);
    // Qt calls the slots of a signal in the order of their connection, so the choice is carried
    // out before the dialog closes. Closing is by reject in this case too, so the result does not
    // tell a choice from a cancel.
    connect(dialog, &DialogMode::evt_click, dialog, &QDialog::reject);
    connect(dialog, &DialogMode::evt_modeClick, dialog, &QDialog::reject);
    dialog->retranslateHint(m_title->language());
    const int result = runModal(dialog);
    if (result == GONE)
        return;
    logResult(result);
    m_saveDialog = nullptr;
}

void TitleCommands::openCall()
{
    qDebug() << "调用";
    auto* dialog = new DialogMode(m_title);
    // Held while the dialog is open because a recall made from it runs inside its event loop,
    // where markCachesAfterLoad sets the flags of this very dialog. A factory reset finds null
    // here and skips that part.
    m_callDialog = dialog;
    dialog->init(DialogMode::MODE_KIND_RECALL, m_title->currentPreset(), WidgetTitle_2::tr("  调用"),
                 WidgetTitle_2::tr("调用内置音效："), WidgetTitle_2::tr("调用电脑文件："), WidgetTitle_2::tr("导入"), 354, 166,
                 359, 231);
    connect(dialog, &DialogMode::evt_click, this, &TitleCommands::loadFile);
    connect(dialog, &DialogMode::evt_modeClick, this, &TitleCommands::recallPreset);
    // Connected after loadFile and recallPreset, so these have finished when the dialog is told to
    // close.
    connect(dialog, &DialogMode::evt_click, dialog, &QDialog::reject);
    connect(dialog, &DialogMode::evt_modeClick, dialog, &QDialog::reject);
    const int result = runModal(dialog);
    if (result == GONE)
        return;
    logResult(result);
    m_callDialog = nullptr;
}

// The second argument of newPresetRequest tells a store (true) from a recall (false). num goes
// into the request unmasked; just the log drops the top bit, so 0x83 is logged as 3.
void TitleCommands::storePreset(int num)
{
    emit evt_dataChanged(newPresetRequest(num, true));
    qDebug() << "保存 " << (num & 0x7F);
}

void TitleCommands::saveFile(QString path)
{
    // Also covers a cancelled file box, whose empty answer exportScene passes on untested.
    if (path.isEmpty())
        return;
    // A path without the extension gets it: mix becomes mix.dat, while mix.dat stays as it is.
    if (!path.contains(QStringLiteral(".dat")))
        path += QStringLiteral(".dat");
    qDebug() << "导出路径" << path;
    emit evt_saveModeFile(path);
}

// The busy box and the clearing of the screens come first, then the recall, then the read. The
// recall has to precede the read, or the records would describe the settings it replaces.
void TitleCommands::recallPreset(int num)
{
    emitBusyBegin();
    emit evt_resetUI();
    emit evt_dataChanged(newPresetRequest(num, false));
    qDebug() << "调用 " << (num & 0x7F);
    emitReadCurrentView();
    markCachesAfterLoad();
}

void TitleCommands::loadFile(const QString& path)
{
    if (path.isEmpty())
        return;
    qDebug() << "导入路径：" << path;
    // The main window marks the caches when it takes the file.
    emit evt_loadModeFile(path);
}

// Only the view on screen is read again after a recall or a reset, so the other view's cache no
// longer counts as complete. With the input view shown, input becomes ready and output not; with
// the output view it is the reverse.
void TitleCommands::markCachesAfterLoad()
{
    const bool input = inputAndOutputMode.load();
    if (m_callDialog) {
        m_callDialog->resetDataReady();
        m_callDialog->setInputDataReady(input);
        m_callDialog->setOutputDataReady(!input);
    }
    // The preset image keeps the title bar's flags.
    emit evt_settingsReplaced();
}

void TitleCommands::importScene()
{
    qDebug() << "导入";
    const QString path = Prompt::current().fileName(m_title, Prompt::OPEN_FILE, WidgetTitle_2::tr("选择"), QString(),
                                                    PRESET_LOAD_FILTER);
    // A cancelled file box gives an empty path. It is tested here because the signal is emitted
    // directly, without passing through loadFile.
    if (path.isEmpty())
        return;
    qDebug() << "导入路径：" << path;
    emit evt_loadModeFile(path);
}

void TitleCommands::exportScene()
{
    qDebug() << "导出";
    saveFile(Prompt::current().fileName(m_title, Prompt::SAVE_FILE, WidgetTitle_2::tr("保存"), QString(),
                                        PRESET_SAVE_FILTER));
}

// Keeps the order of recallPreset between its two requests: the recall is emitted before the read
// that shows its outcome.
void TitleCommands::recallScene(int slot)
{
    emit evt_resetUI();
    emit evt_dataChanged(newPresetRequest(slot, false));
    qDebug() << "调用 " << slot;
    emitReadCurrentView();
}

// slot comes from a menu entry and lies between 1 and PRESET_SLOT_COUNT, so the log needs no mask
// as in storePreset.
void TitleCommands::storeScene(int slot)
{
    emit evt_dataChanged(newPresetRequest(slot, true));
    qDebug() << "保存 " << slot;
}

// ---- Commands the screens do not offer -------------------------------------------------

void TitleCommands::openBridge()
{
    qDebug() << "桥接";
    StyleSheetRegistry& styles = StyleSheetRegistry::instance();
    auto* dialog = new DialogBridge(m_title);
    auto* confirm = new PushButtonSystem(dialog);
    confirm->init(WidgetTitle_2::tr("确认"), 200, 168, 62, 20, styles["WidgetDlgButton"]);
    auto* cancel = new PushButtonSystem(dialog);
    cancel->init(WidgetTitle_2::tr("取消"), 351, 168, 62, 20, styles["WidgetDlgButton"]);
    connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    dialog->init(WidgetTitle_2::tr("  桥接"), 354, 166, 613, 232);
    const int result = runModal(dialog);
    if (result == GONE)
        return;
    if (result == QDialog::Accepted) {
        // Each flag belongs to a pair named by its first, odd channel: index 1 takes channel 3,
        // index 3 takes channel 7. The four are written before the signal, so a receiver sees a
        // complete set, and a cancel leaves them as they were.
        bridgePairFlags[0] = dialog->ch1Bridge();
        bridgePairFlags[1] = dialog->ch3Bridge();
        bridgePairFlags[2] = dialog->ch5Bridge();
        bridgePairFlags[3] = dialog->ch7Bridge();
        emit evt_bridgeChanged();
        qDebug() << "确定";
    } else {
        qDebug() << "取消";
    }
}

void TitleCommands::openInputGain(InputGain which)
{
    const InputGainBox& box = INPUT_GAIN_BOXES[which];
    // Read when the box opens, to give the slider its starting value. The order has to match
    // InputGain, as which indexes this list too.
    const float values[] = { m_title->highLevelGain(), m_title->bluetoothGain(), m_title->usbGain() };
    qDebug() << box.log;
    auto* dialog = new DialogReset(m_title);
    // The range and step of a channel gain, with the unit shown.
    ValueAttribute gain = channelGainAttribute(box.attrId, values[which]);
    gain.unit = QStringLiteral("dB");
    StyleSheetRegistry& styles = StyleSheetRegistry::instance();
    auto* group = new WidgetSliderGroup(dialog);
    group->init(QString(), 81, 46, 136, 45, styles["Slider_PF"], styles["LineEditSystemPass"], gain,
                styles["Slider_PF_on"]);
    // Each change is sent at once, so there is nothing to confirm, and closing the box does not
    // take back what has gone out.
    connect(group, &WidgetSliderGroup::evt_valueChanged, this,
            [this, which](float value) { sendInputGain(which, value); });
    dialog->init(WidgetTitle_2::tr(box.title), 0, 0, 315, 130);
    // GONE needs no test here, because nothing after the box uses a member.
    logResult(runModal(dialog));
}

// The device gets the gain with one decimal, so a slider value of 3.14 is sent and logged as 3.1.
void TitleCommands::sendInputGain(InputGain which, float value)
{
    const float gain = roundedToOneDecimal(value);
    emit evt_dataChanged(newFloatWrite(INPUT_GAIN_BOXES[which].attrId, gain));
    qDebug() << INPUT_GAIN_BOXES[which].sendLog << gain;
}

void TitleCommands::openKaraoke()
{
    // Stays a child of the title bar when closed; each trigger builds a new one.
    m_karaokeDialog = new DialogKGB(m_title);
    // One signal is connected to the other, so the dialog's requests go out as if this class had
    // made them.
    connect(m_karaokeDialog, &DialogKGB::dataChanged, this, &TitleCommands::evt_dataChanged);
    // Called directly and not through runModal, which would schedule the dialog for deletion when
    // it closes.
    m_karaokeDialog->exec();
}

// The cancel button ends the box with reject, which is the one result logged. No member is used
// after runModal, so GONE needs no separate branch.
void TitleCommands::openUpgrade()
{
    auto* dialog = new DialogUpgrade(m_title);
    connect(dialog->cancelButton(), &QPushButton::clicked, dialog, &QDialog::reject);
    dialog->init(0, 0, 350, 140);
    if (runModal(dialog) == QDialog::Rejected)
        qDebug() << "取消";
}
