#ifndef FILEFUNCTION_H
#define FILEFUNCTION_H

#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QString>

// File and folder helpers. Folder texts passed to copyFileToFolder and fileExists
// are joined to the file name as they stand, so they end in a separator.
class FileFunction : public QObject
{
    Q_OBJECT

public:
    // Creates the folder with every missing parent; always true.
    static bool makePath(const QString& path);
    // Never overwrites: an existing target makes the copy fail.
    static bool copyFileToFolder(const QString& filePath, const QString& folder);
    // Listings sort folders first, then by name (case-sensitively), and leave out
    // hidden and system entries. Both return whether the folder exists.
    static bool listSubFolders(const QString& path, QList<QFileInfo>& folders);
    static bool listFilesRecursively(const QString& path, QList<QFileInfo>& files);
    // Deletes the folder with its contents. A symbolic link inside is removed as a
    // link, never followed; the parents of the folder are left alone.
    static bool removeFolder(const QString& path);
    static bool fileExists(const QString& fileName, const QString& folder);
};

#endif // FILEFUNCTION_H
