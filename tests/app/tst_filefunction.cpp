/*
 * Tests the file and folder helpers of FileFunction against a real file system. Each test builds
 * its own tree below a fresh temporary folder, calls the helper and then looks at the disk for
 * what changed and what had to stay. Listings are compared as relative paths in order, so the sort
 * order is tested along with the contents. Links, hidden entries and Chinese names get cases of
 * their own.
 */
#include "app/filefunction.h"

#include <QTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <dirent.h>
#include <sys/stat.h>

namespace {

// Creates missing parent folders first, so tests can name a deep path directly. An existing file
// is truncated and rewritten. A failing QVERIFY returns from this helper only, and the calling
// test runs on, though it is marked as failed.
void writeFile(const QString& path, const QByteArray& bytes = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Keeps the order of the entries, so a comparison with a literal list checks sorting too.
QStringList relativePaths(const QString& root, const QList<QFileInfo>& entries)
{
    QStringList paths;
    for (const QFileInfo& entry : entries)
        paths.append(QDir(root).relativeFilePath(entry.filePath()));
    return paths;
}

// Entry names of a folder as the file system holds them, not as Qt decodes them.
QList<QByteArray> rawEntries(const QByteArray& folder)
{
    QList<QByteArray> names;
    DIR* dir = opendir(folder.constData());
    if (!dir)
        return names;
    while (dirent* entry = readdir(dir)) {
        // Copied into a QByteArray at once, because the next readdir() may overwrite the entry.
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    closedir(dir);
    return names;
}

} // namespace

class TestFileFunction : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test treats this name specially: it runs before each test function instead of being a
    // test itself.
    void init();

    void makePath();
    void copyFileToFolder();
    void listSubFolders();
    void listFilesRecursively();
    void removeFolderTree();
    void removeFolderStaysInside();
    void removeFolderEdgeCases();
    void fileExists();
    void chinesePathsReachTheFileSystemUnchanged();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_root;
};

void TestFileFunction::init()
{
    // Assigning the new folder destroys the previous QTemporaryDir, which removes the tree of the
    // test before, so no test sees another's files.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_root = m_dir->path() + "/";
}

void TestFileFunction::makePath()
{
    QVERIFY(FileFunction::makePath(m_root + "a/b/c"));
    QVERIFY(QFileInfo(m_root + "a/b/c").isDir());

    // Making a path that already exists must succeed and leave its contents alone.
    writeFile(m_root + "a/b/c/keep.txt");
    QVERIFY(FileFunction::makePath(m_root + "a/b/c"));
    QVERIFY(QFile::exists(m_root + "a/b/c/keep.txt"));

    // The current folder belongs to the whole process, so it is put back before the result is
    // checked. The final check uses the full path and so proves that the relative one was resolved
    // against the current folder.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_root));
    QVERIFY(FileFunction::makePath("relative/inner"));
    QVERIFY(QDir::setCurrent(previous));
    QVERIFY(QFileInfo(m_root + "relative/inner").isDir());
}

void TestFileFunction::copyFileToFolder()
{
    QVERIFY(FileFunction::makePath(m_root + "target"));
    QVERIFY(!FileFunction::copyFileToFolder(m_root + "missing.dat", m_root + "target/"));
    // A failed copy must not leave an empty target file behind.
    QVERIFY(QDir(m_root + "target").isEmpty());

    writeFile(m_root + "preset.dat", "new");
    QVERIFY(FileFunction::copyFileToFolder(m_root + "preset.dat", m_root + "target/"));
    QFile copy(m_root + "target/preset.dat");
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("new"));
    // Closed so that the same QFile can be opened again below and read the file from its start.
    copy.close();

    // An existing target is kept.
    writeFile(m_root + "preset.dat", "newer");
    QVERIFY(!FileFunction::copyFileToFolder(m_root + "preset.dat", m_root + "target/"));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("new"));
}

void TestFileFunction::listSubFolders()
{
    QList<QFileInfo> folders;
    QVERIFY(!FileFunction::listSubFolders(m_root + "missing", folders));

    writeFile(m_root + "plain/file.txt");
    QVERIFY(FileFunction::listSubFolders(m_root + "plain", folders));
    QVERIFY(folders.isEmpty());

    // "b" and "B" are separate folders only on a case-sensitive file system. The expected list has
    // upper case before lower case and leaves out the hidden folder, the nested "a/inner" and the
    // plain file "0.txt".
    for (const char* name : {"b", "B", "a", ".hidden", "a/inner"})
        QVERIFY(QDir().mkpath(m_root + "tree/" + name));
    writeFile(m_root + "tree/0.txt");
    QVERIFY(FileFunction::listSubFolders(m_root + "tree", folders));
    QCOMPARE(relativePaths(m_root + "tree", folders), QStringList({"B", "a", "b"}));
}

void TestFileFunction::listFilesRecursively()
{
    const QString tree = m_root + "tree";
    for (const char* file : {"b.txt", "A/x.txt", "A/Z/z.txt", "c/y.txt", "c/.hidden.txt"})
        writeFile(tree + "/" + file);
    // A link back up the tree must not make the walk endless.
    QVERIFY(QFile::link(tree, tree + "/c/loop"));

    QList<QFileInfo> files;
    QVERIFY(FileFunction::listFilesRecursively(tree, files));
    // Within each folder the files of its subfolders come before its own: "A/Z/z.txt" precedes
    // "A/x.txt", and "b.txt" at the top comes last. The hidden file is left out, and nothing is
    // reported through the loop link.
    QCOMPARE(relativePaths(tree, files), QStringList({"A/Z/z.txt", "A/x.txt", "c/y.txt", "b.txt"}));

    QList<QFileInfo> none;
    QVERIFY(!FileFunction::listFilesRecursively(m_root + "missing", none));
    QVERIFY(none.isEmpty());
}

void TestFileFunction::removeFolderTree()
{
    const QString folder = m_root + "parent/folder";
    for (const char* file : {"a.dat", "sub/b.dat", "sub/deeper/c.dat"})
        writeFile(folder + "/" + file);
    // A subfolder without files has to go as well, or the folder above it could not be removed.
    QVERIFY(QDir().mkpath(folder + "/empty"));

    QVERIFY(FileFunction::removeFolder(folder));
    QVERIFY(!QFileInfo::exists(folder));
    // Only the folder itself goes, not the parent it leaves empty.
    QVERIFY(QFileInfo(m_root + "parent").isDir());
}

void TestFileFunction::removeFolderStaysInside()
{
    writeFile(m_root + "outside/keep.dat");
    writeFile(m_root + "outside/sub/keep2.dat");
    writeFile(m_root + "folder/own.dat");
    // Both links lead out of the folder being removed. A removal that followed them would delete
    // the files in "outside", which the checks below look for.
    QVERIFY(QFile::link(m_root + "outside", m_root + "folder/linkedFolder"));
    QVERIFY(QFile::link(m_root + "outside/keep.dat", m_root + "folder/linkedFile.dat"));

    QVERIFY(FileFunction::removeFolder(m_root + "folder"));
    QVERIFY(!QFileInfo::exists(m_root + "folder"));
    QVERIFY(QFile::exists(m_root + "outside/keep.dat"));
    QVERIFY(QFile::exists(m_root + "outside/sub/keep2.dat"));

    // Asked to remove a link to a folder, only the link goes.
    QVERIFY(QFile::link(m_root + "outside", m_root + "link"));
    QVERIFY(FileFunction::removeFolder(m_root + "link"));
    // Asks about the link itself; exists() follows links and would also be false for one whose
    // target had gone.
    QVERIFY(!QFileInfo(m_root + "link").isSymLink());
    QVERIFY(QFile::exists(m_root + "outside/keep.dat"));
}

void TestFileFunction::removeFolderEdgeCases()
{
    // A null path is refused, while a folder that is already missing counts as removed.
    QVERIFY(!FileFunction::removeFolder(QString()));
    QVERIFY(FileFunction::removeFolder(m_root + "missing"));

    // Hidden entries are not listed, so the folder cannot be emptied.
    writeFile(m_root + "hidden/.settings");
    writeFile(m_root + "hidden/visible.dat");
    QVERIFY(!FileFunction::removeFolder(m_root + "hidden"));
    QVERIFY(QFile::exists(m_root + "hidden/.settings"));
}

void TestFileFunction::fileExists()
{
    writeFile(m_root + "presets/one.dat");
    QVERIFY(FileFunction::fileExists("one.dat", m_root + "presets/"));
    QVERIFY(!FileFunction::fileExists("two.dat", m_root + "presets/"));
    // "presets" is present in the root but is a folder, so a matching name alone is not enough.
    QVERIFY(!FileFunction::fileExists("presets", m_root));
}

void TestFileFunction::chinesePathsReachTheFileSystemUnchanged()
{
    const QString folder = m_root + "预设文件/通道一/";
    QVERIFY(FileFunction::makePath(folder));
    writeFile(m_root + "低音.dat", "US004");
    QVERIFY(FileFunction::copyFileToFolder(m_root + "低音.dat", folder));
    QVERIFY(FileFunction::fileExists("低音.dat", folder));

    // The names on disk are the UTF-8 bytes of the texts.
    const QByteArray root = m_root.toUtf8();
    // Read through readdir() and below through stat(), so a wrong encoding cannot be hidden by Qt
    // converting the name the same way in both directions.
    QCOMPARE(rawEntries(root + "预设文件"), QList<QByteArray>({"通道一"}));
    struct stat info;
    QCOMPARE(::stat((root + "预设文件/通道一/低音.dat").constData(), &info), 0);
    // The five bytes of "US004" show that the contents arrived under this name, not just an empty
    // file.
    QCOMPARE(qint64(info.st_size), qint64(5));

    QList<QFileInfo> files;
    QVERIFY(FileFunction::listFilesRecursively(m_root + "预设文件", files));
    QCOMPARE(files.size(), 1);
    QCOMPARE(files.first().fileName(), QString("低音.dat"));

    QVERIFY(FileFunction::removeFolder(m_root + "预设文件"));
    // The file beside the removed folder must survive, which also shows that the listing was not
    // simply empty when the next check passes.
    QVERIFY(rawEntries(root).contains("低音.dat"));
    QVERIFY(!rawEntries(root).contains("预设文件"));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestFileFunction)
#include "tst_filefunction.moc"
