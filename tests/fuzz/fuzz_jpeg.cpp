// Arbitrary bytes as a picture. A JpegError is the expected answer to bad
// data; an accepted picture has either no pixels (damaged scan data) or
// pixels at the size its header declares. A crash, a hang, unbounded memory
// or a sanitizer report is a fault.

#include "controls/jpeg.h"
#include "../readback.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPainter>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TJPEGImage jpeg;
    try {
        jpeg.LoadFromData(bytes);
    } catch (const JpegError &) {
        // Nothing of a failed picture is kept: it paints nothing.
        if (!paintedPixels(jpeg, QSize(16, 16)).isNull()) {
            fprintf(stderr, "a failed picture still paints\n");
            abort();
        }
        return 0;
    }
    // The size the header declares, as Qt's own reader finds it.
    QBuffer buffer;
    buffer.setData(bytes);
    const QSize declared = QImageReader(&buffer, "jpeg").size();
    const qint64 w = declared.width(), h = declared.height();
    if (w <= 0 || h <= 0 || w > TJPEGImage::maxSide || h > TJPEGImage::maxSide
        || w * h > TJPEGImage::maxPixels) {
        fprintf(stderr, "accepted a picture of %lld x %lld\n", static_cast<long long>(w),
                static_cast<long long>(h));
        abort();
    }
    // Painting the top half stops decoding part way; then the whole.
    QImage canvas(int(w), int(h / 2 + 1), QImage::Format_RGB32);
    if (!canvas.isNull()) {
        QPainter painter(&canvas);
        jpeg.Draw(painter, QRect(0, 0, int(w), int(h / 2 + 1)));
    }
    // The pixels of an accepted picture, if any, are at the size it declared.
    const QImage image = paintedPixels(jpeg, declared + QSize(1, 1));
    if (!image.isNull() && image.size() != declared) {
        fprintf(stderr, "accepted %lld x %lld but the pixels are %d x %d\n", static_cast<long long>(w),
                static_cast<long long>(h), image.width(), image.height());
        abort();
    }
    return 0;
}
