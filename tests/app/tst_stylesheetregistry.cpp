/*
 * Writes a small folder tree to a temporary directory, loads it into the shared StyleSheetRegistry
 * and checks which files become entries, under which keys and with what text. The registry
 * outlives a case, so it is emptied before each one and after the last.
 */
#include "app/stylesheetregistry.h"

#include <QTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // On failure QVERIFY leaves only this helper: the failure is recorded, but the calling case
    // runs on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

} // namespace

class TestStyleSheetRegistry : public QObject
{
    Q_OBJECT

private slots:
    void init() { StyleSheetRegistry::instance().clear(); }
    void cleanupTestCase() { StyleSheetRegistry::instance().clear(); }

    void loadsFolderTree();
    void missingKeyYieldsEmptyTextAndIsAdded();
    void missingFolderLoadsNothing();
};

void TestStyleSheetRegistry::loadsFolderTree()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = dir.path() + "/";
    writeFile(root + "Root.qss", "Root{}");
    writeFile(root + "Same.qss", "root wins");
    writeFile(root + "a/Same.qss", "sub-folder");
    writeFile(root + "a/Two.dots.qss", "Label{color:#FFFFFF;}");
    // The literal is split because a hex escape takes in every hex digit that follows, and the C
    // of Combobox is one.
    writeFile(root + "a/Bom.qss", "\xEF\xBB\xBF" "Combobox{}");
    // The length is given, 8 + 1 + 4 = 13 bytes, as the array would otherwise end at the zero
    // byte; the loaded text does end there.
    writeFile(root + "a/Nul.qss", QByteArray("Slider{}\0tail", 13));
    writeFile(root + "a/Shared.qss", "from a");
    writeFile(root + "B/Shared.qss", "from B");          // B follows a when case is ignored
    writeFile(root + "B/Dup.qss", "later name");
    writeFile(root + "B/Dup.old.qss", "earlier name");   // "dup.old.qss" sorts before "dup.qss"
    writeFile(root + "a/deep/Deep.qss", "not loaded");
    writeFile(root + "a/Chinese.qss", "Label{font-family:\"宋体\";}");

    // A key is the file name up to its first dot, and of two sub-folder files with one key the
    // later in order wins, so Dup.qss replaces Dup.old.qss. Root files win over sub-folders, and
    // folders below the first level are not read.
    StyleSheetRegistry::load(root);
    StyleSheetRegistry& registry = StyleSheetRegistry::instance();

    QCOMPARE(registry.keys(), QStringList({"Bom", "Chinese", "Dup", "Nul", "Root", "Same", "Shared", "Two"}));
    QCOMPARE(registry["Root"], QString("Root{}"));
    QCOMPARE(registry["Same"], QString("root wins"));
    QCOMPARE(registry["Two"], QString("Label{color:#FFFFFF;}"));
    QCOMPARE(registry["Bom"], QString("Combobox{}"));
    QCOMPARE(registry["Nul"], QString("Slider{}"));
    QCOMPARE(registry["Shared"], QString("from B"));
    QCOMPARE(registry["Dup"], QString("later name"));
    QCOMPARE(registry["Chinese"], QString("Label{font-family:\"宋体\";}"));
    QVERIFY(!registry.contains("Deep"));
}

void TestStyleSheetRegistry::missingKeyYieldsEmptyTextAndIsAdded()
{
    StyleSheetRegistry& registry = StyleSheetRegistry::instance();
    registry["Known"] = "Label{}";
    QCOMPARE(registry.size(), 1);

    // Reading through [] inserts the key with empty text, so the size grows from 1 to 2;
    // contains() asks without adding.
    QCOMPARE(registry["WidgetPassCombox"], QString());
    QCOMPARE(registry.size(), 2);
    QVERIFY(registry.contains("WidgetPassCombox"));
    QCOMPARE(registry["Known"], QString("Label{}"));
}

void TestStyleSheetRegistry::missingFolderLoadsNothing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    StyleSheetRegistry::load(dir.path() + "/absent/");
    QCOMPARE(StyleSheetRegistry::instance().size(), 0);
}

QTEST_GUILESS_MAIN(TestStyleSheetRegistry)
#include "tst_stylesheetregistry.moc"
