/*
 * Checks a group of a label, a slider and a number edit, where slider and edit share one value
 * model. A change the user makes in one view appears in the other and leaves the group as one
 * evt_valueChanged, while on_curveChanged and setDisplayValue move both silently. The window has
 * to be active and the focus starts in a spare line edit, because moving the focus into or out of
 * the number edit switches the slider's style and can commit a value. The last test builds its own
 * group and reads the device request made from a value.
 */
#include "app/stylesheetregistry.h"
#include "controls/controltest.h"
#include "controls/label.h"
#include "controls/lineeditnum.h"
#include "controls/slider.h"
#include "controls/widgetslidergroup.h"
#include "device/requestdata.h"

#include "support/exposed.h"

#include <QSignalSpy>
#include <QTest>

#include <cstring>

using controltest::values;

namespace {

// The crossover panel's high-pass group.
ValueAttribute highPassAttribute()
{
    // The qualifier is needed: without it the name would find this function itself, which takes no
    // argument.
    ValueAttribute attr = controltest::highPassAttribute(19.6f);
    // requestOfTheGroup expects this id in the request; the value type set next is replaced there
    // by each row's own.
    attr.attributeId = 57;
    attr.valueType = 3;
    return attr;
}

} // namespace

class TestSliderGroup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void builtAsGiven();
    void sliderMovesReportOnceEach();
    void typedValueMovesSliderWithoutSecondReport();
    void sliderPressSkipsOneFocusOut();
    void typingAfterSliderPressIsCommitted();
    void curveValueIsSilent();
    void limitPushReportsThroughBoth();
    void storedLimitsHoldForBoth();
    void editFocusLightsTheSlider();
    void requestOfTheGroup_data();
    void requestOfTheGroup();

private:
    QWidget* m_host = nullptr;
    WidgetSliderGroup* m_group = nullptr;
    QLineEdit* m_other = nullptr;
    Slider* m_slider = nullptr;
    LineEditNum* m_edit = nullptr;
};

void TestSliderGroup::initTestCase()
{
    // The registry is shared by the whole process, so it is emptied and loaded once before the
    // first test; builtAsGiven looks up the label's style in it.
    StyleSheetRegistry::instance().clear();
    StyleSheetRegistry::load();
}

void TestSliderGroup::init()
{
    m_host = new QWidget;
    m_other = new QLineEdit(m_host);
    m_other->move(0, 100);
    m_group = new WidgetSliderGroup(m_host);
    m_group->init("高通", 10, 10, 190, 40, "normal", QString(), highPassAttribute(), "active");
    // Slider and edit are made by the group, so they can be looked up only after its init. They
    // belong to the group and are deleted with the host.
    m_slider = m_group->findChild<Slider*>();
    m_edit = m_group->findChild<LineEditNum*>();
    QVERIFY(showActive(m_host));
    m_other->setFocus();
}

void TestSliderGroup::cleanup()
{
    delete m_host;
    m_host = nullptr;
}

void TestSliderGroup::builtAsGiven()
{
    Label* label = m_group->findChild<Label*>();
    QCOMPARE(label->text(), QString("高通"));
    QCOMPARE(label->geometry(), QRect(103, 0, 80, 16));
    QCOMPARE(StyleSheetRegistry::applied(label), StyleSheetRegistry::instance()["WidgetPassLabelText"]);
    QCOMPARE(m_edit->geometry(), QRect(84, 21, 51, 17));
    QCOMPARE(m_slider->geometry(), QRect(0, 19, 77, 20));
    QCOMPARE(m_slider->orientation(), Qt::Horizontal);
    // The start value of 19.6 is the bottom of the range, and there the edit shows OFF in place of
    // a number.
    QCOMPARE(m_edit->text(), QString("OFF"));
    QCOMPARE(m_group->geometry(), QRect(10, 10, 190, 40));
}

void TestSliderGroup::sliderMovesReportOnceEach()
{
    QSignalSpy changed(m_group, &WidgetSliderGroup::evt_valueChanged);
    m_slider->setSliderDown(true);
    m_slider->setSliderPosition(10000);
    QCOMPARE(m_edit->text(), QString("100.0Hz"));
    m_slider->setSliderPosition(25050);
    QCOMPARE(m_edit->text(), QString("250.5Hz"));
    m_slider->setSliderDown(false);
    // Two moves give two reports: the edit following along adds none, and neither does releasing
    // the slider.
    QCOMPARE(values(changed), (QList<float>{100.0f, 250.5f}));
}

void TestSliderGroup::typedValueMovesSliderWithoutSecondReport()
{
    QSignalSpy changed(m_group, &WidgetSliderGroup::evt_valueChanged);
    m_edit->setFocus();
    m_edit->selectAll();
    QTest::keyClicks(m_edit, "1000");
    QTest::keyClick(m_edit, Qt::Key_Return);
    QCOMPARE(values(changed), QList<float>{1000.0f});
    // 1000 is position 100000. The slider has moved to it, yet the list above holds only the
    // edit's report.
    QCOMPARE(m_slider->QSlider::value(), 100000);
    // The next user move of the slider is reported.
    m_slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(changed.count(), 2);
}

void TestSliderGroup::sliderPressSkipsOneFocusOut()
{
    QSignalSpy changed(m_group, &WidgetSliderGroup::evt_valueChanged);
    // The signal is emitted by hand in place of a mouse press. The group answers by moving the
    // focus to the edit and by marking the edit's next focus-out to be skipped.
    emit m_slider->sliderPressed();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(m_edit));
    m_slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(changed.count(), 1);

    // Leaving the edit commits nothing: it shows the slider's value already.
    m_edit->setText("5000");
    m_other->setFocus();
    QCOMPARE(changed.count(), 1);
    // The next time the edit's focus-out commits again.
    m_edit->setFocus();
    m_edit->setText("5000");
    m_other->setFocus();
    QCOMPARE(values(changed).last(), 5000.0f);
}

void TestSliderGroup::typingAfterSliderPressIsCommitted()
{
    QSignalSpy changed(m_group, &WidgetSliderGroup::evt_valueChanged);
    emit m_slider->sliderPressed();
    m_edit->selectAll();
    // Typed keys cancel the skip set by the press, so leaving the edit commits 800. Otherwise a
    // value entered right after touching the slider would be lost.
    QTest::keyClicks(m_edit, "800");
    m_other->setFocus();
    QCOMPARE(values(changed), QList<float>{800.0f});
    QCOMPARE(m_slider->value(), 800.0f);

    emit m_slider->sliderPressed();
    m_edit->selectAll();
    QTest::keyClicks(m_edit, "900");
    // Return commits after a press as well, without waiting for the focus to leave.
    QTest::keyClick(m_edit, Qt::Key_Return);
    QCOMPARE(values(changed).last(), 900.0f);
}

void TestSliderGroup::curveValueIsSilent()
{
    QSignalSpy changed(m_group, &WidgetSliderGroup::evt_valueChanged);
    // 30000 is cut to the range's end of 20600 in both views; 1 is raised to 19.6, which the edit
    // shows as OFF.
    m_group->on_curveChanged(30000.0f);
    QCOMPARE(m_slider->value(), 20600.0f);
    QCOMPARE(m_edit->text(), QString("20600.0Hz"));
    m_group->on_curveChanged(1.0f);
    QCOMPARE(m_slider->value(), 19.6f);
    QCOMPARE(m_edit->text(), QString("OFF"));
    m_group->setDisplayValue(440.0f);
    QCOMPARE(m_slider->value(), 440.0f);
    QCOMPARE(m_group->displayValue(), 440.0f);
    // A display value beyond the range leaves both on its nearest end.
    m_group->setDisplayValue(30000.0f);
    QCOMPARE(m_slider->value(), 20600.0f);
    QCOMPARE(m_group->displayValue(), 20600.0f);
    m_group->setDisplayValue(-5.0f);
    QCOMPARE(m_slider->value(), 19.6f);
    QCOMPARE(m_edit->text(), QString("OFF"));
    QCOMPARE(changed.count(), 0);
}

void TestSliderGroup::limitPushReportsThroughBoth()
{
    m_group->on_curveChanged(800.0f);
    QSignalSpy changed(m_group, &WidgetSliderGroup::evt_valueChanged);
    m_group->setLimitMax(500.0f);
    QVERIFY(!changed.isEmpty());
    // A push may be reported up to three times as it passes through slider and edit, but each
    // report has to carry the limit of 500 and never the old 800.
    QVERIFY(changed.count() <= 3);
    for (float value : values(changed))
        QCOMPARE(value, 500.0f);
    QCOMPARE(m_slider->value(), 500.0f);
    QCOMPARE(m_edit->value(), 500.0f);

    changed.clear();
    m_group->on_curveChanged(100.0f);
    m_group->setLimitMin(300.0f);
    QCOMPARE(values(changed).last(), 300.0f);
    QCOMPARE(m_edit->text(), QString("300.0Hz"));
    QCOMPARE(m_slider->value(), 300.0f);
}

// A limit stored in the group bounds the slider's drag and the edit's steps alike, and
// each view shows where the other stopped.
void TestSliderGroup::storedLimitsHoldForBoth()
{
    QCOMPARE(m_slider->model(), m_edit->model());
    m_group->on_curveChanged(400.0f);
    // The value of 400 is under the new limit, so storing it moves nothing; it takes effect in the
    // drag to 900, which stops at position 50000.
    m_group->storeLimitMax(500.0f);
    QSignalSpy changed(m_group, &WidgetSliderGroup::evt_valueChanged);
    m_slider->setSliderDown(true);
    m_slider->setSliderPosition(90000);
    m_slider->setSliderDown(false);
    QCOMPARE(m_slider->QSlider::value(), 50000);
    QCOMPARE(m_edit->text(), QString("500.0Hz"));

    // Starts 0.05 below the limit, so that the step up ends exactly on 500 and the slider follows.
    m_group->on_curveChanged(499.95f);
    QTest::keyClick(m_edit, Qt::Key_Up);
    QCOMPARE(m_edit->value(), 500.0f);
    QCOMPARE(m_slider->QSlider::value(), 50000);
    QCOMPARE(values(changed).last(), 500.0f);
}

void TestSliderGroup::editFocusLightsTheSlider()
{
    QSignalSpy light(m_group, &WidgetSliderGroup::evt_ConfigLightChanged);
    m_edit->setFocus();
    QCOMPARE(StyleSheetRegistry::applied(m_slider), QString("active"));
    m_other->setFocus();
    QCOMPARE(StyleSheetRegistry::applied(m_slider), QString("normal"));
    // One report for the focus coming in, with true, and one for it leaving, with false.
    QCOMPARE(light.count(), 2);
    QCOMPARE(light.at(0).at(0).toBool(), true);
    QCOMPARE(light.at(1).at(0).toBool(), false);

    // A handle of the plot lights it the same way.
    m_group->on_itemEQButtonActivate();
    QCOMPARE(light.count(), 3);
    // The handle's signal works by giving the edit the focus, so the light comes on through the
    // same path as above.
    QVERIFY(m_edit->hasFocus());

    QList<QWidget*> chain;
    m_group->appendEditTo(chain);
    // Only the edit joins the chain; the slider is left out.
    QCOMPARE(chain, QList<QWidget*>{m_edit});
}

void TestSliderGroup::requestOfTheGroup_data()
{
    QTest::addColumn<int>("valueType");
    QTest::addColumn<QByteArray>("payload");
    // 123.75 is exact in binary, so float and double hold the same number and their bytes can be
    // compared directly.
    const float f = 123.75f;
    const double d = 123.75;
    // The fraction is cut, not rounded: 123.75 becomes 123, which is 0x7B. The length is passed
    // because the array would otherwise end at the first zero byte.
    QTest::newRow("byte") << 2 << QByteArray("\x7B\0", 2);
    QTest::newRow("float") << 3 << QByteArray(reinterpret_cast<const char*>(&f), 4);
    QTest::newRow("double") << 4 << QByteArray(reinterpret_cast<const char*>(&d), 8);
    QTest::newRow("int16") << 5 << QByteArray("\x7B\0\0", 3);
    QTest::newRow("block") << 7 << QByteArray("\x7B\0\0", 3);
    // A type without a conversion of its own sends zeros and not the value.
    QTest::newRow("other") << 6 << QByteArray("\0\0", 2);
}

void TestSliderGroup::requestOfTheGroup()
{
    QFETCH(int, valueType);
    QFETCH(QByteArray, payload);
    WidgetSliderGroup group;
    ValueAttribute attr = highPassAttribute();
    attr.valueType = valueType;
    group.init("x", 0, 0, 190, 40, QString(), QString(), attr, QString());

    RequestData* sent = nullptr;
    connect(&group, &Widget::evt_dataChanged, this, [&](RequestData* data) { sent = data; });
    group.on_valueChanged(123.75f);
    QVERIFY(sent);
    const int sentType = sent->valueType;
    const int sentId = sent->attrId;
    const int command = sent->command;
    const QByteArray bytes(reinterpret_cast<const char*>(sent->payload), payload.size());
    // The test received the request by pointer and deletes it here. The fields are copied first,
    // and the comparisons come last because a failing QCOMPARE returns at once and would skip the
    // delete.
    delete sent;
    QCOMPARE(sentType, valueType);
    QCOMPARE(sentId, 57);
    QCOMPARE(command, int(DEVICE_COMMAND_WRITE));
    QCOMPARE(bytes, payload);
}

QTEST_MAIN(TestSliderGroup)
#include "tst_slidergroup.moc"
