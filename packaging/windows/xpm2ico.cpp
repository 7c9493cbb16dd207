// xpm2ico OUT.ico SIZE IN.xpm [SIZE IN.xpm ...]
// Build-time tool: packs the window icon's XPM artwork into the .ico that the
// Windows resource and the installer carry, one 32-bit BMP entry per size
// (the form every Windows tool reads, NSIS's included), pixel for pixel, and
// refuses artwork of the wrong size.

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QString>

#include <cstdint>
#include <cstdio>

namespace {

void put16(QByteArray &out, unsigned v)
{
    out.append(char(v & 0xFF));
    out.append(char(v >> 8 & 0xFF));
}

void put32(QByteArray &out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// An icon image: BITMAPINFOHEADER (twice the height: colour and mask), the
// BGRA pixels bottom-up, then the 1-bit transparency mask, rows in 32 bits.
QByteArray bmpEntry(const QImage &argb)
{
    const int w = argb.width();
    const int h = argb.height();
    const int maskRow = (w + 31) / 32 * 4;
    QByteArray out;
    put32(out, 40);
    put32(out, std::uint32_t(w));
    put32(out, std::uint32_t(2 * h));
    put16(out, 1); // planes
    put16(out, 32); // bits per pixel
    put32(out, 0); // BI_RGB
    put32(out, std::uint32_t(w * h * 4 + maskRow * h));
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const QRgb p = argb.pixel(x, y);
            out.append(char(qBlue(p)));
            out.append(char(qGreen(p)));
            out.append(char(qRed(p)));
            out.append(char(qAlpha(p)));
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(maskRow, '\0');
        for (int x = 0; x < w; ++x) {
            if (qAlpha(argb.pixel(x, y)) == 0)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        }
        out.append(row);
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: xpm2ico OUT.ico SIZE IN.xpm [SIZE IN.xpm ...]\n");
        return 2;
    }
    struct Entry {
        int size;
        QByteArray data;
    };
    QList<Entry> entries;
    for (int i = 2; i < argc; i += 2) {
        const int size = QString::fromLocal8Bit(argv[i]).toInt();
        QImageReader reader(QString::fromLocal8Bit(argv[i + 1]), "xpm");
        const QImage image = reader.read();
        if (image.isNull()) {
            std::fprintf(stderr, "xpm2ico: cannot read %s: %s\n", argv[i + 1], qPrintable(reader.errorString()));
            return 1;
        }
        if (size < 1 || size > 256 || image.width() != size || image.height() != size) {
            std::fprintf(
                stderr, "xpm2ico: %s is %dx%d, not %dx%d\n", argv[i + 1], image.width(), image.height(), size, size);
            return 1;
        }
        // ARGB keeps the transparent pixels of the artwork.
        entries.append({ size, bmpEntry(image.convertToFormat(QImage::Format_ARGB32)) });
    }

    // ICONDIR, then one ICONDIRENTRY per image, then the images.
    QByteArray ico;
    put16(ico, 0);
    put16(ico, 1);
    put16(ico, unsigned(entries.size()));
    std::uint32_t offset = 6 + 16 * std::uint32_t(entries.size());
    for (const Entry &e : entries) {
        ico.append(char(e.size == 256 ? 0 : e.size)); // width; 0 stands for 256
        ico.append(char(e.size == 256 ? 0 : e.size)); // height
        ico.append(char(0)); // no palette
        ico.append(char(0)); // reserved
        put16(ico, 1); // colour planes
        put16(ico, 32); // bits per pixel
        put32(ico, std::uint32_t(e.data.size()));
        put32(ico, offset);
        offset += std::uint32_t(e.data.size());
    }
    for (const Entry &e : entries)
        ico.append(e.data);

    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(ico) != ico.size()) {
        std::fprintf(stderr, "xpm2ico: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
