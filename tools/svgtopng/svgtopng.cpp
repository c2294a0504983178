// Build-time tool: renders an SVG picture into a PNG file, at the picture's own size
// (the resources the program embeds) or at the size given (the installed icon's sizes).
//     cobrin_svgtopng <input.svg> <output.png> [<width>x<height>]

#include <QSaveFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

#include <array>
#include <cstdint>
#include <cstdio>

namespace {

quint32 crc32(const QByteArray& bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t {};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (const char byte : bytes)
        c = table[(c ^ quint8(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray chunk(const char* type, const QByteArray& data)
{
    const QByteArray typed = QByteArray(type, 4) + data;
    return bigEndian(quint32(data.size())) + typed + bigEndian(crc32(typed));
}

// Every line is stored unfiltered (filter type 0): the adaptive filters an encoder picks
// by default make a flat, gradient picture no smaller here, and undoing them (Paeth
// most) is most of the time the program spends decoding its backgrounds at start-up.
QByteArray encodePng(const QImage& image, bool opaque)
{
    const int channels = opaque ? 3 : 4;
    const QImage pixels = opaque ? image : image.convertToFormat(QImage::Format_ARGB32);
    QByteArray raw;
    raw.reserve(pixels.height() * (1 + pixels.width() * channels));
    for (int y = 0; y < pixels.height(); ++y) {
        raw.append('\0');
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            raw.append(char(qRed(line[x])));
            raw.append(char(qGreen(line[x])));
            raw.append(char(qBlue(line[x])));
            if (!opaque)
                raw.append(char(qAlpha(line[x])));
        }
    }
    QByteArray header = bigEndian(quint32(pixels.width())) + bigEndian(quint32(pixels.height()));
    header.append(char(8));                  // bits per channel
    header.append(char(opaque ? 2 : 6));     // colour type: RGB, or RGB with alpha
    header.append(QByteArray(3, '\0'));      // deflate, adaptive filtering, no interlace
    // qCompress puts the length in front of the zlib stream.
    const QByteArray stream = qCompress(raw, 9).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", stream)
        + chunk("IEND", QByteArray());
}

} // namespace

int main(int argc, char* argv[])
{
    // Fonts for text in a picture need a GUI application; no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 && args.size() != 4) {
        std::fprintf(stderr, "usage: cobrin_svgtopng <input.svg> <output.png> [<width>x<height>]\n");
        return 2;
    }

    QSvgRenderer renderer(args.at(1));
    QSize size = renderer.defaultSize();
    if (!renderer.isValid() || size.isEmpty()) {
        std::fprintf(stderr, "cobrin_svgtopng: %s is not a valid SVG picture with a size\n",
                     qPrintable(args.at(1)));
        return 1;
    }
    if (args.size() == 4) {
        const QStringList sides = args.at(3).split(QLatin1Char('x'));
        bool widthOk = false;
        bool heightOk = false;
        if (sides.size() == 2)
            size = QSize(sides.at(0).toInt(&widthOk), sides.at(1).toInt(&heightOk));
        if (!widthOk || !heightOk || size.isEmpty()) {
            std::fprintf(stderr, "cobrin_svgtopng: %s is not a size of the form <width>x<height>\n",
                         qPrintable(args.at(3)));
            return 2;
        }
    }

    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    renderer.render(&painter);
    painter.end();

    // A picture without transparency is stored without an alpha channel: it loads
    // straight into the screen's format, with no conversion (the window and page
    // backgrounds are decoded at every start).
    bool opaque = true;
    for (int y = 0; y < image.height() && opaque; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 255) {
                opaque = false;
                break;
            }
        }
    }
    if (opaque)
        image = image.convertToFormat(QImage::Format_RGB32);

    QSaveFile out(args.at(2));
    const QByteArray png = encodePng(image, opaque);
    if (!out.open(QIODevice::WriteOnly) || out.write(png) != png.size() || !out.commit()) {
        std::fprintf(stderr, "cobrin_svgtopng: cannot write %s\n", qPrintable(args.at(2)));
        return 1;
    }
    return 0;
}
