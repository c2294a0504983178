/*
 * Checks a slider whose integer position is its value times 100, along the ways that value can
 * change: code calling on_updateUi, the user's wheel, keys, drag or click, and limits that push
 * it. A test configures its own slider through init with a ValueAttribute record, and the spies
 * are mostly attached after that, so they record only what follows. Values given to on_updateUi
 * stay silent, while user moves and limit pushes are reported through evt_valueChanged. Reported
 * values are rounded to the record's decimals and kept inside both range and limits.
 */
#include "controls/controltest.h"
#include "app/stylesheetregistry.h"
#include "controls/slider.h"
#include "controls/valuemodel.h"

#include "support/exposed.h"

#include <QSignalSpy>
#include <QTest>

using namespace controltest;

namespace {

// Gives a range of -60 to 6, which makes positions -6000 to 600, starting at 0. It returns a new
// record on each call, so a test can change fields without touching another test.
ValueAttribute gainAttribute()
{
    ValueAttribute attr;
    attr.unit = "dB";
    attr.max = 6.0f;
    attr.min = -60.0f;
    attr.value = 0.0f;
    attr.step = 0.1f;
    attr.decimals = 1;
    return attr;
}

// The range reaches 20600 but the upper limit is 100, so a move past position 10000 is stopped by
// the limit and not by the end of the range.
ValueAttribute frequencyAttribute()
{
    ValueAttribute attr;
    attr.unit = "Hz";
    attr.max = 20600.0f;
    attr.min = 19.6f;
    attr.value = 19.6f;
    attr.step = 0.1f;
    attr.decimals = 1;
    attr.limitsOn = true;
    attr.limitMin = 19.6f;
    attr.limitMax = 100.0f;
    return attr;
}

} // namespace

class TestSlider : public QObject
{
    Q_OBJECT

private slots:
    void initReportsOnlyToEarlierReceivers();
    void codeValueSilentWheelReports();
    void positionRoundsToNearest_data();
    void positionRoundsToNearest();
    void userPositionsInShownSteps_data();
    void userPositionsInShownSteps();
    void outsideRangeShowsNearestEnd();
    void userMoveAfterCodeValueIsReported();
    void wheelAtMaximumReportsMaximum();
    void dragStopsAtLimit();
    void keysStepWithinLimits();
    void setLimitMaxPushes();
    void setLimitMinPushes();
    void limitsBeyondTheRangeKeepItsEnds();
    void displayValue();
    void upDownKeysOnHorizontalSlider();
    void mousePressActivatesAndReleaseReportsLast();
    void activeStyleUntilFocusOut();
};

void TestSlider::initReportsOnlyToEarlierReceivers()
{
    Slider slider;
    // Connected before init, so it catches what init reports; the second spy, connected
    // afterwards, has to stay empty.
    QSignalSpy early(&slider, &Slider::evt_valueChanged);
    ValueAttribute attr = gainAttribute();
    attr.value = -12.5f;
    slider.init(1, 2, 20, 150, "normal", attr, "active");
    QSignalSpy late(&slider, &Slider::evt_valueChanged);
    // Only the last report is compared, so init may report more than once on its way to the start
    // value.
    QVERIFY(!early.isEmpty());
    QCOMPARE(values(early).last(), -12.5f);
    QCOMPARE(late.count(), 0);
    QCOMPARE(slider.minimum(), -6000);
    QCOMPARE(slider.maximum(), 600);
    // The base class is named because Slider has its own value(), which returns the float; this
    // one is the integer position, -12.5 * 100.
    QCOMPARE(slider.QSlider::value(), -1250);
    QCOMPARE(slider.geometry(), QRect(1, 2, 20, 150));
    QCOMPARE(StyleSheetRegistry::applied(&slider), QString("normal"));
}

void TestSlider::codeValueSilentWheelReports()
{
    Slider slider;
    slider.init(0, 0, 20, 150, QString(), gainAttribute(), QString());
    QSignalSpy changed(&slider, &Slider::evt_valueChanged);

    slider.on_updateUi(-12.5f);
    QCOMPARE(slider.QSlider::value(), -1250);
    QCOMPARE(changed.count(), 0);

    // One notch of 120 is one step of the record: -12.5 + 0.1 = -12.4, position -1240. The notch
    // back returns to -12.5 and is reported as well.
    wheel(&slider, 120);
    QCOMPARE(values(changed), QList<float>{-12.4f});
    QCOMPARE(slider.QSlider::value(), -1240);
    wheel(&slider, -120);
    QCOMPARE(values(changed), (QList<float>{-12.4f, -12.5f}));
}

void TestSlider::positionRoundsToNearest_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<int>("position");
    // As a float, 12.4 is slightly less than 12.4, so cutting off the fraction after the
    // multiplication by 100 could give 1239; rounding gives 1240.
    QTest::newRow("12.4 lies just below") << 12.4f << 1240;
    QTest::newRow("-12.4") << -12.4f << -1240;
    // 0.125 is exact in binary, so 12.5 is a true half and goes to 13; its negative goes to -13,
    // away from zero as well.
    QTest::newRow("half away from zero") << 0.125f << 13;
    QTest::newRow("negative half") << -0.125f << -13;
}

void TestSlider::positionRoundsToNearest()
{
    QFETCH(float, value);
    QFETCH(int, position);
    Slider slider;
    ValueAttribute attr = gainAttribute();
    attr.max = 20.0f;
    slider.init(0, 0, 20, 150, QString(), attr, QString());
    slider.on_updateUi(value);
    QCOMPARE(slider.QSlider::value(), position);
}

// A user's position is taken to the nearest value the partner edit shows: tenths
// for one decimal, hundredths for two.
void TestSlider::userPositionsInShownSteps_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<int>("position");
    QTest::addColumn<float>("reported");
    QTest::newRow("3.57, one decimal") << 1 << 357 << 3.6f;
    QTest::newRow("1.95, one decimal") << 1 << 195 << 2.0f;
    // Position -5 is -0.05, half a tenth, and goes away from zero to -0.1, which is position -10.
    QTest::newRow("-0.05, one decimal") << 1 << -5 << -0.1f;
    QTest::newRow("3.57, two decimals") << 2 << 357 << 3.57f;
    QTest::newRow("3.57, no decimals") << 0 << 357 << 4.0f;
}

void TestSlider::userPositionsInShownSteps()
{
    QFETCH(int, decimals);
    QFETCH(int, position);
    QFETCH(float, reported);
    Slider slider;
    ValueAttribute attr = gainAttribute();
    attr.decimals = decimals;
    slider.init(0, 0, 20, 150, QString(), attr, QString());
    QSignalSpy changed(&slider, &Slider::evt_valueChanged);
    // A position set through the base slider counts as a user's move, unlike on_updateUi, and so
    // is rounded and reported.
    slider.setValue(position);
    QCOMPARE(values(changed), QList<float>{ reported });
    QCOMPARE(slider.value(), reported);
    // The handle itself moves to the rounded value: with one decimal, 357 becomes 360 for 3.6.
    // That second change of position adds no report, since the list above holds just one.
    QCOMPARE(slider.QSlider::value(), qRound(reported * 100));
}

void TestSlider::outsideRangeShowsNearestEnd()
{
    Slider slider;
    slider.init(0, 0, 20, 150, QString(), gainAttribute(), QString());
    QSignalSpy changed(&slider, &Slider::evt_valueChanged);
    slider.on_updateUi(50.0f);
    QCOMPARE(slider.value(), 6.0f);
    slider.on_updateUi(-1000.0f);
    QCOMPARE(slider.value(), -60.0f);
    // NaN leaves the slider at -60, which is both the value shown before and the lower end of the
    // range.
    slider.on_updateUi(qQNaN());
    QCOMPARE(slider.value(), -60.0f);
    QCOMPARE(changed.count(), 0);
}

// on_updateUi sets a flag that swallows the report of the change it causes. If the flag were set
// when the position stays the same, no change would come to use it up, and the user's next step
// would be lost. Both cases are run here: 0.0 again, which moves nothing, and then -3.0, which
// does.
void TestSlider::userMoveAfterCodeValueIsReported()
{
    Slider slider;
    slider.init(0, 0, 20, 150, QString(), gainAttribute(), QString());
    QSignalSpy changed(&slider, &Slider::evt_valueChanged);

    // The value already shown arms nothing, so the first user step is reported.
    slider.on_updateUi(0.0f);
    slider.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(values(changed), QList<float>{0.1f});

    // A new value arms the flag for its own echo only.
    slider.on_updateUi(-3.0f);
    QCOMPARE(changed.count(), 1);
    slider.triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(values(changed).last(), -3.1f);
    QCOMPARE(changed.count(), 2);
}

void TestSlider::wheelAtMaximumReportsMaximum()
{
    Slider slider;
    slider.init(0, 0, 20, 150, QString(), gainAttribute(), QString());
    slider.on_updateUi(6.0f);
    QSignalSpy changed(&slider, &Slider::evt_valueChanged);
    // The position is at 600 already, so the base slider has no change to signal; the wheel still
    // reports the value once.
    wheel(&slider, 120);
    QCOMPARE(values(changed), QList<float>{6.0f});
    QCOMPARE(slider.QSlider::value(), 600);
}

void TestSlider::dragStopsAtLimit()
{
    Slider slider;
    slider.setOrientation(Qt::Horizontal);
    slider.init(0, 0, 150, 20, QString(), frequencyAttribute(), QString());
    QSignalSpy changed(&slider, &Slider::evt_valueChanged);
    QSignalSpy activated(&slider, &Slider::evt_itemActivate);

    slider.setSliderDown(true);
    slider.setSliderPosition(5000);
    QCOMPARE(values(changed), QList<float>{50.0f});
    // 150 lies inside the range but above the limit of 100, so the drag is held at position 10000.
    // It is reported once as 100, and letting go adds nothing.
    slider.setSliderPosition(15000);
    slider.setSliderDown(false);
    QCOMPARE(slider.QSlider::value(), 10000);
    QCOMPARE(values(changed), (QList<float>{50.0f, 100.0f}));
    QVERIFY(activated.count() >= 2);
}

void TestSlider::keysStepWithinLimits()
{
    Slider slider;
    slider.setOrientation(Qt::Horizontal);
    slider.init(0, 0, 150, 20, QString(), frequencyAttribute(), QString());
    QSignalSpy changed(&slider, &Slider::evt_valueChanged);

    // End goes through the base slider and its action, which the limit bounds.
    QTest::keyClick(&slider, Qt::Key_End);
    QCOMPARE(values(changed), QList<float>{100.0f});
    // Up steps by the record's step and stops at the limit, reporting it again.
    QTest::keyClick(&slider, Qt::Key_Up);
    QCOMPARE(values(changed), (QList<float>{100.0f, 100.0f}));
    QTest::keyClick(&slider, Qt::Key_Down);
    // One step of 0.1 is 10 positions: 10000 - 10 = 9990.
    QCOMPARE(slider.QSlider::value(), 9990);
    QTest::keyClick(&slider, Qt::Key_Home);
    QCOMPARE(slider.QSlider::value(), 1960);
    QTest::keyClick(&slider, Qt::Key_Down);
    // Home has already reached the lower limit, so Down cannot go below it and reports 19.6 again,
    // as Up does at the other end.
    QCOMPARE(values(changed).last(), 19.6f);
}

void TestSlider::setLimitMaxPushes()
{
    Slider slider;
    ValueAttribute attr = gainAttribute();
    attr.max = 100.0f;
    attr.min = 0.0f;
    slider.init(0, 0, 20, 150, QString(), attr, QString());
    slider.on_updateUi(80.0f);
    QSignalSpy changed(&slider, &Slider::evt_valueChanged);

    slider.setLimitMax(50.0f);
    // Lowering the limit under the value of 80 pulls it to 50. The push is reported twice, both
    // times with the new value, so receivers have to cope with a repeat.
    QCOMPARE(values(changed), (QList<float>{50.0f, 50.0f}));
    QCOMPARE(slider.QSlider::value(), 5000);

    changed.clear();
    slider.on_updateUi(30.0f);
    // 30 is already under the new limit of 40, so nothing is pushed; the on_updateUi before it is
    // silent too, which keeps the count at zero.
    slider.setLimitMax(40.0f);
    QCOMPARE(changed.count(), 0);
}

void TestSlider::setLimitMinPushes()
{
    Slider slider;
    ValueAttribute attr = gainAttribute();
    attr.max = 100.0f;
    attr.min = 0.0f;
    slider.init(0, 0, 20, 150, QString(), attr, QString());
    slider.on_updateUi(30.0f);
    QSignalSpy changed(&slider, &Slider::evt_valueChanged);

    // The lower limit of 40 lies above the value of 30 and lifts it, with the same double report
    // as a push from above.
    slider.setLimits(40.0f, 90.0f);
    QCOMPARE(values(changed), (QList<float>{40.0f, 40.0f}));
    changed.clear();
    slider.setLimitMin(20.0f);
    // storeLimitMin only keeps the limit: 60 is above the current 40, yet the value stays and
    // nothing is reported, where setLimitMin would push it.
    slider.storeLimitMin(60.0f);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(slider.value(), 40.0f);
}

// Limits reaching past the range narrow nothing: drags, steps and pushes stop at the
// range's ends, and the slider reports what it shows.
void TestSlider::limitsBeyondTheRangeKeepItsEnds()
{
    Slider slider;
    slider.setOrientation(Qt::Horizontal);
    ValueAttribute attr = limitedAttribute();
    // The range of this record runs from 0 to 200, as the reports below show, so both limits lie
    // 50 outside it.
    attr.limitMin = -50.0f;
    attr.limitMax = 250.0f;
    slider.init(0, 0, 150, 20, QString(), attr, QString());
    QSignalSpy changed(&slider, &Slider::evt_valueChanged);

    QTest::keyClick(&slider, Qt::Key_End);
    QTest::keyClick(&slider, Qt::Key_Up);
    QCOMPARE(values(changed), (QList<float>{200.0f, 200.0f}));
    QTest::keyClick(&slider, Qt::Key_Home);
    QTest::keyClick(&slider, Qt::Key_Down);
    QCOMPARE(values(changed).mid(2), (QList<float>{0.0f, 0.0f}));

    // A limit pushed beyond the range takes the value to the range's end only.
    changed.clear();
    // 300 is above the range's end of 200, so the push stops at 200, position 20000. The model is
    // checked too, since it must not hold the 300 that the slider cannot show.
    slider.setLimitMin(300.0f);
    QVERIFY(!changed.isEmpty());
    for (float value : values(changed))
        QCOMPARE(value, 200.0f);
    QCOMPARE(slider.QSlider::value(), 20000);
    QCOMPARE(slider.model()->value(), 200.0f);
    // The user's step after it stays at the range's end, never the limit beyond it.
    changed.clear();
    // A plain step down would give 199.9, but the lower limit still lies above the range and holds
    // the value at 200.
    QTest::keyClick(&slider, Qt::Key_Down);
    QCOMPARE(values(changed), QList<float>{200.0f});
    QCOMPARE(slider.model()->value(), 200.0f);
}

void TestSlider::displayValue()
{
    Slider slider;
    ValueAttribute attr = gainAttribute();
    attr.max = 10.0f;
    attr.min = 0.0f;
    attr.displayFactor = 2.0f;
    attr.displayOffset = 1.0f;
    slider.init(0, 0, 20, 150, QString(), attr, QString());
    slider.on_updateUi(5.0f);
    // The factor is applied before the offset: 5 * 2 + 1 = 11.
    QCOMPARE(slider.displayValue(), 11.0f);
}

void TestSlider::upDownKeysOnHorizontalSlider()
{
    Slider slider;
    slider.setOrientation(Qt::Horizontal);
    slider.init(0, 0, 150, 20, QString(), gainAttribute(), QString());
    QSignalSpy changed(&slider, &Slider::evt_valueChanged);

    QTest::keyClick(&slider, Qt::Key_Up);
    QTest::keyClick(&slider, Qt::Key_Down);
    QTest::keyClick(&slider, Qt::Key_Down);
    // Up adds a step and Down takes one away although the slider lies flat: 0 to 0.1, back to 0,
    // then to -0.1.
    QCOMPARE(values(changed), (QList<float>{0.1f, 0.0f, -0.1f}));
    // Left and Right are the base slider's own keys: one step of the record.
    QTest::keyClick(&slider, Qt::Key_Right);
    QCOMPARE(values(changed).last(), 0.0f);
    QCOMPARE(changed.count(), 4);
}

void TestSlider::mousePressActivatesAndReleaseReportsLast()
{
    Slider slider;
    slider.setOrientation(Qt::Horizontal);
    slider.init(0, 0, 150, 20, QString(), gainAttribute(), QString());
    // The click is aimed at a point inside the widget, so the slider has to be on screen with its
    // final size first.
    QVERIFY(showExposed(&slider));
    QSignalSpy activated(&slider, &Slider::evt_itemActivate);
    QSignalSpy last(&slider, &Slider::evt_lastValueChanged);
    QSignalSpy changed(&slider, &Slider::evt_valueChanged);

    // A click on the groove makes one page step and, without a timer, no more.
    QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(145, 10));
    QVERIFY(activated.count() >= 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(last.count(), 1);
    // Letting go of the button sends evt_lastValueChanged once, with the value the slider has
    // settled on.
    QCOMPARE(last.at(0).at(0).toFloat(), slider.value());
}

void TestSlider::activeStyleUntilFocusOut()
{
    QWidget host;
    // The slider and the other widget are children of the host on the stack and are deleted with
    // it.
    Slider* slider = new Slider(&host);
    QWidget* other = new QWidget(&host);
    other->setFocusPolicy(Qt::StrongFocus);
    slider->init(0, 0, 20, 150, "normal", gainAttribute(), "active");
    // Focus events reach only widgets in the active window, and the style change below depends on
    // one.
    QVERIFY(showActive(&host));
    slider->setFocus();
    slider->setActive(true);
    QCOMPARE(StyleSheetRegistry::applied(slider), QString("active"));
    // Nothing calls setActive(false): losing the focus alone brings back the first style sheet
    // given to init.
    other->setFocus();
    QCOMPARE(StyleSheetRegistry::applied(slider), QString("normal"));
}

QTEST_MAIN(TestSlider)
#include "tst_slider.moc"
