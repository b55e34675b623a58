#include "jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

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

// Reads the header and, unless headerOnly, decodes the picture at full size
// into *out. Kept free of C++ objects with destructors between setjmp and
// the end, since longjmp skips them.
Result decode(const QByteArray &data, bool headerOnly, QImage *out)
{
    Result result;
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    err.message[0] = '\0';
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = errorExit;
    err.pub.emit_message = emitMessage;
    // volatile: they change between setjmp and a possible longjmp.
    QImage *volatile target = nullptr;

    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        delete target;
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
    if (headerOnly) {
        jpeg_destroy_decompress(&cinfo);
        return result;
    }
    cinfo.out_color_space = JCS_EXT_BGRX; // QImage::Format_RGB32 in memory
    jpeg_start_decompress(&cinfo);

    target = new QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB32);
    if (target->isNull()) {
        jpeg_destroy_decompress(&cinfo);
        delete target;
        result.error = "out of memory for the picture";
        return result;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = target->scanLine(int(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    *out = std::move(*target);
    delete target;
    return result;
}

} // namespace

void TJPEGImage::LoadFromData(const QByteArray &data)
{
    if (data.isEmpty())
        throw JpegError("empty picture data");
    const Result checked = decode(data, true, nullptr);
    if (!checked.error.empty())
        throw JpegError(checked.error);
    // A picture cut short lacks its end marker.
    if (!data.endsWith(QByteArrayLiteral("\xFF\xD9")))
        throw JpegError("the picture is cut short");
    m_data = data;
    m_width = checked.width;
    m_height = checked.height;
    m_pixels = std::make_shared<Pixels>();
}

const QImage &TJPEGImage::image() const
{
    if (!m_pixels->tried && !m_data.isEmpty()) {
        // Once: a picture whose scan data is damaged stays empty rather
        // than being decoded again at every paint.
        m_pixels->tried = true;
        if (!decode(m_data, false, &m_pixels->image).error.empty())
            m_pixels->image = QImage();
    }
    return m_pixels->image;
}
