/*
 * Checks rendered pixels to prove that the style sheets reach the channel controls. Each data row
 * carries a factory that builds a widget; the test grabs it before and after applying a registry
 * entry and compares the images. A second pair of functions opens the drop-down list inside a
 * whole strip row and samples its colours. Both rely on initTestCase() having filled the shared
 * StyleSheetRegistry first.
 */
#include "app/stylesheetregistry.h"
#include "channels/pushbuttoncar.h"
#include "channels/widgetchannel.h"
#include "channels/widgetchannel_2.h"
#include "channels/widgetchannelitem.h"
#include "channels/widgetchannelitem_2.h"
#include "channels/widgetdelaypic.h"
#include "controls/combobox.h"
#include "controls/label.h"
#include "controls/lineeditnum.h"
#include "controls/pushbuttonchannel.h"
#include "controls/pushbuttonchoose.h"
#include "controls/pushbuttonswitch.h"
#include "controls/pushbuttonswitchtext.h"
#include "controls/slider.h"

#include "support/exposed.h"

#include <QAbstractItemView>
#include <QTest>

#include <functional>

using Factory = std::function<QWidget*()>;
// Lets QTest::addColumn() and QFETCH carry a Factory, which needs a registered meta type.
Q_DECLARE_METATYPE(Factory)

// Each style key of the channel panels must select the class that uses it and change
// its look; the two states of a two-state key must differ.
class TestChannelStyles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keysRestyleTheirControl_data();
    void keysRestyleTheirControl();
    void stripListsOpenDark_data();
    void stripListsOpenDark();
};

void TestChannelStyles::initTestCase()
{
    StyleSheetRegistry::instance().clear();
    StyleSheetRegistry::load();
}

// Returns a recipe and not a widget, so nothing is built until the row runs. Each call makes a new
// widget that the caller must own. T needs a default constructor, and the fixed size keeps the
// grabbed images comparable.
template <typename T>
static Factory sized(int w, int h)
{
    return [w, h] {
        QWidget* widget = new T;
        widget->resize(w, h);
        return widget;
    };
}

void TestChannelStyles::keysRestyleTheirControl_data()
{
    QTest::addColumn<Factory>("make");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("otherKey");
    QTest::newRow("strip mute") << sized<PushButtonSwitch>(32, 20) << "WidgetChannelMute" << "WidgetChannelMute_OFF";
    QTest::newRow("seven-strip mute") << sized<PushButtonSwitchText>(36, 20) << "WidgetChannelMute"
                                      << "WidgetChannelMute_OFF";
    QTest::newRow("link") << sized<PushButtonSwitch>(20, 20) << "WidgetChannelLink_ON" << "WidgetChannelLink_OFF";
    QTest::newRow("channel button") << sized<PushButtonChannel>(64, 24) << "WidgetChannelButton_ON"
                                    << "WidgetChannelButton_LINK";
    QTest::newRow("phase") << sized<PushButtonSwitchText>(32, 20) << "WidgetChannelButtondB_ON"
                           << "WidgetChannelButtondB_OFF";
    QTest::newRow("gain slider") << sized<Slider>(45, 105) << "WidgetChannelSlider" << "WidgetChannelSlider_ON";
    QTest::newRow("speaker") << sized<PushButtonChoose>(24, 24) << "WidgetCarCircle_ON" << "WidgetCarCircle_OFF";
    QTest::newRow("unit") << sized<PushButtonChoose>(28, 28) << "WidgetCarDist_ON" << "WidgetCarDist_OFF";
    QTest::newRow("car picture") << sized<Label>(100, 200) << "WidgetCarLabelCar" << "";
    // The explicit Factory is needed because a bare lambda has a type of its own and would not
    // match the column. The edit gets a text so that a style affecting only the text also shows in
    // the image.
    QTest::newRow("delay edit") << Factory([] {
        auto* edit = new LineEditNum;
        edit->setText("1.000");
        edit->resize(45, 16);
        return edit;
    }) << "WidgetCarLineEdit" << "";
    QTest::newRow("delay marker") << sized<PushButtonCar>(14, 14) << "WidgetCarDelayPic" << "";
    QTest::newRow("delay picture") << Factory([] {
        auto* picture = new WidgetDelayPic;
        // The picture's own style is cleared before the first grab, and its marker is hidden. The
        // difference then comes from the picture itself, not from the marker, which has its own
        // row with the same key.
        StyleSheetRegistry::apply(picture, QString());
        picture->marker()->hide();
        return picture;
    }) << "WidgetCarDelayPic" << "";
}

void TestChannelStyles::keysRestyleTheirControl()
{
    QFETCH(Factory, make);
    QFETCH(QString, key);
    QFETCH(QString, otherKey);
    // The test owns the widget, so it is deleted even when a check returns early.
    QScopedPointer<QWidget> widget(make());
    const QImage plain = widget->grab().toImage();
    StyleSheetRegistry::apply(widget.data(), StyleSheetRegistry::instance()[key]);
    const QImage styled = widget->grab().toImage();
    QVERIFY2(plain != styled, qPrintable(key));
    // Rows without a second state leave otherKey empty and stop after the first comparison.
    // Otherwise the second key replaces the first on the same widget, and the two looks must
    // differ.
    if (!otherKey.isEmpty()) {
        StyleSheetRegistry::apply(widget.data(), StyleSheetRegistry::instance()[otherKey]);
        QVERIFY2(widget->grab().toImage() != styled, qPrintable(otherKey));
    }
}

void TestChannelStyles::stripListsOpenDark_data()
{
    QTest::addColumn<Factory>("make");
    QTest::addColumn<int>("channel");

    QTest::newRow("frequency type") << Factory([] { return new WidgetChannel_2; }) << 3;
    QTest::newRow("routing") << Factory([] { return new WidgetChannel; }) << 2;
}

// The strips give their lists a narrower look of their own after the box has set up
// its list: the list still opens dark, not in the default white.
void TestChannelStyles::stripListsOpenDark()
{
    QFETCH(Factory, make);
    QFETCH(int, channel);

    QScopedPointer<QWidget> row(make());
    // The row must be on screen before its box can open a popup.
    QVERIFY(showExposed(row.data()));
    QWidget* strip = nullptr;
    if (auto* sixteen = qobject_cast<WidgetChannel_2*>(row.data()))
        strip = sixteen->channelItem(channel);
    else
        strip = static_cast<WidgetChannel*>(row.data())->channelItem(channel);
    auto* box = strip->findChild<Combobox*>();
    QVERIFY(box);
    // Makes the first item current without the box's signal, so the highlighted row is known when
    // the list opens.
    box->setCurrentIndexNoEmit(0);
    box->showPopup();
    QTRY_VERIFY(box->view()->isVisible());
    // The image is taken while the list is open, and the popup is closed before the comparisons,
    // so a failed one does not leave it up.
    const QImage list = box->view()->viewport()->grab().toImage();
    box->hidePopup();
    // The current item is the first; the second item shows the list's own background.
    const int secondItem = box->view()->visualRect(box->model()->index(1, 0)).center().y();
    // Three pixels from the right edge keeps the sample away from the start of the item text. The
    // second row must show the plain list background, and y = 5 falls in the current first row
    // with its highlight colour.
    QCOMPARE(list.pixelColor(list.width() - 3, secondItem), QColor("#1d2733"));
    QCOMPARE(list.pixelColor(list.width() - 3, 5), QColor(0, 93, 134));
}

QTEST_MAIN(TestChannelStyles)
#include "tst_channelstyles.moc"
