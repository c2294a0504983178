/*
 * Checks the path of a picture through PicturePreload: the constructor gets the file names,
 * handOver() puts the pictures it is asked for into QPixmapCache under pixmapCacheKey(), and a
 * style sheet or QPixmap naming the file then finds it there. The cache is one per process, so
 * each case starts by emptying it.
 */
#include "app/picturepreload.h"

#include <QTest>

#include <QFile>
#include <QPixmap>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QWidget>

// Pictures decoded ahead of the window reach the style sheets through the pixmap cache:
// a style sheet that names one finds it there, pixel for pixel the file's.
class TestPicturePreload : public QObject
{
    Q_OBJECT

private slots:
    void init() { QPixmapCache::clear(); }
    void styleSheetsFindThePictures();
    void badFilesAreLeftToTheStyleSheets();
};

void TestPicturePreload::styleSheetsFindThePictures()
{
    const QString window = QStringLiteral(":/res/img/Ovrid_PC/bg_img.png");
    const QString page = QStringLiteral(":/res/img/Ovrid_PC/eq_page_bg.png");
    const QString later = QStringLiteral(":/res/img/Ovrid_PC/route_bg.png");
    PicturePreload pictures({ page, window, later });
    pictures.handOver({ window, page });

    QPixmap found;
    QVERIFY(QPixmapCache::find(PicturePreload::pixmapCacheKey(window), &found));
    QCOMPARE(found.toImage(), QImage(window));
    // As a style sheet loads it: the same pixmap, not a second decode.
    QCOMPARE(QPixmap(window).cacheKey(), found.cacheKey());
    QVERIFY(QPixmapCache::find(PicturePreload::pixmapCacheKey(page), &found));
    // A picture listed for preloading but not yet handed over stays out of the cache.
    QVERIFY(!QPixmapCache::find(PicturePreload::pixmapCacheKey(later), &found));

    pictures.handOver({ later });
    QVERIFY(QPixmapCache::find(PicturePreload::pixmapCacheKey(later), &found));
    QWidget panel;
    panel.setStyleSheet(QString("QWidget{border-image:url(%1);}").arg(later));
    // The panel takes the picture's own size, so the border image is drawn unscaled and can be
    // compared pixel by pixel.
    panel.resize(QImage(later).size());
    QCOMPARE(panel.grab().toImage().convertToFormat(QImage::Format_RGB32), QImage(later).convertToFormat(QImage::Format_RGB32));
}

void TestPicturePreload::badFilesAreLeftToTheStyleSheets()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString truncated = dir.filePath("truncated.png");
    QFile source(QStringLiteral(":/res/img/Ovrid_PC/logo.png"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    QFile cut(truncated);
    QVERIFY(cut.open(QIODevice::WriteOnly));
    // Forty bytes hold the PNG signature (8) and the header chunk (25) but no complete image data,
    // so decoding fails.
    cut.write(source.readAll().left(40));
    cut.close();
    const QString missing = dir.filePath("missing.png");

    PicturePreload pictures({ truncated, missing });
    // handOver() also has to accept names that failed to decode and one the constructor was not
    // given.
    pictures.handOver({ truncated, missing, dir.filePath("never asked.png") });
    QPixmap found;
    QVERIFY(!QPixmapCache::find(PicturePreload::pixmapCacheKey(truncated), &found));
    QVERIFY(!QPixmapCache::find(PicturePreload::pixmapCacheKey(missing), &found));
    QVERIFY(QPixmap(truncated).isNull());
}

QTEST_MAIN(TestPicturePreload)
#include "tst_picturepreload.moc"
