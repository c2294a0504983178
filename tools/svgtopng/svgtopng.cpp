// Build-time tool: renders an SVG picture into a PNG file, at the picture's own size
// (the resources the program embeds) or at the size given (the installed icon's sizes).
//     cobrin_svgtopng <input.svg> <output.png> [<width>x<height>]

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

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

    if (!image.save(args.at(2), "PNG")) {
        std::fprintf(stderr, "cobrin_svgtopng: cannot write %s\n", qPrintable(args.at(2)));
        return 1;
    }
    return 0;
}
