#include "icowriter.h"

#include <QFile>

#include <cstdint>

QVector<QRgb> vga::palette()
{
    return {Black, Maroon, Green, Olive, Navy, Purple, Teal, Silver,
            Gray, Red, Lime, Yellow, Blue, Fuchsia, Aqua, White};
}

namespace {

// Everything in an .ico is little-endian, whatever the host is.
void put16(QByteArray &out, unsigned value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

void put32(QByteArray &out, std::uint32_t value)
{
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

int nearestIndex(QRgb colour, const QVector<QRgb> &palette)
{
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < palette.size(); ++i) {
        const long dr = qRed(colour) - qRed(palette[i]);
        const long dg = qGreen(colour) - qGreen(palette[i]);
        const long db = qBlue(colour) - qBlue(palette[i]);
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

QByteArray encodeIco16(const QImage &source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int size = image.width();
    const QVector<QRgb> palette = vga::palette();

    // Rows of both bitmaps are padded to whole 32-bit words.
    const int xorStride = ((size * 4 + 31) / 32) * 4;
    const int andStride = ((size + 31) / 32) * 4;
    const std::uint32_t xorBytes = std::uint32_t(xorStride * size);
    const std::uint32_t andBytes = std::uint32_t(andStride * size);
    const std::uint32_t headerBytes = 40;
    const std::uint32_t paletteBytes = 16 * 4;
    const std::uint32_t imageBytes = headerBytes + paletteBytes + xorBytes + andBytes;
    const std::uint32_t imageOffset = 6 + 16;

    QByteArray out;
    out.reserve(int(imageOffset + imageBytes));

    // ICONDIR
    put16(out, 0); // reserved
    put16(out, 1); // 1 = icon
    put16(out, 1); // one picture

    // ICONDIRENTRY; 0 in the size bytes would mean 256
    out.append(char(size & 0xff));
    out.append(char(size & 0xff));
    out.append(char(16)); // bColorCount
    out.append(char(0));  // bReserved
    put16(out, 1);        // wPlanes
    put16(out, 4);        // wBitCount
    put32(out, imageBytes);
    put32(out, imageOffset);

    // BITMAPINFOHEADER; the height counts the XOR and AND bitmaps together
    put32(out, headerBytes);
    put32(out, std::uint32_t(size));
    put32(out, std::uint32_t(size * 2));
    put16(out, 1);  // biPlanes
    put16(out, 4);  // biBitCount
    put32(out, 0);  // BI_RGB
    put32(out, xorBytes + andBytes);
    put32(out, 0);  // biXPelsPerMeter
    put32(out, 0);  // biYPelsPerMeter
    put32(out, 16); // biClrUsed
    put32(out, 0);  // biClrImportant

    // RGBQUAD palette: blue, green, red, reserved
    for (QRgb colour : palette) {
        out.append(char(qBlue(colour)));
        out.append(char(qGreen(colour)));
        out.append(char(qRed(colour)));
        out.append(char(0));
    }

    // XOR bitmap, bottom row first, high nibble is the left pixel. A
    // transparent pixel gets index 0 (black) so that screen AND mask XOR 0
    // leaves the screen as it was.
    for (int y = size - 1; y >= 0; --y) {
        QByteArray row(xorStride, '\0');
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < size; ++x) {
            const int index = qAlpha(line[x]) < 128 ? 0 : nearestIndex(line[x], palette);
            row[x / 2] = char(row[x / 2] | (x % 2 == 0 ? index << 4 : index));
        }
        out.append(row);
    }

    // AND mask, bottom row first, most significant bit is the left pixel;
    // a set bit lets the screen show through.
    for (int y = size - 1; y >= 0; --y) {
        QByteArray row(andStride, '\0');
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < size; ++x) {
            if (qAlpha(line[x]) < 128)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        }
        out.append(row);
    }
    return out;
}

QString writeIco16(const QImage &image, const QString &path)
{
    if (image.isNull() || image.width() != image.height() || image.width() > 256)
        return QStringLiteral("an icon picture must be square and 1 to 256 pixels wide");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot open %1 for writing: %2").arg(path, file.errorString());
    const QByteArray bytes = encodeIco16(image);
    if (file.write(bytes) != bytes.size() || !file.flush())
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    return {};
}
