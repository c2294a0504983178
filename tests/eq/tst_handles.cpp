/*
 * Presses and drags real widgets on a 970 x 173 plot and checks where they stop and what their
 * signals carry. Before each test init() makes a new plot widget and creates page 1 of the shared
 * CurveDataManager again, so m_data starts with fresh points laid out for that size. Some tests
 * build a handle directly and set its range by hand; others get it from m_data, which also
 * supplies its text and drag area. The readout tests select such a handle in an InfoShowGroup,
 * then read the label and the two arrows, whose distance from the handle stands for Q.
 */
#include "controls/label.h"
#include "app/stylesheetregistry.h"
#include "eq/curvedata.h"
#include "eq/curvedatamanager.h"
#include "eq/eqpointinfo.h"
#include "eq/infoshowgroup.h"
#include "eq/pagefixture.h"
#include "eq/plotfixture.h"
#include "eq/pushbuttoneq.h"
#include "eq/pushbuttonq.h"

#include <QSignalSpy>
#include <QTest>

using pagefixture::drag;

// The drag handles of the response plot, the drag areas the curve model gives them,
// and the readout with its two Q arrows.
class TestHandles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void pressWithoutMoveOnlyClicks();
    void dragStaysInItsArea_data();
    void dragStaysInItsArea();
    void qHandleMovesOnItsLine();
    void handleTextsAndMissingPoints();
    void dragAreasFollowTheCrossovers();
    void verticalOnlyLeavesCrossoverHandles();
    void readoutText_data();
    void readoutText();
    void arrowsStandForQ_data();
    void arrowsStandForQ();
    void draggingAnArrowGivesQ();

private:
    // Fetched from the shared manager in init() and not deleted here; a pointer kept from an
    // earlier test must not be used.
    CurveData* m_data = nullptr;
    // Parent widget for the handles and readouts; replaced before each test.
    QWidget* m_plot = nullptr;
};

void TestHandles::initTestCase()
{
    // QSignalSpy keeps signal arguments as QVariants, so these pointer types must be registered
    // before a spy records signals that carry them.
    qRegisterMetaType<EQPointInfo*>();
    qRegisterMetaType<PushButtonEQ*>();
    pagefixture::loadResources();
}

void TestHandles::init()
{
    // The old plot goes, with its child widgets, before the curve data they were made from is
    // replaced. On the first run the pointer is null and delete does nothing.
    delete m_plot;
    m_plot = new QWidget;
    m_plot->resize(970, 173);
    CurveDataManager::instance()->createCurveData(1);
    m_data = CurveDataManager::instance()->curveData(1);
    plotfixture::addPagePoints(*m_data);
    plotfixture::layOut(*m_data, 970, 173);
}

void TestHandles::pressWithoutMoveOnlyClicks()
{
    PushButtonEQ handle(7, 1, m_data->pointInfo(7), m_plot);
    handle.init("7", 100, 50, 16, 16, "", "");
    QSignalSpy clicked(&handle, &PushButtonEQ::evt_buttonClicked);
    QSignalSpy moved(&handle, &PushButtonEQ::evt_buttonMoved);
    // With no stops in the list the mouse goes nowhere, so the press must count as a click and not
    // as a move.
    drag(&handle, handle.mapToGlobal(QPoint(8, 8)), {});
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(moved.count(), 0);
}

void TestHandles::dragStaysInItsArea_data()
{
    // A QRect made from two corner points gives the same numbers back from left(), right(), top()
    // and bottom(), even when the minimum lies above the maximum, so it can carry the four bounds
    // unchanged.
    QTest::addColumn<QRect>("area");  // xMin, yMin to xMax, yMax
    QTest::addColumn<bool>("verticalOnly");
    QTest::addColumn<QPoint>("mouseDelta");
    QTest::addColumn<QPoint>("centre");
    QTest::newRow("still") << QRect(QPoint(0, 0), QPoint(500, 200)) << false << QPoint(0, 0) << QPoint(108, 58);
    QTest::newRow("inside") << QRect(QPoint(0, 0), QPoint(500, 200)) << false << QPoint(30, -20)
                            << QPoint(138, 38);
    // The mouse asks for a top-left corner of 400, -250; the bounds cut it to 120, 40, and half
    // the 16 pixel handle more gives the centre 128, 48.
    QTest::newRow("past the bounds") << QRect(QPoint(90, 40), QPoint(120, 60)) << false << QPoint(300, -300)
                                     << QPoint(128, 48);
    QTest::newRow("vertical only") << QRect(QPoint(0, 0), QPoint(500, 200)) << true << QPoint(30, 20)
                                   << QPoint(108, 78);
    // The lower bound first, the upper bound last.
    QTest::newRow("minimum above maximum") << QRect(QPoint(200, 100), QPoint(150, 80)) << false
                                           << QPoint(-10, -10) << QPoint(158, 88);
}

void TestHandles::dragStaysInItsArea()
{
    QFETCH(QRect, area);
    QFETCH(bool, verticalOnly);
    QFETCH(QPoint, mouseDelta);
    QFETCH(QPoint, centre);
    PushButtonEQ handle(7, 1, m_data->pointInfo(7), m_plot);
    handle.init("7", 100, 50, 16, 16, "", "");
    // The bounds hold the top-left corner. In the last row x 90 is raised to 200 and then cut to
    // 150, y 40 goes to 100 and then 80, which puts the centre at 158, 88.
    handle.setRange(area.left(), area.right(), area.top(), area.bottom());
    handle.setVerticalOnly(verticalOnly);
    QSignalSpy moved(&handle, &PushButtonEQ::evt_buttonMoved);
    // Gripped at 5, 5 and not at the centre: the handle must follow the mouse's travel without
    // jumping to the cursor.
    const QPoint grab = handle.mapToGlobal(QPoint(5, 5));
    drag(&handle, grab, { grab + mouseDelta });
    QCOMPARE(moved.count(), 1);
    QCOMPARE(QPoint(moved.at(0).at(0).toInt(), moved.at(0).at(1).toInt()), centre);
    QCOMPARE(handle.pos(), centre - QPoint(8, 8));
}

void TestHandles::qHandleMovesOnItsLine()
{
    PushButtonQ arrow(m_plot);
    arrow.init(100, 50, 13, 14, "");
    // Equal y bounds pin the arrow to one line. The first stop gives x 100 - 15 = 85; the second
    // would give 190 and ends at the bound of 140.
    arrow.setRange(60, 140, 50, 50);
    QSignalSpy moved(&arrow, &PushButtonQ::evt_buttonMoved);
    const QPoint grab = arrow.mapToGlobal(QPoint(3, 3));
    drag(&arrow, grab, { grab + QPoint(-15, 40), grab + QPoint(90, -40) });
    QCOMPARE(moved.count(), 2);
    // The top-left corner, not the centre; y never leaves 50.
    QCOMPARE(moved.at(0).at(0).toInt(), 85);
    QCOMPARE(moved.at(0).at(1).toInt(), 50);
    QCOMPARE(arrow.pos(), QPoint(140, 50));
    QVERIFY(!arrow.isDragging());
}

void TestHandles::handleTextsAndMissingPoints()
{
    QCOMPARE(m_data->createHandle(LOW_PASS_POINT_KEY, m_plot)->text(), QString("L"));
    QCOMPARE(m_data->createHandle(HIGH_PASS_POINT_KEY, m_plot)->text(), QString("H"));
    PushButtonEQ* band = m_data->createHandle(7, m_plot);
    QCOMPARE(band->text(), QString("7"));
    QCOMPARE(band->size(), QSize(16, 16));
    QCOMPARE(band->pointInfo(), m_data->pointInfo(7));
    QCOMPARE(m_data->handle(7), band);
    // There is no point 40, so no handle is made and the result is null.
    QVERIFY(!m_data->createHandle(40, m_plot));
    band->setSelected(true);
    QVERIFY(band->isSelected());
    QVERIFY(StyleSheetRegistry::applied(band).contains("#2fb414"));
    band->setSelected(false);
    QVERIFY(!band->isSelected());
}

void TestHandles::dragAreasFollowTheCrossovers()
{
    CurveDataManager* manager = CurveDataManager::instance();
    CurveInfo high;
    high.drawType = 6;
    high.Q = 0.64f;
    high.freq = 100.0f;
    CurveInfo low = high;
    low.drawType = 5;
    low.freq = 5000.0f;
    manager->setPoint(1, HIGH_PASS_POINT_KEY, high);
    manager->setPoint(1, LOW_PASS_POINT_KEY, low);
    PushButtonEQ* band = m_data->createHandle(3, m_plot);
    PushButtonEQ* highHandle = m_data->createHandle(HIGH_PASS_POINT_KEY, m_plot);
    PushButtonEQ* lowHandle = m_data->createHandle(LOW_PASS_POINT_KEY, m_plot);

    const auto x = [this](float hz) { return int(m_data->hzToX(hz)); };
    // Crossover handles lie on the -3 dB line, so their lowest and highest y are the same. The 8
    // is half a handle, turning a centre into a top-left corner.
    const int y3 = int(m_data->dbToY(-3.0f) - 8);
    m_data->updateHandleRanges();
    QCOMPARE(band->xMin(), int(m_data->hzToX(19.7f) - 8));
    QCOMPARE(band->xMax(), int(m_data->hzToX(20600.0f) - 8 + 1));
    // From -3 to 151 for the corner means the centre can go from 5 to 159.
    QCOMPARE(band->yMin(), 5 - 8);
    QCOMPARE(band->yMax(), 5 + 154 - 8);
    // Both crossover handles between the two crossover frequencies.
    for (PushButtonEQ* handle : { highHandle, lowHandle }) {
        QCOMPARE(handle->xMin(), int(m_data->hzToX(100.0f) - 8));
        QCOMPARE(handle->xMax(), int(m_data->hzToX(5000.0f) - 8 + 1));
        QCOMPARE(handle->yMin(), y3);
        QCOMPARE(handle->yMax(), y3);
    }
    // Now each crossover handle is bounded by the other one on its inner side only: the high-pass
    // may go down to 19.7 Hz and the low-pass up to 20600 Hz. The high-pass's right bound has no
    // extra pixel here.
    m_data->updatePassHandleRanges();
    QCOMPARE(highHandle->xMin(), int(m_data->hzToX(19.7f) - 8));
    QCOMPARE(highHandle->xMax(), int(m_data->hzToX(5000.0f) - 8));
    QCOMPARE(lowHandle->xMin(), int(m_data->hzToX(100.0f) - 8));
    QCOMPARE(lowHandle->xMax(), int(m_data->hzToX(20600.0f) - 8 + 1));
    // Rules out a layout that maps all frequencies to one x, for which the bounds above would
    // agree without showing anything.
    QVERIFY(x(19.7f) < x(100.0f));
}

void TestHandles::verticalOnlyLeavesCrossoverHandles()
{
    QList<PushButtonEQ*> handles;
    for (int key = 1; key <= plotfixture::BAND_COUNT; ++key)
        handles << m_data->createHandle(key, m_plot);
    PushButtonEQ* high = m_data->createHandle(HIGH_PASS_POINT_KEY, m_plot);
    PushButtonEQ* low = m_data->createHandle(LOW_PASS_POINT_KEY, m_plot);
    // Crossover handles have a single y, so locking their x as well would leave them unable to
    // move.
    m_data->setHandlesVerticalOnly(true);
    for (PushButtonEQ* handle : qAsConst(handles))
        QVERIFY(handle->isVerticalOnly());
    QVERIFY(!high->isVerticalOnly());
    QVERIFY(!low->isVerticalOnly());
    m_data->setHandlesVerticalOnly(false);
    QVERIFY(!handles.first()->isVerticalOnly());
}

void TestHandles::readoutText_data()
{
    QTest::addColumn<float>("gain");
    QTest::addColumn<float>("q");
    QTest::addColumn<QString>("text");
    // True where the label hangs under the handle, which is for gains shown above 0; otherwise it
    // sits on top of it.
    QTest::addColumn<bool>("below");
    QTest::newRow("raised") << 3.0f << 4.3f << "F:1000.0Hz. G:3.0dB. Q:4.3" << true;
    QTest::newRow("flat") << 0.0f << 4.3f << "F:1000.0Hz. G:0.0dB. Q:4.3" << false;
    QTest::newRow("cut") << -2.5f << 15.0f << "F:1000.0Hz. G:-2.5dB. Q:15.0" << false;
    // Written 0.0, so not above 0.
    QTest::newRow("just raised") << 0.04f << 0.4f << "F:1000.0Hz. G:0.0dB. Q:0.4" << false;
}

void TestHandles::readoutText()
{
    QFETCH(float, gain);
    QFETCH(float, q);
    QFETCH(QString, text);
    QFETCH(bool, below);
    m_data->updatePoint(5, plotfixture::band(1000.0f, gain, q));
    PushButtonEQ* handle = m_data->createHandle(5, m_plot);
    handle->move(300, 60);
    InfoShowGroup* readout = m_data->createInfoShowGroup(m_plot);
    QVERIFY(readout->label()->isHidden());
    readout->selectPoint(handle, true);
    QCOMPARE(readout->label()->text(), text);
    QVERIFY(!readout->label()->isHidden());
    QCOMPARE(readout->currentKey(), 5);
    const QRect label = readout->label()->geometry();
    // The label is centred on the handle, whose middle is 8 pixels right of its left edge at 300.
    QCOMPARE(label.x(), 300 + 8 - label.width() / 2);
    // Below, the label starts where the handle ends, at 76. Above, QRect::bottom() is the last row
    // inside the label, so one more must be the handle's top, 60.
    if (below)
        QCOMPARE(label.top(), 60 + 16);
    else
        QCOMPARE(label.bottom() + 1, 60);
}

void TestHandles::arrowsStandForQ_data()
{
    QTest::addColumn<float>("q");
    // Both offsets run from the handle's left edge to the arrow's left edge.
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::newRow("Q 15") << 15.0f << -19 << 22;
    QTest::newRow("Q 0.4") << 0.4f << -84 << 87;
    // Placed for Q 4.3, as the text shows it.
    const double travel = (4.3 - 0.4) / 14.6 * 65;  // 17.36
    // From Q 0.4 to 15 each arrow travels 65 pixels inwards. Here 17.36 gives int(233.36) - 300 =
    // -67 and int(369.64) - 300 = 69. The cut to whole pixels must come before the 300 is taken
    // off, as int(-66.64) would be -66.
    QTest::newRow("Q 4.34") << 4.34f << int(216 + travel) - 300 << int(387 - travel) - 300;
}

void TestHandles::arrowsStandForQ()
{
    QFETCH(float, q);
    QFETCH(int, left);
    QFETCH(int, right);
    m_data->updatePoint(5, plotfixture::band(1000.0f, 3.0f, q));
    PushButtonEQ* handle = m_data->createHandle(5, m_plot);
    handle->move(300, 60);
    InfoShowGroup* readout = m_data->createInfoShowGroup(m_plot);
    readout->selectPoint(handle, true);
    QCOMPARE(readout->leftButton()->pos(), QPoint(300 + left, 60));
    QCOMPARE(readout->rightButton()->pos(), QPoint(300 + right, 60));
    QVERIFY(!readout->leftButton()->isHidden());
    // A handle without a point only becomes current.
    readout->hideAll();
    PushButtonEQ orphan(9, 1, nullptr, m_plot);
    readout->selectPoint(&orphan, true);
    QVERIFY(readout->label()->isHidden());
    QCOMPARE(readout->currentHandle(), &orphan);
    // The key still belongs to the last handle that had a point, although the current handle is
    // the orphan made with 9.
    QCOMPARE(readout->currentKey(), 5);
}

void TestHandles::draggingAnArrowGivesQ()
{
    m_data->updatePoint(5, plotfixture::band(1000.0f, 3.0f, 4.3f));
    PushButtonEQ* handle = m_data->createHandle(5, m_plot);
    handle->move(300, 60);
    InfoShowGroup* readout = m_data->createInfoShowGroup(m_plot);
    readout->selectPoint(handle, true);
    QSignalSpy qMoved(readout, &InfoShowGroup::evt_QButtonMoved);
    QSignalSpy qClicked(readout, &InfoShowGroup::evt_QButtonClick);

    // The left arrow to the far left end: Q 0.4, the right arrow jumps to its far end.
    PushButtonQ* left = readout->leftButton();
    const QPoint grab = left->mapToGlobal(QPoint(3, 3));
    // 200 pixels is more than the arrow can travel, so it stops at 216, the place for the lowest
    // Q.
    drag(left, grab, { grab + QPoint(-200, 0) });
    QCOMPARE(qClicked.count(), 1);
    QCOMPARE(qClicked.at(0).at(0).value<EQPointInfo*>(), m_data->pointInfo(5));
    QCOMPARE(qMoved.count(), 1);
    QCOMPARE(qMoved.at(0).at(0).value<PushButtonEQ*>(), handle);
    QCOMPARE(qMoved.at(0).at(1).toFloat(), 0.4f);
    QCOMPARE(left->pos(), QPoint(216, 60));
    QCOMPARE(readout->rightButton()->pos(), QPoint(387, 60));

    // The right arrow as far in as it goes: Q 15.
    PushButtonQ* right = readout->rightButton();
    const QPoint grabRight = right->mapToGlobal(QPoint(3, 3));
    // From 387 the arrow would reach 87 but stops at 322, and the left arrow mirrors it at 281.
    drag(right, grabRight, { grabRight + QPoint(-300, 0) });
    QCOMPARE(qMoved.last().at(1).toFloat(), 15.0f);
    QCOMPARE(right->pos(), QPoint(322, 60));
    QCOMPARE(left->pos(), QPoint(281, 60));
}

QTEST_MAIN(TestHandles)
#include "tst_handles.moc"
