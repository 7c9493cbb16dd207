// xpm2png SIZE IN.xpm OUT.png
// Build-time tool: turns the window icon's XPM artwork into the PNG that the
// icon theme wants, pixel for pixel, and refuses artwork of the wrong size.

#include <QImage>
#include <QImageReader>
#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: xpm2png SIZE IN.xpm OUT.png\n");
        return 2;
    }
    const int size = QString::fromLocal8Bit(argv[1]).toInt();
    QImageReader reader(QString::fromLocal8Bit(argv[2]), "xpm");
    const QImage image = reader.read();
    if (image.isNull()) {
        std::fprintf(stderr, "xpm2png: cannot read %s: %s\n", argv[2], qPrintable(reader.errorString()));
        return 1;
    }
    if (image.width() != size || image.height() != size) {
        std::fprintf(stderr, "xpm2png: %s is %dx%d, not %dx%d\n", argv[2], image.width(), image.height(), size, size);
        return 1;
    }
    // ARGB keeps the transparent pixels of the artwork.
    if (!image.convertToFormat(QImage::Format_ARGB32).save(QString::fromLocal8Bit(argv[3]), "png")) {
        std::fprintf(stderr, "xpm2png: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
