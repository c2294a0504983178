/*
 * Builds the 1200 by 55 title bar, places its controls by fixed coordinates and turns user actions
 * into device requests or signals for the window. Save, Call, the menus and the noise measurement
 * go to a TitleCommands object, whose signals come back out as the bar's own. Device values take
 * the opposite way: the setters put them into selectors, switches and lamps by means that do not
 * write them back. The main and mixer selectors depend on each other, since each choice is checked
 * against the other's index. A language change needs both retranslateUi and setLanguage.
 */
#include "mainwindow/widgettitle_2.h"

#include "app/globalxmlconfiguration.h"
#include "app/stylesheetregistry.h"
#include "app/uiglobalconfig.h"
#include "channels/channelcontrols.h"
#include "controls/combobox.h"
#include "controls/label.h"
#include "controls/pushbutton.h"
#include "controls/pushbuttonconnect.h"
#include "controls/pushbuttonswitch.h"
#include "device/attributetable.h"
#include "device/channelrecords.h"
#include "device/requestbuilders.h"
#include "device/requestdata.h"
#include "platform/clock.h"
#include "routing/dialognoise.h"

#include <QDebug>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QWindow>
#include <QtEndian>

// paintTitlePicture reads this layout: a little-endian 32-bit picture length at offset 6, right
// after the six marker bytes, and the picture's own bytes from TITLE_PICTURE_HEADER_SIZE on. A
// length of 0 means no picture.
uint8_t titlePictureSlot[TITLE_PICTURE_HEADER_SIZE + TITLE_PICTURE_SLOT_SIZE] = { 'T', 'B', 'S', 'L', 'O', 'T' };

namespace {

constexpr int MIXER_TO_MAIN_OFFSET = 2;  // mixer index i and main index i + 2 are one input

// Main source items by index (attribute 43), then the mixer source items (44).
const char* const MAIN_SOURCE_TEXTS[] = { " 蓝牙", " U盘", " 高电平", " 低电平", " 光纤", " USB声卡" };
// Runs parallel to the table above: an index must name the same input in both languages, because
// the index alone is written to the device.
const char* const MAIN_SOURCE_ENGLISH[] = { " Bluetooth", " Usb disk", " High Level", " Low Level", " Opt", " USB" };
const char* const MIXER_SOURCE_TEXTS[] = { " 高电平", " 低电平", " 光纤", " USB声卡", " 关闭" };
const char* const MIXER_SOURCE_ENGLISH[] = { " High Level", " Low Level", " Opt", " USB", " Close" };
// Must equal the lengths of the tables: retranslateUi runs over both languages by these counts and
// would read past the end of a shorter one.
constexpr int MAIN_SOURCE_COUNT = 6;
constexpr int MIXER_SOURCE_COUNT = 5;

} // namespace

WidgetTitle_2::WidgetTitle_2(QWidget* parent)
    : Widget(parent)
{
    StyleSheetRegistry& styles = StyleSheetRegistry::instance();

    m_bridgeButton = new PushButtonSystem(this);
    m_bridgeButton->init(tr("桥接"), 1036, 28, 49, 24, styles["WidgetTitleButton"]);
    // Lies within the Options button's area, which reaches from 1020 to 1086.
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
    // A click leaves the keyboard focus where it is, so an edit being typed in gets no focus-out
    // from it.
    m_ioButton->setFocusPolicy(Qt::NoFocus);
    m_ioButton->setText(tr("输出设置"));
    m_ioButton->setGeometry(876, 29, 66, 22);
    StyleSheetRegistry::apply(m_ioButton, styles["WidgetTitleInputAndOutputButton"]);
    connect(m_ioButton, &QPushButton::clicked, this, &WidgetTitle_2::on_pushbuttonInputAndOutputSettingClicked);

    m_routeSwitch = new PushButtonSwitch(this);
    m_routeSwitch->init(tr("路由设置"), 948, 29, 66, 22, styles["WidgetTitleRoute_ON"], styles["WidgetTitleRoute_OFF"],
                        byteSwitchAttribute(0));
    // Connected to clicked, which click() raises too: setDspControlsEnabled uses this to leave the
    // routing page in the same way as the user would.
    connect(m_routeSwitch, &QPushButton::clicked, this, &WidgetTitle_2::on_pushbuttonRouteClick);

    m_connectButton = new PushButtonConnect(this);
    // Two steps: the base class's init sets text and place, the button's own sets the style sheet.
    m_connectButton->PushButton::init(QString(), 193, 29, 127, 22);
    m_connectButton->init(styles["WidgetTitleDisconnect"]);
    connect(m_connectButton, &PushButton::evt_dataChanged, this, &Widget::evt_dataChanged);
    connect(m_connectButton, &PushButton::evt_systemFunc, this, &Widget::evt_systemFunc);

    // Wide enough for an entry of a processor that may not be opened, up to the lamp.
    m_usbCombo = new Combobox(this);
    // Starts without entries; setUsbDeviceCount fills it once the processors are counted.
    m_usbCombo->init(QString(), 326, 29, 108, 22, QString(), QStringList());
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
    // The three window buttons share one slot, which tells them apart by the sender.
    connect(m_closeButton, &QPushButton::clicked, this, &WidgetTitle_2::onClicked);

    m_pictureLabel = new Label(this);
    m_pictureLabel->setGeometry(452, 5, 300, 50);
    // Empty and plain until a title picture is painted: hidden, so that the start-up
    // refresh changes nothing on screen when there is none.
    m_pictureLabel->hide();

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
    keepRound(m_mixerLamp);
    m_mainLamp = new Label(this);
    m_mainLamp->init(QString(), 439, 30, 20, 20, styles["WidgetTitleLabel_OFF"]);
    keepRound(m_mainLamp);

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

    // Comes after the Options button, because the constructor hangs its menu on that button.
    m_commands = new TitleCommands(this);
    connect(m_commands, &TitleCommands::evt_languageChanged, this, &WidgetTitle_2::evt_languageChanged);
    connect(m_commands, &TitleCommands::evt_saveModeFile, this, &WidgetTitle_2::evt_saveModeFile);
    connect(m_commands, &TitleCommands::evt_loadModeFile, this, &WidgetTitle_2::evt_loadModeFile);
    connect(m_commands, &TitleCommands::evt_resetUI, this, &WidgetTitle_2::evt_resetUI);
    connect(m_commands, &TitleCommands::evt_tUI, this, &WidgetTitle_2::evt_tUI);
    connect(m_commands, &TitleCommands::evt_bridgeChanged, this, &WidgetTitle_2::evt_bridgeChanged);
    connect(m_commands, &TitleCommands::evt_settingsReplaced, this, &WidgetTitle_2::evt_settingsReplaced);
    connect(m_commands, &TitleCommands::evt_dataChanged, this, &Widget::evt_dataChanged);
    connect(m_commands, &TitleCommands::evt_systemFunc, this, &Widget::evt_systemFunc);
    resize(1200, 55);
}

// ---- Requests ---------------------------------------------------------------------------

void WidgetTitle_2::emitRequest(RequestData* data)
{
    // The bar's own requests all leave here; those of the connect button and of the commands are
    // connected straight to the signal.
    emit evt_dataChanged(data);
}

// ---- Window buttons and dragging -----------------------------------------------------

void WidgetTitle_2::onClicked()
{
    QWidget* w = window();
    if (!w->windowFlags().testFlag(Qt::Window))
        return;
    // Outside a signal's call sender() is null, which matches none of the buttons, and nothing
    // happens.
    QObject* button = sender();
    if (button == m_minimizeButton)
        w->showMinimized();
    else if (button == m_maximizeButton)
        w->isMaximized() ? w->showNormal() : w->showMaximized();
    else if (button == m_closeButton)
        w->close();
}

// Only arms the drag; the window stays put until the first move. Clearing m_movingByHand makes
// each new drag ask the window system again, even if it refused the last one.
void WidgetTitle_2::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_movingByHand = false;
        m_lastGlobalPos = QPoint(qRound(event->screenPos().x()), qRound(event->screenPos().y()));
    }
    Widget::mousePressEvent(event);
}

void WidgetTitle_2::mouseMoveEvent(QMouseEvent* event)
{
    // At the drag's first move the window system is asked to move the window, as a
    // Wayland client cannot place its own window; the press alone leaves a double
    // click to the bar. Where the window system refuses, the drag moves the window by
    // hand. The window system's move ends with the button, unseen here.
    if (m_dragging && !m_movingByHand) {
        QWindow* handle = window()->windowHandle();
        if (handle && handle->startSystemMove()) {
            m_dragging = false;
            Widget::mouseMoveEvent(event);
            return;
        }
        // Remembered until the next press, so a refusal is asked for once per drag and not at
        // every move.
        m_movingByHand = true;
    }
    if (m_dragging) {
        // Each move shifts the window by the cursor's step since the last one. With the last
        // position at (500, 300) and the cursor at (510, 305), a window at (100, 100) goes to
        // (110, 105). Screen coordinates are needed here, as positions relative to the bar would
        // change with the window itself.
        const QPoint cursor(qRound(event->screenPos().x()), qRound(event->screenPos().y()));
        if (QWidget* w = parentWidget())
            w->move(w->pos() + cursor - m_lastGlobalPos);
        // Without this update the whole distance since the press would be added again at each
        // move.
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

// Goes through the button's click, so that onClicked finds the maximize button as its sender. The
// event is not passed on: QWidget's own handler would call mousePressEvent and arm a drag.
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
        // Only the loss of the link touches the lamps. After a connection they stay dark until
        // setActiveSource brings a status.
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

QString WidgetTitle_2::noAccessEntry(int number) const
{
    // The number is filled in after the translation, so that a translated text can put it
    // elsewhere. It counts from 1, as the entries do.
    return tr("USB%1 无权限").arg(number);
}

// Lists the processors that can be opened first, then those without access, under one running
// number. With count 2 and noAccessCount 1 the entries are USB1, USB2 and a marked USB3; a current
// of 5 is then pulled back to index 2, the last. Negative counts are taken as 0.
void WidgetTitle_2::setUsbDeviceCount(int count, int current, int noAccessCount)
{
    m_usbCount = qMax(0, count);
    m_usbNoAccessCount = qMax(0, noAccessCount);
    const int entries = m_usbCount + m_usbNoAccessCount;
    // The refill passes through other indexes on its way: none of them is a choice.
    {
        const QSignalBlocker blocker(m_usbCombo);
        m_usbCombo->clear();
        QStringList items;
        for (int n = 1; n <= m_usbCount; ++n)
            items << QStringLiteral("USB%1").arg(n);
        for (int n = m_usbCount + 1; n <= entries; ++n)
            items << noAccessEntry(n);
        m_usbCombo->addItems(items);
        // With no entries at all the index is -1, meaning none chosen.
        m_usbCombo->setCurrentIndex(entries > 0 ? qBound(0, current, entries - 1) : -1);
    }
    qDebug() << "on_ComboboxUSBIndex" << m_usbCombo->currentIndex();
    // The blocked signals kept on_ComboboxUSBIndex from running, so the final index is stored
    // here. An empty list stores -1.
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
        // Example: the mixer stands on the low level input, index 1, and the user picks main index
        // 3, the same input. 1 + 2 equals 3, so a read goes out instead of the write.
        emitRequest(newRequestData(Melkar_System_MainSource, VALUE_TYPE_NONE, DEVICE_COMMAND_READ));
        return;
    }
    qDebug() << "on_coboboxHighIndex = " << index;
    emitRequest(newByteWrite(VALUE_TYPE_BYTE, Melkar_System_MainSource, uint8_t(index)));
}

void WidgetTitle_2::on_coboboxIndex(int index)
{
    // The same check seen from the mixer's side. The mixer's last item, index 4, switches it off
    // and would need a main index 6, which does not exist, so it passes with each main source.
    // Main items 0 and 1 have no counterpart among the mixer items.
    if (m_mainCombo->index() == index + MIXER_TO_MAIN_OFFSET) {
        emitRequest(newRequestData(Melkar_System_MixerSource, VALUE_TYPE_NONE, DEVICE_COMMAND_READ));
        return;
    }
    qDebug() << "on_coboboxIndex = " << index;
    emitRequest(newByteWrite(VALUE_TYPE_BYTE, Melkar_System_MixerSource, uint8_t(index)));
    // Sent only after an accepted choice; a collision has returned above. A change of the main
    // source has no such signal.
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
    // The plain setter would raise evt_indexChanged, and the device's own value would go back to
    // it as a write. Both indexes are taken as given, without the collision check.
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
    // Bits 8 to 15 name the playing selector and bits 16 to 23 the item in it. A status of
    // 0x00020100 gives 1 and 2: the mixer, on its third item, the optical input. 0x00030000 gives
    // 0 and 3: the main source on low level.
    m_activeSource = int((status >> 8) & 0xFF);
    const int index = int((status >> 16) & 0xFF);
    // Any value other than 1 counts as the main source, so exactly one of the two lamps is lit
    // after this call.
    const bool mixer = m_activeSource == 1;
    // Every heartbeat comes here; setting a sheet re-polishes even when it is the same.
    const auto light = [](Label* lamp, const QString& sheet) {
        if (StyleSheetRegistry::applied(lamp) != sheet)
            StyleSheetRegistry::apply(lamp, sheet);
    };
    light(m_mixerLamp, styles[mixer ? "WidgetTitleLabel_ON" : "WidgetTitleLabel_OFF"]);
    light(m_mainLamp, styles[mixer ? "WidgetTitleLabel_OFF" : "WidgetTitleLabel_ON"]);
    // Only the playing source's selector follows the status; the other keeps the item it shows.
    if (mixer)
        m_mixerCombo->setCurrentIndexNoEmit(index);
    else
        m_mainCombo->setCurrentIndexNoEmit(index);
}

// ---- View, routing, DSP ------------------------------------------------------------------

void WidgetTitle_2::applyViewToggleText()
{
    // Checked means the input view. The caption names the view that is on now, not the one a click
    // leads to, and any language but Chinese gets the English text.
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
    // The view change is told before the routing signals below, so receivers already know the new
    // view when the routing page is allowed or barred.
    emit evt_inputAndOutputClicked(checked);
    if (checked) {
        // No routing page in the input view.
        m_routeSwitch->setEnabled(false);
        // Switched off by value and style instead of by a click; evt_routeDisabled tells the
        // others. Returning to the output view enables the switch again but does not turn it back
        // on.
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
    // Must come before the switch is disabled, because click() does nothing on a disabled button.
    // The click runs on_pushbuttonRouteClick, which reports the change through evt_routeSwitch.
    // Enabling does not reopen the routing page.
    if (!enabled && m_routeSwitch->value() == 1)
        m_routeSwitch->click();
    m_routeSwitch->setEnabled(enabled);
    m_mixerCombo->setEnabled(enabled);
}

void WidgetTitle_2::setDspSwitchState(int value)
{
    // Other values leave the switch as it is. Without the check the narrowing would turn 256 into
    // 0, a valid state.
    if (value == 0 || value == 1)
        m_dspSwitch->setValue(uint8_t(value));
}

void WidgetTitle_2::on_SwitchChanged_DSP()
{
    const int value = m_dspSwitch->value();
    // The write leaves before evt_DSPSwitch, so whatever receivers of that signal send comes after
    // it.
    emitRequest(newByteWrite(m_dspSwitch->valueType(), m_dspSwitch->attributeId(), uint8_t(value)));
    qDebug() << "on_SwitchChanged_DSP" << value;
    emit evt_DSPSwitch(value);
}

// A duration of 0 or less starts no timer, so the tip stays until the timer of another call, or a
// direct call of on_timeoutTips, hides it. A new text replaces the old one at once.
void WidgetTitle_2::showTip(int milliseconds, const QString& text)
{
    m_tipLabel->setText(text);
    m_tipLabel->show();
    // Each call has its own timer; it hides whatever tip is shown when it fires.
    if (milliseconds > 0)
        ClockTimer::singleShot(milliseconds, this, [this] { on_timeoutTips(); });
}

void WidgetTitle_2::on_timeoutTips()
{
    m_tipLabel->hide();
}

// ---- Device values --------------------------------------------------------------------

void WidgetTitle_2::updatePresetMarks(int preset)
{
    m_currentPreset = preset;
    m_commands->markPreset(preset);
}

void WidgetTitle_2::updateModuleInfo(const SystemRecord& record)
{
    QByteArray text = record.text();
    // Everything from the first zero byte on is dropped, so filler behind the text does not reach
    // the string. indexOf gives -1 if there is no zero byte, and the whole text counts.
    const int zero = text.indexOf('\0');
    if (zero >= 0)
        text.truncate(zero);
    m_moduleInfoText = QString::fromUtf8(text);
    qDebug() << "updateModuleInfo text" << m_moduleInfoText;
    // The gains and the threshold are only stored here: no control on the bar changes and no
    // signal is sent.
    m_highLevelGain = record.highLevelGain();
    m_bluetoothGain = record.bluetoothGain();
    m_usbGain = record.usbGain();
    m_noiseThreshold = record.noiseGate();
}

void WidgetTitle_2::paintTitlePicture()
{
    // Hidden first, so that each early return below leaves no earlier picture on screen.
    m_pictureLabel->hide();
    // Reads the four bytes correctly on a machine of either byte order and needs no alignment,
    // which offset 6 does not give.
    quint32 length = qFromLittleEndian<quint32>(titlePictureSlot + 6);
    // The length comes from the slot itself; a larger one would make fromData read beyond the
    // array.
    if (length == 0 || length > quint32(TITLE_PICTURE_SLOT_SIZE))
        return;
    const QImage image = QImage::fromData(titlePictureSlot + TITLE_PICTURE_HEADER_SIZE, int(length));
    if (image.isNull())
        return;
    // Stretched to the label's 300 by 50 whatever its shape: a picture of 600 by 200 shrinks to
    // half its width and a quarter of its height.
    const QPixmap pixmap = QPixmap::fromImage(image).scaled(m_pictureLabel->size(), Qt::IgnoreAspectRatio,
                                                            Qt::FastTransformation);
    // The picture is the brush of the label's background, which Qt fills from the palette for a
    // child widget only with this flag set.
    m_pictureLabel->setAutoFillBackground(true);
    QPalette palette = m_pictureLabel->palette();
    palette.setBrush(m_pictureLabel->backgroundRole(), QBrush(pixmap));
    m_pictureLabel->setPalette(palette);
    m_pictureLabel->show();
}

// ---- Language -------------------------------------------------------------------------

void WidgetTitle_2::retranslateUi(LANGUAGE_NUM language)
{
    // tr() looks the text up in the translators installed at this moment and falls back to the
    // Chinese source text, so the new translator has to be in place before this call.
    m_saveButton->setText(tr("保存"));
    m_callButton->setText(tr("调用"));

    // The captions and items have no entries of their own in the translation file.
    const bool english = language == LANGUAGE_ENGLISH;
    m_mixerLabel->setText(english ? tr("Mixer source") : tr("混音音源"));
    m_mainLabel->setText(english ? tr("Main source") : tr("主音源"));
    // The items are renamed in place, which keeps the chosen index; refilling the list would pass
    // through other indexes.
    for (int i = 0; i < MIXER_SOURCE_COUNT; ++i)
        m_mixerCombo->setItemText(i, tr(english ? MIXER_SOURCE_ENGLISH[i] : MIXER_SOURCE_TEXTS[i]));
    for (int i = 0; i < MAIN_SOURCE_COUNT; ++i)
        m_mainCombo->setItemText(i, tr(english ? MAIN_SOURCE_ENGLISH[i] : MAIN_SOURCE_TEXTS[i]));

    m_optionsButton->setText(tr(" 选项"));
    m_routeSwitch->setText(tr("路由设置"));
    // Entries that can be opened read the same in both languages, so only the marked ones are
    // renamed. n counts from 1 and items from 0: with two open entries and one marked, n is 3 and
    // the item is 2.
    for (int n = m_usbCount + 1; n <= m_usbCount + m_usbNoAccessCount; ++n)
        m_usbCombo->setItemText(n - 1, noAccessEntry(n));
    m_commands->retranslateMenus();
    m_connectButton->retranslate(language);
}

void WidgetTitle_2::setLanguage(LANGUAGE_NUM language)
{
    // Stored first, as applyViewToggleText chooses by it. retranslateUi leaves the view button
    // out, so its caption changes here.
    m_language = language;
    applyViewToggleText();
}

void WidgetTitle_2::on_noiseAuto()
{
    // The dialog that asks for the measurement is the signal's sender. The cast gives null if the
    // sender is of another type or if there is none.
    m_commands->measureNoiseGate(qobject_cast<DialogNoise*>(sender()));
}

