/*
 * Builds the main parametric EQ editor and turns its reset choices into device requests. The
 * constructor lays out one row per band from a frequency table and leaves row wiring, bypass and
 * the reset dialog to the base class. Two modes decide which controls can be edited: balance mode,
 * remembered here, and the input or output view, read from the shared inputAndOutputMode or passed
 * in. Both resets send a write first and then ask for a read, so the values shown come back from
 * the device.
 */
#include "eq/widgetcurveconfig.h"

#include "app/globalxmlconfiguration.h"
#include "app/stylesheetregistry.h"
#include "controls/label.h"
#include "controls/pushbutton.h"
#include "controls/pushbuttonswitch.h"
#include "device/attributetable.h"
#include "eq/eqrequests.h"
#include "eq/widgetcurveconfigitem.h"

#include <QDebug>

namespace {

// Start frequencies of bands 1 .. 31; band 16 starts at 628 Hz.
const float isoBandFrequencies[32] = {
    0,    20,   25,   31.5, 40,   50,   63,    80,    100,   125,   160,   200,  250,  315,  400,   500,
    628,  800,  1000, 1250, 1600, 2000, 2500,  3150,  4000,  5000,  6300,  8000, 10000, 12500, 16000, 20000,
};

// Also the last valid index of isoBandFrequencies: entry 0 is a filler, so that a band number
// indexes the table directly.
constexpr int MAX_BAND_COUNT = 31;
// Only the first ten bands exist in the input view.
constexpr int INPUT_VIEW_BANDS = 10;
constexpr uint8_t ALL_CHANNELS = 0xFF;
// Page 1 of the input view becomes module 128. A sum of 255 would equal ALL_CHANNELS.
constexpr uint8_t INPUT_MODULE_OFFSET = 127;

} // namespace

WidgetCurveConfig::WidgetCurveConfig(int firstItemId, int page, int bandCount, QWidget* parent)
    : WidgetCurveConfigBase(firstItemId, page, parent)
{
    resize(998, 168);
    // Keeps the table lookup below in range, and zero or a negative count gives an editor without
    // rows.
    m_bandCount = qBound(0, bandCount, MAX_BAND_COUNT);
    // Has to be set before buildPassAndReset, which hands this id to the bypass switch.
    m_bypassAttrId = firstItemId - 1;
    m_refreshCount = m_bandCount;
    m_announceDeviceBypass = true;
    StyleSheetRegistry& styles = StyleSheetRegistry::instance();
    m_dialogButtonStyle = styles["WidgetDlgButton"];
    m_dialogLabelStyle = styles["WidgetDlgResetLabel"];

    if (m_bandCount >= 1) {
        // With 31 bands the step is 960 / 31 + 1 = 31, so the last row starts at 38 + 30 * 31 =
        // 968 and its 30 pixels end at the widget's width of 998.
        const int step = 960 / m_bandCount + 1;
        const float startQ = xmlConfig.GetUIConfigureAttributes("Fenlow").Q31;
        for (int band = 1; band <= m_bandCount; ++band) {
            buildRow(band, isoBandFrequencies[band], startQ, 38 + (band - 1) * step, styles["WidgetNQGFSlider"],
                     styles["WidgetNQGFLineEdit"], styles["WidgetNQGFSlider_ON"]);
        }
    }

    buildPassAndReset(87, 120, styles["WidgetNQGFPass_ON"], styles["WidgetNQGFPass_OFF"], styles["WidgetNQGFReset"]);

    const int captionY[4] = { 0, 18, 36, 54 };
    for (int i = 0; i < 4; ++i) {
        m_captions[i] = new Label(this);
        m_captions[i]->init(QString(), 6, captionY[i], 30, 14, styles["WidgetNQGFLabel"]);
    }
    // The captions were made with empty text and get it here, once the switch and the button exist
    // as well.
    retranslateUi();
    StyleSheetRegistry::apply(this, styles["WidgetCurveConfig"]);

    registerFocusChain();
}

void WidgetCurveConfig::retranslateUi()
{
    m_passSwitch->setText(tr("直通"));
    m_resetButton->setText(tr("重置"));
    m_captions[0]->setText(tr("标号"));
    m_captions[1]->setText(tr("Q值"));
    m_captions[2]->setText(tr("增益"));
    m_captions[3]->setText(tr("频率"));
}

void WidgetCurveConfig::resizeEvent(QResizeEvent* event)
{
    Widget::resizeEvent(event);
}

void WidgetCurveConfig::clearZT()
{
    for (WidgetCurveConfigItem* row : qAsConst(m_rows))
        row->resetSwitch();
}

// Turning the mode on locks frequency and Q in every row. Turning it off unlocks every row in the
// output view, but only rows 1 to 10 in the input view, where the rest stay disabled.
void WidgetCurveConfig::setBalanceMode(bool on)
{
    m_balanceMode = on;
    if (on || !inputAndOutputMode.load()) {
        for (WidgetCurveConfigItem* row : qAsConst(m_rows))
            row->setFreqAndQLocked(on);
        return;
    }
    // QMap iterates in ascending key order, so the loop can stop at the first band above 10.
    for (auto it = m_rows.cbegin(); it != m_rows.cend() && it.key() <= INPUT_VIEW_BANDS; ++it)
        it.value()->setFreqAndQLocked(false);
}

// Rows 1 to 10 are left alone. Back in the output view, balance mode needs its own call, because
// setRowDisabled(false) would also unlock frequency and Q.
void WidgetCurveConfig::setInputAndOutput(bool input)
{
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        if (it.key() <= INPUT_VIEW_BANDS)
            continue;
        if (!m_balanceMode)
            it.value()->setRowDisabled(input);
        else if (input)
            it.value()->setRowDisabled(true);
        else
            it.value()->setBalanceRowDisabled(false);
    }
}

void WidgetCurveConfig::on_resetAll()
{
    RequestData* reset = newByteRequest(Melkar_System_EQReset, DEVICE_COMMAND_WRITE, ALL_CHANNELS);
    qDebug() << "重置通道 = " << int(ALL_CHANNELS);
    emit evt_dataChanged(reset);

    // Queued after the reset, so that the modules read are those of the view on display.
    auto* readAll = new SystemData;
    readAll->senderTag = 2;
    readAll->function = inputAndOutputMode.load() ? SYSTEM_FUNCTION_READ_INPUT_MODULES
                                                  : SYSTEM_FUNCTION_READ_OUTPUT_MODULES;
    emit evt_systemFunc(readAll, false);
    emit sigClearZT();
}

void WidgetCurveConfig::on_resetCurrent()
{
    // The input view's channels are the device's modules 128 on.
    const uint8_t module = uint8_t(inputAndOutputMode.load() ? page() + INPUT_MODULE_OFFSET : page());
    RequestData* reset = newByteRequest(Melkar_System_EQReset, DEVICE_COMMAND_WRITE, module);
    qDebug() << "重置当前 = " << int(module);
    emit evt_dataChanged(reset);
    emit evt_dataChanged(newByteRequest(Melkar_System_ReadModule, DEVICE_COMMAND_READ, module));
    // The device now holds a reset EQ, so no band of this page may stay switched off. on_resetAll
    // emits sigClearZT instead, since it concerns more than this page.
    clearZT();
}
