#include "mainwindow/widgettitle_2.h"

#include "app/globalxmlconfiguration.h"
#include "app/stylesheetregistry.h"
#include "app/uiglobalconfig.h"
#include "channels/channelcontrols.h"
#include "channels/channelglobals.h"
#include "controls/combobox.h"
#include "controls/dialogreset.h"
#include "controls/label.h"
#include "controls/lineeditnum.h"
#include "controls/pushbutton.h"
#include "controls/pushbuttonconnect.h"
#include "controls/pushbuttonswitch.h"
#include "controls/widgetslidergroup.h"
#include "device/attributetable.h"
#include "device/channelrecords.h"
#include "device/devicevalues.h"
#include "device/requestbuilders.h"
#include "device/requestdata.h"
#include "routing/dialogbridge.h"
#include "routing/dialogkgb.h"
#include "routing/dialogmode.h"
#include "routing/dialognoise.h"
#include "upgrade/dialogupgrade.h"

#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QSignalBlocker>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtEndian>

uint8_t titlePictureSlot[TITLE_PICTURE_HEADER_SIZE + TITLE_PICTURE_SLOT_SIZE] = { 'T', 'B', 'S', 'L', 'O', 'T' };

namespace {

constexpr int MIXER_TO_MAIN_OFFSET = 2;  // mixer index i and main index i + 2 are one input
constexpr int PRESET_SLOT_COUNT = DialogMode::PRESET_SLOT_COUNT;
// The noise-gate box always opens with this value, whatever the device holds.
constexpr float NOISE_BOX_START_VALUE = -88.0f;
// Each step of the automatic noise-gate measurement waits this long for the device.
constexpr int NOISE_AUTO_WAIT_MS = 1000;

QString fixedOneDecimal(float value)
{
    return QString::number(double(value), 'f', 1);
}

// A value with one decimal, as the device takes the gains and the threshold.
float roundedToOneDecimal(float value)
{
    return fixedOneDecimal(value).toFloat();
}

// Main source items by index (attribute 43), then the mixer source items (44).
const char* const MAIN_SOURCE_TEXTS[] = { " 蓝牙", " U盘", " 高电平", " 低电平", " 光纤", " USB声卡" };
const char* const MAIN_SOURCE_ENGLISH[] = { " Bluetooth", " Usb disk", " High Level", " Low Level", " Opt", " USB" };
const char* const MIXER_SOURCE_TEXTS[] = { " 高电平", " 低电平", " 光纤", " USB声卡", " 关闭" };
const char* const MIXER_SOURCE_ENGLISH[] = { " High Level", " Low Level", " Opt", " USB", " Close" };
constexpr int MAIN_SOURCE_COUNT = 6;
constexpr int MIXER_SOURCE_COUNT = 5;

void runAndLog(QDialog* dialog)
{
    const int result = dialog->exec();
    if (result == 1)
        qDebug() << "确定";
    else if (result == 0)
        qDebug() << "取消";
}

} // namespace

WidgetTitle_2::WidgetTitle_2(QWidget* parent)
    : Widget(parent)
{
    StyleSheetRegistry& styles = StyleSheetRegistry::instance();

    m_bridgeButton = new PushButtonSystem(this);
    m_bridgeButton->init(tr("桥接"), 1036, 28, 49, 24, styles["WidgetTitleButton"]);
    m_bridgeButton->hide();
    connect(m_bridgeButton, &QPushButton::clicked, this, &WidgetTitle_2::on_pushbuttonBridgeClick);

    m_saveButton = new PushButtonSystem(this);
    m_saveButton->init(tr("保存"), 1092, 29, 47, 22, styles["WidgetTitleButton"]);
    connect(m_saveButton, &QPushButton::clicked, this, &WidgetTitle_2::on_pushbuttonSaveClick);

    m_callButton = new PushButtonSystem(this);
    m_callButton->init(tr("调用"), 1145, 29, 47, 22, styles["WidgetTitleButton"]);
    connect(m_callButton, &QPushButton::clicked, this, &WidgetTitle_2::on_pushbuttonCallClick);

    m_optionsButton = new PushButtonTitle(this);
    m_optionsButton->init(tr(" 选项"), 1020, 29, 66, 22, styles["WidgetTitleMenu"]);

    m_ioButton = new QPushButton(this);
    m_ioButton->setCheckable(true);
    m_ioButton->setChecked(false);
    m_ioButton->setFocusPolicy(Qt::NoFocus);
    m_ioButton->setText(tr("输出设置"));
    m_ioButton->setGeometry(876, 29, 66, 22);
    StyleSheetRegistry::apply(m_ioButton, styles["WidgetTitleInputAndOutputButton"]);
    connect(m_ioButton, &QPushButton::clicked, this, &WidgetTitle_2::on_pushbuttonInputAndOutputSettingClicked);

    m_routeSwitch = new PushButtonSwitch(this);
    m_routeSwitch->init(tr("路由设置"), 948, 29, 66, 22, styles["WidgetTitleRoute_ON"], styles["WidgetTitleRoute_OFF"],
                        byteSwitchAttribute(0));
    connect(m_routeSwitch, &QPushButton::clicked, this, &WidgetTitle_2::on_pushbuttonRouteClick);

    m_connectButton = new PushButtonConnect(this);
    m_connectButton->PushButton::init(QString(), 193, 29, 127, 22);
    m_connectButton->init(styles["WidgetTitleDisconnect"]);
    connect(m_connectButton, &PushButton::evt_dataChanged, this, &Widget::evt_dataChanged);
    connect(m_connectButton, &PushButton::evt_systemFunc, this, &Widget::evt_systemFunc);

    m_usbCombo = new Combobox(this);
    m_usbCombo->init(QString(), 326, 29, 80, 22, QString(), QStringList());
    connect(m_usbCombo, &Combobox::evt_indexChanged, this, &WidgetTitle_2::on_ComboboxUSBIndex);

    m_logoLabel = new Label(this);
    m_logoLabel->initRect(QString(), xmlConfig.GetUIWidgetAttributes("logo").rect, styles["WidgetTitleLogo"]);

    m_minimizeButton = new PushButtonTitle(this);
    m_minimizeButton->init(QString(), 1101, 4, 27, 22, styles["WidgetTitleSmall"]);
    connect(m_minimizeButton, &QPushButton::clicked, this, &WidgetTitle_2::onClicked);
    m_maximizeButton = new PushButtonTitle(this);
    m_maximizeButton->init(QString(), 1131, 4, 27, 22, styles["WidgetTitleBig"]);
    connect(m_maximizeButton, &QPushButton::clicked, this, &WidgetTitle_2::onClicked);
    m_closeButton = new PushButtonTitle(this);
    m_closeButton->init(QString(), 1161, 4, 27, 22, styles["WidgetTitleClose"]);
    connect(m_closeButton, &QPushButton::clicked, this, &WidgetTitle_2::onClicked);

    m_pictureLabel = new Label(this);
    m_pictureLabel->setGeometry(452, 5, 300, 50);

    m_mixerLabel = new Label(this);
    m_mixerLabel->init(tr("混音音源"), 687, 32, 80, 15, styles["WidgetTitleLabel"]);
    m_mainLabel = new Label(this);
    m_mainLabel->init(tr("主音源"), 466, 32, 80, 15, styles["WidgetTitleLabel"]);

    QStringList mixerItems;
    for (const char* text : MIXER_SOURCE_TEXTS)
        mixerItems << tr(text);
    // The source selectors reach into the free room on their right: the English items
    // need 96 pixels.
    m_mixerCombo = new Combobox(this);
    m_mixerCombo->init(QString(), 769, 29, 96, 22, QString(), mixerItems);
    connect(m_mixerCombo, &Combobox::evt_indexChanged, this, &WidgetTitle_2::on_coboboxIndex);

    QStringList mainItems;
    for (const char* text : MAIN_SOURCE_TEXTS)
        mainItems << tr(text);
    m_mainCombo = new Combobox(this);
    m_mainCombo->init(QString(), 548, 29, 96, 22, QString(), mainItems);
    connect(m_mainCombo, &Combobox::evt_indexChanged, this, &WidgetTitle_2::on_coboboxHighIndex);

    m_mixerLamp = new Label(this);
    m_mixerLamp->init(QString(), 660, 30, 20, 20, styles["WidgetTitleLabel_ON"]);
    m_mainLamp = new Label(this);
    m_mainLamp->init(QString(), 439, 30, 20, 20, styles["WidgetTitleLabel_OFF"]);

    m_dspSwitch = new PushButtonSwitch(this);
    m_dspSwitch->init(QString(), 925, 3, 70, 23, styles["PushButtonDSP_on"], styles["PushButtonDSP_off"],
                      byteSwitchAttribute(Melkar_System_DSPEnable, true));
    m_dspSwitch->hide();
    connect(m_dspSwitch, &PushButtonSwitch::evt_valueChanged, this, &WidgetTitle_2::on_SwitchChanged_DSP);

    m_dspLabel = new Label(this);
    m_dspLabel->init(QStringLiteral("DSP:"), 895, 10, 40, 12, styles["LabelText"]);
    m_dspLabel->hide();

    // Right-aligned in the free room left of the window buttons, in the warning colour:
    // the tip says why every control is disabled.
    m_tipLabel = new Label(this);
    m_tipLabel->init(QStringLiteral("DSP:"), 880, 4, 215, 22, styles["WidgetDlgTextWarn"]);
    m_tipLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_tipLabel->hide();

    buildMenus();
    resize(1200, 55);
}

WidgetTitle_2::~WidgetTitle_2()
{
    // The menus have no parent (a popup of its own); nothing else frees them.
    delete m_sceneMenu;
    delete m_sceneCallMenu;
    delete m_sceneSaveMenu;
    delete m_languageMenu;
    delete m_optionsMenu;
}

void WidgetTitle_2::buildMenus()
{
    const QString menuStyle = StyleSheetRegistry::instance()["WidgetTitleMenu"];

    m_optionsMenu = new QMenu;
    StyleSheetRegistry::apply(m_optionsMenu, menuStyle);
    m_languageMenu = new QMenu;
    StyleSheetRegistry::apply(m_languageMenu, menuStyle);

    m_actionLanguage = new QAction(tr("  语言"), m_optionsMenu);
    m_actionLanguage->setMenu(m_languageMenu);
    m_actionFactoryReset = new QAction(tr("  恢复出厂设置"), m_optionsMenu);
    m_actionNoise = new QAction(tr("  噪声门阈值"), m_optionsMenu);
    m_actionFirmwareVersion = new QAction(tr("  查看固件版本号"), m_optionsMenu);
    m_actionSoftwareVersion = new QAction(tr("  查看软件版本号"), m_optionsMenu);
    // Built but placed in no menu.
    m_actionUpgrade = new QAction(tr("  固件升级"), m_optionsMenu);
    m_actionKaraoke = new QAction(tr("  K歌宝"), m_optionsMenu);
    m_optionsMenu->addAction(m_actionLanguage);
    m_optionsMenu->addAction(m_actionFactoryReset);
    m_optionsMenu->addAction(m_actionNoise);
    m_optionsMenu->addAction(m_actionFirmwareVersion);
    m_optionsMenu->addAction(m_actionSoftwareVersion);
    connect(m_actionLanguage, &QAction::triggered, this, &WidgetTitle_2::on_action_1);
    connect(m_actionFactoryReset, &QAction::triggered, this, &WidgetTitle_2::on_action_2);
    connect(m_actionNoise, &QAction::triggered, this, &WidgetTitle_2::on_action_11);
    connect(m_actionFirmwareVersion, &QAction::triggered, this, &WidgetTitle_2::on_action_3);
    connect(m_actionSoftwareVersion, &QAction::triggered, this, &WidgetTitle_2::on_action_4);
    connect(m_actionUpgrade, &QAction::triggered, this, &WidgetTitle_2::on_action_5);
    connect(m_actionKaraoke, &QAction::triggered, this, &WidgetTitle_2::on_action_KGB);

    m_actionEnglish = new QAction(QStringLiteral("  English"), m_languageMenu);
    m_actionChinese = new QAction(QStringLiteral("  中文"), m_languageMenu);
    m_languageMenu->addAction(m_actionEnglish);
    m_languageMenu->addAction(m_actionChinese);
    connect(m_actionEnglish, &QAction::triggered, this, &WidgetTitle_2::on_action_6);
    connect(m_actionChinese, &QAction::triggered, this, &WidgetTitle_2::on_action_7);

    m_optionsButton->setMenu(m_optionsMenu);

    // The scene menu is attached to nothing.
    m_sceneMenu = new QMenu;
    StyleSheetRegistry::apply(m_sceneMenu, menuStyle);
    m_sceneCallMenu = new QMenu;
    StyleSheetRegistry::apply(m_sceneCallMenu, menuStyle);
    m_sceneSaveMenu = new QMenu;
    StyleSheetRegistry::apply(m_sceneSaveMenu, menuStyle);
    m_actionSceneCall = new QAction(tr(" 调用"), m_optionsMenu);
    m_actionSceneCall->setMenu(m_sceneCallMenu);
    m_actionSceneSave = new QAction(tr(" 保存"), m_optionsMenu);
    m_actionSceneSave->setMenu(m_sceneSaveMenu);
    m_actionSceneImport = new QAction(tr(" 导入"), m_optionsMenu);
    m_actionSceneExport = new QAction(tr(" 导出"), m_optionsMenu);
    m_sceneMenu->addAction(m_actionSceneCall);
    m_sceneMenu->addAction(m_actionSceneSave);
    m_sceneMenu->addAction(m_actionSceneImport);
    m_sceneMenu->addAction(m_actionSceneExport);
    connect(m_actionSceneImport, &QAction::triggered, this, &WidgetTitle_2::on_actionScene_3);
    connect(m_actionSceneExport, &QAction::triggered, this, &WidgetTitle_2::on_actionScene_4);

    void (WidgetTitle_2::*const callSlots[PRESET_SLOT_COUNT])() = {
        &WidgetTitle_2::on_actionScene_5, &WidgetTitle_2::on_actionScene_6, &WidgetTitle_2::on_actionScene_7,
        &WidgetTitle_2::on_actionScene_8, &WidgetTitle_2::on_actionScene_9, &WidgetTitle_2::on_actionScene_10,
    };
    void (WidgetTitle_2::*const saveSlots[PRESET_SLOT_COUNT])() = {
        &WidgetTitle_2::on_actionScene_11, &WidgetTitle_2::on_actionScene_12, &WidgetTitle_2::on_actionScene_13,
        &WidgetTitle_2::on_actionScene_14, &WidgetTitle_2::on_actionScene_15, &WidgetTitle_2::on_actionScene_16,
    };
    for (int i = 0; i < PRESET_SLOT_COUNT; ++i) {
        const QString number = QStringLiteral("  %1").arg(i + 1);
        m_sceneCallActions[i] = m_sceneCallMenu->addAction(number);
        connect(m_sceneCallActions[i], &QAction::triggered, this, callSlots[i]);
        m_sceneSaveActions[i] = m_sceneSaveMenu->addAction(number);
        connect(m_sceneSaveActions[i], &QAction::triggered, this, saveSlots[i]);
    }
}

// ---- Requests ---------------------------------------------------------------------------

void WidgetTitle_2::emitRequest(RequestData* data)
{
    emit evt_dataChanged(data);
}

void WidgetTitle_2::emitBusyBegin()
{
    auto* data = new SystemData;
    data->senderTag = 0;
    data->function = SYSTEM_FUNCTION_BUSY_BEGIN;
    emit evt_tUI(data);
}

void WidgetTitle_2::emitReadCurrentView()
{
    emit evt_systemFunc(newReadViewModules(), false);
}

// ---- Window buttons and dragging -----------------------------------------------------

void WidgetTitle_2::onClicked()
{
    QWidget* w = window();
    if (!w->windowFlags().testFlag(Qt::Window))
        return;
    QObject* button = sender();
    if (button == m_minimizeButton)
        w->showMinimized();
    else if (button == m_maximizeButton)
        w->isMaximized() ? w->showNormal() : w->showMaximized();
    else if (button == m_closeButton)
        w->close();
}

void WidgetTitle_2::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_lastGlobalPos = QPoint(qRound(event->screenPos().x()), qRound(event->screenPos().y()));
    }
    Widget::mousePressEvent(event);
}

void WidgetTitle_2::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging) {
        const QPoint cursor(qRound(event->screenPos().x()), qRound(event->screenPos().y()));
        if (QWidget* w = parentWidget())
            w->move(w->pos() + cursor - m_lastGlobalPos);
        m_lastGlobalPos = cursor;
    }
    Widget::mouseMoveEvent(event);
}

void WidgetTitle_2::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    Widget::mouseReleaseEvent(event);
}

void WidgetTitle_2::mouseDoubleClickEvent(QMouseEvent* event)
{
    Q_UNUSED(event)
    m_maximizeButton->click();
}

// ---- Connection ---------------------------------------------------------------------

void WidgetTitle_2::setConnectStatus(bool connected)
{
    // Without a link no source is known to be playing.
    if (!connected) {
        const QString dark = StyleSheetRegistry::instance()["WidgetTitleLabel_OFF"];
        StyleSheetRegistry::apply(m_mixerLamp, dark);
        StyleSheetRegistry::apply(m_mainLamp, dark);
    }
    m_connectButton->on_statusChanged(connected);
}

bool WidgetTitle_2::isConnected() const
{
    return m_connectButton->state() == PushButtonConnect::STATE_CONNECTED;
}

void WidgetTitle_2::setConnectEnabled(bool enabled)
{
    m_connectButton->setEnabled(enabled);
}

void WidgetTitle_2::setUsbDeviceCount(int count, int current)
{
    // The refill passes through other indexes on its way: none of them is a choice.
    {
        const QSignalBlocker blocker(m_usbCombo);
        m_usbCombo->clear();
        QStringList items;
        for (int n = 1; n <= count; ++n)
            items << QStringLiteral("USB%1").arg(n);
        m_usbCombo->addItems(items);
        m_usbCombo->setCurrentIndex(count > 0 ? qBound(0, current, count - 1) : -1);
    }
    qDebug() << "on_ComboboxUSBIndex" << m_usbCombo->currentIndex();
    UIGlobalConfig::instance()->setUsbIndex(m_usbCombo->currentIndex());
}

void WidgetTitle_2::on_ComboboxUSBIndex(int index)
{
    qDebug() << "on_ComboboxUSBIndex" << index;
    UIGlobalConfig::instance()->setUsbIndex(index);
}

// ---- Sources ----------------------------------------------------------------------------

void WidgetTitle_2::on_coboboxHighIndex(int index)
{
    // Main and mixer source may not name the same input: a colliding choice is not
    // written; the device's answer to the read puts the selector back.
    if (index == m_mixerCombo->index() + MIXER_TO_MAIN_OFFSET) {
        emitRequest(newRequestData(Melkar_System_MainSource, VALUE_TYPE_NONE, DEVICE_COMMAND_READ));
        return;
    }
    qDebug() << "on_coboboxHighIndex = " << index;
    emitRequest(newByteWrite(VALUE_TYPE_BYTE, Melkar_System_MainSource, uint8_t(index)));
}

void WidgetTitle_2::on_coboboxIndex(int index)
{
    if (m_mainCombo->index() == index + MIXER_TO_MAIN_OFFSET) {
        emitRequest(newRequestData(Melkar_System_MixerSource, VALUE_TYPE_NONE, DEVICE_COMMAND_READ));
        return;
    }
    qDebug() << "on_coboboxIndex = " << index;
    emitRequest(newByteWrite(VALUE_TYPE_BYTE, Melkar_System_MixerSource, uint8_t(index)));
    emit evt_soundSourceChanged(index);
}

void WidgetTitle_2::on_coboboxIndex1(int index)
{
    // The source-mode selector that would call this is never built.
    emitRequest(newByteWrite(VALUE_TYPE_BYTE, 25, uint8_t(index)));
    qDebug() << "on_coboboxIndex = " << index;
    emit evt_soundSourceChanged(index);
}

void WidgetTitle_2::setSourceIndices(int mainIndex, int mixerIndex)
{
    m_mixerCombo->setCurrentIndexNoEmit(mixerIndex);
    m_mainCombo->setCurrentIndexNoEmit(mainIndex);
}

void WidgetTitle_2::setMainSourceIndex(int index)
{
    m_mainCombo->setCurrentIndexNoEmit(index);
}

void WidgetTitle_2::setMixerSourceIndex(int index)
{
    m_mixerCombo->setCurrentIndexNoEmit(index);
}

void WidgetTitle_2::setActiveSource(quint32 status)
{
    StyleSheetRegistry& styles = StyleSheetRegistry::instance();
    m_activeSource = int((status >> 8) & 0xFF);
    const int index = int((status >> 16) & 0xFF);
    const bool mixer = m_activeSource == 1;
    // Every heartbeat comes here; setting a sheet re-polishes even when it is the same.
    const auto light = [](Label* lamp, const QString& sheet) {
        if (StyleSheetRegistry::applied(lamp) != sheet)
            StyleSheetRegistry::apply(lamp, sheet);
    };
    light(m_mixerLamp, styles[mixer ? "WidgetTitleLabel_ON" : "WidgetTitleLabel_OFF"]);
    light(m_mainLamp, styles[mixer ? "WidgetTitleLabel_OFF" : "WidgetTitleLabel_ON"]);
    if (mixer)
        m_mixerCombo->setCurrentIndexNoEmit(index);
    else
        m_mainCombo->setCurrentIndexNoEmit(index);
}

// ---- View, routing, DSP ------------------------------------------------------------------

void WidgetTitle_2::applyViewToggleText()
{
    const bool input = m_ioButton->isChecked();
    if (m_language == LANGUAGE_CHINESE)
        m_ioButton->setText(input ? tr("输入设置") : tr("输出设置"));
    else
        m_ioButton->setText(input ? tr("Input") : tr("Output"));
}

void WidgetTitle_2::on_pushbuttonInputAndOutputSettingClicked()
{
    const bool checked = m_ioButton->isChecked();
    applyViewToggleText();
    emit evt_inputAndOutputClicked(checked);
    if (checked) {
        // No routing page in the input view.
        m_routeSwitch->setEnabled(false);
        m_routeSwitch->setValue(0);
        m_routeSwitch->applyOffStyle();
        emit evt_routeDisabled(true);
    } else {
        m_routeSwitch->setEnabled(true);
        emit evt_routeDisabled(false);
    }
}

void WidgetTitle_2::on_pushbuttonRouteClick()
{
    qDebug() << "路由设置";
    emit evt_routeSwitch(m_routeSwitch->value() != 0);
}

void WidgetTitle_2::setDspControlsEnabled(bool enabled)
{
    if (!enabled && m_routeSwitch->value() == 1)
        m_routeSwitch->click();
    m_routeSwitch->setEnabled(enabled);
    m_mixerCombo->setEnabled(enabled);
}

void WidgetTitle_2::setDspSwitchState(int value)
{
    if (value == 0 || value == 1)
        m_dspSwitch->setValue(uint8_t(value));
}

void WidgetTitle_2::on_SwitchChanged_DSP()
{
    const int value = m_dspSwitch->value();
    emitRequest(newByteWrite(m_dspSwitch->valueType(), m_dspSwitch->attributeId(), uint8_t(value)));
    qDebug() << "on_SwitchChanged_DSP" << value;
    emit evt_DSPSwitch(value);
}

void WidgetTitle_2::showTip(int milliseconds, const QString& text)
{
    m_tipLabel->setText(text);
    m_tipLabel->show();
    // Each call has its own timer; it hides whatever tip is shown when it fires.
    if (milliseconds > 0)
        QTimer::singleShot(milliseconds, this, &WidgetTitle_2::on_timeoutTips);
}

void WidgetTitle_2::on_timeoutTips()
{
    m_tipLabel->hide();
}

// ---- Device values --------------------------------------------------------------------

void WidgetTitle_2::updatePresetMarks(int preset)
{
    m_currentPreset = preset;
    for (int i = 0; i < PRESET_SLOT_COUNT; ++i) {
        const QString number = QStringLiteral("  %1").arg(i + 1);
        m_sceneCallActions[i]->setText(number);
        m_sceneSaveActions[i]->setText(number);
    }
    if (preset >= 1 && preset <= PRESET_SLOT_COUNT)
        m_sceneCallActions[preset - 1]->setText(QStringLiteral("  %1 √").arg(preset));
}

void WidgetTitle_2::updateModuleInfo(const SystemRecord& record)
{
    QByteArray text = record.text();
    const int zero = text.indexOf('\0');
    if (zero >= 0)
        text.truncate(zero);
    m_moduleInfoText = QString::fromUtf8(text);
    qDebug() << "updateModuleInfo text" << m_moduleInfoText;
    m_highLevelGain = record.highLevelGain();
    m_bluetoothGain = record.bluetoothGain();
    m_usbGain = record.usbGain();
    m_noiseThreshold = record.noiseGate();
}

void WidgetTitle_2::paintTitlePicture()
{
    m_pictureLabel->hide();
    quint32 length = qFromLittleEndian<quint32>(titlePictureSlot + 6);
    if (length == 0 || length > quint32(TITLE_PICTURE_SLOT_SIZE))
        return;
    const QImage image = QImage::fromData(titlePictureSlot + TITLE_PICTURE_HEADER_SIZE, int(length));
    if (image.isNull())
        return;
    const QPixmap pixmap = QPixmap::fromImage(image).scaled(m_pictureLabel->size(), Qt::IgnoreAspectRatio,
                                                            Qt::FastTransformation);
    m_pictureLabel->setAutoFillBackground(true);
    QPalette palette = m_pictureLabel->palette();
    palette.setBrush(m_pictureLabel->backgroundRole(), QBrush(pixmap));
    m_pictureLabel->setPalette(palette);
    m_pictureLabel->show();
}

// ---- Language -------------------------------------------------------------------------

void WidgetTitle_2::on_action_1()
{
    qDebug() << "Enclish";
}

void WidgetTitle_2::on_action_6()
{
    qDebug() << "English";
    if (!m_translator.load(QStringLiteral(":/res/tr/english.qm")))
        qDebug() << "english.qm not loaded";
    QCoreApplication::installTranslator(&m_translator);
    emit evt_languageChanged(LANGUAGE_ENGLISH);
    m_language = LANGUAGE_ENGLISH;
    applyViewToggleText();
}

void WidgetTitle_2::on_action_7()
{
    qDebug() << "中文";
    QCoreApplication::removeTranslator(&m_translator);
    emit evt_languageChanged(LANGUAGE_CHINESE);
    m_language = LANGUAGE_CHINESE;
    applyViewToggleText();
}

void WidgetTitle_2::retranslateUi(LANGUAGE_NUM language)
{
    m_saveButton->setText(tr("保存"));
    m_callButton->setText(tr("调用"));

    // The captions and items have no entries of their own in the translation file.
    const bool english = language == LANGUAGE_ENGLISH;
    m_mixerLabel->setText(english ? tr("Mixer source") : tr("混音音源"));
    m_mainLabel->setText(english ? tr("Main source") : tr("主音源"));
    for (int i = 0; i < MIXER_SOURCE_COUNT; ++i)
        m_mixerCombo->setItemText(i, tr(english ? MIXER_SOURCE_ENGLISH[i] : MIXER_SOURCE_TEXTS[i]));
    for (int i = 0; i < MAIN_SOURCE_COUNT; ++i)
        m_mainCombo->setItemText(i, tr(english ? MAIN_SOURCE_ENGLISH[i] : MAIN_SOURCE_TEXTS[i]));

    m_optionsButton->setText(tr(" 选项"));
    m_actionLanguage->setText(tr("  语言"));
    m_actionFactoryReset->setText(tr("  恢复出厂设置"));
    m_actionFirmwareVersion->setText(tr("  查看固件版本号"));
    m_actionSoftwareVersion->setText(tr("  查看软件版本号"));
    m_actionUpgrade->setText(tr("  固件升级"));
    m_actionNoise->setText(tr("  噪声门阈值"));

    m_routeSwitch->setText(tr("路由设置"));

    m_actionSceneCall->setText(tr("  调用"));
    m_actionSceneSave->setText(tr("  保存"));
    m_actionSceneImport->setText(tr("  导入"));
    m_actionSceneExport->setText(tr("  导出"));

    m_connectButton->retranslate(language);
}

// ---- Factory reset, noise gate, versions ----------------------------------------------

void WidgetTitle_2::on_action_2()
{
    qDebug() << "恢复出厂设置";
    StyleSheetRegistry& styles = StyleSheetRegistry::instance();
    auto* dialog = new DialogReset(this);
    auto* confirm = new PushButtonSystem(dialog);
    confirm->init(tr("确认"), 23, 137, 120, 26, styles["WidgetDlgButton"]);
    auto* cancel = new PushButtonSystem(dialog);
    cancel->init(tr("取消"), 166, 137, 120, 26, styles["WidgetDlgButton"]);
    connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    dialog->init(tr("  提示"), 0, 0, 315, 194);
    auto* text = new Label(dialog);
    text->init(tr("该操作会恢复到出厂时的状态"), 0, 90, dialog->width(), 20, styles["WidgetDlgResetLabel"]);
    text->setAlignment(Qt::AlignCenter);
    auto* warning = new Label(dialog);
    warning->init(tr("警告!"), 139, 60, 208, 20, styles["WidgetDlgResetLabel"]);

    QPointer<WidgetTitle_2> self(this);
    const int result = dialog->exec();
    if (!self)
        return;
    if (result == QDialog::Accepted) {
        emitBusyBegin();
        emitRequest(newByteWrite(VALUE_TYPE_BYTE, Melkar_System_FactoryReset, FACTORY_RESET_CONFIRMATION));
        qDebug() << "恢复出厂设置" << FACTORY_RESET_CONFIRMATION;
        emitReadCurrentView();
        emit evt_resetUI();
    } else {
        qDebug() << "取消";
    }
    dialog->deleteLater();
}

void WidgetTitle_2::on_action_11()
{
    qDebug() << "噪声门阈值";
    StyleSheetRegistry& styles = StyleSheetRegistry::instance();
    auto* dialog = new DialogReset(this);
    m_noiseDialog = dialog;

    auto* get = new PushButtonSystem(dialog);
    get->init(tr("获取"), 144, 70, 64, 26, styles["WidgetDlgButton"]);
    connect(get, &QPushButton::clicked, this, &WidgetTitle_2::on_action_11Get);
    auto* set = new PushButtonSystem(dialog);
    set->init(tr("设置"), 219, 70, 64, 26, styles["WidgetDlgButton"]);
    // The click's flag only reaches the log.
    connect(set, &QPushButton::clicked, this, [this](bool checked) { on_action_11Set(checked ? 1.0f : 0.0f); });

    ValueAttribute threshold;
    threshold.unit = tr("");
    threshold.max = 10000.0f;
    threshold.min = -10000.0f;
    threshold.value = m_usbGain;
    threshold.step = 0.1f;
    threshold.decimals = 1;
    threshold.valueType = VALUE_TYPE_FLOAT;
    m_noiseEdit = new LineEditNum(dialog);
    m_noiseEdit->init(32, 70, 101, 26, styles["WidgetDlgLineEdit"], threshold);
    m_noiseEdit->on_updateUi(NOISE_BOX_START_VALUE);

    // The threshold is measured on the high- or low-level input only.
    const int m = m_mainCombo->index();
    const int x = m_mixerCombo->index();
    const bool mainElsewhere = m == 0 || m == 1 || m == 4 || m == 5;
    const bool mixerElsewhere = x == 2 || x == 3 || x == 4;
    if (mainElsewhere && mixerElsewhere) {
        get->setEnabled(false);
        set->setEnabled(false);
        auto* warning = new Label(dialog);
        warning->init(tr("请在播放高/低电平时设置"), 0, 40, 315, 26, styles["WidgetDlgTextWarn"]);
        warning->setAlignment(Qt::AlignCenter);
    }

    dialog->init(tr("  提示"), 0, 0, 315, 130);
    QPointer<WidgetTitle_2> self(this);
    runAndLog(dialog);
    if (!self)
        return;
    m_noiseDialog = nullptr;
    m_noiseEdit = nullptr;
    dialog->deleteLater();
}

void WidgetTitle_2::on_action_11Get()
{
    qDebug() << "on_action_11Get";
    emitRequest(newRequestData(Melkar_System_NoiseGate, VALUE_TYPE_NONE, DEVICE_COMMAND_READ));
}

void WidgetTitle_2::on_action_11Set(float value)
{
    qDebug() << "on_action_11Set" << value;
    if (!m_noiseEdit)
        return;
    const float threshold = roundedToOneDecimal(m_noiseEdit->displayValue());
    qDebug() << "on_action_11Set = " << threshold;
    emitRequest(newFloatWrite(Melkar_System_NoiseGate, threshold));
}

void WidgetTitle_2::on_action_11SetUIValue(float value)
{
    qDebug() << "on_action_11SetUIValue" << value;
    if (m_noiseDialog && m_noiseEdit)
        m_noiseEdit->setDisplayValue(value);
}

void WidgetTitle_2::on_noiseEnable(int value)
{
    emitRequest(newByteWrite(VALUE_TYPE_BYTE, Melkar_System_NoiseEnable, uint8_t(value)));
}

void WidgetTitle_2::on_noiseAuto()
{
    QPointer<DialogNoise> noise = qobject_cast<DialogNoise*>(sender());
    if (noise)
        noise->failureNote()->hide();
    m_noiseAutoReply = 0;
    emitRequest(newRequestData(Melkar_System_NoiseAuto, VALUE_TYPE_NONE, DEVICE_COMMAND_WRITE));

    // Each step gives the device a second to answer while the event loop runs on; a
    // new measurement replaces one under way.
    const quint64 run = ++m_noiseAutoRun;
    QTimer::singleShot(NOISE_AUTO_WAIT_MS, Qt::PreciseTimer, this, [this, noise, run] {
        if (run != m_noiseAutoRun)
            return;
        if (m_noiseAutoReply != 1) {
            if (noise)
                noise->failureNote()->show();
            return;
        }
        emitRequest(newRequestData(Melkar_System_NoiseGate, VALUE_TYPE_NONE, DEVICE_COMMAND_READ));
        qDebug() << "on_action_11Get";
        QTimer::singleShot(NOISE_AUTO_WAIT_MS, Qt::PreciseTimer, this, [this, run] {
            if (run != m_noiseAutoRun)
                return;
            emitRequest(newFloatWrite(Melkar_System_NoiseGate, m_noiseThreshold));
            qDebug() << "on_action_11Set = " << m_noiseThreshold;
        });
    });
}

void WidgetTitle_2::showVersionBox(const QString& text)
{
    auto* dialog = new DialogReset(this);
    auto* label = new Label(dialog);
    label->init(text, 1, 70, 315, 20, StyleSheetRegistry::instance()["WidgetDlgResetLabel"]);
    label->setAlignment(Qt::AlignCenter);
    dialog->init(tr("  提示"), 0, 0, 315, 130);
    QPointer<WidgetTitle_2> self(this);
    runAndLog(dialog);
    if (self)
        dialog->deleteLater();
}

void WidgetTitle_2::on_action_3()
{
    qDebug() << "查看固件版本号";
    showVersionBox(deviceFirmwareVersion());
}

void WidgetTitle_2::on_action_4()
{
    qDebug() << "查看软件版本号";
    showVersionBox(xmlConfig.GetUIConfigureAttributes("Fenlow").Software_Version);
}

// ---- Presets ----------------------------------------------------------------------------

void WidgetTitle_2::on_pushbuttonSaveClick()
{
    qDebug() << "保存";
    auto* dialog = new DialogMode(this);
    m_saveDialog = dialog;
    dialog->setInputDataReady(m_inputCacheComplete);
    dialog->setOutputDataReady(m_outputCacheComplete);
    dialog->init(DialogMode::MODE_KIND_SAVE, m_currentPreset, tr("  保存"), tr("保存为内置音效："), tr("保存为电脑文件："),
                 tr("导出"), 354, 166, 359, 231);
    // One choice acts, then closes the dialog.
    connect(dialog, &DialogMode::evt_click, this, &WidgetTitle_2::on_SaveClick);
    connect(dialog, &DialogMode::evt_modeClick, this, &WidgetTitle_2::on_SaveModeClick);
    connect(dialog, &DialogMode::evt_click, dialog, &QDialog::reject);
    connect(dialog, &DialogMode::evt_modeClick, dialog, &QDialog::reject);
    dialog->retranslateHint(m_language);
    QPointer<WidgetTitle_2> self(this);
    runAndLog(dialog);
    if (!self)
        return;
    m_saveDialog = nullptr;
    dialog->deleteLater();
}

void WidgetTitle_2::on_pushbuttonCallClick()
{
    qDebug() << "调用";
    auto* dialog = new DialogMode(this);
    m_callDialog = dialog;
    dialog->init(DialogMode::MODE_KIND_RECALL, m_currentPreset, tr("  调用"), tr("调用内置音效："), tr("调用电脑文件："),
                 tr("导入"), 354, 166, 359, 231);
    connect(dialog, &DialogMode::evt_click, this, &WidgetTitle_2::on_CallClick);
    connect(dialog, &DialogMode::evt_modeClick, this, &WidgetTitle_2::on_CallModeClick);
    connect(dialog, &DialogMode::evt_click, dialog, &QDialog::reject);
    connect(dialog, &DialogMode::evt_modeClick, dialog, &QDialog::reject);
    QPointer<WidgetTitle_2> self(this);
    runAndLog(dialog);
    if (!self)
        return;
    m_callDialog = nullptr;
    dialog->deleteLater();
}

void WidgetTitle_2::on_SaveModeClick(int num)
{
    emitRequest(newPresetRequest(num, true));
    qDebug() << "保存 " << (num & 0x7F);
}

void WidgetTitle_2::on_SaveClick(QString str)
{
    if (str.isEmpty())
        return;
    if (!str.contains(QStringLiteral(".dat")))
        str += QStringLiteral(".dat");
    qDebug() << "导出路径" << str;
    emit evt_saveModeFile(str);
}

void WidgetTitle_2::on_CallModeClick(int num)
{
    emitBusyBegin();
    emit evt_resetUI();
    emitRequest(newPresetRequest(num, false));
    qDebug() << "调用 " << (num & 0x7F);
    emitReadCurrentView();
    markCachesAfterLoad();
}

void WidgetTitle_2::on_CallClick(QString str)
{
    if (str.isEmpty())
        return;
    qDebug() << "导入路径：" << str;
    // The main window marks the caches when it takes the file.
    emit evt_loadModeFile(str);
}

void WidgetTitle_2::markCachesAfterLoad()
{
    const bool input = inputAndOutputMode.load();
    if (m_callDialog) {
        m_callDialog->resetDataReady();
        m_callDialog->setInputDataReady(input);
        m_callDialog->setOutputDataReady(!input);
    }
    m_inputCacheComplete = input;
    m_outputCacheComplete = !input;
}

QString WidgetTitle_2::chooseFile(bool save, const QString& caption, const QString& filter)
{
    if (save)
        return QFileDialog::getSaveFileName(this, caption, QString(), filter);
    return QFileDialog::getOpenFileName(this, caption, QString(), filter);
}

void WidgetTitle_2::on_actionScene_3()
{
    qDebug() << "导入";
    const QString path = chooseFile(false, tr("选择"), PRESET_LOAD_FILTER);
    if (path.isEmpty())
        return;
    qDebug() << "导入路径：" << path;
    emit evt_loadModeFile(path);
}

void WidgetTitle_2::on_actionScene_4()
{
    qDebug() << "导出";
    on_SaveClick(chooseFile(true, tr("保存"), PRESET_SAVE_FILTER));
}

void WidgetTitle_2::recallScene(int slot)
{
    emit evt_resetUI();
    emitRequest(newPresetRequest(slot, false));
    qDebug() << "调用 " << slot;
    emitReadCurrentView();
}

void WidgetTitle_2::storeScene(int slot)
{
    emitRequest(newPresetRequest(slot, true));
    qDebug() << "保存 " << slot;
}

// ---- Commands the screens do not offer -------------------------------------------------

void WidgetTitle_2::on_pushbuttonBridgeClick()
{
    qDebug() << "桥接";
    StyleSheetRegistry& styles = StyleSheetRegistry::instance();
    auto* dialog = new DialogBridge(this);
    auto* confirm = new PushButtonSystem(dialog);
    confirm->init(tr("确认"), 200, 168, 62, 20, styles["WidgetDlgButton"]);
    auto* cancel = new PushButtonSystem(dialog);
    cancel->init(tr("取消"), 351, 168, 62, 20, styles["WidgetDlgButton"]);
    connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    dialog->init(tr("  桥接"), 354, 166, 613, 232);
    QPointer<WidgetTitle_2> self(this);
    const int result = dialog->exec();
    if (!self)
        return;
    if (result == QDialog::Accepted) {
        bridgePairFlags[0] = dialog->ch1Bridge();
        bridgePairFlags[1] = dialog->ch3Bridge();
        bridgePairFlags[2] = dialog->ch5Bridge();
        bridgePairFlags[3] = dialog->ch7Bridge();
        emit evt_bridgeChanged();
        qDebug() << "确定";
    } else {
        qDebug() << "取消";
    }
    dialog->deleteLater();
}

void WidgetTitle_2::openGainBox(int attrId, const QString& title, float value, void (WidgetTitle_2::*slot)(float))
{
    auto* dialog = new DialogReset(this);
    // The range and step of a channel gain, with the unit shown.
    ValueAttribute gain = channelGainAttribute(attrId, value);
    gain.unit = QStringLiteral("dB");
    StyleSheetRegistry& styles = StyleSheetRegistry::instance();
    auto* group = new WidgetSliderGroup(dialog);
    group->init(QString(), 81, 46, 136, 45, styles["Slider_PF"], styles["LineEditSystemPass"], gain,
                styles["Slider_PF_on"]);
    connect(group, &WidgetSliderGroup::evt_valueChanged, this, slot);
    dialog->init(title, 0, 0, 315, 130);
    QPointer<WidgetTitle_2> self(this);
    runAndLog(dialog);
    if (self)
        dialog->deleteLater();
}

void WidgetTitle_2::on_action_8()
{
    qDebug() << "高电平信号增益";
    openGainBox(Melkar_System_HighLevelGain, tr("  高电平信号增益"), m_highLevelGain, &WidgetTitle_2::on_sliderChanged_1);
}

void WidgetTitle_2::on_action_9()
{
    qDebug() << "蓝牙信号增益";
    openGainBox(Melkar_System_BluetoothGain, tr("  蓝牙信号增益"), m_bluetoothGain, &WidgetTitle_2::on_sliderChanged_2);
}

void WidgetTitle_2::on_action_10()
{
    qDebug() << "USB声卡增益";
    openGainBox(Melkar_System_UsbGain, tr("  USB声卡增益"), m_usbGain, &WidgetTitle_2::on_sliderChanged_3);
}

void WidgetTitle_2::sendInputGain(int attrId, float value, const char* logText)
{
    const float gain = roundedToOneDecimal(value);
    emitRequest(newFloatWrite(attrId, gain));
    qDebug() << logText << gain;
}

void WidgetTitle_2::on_sliderChanged_1(float value)
{
    sendInputGain(Melkar_System_HighLevelGain, value, "on_sliderChanged_1 temp= ");
}

void WidgetTitle_2::on_sliderChanged_2(float value)
{
    sendInputGain(Melkar_System_BluetoothGain, value, "on_sliderChanged_2 temp= ");
}

void WidgetTitle_2::on_sliderChanged_3(float value)
{
    sendInputGain(Melkar_System_UsbGain, value, "on_sliderChanged_3 temp= ");
}

void WidgetTitle_2::on_action_KGB()
{
    // Stays a child of the title bar when closed; each trigger builds a new one.
    m_karaokeDialog = new DialogKGB(this);
    connect(m_karaokeDialog, &DialogKGB::dataChanged, this, &Widget::evt_dataChanged);
    m_karaokeDialog->exec();
}

void WidgetTitle_2::on_action_5()
{
    auto* dialog = new DialogUpgrade(this);
    connect(dialog->cancelButton(), &QPushButton::clicked, dialog, &QDialog::reject);
    dialog->init(0, 0, 350, 140);
    QPointer<WidgetTitle_2> self(this);
    if (dialog->exec() == 0)
        qDebug() << "取消";
    if (self)
        dialog->deleteLater();
}
