#include "app/picturepreload.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QPixmap>
#include <QPixmapCache>

#include <memory>

namespace {

// As the pixmap cache writes a number into a key: each byte from the lowest, low
// nibble first, in lower-case hex digits.
template <typename T>
QString hexKeyPart(T value)
{
    static const char digits[] = "0123456789abcdef";
    QString text;
    text.reserve(int(sizeof(T)) * 2);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    for (size_t i = 0; i < sizeof(T); ++i) {
        text.append(QLatin1Char(digits[bytes[i] & 0xf]));
        text.append(QLatin1Char(digits[(bytes[i] >> 4) & 0xf]));
    }
    return text;
}

} // namespace

PicturePreload::PicturePreload(const QStringList& paths)
{
    Q_ASSERT(QCoreApplication::instance());
    // One thread for all, in order: the first is needed first.
    auto pending = std::make_shared<std::vector<std::promise<QImage>>>(paths.size());
    for (int i = 0; i < paths.size(); ++i)
        m_pictures.push_back({ paths.at(i), (*pending)[size_t(i)].get_future().share(), false });
    m_decoder = std::thread([paths, pending] {
        for (int i = 0; i < paths.size(); ++i)
            (*pending)[size_t(i)].set_value(QImage(paths.at(i)));
    });
}

PicturePreload::~PicturePreload()
{
    m_decoder.join();
}

void PicturePreload::handOver(const QStringList& paths)
{
    for (Picture& picture : m_pictures) {
        if (picture.handedOver || !paths.contains(picture.path))
            continue;
        picture.handedOver = true;
        const QImage image = picture.image.get();
        // The cache keeps the picture from now on.
        picture.image = {};
        if (!image.isNull())
            QPixmapCache::insert(pixmapCacheKey(picture.path), QPixmap::fromImage(image));
    }
}

QString PicturePreload::pixmapCacheKey(const QString& path)
{
    const QFileInfo info(path);
    // The pixel type of a pixmap made from a file: a plain pixmap.
    constexpr uint PIXMAP_TYPE = 0;
    return QLatin1String("qt_pixmap") + info.absoluteFilePath()
        + hexKeyPart<uint>(uint(info.lastModified().toSecsSinceEpoch())) + hexKeyPart<quint64>(quint64(info.size()))
        + hexKeyPart<uint>(PIXMAP_TYPE);
}
