/*
 * Feeds delays into a WidgetCar by typing, by setter and by unit button, then checks the stored
 * milliseconds, the edit text, the recorded requests and the evt_dataChanged1 signal. The stored
 * value is always a whole number of steps in ms, and the unit choice only changes how it is shown
 * and how typed text is read. The step comes from the shared delayStep table, which
 * selectDelayStep() fills, so init() and cleanup() both return it to code 1. The last test
 * connects the panel to a strip row in both directions.
 */
#include "channels/channelglobals.h"
#include "channels/widgetcar.h"
#include "channels/widgetchannel_2.h"
#include "channels/widgetchannelitem_2.h"
#include "channels/channeltest.h"
#include "controls/label.h"
#include "controls/lineeditnum.h"
#include "controls/pushbuttonchannel.h"
#include "controls/pushbuttonchoose.h"

#include <QSignalSpy>
#include <QTest>

#include <limits>
#include <memory>

using namespace channeltest;

// The delay panel: typed delays in ms, cm and inch quantised to the device's step and
// sent in ms, the unit choice, device values shown silently, the input view, and the
// wiring to the strip row.
class TestDelayPanel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void typedDelay_data();
    void typedDelay();
    void unitChoice();
    void storedDelayShownInEveryUnit_data();
    void storedDelayShownInEveryUnit();
    void sampleRateSteps();
    void deviceDelayAndUnit();
    void unknownDeviceUnitSendsNothing();
    void inputView();
    void speakersAndTheStripRow();

private:
    void type(int channel, const QString& text);

    std::unique_ptr<WidgetCar> m_car;
    // Declared after m_car so that it is destroyed first, as it was built on a raw pointer to the
    // panel.
    std::unique_ptr<RequestRecorder> m_recorder;
};

void TestDelayPanel::init()
{
    // Code 1 gives the 0.023 ms step that most expected values are worked out from. It is selected
    // before the panel is built, so the panel starts with it.
    selectDelayStep(1);
    m_car = std::make_unique<WidgetCar>();
    m_recorder = std::make_unique<RequestRecorder>(m_car.get());
}

void TestDelayPanel::cleanup()
{
    // The recorder goes before the panel it was built on.
    m_recorder.reset();
    m_car.reset();
    selectDelayStep(1);
}

// Stands in for a user who types a value and presses Enter. The text is read in the panel's
// current unit, so set the unit first.
void TestDelayPanel::type(int channel, const QString& text)
{
    LineEditNum* edit = m_car->delayEdit(channel);
    edit->setText(text);
    edit->on_Enter();
}

void TestDelayPanel::typedDelay_data()
{
    QTest::addColumn<bool>("inputView");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<float>("stored");
    QTest::addColumn<QString>("shown");
    // 1 / 0.023 is 43.48, rounded to 43 steps, and 43 * 0.023 = 0.989.
    QTest::newRow("1 ms is 43 steps") << false << int(UNIT_MS) << "1.000" << 0.989f << "0.989";
    // At 34 cm per ms, 100 cm is 2.941 ms or 127.9 steps. That rounds to 128 steps, 2.944 ms, and
    // is shown as 100.10 cm.
    QTest::newRow("100 cm") << false << int(UNIT_CM) << "100" << 2.944f << "100.10";
    QTest::newRow("10 inch is 32 steps") << false << int(UNIT_IN) << "10" << 0.736f << "9.85";
    // Half a step is 0.0115 ms, so 0.011 drops to zero and 0.012 rises to one step.
    QTest::newRow("below half a step") << false << int(UNIT_MS) << "0.011" << 0.0f << "0.000";
    QTest::newRow("above half a step") << false << int(UNIT_MS) << "0.012" << 0.023f << "0.023";

    // At and around the maximum the last step within it is taken (869 steps for the
    // outputs' 20 ms), never the nearest one above it.
    QTest::newRow("20 ms") << false << int(UNIT_MS) << "20.000" << 19.987f << "19.987";
    QTest::newRow("19.999 ms") << false << int(UNIT_MS) << "19.999" << 19.987f << "19.987";
    QTest::newRow("the last step itself") << false << int(UNIT_MS) << "19.987" << 19.987f << "19.987";
    // 19.975 / 0.023 is 868.5, just under the half, so it rounds down to 868 steps or 19.964 ms.
    // Ordinary rounding still applies this close to the maximum.
    QTest::newRow("19.975 ms, one step lower") << false << int(UNIT_MS) << "19.975" << 19.964f << "19.964";
    QTest::newRow("680 cm") << false << int(UNIT_CM) << "680" << 19.987f << "679.56";
    QTest::newRow("679 cm") << false << int(UNIT_CM) << "679" << 19.964f << "678.78";
    QTest::newRow("above the maximum is clamped first") << false << int(UNIT_CM) << "900" << 19.987f << "679.56";
    QTest::newRow("267 inch") << false << int(UNIT_IN) << "267" << 19.941f << "266.93";
    // The inch edit ends at the inches of the last step.
    QTest::newRow("the inch maximum") << false << int(UNIT_IN) << "267.54" << 19.987f << "267.54";
    QTest::newRow("300 inch") << false << int(UNIT_IN) << "300" << 19.987f << "267.54";
    QTest::newRow("266.5 inch") << false << int(UNIT_IN) << "266.5" << 19.918f << "266.62";
    // Inputs end at 15 ms: 15 / 0.023 is 652.2, so the last step is 652 * 0.023 = 14.996 ms.
    QTest::newRow("15 ms of an input") << true << int(UNIT_MS) << "15" << 14.996f << "14.996";
    QTest::newRow("510 cm of an input") << true << int(UNIT_CM) << "510" << 14.996f << "509.86";
    QTest::newRow("200 inch of an input") << true << int(UNIT_IN) << "200" << 14.95f << "200.12";
    QTest::newRow("the inch maximum of an input") << true << int(UNIT_IN) << "201" << 14.996f << "200.73";
}

void TestDelayPanel::typedDelay()
{
    QFETCH(bool, inputView);
    QFETCH(int, unit);
    QFETCH(QString, typed);
    QFETCH(float, stored);
    QFETCH(QString, shown);
    // View and unit are set before typing, because the view fixes the maximum and the unit decides
    // how the text is converted.
    m_car->setInputAndOutput(inputView);
    m_car->setDelayUnit(unit);
    QSignalSpy readout(m_car.get(), &WidgetCar::evt_dataChanged1);

    type(5, typed);

    // The stored value is a product of floats, so it is compared with a tolerance far smaller than
    // one step.
    QVERIFY2(qAbs(m_car->getDelay(5) - stored) < 1e-5f, qPrintable(QString::number(double(m_car->getDelay(5)))));
    QCOMPARE(m_car->delayEdit(5)->text(), shown);
    QCOMPARE(m_recorder->requests.size(), 1);
    const Request request = m_recorder->requests.first();
    QCOMPARE(request.valueType, int(VALUE_TYPE_FLOAT));
    // The delay attribute is 40 * channel + 11, here 40 * 5 + 11 = 211.
    QCOMPARE(request.attrId, 211);
    QCOMPARE(request.command, 0xB7);
    QCOMPARE(request.floatValue(), m_car->getDelay(5));
    // What is sent is what the edit shows.
    const float perMs[] = { 1.0f, CM_PER_MS, INCH_PER_MS };
    QCOMPARE(QString::number(double(request.floatValue() * perMs[unit]), 'f', unit == UNIT_MS ? 3 : 2), shown);
    QCOMPARE(readout.count(), 1);
    // The signal carries a zero-based channel, so channel 5 arrives as 4.
    QCOMPARE(readout.at(0).at(0).toInt(), 4);
    QCOMPARE(readout.at(0).at(1).toFloat(), m_car->getDelay(5));
}

void TestDelayPanel::unitChoice()
{
    m_car->setDelay(1, 1.0f, false);
    m_car->setDelay(16, 2.944f, false);
    m_car->unitButton(UNIT_CM)->click();
    QCOMPARE(m_recorder->texts(), QStringList { "{2, 11, 0xb7, 01}" });
    QCOMPARE(m_car->unit(), int(UNIT_CM));
    QVERIFY(m_car->unitButton(UNIT_CM)->isSelected());
    QVERIFY(!m_car->unitButton(UNIT_MS)->isSelected());
    // Stored as 0.989 ms, channel 1 shows 0.989 * 34 = 33.63 cm and not 34.
    QCOMPARE(m_car->delayEdit(1)->text(), QString("33.63"));
    QCOMPARE(m_car->delayEdit(16)->text(), QString("100.10"));
    QCOMPARE(m_car->delayEdit(2)->text(), QString("0.00"));

    // Choosing the current unit again sends it again and keeps it chosen.
    m_car->unitButton(UNIT_CM)->click();
    QCOMPARE(m_recorder->texts(), (QStringList { "{2, 11, 0xb7, 01}", "{2, 11, 0xb7, 01}" }));
    QVERIFY(m_car->unitButton(UNIT_CM)->isSelected());

    m_car->unitButton(UNIT_IN)->click();
    m_car->unitButton(UNIT_MS)->click();
    QCOMPARE(m_recorder->requests.last().text(), QString("{2, 11, 0xb7, 00}"));
    // After cm and inch the ms text is still 0.989: each display is derived from the stored ms
    // value, so rounding does not build up.
    QCOMPARE(m_car->delayEdit(1)->text(), QString("0.989"));
    QVERIFY(!m_car->unitButton(UNIT_IN)->isSelected());
}

void TestDelayPanel::storedDelayShownInEveryUnit_data()
{
    QTest::addColumn<int>("rate");  // sample-rate code: the ms step
    QTest::addColumn<bool>("inputView");
    QTest::addColumn<float>("device");
    QTest::addColumn<int>("unit");
    QTest::addColumn<float>("stored");
    QTest::addColumn<QString>("shown");
    // 20 ms is 869.6 steps of 0.023: the nearest step (20.01) would go back above 20 ms.
    QTest::newRow("20 ms in ms") << 1 << false << 20.0f << int(UNIT_MS) << 19.987f << "19.987";
    QTest::newRow("20 ms in cm") << 1 << false << 20.0f << int(UNIT_CM) << 19.987f << "679.56";
    // The inch edit ends at the inches of the last step: the stored maximum shows its own.
    QTest::newRow("20 ms in inch") << 1 << false << 20.0f << int(UNIT_IN) << 19.987f << "267.54";
    QTest::newRow("20 ms in inch, steps of 0.01") << 3 << false << 20.0f << int(UNIT_IN) << 20.0f << "267.72";
    QTest::newRow("the last step kept") << 1 << false << 19.987f << int(UNIT_MS) << 19.987f << "19.987";
    QTest::newRow("above the maximum") << 1 << false << 25.0f << int(UNIT_MS) << 19.987f << "19.987";
    QTest::newRow("20 ms in steps of 0.01") << 3 << false << 20.0f << int(UNIT_MS) << 20.0f << "20.000";
    // The input view is set before the value arrives, so the 15 ms limit already applies on
    // storing. inputView() covers the other order, where the stored value survives.
    QTest::newRow("20 ms of an input") << 1 << true << 20.0f << int(UNIT_MS) << 14.996f << "14.996";
    QTest::newRow("negative") << 1 << false << -1.0f << int(UNIT_MS) << 0.0f << "0.000";
    // NaN fails every ordinary comparison, so a plain range clamp may let it through. The expected
    // result is zero.
    QTest::newRow("not a number") << 1 << false << std::numeric_limits<float>::quiet_NaN() << int(UNIT_MS) << 0.0f
                                  << "0.000";
}

void TestDelayPanel::storedDelayShownInEveryUnit()
{
    QFETCH(int, rate);
    QFETCH(bool, inputView);
    QFETCH(float, device);
    QFETCH(int, unit);
    QFETCH(float, stored);
    QFETCH(QString, shown);
    selectDelayStep(rate);
    m_car->setInputAndOutput(inputView);
    m_car->setDelay(8, device, false);
    // The unit changes after the delay is stored, so the edit has to be redrawn from the stored
    // value and not from its previous text.
    m_car->setDelayUnit(unit);
    QCOMPARE(m_car->delayEdit(8)->text(), shown);
    // The display never changes the stored value.
    QVERIFY2(qAbs(m_car->getDelay(8) - stored) < 1e-5f, qPrintable(QString::number(double(m_car->getDelay(8)))));
    // Checked without tolerance: rounding to a step must not pass the view's maximum, not even by
    // a float error.
    QVERIFY(m_car->getDelay(8) <= (inputView ? 15.0f : 20.0f));
    QVERIFY(m_recorder->requests.isEmpty());
}

void TestDelayPanel::sampleRateSteps()
{
    selectDelayStep(3);
    QCOMPARE(delayStep[DELAY_STEP_MS], 0.01f);
    type(2, "1.004");
    QVERIFY(qAbs(m_car->getDelay(2) - 1.0f) < 1e-5f);

    // The next redisplay in cm gives the edits the cm step of this rate.
    m_car->unitButton(UNIT_CM)->click();
    QCOMPARE(m_car->delayEdit(2)->text(), QString("34.00"));
    // One step up in cm is 0.01 ms * 34 = 0.34 cm, so 34.00 becomes 34.34 and the stored value
    // moves by exactly one ms step.
    m_car->delayEdit(2)->stepUp();
    QVERIFY(qAbs(m_car->getDelay(2) - 1.01f) < 1e-5f);
    QCOMPARE(m_car->delayEdit(2)->text(), QString("34.34"));

    selectDelayStep(2);
    QCOMPARE(delayStep[DELAY_STEP_IN], 0.28f);
    // A code such as 9 still selects a usable step, here 0.021 ms.
    selectDelayStep(9);
    QCOMPARE(delayStep[DELAY_STEP_MS], 0.021f);
}

void TestDelayPanel::deviceDelayAndUnit()
{
    QSignalSpy readout(m_car.get(), &WidgetCar::evt_dataChanged1);
    m_car->setDelay(3, 1.0f, false);
    QVERIFY(qAbs(m_car->getDelay(3) - 0.989f) < 1e-5f);
    QVERIFY(m_recorder->requests.isEmpty());
    // A delay set without sending still emits the signal, which keeps the strip row up to date.
    QCOMPARE(readout.count(), 1);
    QCOMPARE(readout.at(0).at(0).toInt(), 2);
    QCOMPARE(m_car->getDelay(0), 0.0f);
    QCOMPARE(m_car->getDelay(17), 0.0f);
    m_car->setDelay(0, 5.0f, false);
    // Channels 0 and 17 lie outside 1 to 16 and are ignored even when sending is asked for. The
    // single request counted below confirms that this call sent nothing.
    m_car->setDelay(17, 5.0f, true);
    QCOMPARE(readout.count(), 1);

    // Asked to send, it sends the quantised value.
    m_car->setDelay(4, 1.0f, true);
    QCOMPARE(m_recorder->requests.size(), 1);
    QCOMPARE(m_recorder->requests.first().attrId, 171);
    QCOMPARE(m_recorder->requests.first().floatValue(), m_car->getDelay(4));

    m_recorder->clear();
    m_car->setDelayUnit(UNIT_IN);
    QVERIFY(m_car->unitButton(UNIT_IN)->isSelected());
    QVERIFY(!m_car->unitButton(UNIT_MS)->isSelected());
    QCOMPARE(m_car->delayEdit(3)->text(), QString("13.24"));
    QVERIFY(m_recorder->requests.isEmpty());
}

void TestDelayPanel::unknownDeviceUnitSendsNothing()
{
    m_car->setDelay(6, 2.0f, false);
    m_car->setDelayUnit(7);
    for (int unit = UNIT_MS; unit <= UNIT_IN; ++unit)
        QVERIFY(!m_car->unitButton(unit)->isSelected());
    // With an unknown unit the edits keep showing ms: 2 / 0.023 rounds to 87 steps, 2.001 ms.
    QCOMPARE(m_car->delayEdit(6)->text(), QString("2.001"));
    QSignalSpy readout(m_car.get(), &WidgetCar::evt_dataChanged1);
    // Without a known unit the typed number cannot be converted, so the entry is dropped and the
    // stored delay stays as it was.
    type(6, "5");
    QVERIFY(m_recorder->requests.isEmpty());
    QCOMPARE(readout.count(), 0);
    QVERIFY(qAbs(m_car->getDelay(6) - 2.001f) < 1e-5f);

    // A unit chosen afterwards works as usual.
    m_car->unitButton(UNIT_MS)->click();
    QVERIFY(m_car->unitButton(UNIT_MS)->isSelected());
    type(6, "5");
    // One request comes from the unit button and one from the typed delay.
    QCOMPARE(m_recorder->requests.size(), 2);
}

void TestDelayPanel::inputView()
{
    // Stored in the output view as 783 steps, 18.009 ms, which is above the 15 ms limit of an
    // input.
    m_car->setDelay(1, 18.0f, false);
    m_car->setInputAndOutput(true);
    const QStringList names = { "Hi-1", "Hi-2", "Hi-3", "Hi-4", "Hi-5", "Hi-6", "Hi-7", "Hi-8", "Low-1", "Low-2" };
    for (int n = 1; n <= 16; ++n) {
        const bool shown = n <= 10;
        QCOMPARE(m_car->channelLabel(n)->isHidden(), !shown);
        QCOMPARE(m_car->speakerButton(n)->isHidden(), !shown);
        QCOMPARE(m_car->delayEdit(n)->isHidden(), !shown);
        if (shown)
            QCOMPARE(m_car->channelLabel(n)->text(), names.at(n - 1));
    }
    QCOMPARE(m_car->channelLabel(16)->text(), QString("CH16"));
    // The input view caps only the display at 15 ms. The text is the limit itself, not the last
    // step of 14.996.
    QCOMPARE(m_car->delayEdit(1)->text(), QString("15.000"));
    m_car->setDelayUnit(UNIT_CM);
    QCOMPARE(m_car->delayEdit(1)->text(), QString("510.00"));
    m_car->setDelayUnit(UNIT_IN);
    QCOMPARE(m_car->delayEdit(1)->text(), QString("200.73"));

    m_car->setInputAndOutput(false);
    QCOMPARE(m_car->channelLabel(9)->text(), QString("CH9"));
    QVERIFY(!m_car->delayEdit(16)->isHidden());
    // Back in the output view, the full 18.009 ms reappears as 241.06 inch, so the capped display
    // never replaced the stored value.
    QCOMPARE(m_car->delayEdit(1)->text(), QString("241.06"));
    QVERIFY(m_recorder->requests.isEmpty());

    QList<QWidget*> focus;
    m_car->appendFocusWidgets(focus);
    // The list has all 16 edits in channel order, starting with channel 1.
    QCOMPARE(focus.size(), 16);
    QCOMPARE(focus.first(), static_cast<QWidget*>(m_car->delayEdit(1)));
}

// Wired as the bottom panel wires them.
void TestDelayPanel::speakersAndTheStripRow()
{
    resetCurveModel();
    WidgetChannel_2 row;
    // The first two connections form a loop between panel and row. It must end by itself, which
    // the rowChecked counts of one below confirm.
    connect(&row, &WidgetChannel_2::evt_channelChecked, m_car.get(), &WidgetCar::on_channelChecked);
    connect(m_car.get(), &WidgetCar::evt_channelChecked, &row, &WidgetChannel_2::on_carChecked);
    connect(m_car.get(), &WidgetCar::evt_dataChanged1, &row, &WidgetChannel_2::on_valueChanged1);
    QSignalSpy rowChecked(&row, &WidgetChannel_2::evt_channelChecked);

    QVERIFY(m_car->speakerButton(1)->isSelected());
    m_car->speakerButton(5)->click();
    QVERIFY(m_car->speakerButton(5)->isSelected());
    QVERIFY(!m_car->speakerButton(1)->isSelected());
    QCOMPARE(row.currentChannel(), 5);
    QCOMPARE(rowChecked.count(), 1);
    // Clicking the speaker that is already current must neither switch it off nor announce the
    // channel again.
    m_car->speakerButton(5)->click();
    QVERIFY(m_car->speakerButton(5)->isSelected());
    QCOMPARE(rowChecked.count(), 1);

    // A channel made current in the row lights its speaker.
    row.channelItem(9)->channelButton()->click();
    QVERIFY(m_car->speakerButton(9)->isSelected());
    QVERIFY(!m_car->speakerButton(5)->isSelected());
    // 20 is no valid channel, so the current speaker keeps its light.
    m_car->on_channelChecked(20);
    QVERIFY(m_car->speakerButton(9)->isSelected());

    // The strip shows the delay as the panel does in ms.
    m_car->setDelay(3, 1.0f, false);
    QCOMPARE(row.channelItem(3)->delayButton()->text(), QString("0.989"));
    QCOMPARE(row.channelItem(3)->delayButton()->text(), m_car->delayEdit(3)->text());
    // A typed delay reaches the strip by the same signal as one set from code: 2 ms arrives as
    // 2.001.
    type(12, "2");
    QCOMPARE(row.channelItem(12)->delayButton()->text(), QString("2.001"));
}

QTEST_MAIN(TestDelayPanel)
#include "tst_delaypanel.moc"
