/*
 * Creates, lists, copies and deletes files and folders with Qt's file classes. The two listings
 * and the deletion read folders through one shared filter, so they see the same entries in the
 * same order. Listings append to the caller's list without emptying it, which lets
 * listFilesRecursively gather a whole tree in one list by calling itself.
 */
#include "app/filefunction.h"

#include <QDir>
#include <QFile>

namespace {

QFileInfoList listing(const QDir& dir)
{
    return dir.entryInfoList(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot, QDir::DirsFirst | QDir::Name);
}

} // namespace

bool FileFunction::makePath(const QString& path)
{
    if (!QDir(path).exists())
        QDir().mkpath(path);
    return true;
}

bool FileFunction::copyFileToFolder(const QString& filePath, const QString& folder)
{
    if (!QFile::exists(filePath))
        return false;
    return QFile::copy(filePath, folder + QFileInfo(filePath).fileName());
}

bool FileFunction::listSubFolders(const QString& path, QList<QFileInfo>& folders)
{
    const QDir dir(path);
    if (!dir.exists())
        return false;
    for (const QFileInfo& entry : listing(dir)) {
        if (entry.isDir())
            folders.append(entry);
    }
    return true;
}

bool FileFunction::listFilesRecursively(const QString& path, QList<QFileInfo>& files)
{
    const QDir dir(path);
    if (!dir.exists())
        return false;
    for (const QFileInfo& entry : listing(dir)) {
        // A linked folder is not descended into: it may lead back up the tree.
        if (entry.isDir() && !entry.isSymLink())
            listFilesRecursively(entry.filePath(), files);
        else if (entry.isFile())
            files.append(entry);
    }
    return true;
}

bool FileFunction::removeFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo folder(path);
    // Tested before isDir, which follows links: a link to a folder would otherwise have its
    // target's contents deleted.
    if (folder.isSymLink())
        return QFile::remove(folder.absoluteFilePath());
    if (!folder.isDir())
        return true;

    const QDir dir(folder.absoluteFilePath());
    for (const QFileInfo& entry : listing(dir)) {
        if (entry.isSymLink() || !entry.isDir())
            QDir(entry.absolutePath()).remove(entry.fileName());
        else
            removeFolder(entry.absoluteFilePath());
    }
    // The removals above go unchecked because rmdir takes only an empty folder: an entry left
    // behind makes the result false.
    return QDir().rmdir(folder.absoluteFilePath());
}

bool FileFunction::fileExists(const QString& fileName, const QString& folder)
{
    return QFileInfo(folder + fileName).isFile();
}
