// Every screen and dialog of the program, in Chinese and in English: each visible text
// is whole (its font's metrics fit the widget's contents, nothing clips or covers it)
// and in the language chosen.

#include "mainwindowtest.h"
#include "app/stylesheetregistry.h"

#include "applog/dialoglogger.h"
#include "channels/widgetchannel.h"
#include "channels/widgetconnect.h"
#include "channels/widgetdelaypic.h"
#include "controls/combobox.h"
#include "controls/dialogreset.h"
#include "controls/label.h"
#include "controls/lineeditnum.h"
#include "controls/pushbuttonswitch.h"
#include "controls/widgetslidergroup.h"
#include "eq/curvedata.h"
#include "eq/infoshowgroup.h"
#include "eq/pushbuttoneq.h"
#include "eq/widgetcurve.h"
#include "eq/widgetcurveconfig.h"
#include "eq/widgetcurveconfigitem.h"
#include "eq/widgetonpainting.h"
#include "eq/widgetpass_2.h"
#include "eq/widgettop_2.h"
#include "mainwindow/widgetbottom_2.h"
#include "routing/dialognoise.h"
#include "routing/widgetroutesetting.h"
#include "routing/widgetsoundsource.h"
#include "upgrade/dialogupgrade.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QStyle>
#include <QStyleOption>
#include <QXmlStreamReader>

#include <iterator>

using namespace mwtest;

namespace {

bool hasChinese(const QString& text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if ((u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xFF00 && u <= 0xFFEF))
            return true;
    }
    return false;
}

// The English texts of the catalogue that are no source text themselves: shown in the
// Chinese screens they are left over from English.
QSet<QString> catalogueEnglish()
{
    QFile file(QStringLiteral(COBRIN_CATALOGUE));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QSet<QString> sources;
    QSet<QString> translations;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("source"))
            sources.insert(xml.readElementText());
        else if (xml.name() == QLatin1String("translation"))
            translations.insert(xml.readElementText());
    }
    translations.subtract(sources);
    translations.remove(QString());
    QSet<QString> trimmed;
    for (const QString& text : qAsConst(translations))
        trimmed.insert(text.trimmed());
    return trimmed;
}

// Latin words that read the same in both languages: units and abbreviations, and the
// program's own names of inputs, presets, crossover handles and the readout's values.
const QSet<QString>& languageNeutralWords()
{
    static const QSet<QString> words {
        QStringLiteral("CH"), QStringLiteral("dB"), QStringLiteral("Hz"), QStringLiteral("kHz"), QStringLiteral("ms"),
        QStringLiteral("cm"), QStringLiteral("Q"), QStringLiteral("PEQ"), QStringLiteral("DSP"), QStringLiteral("OFF"),
        QStringLiteral("USB"), QStringLiteral("Hi"), QStringLiteral("Low"), QStringLiteral("BT"), QStringLiteral("UDISK"),
        QStringLiteral("OPT"), QStringLiteral("M"), QStringLiteral("L"), QStringLiteral("H"), QStringLiteral("F"),
        QStringLiteral("G"), QStringLiteral("README"), QStringLiteral("udev"),
    };
    return words;
}

// The first Latin word of the text that is not language-neutral; empty when none.
QString foreignWord(const QString& text)
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z]+"));
    auto words = word.globalMatch(text);
    while (words.hasNext()) {
        const QString found = words.next().captured();
        if (!languageNeutralWords().contains(found))
            return found;
    }
    return QString();
}

QString describe(const QWidget* widget)
{
    QStringList path;
    for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        const QString name = w->objectName();
        path.prepend(name.isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                    : QStringLiteral("%1(%2)").arg(w->metaObject()->className(), name));
    }
    return path.join(QLatin1Char('/'));
}

// The part of a widget's rectangle that its ancestors up to the window leave visible.
QRect visibleRect(const QWidget* widget)
{
    QRect visible = widget->rect();
    QPoint offset;
    for (const QWidget* w = widget; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        offset += w->pos();
        visible &= w->parentWidget()->rect().translated(-offset);
    }
    return visible;
}

// True when a is painted after (over) b: siblings paint in the order of their parent's
// children.
bool paintsOver(const QWidget* a, const QWidget* b)
{
    QList<const QObject*> chainA;
    QList<const QObject*> chainB;
    for (const QObject* o = a; o; o = o->parent())
        chainA.prepend(o);
    for (const QObject* o = b; o; o = o->parent())
        chainB.prepend(o);
    int i = 0;
    while (i < chainA.size() && i < chainB.size() && chainA.at(i) == chainB.at(i))
        ++i;
    if (i == 0 || i >= chainA.size() || i >= chainB.size())
        return false;  // one holds the other
    const QObjectList& siblings = chainA.at(i - 1)->children();
    return siblings.indexOf(const_cast<QObject*>(chainA.at(i))) > siblings.indexOf(const_cast<QObject*>(chainB.at(i)));
}

// Controls that paint something of their own over what lies below them.
bool paintsSomething(const QWidget* w)
{
    if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w)
        || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSlider*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w))
        return true;
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        const QString sheet = StyleSheetRegistry::applied(label);
        return !label->text().isEmpty() || !label->pixmap(Qt::ReturnByValue).isNull()
               || sheet.contains(QLatin1String("image")) || sheet.contains(QLatin1String("background-color"));
    }
    return false;
}

// Panels with a background of their own hide what lies beneath them (the routing page
// lies over the channel page).
bool paintsBackground(const QWidget* w)
{
    const QString sheet = StyleSheetRegistry::applied(w);
    return w->autoFillBackground()
           || ((sheet.contains(QLatin1String("background")) || sheet.contains(QLatin1String("border-image")))
               && !sheet.contains(QLatin1String("transparent")));
}

template<typename Parent>
bool isInside(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<const Parent*>(p))
            return true;
    }
    return false;
}

bool isOnPlot(const QWidget* w)
{
    return isInside<WidgetOnPainting>(w);
}

struct Text {
    QString text;
    QRect contents;  // where the widget lays it out
    Qt::Alignment alignment;
    bool wrap = false;
};

// The texts a widget shows and the rectangles it lays them out in.
QList<Text> shownTexts(QWidget* w)
{
    QList<Text> texts;
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (!label->pixmap(Qt::ReturnByValue).isNull() || label->text().isEmpty())
            return texts;
        const int m = label->margin();
        texts.append({ label->text(), label->contentsRect().adjusted(m, m, -m, -m), label->alignment(),
                       label->wordWrap() });
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                                            : 0;
        QRect r = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
        r = r.marginsRemoved(edit->textMargins());
        // QLineEdit keeps 2 pixels free on either side of the text.
        r.adjust(2, 0, -2, 0);
        texts.append({ edit->displayText(), r, edit->alignment() });
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (combo->isEditable())
            return texts;  // its line edit shows the text
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = false;
        option.frame = combo->hasFrame();
        QRect r = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        r.adjust(1, 0, -1, 0);
        for (int i = 0; i < combo->count(); ++i)
            texts.append({ combo->itemText(i), r, Qt::AlignLeft | Qt::AlignVCenter });
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        if (button->text().isEmpty())
            return texts;
        QRect r;
        if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) {
            QStyleOptionButton option;
            option.initFrom(button);
            const auto element =
                qobject_cast<QCheckBox*>(button) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
            r = button->style()->subElementRect(element, &option, button);
        } else {
            QStyleOptionButton option;
            option.initFrom(button);
            auto* push = qobject_cast<QPushButton*>(button);
            if (push && push->menu())
                option.features |= QStyleOptionButton::HasMenu;
            r = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            if (push && push->menu())
                r.setRight(r.right() - button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, button));
        }
        if (!button->icon().isNull())
            r.setLeft(r.left() + button->iconSize().width() + 4);
        texts.append({ button->text(), r, Qt::AlignCenter });
    }
    return texts;
}

class ScreenCheck
{
public:
    explicit ScreenCheck(bool english)
        : m_english(english)
        , m_catalogueEnglish(catalogueEnglish())
    {
    }

    QStringList problems;

    bool catalogueRead() const { return !m_catalogueEnglish.isEmpty(); }

    // Checks every visible text of the window.
    void check(const QString& screen, QWidget* window)
    {
        QVERIFY2(window->isVisible(), qPrintable(screen));
        QList<QWidget*> widgets;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (w->window() == window && w->isVisibleTo(window) && !visibleRect(w).isEmpty())
                widgets.append(w);
        }
        for (QWidget* w : qAsConst(widgets)) {
            checkLanguage(screen, w, w->toolTip());
            for (const Text& text : shownTexts(w)) {
                checkLanguage(screen, w, text.text);
                // The response plot places its handles' numbers and its readout itself,
                // clear of each other and of the axis labels.
                if (!isOnPlot(w))
                    checkFit(screen, w, text, widgets);
            }
        }
        for (WidgetOnPainting* plot : window->findChildren<WidgetOnPainting*>()) {
            if (plot->isVisibleTo(window))
                checkPlot(screen, plot);
        }
    }

    // On the response plot the selected band's number reads over its curve (no pixel
    // of the curve's colour within it), the Q arrows cover no other band's number, and
    // the readout keeps a gap from the axis labels.
    void checkPlot(const QString& screen, WidgetOnPainting* plot)
    {
        const InfoShowGroup* readout = plot->infoShowGroup();
        if (!readout || !readout->isShown())
            return;
        const PushButtonEQ* selected = readout->currentHandle();
        const QVector<QRect> arrows = readout->arrowRects();
        for (const PushButtonEQ* handle : plot->findChildren<PushButtonEQ*>()) {
            if (handle == selected || handle->isHidden())
                continue;
            if (std::any_of(arrows.cbegin(), arrows.cend(),
                            [&](const QRect& arrow) { return arrow.intersects(handle->numberRect()); }))
                report(screen, handle, handle->text(), QStringLiteral("under a Q arrow"));
        }
        constexpr int GAP = 2;
        const QRect text = readout->label()->geometry().adjusted(-GAP, -GAP, GAP, GAP);
        for (const QRect& axisLabel : plot->axisLabelRects()) {
            if (axisLabel.intersects(text))
                report(screen, readout->label(), readout->label()->text(), QStringLiteral("against an axis label"));
        }
        const QRgb curve = channelCurveColours[plot->curveData()->widgetNum()].rgb();
        const int curvePixels = pixelsOf(plot->grab(selected->geometry()).toImage(), curve);
        if (curvePixels > 0)
            report(screen, selected, selected->text(),
                   QStringLiteral("%1 pixels of the curve within the selected number").arg(curvePixels));
        // The readout's text on its dark backing.
        const int readoutCurvePixels = pixelsOf(plot->grab(readout->label()->geometry()).toImage(), curve);
        if (readoutCurvePixels > 0)
            report(screen, readout->label(), readout->label()->text(),
                   QStringLiteral("%1 pixels of the curve within the readout").arg(readoutCurvePixels));
    }

    static int pixelsOf(const QImage& image, QRgb colour)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                count += image.pixel(x, y) == colour ? 1 : 0;
        }
        return count;
    }

    // Each item's text must fit its item less the item padding of the menu's style sheet
    // and, for an item that opens a menu, the arrow drawn at the right of that room.
    void checkMenu(const QString& screen, QMenu* menu)
    {
        static const QRegularExpression padding(QStringLiteral("QMenu::item\\s*\\{[^}]*padding:\\s*(\\d+)px\\s+(\\d+)px"));
        const QRegularExpressionMatch match = padding.match(StyleSheetRegistry::applied(menu));
        QVERIFY2(match.hasMatch(), qPrintable(screen + QStringLiteral(": no item padding in the menu's style sheet")));
        const int vertical = match.captured(1).toInt();
        const int horizontal = match.captured(2).toInt();
        menu->ensurePolished();
        const QFontMetrics metrics(menu->font());
        for (QAction* action : menu->actions()) {
            const QString text = action->text();
            if (!action->isVisible() || action->isSeparator() || text.isEmpty())
                continue;
            // The language menu names each language in its own.
            if (text.trimmed() != QStringLiteral("中文") && text.trimmed() != QStringLiteral("English"))
                checkLanguage(screen, menu, text);
            QRect room = menu->actionGeometry(action).adjusted(horizontal, vertical, -horizontal, -vertical);
            if (action->menu())
                room.setRight(room.right() - ((room.height() - 4) / 2 + 3));
            const QSize size = metrics.size(Qt::TextShowMnemonic, text);
            if (size.width() > room.width() || size.height() > room.height()) {
                report(screen, menu, text,
                       QStringLiteral("needs %1 x %2, has %3 x %4")
                           .arg(size.width())
                           .arg(size.height())
                           .arg(room.width())
                           .arg(room.height()));
            }
        }
    }

private:
    void report(const QString& screen, const QWidget* w, const QString& text, const QString& what)
    {
        problems << QStringLiteral("%1: %2 \"%3\": %4").arg(screen, describe(w), text, what);
    }

    void checkLanguage(const QString& screen, const QWidget* w, const QString& text)
    {
        if (text.isEmpty())
            return;
        if (m_english && hasChinese(text))
            report(screen, w, text, QStringLiteral("Chinese in the English screens"));
        if (m_english || hasChinese(text))
            return;
        // Hard-coded English is caught as well as the catalogue's, padded or not.
        const QString foreign = foreignWord(text);
        if (foreign.isEmpty())
            return;
        if (m_catalogueEnglish.contains(text.trimmed()))
            report(screen, w, text, QStringLiteral("English in the Chinese screens"));
        else
            report(screen, w, text, QStringLiteral("Latin word \"%1\" in the Chinese screens").arg(foreign));
    }

    static QRect onWindow(const QWidget* w, const QRect& rect)
    {
        return rect.translated(w->mapTo(w->window(), QPoint()));
    }

    void checkFit(const QString& screen, QWidget* w, const Text& text, const QList<QWidget*>& widgets)
    {
        const QFontMetrics metrics(w->font());
        QSize size;
        if (text.wrap)
            size = metrics.boundingRect(QRect(0, 0, text.contents.width(), 10000), Qt::TextWordWrap, text.text).size();
        else
            size = metrics.size(Qt::TextShowMnemonic, text.text);
        const QRect& contents = text.contents;
        const QRect drawn = QStyle::alignedRect(w->layoutDirection(), text.alignment, size, contents);
        const QRect drawnOnWindow = onWindow(w, drawn);
        for (const QWidget* other : widgets) {
            if (other != w && paintsOver(other, w) && paintsBackground(other)
                && onWindow(other, visibleRect(other)).contains(drawnOnWindow))
                return;  // a panel over it hides it whole
        }
        if (size.width() > contents.width() || size.height() > contents.height()) {
            report(screen, w, text.text,
                   QStringLiteral("needs %1 x %2, has %3 x %4")
                       .arg(size.width())
                       .arg(size.height())
                       .arg(contents.width())
                       .arg(contents.height()));
            return;
        }
        if (!visibleRect(w).contains(drawn)) {
            report(screen, w, text.text, QStringLiteral("cut by a parent"));
            return;
        }
        for (const QWidget* other : widgets) {
            if (other != w && paintsSomething(other) && paintsOver(other, w)
                && onWindow(other, visibleRect(other)).intersects(drawnOnWindow)) {
                report(screen, w, text.text, QStringLiteral("covered by ") + describe(other));
                return;
            }
        }
    }

    bool m_english;
    QSet<QString> m_catalogueEnglish;
};

// The program's own box for what a prompt was asked, shown over its parent.
void checkBox(ScreenCheck& check, const QString& screen, QWidget* parent, const PromptBox& box)
{
    std::unique_ptr<DialogReset> dialog(Prompt::build(parent, box));
    dialog->show();
    check.check(screen, dialog.get());
}

// A panel in a window of its own.
template<typename Panel>
void checkAlone(ScreenCheck& check, const QString& screen)
{
    Panel panel;
    panel.show();
    check.check(screen, &panel);
}

} // namespace

class TestScreenTexts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadResources(); }
    void everyScreen_data();
    void everyScreen();

private:
    void checkAllScreens(Program& program, ScreenCheck& check);
    void checkModal(ScreenCheck& check, const QString& screen, const std::function<void()>& open);
    void checkUpgradeMessages(ScreenCheck& check, QWidget* window);
};

void TestScreenTexts::everyScreen_data()
{
    QTest::addColumn<bool>("english");
    QTest::newRow("Chinese") << false;
    QTest::newRow("English") << true;
}

// Opens a box or a modal dialog and checks it while it is open: a box as the program
// shows it, a dialog as it runs.
void TestScreenTexts::checkModal(ScreenCheck& check, const QString& screen, const std::function<void()>& open)
{
    bool seen = false;
    ScriptedPrompt boxes;
    boxes.whileOpen = [&](QWidget* parent, const PromptBox& box) {
        seen = true;
        checkBox(check, screen, parent, box);
    };
    ModalWatcher watcher([&](QDialog* dialog) {
        seen = true;
        check.check(screen, dialog);
        dialog->hide();
    });
    open();
    // A failed connection's box follows the connect button's change of look.
    QTRY_VERIFY2_WITH_TIMEOUT(seen, qPrintable(screen + QStringLiteral(" did not open")), 10000);
}

// Every message the upgrade can give, each in the word-wrapped text of the box that an
// unreadable file opens.
void TestScreenTexts::checkUpgradeMessages(ScreenCheck& check, QWidget* window)
{
    static const char* const messages[] = {
        "无法读取固件文件!", "固件文件大于8MB!", "固件文件无效!", "升级失败：未找到设备!", "升级失败：无法打开设备!",
        "升级失败：设备未进入升级模式!", "升级失败：设备已断开!", "升级失败：设备无应答!", "升级失败：设备拒绝了固件!",
        "升级失败：设备拒收数据!", "升级成功!",
    };
    const auto shown = [](const char* message) { return QCoreApplication::translate("DialogUpgrade", message); };
    DialogUpgrade upgrade(window);
    upgrade.init(0, 0, 350, 140);
    int checked = 0;
    ScriptedPrompt boxes;
    boxes.whileOpen = [&](QWidget* parent, PromptBox box) {
        QCOMPARE(box.labels.size(), 1);
        QCOMPARE(box.labels.at(0).text, shown(messages[0]));
        QVERIFY(box.labels.at(0).wrap);
        for (const char* message : messages) {
            box.labels[0].text = shown(message);
            checkBox(check, QStringLiteral("upgrade message ") + box.labels.at(0).text, parent, box);
            ++checked;
        }
    };
    upgrade.loadFile(QStringLiteral("absent.fw"));
    QCOMPARE(checked, int(std::size(messages)));
}

void TestScreenTexts::everyScreen()
{
    QFETCH(bool, english);
    Program program;
    WidgetTitle_2* title = program.window->title();
    // A processor this user may not open, listed before the language changes.
    program.bus.setOpenFails(program.bus.interfaceIndex(program.bus.addProcessor()), true, HID_OPEN_NO_ACCESS);
    program.window->scanHidDevices();
    QCOMPARE(title->usbCombo()->count(), 2);
    // The DSP-off tip stays through the language change.
    program.window->on_DSPSwitch(0);
    if (english) {
        title->on_action_6();
    } else {
        // There and back: Chinese after English must leave no English behind.
        title->on_action_6();
        title->on_action_7();
    }
    ScreenCheck check(english);
    QVERIFY(check.catalogueRead());
    checkAllScreens(program, check);
    for (const QString& problem : qAsConst(check.problems))
        QTest::qWarn(qPrintable(problem));
    QVERIFY2(check.problems.isEmpty(), qPrintable(QStringLiteral("%1 texts not whole or not in the language chosen")
                                                      .arg(check.problems.size())));
}

void TestScreenTexts::checkAllScreens(Program& program, ScreenCheck& check)
{
    Dravin_MainWindow* window = program.window.get();
    WidgetTitle_2* title = window->title();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    // Band 1 selected as the page shows it at start; its Q arrows reach band 3.
    WidgetOnPainting* plot = window->currentPage()->curve()->onPainting();
    plot->on_ConfigLightChanged(1, true);
    QVERIFY(plot->infoShowGroup()->isShown());
    check.check(QStringLiteral("DSP off"), window);
    window->on_DSPSwitch(1);
    // Typed in: the band's own curve dips by its readout, and Enter puts the band's
    // light out with the readout still on it, as a focus leaving its row does.
    LineEditNum* gain = window->currentPage()->curveConfig()->row(1)->gainEdit();
    gain->setFocus();
    gain->selectAll();
    QTest::keyClicks(gain, "-9");
    QTest::keyClick(gain, Qt::Key_Return);
    QCOMPARE(plot->infoShowGroup()->label()->text(), QStringLiteral("F:20.0Hz. G:-9.0dB. Q:4.3"));
    check.check(QStringLiteral("DSP on"), window);
    title->on_timeoutTips();
    // Crossover frequencies as the device may report them.
    window->currentPage()->passPanel()->highFrequencyGroup()->setDisplayValue(2000.0f);
    window->currentPage()->passPanel()->lowFrequencyGroup()->setDisplayValue(12000.0f);
    check.check(QStringLiteral("output view"), window);

    title->connectButton()->showConnecting();
    check.check(QStringLiteral("connecting"), window);
    title->connectButton()->showConnected();
    check.check(QStringLiteral("connected"), window);
    title->connectButton()->showDisconnected();

    title->routeSwitch()->click();
    check.check(QStringLiteral("routing page"), window);
    title->routeSwitch()->click();

    title->ioButton()->click();
    check.check(QStringLiteral("input view"), window);
    title->ioButton()->click();
    check.check(QStringLiteral("output view again"), window);

    title->optionsMenu()->popup(window->mapToGlobal(QPoint(1020, 51)));
    check.checkMenu(QStringLiteral("options menu"), title->optionsMenu());
    title->languageMenu()->popup(window->mapToGlobal(QPoint(1100, 55)));
    check.checkMenu(QStringLiteral("language menu"), title->languageMenu());
    title->languageMenu()->hide();
    title->optionsMenu()->hide();

    checkModal(check, QStringLiteral("factory reset"), [&] { title->on_action_2(); });
    title->setSourceIndices(0, 2);  // neither source on the high or low level: the warning shows
    checkModal(check, QStringLiteral("noise gate"), [&] { title->on_action_11(); });
    checkModal(check, QStringLiteral("firmware version"), [&] { title->on_action_3(); });
    checkModal(check, QStringLiteral("software version"), [&] { title->on_action_4(); });
    // Before both halves of the preset image are read the dialog shows its hint.
    title->setInputCacheComplete(false);
    checkModal(check, QStringLiteral("save"), [&] { title->saveButton()->click(); });
    checkModal(check, QStringLiteral("call"), [&] { title->callButton()->click(); });
    checkModal(check, QStringLiteral("bridge"), [&] { title->on_pushbuttonBridgeClick(); });
    checkModal(check, QStringLiteral("karaoke"), [&] { title->on_action_KGB(); });
    checkModal(check, QStringLiteral("upgrade"), [&] { title->on_action_5(); });
    checkUpgradeMessages(check, window);
    checkModal(check, QStringLiteral("EQ reset"), [&] { window->currentPage()->curveConfig()->resetButton()->click(); });
    checkModal(check, QStringLiteral("routing reset"), [&] { window->routeSetting()->on_resetClick(); });
    for (int result : { CONNECT_RESULT_TIMEOUT, CONNECT_RESULT_NOT_FOUND, CONNECT_RESULT_FIRMWARE_MISMATCH }) {
        checkModal(check, QStringLiteral("connect result %1").arg(result), [&] {
            auto* data = new SystemData;
            data->function = SYSTEM_FUNCTION_CONNECT;
            setSystemInt(data, result);
            window->on_systemResult(data);
        });
    }
    title->usbCombo()->setCurrentIndex(1);
    checkModal(check, QStringLiteral("no access"), [&] { title->connectButton()->click(); });
    title->usbCombo()->setCurrentIndex(0);
    checkModal(check, QStringLiteral("read failure"), [&] {
        auto* data = new SystemData;
        data->function = SYSTEM_FUNCTION_READ_FAILED;
        data->param[READ_FAILED_COUNT_OFFSET] = 1;
        data->param[READ_FAILED_CODES_OFFSET] = 5;
        window->on_systemResult(data);
    });
    // The longest list of channels not read: the system and every other input.
    checkModal(check, QStringLiteral("read failure, scattered inputs"), [&] {
        auto* data = new SystemData;
        data->function = SYSTEM_FUNCTION_READ_FAILED;
        data->param[READ_FAILED_VIEW_OFFSET] = 1;
        const QList<int> codes { 0, 1, 3, 5, 7, 9, 11, 13 };
        data->param[READ_FAILED_COUNT_OFFSET] = uint8_t(codes.size());
        for (int i = 0; i < codes.size(); ++i)
            data->param[READ_FAILED_CODES_OFFSET + i] = uint8_t(codes.at(i));
        window->on_systemResult(data);
    });
    checkModal(check, QStringLiteral("setting refused"), [&] {
        auto* data = new SystemData;
        data->function = SYSTEM_FUNCTION_WRITE_REFUSED;
        window->on_systemResult(data);
    });
    checkModal(check, QStringLiteral("setting not sent"), [&] {
        auto* data = new SystemData;
        data->function = SYSTEM_FUNCTION_NOT_SENT;
        qToLittleEndian<int32_t>(channelAttributeId(1, CHANNEL_GAIN), data->param + NOT_SENT_ATTRIBUTE_OFFSET);
        window->on_systemResult(data);
    });
    // The longest message of device values taken in: the widest fields of the widest
    // channel name, more of them than it lists.
    checkModal(check, QStringLiteral("values taken in"), [&] {
        ChannelRecord record = SimulatedProcessor().outputChannel(16);
        EqBandSettings band = record.band(EQ_BAND_COUNT - 1);
        band.setFrequency(-20600.5f);
        band.setGainCode(255);
        band.setQCode(255);
        record.setBand(EQ_BAND_COUNT - 1, band);
        CrossoverSettings crossover = record.crossover();
        crossover.setHighPass({ -12345.5f, 1, 0 });
        crossover.setLowPass({ 123456.5f, 1, 0 });
        record.setCrossover(crossover);
        record.setGain(-123.45f);
        record.setDelay(123.456f);
        window->on_updateUi(moduleReply(16, record.bytes, ChannelRecord::SIZE));
    });
    for (int function : { SYSTEM_FUNCTION_SAVE_PRESET_FILE, SYSTEM_FUNCTION_PRESET_NOT_LOADED }) {
        for (int reason = PRESET_FILE_CANNOT_OPEN; reason <= PRESET_FILE_NOT_CONNECTED; ++reason) {
            checkModal(check, QStringLiteral("preset file failure %1/%2").arg(function).arg(reason), [&] {
                auto* data = new SystemData;
                data->function = function;
                setSystemInt(data, reason);
                window->on_systemResult(data);
            });
        }
    }

    window->boxes()->transferDialog()->show();
    check.check(QStringLiteral("transfer box"), window->boxes()->transferDialog());
    window->boxes()->transferDialog()->hide();

    window->bottom()->on_click(1);
    check.check(QStringLiteral("delay"), window->bottom()->delayDialog());
    window->bottom()->delayDialog()->hide();

    QTest::keyClick(window, Qt::Key_F1, Qt::ControlModifier);
    QVERIFY(logWindow);
    check.check(QStringLiteral("log"), logWindow);
    logWindow->hide();

    // Built by nothing on screen, but complete.
    DialogNoise noise(0, window);
    noise.failureNote()->show();
    noise.show();
    check.check(QStringLiteral("noise-gate dialog"), &noise);
    checkAlone<WidgetSoundSource>(check, QStringLiteral("sound source"));
    checkAlone<WidgetChannel>(check, QStringLiteral("seven strips"));
    checkAlone<WidgetConnect>(check, QStringLiteral("connection panel"));
    checkAlone<WidgetDelayPic>(check, QStringLiteral("speaker delays"));
}

QTEST_MAIN(TestScreenTexts)
#include "tst_screentexts.moc"
