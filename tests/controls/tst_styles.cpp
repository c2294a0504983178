/*
 * Checks the application's style sheet texts on real controls, by class name and by rendered
 * pixels. Data slots hand factories to the test slots, which build fresh widgets, put registry
 * texts on them through StyleSheetRegistry::apply() and compare the images from grab(), or ask
 * styleSheet() and applied() where the text went. The tests share one registry instance, so it
 * must be loaded before a key is looked up. An applied text either stays shared, leaving the
 * widget's styleSheet() empty, or becomes that widget's own sheet; both outcomes are checked.
 */
#include "app/stylesheetregistry.h"
#include "controls/checkbox.h"
#include "controls/combobox.h"
#include "controls/dialog.h"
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

#include <QTest>

#include <functional>

using Factory = std::function<QWidget*()>;
// Test data columns are stored by meta type, so the function type has to be known to Qt's
// meta-object system before addColumn() and QFETCH can use it.
Q_DECLARE_METATYPE(Factory)

// Style sheets select the controls by their class names, so each class must carry
// its own name, and each control's style keys must really restyle it.
class TestStyles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test pairs the slots by name: the one ending in _data fills the table, then its partner
    // runs once per row. Renaming one of them alone breaks the pair.
    void classNames_data();
    void classNames();
    void keysRestyleTheirControl_data();
    void keysRestyleTheirControl();
    void sharedTextsLookAsOwnSheets_data();
    void sharedTextsLookAsOwnSheets();
    void otherTextsStayOwnSheets();
};

void TestStyles::initTestCase()
{
    // Emptied first, so that the keys looked up later come from this load. Qt Test runs this slot
    // once, before the test slots and their data.
    StyleSheetRegistry::instance().clear();
    StyleSheetRegistry::load();
}

// A class without Q_OBJECT reports the name of its nearest base that has the macro, and a selector
// with its own name would then miss it. A new control that style sheets select by name needs a row
// here.
void TestStyles::classNames_data()
{
    // The rows hold factories instead of widgets, so a widget exists only while its own row runs
    // and no state passes from one row to the next.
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
    // The scoped pointer frees the widget also when a failing QCOMPARE returns from the slot
    // early.
    QScopedPointer<QWidget> widget(make());
    QCOMPARE(QString(widget->metaObject()->className()), name);
}

void TestStyles::keysRestyleTheirControl_data()
{
    QTest::addColumn<Factory>("make");
    QTest::addColumn<QString>("key");
    // Gives the button a caption and a size, so that font and colour rules have pixels to change.
    // It takes the base class pointer and so serves different button classes.
    auto button = [](QPushButton* b) {
        b->setText("连接");
        b->resize(80, 26);
        return b;
    };
    // This row and the next start from the same button. Both are compared with the unstyled
    // button, not with each other, so two equal texts would still pass.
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
        // Takes off a text that the constructor may have applied. Otherwise the first image could
        // already show the style, and applying the key would change nothing.
        StyleSheetRegistry::apply(c, QString());
        c->addItems({"12dB", "24dB"});
        c->resize(80, 22);
        return c;
    }) << "QComboBoxUniversal";
    QTest::newRow("dialog") << Factory([] {
        Dialog* d = new Dialog;
        // As for the combo box, the first image has to be taken without a registry text.
        StyleSheetRegistry::apply(d, QString());
        d->resize(100, 60);
        return d;
    }) << "WidgetDlgMain";
}

void TestStyles::keysRestyleTheirControl()
{
    QFETCH(Factory, make);
    QFETCH(QString, key);
    QScopedPointer<QWidget> widget(make());
    // Has to be grabbed before apply(), as the same widget is used for both images.
    const QImage plain = widget->grab().toImage();
    StyleSheetRegistry::apply(widget.data(), StyleSheetRegistry::instance()[key]);
    const QImage styled = widget->grab().toImage();
    // Any differing pixel is enough: this proves that the text has an effect, not that the effect
    // is the intended one. The key is printed, since the image comparison alone would not name it.
    QVERIFY2(plain != styled, qPrintable(key));
}

// A loaded text is parsed once for all the widgets that apply it, and each looks as
// with the text as its own style sheet: in its states, with its holder's rules for its
// descendants, and over the rules that its ancestors' texts have for it.
void TestStyles::sharedTextsLookAsOwnSheets_data()
{
    QTest::addColumn<Factory>("make");
    QTest::addColumn<QString>("key");
    // A second text that replaces the first on the same widget; an empty one skips that pass.
    QTest::addColumn<QString>("laterKey");
    QTest::newRow("label") << Factory([] {
        Label* l = new Label;
        l->setText("提示");
        l->resize(120, 37);
        return l;
    }) << "WidgetDlgTitle" << "WidgetDlgResetLabel";
    QTest::newRow("two-state switch") << Factory([] {
        auto* b = new PushButtonSwitch;
        b->resize(30, 22);
        return b;
    }) << "WidgetChannelMute_OFF" << "WidgetChannelMute";
    QTest::newRow("disabled line edit") << Factory([] {
        auto* e = new LineEditNum;
        e->setText("12.5");
        // Disabled, so that the comparison covers the rules a text has for that state.
        e->setEnabled(false);
        e->resize(45, 16);
        return e;
    }) << "WidgetCarLineEdit" << "WidgetChannelLineEdit";
    // The dialog's text styles its radio buttons; a button's own text outranks it.
    QTest::newRow("dialog and its radio button") << Factory([] {
        Dialog* d = new Dialog;
        d->resize(200, 90);
        auto* radio = new RadioButton(d);
        radio->setText("内置");
        radio->setGeometry(10, 40, 90, 20);
        auto* own = new RadioButton(d);
        own->setText("电脑");
        own->setGeometry(100, 40, 90, 20);
        // The factory runs for both windows, so this button gets its text through the registry in
        // both. Only the way the dialog gets its text differs between the two images.
        StyleSheetRegistry::apply(own, StyleSheetRegistry::instance()["WidgetCarLabelText"]);
        return d;
    }) << "WidgetDlgMain" << "";
}

void TestStyles::sharedTextsLookAsOwnSheets()
{
    QFETCH(Factory, make);
    QFETCH(QString, key);
    QFETCH(QString, laterKey);
    StyleSheetRegistry& styles = StyleSheetRegistry::instance();
    // Two passes with fresh widgets. For the label row, the first compares WidgetDlgTitle on both
    // sides; the second puts WidgetDlgResetLabel over WidgetDlgTitle on the shared side, while the
    // other side gets WidgetDlgResetLabel alone.
    for (const QString& k : { key, laterKey }) {
        if (k.isEmpty())
            continue;
        // Inside a window, as the program's controls are.
        QWidget sharedWindow;
        QWidget ownWindow;
        QWidget* shared = make();
        QWidget* own = make();
        // The windows now own the controls and delete them at the end of the pass. Called without
        // flags, setParent() also clears the window flag, so the dialog becomes an ordinary child.
        shared->setParent(&sharedWindow);
        own->setParent(&ownWindow);
        sharedWindow.resize(shared->size());
        ownWindow.resize(own->size());
        // The later text replaces the first on a widget already shown with it.
        if (k == laterKey) {
            StyleSheetRegistry::apply(shared, styles[key]);
            sharedWindow.grab();
        }
        StyleSheetRegistry::apply(shared, styles[k]);
        // The reference image: Qt's own handling of the same text as a widget style sheet.
        own->setStyleSheet(styles[k]);
        // Without this check the images would also match if apply() merely called setStyleSheet().
        QVERIFY(shared->styleSheet().isEmpty());
        QCOMPARE(StyleSheetRegistry::applied(shared), styles[k]);
        QCOMPARE(sharedWindow.grab().toImage(), ownWindow.grab().toImage());
    }
}

void TestStyles::otherTextsStayOwnSheets()
{
    // A text made up at run time, a template filled in, a loaded text on a widget of
    // another class than its holder: the widget's own style sheet.
    StyleSheetRegistry& styles = StyleSheetRegistry::instance();
    // One text for each case named above, in that order. The last one is loaded, but its holder is
    // not a Label.
    const QString texts[] = { QStringLiteral("Label{color:#123456;}"),
                              styles["QLabelUniversal"].arg("12px", "#FFFFFF", "400"), styles["WidgetChannelMute"] };
    for (const QString& text : texts) {
        Label label;
        StyleSheetRegistry::apply(&label, text);
        QCOMPARE(label.styleSheet(), text);
        QCOMPARE(StyleSheetRegistry::applied(&label), text);
    }
    // Back to a shared text and to none.
    Label label;
    // Goes through the three states on one widget: own sheet, shared text, none. Each step has to
    // undo the one before, so a shared text must also clear the own sheet.
    StyleSheetRegistry::apply(&label, QStringLiteral("Label{color:#123456;}"));
    StyleSheetRegistry::apply(&label, styles["WidgetDlgTitle"]);
    QVERIFY(label.styleSheet().isEmpty());
    StyleSheetRegistry::apply(&label, QString());
    QVERIFY(StyleSheetRegistry::applied(&label).isEmpty());
    // A label that had no text applied shows whether anything of the earlier styles is left in the
    // pixels.
    Label plain;
    QCOMPARE(label.grab().toImage(), plain.grab().toImage());
}

// Widgets need a QApplication, which this macro creates. The moc file is included below because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestStyles)
#include "tst_styles.moc"
