/*
 * Checks the delays the picture derives from its marker: 20 * (1 - distance / diagonal), where the
 * distance runs from the marker's centre to one of six points on the border and the diagonal is
 * the widget's own. Positions go in through the picture's slots or as mouse events sent to the
 * marker. Results come back as signals, caught by a spy during a paint or at a release. Each test
 * builds its own picture, so no marker position carries over.
 */
#include "channels/pushbuttoncar.h"
#include "channels/widgetdelaypic.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

// The listener marker on the small car picture and the six delays it gives.
class TestDelayPicture : public QObject
{
    Q_OBJECT

private slots:
    void startsCentred();
    void valuesAtACorner();
    void dragStopsAtTheEdge();
    void releaseReportsFinalValues();
    void resizeRecentres();

private:
    // The values of one paint, by id.
    static QMap<int, float> paintedValues(WidgetDelayPic& picture);
    static void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& global);
};

QMap<int, float> TestDelayPicture::paintedValues(WidgetDelayPic& picture)
{
    // The spy has to be connected before grab(), which paints the widget at once and so makes it
    // emit. Reports with a true third argument belong to a release and are left out; if an id
    // comes twice, the map keeps the later value.
    QSignalSpy spy(&picture, &WidgetDelayPic::evt_delayMoveChanged);
    picture.grab();
    QMap<int, float> values;
    for (const QList<QVariant>& arguments : spy) {
        if (!arguments.at(2).toBool())
            values.insert(arguments.at(0).toInt(), arguments.at(1).toFloat());
    }
    return values;
}

// The local position is worked out at the moment of sending, so a drag can be given in global
// points although the marker moves with it. The button state is the one after the event: none for
// a release, left otherwise.
void TestDelayPicture::sendMouse(QWidget* widget, QEvent::Type type, const QPoint& global)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, widget->mapFromGlobal(global), global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void TestDelayPicture::startsCentred()
{
    WidgetDelayPic picture;
    QCOMPARE(picture.size(), QSize(94, 147));
    QCOMPARE(picture.markerCentre(), QPoint(47, 73));
    // The marker is placed by its top left corner, 7 pixels before its centre: 47 - 7 = 40 and 73
    // - 7 = 66.
    QCOMPARE(picture.marker()->pos(), QPoint(40, 66));
    const QMap<int, float> values = paintedValues(picture);
    QCOMPARE(values.keys(), (QList<int> { 1, 2, 3, 4, 5, 6 }));
    // Ids 1 and 2 belong to the top corners, 3 and 4 to the side edges halfway down, 5 and 6 to
    // the bottom corners. The diagonal of 94 x 147 is 174.49 and a top corner is 86.82 away, so 20
    // * (1 - 0.4976) = 10.048. As 147 / 2 rounds down to 73, the bottom corners are slightly
    // farther and get 9.952.
    QVERIFY(qAbs(values.value(1) - 10.048f) < 1e-3f);
    QVERIFY(qAbs(values.value(2) - 10.048f) < 1e-3f);
    QVERIFY(qAbs(values.value(3) - 14.613f) < 1e-3f);
    QVERIFY(qAbs(values.value(4) - 14.613f) < 1e-3f);
    QVERIFY(qAbs(values.value(5) - 9.952f) < 1e-3f);
    QVERIFY(qAbs(values.value(6) - 9.952f) < 1e-3f);
}

void TestDelayPicture::valuesAtACorner()
{
    WidgetDelayPic picture;
    // Shown first: its first resize event centres the marker again.
    picture.show();
    picture.on_buttonMoved(0, 0);
    const QMap<int, float> values = paintedValues(picture);
    // On the corner of id 1 the distance is 0, which gives the full 20; id 6 lies a whole diagonal
    // away and gets 0. Id 2 is 94 away: 20 * (1 - 94 / 174.49) = 9.225.
    const float expected[6] = { 20.0f, 9.225f, 11.633f, 6.358f, 3.150f, 0.0f };
    for (int id = 1; id <= 6; ++id)
        QVERIFY2(qAbs(values.value(id) - expected[id - 1]) < 1e-3f, qPrintable(QString::number(id)));
}

void TestDelayPicture::dragStopsAtTheEdge()
{
    WidgetDelayPic picture;
    picture.show();
    PushButtonCar* marker = picture.marker();
    QSignalSpy moved(marker, &PushButtonCar::evt_buttonMoved);
    const QPoint grab = marker->mapToGlobal(QPoint(7, 7));
    sendMouse(marker, QEvent::MouseButtonPress, grab);
    QVERIFY(picture.isPressed());
    sendMouse(marker, QEvent::MouseMove, grab + QPoint(500, -500));
    QCOMPARE(moved.count(), 1);
    // The centre is held on the border itself, so the largest x is the width, 94, and not 93.
    QCOMPARE(moved.at(0).at(0).toInt(), 94);
    QCOMPARE(moved.at(0).at(1).toInt(), 0);
    QCOMPARE(picture.markerCentre(), QPoint(94, 0));
    const QMap<int, float> values = paintedValues(picture);
    for (float value : values)
        QVERIFY(value >= 0.0f && value <= 20.0f);
    QVERIFY(qAbs(values.value(2) - 20.0f) < 1e-4f);
    QVERIFY(qAbs(values.value(5)) < 1e-4f);
}

void TestDelayPicture::releaseReportsFinalValues()
{
    WidgetDelayPic picture;
    picture.show();
    QSignalSpy spy(&picture, &WidgetDelayPic::evt_delayMoveChanged);
    picture.on_buttonUp();
    QCOMPARE(spy.count(), 0);

    picture.on_buttonDown();
    picture.on_buttonMoved(0, 0);
    picture.grab();
    // Drops what the paint reported, so the count of 7 below is the release alone. Id 7 comes only
    // with the release here; a paint gives ids 1 to 6.
    spy.clear();
    picture.on_buttonUp();
    QCOMPARE(spy.count(), 7);
    for (int id = 1; id <= 7; ++id) {
        QCOMPARE(spy.at(id - 1).at(0).toInt(), id);
        QVERIFY(spy.at(id - 1).at(2).toBool());
    }
    QCOMPARE(spy.at(0).at(1).toFloat(), 20.0f);
    QCOMPARE(spy.at(6).at(1).toFloat(), 0.0f);
    QVERIFY(!picture.isPressed());
    // The press is used up by the first release, so a second one adds nothing.
    picture.on_buttonUp();
    QCOMPARE(spy.count(), 7);
}

void TestDelayPicture::resizeRecentres()
{
    WidgetDelayPic picture;
    picture.show();
    picture.on_buttonMoved(10, 10);
    picture.resize(200, 300);
    QCOMPARE(picture.markerCentre(), QPoint(100, 150));
    // The lines start from the new centre: opposite corners are equally far.
    const QMap<int, float> values = paintedValues(picture);
    QVERIFY(qAbs(values.value(1) - values.value(6)) < 1e-4f);
    // Id 3 is half the width away: 20 * (1 - 100 / 360.56) = 14.453.
    QVERIFY(qAbs(values.value(3) - 20.0f * float(1.0 - 100.0 / std::sqrt(200.0 * 200 + 300 * 300))) < 1e-3f);
}

QTEST_MAIN(TestDelayPicture)
#include "tst_delaypicture.moc"
