/*
 * Checks the routing page, a matrix of 16 output rows by 18 input columns whose bytes live in the
 * global routeTable. Device rows come in through updateRow and are shown without an answer, while
 * an edit in a cell changes one byte and sends the whole row as a write request. Each byte holds a
 * level in its low bits and the routed flag in bit 7. Whether a cell can be edited depends on that
 * flag, on the mix source and on the view. Each test gets a new page, and the recorder collects
 * the requests and commands it emits.
 */
#include "routingtest.h"
#include "app/stylesheetregistry.h"

#include "app/uiglobalconfig.h"
#include "controls/lineeditnum.h"
#include "controls/pushbutton.h"
#include "controls/pushbuttonswitch.h"
#include "device/attributetable.h"
#include "routing/routeglobals.h"
#include "routing/widgetrouteinput.h"
#include "routing/widgetrouteinputitem.h"
#include "routing/widgetroutesetting.h"
#include "support/exposed.h"
#include "support/scriptedprompt.h"

#include <QTest>

#include <QScreen>
#include <QTranslator>

#include <memory>

using routingtest::Recorder;

namespace {

// A row as the device sends it: every slot routed with level 10 + slot, slot 3 of the
// given byte, and the slots without a column holding values the page must keep.
QByteArray deviceRow(uint8_t slot3)
{
    QByteArray row(ROUTE_INPUT_SLOTS, 0);
    // The level grows with the slot, so a cell that reads the wrong slot shows a wrong number:
    // slot 25 holds level 35, for example.
    for (int s = 0; s < ROUTE_INPUT_SLOTS; ++s)
        row[s] = char(ROUTE_ROUTED_BIT | (10 + s));
    row[3] = char(slot3);
    row[12] = char(0x33);
    row[22] = char(0x7F);
    row[27] = char(0x05);
    return row;
}

const uint8_t* bytes(const QByteArray& row)
{
    // Points into the array's own buffer. In a call such as updateRow(1, bytes(deviceRow(30))) the
    // temporary array lives only until that statement ends, so the pointer must not be kept.
    return reinterpret_cast<const uint8_t*>(row.constData());
}

QByteArray tableRow(int r)
{
    // Takes a copy of the table row, counted from 0; channel 4 of updateRow is row 3 here.
    return QByteArray(reinterpret_cast<const char*>(routeTable[r].data()), ROUTE_INPUT_SLOTS);
}

// Types text into a cell's editor and commits it with Enter.
void typeLevel(WidgetRouteInputItem* cell, const QString& text)
{
    LineEditNum* edit = cell->lineEdit();
    // Selecting the old text makes the typed text replace it and not add to it.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

class TestRoutePage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void freshPageIsEditableAtLevel100();
    void deviceRowShownWithoutRequest();
    void levelEditSendsTheWholeRow();
    void levelEditKeepsTheRoutedFlag_data();
    void levelEditKeepsTheRoutedFlag();
    void unroutedCellIgnoresInput();
    void routedSwitchEditSetsTheFlag();
    void rowOutsideTheChannelsIsIgnored_data();
    void rowOutsideTheChannelsIsIgnored();
    void resetDialog_data();
    void resetDialog();
    void mixSourceFollowsOnlyWithPriority_data();
    void mixSourceFollowsOnlyWithPriority();
    void mixSourceKeepsUnroutedCellsLocked();
    void focusChainFollowsMixSource_data();
    void focusChainFollowsMixSource();
    void inputViewLocksTheLastTwoRows();
    void cellsShowPicturesUntilFirstNeeded();
    void retranslateInEnglish();

private:
    WidgetRouteInput* matrix() const { return m_page->routeInput(); }
    // Rows and columns count from 0, while updateRow takes a channel from 1 to 16.
    WidgetRouteInputItem* cell(int row, int column) const { return matrix()->item(row, column); }

    std::unique_ptr<WidgetRouteSetting> m_page;
    Recorder m_recorder;
};

void TestRoutePage::initTestCase()
{
    routingtest::loadResources();
}

void TestRoutePage::init()
{
    // These globals outlive the page, so they are set before each page is built; otherwise a test
    // would start with what the last one left. With priority 2 the page follows setMixSource. The
    // table is not reset here: the tests that expect level 100 everywhere rely on a new page
    // filling it.
    sourcePriority = 2;
    inputAndOutputMode = false;
    m_page.reset(new WidgetRouteSetting);
    m_recorder.listenRequests(m_page.get(), &Widget::evt_dataChanged);
    m_recorder.listenCommands(m_page.get(), &Widget::evt_systemFunc);
}

void TestRoutePage::cleanup()
{
    // The page goes before the recorder is cleared, so anything it might emit while being
    // destroyed is dropped too.
    m_page.reset();
    m_recorder.clear();
    inputAndOutputMode = false;
}

void TestRoutePage::freshPageIsEditableAtLevel100()
{
    for (int r = 0; r < ROUTE_OUTPUT_ROWS; ++r) {
        QCOMPARE(tableRow(r), QByteArray(ROUTE_INPUT_SLOTS, char(100)));
        for (int c = 0; c < ROUTE_COLUMN_COUNT; ++c) {
            QVERIFY(cell(r, c)->lineEdit()->isEnabled());
            QCOMPARE(cell(r, c)->lineEdit()->text(), QString("100"));
            QCOMPARE(cell(r, c)->slot(), routeColumnInputs[c]);
        }
    }
    // Column and slot numbers are not the same: column 10 shows slot 16 and column 17 shows slot
    // 25. A byte in a row has to be found through slot(), not through the column.
    QCOMPARE(cell(0, 10)->slot(), 16);
    QCOMPARE(cell(0, 17)->slot(), 25);
    // Rows alternate in pairs, editors by column.
    StyleSheetRegistry& styles = StyleSheetRegistry::instance();
    QCOMPARE(StyleSheetRegistry::applied(cell(1, 0)), styles["WidgetRouteInputItem_1"]);
    QCOMPARE(StyleSheetRegistry::applied(cell(2, 0)), styles["WidgetRouteInputItem_2"]);
    QCOMPARE(StyleSheetRegistry::applied(cell(4, 0)), styles["WidgetRouteInputItem_1"]);
    QCOMPARE(StyleSheetRegistry::applied(cell(0, 0)->lineEdit()), styles["WidgetRouteLineEdit_OFF"]);
    QCOMPARE(StyleSheetRegistry::applied(cell(0, 1)->lineEdit()), styles["WidgetRouteLineEdit_ON"]);
    QVERIFY(cell(0, 0)->routedSwitch()->isHidden());
    // Cells repeat every 62 by 21 pixels but measure 61 by 20, which leaves a gap of one pixel.
    // Column 3 of row 2 starts at x 196 and y 42.
    QCOMPARE(cell(2, 3)->geometry(), QRect(62 * 3 + 10, 21 * 2, 61, 20));
    QVERIFY(m_recorder.requests.empty());

    // An edit then sends a row in which every other byte is 100.
    typeLevel(cell(5, 2), "7");
    QCOMPARE(m_recorder.requests.size(), size_t(1));
    QByteArray expected(ROUTE_INPUT_SLOTS, char(100));
    expected[2] = char(7);
    QCOMPARE(m_recorder.payload(0, ROUTE_INPUT_SLOTS), expected);
    // The attribute is 40 times the channel plus 7; row 5 is channel 6, and 40 * 6 + 7 is 247.
    QCOMPARE(m_recorder.attrId(0), 247);
}

void TestRoutePage::deviceRowShownWithoutRequest()
{
    const QByteArray row = deviceRow(30);  // slot 3 not routed, level 30
    matrix()->updateRow(4, bytes(row));

    QCOMPARE(tableRow(3), row);
    // Showing what the device sent must not send anything, or each row received would be written
    // straight back.
    QVERIFY(m_recorder.requests.empty());
    QVERIFY(m_recorder.commands.empty());
    QVERIFY(!cell(3, 3)->lineEdit()->isEnabled());
    // An unrouted cell still shows its level; only editing is locked.
    QCOMPARE(cell(3, 3)->lineEdit()->text(), QString("30"));
    QCOMPARE(cell(3, 3)->routedSwitch()->value(), 0);
    QVERIFY(cell(3, 2)->lineEdit()->isEnabled());
    QCOMPARE(cell(3, 2)->lineEdit()->text(), QString("12"));
    QCOMPARE(cell(3, 2)->routedSwitch()->value(), 1);
    // USB-R shows slot 25.
    QCOMPARE(cell(3, 17)->lineEdit()->text(), QString("35"));
    // Other rows are untouched.
    QCOMPARE(cell(2, 3)->lineEdit()->text(), QString("100"));
    QVERIFY(cell(2, 3)->lineEdit()->isEnabled());
}

void TestRoutePage::levelEditSendsTheWholeRow()
{
    const QByteArray row = deviceRow(ROUTE_ROUTED_BIT | 20);
    matrix()->updateRow(7, bytes(row));
    typeLevel(cell(6, 3), "55");

    QCOMPARE(m_recorder.requests.size(), size_t(1));
    QCOMPARE(m_recorder.valueType(0), int(VALUE_TYPE_ROUTE_ROW));
    QCOMPARE(m_recorder.attrId(0), 40 * 7 + 7);
    QCOMPARE(m_recorder.command(0), int(DEVICE_COMMAND_WRITE));
    QByteArray expected = row;
    // Only slot 3 differs from the row received. The slots without a column, 12, 22 and 27, have
    // to go back with the values they came with, because the request carries the whole row.
    expected[3] = char(ROUTE_ROUTED_BIT | 55);
    QCOMPARE(m_recorder.payload(0, ROUTE_INPUT_SLOTS), expected);
    QVERIFY(m_recorder.restIsZero(0, ROUTE_INPUT_SLOTS));
    QCOMPARE(tableRow(6), expected);
    QVERIFY(m_recorder.commands.empty());

    // Rows 1 and 16 address the first and the last routing attribute.
    typeLevel(cell(0, 0), "1");
    typeLevel(cell(15, 17), "2");
    // Channel 1 gives 40 * 1 + 7 = 47 and channel 16 gives 40 * 16 + 7 = 647.
    QCOMPARE(m_recorder.attrId(1), 47);
    QCOMPARE(m_recorder.attrId(2), 647);
}

void TestRoutePage::levelEditKeepsTheRoutedFlag_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("sent");

    // The typed text is rounded and held between 0 and 100, and bit 7 is then kept from the old
    // byte: 49.6 becomes 50, sent as 0x80 | 50 = 0xB2.
    QTest::newRow("rounds up") << int(ROUTE_ROUTED_BIT | 20) << "49.6" << int(ROUTE_ROUTED_BIT | 50);
    QTest::newRow("rounds down") << int(ROUTE_ROUTED_BIT | 20) << "49.4" << int(ROUTE_ROUTED_BIT | 49);
    QTest::newRow("clamped high") << int(ROUTE_ROUTED_BIT | 20) << "150" << int(ROUTE_ROUTED_BIT | 100);
    QTest::newRow("clamped low") << int(ROUTE_ROUTED_BIT | 20) << "-5" << int(ROUTE_ROUTED_BIT | 0);
    QTest::newRow("zero") << int(ROUTE_ROUTED_BIT | 20) << "0" << int(ROUTE_ROUTED_BIT | 0);
    // Before any device row the cells are editable but not routed.
    QTest::newRow("not routed yet") << 100 << "64" << 64;
}

void TestRoutePage::levelEditKeepsTheRoutedFlag()
{
    QFETCH(int, before);
    QFETCH(QString, typed);
    QFETCH(int, sent);

    // The row that starts at 100 sends no device row, because a byte without the routed bit would
    // lock the cell and nothing could be typed.
    if (before & ROUTE_ROUTED_BIT)
        matrix()->updateRow(1, bytes(deviceRow(uint8_t(before))));
    typeLevel(cell(0, 3), typed);

    QCOMPARE(m_recorder.requests.size(), size_t(1));
    QCOMPARE(uint8_t(m_recorder.payload(0, ROUTE_INPUT_SLOTS).at(3)), uint8_t(sent));
    QCOMPARE(routeTable[0][3], uint8_t(sent));
}

void TestRoutePage::unroutedCellIgnoresInput()
{
    matrix()->updateRow(2, bytes(deviceRow(30)));
    LineEditNum* edit = cell(1, 3)->lineEdit();
    QVERIFY(!edit->isEnabled());

    QTest::keyClicks(edit, "55");
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Up);
    // An angle of 120 is one notch of an ordinary mouse wheel. Together with the Up key it covers
    // the ways to change a level without typing.
    QWheelEvent wheel(QPointF(5, 5), edit->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(edit, &wheel);

    QVERIFY(m_recorder.requests.empty());
    QCOMPARE(edit->text(), QString("30"));
    // The table is checked as well as the text, since a later edit elsewhere in the row would send
    // whatever byte is stored here.
    QCOMPARE(routeTable[1][3], uint8_t(30));

    // Routed by the next row, the same cell can be edited.
    matrix()->updateRow(2, bytes(deviceRow(ROUTE_ROUTED_BIT | 30)));
    QVERIFY(edit->isEnabled());
    typeLevel(cell(1, 3), "31");
    QCOMPARE(m_recorder.requests.size(), size_t(1));
}

void TestRoutePage::routedSwitchEditSetsTheFlag()
{
    // The switch is hidden and its slot connected to nothing; called, it sets or
    // clears bit 7 and sends the row.
    matrix()->updateRow(1, bytes(deviceRow(30)));
    WidgetRouteInputItem* item = cell(0, 3);
    item->routedSwitch()->setValue(1);
    // The switch is set first because this slot takes the new flag from its value.
    item->on_chooseChanged();
    QVERIFY(item->lineEdit()->isEnabled());
    // Only bit 7 changes and the level is kept, so 30 becomes 0x9E and goes back to 30 when the
    // switch is cleared.
    QCOMPARE(routeTable[0][3], uint8_t(ROUTE_ROUTED_BIT | 30));

    item->routedSwitch()->setValue(0);
    item->on_chooseChanged();
    QVERIFY(!item->lineEdit()->isEnabled());
    QCOMPARE(routeTable[0][3], uint8_t(30));

    QCOMPARE(m_recorder.requests.size(), size_t(2));
    QCOMPARE(uint8_t(m_recorder.payload(0, ROUTE_INPUT_SLOTS).at(3)), uint8_t(ROUTE_ROUTED_BIT | 30));
    QCOMPARE(uint8_t(m_recorder.payload(1, ROUTE_INPUT_SLOTS).at(3)), uint8_t(30));
}

void TestRoutePage::rowOutsideTheChannelsIsIgnored_data()
{
    QTest::addColumn<int>("channel");
    // Channels 1 to 16 map to rows 0 to 15. Channel 0 would give row -1 and channel 17 would give
    // row 16, both outside the table, so they must be dropped before the table is touched.
    QTest::newRow("0") << 0;
    QTest::newRow("17") << 17;
    QTest::newRow("-1") << -1;
}

void TestRoutePage::rowOutsideTheChannelsIsIgnored()
{
    QFETCH(int, channel);
    matrix()->updateRow(channel, bytes(deviceRow(30)));
    for (int r = 0; r < ROUTE_OUTPUT_ROWS; ++r) {
        QCOMPARE(tableRow(r), QByteArray(ROUTE_INPUT_SLOTS, char(100)));
        for (int c = 0; c < ROUTE_COLUMN_COUNT; ++c) {
            QCOMPARE(cell(r, c)->lineEdit()->text(), QString("100"));
            QVERIFY(cell(r, c)->lineEdit()->isEnabled());
        }
    }
    // A valid channel with a null pointer is ignored in the same way and leaves its row at 100.
    matrix()->updateRow(3, nullptr);
    QCOMPARE(tableRow(2), QByteArray(ROUTE_INPUT_SLOTS, char(100)));
    QVERIFY(m_recorder.requests.empty());
}

void TestRoutePage::resetDialog_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("inputView");
    QTest::addColumn<int>("value");      // -1: nothing sent
    QTest::addColumn<int>("function");

    // 0xC0 asks for clearing and 0xC1 for the defaults. The view does not change this byte; it
    // decides which modules are read again afterwards.
    QTest::newRow("clear, output view") << "清空" << false << 0xC0 << int(SYSTEM_FUNCTION_READ_OUTPUT_MODULES);
    QTest::newRow("default, output view") << "默认" << false << 0xC1 << int(SYSTEM_FUNCTION_READ_OUTPUT_MODULES);
    QTest::newRow("clear, input view") << "清空" << true << 0xC0 << int(SYSTEM_FUNCTION_READ_INPUT_MODULES);
    QTest::newRow("cancel") << "取消" << false << -1 << 0;
    // With an empty name no answer is queued, which plays the part of closing the prompt without
    // choosing a button.
    QTest::newRow("close button") << "" << false << -1 << 0;
}

void TestRoutePage::resetDialog()
{
    QFETCH(QString, button);
    QFETCH(bool, inputView);
    QFETCH(int, value);
    QFETCH(int, function);

    // Set after the page was built, so this also shows that the page looks at the mode when the
    // button is clicked and not when it is created.
    inputAndOutputMode = inputView;
    ScriptedPrompt prompts;
    if (!button.isEmpty())
        prompts.answer(button);
    m_page->resetButton()->click();

    QCOMPARE(prompts.count(), 1);
    QCOMPARE(prompts.asked.at(0).title, QString("  提示"));
    QCOMPARE(prompts.asked.at(0).texts, QStringList { "输出配置清空或恢复默认" });
    QCOMPARE(prompts.asked.at(0).buttons, (QStringList { "清空", "默认", "取消" }));
    if (value < 0) {
        QVERIFY(m_recorder.requests.empty());
        QVERIFY(m_recorder.commands.empty());
        return;
    }
    QCOMPARE(m_recorder.requests.size(), size_t(1));
    QCOMPARE(m_recorder.valueType(0), int(VALUE_TYPE_BYTE));
    QCOMPARE(m_recorder.attrId(0), int(Melkar_System_ChannelReset));
    QCOMPARE(m_recorder.command(0), int(DEVICE_COMMAND_WRITE));
    QCOMPARE(uint8_t(m_recorder.payload(0, 1).at(0)), uint8_t(value));
    QVERIFY(m_recorder.restIsZero(0, 1));
    // The write is accompanied by one command that reads the current view's modules, so that the
    // page can show what the reset left.
    QCOMPARE(m_recorder.commands.size(), size_t(1));
    const int sentFunction = m_recorder.commands[0]->function;
    const int senderTag = m_recorder.commands[0]->senderTag;
    QCOMPARE(sentFunction, function);
    QCOMPARE(senderTag, 2);
    QVERIFY(!m_recorder.commandIsEmit.at(0));
}

void TestRoutePage::mixSourceFollowsOnlyWithPriority_data()
{
    QTest::addColumn<int>("priority");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("analogueEnabled");
    QTest::addColumn<int>("focusType");

    // Only priorities 1 and 2 let the mix source through. Under those, source 0 gives focus type
    // 0, source 1 gives type 1, and sources 2 to 4 give type 2 and switch the analogue columns
    // off.
    QTest::newRow("priority 0 ignores") << 0 << 3 << true << 0;
    QTest::newRow("priority 3 ignores") << 3 << 3 << true << 0;
    QTest::newRow("high level") << 1 << 0 << true << 0;
    QTest::newRow("low level") << 2 << 1 << true << 1;
    QTest::newRow("source 2") << 1 << 2 << false << 2;
    QTest::newRow("source 3") << 2 << 3 << false << 2;
    QTest::newRow("source 4") << 2 << 4 << false << 2;
}

void TestRoutePage::mixSourceFollowsOnlyWithPriority()
{
    QFETCH(int, priority);
    QFETCH(int, index);
    QFETCH(bool, analogueEnabled);
    QFETCH(int, focusType);

    sourcePriority = priority;
    matrix()->setMixSource(index);
    QCOMPARE(matrix()->focusType(), focusType);
    for (int r = 0; r < ROUTE_OUTPUT_ROWS; ++r) {
        for (int c = 0; c < ROUTE_COLUMN_COUNT; ++c)
            QCOMPARE(cell(r, c)->isEnabled(), c < 10 ? analogueEnabled : true);
    }

    // Back to the high-level source the columns come back.
    sourcePriority = 1;
    matrix()->setMixSource(0);
    QVERIFY(cell(9, 9)->isEnabled());
    QCOMPARE(matrix()->focusType(), 0);
    QVERIFY(m_recorder.requests.empty());
}

void TestRoutePage::mixSourceKeepsUnroutedCellsLocked()
{
    matrix()->updateRow(1, bytes(deviceRow(30)));
    sourcePriority = 1;
    matrix()->setMixSource(2);
    // Slot 2 is routed, so it is the switched-off column that locks this cell.
    QVERIFY(!cell(0, 2)->lineEdit()->isEnabled());
    // A row arriving while the columns are off shows, but stays disabled.
    matrix()->updateRow(1, bytes(deviceRow(30)));
    QVERIFY(!cell(0, 2)->lineEdit()->isEnabled());

    matrix()->setMixSource(1);
    // A cell can be edited only when its column is on and its slot is routed. With the columns
    // back, slot 2 opens again and slot 3 stays locked by its own flag.
    QVERIFY(cell(0, 2)->lineEdit()->isEnabled());
    QVERIFY(!cell(0, 3)->lineEdit()->isEnabled());
}

void TestRoutePage::focusChainFollowsMixSource_data()
{
    QTest::addColumn<int>("priority");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("nextColumn");

    // A new focus type starts the chain again: Right then goes to the second editor.
    QTest::newRow("new type") << 1 << 1 << 1;
    // The same type, or a priority the page ignores, leaves the position alone.
    QTest::newRow("same type") << 1 << 0 << 6;
    // Source 1 would bring a new focus type, but priority 0 drops the call, so Right moves from
    // column 5 to column 6 as usual.
    QTest::newRow("ignored priority") << 0 << 1 << 6;
}

void TestRoutePage::focusChainFollowsMixSource()
{
    QFETCH(int, priority);
    QFETCH(int, index);
    QFETCH(int, nextColumn);

    // The window has to be active, because QApplication::focusWidget() reports the focus of the
    // active window.
    QVERIFY(showActive(m_page.get()));

    UIGlobalConfig::instance()->activateFocusPage(UIGlobalConfig::ROUTE_FOCUS_PAGE);
    QCOMPARE(QApplication::focusWidget(), cell(0, 0)->lineEdit());
    QTest::keyClick(cell(0, 0)->lineEdit(), Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), cell(0, 1)->lineEdit());
    // The last editor of a row leads to the first of the next.
    cell(2, 17)->lineEdit()->setFocus();
    QTest::keyClick(cell(2, 17)->lineEdit(), Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), cell(3, 0)->lineEdit());

    cell(0, 5)->lineEdit()->setFocus();
    QCOMPARE(QApplication::focusWidget(), cell(0, 5)->lineEdit());
    // Changed only now, with the focus on column 5, so that a restarted chain (next column 1) can
    // be told from an untouched one (next column 6).
    sourcePriority = priority;
    matrix()->setMixSource(index);
    QTest::keyClick(cell(0, 5)->lineEdit(), Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), cell(0, nextColumn)->lineEdit());
    QVERIFY(m_recorder.requests.empty());
}

void TestRoutePage::inputViewLocksTheLastTwoRows()
{
    const QByteArray row = deviceRow(30);  // slot 3 not routed
    // Channels 15 and 16 are rows 14 and 15, the two that the input view locks. Both get routed
    // and unrouted slots, so the way back can be checked for each.
    matrix()->updateRow(15, bytes(row));
    matrix()->updateRow(16, bytes(row));
    QVERIFY(showExposed(m_page.get()));
    const QImage outputView = m_page->grab().toImage();

    m_page->setInputAndOutput(true);
    QVERIFY(m_page->isVisible());
    // property() looks the name up at run time, and an unknown name gives an invalid QVariant that
    // reads as false. The spelling here therefore has to match the page's exactly.
    QCOMPARE(m_page->property("intputAndOutput").toBool(), true);
    for (int r = 0; r < ROUTE_OUTPUT_ROWS; ++r) {
        // Rows 14 and 15 are locked even where their slots are routed; the rows above are still
        // editable as on a fresh page.
        for (int c = 0; c < ROUTE_COLUMN_COUNT; ++c)
            QCOMPARE(cell(r, c)->lineEdit()->isEnabled(), r < 14);
    }
    // The background greys the labels of CH15 and CH16 only.
    const QImage inputView = m_page->grab().toImage();
    // The labels follow the same step of 21 pixels as the rows: the first starts at y 57 and the
    // last at 57 + 21 * 15 = 372.
    const QRect ch1Label(1126, 57, 58, 21);
    const QRect ch16Label(1126, 57 + 21 * 15, 58, 21);
    QCOMPARE(inputView.copy(ch1Label), outputView.copy(ch1Label));
    QVERIFY(inputView.copy(ch16Label) != outputView.copy(ch16Label));

    // Back in the output view the two rows follow their routed flags again.
    m_page->setInputAndOutput(false);
    QCOMPARE(m_page->property("intputAndOutput").toBool(), false);
    // The flags were kept while the view locked the rows: slot 2 is routed and opens, slot 3 is
    // not and stays locked.
    QVERIFY(cell(14, 2)->lineEdit()->isEnabled());
    QVERIFY(!cell(14, 3)->lineEdit()->isEnabled());
    QVERIFY(cell(15, 17)->lineEdit()->isEnabled());
    QCOMPARE(m_page->grab().toImage().copy(ch16Label), outputView.copy(ch16Label));

    // A hidden page stays hidden.
    m_page->hide();
    m_page->setInputAndOutput(true);
    QVERIFY(m_page->isHidden());
    QVERIFY(m_recorder.requests.empty());
}

void TestRoutePage::retranslateInEnglish()
{
    QCOMPARE(m_page->resetButton()->text(), QString("重置"));
    QTranslator english;
    QVERIFY(english.load(":/res/tr/english.qm"));
    QCoreApplication::installTranslator(&english);
    // Installing a translator does not by itself change a text already set on the button; this
    // call looks it up again.
    m_page->retranslateUi();
    const QString translated = m_page->resetButton()->text();
    QCoreApplication::removeTranslator(&english);
    QCOMPARE(translated, QString("RST"));
}

// Cells show pictures of their editors until first needed: the pictures look as the
// editors do in every state, and a click reaches the editor it was meant for.
void TestRoutePage::cellsShowPicturesUntilFirstNeeded()
{
    // Asks isLive() and not lineEdit(), because lineEdit() creates the editor and would change the
    // very count being taken.
    const auto liveCells = [this] {
        int live = 0;
        for (int r = 0; r < ROUTE_OUTPUT_ROWS; ++r) {
            for (int c = 0; c < ROUTE_COLUMN_COUNT; ++c)
                live += cell(r, c)->isLive() ? 1 : 0;
        }
        return live;
    };
    // repaint() draws at once, without waiting for the event loop, so the picture taken from the
    // screen is up to date.
    const auto onScreen = [this] {
        m_page->repaint();
        return m_page->screen()->grabWindow(m_page->winId()).toImage();
    };
    QByteArray row = deviceRow(30);  // slot 3 not routed
    // Levels 0 and 7 add one-digit texts to the two-digit ones of this row and the 100 of the
    // untouched rows, so the pictures are compared for each length of text.
    row[0] = char(ROUTE_ROUTED_BIT | 0);
    row[1] = char(ROUTE_ROUTED_BIT | 7);
    // As shown, with the analogue columns off, and in the input view.
    for (int state = 0; state < 3; ++state) {
        // Called again by hand, since Qt Test runs it only once per test function. It gives each
        // state a new page with no live editors and puts the view mode back; the recorder is not
        // cleared, so the check for no requests covers all states so far.
        init();
        matrix()->updateRow(2, bytes(row));
        matrix()->updateRow(16, bytes(row));
        // Takes effect because init() has set the priority to 2.
        if (state == 1)
            matrix()->setMixSource(2);
        if (state == 2)
            m_page->setInputAndOutput(true);
        QVERIFY(showExposed(m_page.get()));
        // The window gave the focus to the first cell in its tab order.
        QCOMPARE(liveCells(), 1);
        const QImage drawn = m_page->grab().toImage();
        const QImage drawnOnScreen = onScreen();
        for (int r = 0; r < ROUTE_OUTPUT_ROWS; ++r) {
            // Called only for its side effect of creating the editor. Both pictures were taken
            // before this loop, so the comparisons below set drawn cells against real editors.
            for (int c = 0; c < ROUTE_COLUMN_COUNT; ++c)
                cell(r, c)->lineEdit();
        }
        QCOMPARE(m_page->grab().toImage(), drawn);
        QCOMPARE(onScreen(), drawnOnScreen);
        QCOMPARE(cell(1, 1)->lineEdit()->text(), QString("7"));
        QVERIFY(!cell(1, 3)->lineEdit()->isEnabled());
        // Slot 4 is routed, so the cell is open in the plain state. State 1 locks it because
        // column 4 is analogue, and state 2 because row 15 is one of the last two.
        QCOMPARE(cell(15, 4)->lineEdit()->isEnabled(), state == 0);
        QVERIFY(m_recorder.requests.empty());
    }

    // A click on a drawn cell goes to its editor.
    init();
    QVERIFY(showExposed(m_page.get()));
    WidgetRouteInputItem* clicked = cell(5, 12);
    // The click is sent to the cell and not to its editor, which does not exist yet; the cell has
    // to create it and hand over the focus.
    QTest::mouseClick(clicked, Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
    QVERIFY(clicked->isLive());
    // One live cell got the focus when the window was shown, and the clicked one is the second.
    QCOMPARE(liveCells(), 2);
    QCOMPARE(QApplication::focusWidget(), clicked->lineEdit());
    typeLevel(clicked, "55");
    QCOMPARE(int(m_recorder.requests.size()), 1);
    // The byte is found through slot() since column and slot differ out here, and the mask leaves
    // just the level.
    QCOMPARE(routeTable[5][clicked->slot()] & ROUTE_LEVEL_MASK, 55);
}

QTEST_MAIN(TestRoutePage)
#include "tst_routepage.moc"
