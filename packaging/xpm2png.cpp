// xpm2png SIZE SCALE IN.xpm OUT.png
// Build-time tool: turns the window icon's XPM artwork of SIZE pixels into
// the PNG that the icon theme wants, pixel for pixel, and refuses artwork of
// the wrong size. A whole SCALE above 1 enlarges it, each pixel becoming a
// square of SCALE by SCALE: the larger menu icons keep the artwork's pixels
// sharp instead of blurring them.

#include <QImage>
#include <QImageReader>
#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: xpm2png SIZE SCALE IN.xpm OUT.png\n");
        return 2;
    }
    const int size = QString::fromLocal8Bit(argv[1]).toInt();
    bool whole = false;
    const int scale = QString::fromLocal8Bit(argv[2]).toInt(&whole);
    if (!whole || scale < 1) {
        std::fprintf(stderr, "xpm2png: the scale must be a whole number from 1, not %s\n", argv[2]);
        return 2;
    }
    const char *in = argv[3];
    const char *out = argv[4];
    QImageReader reader(QString::fromLocal8Bit(in), "xpm");
    const QImage image = reader.read();
    if (image.isNull()) {
        std::fprintf(stderr, "xpm2png: cannot read %s: %s\n", in, qPrintable(reader.errorString()));
        return 1;
    }
    if (image.width() != size || image.height() != size) {
        std::fprintf(stderr, "xpm2png: %s is %dx%d, not %dx%d\n", in, image.width(), image.height(), size, size);
        return 1;
    }
    // ARGB keeps the transparent pixels of the artwork; without smoothing
    // every pixel of the enlarged image is one pixel of the artwork.
    const QImage png = image.convertToFormat(QImage::Format_ARGB32)
                           .scaled(size * scale, size * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!png.save(QString::fromLocal8Bit(out), "png")) {
        std::fprintf(stderr, "xpm2png: cannot write %s\n", out);
        return 1;
    }
    return 0;
}
