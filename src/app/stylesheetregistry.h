#ifndef STYLESHEETREGISTRY_H
#define STYLESHEETREGISTRY_H

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

class QWidget;

// Every style-sheet text of the program, keyed by the base name of its file
// (the name up to the first dot). Filled once by main before the first widget;
// panels look their texts up by fixed keys and apply them through apply():
//     StyleSheetRegistry::apply(this, StyleSheetRegistry::instance()["WidgetDlgMain"]);
// GUI thread only.
//
// Qt parses a widget's own style sheet for that widget alone, and keeps what it parsed
// with it. The texts the registry loaded are parsed once instead: they make up the
// application's style sheet, each rule scoped to the widgets that apply its text, and
// apply() marks a widget with the text's number. The first rule of such a text names
// the class it is applied to (the holder); its rules for other classes style the
// holder's descendants. A text the registry did not load, or one applied to a widget
// of another class, becomes the widget's own style sheet as before.
class StyleSheetRegistry
{
public:
    static StyleSheetRegistry& instance();

    // Loads the style sheets of every sub-folder of folder first, then those of the
    // folder itself, so a root file replaces a sub-folder file of the same key.
    static void load(const QString& folder = QStringLiteral(":/res/qss/Ovrid_PC/"));
    // Loads the files of each sub-folder directly inside folder (one level only).
    static void loadSubFolders(const QString& folder);

    // A key without a file yields "" and is added with it, so the widget keeps the
    // look it inherits.
    QString& operator[](const QString& key) { return m_sheets[key]; }

    // Gives the widget the look of text, as QWidget::setStyleSheet would.
    static void apply(QWidget* widget, const QString& text);
    // The text last applied to the widget.
    static QString applied(const QWidget* widget);
    // A border radius for the widget in place of its texts' own (0: theirs again): a
    // round control shrunk below its design side stays round, where a radius over half
    // its side would draw it square. Holds for the loaded texts; a widget's own sheet
    // outranks it.
    static void setRoundRadius(QWidget* widget, int radius);
    static constexpr int MAX_ROUND_RADIUS = 24;

    bool contains(const QString& key) const { return m_sheets.contains(key); }
    int size() const { return m_sheets.size(); }
    QStringList keys() const { return m_sheets.keys(); }
    void clear() { m_sheets.clear(); }

private:
    StyleSheetRegistry() = default;
    void loadFiles(const QString& folder, bool logEach);
    void loadFile(const QString& path, const QString& key);

    // The number of a text the application's style sheet holds, else -1.
    int sharedNumber(const QWidget* widget, const QString& text);
    void installApplicationSheet();

    struct SharedSheet {
        int number = 0;
        QString holderClass;
        QString scoped;
    };

    QMap<QString, QString> m_sheets;
    // Every loaded text that can be shared, by text; numbers are never given again.
    QHash<QString, SharedSheet> m_shared;
    bool m_sharedChanged = false;
};

#endif // STYLESHEETREGISTRY_H
