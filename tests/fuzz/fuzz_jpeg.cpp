// Arbitrary bytes as a picture. A JpegError is the expected answer to bad
// data; an accepted picture has either no pixels (damaged scan data) or
// pixels at the size its header declares. A crash, a hang, unbounded memory
// or a sanitizer report is a fault.

#include "controls/jpeg.h"

#include <QByteArray>
#include <QPainter>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TJPEGImage jpeg;
    try {
        jpeg.LoadFromData(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const JpegError &) {
        // Nothing of a failed picture is kept.
        if (jpeg.Width() != 0 || jpeg.Height() != 0 || !jpeg.image().isNull()) {
            fprintf(stderr, "a failed picture left %d x %d behind\n", jpeg.Width(), jpeg.Height());
            abort();
        }
        return 0;
    }
    const qint64 w = jpeg.Width(), h = jpeg.Height();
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
    const QImage image = jpeg.image();
    if (!image.isNull() && (image.width() != w || image.height() != h)) {
        fprintf(stderr, "accepted %lld x %lld but the pixels are %d x %d\n", static_cast<long long>(w),
                static_cast<long long>(h), image.width(), image.height());
        abort();
    }
    return 0;
}
