/*
 * Feeds XML to the shared xmlConfig object and checks the records its lookups then return, first
 * from the shipped resource and then from small documents written in place. load() hands over
 * text, with gui() and rect() supplying the repeated markup; a loaded device, configuration or
 * widget is read back by name, while Test1() and Test2() expose the device and widget maps whole.
 * Since nothing here empties those maps, a check for absence holds only for a name that no other
 * case loads.
 */
#include "app/globalxmlconfiguration.h"

#include <QTest>

#include <QFile>
#include <QTemporaryDir>

// The maps are process-wide and only grow: every case below uses names of its own.
class TestGlobalXMLConfiguration : public QObject
{
    Q_OBJECT

private slots:
    void shippedConfiguration();
    void shippedLabelStyles_data();
    void shippedLabelStyles();
    void unknownNamesYieldEmptyRecords();
    void deviceWithMissingItems();
    void commentsAreSkipped();
    void commentBeforeTopWidgetHidesTheTree();
    void repeatedNameLaterEndWins();
    void propertyShapes();
    void configureBeforeAnyDevice();
    void loadingTwiceChangesNothing();
    void badInputLeavesMapsAlone();
    void dataAndLanguageDocuments();
};

namespace {

bool load(const QByteArray& text)
{
    // A QByteArray is read as the document itself, whereas a QString names a file to open. The
    // copy gives the loader a modifiable array and leaves the caller's text untouched.
    QByteArray data = text;
    return xmlConfig.XMLInit1(data);
}

// The outer widget is the top of the tree and has no name; the elements passed in become its
// children, the first level at which named widgets are read.
QByteArray gui(const QByteArray& widgets)
{
    return "<Configuration><GUI><widget a=\"1\" b=\"2\" c=\"3\">" + widgets + "</widget></GUI></Configuration>";
}

QByteArray rect(int x, int y, int w, int h)
{
    return QString("<rect><x>%1</x><y>%2</y><width>%3</width><height>%4</height></rect>")
        .arg(x).arg(y).arg(w).arg(h).toUtf8();
}

} // namespace

void TestGlobalXMLConfiguration::shippedConfiguration()
{
    QFile file(":/res/xml/Fenlow.xml");
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Pins the byte order mark in front of the declaration, so that the load below is known to
    // cope with one.
    QVERIFY(file.readAll().startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>"));

    QVERIFY(xmlConfig.XMLInit1(":/res/xml/Fenlow.xml"));

    const DevAttributes device = xmlConfig.GetDevAttributes("Fenlow");
    QCOMPARE(device.Name, QString("Fenlow"));
    QCOMPARE(device.VID, 1234);
    QCOMPARE(device.PID, 1234);
    QCOMPARE(device.HeartBeat, 3000);
    QCOMPARE(device.Channels, 16);
    QCOMPARE(device.FirmwareVersion.size(), 32);

    const UIConfigureAttributes ui = xmlConfig.GetUIConfigureAttributes("Fenlow");
    QCOMPARE(ui.APP_Name, QString("Cobrin"));
    QCOMPARE(ui.Software_Version, QString("1.2.9_220722"));
    QCOMPARE(ui.Q31, 4.3f);

    const UIWidgetAttributes logo = xmlConfig.GetUIWidgetAttributes("logo");
    QCOMPARE(logo.className, QString("QLabel"));
    QCOMPARE(logo.rect, QRect(10, 13, 134, 39));
    QVERIFY(logo.qss.isEmpty());

    // A rectangle of width and height 0 ends at -1.
    QCOMPARE(xmlConfig.GetUIWidgetAttributes("LabelReset").rect, QRect(QPoint(0, 0), QPoint(-1, -1)));
    QCOMPARE(xmlConfig.GetUIWidgetAttributes("WidgetKGB").className, QString("WidgetKGB"));

    // Fenlow is a known device, yet its resource record has empty fields: GetResource() gives no
    // sign of whether a name is missing or merely has no resources.
    const ResourceAttributes resource = xmlConfig.GetResource("Fenlow");
    QVERIFY(resource.Name.isEmpty() && resource.Type.isEmpty() && resource.QSSPath.isEmpty());
    QVERIFY(xmlConfig.Test1().contains("Fenlow"));

    QStringList names = xmlConfig.Test2().keys();
    for (const char* name : {"title", "logo", "HLSource", "DialogKGB", "WidgetKGB", "WidgetKGBQLabelDirections",
                                "WidgetKGBQLabelValue", "DialogKGBQLabel", "DialogMode", "DialogModeLabel",
                                "DialogBridge", "DialogBridgeLabel", "DialogBridgeLabel1", "InfoShowGroupLabel",
                                "WidgetCurveConfigItemLabelNum", "WidgetCurveConfig2LabelNQGF", "LabelReset"})
        QVERIFY2(names.contains(name), qPrintable(name));
}

void TestGlobalXMLConfiguration::shippedLabelStyles_data()
{
    // The values stay text, units included, because style items are compared as strings.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fontSize");
    QTest::addColumn<QString>("color");
    QTest::addColumn<QString>("fontWeight");
    QTest::newRow("HLSource") << "HLSource" << "12px" << "#FFFFFF" << "400";
    QTest::newRow("WidgetKGBQLabelDirections") << "WidgetKGBQLabelDirections" << "12px" << "#BEBEBE" << "400";
    QTest::newRow("WidgetKGBQLabelValue") << "WidgetKGBQLabelValue" << "15px" << "#BEBEBE" << "400";
    QTest::newRow("DialogKGBQLabel") << "DialogKGBQLabel" << "16px" << "#FEFEFE" << "400";
    QTest::newRow("DialogModeLabel") << "DialogModeLabel" << "12px" << "#FEFEFE" << "400";
    QTest::newRow("DialogBridgeLabel") << "DialogBridgeLabel" << "12px" << "#FEFEFE" << "400";
    QTest::newRow("DialogBridgeLabel1") << "DialogBridgeLabel1" << "14px" << "#FEFEFE" << "400";
    QTest::newRow("InfoShowGroupLabel") << "InfoShowGroupLabel" << "14px" << "#D4AD2E" << "500";
    QTest::newRow("WidgetCurveConfigItemLabelNum") << "WidgetCurveConfigItemLabelNum" << "10px" << "#FFFFFF" << "400";
    QTest::newRow("WidgetCurveConfig2LabelNQGF") << "WidgetCurveConfig2LabelNQGF" << "10px" << "#FFFFFF" << "400";
    QTest::newRow("LabelReset") << "LabelReset" << "14px" << "#FFFFFF" << "400";
}

void TestGlobalXMLConfiguration::shippedLabelStyles()
{
    QFETCH(QString, name);
    QFETCH(QString, fontSize);
    QFETCH(QString, color);
    QFETCH(QString, fontWeight);
    QVERIFY(xmlConfig.XMLInit1(QString(":/res/xml/Fenlow.xml")));
    const UIWidgetAttributes widget = xmlConfig.GetUIWidgetAttributes(name);
    QCOMPARE(widget.qss.keys(), QStringList({"color", "fontSize", "fontWeight"}));
    QCOMPARE(widget.qss["fontSize"], fontSize);
    QCOMPARE(widget.qss["color"], color);
    QCOMPARE(widget.qss["fontWeight"], fontWeight);
}

// A failed lookup yields a default record rather than an error, so a caller that must tell an
// unknown name from an empty entry has to ask the map itself.
void TestGlobalXMLConfiguration::unknownNamesYieldEmptyRecords()
{
    const DevAttributes device = xmlConfig.GetDevAttributes("NoSuchDevice");
    QVERIFY(device.Name.isEmpty() && device.FirmwareVersion.isEmpty());
    QCOMPARE(device.VID + device.PID + device.HeartBeat + device.Channels, 0);

    const UIConfigureAttributes ui = xmlConfig.GetUIConfigureAttributes("NoSuchDevice");
    QVERIFY(ui.APP_Name.isEmpty() && ui.Software_Version.isEmpty());
    QCOMPARE(ui.Q31, 0.0f);

    UIWidgetAttributes widget = xmlConfig.GetUIWidgetAttributes("NoSuchWidget");
    QCOMPARE(widget.rect, QRect());
    QCOMPARE(widget.qss["fontSize"] + widget.qss["color"] + widget.qss["fontWeight"], QString());

    // No lookup inserts into a map.
    QVERIFY(!xmlConfig.Test1().contains("NoSuchDevice"));
    QVERIFY(!xmlConfig.Test2().contains("NoSuchWidget"));
    QCOMPARE(xmlConfig.GetUIAttributes("NoSuchKey"), QString());
}

void TestGlobalXMLConfiguration::deviceWithMissingItems()
{
    // GUIConfigure names no device: its properties go to the last Device read before it, here
    // Sparse. A repeated property overwrites the earlier value, and one with an unrecognised name,
    // such as Other, does not make the load fail.
    QVERIFY(load("<Configuration>"
                 "<Device Name=\"Sparse\"><Channels> 14 </Channels><HeartBeat>fast</HeartBeat></Device>"
                 "<GUIConfigure><property name=\"APP_Name\">Sparse</property>"
                 "<property name=\"APP_Name\">Sparse 2</property><property name=\"Other\">x</property></GUIConfigure>"
                 "</Configuration>"));
    const DevAttributes device = xmlConfig.GetDevAttributes("Sparse");
    QCOMPARE(device.Name, QString("Sparse"));
    // The blanks around 14 do not hinder the conversion, while the text "fast" is no number and
    // gives 0, the same value as the absent VID and PID.
    QCOMPARE(device.Channels, 14);
    QCOMPARE(device.HeartBeat, 0);
    QCOMPARE(device.VID, 0);
    QCOMPARE(device.PID, 0);
    QVERIFY(device.FirmwareVersion.isEmpty());

    const UIConfigureAttributes ui = xmlConfig.GetUIConfigureAttributes("Sparse");
    QCOMPARE(ui.APP_Name, QString("Sparse 2"));
    QCOMPARE(ui.Q31, 0.0f);
}

void TestGlobalXMLConfiguration::commentsAreSkipped()
{
    // Puts a comment at the start of the root, of a device, of the top widget and of a named
    // widget, and between their elements; none of them shifts what follows.
    QVERIFY(load("<Configuration><!-- root -->"
                 "<Device Name=\"Commented\"><!-- c --><Channels>16</Channels></Device>"
                 "<!-- between -->"
                 "<GUI><widget a=\"1\"><!-- top -->"
                 "<widget name=\"cOuter\" class=\"QWidget\"><!-- w --><property>" + rect(1, 2, 3, 4) + "</property>"
                 "<!-- w2 --><widget name=\"cInner\" class=\"QLabel\"><property>" + rect(5, 6, 7, 8) +
                 "</property></widget></widget>"
                 "</widget></GUI></Configuration>"));
    QCOMPARE(xmlConfig.GetDevAttributes("Commented").Channels, 16);
    QCOMPARE(xmlConfig.GetUIWidgetAttributes("cOuter").rect, QRect(1, 2, 3, 4));
    QCOMPARE(xmlConfig.GetUIWidgetAttributes("cInner").rect, QRect(5, 6, 7, 8));
}

void TestGlobalXMLConfiguration::commentBeforeTopWidgetHidesTheTree()
{
    // The first node under GUI is taken as the top widget, even if it is a comment. A comment has
    // no children, so the real tree is not visited, yet the load still counts as a success.
    QVERIFY(load("<Configuration><GUI><!-- takes the top widget's place -->"
                 "<widget><widget name=\"hidden\" class=\"QLabel\"><property>" + rect(1, 1, 1, 1) +
                 "</property></widget></widget></GUI></Configuration>"));
    QVERIFY(!xmlConfig.Test2().contains("hidden"));
}

void TestGlobalXMLConfiguration::repeatedNameLaterEndWins()
{
    // The parent ends after its child, so its record replaces the child's.
    QVERIFY(load(gui("<widget name=\"twice\" class=\"Parent\"><property>" + rect(1, 1, 10, 10) + "</property>"
                     "<widget name=\"twice\" class=\"Child\"><property>" + rect(2, 2, 20, 20) + "</property></widget>"
                     "</widget>")));
    QCOMPARE(xmlConfig.GetUIWidgetAttributes("twice").className, QString("Parent"));

    // A later sibling of the same name replaces the earlier one.
    QVERIFY(load(gui("<widget name=\"twice\" class=\"First\"/><widget name=\"twice\" class=\"Second\"/>")));
    // The entry from the first document was still there, so this also covers one load overwriting
    // another's record.
    QCOMPARE(xmlConfig.GetUIWidgetAttributes("twice").className, QString("Second"));
}

void TestGlobalXMLConfiguration::propertyShapes()
{
    // Within a property the position decides, not the tag: the first node is the rectangle (rect
    // or r) and the second the style (qss or s). In widthFirst, width 10 arrives while x is still
    // 0, so right becomes 0 + 10 - 1 = 9; x then moves to 5 and leaves it there. With y 1 read
    // before height 2, bottom is 1 + 2 - 1 = 2.
    QVERIFY(load(gui(
        "<widget name=\"noStyle\" class=\"QLabel\"><property>" + rect(3, 4, 5, 6) + "</property></widget>"
        "<widget name=\"emptyProperty\" class=\"QLabel\"><property/></widget>"
        "<widget name=\"widthFirst\" class=\"QLabel\"><property><r><width>10</width><x>5</x><y>1</y>"
        "<height>2</height></r></property></widget>"
        "<widget name=\"commentFirst\" class=\"QLabel\"><property><!-- c -->" + rect(1, 2, 3, 4) + "</property></widget>"
        "<widget name=\"twoProperties\" class=\"QLabel\">"
        "<property>" + rect(1, 1, 1, 1) + "<qss><fontSize>10px</fontSize><color>#111111</color></qss></property>"
        "<property>" + rect(2, 2, 2, 2) + "<s><color>#222222</color><fontWeight>500</fontWeight></s></property>"
        "</widget>"
        "<widget class=\"Nameless\"/>"
        "<label name=\"anyTag\" class=\"QLabel\"/>")));

    const UIWidgetAttributes noStyle = xmlConfig.GetUIWidgetAttributes("noStyle");
    QCOMPARE(noStyle.rect, QRect(3, 4, 5, 6));
    QVERIFY(noStyle.qss.isEmpty());

    QCOMPARE(xmlConfig.GetUIWidgetAttributes("emptyProperty").rect, QRect());

    // right is computed from the x read so far; x still takes the later value.
    QCOMPARE(xmlConfig.GetUIWidgetAttributes("widthFirst").rect, QRect(QPoint(5, 1), QPoint(9, 2)));

    // A comment takes the rectangle's place; the rectangle's items become style items.
    const UIWidgetAttributes commentFirst = xmlConfig.GetUIWidgetAttributes("commentFirst");
    QCOMPARE(commentFirst.rect, QRect());
    QCOMPARE(commentFirst.qss.keys(), QStringList({"height", "width", "x", "y"}));
    QCOMPARE(commentFirst.qss["width"], QString("3"));

    const UIWidgetAttributes two = xmlConfig.GetUIWidgetAttributes("twoProperties");
    // Of two properties the second replaces the rectangle but merges its style: color is
    // overwritten, fontSize survives from the first and fontWeight is added.
    QCOMPARE(two.rect, QRect(2, 2, 2, 2));
    QCOMPARE(two.qss["fontSize"], QString("10px"));
    QCOMPARE(two.qss["color"], QString("#222222"));
    QCOMPARE(two.qss["fontWeight"], QString("500"));

    QCOMPARE(xmlConfig.GetUIWidgetAttributes("").className, QString("Nameless"));
    // Inside the top widget only "widget" elements are read.
    QVERIFY(!xmlConfig.Test2().contains("anyTag"));
}

void TestGlobalXMLConfiguration::configureBeforeAnyDevice()
{
    // GUIConfigure comes first here, so there is no device to file it under. Devices from earlier
    // documents do not count: the current name starts afresh with each load.
    QVERIFY(load("<Configuration><GUIConfigure><property name=\"Q31\">2.5</property></GUIConfigure>"
                 "<Device Name=\"Late\"/><Resources><property name=\"QSSPath\">:/qss</property></Resources>"
                 "</Configuration>"));
    QCOMPARE(xmlConfig.GetUIConfigureAttributes("").Q31, 2.5f);
    // Resources follow the same rule as GUIConfigure and go to the device before them; an empty
    // Device element is enough to set that name.
    QCOMPARE(xmlConfig.GetResource("Late").QSSPath, QString(":/qss"));
}

void TestGlobalXMLConfiguration::loadingTwiceChangesNothing()
{
    QVERIFY(xmlConfig.XMLInit1(QString(":/res/xml/Fenlow.xml")));
    // Qt containers are implicitly shared, so this copy keeps the state after the first load even
    // when the map is written again.
    const QMap<QString, UIWidgetAttributes> widgets = xmlConfig.Test2();
    const QStringList devices = xmlConfig.Test1().keys();
    QVERIFY(xmlConfig.XMLInit1(QString(":/res/xml/Fenlow.xml")));
    QCOMPARE(xmlConfig.Test1().keys(), devices);
    const QMap<QString, UIWidgetAttributes> again = xmlConfig.Test2();
    QCOMPARE(again.keys(), widgets.keys());
    for (auto it = widgets.begin(); it != widgets.end(); ++it) {
        QCOMPARE(again[it.key()].rect, it.value().rect);
        QCOMPARE(again[it.key()].qss, it.value().qss);
    }
}

void TestGlobalXMLConfiguration::badInputLeavesMapsAlone()
{
    const int widgets = xmlConfig.Test2().size();
    // The Device element is complete and only the end tag of the root is missing. That Broken must
    // not show up below means records may reach the maps only once the whole document has parsed.
    QVERIFY(!load("<Configuration><Device Name=\"Broken\"><Channels>4</Channels></Device>"));
    QVERIFY(!load(QByteArray()));
    QVERIFY(!xmlConfig.XMLInit1(QString(":/res/xml/Missing.xml")));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The file does exist, under a path with non-ASCII characters, but its document breaks off
    // inside the Device element.
    const QString path = dir.filePath("配置.xml");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<Configuration><Device Name=\"FromFile\">");
    file.close();
    QVERIFY(!xmlConfig.XMLInit1(path));

    QVERIFY(!xmlConfig.Test1().contains("Broken"));
    QVERIFY(!xmlConfig.Test1().contains("FromFile"));
    QCOMPARE(xmlConfig.Test2().size(), widgets);
}

void TestGlobalXMLConfiguration::dataAndLanguageDocuments()
{
    QByteArray data = "<root><group><item>first</item><item>second</item></group><!-- c --></root>";
    QVERIFY(xmlConfig.XMLInit(data));
    // The text of the innermost elements serves as the key here, not their tag, which is item for
    // both.
    QCOMPARE(xmlConfig.GetXMLDataMap().keys(), QStringList({"first", "second"}));
    QCOMPARE(xmlConfig.GetUIAttributes("first"), QString());

    // In a language document the name attribute is the key and the element's text the value.
    QByteArray language = "<root><texts><text name=\"ok\">确定</text><text name=\"cancel\">取消</text></texts></root>";
    QVERIFY(xmlConfig.XMLInitLang(language));
    QCOMPARE(xmlConfig.GetLanguage().value("ok"), QString("确定"));
    // Cut off at the root, this document is refused, and the two entries loaded before stay in
    // place.
    QByteArray broken = "<root>";
    QVERIFY(!xmlConfig.XMLInitLang(broken));
    QCOMPARE(xmlConfig.GetLanguage().size(), 2);
}

QTEST_GUILESS_MAIN(TestGlobalXMLConfiguration)
#include "tst_globalxmlconfiguration.moc"
