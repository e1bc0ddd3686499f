// Renders an SVG picture as square PNG files for the icon theme, one per
// size: svgtopng PICTURE.svg SIZE OUT.png [SIZE OUT.png ...]. Used by the
// build for the installed icons; drawn by QSvgRenderer onto a transparent
// image, as the program draws its own icons.
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QString>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 4 || argc % 2 != 0) {
        std::fputs("Usage: svgtopng PICTURE.svg SIZE OUT.png [SIZE OUT.png ...]\n", stderr);
        return 2;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "svgtopng: %s: not a readable SVG picture\n", argv[1]);
        return 1;
    }
    for (int i = 2; i + 1 < argc; i += 2) {
        const int size = std::atoi(argv[i]);
        if (size < 1 || size > 4096) {
            std::fprintf(stderr, "svgtopng: %s: not a size in pixels\n", argv[i]);
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
        painter.end();
        QSaveFile out(QString::fromLocal8Bit(argv[i + 1]));
        if (!out.open(QIODevice::WriteOnly) || !image.save(&out, "PNG") || !out.commit()) {
            std::fprintf(stderr, "svgtopng: %s: cannot be written\n", argv[i + 1]);
            return 1;
        }
    }
    return 0;
}
