#include "app/stylesheetregistry.h"
#include "controls/checkbox.h"
#include "controls/combobox.h"
#include "controls/dialogreset.h"
#include "controls/label.h"
#include "controls/lineeditnum.h"
#include "controls/progressbar.h"
#include "controls/pushbuttonchannel.h"
#include "controls/pushbuttonchoose.h"
#include "controls/pushbuttonconnect.h"
#include "controls/pushbuttonswitch.h"
#include "controls/pushbuttonswitchtext.h"
#include "controls/radiobutton.h"
#include "controls/slider.h"
#include "controls/widgetscroll2.h"
#include "controls/widgetslidergroup.h"

#include <QtTest>

#include <functional>

using Factory = std::function<QWidget*()>;
Q_DECLARE_METATYPE(Factory)

// Style sheets select the controls by their class names, so each class must carry
// its own name, and each control's style keys must really restyle it.
class TestStyles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void classNames_data();
    void classNames();
    void keysRestyleTheirControl_data();
    void keysRestyleTheirControl();
};

void TestStyles::initTestCase()
{
    StyleSheetRegistry::instance().clear();
    StyleSheetRegistry::load();
}

void TestStyles::classNames_data()
{
    QTest::addColumn<Factory>("make");
    QTest::addColumn<QString>("name");
    QTest::newRow("Widget") << Factory([] { return new Widget; }) << "Widget";
    QTest::newRow("PushButton") << Factory([] { return new PushButton; }) << "PushButton";
    QTest::newRow("PushButtonSystem") << Factory([] { return new PushButtonSystem; }) << "PushButtonSystem";
    QTest::newRow("PushButtonTitle") << Factory([] { return new PushButtonTitle; }) << "PushButtonTitle";
    QTest::newRow("PushButtonConnect") << Factory([] { return new PushButtonConnect; }) << "PushButtonConnect";
    QTest::newRow("PushButtonSwitch") << Factory([] { return new PushButtonSwitch; }) << "PushButtonSwitch";
    QTest::newRow("PushButtonSwitchText") << Factory([] { return new PushButtonSwitchText; }) << "PushButtonSwitchText";
    QTest::newRow("PushButtonChoose") << Factory([] { return new PushButtonChoose; }) << "PushButtonChoose";
    QTest::newRow("PushButtonChannel") << Factory([] { return new PushButtonChannel; }) << "PushButtonChannel";
    QTest::newRow("Slider") << Factory([] { return new Slider; }) << "Slider";
    QTest::newRow("LineEdit") << Factory([] { return new LineEdit; }) << "LineEdit";
    QTest::newRow("LineEditNum") << Factory([] { return new LineEditNum; }) << "LineEditNum";
    QTest::newRow("Label") << Factory([] { return new Label; }) << "Label";
    QTest::newRow("Combobox") << Factory([] { return new Combobox; }) << "Combobox";
    QTest::newRow("ProgressBar") << Factory([] { return new ProgressBar; }) << "ProgressBar";
    QTest::newRow("WidgetSliderGroup") << Factory([] { return new WidgetSliderGroup; }) << "WidgetSliderGroup";
    QTest::newRow("WidgetScroll2") << Factory([] { return new WidgetScroll2; }) << "WidgetScroll2";
    QTest::newRow("Dialog") << Factory([] { return new Dialog; }) << "Dialog";
    QTest::newRow("DialogReset") << Factory([] { return new DialogReset; }) << "DialogReset";
    QTest::newRow("Checkbox") << Factory([] { return new Checkbox; }) << "Checkbox";
    QTest::newRow("RadioButton") << Factory([] { return new RadioButton; }) << "RadioButton";
}

void TestStyles::classNames()
{
    QFETCH(Factory, make);
    QFETCH(QString, name);
    QScopedPointer<QWidget> widget(make());
    QCOMPARE(QString(widget->metaObject()->className()), name);
}

void TestStyles::keysRestyleTheirControl_data()
{
    QTest::addColumn<Factory>("make");
    QTest::addColumn<QString>("key");
    auto button = [](QPushButton* b) {
        b->setText("连接");
        b->resize(80, 26);
        return b;
    };
    QTest::newRow("connected") << Factory([=] { return button(new PushButtonConnect); }) << "WidgetTitleConnect";
    QTest::newRow("disconnected") << Factory([=] { return button(new PushButtonConnect); }) << "WidgetTitleDisconnect";
    QTest::newRow("dialog button") << Factory([=] { return button(new PushButtonSystem); }) << "WidgetDlgButton";
    QTest::newRow("dialog close") << Factory([=] { return button(new PushButtonTitle); }) << "WidgetDlgClose";
    auto label = [] {
        Label* l = new Label;
        l->setText("提示");
        l->resize(120, 37);
        return l;
    };
    QTest::newRow("dialog title") << Factory(label) << "WidgetDlgTitle";
    QTest::newRow("message text") << Factory(label) << "WidgetDlgResetLabel";
    QTest::newRow("group caption") << Factory(label) << "WidgetPassLabelText";
    QTest::newRow("combo box") << Factory([] {
        Combobox* c = new Combobox;
        c->setStyleSheet(QString());
        c->addItems({"12dB", "24dB"});
        c->resize(80, 22);
        return c;
    }) << "QComboBoxUniversal";
    QTest::newRow("dialog") << Factory([] {
        Dialog* d = new Dialog;
        d->setStyleSheet(QString());
        d->resize(100, 60);
        return d;
    }) << "WidgetDlgMain";
}

void TestStyles::keysRestyleTheirControl()
{
    QFETCH(Factory, make);
    QFETCH(QString, key);
    QScopedPointer<QWidget> widget(make());
    const QImage plain = widget->grab().toImage();
    widget->setStyleSheet(StyleSheetRegistry::instance()[key]);
    const QImage styled = widget->grab().toImage();
    QVERIFY2(plain != styled, qPrintable(key));
}

QTEST_MAIN(TestStyles)
#include "tst_styles.moc"
