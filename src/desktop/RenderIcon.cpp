// Renders one SVG icon to a square PNG: orbika-render-icon INPUT.svg SIZE OUTPUT.png (a build step).

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: orbika-render-icon INPUT.svg SIZE OUTPUT.png\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen"); // a build machine may have no display
    QGuiApplication app(argc, argv);
    const QString input = QString::fromLocal8Bit(argv[1]);
    bool isNumber = false;
    const int size = QByteArray(argv[2]).toInt(&isNumber);
    const QString output = QString::fromLocal8Bit(argv[3]);
    if (!isNumber || size < 1 || size > 4096) {
        std::fprintf(stderr, "orbika-render-icon: '%s' is not a size in pixels\n", argv[2]);
        return 2;
    }

    QSvgRenderer renderer(input);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "orbika-render-icon: %s is not a readable SVG picture\n", argv[1]);
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(0, 0, size, size));
    }
    if (!image.save(output, "PNG")) {
        std::fprintf(stderr, "orbika-render-icon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
