/*
 * Turns the bytes of an icon file into one image: the entry with the most pixels among those that
 * decode. decodeIcon walks the directory and passes each entry's offset and size to decodeBitmap,
 * which answers a null image for a form it does not take; such an entry is skipped, and the result
 * is null when none is left.
 */
#include "styles/icon.h"


namespace {

// Little-endian fields; 0 for a field past the end of the data.
quint16 u16(const QByteArray &d, qsizetype at)
{
    if (at < 0 || at + 2 > d.size())
        return 0;
    return quint16(uchar(d[at]) | uchar(d[at + 1]) << 8);
}

quint32 u32(const QByteArray &d, qsizetype at)
{
    return u16(d, at) | quint32(u16(d, at + 2)) << 16;
}

// One bitmap entry: BITMAPINFOHEADER, palette, colour rows bottom-up, then
// the 1-bit mask rows, each row padded to 4 bytes.
QImage decodeBitmap(const QByteArray &d, qsizetype offset, qsizetype size)
{
    if (offset < 0 || size < 40 || offset + size > d.size())
        return {};
    const QByteArray b = d.mid(offset, size);
    const quint32 headerSize = u32(b, 0);
    const qint32 width = qint32(u32(b, 4));
    const qint32 doubleHeight = qint32(u32(b, 8));
    const int bits = u16(b, 14);
    if (headerSize < 40 || headerSize > quint32(b.size()) || width <= 0 || width > 256
        || doubleHeight <= 0 || doubleHeight % 2 || doubleHeight / 2 > 256 || u32(b, 16) != 0)
        return {};
    // The stored height counts colour and mask rows together: 64 means a 32-row picture.
    const int height = doubleHeight / 2;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return {};
    // A stored count of zero means a full palette, 16 colours at 4 bits.
    const int colours = bits <= 8 ? (u32(b, 32) ? int(u32(b, 32)) : 1 << bits) : 0;
    if (colours > 256)
        return {};
    const qsizetype palette = headerSize;
    const qsizetype pixels = palette + qsizetype(colours) * 4;
    // For 17 pixels at 4 bits, 68 bits round up to 3 words, 12 bytes.
    const qsizetype stride = ((qsizetype(width) * bits + 31) / 32) * 4;
    const qsizetype maskStride = ((qsizetype(width) + 31) / 32) * 4;
    const qsizetype mask = pixels + stride * height;
    if (mask + maskStride * height > b.size())
        return {};

    QImage image(width, height, QImage::Format_ARGB32);
    const auto *raw = reinterpret_cast<const uchar *>(b.constData());
    for (int y = 0; y < height; ++y) {
        const uchar *row = raw + pixels + stride * (height - 1 - y);
        const uchar *maskRow = raw + mask + maskStride * (height - 1 - y);
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            QRgb colour;
            if (bits <= 8) {
                const int perByte = 8 / bits;
                // The leftmost pixel sits in the highest bits: at 4 bits, x = 3 reads row[1] with
                // a shift of 0, its low half.
                const int index = (row[x / perByte] >> ((perByte - 1 - x % perByte) * bits)) & ((1 << bits) - 1);
                if (index >= colours)
                    return {};
                const uchar *p = raw + palette + index * 4;
                colour = qRgb(p[2], p[1], p[0]);
            } else {
                const uchar *p = row + x * (bits / 8);
                colour = bits == 32 ? qRgba(p[2], p[1], p[0], p[3]) : qRgb(p[2], p[1], p[0]);
            }
            const bool transparent = maskRow[x / 8] & (0x80 >> (x % 8));
            // At 32 bits the pixel keeps its own alpha byte and the mask is ignored.
            out[x] = transparent && bits != 32 ? qRgba(0, 0, 0, 0) : colour;
        }
    }
    return image;
}

} // namespace

QImage decodeIcon(const QByteArray &data)
{
    if (data.size() < 6 || u16(data, 0) != 0 || u16(data, 2) != 1)
        return {};
    const int count = u16(data, 4);
    if (count == 0 || 6 + qsizetype(count) * 16 > data.size())
        return {};
    QImage best;
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = 6 + qsizetype(i) * 16;
        const QImage image = decodeBitmap(data, qsizetype(u32(data, entry + 12)), qsizetype(u32(data, entry + 8)));
        // Strictly more pixels are needed, so the first of equal entries stays; a null best counts
        // as 0.
        if (!image.isNull() && image.width() * image.height() > best.width() * best.height())
            best = image;
    }
    return best;
}
