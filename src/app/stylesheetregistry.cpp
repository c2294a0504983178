#include "app/stylesheetregistry.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    m_sheets.insert(key, QString::fromUtf8(bytes));
}
