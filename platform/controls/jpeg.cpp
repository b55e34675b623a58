#include "controls/jpeg.h"

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <string>

#include <jpeglib.h>

namespace {

// libjpeg's default error_exit ends the process; ours jumps back to the
// decoder with the message kept, and the decoder throws once it is out of
// libjpeg's frames.
struct ErrorManager
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void errorExit(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Corrupt data is an error, not a warning: a picture that decodes with
// warnings would show garbage.
void emitMessage(j_common_ptr cinfo, int msgLevel)
{
    if (msgLevel < 0)
        errorExit(cinfo);
}

struct Result
{
    std::string error;
    int width = 0;
    int height = 0;
};

// Where decoded rows go, a band of rows at a time, top to bottom.
class RowSink
{
public:
    virtual ~RowSink() = default;
    // Called once the size is known; false when there is no memory for it.
    virtual bool begin(int width, int height) = 0;
    // Memory for row y of the band being decoded (RGB32).
    virtual uchar *row(int y) = 0;
    // Rows [top, top + count) are decoded; false when no more are wanted.
    virtual bool bandDone(int top, int count) = 0;
};

constexpr int bandRows = 16;

// Reads the header and, given a sink, decodes the picture at full size into
// it. Kept free of C++ objects with destructors between setjmp and the end,
// since longjmp skips them.
Result decode(const QByteArray &data, RowSink *sink)
{
    Result result;
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    err.message[0] = '\0';
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = errorExit;
    err.pub.emit_message = emitMessage;

    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        result = Result();
        result.error = err.message;
        return result;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);

    if (cinfo.image_width == 0 || cinfo.image_height == 0
        || cinfo.image_width > unsigned(TJPEGImage::maxSide)
        || cinfo.image_height > unsigned(TJPEGImage::maxSide)
        || qint64(cinfo.image_width) * cinfo.image_height > TJPEGImage::maxPixels) {
        jpeg_destroy_decompress(&cinfo);
        result.error = "picture size " + std::to_string(cinfo.image_width) + " x "
            + std::to_string(cinfo.image_height) + " is out of range";
        return result;
    }
    if (cinfo.progressive_mode || cinfo.arith_code) {
        // Only baseline pictures: a progressive one can make its decoder
        // pass over the whole picture once for each of thousands of scans.
        jpeg_destroy_decompress(&cinfo);
        result.error = "not a baseline picture";
        return result;
    }
    if (cinfo.num_components != 3 || cinfo.data_precision != 8
        || (cinfo.jpeg_color_space != JCS_YCbCr && cinfo.jpeg_color_space != JCS_RGB)) {
        jpeg_destroy_decompress(&cinfo);
        result.error = "not a picture with three 8-bit colour components";
        return result;
    }
    result.width = int(cinfo.image_width);
    result.height = int(cinfo.image_height);
    if (!sink) {
        jpeg_destroy_decompress(&cinfo);
        return result;
    }
    cinfo.out_color_space = JCS_EXT_BGRX; // QImage::Format_RGB32 in memory
    jpeg_start_decompress(&cinfo);
    const int height = int(cinfo.output_height);
    if (!sink->begin(int(cinfo.output_width), height)) {
        jpeg_destroy_decompress(&cinfo);
        result.error = "out of memory for the picture";
        return result;
    }
    bool wanted = true;
    while (wanted && int(cinfo.output_scanline) < height) {
        const int top = int(cinfo.output_scanline);
        const int count = std::min(bandRows, height - top);
        JSAMPROW rows[bandRows];
        for (int i = 0; i < count; ++i)
            rows[i] = sink->row(top + i);
        while (int(cinfo.output_scanline) < top + count) {
            const int done = int(cinfo.output_scanline) - top;
            jpeg_read_scanlines(&cinfo, rows + done, JDIMENSION(count - done));
        }
        wanted = sink->bandDone(top, count);
    }
    // Stopping early needs no finish: the rest of the data is never read.
    if (int(cinfo.output_scanline) == height)
        jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return result;
}

// Straight onto a painter, one band at a time, down to the last row the
// exposed rectangle needs. `scale` pixels of the picture make one of the
// painter's: 2 for a companion, painted at the designed picture's size.
class PaintSink : public RowSink
{
public:
    PaintSink(QPainter &painter, const QRect &exposed, int scale)
        : m_painter(painter)
        , m_exposed(exposed.topLeft() * scale, exposed.size() * scale)
        , m_scale(scale)
    {
    }
    bool begin(int width, int) override
    {
        m_band = QImage(width, bandRows, QImage::Format_RGB32);
        m_band.setDevicePixelRatio(m_scale);
        return !m_band.isNull();
    }
    uchar *row(int y) override { return m_band.scanLine(y % bandRows); }
    bool bandDone(int top, int count) override
    {
        const QRect band(0, top, m_band.width(), count);
        if (band.intersects(m_exposed))
            m_painter.drawImage(QPointF(0, qreal(top) / m_scale), m_band, QRectF(0, 0, band.width(), count));
        return band.bottom() < m_exposed.bottom();
    }

private:
    QPainter &m_painter;
    const QRect m_exposed;
    const int m_scale;
    QImage m_band;
};

bool isWhole(const QByteArray &data)
{
    // A picture cut short lacks its end marker.
    return data.endsWith(QByteArrayLiteral("\xFF\xD9"));
}

// Device pixels to a pixel where the painter lands. Its engine's device is
// the backing store, or the image a widget is rendered into; the painter's
// own device is then the widget, which may sit on a screen of another ratio.
qreal devicePixelRatio(const QPainter &painter)
{
    const QPaintEngine *engine = painter.paintEngine();
    const QPaintDevice *device = engine && engine->paintDevice() ? engine->paintDevice() : painter.device();
    return device->devicePixelRatioF();
}

} // namespace

struct TJPEGImage::Companion
{
    CompanionSource source;
    bool asked = false;
    // Empty when there is none, or once it is found unusable.
    QByteArray data;
};

void TJPEGImage::LoadFromData(const QByteArray &data)
{
    if (data.isEmpty())
        throw JpegError("empty picture data");
    const Result checked = decode(data, nullptr);
    if (!checked.error.empty())
        throw JpegError(checked.error);
    if (!isWhole(data))
        throw JpegError("the picture is cut short");
    m_data = data;
    m_width = checked.width;
    m_height = checked.height;
    m_damaged = std::make_shared<bool>(false);
    m_companion.reset();
}

void TJPEGImage::setCompanion(CompanionSource source)
{
    // A fresh one, so that copies made before keep theirs.
    m_companion.reset();
    if (source && !m_data.isEmpty())
        m_companion = std::make_shared<Companion>(Companion{std::move(source), false, {}});
}

bool TJPEGImage::Draw(QPainter &painter, const QRect &exposed) const
{
    if (m_data.isEmpty() || *m_damaged)
        return true;
    if (!exposed.intersects(QRect(0, 0, m_width, m_height)))
        return true;
    if (devicePixelRatio(painter) > 1 && drawCompanion(painter, exposed))
        return true;
    PaintSink sink(painter, exposed, 1);
    if (decode(m_data, &sink).error.empty())
        return true;
    *m_damaged = true;
    return false;
}

bool TJPEGImage::drawCompanion(QPainter &painter, const QRect &exposed) const
{
    if (!m_companion)
        return false;
    Companion &companion = *m_companion;
    if (!companion.asked) {
        companion.asked = true;
        companion.data = companion.source();
        companion.source = nullptr;
        const Result checked = companion.data.isEmpty() ? Result{"none", 0, 0} : decode(companion.data, nullptr);
        if (!checked.error.empty() || checked.width != 2 * m_width || checked.height != 2 * m_height
            || !isWhole(companion.data))
            companion.data.clear();
    }
    if (companion.data.isEmpty())
        return false;
    // One device pixel to each of the companion's at a ratio of 2; smoothed
    // at any other.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    PaintSink sink(painter, exposed, 2);
    const bool decoded = decode(companion.data, &sink).error.empty();
    painter.restore();
    if (!decoded)
        companion.data.clear(); // the picture paints over the rows it left
    return decoded;
}
