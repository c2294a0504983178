#include "app/stylesheetregistry.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStyle>
#include <QWidget>

namespace {

// The number of the shared text a widget applies, and the text itself.
const char* const STYLE_NUMBER = "styleNumber";
const char* const STYLE_TEXT = "styleText";
const char* const ROUND_RADIUS = "roundRadius";

// A widget's own sheet outranks the sheets of its ancestors whatever the rules'
// specificity. In the one application sheet the holder's rules get that rank from a
// repeated attribute selector: the repeats outweigh the types and pseudo-states by
// which an ancestor's rule for the same widget may be more specific.
constexpr int HOLDER_RANK = 6;
// The round radius outranks the holder's rules, pseudo-states and all.
constexpr int ROUND_RANK = HOLDER_RANK + 3;

QString withoutComments(const QString& text)
{
    QString plain;
    int at = 0;
    while (at < text.size()) {
        const int open = text.indexOf(QLatin1String("/*"), at);
        if (open < 0) {
            plain += text.midRef(at);
            break;
        }
        plain += text.midRef(at, open - at);
        const int close = text.indexOf(QLatin1String("*/"), open + 2);
        at = close < 0 ? text.size() : close + 2;
    }
    return plain;
}

int elementNameLength(const QString& compound)
{
    if (compound.startsWith(QLatin1Char('*')))
        return 1;
    int length = 0;
    while (length < compound.size()
           && (compound.at(length).isLetterOrNumber() || compound.at(length) == QLatin1Char('_')
               || compound.at(length) == QLatin1Char('-')))
        ++length;
    return length;
}

// The text's rules scoped to the widgets marked with number, or an empty text when the
// text is not a list of rules whose first names its holder's class. A template (with
// %1 and so on in it) is no style sheet until it is filled.
QString scopedRules(const QString& text, int number, QString* holderClass)
{
    if (text.contains(QRegularExpression(QStringLiteral("%\\d"))))
        return QString();
    const QString mark = QStringLiteral("[%1=\"%2\"]").arg(QLatin1String(STYLE_NUMBER)).arg(number);
    const QString plain = withoutComments(text);
    QString scoped;
    holderClass->clear();
    int at = 0;
    while (true) {
        const int open = plain.indexOf(QLatin1Char('{'), at);
        if (open < 0) {
            if (!plain.midRef(at).trimmed().isEmpty())
                return QString();
            break;
        }
        const int close = plain.indexOf(QLatin1Char('}'), open);
        if (close < 0)
            return QString();
        QStringList selectors;
        for (const QString& part : plain.mid(at, open - at).split(QLatin1Char(','))) {
            const QString selector = part.simplified();
            if (selector.isEmpty())
                return QString();
            const int nameLength = elementNameLength(selector);
            const QString name = selector.left(nameLength);
            if (holderClass->isEmpty()) {
                if (name.isEmpty() || name == QLatin1String("*"))
                    return QString();
                *holderClass = name;
            }
            if (name == *holderClass)
                selectors << name + mark.repeated(HOLDER_RANK) + selector.mid(nameLength);
            else
                selectors << QLatin1Char('*') + mark + QLatin1Char(' ') + selector;
        }
        scoped += selectors.join(QLatin1String(",\n")) + plain.midRef(open, close - open + 1) + QLatin1Char('\n');
        at = close + 1;
    }
    return holderClass->isEmpty() ? QString() : scoped;
}

// As Qt restyles a widget whose own sheet changed: polished again, and told, so that
// what it derives from its style (a frame's width, say) follows.
void restyle(QWidget* widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    QEvent change(QEvent::StyleChange);
    QCoreApplication::sendEvent(widget, &change);
    widget->update();
}

void repolish(QWidget* widget)
{
    restyle(widget);
    // The holder's rules may style its descendants.
    for (QWidget* child : widget->findChildren<QWidget*>()) {
        if (child->testAttribute(Qt::WA_WState_Polished))
            restyle(child);
    }
}

} // namespace

StyleSheetRegistry& StyleSheetRegistry::instance()
{
    // A function-local object exists before its first use, whatever the order in
    // which other files build their statics.
    static StyleSheetRegistry registry;
    return registry;
}

void StyleSheetRegistry::load(const QString& folder)
{
    loadSubFolders(folder);
    instance().loadFiles(folder, true);
}

void StyleSheetRegistry::loadSubFolders(const QString& folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return;
    const QFileInfoList subFolders =
        dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& sub : subFolders)
        instance().loadFiles(sub.absoluteFilePath(), false);
}

void StyleSheetRegistry::loadFiles(const QString& folder, bool logEach)
{
    const QDir dir(folder);
    if (!dir.exists())
        return;
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        const QString key = file.baseName();
        if (logEach)
            qDebug() << key << file.absoluteFilePath();
        loadFile(file.absoluteFilePath(), key);
    }
}

void StyleSheetRegistry::loadFile(const QString& path, const QString& key)
{
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();

    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString text = QString::fromUtf8(bytes);
    m_sheets.insert(key, text);
    if (m_shared.contains(text))
        return;
    SharedSheet shared;
    shared.number = m_shared.size();
    shared.scoped = scopedRules(text, shared.number, &shared.holderClass);
    if (shared.scoped.isEmpty())
        return;
    m_shared.insert(text, shared);
    m_sharedChanged = true;
}

void StyleSheetRegistry::installApplicationSheet()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!m_sharedChanged || !app)
        return;
    m_sharedChanged = false;
    QVector<const SharedSheet*> byNumber(m_shared.size() + 1, nullptr);
    for (const SharedSheet& shared : qAsConst(m_shared))
        byNumber[shared.number] = &shared;
    QString sheet;
    for (const SharedSheet* shared : qAsConst(byNumber)) {
        if (shared)
            sheet += shared->scoped;
    }
    for (int radius = 1; radius <= MAX_ROUND_RADIUS; ++radius) {
        const QString mark = QStringLiteral("[%1=\"%2\"]").arg(QLatin1String(ROUND_RADIUS)).arg(radius);
        sheet += QStringLiteral("*%1{border-radius:%2px;}\n").arg(mark.repeated(ROUND_RANK)).arg(radius);
    }
    app->setStyleSheet(sheet);
}

int StyleSheetRegistry::sharedNumber(const QWidget* widget, const QString& text)
{
    installApplicationSheet();
    const auto shared = m_shared.constFind(text);
    if (shared == m_shared.constEnd() || !widget->inherits(shared->holderClass.toLatin1().constData()))
        return -1;
    return shared->number;
}

void StyleSheetRegistry::apply(QWidget* widget, const QString& text)
{
    const int number = instance().sharedNumber(widget, text);
    const QVariant before = widget->property(STYLE_NUMBER);
    if (number < 0) {
        widget->setProperty(STYLE_TEXT, QVariant());
        if (!before.isValid()) {
            widget->setStyleSheet(text);
            return;
        }
        widget->setProperty(STYLE_NUMBER, QVariant());
        if (!text.isEmpty())
            widget->setStyleSheet(text);
        else if (widget->testAttribute(Qt::WA_WState_Polished))
            repolish(widget);
        return;
    }
    widget->setProperty(STYLE_TEXT, text);
    if (before.isValid() && before.toInt() == number)
        return;
    widget->setProperty(STYLE_NUMBER, number);
    if (!widget->styleSheet().isEmpty())
        widget->setStyleSheet(QString());
    else if (widget->testAttribute(Qt::WA_WState_Polished))
        repolish(widget);
}

void StyleSheetRegistry::setRoundRadius(QWidget* widget, int radius)
{
    const QVariant value = radius > 0 ? QVariant(qMin(radius, int(MAX_ROUND_RADIUS))) : QVariant();
    if (widget->property(ROUND_RADIUS) == value)
        return;
    widget->setProperty(ROUND_RADIUS, value);
    instance().installApplicationSheet();
    if (widget->testAttribute(Qt::WA_WState_Polished))
        restyle(widget);
}

QString StyleSheetRegistry::applied(const QWidget* widget)
{
    const QVariant text = widget->property(STYLE_TEXT);
    return text.isValid() ? text.toString() : widget->styleSheet();
}
