/*
 * Checks the style sheets, pictures and translation in the compiled resources. initTestCase()
 * fills the shared StyleSheetRegistry once from its default folder; the cases then read sheets
 * from it by key and hold them against a fixed list, the raw file, Qt's parser, the pictures they
 * name and the fonts they ask for. They read existing keys only, as looking up an unknown one
 * would add it.
 */
#include "app/stylesheetregistry.h"

#include <QTest>

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QTranslator>
#include <QWidget>

namespace {

QStringList g_warnings;

// A Qt message handler is a plain function without a context of its own, so the texts go to a
// global list. Debug output is left out, as a sheet that fails to parse is reported as a warning.
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg)
        g_warnings.append(message);
}

} // namespace

// The resource tree compiled into the program.
class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyKeyHasItsFile();
    void templatesAsGiven_data();
    void templatesAsGiven();
    void byteOrderMarkDropped();
    void styleSheetsParse();
    void referencedImagesExist();
    void fontListsEndInTheInstalledFont();
    void backgroundPicture();
    void translation();
};

void TestResources::initTestCase()
{
    // Starts from an empty registry, so that the later comparison of all keys sees only what
    // load() found.
    StyleSheetRegistry::instance().clear();
    StyleSheetRegistry::load();
}

void TestResources::everyKeyHasItsFile()
{
    // Each piece of the text but the last ends in a blank, which keeps its last name apart from
    // the first of the next; the count below catches a blank that is missing or doubled.
    const QStringList expected = QStringLiteral(
        "WidgetMain "
        "WidgetCarCircle_OFF WidgetCarCircle_ON WidgetCarDelayPic WidgetCarDist_OFF WidgetCarDist_ON "
        "WidgetCarLabelCar WidgetCarLabelText WidgetCarLineEdit "
        "WidgetChannelButton WidgetChannelButton_LINK WidgetChannelButton_OFF WidgetChannelButton_ON "
        "WidgetChannelButtondB_OFF WidgetChannelButtondB_ON WidgetChannelCombox WidgetChannelLabelText WidgetChannelLineEdit "
        "WidgetChannelLink_OFF WidgetChannelLink_ON WidgetChannelMute WidgetChannelMute_OFF WidgetChannelSlider "
        "WidgetChannelSlider_ON "
        "WidgetConnectButton_OFF WidgetConnectButton_ON WidgetConnectCombox WidgetConnectFunc_OFF "
        "WidgetConnectFunc_ON WidgetConnectLabelText "
        "WidgetDlgBridgeLink_OFF WidgetDlgBridgeLink_ON WidgetDlgButton WidgetDlgClose WidgetDlgLineEdit "
        "WidgetDlgMain WidgetDlgModeButton WidgetDlgMode_OFF WidgetDlgMode_ON WidgetDlgNoise_OFF WidgetDlgNoise_ON "
        "WidgetDlgResetLabel WidgetDlgTextWarn WidgetDlgTitle "
        "LabelText WidgetDlgLabelText "
        "PushButtonSwitchKGB_off PushButtonSwitchKGB_on QDoubleSpinBox QFrameLine QLabelKGB QSlider "
        "WidgetMainValumeLabelText WidgetMainValumeLineEdit WidgetMainValumeMute WidgetMainValumeMute_OFF "
        "WidgetMainValumeSlider WidgetMainValumeSlider_ON "
        "WidgetNQGFDot_OFF WidgetNQGFDot_ON WidgetNQGFLabel WidgetNQGFLineEdit WidgetNQGFMain WidgetNQGFPass_OFF "
        "WidgetNQGFPass_ON WidgetNQGFReset WidgetNQGFSlider WidgetNQGFSlider_ON "
        "WidgetPassLabelText WidgetPassLineEdit WidgetPassPushButtonL WidgetPassPushButtonR WidgetPassSlider "
        "WidgetPassSlider_ON WidgetPassSlope_OFF WidgetPassSlope_ON "
        "LineEditRouteEnable_on PushButtonRouteItem_off PushButtonRouteItem_on WidgetRouteButton "
        "WidgetRouteInputItem_1 WidgetRouteInputItem_2 WidgetRouteLineEdit_OFF WidgetRouteLineEdit_ON "
        "WidgetRouteMain WidgetRouteReset "
        "WidgetSoundSourceLabel WidgetSoundSourceLineEdit "
        "QComboBoxUniversal QFrameLineUniversal QLabelUniversal QPushButtonUniversal "
        "WidgetTitleBig WidgetTitleButton WidgetTitleChoose_OFF WidgetTitleChoose_ON WidgetTitleClose "
        "WidgetTitleConnect WidgetTitleDisconnect WidgetTitleInputAndOutputButton WidgetTitleLabel "
        "WidgetTitleLabel_OFF WidgetTitleLabel_ON WidgetTitleLogo WidgetTitleMenu WidgetTitleRoute_OFF "
        "WidgetTitleRoute_ON WidgetTitleSmall "
        "WidgetTopBalanceLine WidgetTopBalancePic WidgetTopButtonEQ WidgetTopButtonEQ_ON WidgetTopButtonQL "
        "WidgetTopButtonQR WidgetTopCurve_OFF WidgetTopCurve_ON WidgetTopReadout").split(' ');
    QCOMPARE(expected.size(), 117);

    QStringList sorted = expected;
    sorted.sort();
    QCOMPARE(StyleSheetRegistry::instance().keys(), sorted);
    for (const QString& key : expected)
        QVERIFY2(!StyleSheetRegistry::instance()[key].trimmed().isEmpty(), qPrintable(key));
}

void TestResources::templatesAsGiven_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    // The expected texts contain CRLF because the sheets are kept as stored, without translating
    // line ends.
    QTest::newRow("WidgetMain") << "WidgetMain"
                                << "Dravin_MainWindow{\r\nborder-image:url(:/res/img/Ovrid_PC/bg_img.png);\r\n}";
    QTest::newRow("QLabelUniversal")
        << "QLabelUniversal"
        << "QLabel{\r\nfont-size:%1;\r\ncolor:%2;\r\nfont-family:\"Microsoft YaHei\",\"WenQuanYi Micro Hei\";\r\nfont-weight:%3;\r\n}\r\n";
    QTest::newRow("QFrameLineUniversal") << "QFrameLineUniversal" << "QFrame{\r\nbackground-color:%1;\r\n}\r\n";
    QTest::newRow("QPushButtonUniversal")
        << "QPushButtonUniversal"
        << "PushButtonSwitch{\r\nfont-size:12px;\r\ncolor:#FFFFFF;\r\nbackground-color:%1;\r\nborder:1px solid %1;\r\n}\r\n";
}

void TestResources::templatesAsGiven()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QCOMPARE(StyleSheetRegistry::instance()[key], text);
}

void TestResources::byteOrderMarkDropped()
{
    QFile file(":/res/qss/Ovrid_PC/WidgetsUniversal/QComboBoxUniversal.qss");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // The mark takes three bytes in UTF-8, so the text proper starts at byte 3.
    QCOMPARE(StyleSheetRegistry::instance()["QComboBoxUniversal"], QString::fromUtf8(bytes.mid(3)));
    QVERIFY(StyleSheetRegistry::instance()["QComboBoxUniversal"].startsWith("Combobox{"));
}

void TestResources::styleSheetsParse()
{
    // Qt reports a style sheet it cannot parse with a warning when the widget is polished.
    StyleSheetRegistry& registry = StyleSheetRegistry::instance();
    const QStringList keys = registry.keys();
    for (const QString& key : keys) {
        // Emptied for each sheet, so that a warning is put down to the right key.
        g_warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
        {
            QWidget widget;
            // replace() changes a string in place, so it works on a copy and the registry keeps
            // its markers. The values filled in need only be grammatical: QFrameLineUniversal
            // becomes background-color:1px, which is no colour but parses.
            widget.setStyleSheet(QString(registry[key]).replace("%1", "1px").replace("%2", "#FFFFFF")
                                     .replace("%3", "400"));
            widget.ensurePolished();
        }
        // Goes before the check, because a failing QVERIFY2 returns at once and would leave the
        // handler installed.
        qInstallMessageHandler(previous);
        QVERIFY2(g_warnings.isEmpty(), qPrintable(key + ": " + g_warnings.join("; ")));
    }
}

void TestResources::referencedImagesExist()
{
    // Captures what stands between the brackets: url(:/res/img/Ovrid_PC/bg_img.png) gives the path
    // alone. A quoted path would keep its quotes and so not be found.
    const QRegularExpression url(R"(url\(([^)]*)\))");
    StyleSheetRegistry& registry = StyleSheetRegistry::instance();
    const QStringList keys = registry.keys();
    for (const QString& key : keys) {
        auto matches = url.globalMatch(registry[key]);
        while (matches.hasNext()) {
            const QString path = matches.next().captured(1);
            QVERIFY2(QFile::exists(path), qPrintable(key + ": " + path));
        }
    }
}

// Linux has none of the fonts the sheets name first: each list goes on to the CJK font
// the program installs, so that every text is drawn with a known font.
void TestResources::fontListsEndInTheInstalledFont()
{
    const QRegularExpression family(R"(font-family:([^;]*);)");
    StyleSheetRegistry& registry = StyleSheetRegistry::instance();
    const QStringList keys = registry.keys();
    for (const QString& key : keys) {
        auto matches = family.globalMatch(registry[key]);
        while (matches.hasNext()) {
            const QStringList fonts = matches.next().captured(1).split(',');
            // A list must have exactly two entries. split() leaves blanks in place, so a space
            // after the comma would fail the comparison.
            QVERIFY2(fonts.size() == 2 && fonts.last() == "\"WenQuanYi Micro Hei\"", qPrintable(key + ": " + fonts.join(',')));
        }
    }

    QLabel label;
    label.setStyleSheet(registry["QLabelUniversal"].arg("12px", "#FFFFFF", "400"));
    label.ensurePolished();
    // QFontInfo tells the font actually matched, whereas label.font() holds what was asked for;
    // the case thus needs the CJK font on the machine.
    QCOMPARE(QFontInfo(label.font()).family(), QStringLiteral("WenQuanYi Micro Hei"));
}

void TestResources::backgroundPicture()
{
    const QImage image(":/res/img/Ovrid_PC/bg_img.png");
    QCOMPARE(image.size(), QSize(1200, 700));
    // Title band, working area and the accent rule under the title differ.
    const QColor title = image.pixelColor(600, 20);
    const QColor body = image.pixelColor(600, 300);
    const QColor rule = image.pixelColor(600, 56);
    QVERIFY(title != body);
    // Blue has to exceed the body's by more than 40 of 255, so a faint line does not pass.
    QVERIFY(rule.blue() > body.blue() + 40);
    // lightness() runs from 0 to 255, so the working area has to be dark.
    QVERIFY(body.lightness() < 80);
    QCOMPARE(body.alpha(), 255);
}

void TestResources::translation()
{
    QVERIFY(QFile::exists(":/res/tr/english.qm"));
    QTranslator translator;
    // exists() alone would accept any file; load() also checks that the content is a translation.
    QVERIFY(translator.load(":/res/tr/english.qm"));
}

QTEST_MAIN(TestResources)
#include "tst_resources.moc"
