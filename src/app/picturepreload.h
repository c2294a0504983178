#ifndef PICTUREPRELOAD_H
#define PICTUREPRELOAD_H

#include <QImage>
#include <QString>
#include <QStringList>

#include <future>
#include <thread>
#include <vector>

// The large pictures of the style sheets (the window's and the pages' backgrounds),
// decoded on a thread of their own while the program sets itself up, and
// handed to the pixmap cache, where a style sheet that names one finds it. Decoding
// one on the GUI thread would cost it up to a frame.
// Made once the application exists: an image reader looks its plugins up through the
// application's library paths, which the application's constructor replaces.
class PicturePreload
{
public:
    // Starts decoding the pictures, in this order.
    explicit PicturePreload(const QStringList& paths);
    // Waits for the thread, should it still be decoding.
    ~PicturePreload();

    PicturePreload(const PicturePreload&) = delete;
    PicturePreload& operator=(const PicturePreload&) = delete;

    // GUI thread, with the application made: puts each picture of paths into the pixmap
    // cache, waiting for its decode if need be. A picture that did not decode is left to
    // the style sheet, which then fails on it as it would have.
    void handOver(const QStringList& paths);

    // The key under which QPixmap(path) looks the file up in the pixmap cache.
    static QString pixmapCacheKey(const QString& path);

private:
    struct Picture {
        QString path;
        std::shared_future<QImage> image;
        bool handedOver = false;
    };
    std::vector<Picture> m_pictures;
    std::thread m_decoder;
};

#endif // PICTUREPRELOAD_H
