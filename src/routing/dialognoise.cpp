#include "routing/dialognoise.h"

#include "app/stylesheetregistry.h"
#include "controls/label.h"
#include "controls/pushbutton.h"
#include "controls/pushbuttonswitchtext.h"
#include "device/requestdata.h"

namespace {

// The noise gate's switch values as the device takes them.
constexpr int NOISE_GATE_ON = 0;
constexpr int NOISE_GATE_OFF = 1;

// Translated here in the dialog's context, and again by the switch in its own.
const char* const SWITCH_TEXT_OFF = QT_TRANSLATE_NOOP("PushButtonSwitchText", "  关");
const char* const SWITCH_TEXT_ON = QT_TRANSLATE_NOOP("PushButtonSwitchText", "开  ");

} // namespace

DialogNoise::DialogNoise(int value, QWidget* parent)
    : Dialog(parent)
{
    StyleSheetRegistry& styles = StyleSheetRegistry::instance();
    resize(312, 140);
    buildTitleBar();
    setTitleText(tr(" 噪声门阈值"));

    Label* noiseCaption = new Label(this);
    // Captions and notes 16 high: a line of their 12px font needs 15.
    noiseCaption->init(tr("静噪功能："), 20, 46, 75, 16, styles["WidgetDlgLabelText"]);

    const SwitchAttribute attr{ NOISE_GATE_ON, NOISE_GATE_OFF, value != NOISE_GATE_OFF, 0, VALUE_TYPE_BYTE };
    m_switch = new PushButtonSwitchText(this);
    m_switch->init(tr(SWITCH_TEXT_OFF), tr(SWITCH_TEXT_ON), 92, 45, 44, 17, styles["WidgetDlgNoise_ON"],
                   styles["WidgetDlgNoise_OFF"], attr);

    Label* thresholdCaption = new Label(this);
    // Reaches right up to the button: "Threshold:" needs 57 pixels.
    thresholdCaption->init(tr("门阈值："), 20, 85, 70, 16, styles["LabelText"]);

    m_autoButton = new PushButtonSystem(this);
    m_autoButton->init(tr("自动设置"), 92, 83, 75, 20, styles["WidgetConnectFunc_OFF"]);

    m_hint = new Label(this);
    m_hint->init(tr("请将主机音量调到最小"), 5, 116, 172, 16, styles["WidgetDlgTextWarn"]);

    m_failureNote = new Label(this);
    m_failureNote->init(tr("噪声检测失败"), 180, 116, 130, 16, styles["WidgetDlgTextWarn"]);

    connect(m_switch, &PushButtonSwitchText::evt_valueChanged, this, &DialogNoise::on_noiseEnableClick);
    connect(m_autoButton, &QPushButton::clicked, this, &DialogNoise::on_noiseAutoClick);

    m_failureNote->hide();
    followSwitch(value);
}

// The measurement makes sense only while the noise gate is on.
void DialogNoise::followSwitch(int value)
{
    const bool on = value != NOISE_GATE_OFF;
    m_autoButton->setEnabled(on);
    m_hint->setVisible(on);
}

void DialogNoise::on_noiseEnableClick()
{
    const int value = m_switch->value();
    followSwitch(value);
    emit evt_noiseEnable(value);
}

void DialogNoise::on_noiseAutoClick()
{
    emit evt_noiseAuto();
}
