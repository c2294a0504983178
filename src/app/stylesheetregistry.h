#ifndef STYLESHEETREGISTRY_H
#define STYLESHEETREGISTRY_H

#include <QMap>
#include <QString>
#include <QStringList>

// Every style-sheet text of the program, keyed by the base name of its file
// (the name up to the first dot). Filled once by main before the first widget;
// panels look their texts up by fixed keys:
//     setStyleSheet(StyleSheetRegistry::instance()["WidgetDlgMain"]);
// GUI thread only.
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

    bool contains(const QString& key) const { return m_sheets.contains(key); }
    int size() const { return m_sheets.size(); }
    QStringList keys() const { return m_sheets.keys(); }
    void clear() { m_sheets.clear(); }

private:
    StyleSheetRegistry() = default;
    void loadFiles(const QString& folder, bool logEach);
    void loadFile(const QString& path, const QString& key);

    QMap<QString, QString> m_sheets;
};

#endif // STYLESHEETREGISTRY_H
