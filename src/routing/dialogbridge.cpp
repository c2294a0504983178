/*
 * Shows one switch for each channel pair and keeps m_states in step with them. The constructor
 * copies bridgePairFlags into the states and the switches before it connects the slots, and init
 * gives the dialog its size and title bar. Each change then runs through its pair's slot into
 * pairSwitchChanged, which turns back a pair of unlike channels and clicks off the other bridged
 * pairs. The outcome stays in m_states, where the getters read it.
 */
#include "routing/dialogbridge.h"

#include "app/stylesheetregistry.h"
#include "controls/label.h"
#include "controls/pushbuttonswitch.h"
#include "device/attributetable.h"
#include "device/requestdata.h"
#include "eq/eqglobals.h"
#include "routing/labelstyle.h"

DialogBridge::DialogBridge(QWidget* parent)
    : Dialog(parent)
{
    StyleSheetRegistry& styles = StyleSheetRegistry::instance();

    Label* warning = new Label(this);
    warning->init(tr("使用桥接功能将清除已有 \"联调设置\""), 196, 48, 350, 20,
                  configuredLabelStyle("QLabelUniversal", "DialogBridgeLabel1"));

    static const char* const texts[BRIDGE_PAIR_COUNT] = {
        QT_TR_NOOP("CH1与CH2桥接"),
        QT_TR_NOOP("CH3与CH4桥接"),
        QT_TR_NOOP("CH5与CH6桥接"),
        QT_TR_NOOP("CH7与CH8桥接"),
    };
    static const int switchXs[BRIDGE_PAIR_COUNT] = { 13, 172, 320, 469 };
    static const int labelXs[BRIDGE_PAIR_COUNT] = { 48, 196, 345, 494 };
    // The configured caption one pixel smaller: "CH1 Bridges with CH2" then fits between
    // one pair's switch and the next, and the last caption inside the dialog.
    const QString labelStyle =
        configuredLabelStyle("QLabelUniversal", "DialogBridgeLabel") + QStringLiteral("QLabel{font-size:11px;}");
    for (int pair = 0; pair < BRIDGE_PAIR_COUNT; ++pair) {
        // Any nonzero flag becomes exactly 1, because pairSwitchChanged compares the states with
        // 1.
        m_states[pair] = bridgePairFlags[pair] != 0 ? 1 : 0;

        // The attribute is carried only: the channel strips send the bridge matrix.
        const SwitchAttribute attr = byteSwitchAttribute(Melkar_System_BridgeMatrix, m_states[pair] != 0);
        m_switches[pair] = new PushButtonSwitch(this);
        m_switches[pair]->init(QString(), switchXs[pair], 107, 20, 20, styles["WidgetDlgBridgeLink_ON"],
                               styles["WidgetDlgBridgeLink_OFF"], attr);

        Label* label = new Label(this);
        label->init(tr(texts[pair]), labelXs[pair], 106, 112, 20, labelStyle);
    }
    // Connected after the switches have their first values, so building the dialog runs none of
    // these slots. The slots take no argument; each stands for one pair and supplies its index.
    connect(m_switches[0], &PushButtonSwitch::evt_valueChanged, this, &DialogBridge::on_Ch1SwitchChanged);
    connect(m_switches[1], &PushButtonSwitch::evt_valueChanged, this, &DialogBridge::on_Ch3SwitchChanged);
    connect(m_switches[2], &PushButtonSwitch::evt_valueChanged, this, &DialogBridge::on_Ch5SwitchChanged);
    connect(m_switches[3], &PushButtonSwitch::evt_valueChanged, this, &DialogBridge::on_Ch7SwitchChanged);
}

void DialogBridge::init(const QString& title, int x, int y, int w, int h)
{
    Q_UNUSED(x)
    Q_UNUSED(y)
    resize(w, h);
    buildTitleBar();
    setTitleText(title);
}

PushButtonSwitch* DialogBridge::pairSwitch(int pair) const
{
    return pair >= 0 && pair < BRIDGE_PAIR_COUNT ? m_switches[pair] : nullptr;
}

void DialogBridge::on_Ch1SwitchChanged()
{
    pairSwitchChanged(0);
}

void DialogBridge::on_Ch3SwitchChanged()
{
    pairSwitchChanged(1);
}

void DialogBridge::on_Ch5SwitchChanged()
{
    pairSwitchChanged(2);
}

void DialogBridge::on_Ch7SwitchChanged()
{
    pairSwitchChanged(3);
}

// Runs after the switch has changed. Pair 1, for example, compares table entries 2 and 3, which
// are CH3 and CH4; when they differ the switch is set back to 0.
void DialogBridge::pairSwitchChanged(int pair)
{
    // Channels 2 pair + 1 and 2 pair + 2 of the frequency-type table.
    if (freqTypeTable[2 * pair] != freqTypeTable[2 * pair + 1])
        m_switches[pair]->setValue(0);
    // Read back after the possible reset, so that the state records what the switch now shows and
    // not what was clicked.
    m_states[pair] = m_switches[pair]->value();
    // A pair that went off leaves the others alone. This also ends the nested call made by click()
    // below, which arrives here with 0.
    if (m_states[pair] != 1)
        return;
    // Clicking another pair off runs its own slot, which records 0 for it.
    for (int other = 0; other < BRIDGE_PAIR_COUNT; ++other) {
        // The loop does not stop at the first hit, since the flags copied at the start may have
        // more than one pair set. The pair itself is skipped, or it would switch itself off again.
        if (other != pair && m_states[other] == 1)
            m_switches[other]->click();
    }
}
