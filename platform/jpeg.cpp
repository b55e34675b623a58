#include "jpeg.h"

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

// Returns an empty string on success or the reason for failure. Kept free of
// C++ objects with destructors because longjmp skips them.
std::string decode(const QByteArray &data, QImage *out)
{
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    err.message[0] = '\0';
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = errorExit;
    err.pub.emit_message = emitMessage;
    // volatile: it changes between setjmp and a possible longjmp.
    QImage *volatile target = nullptr;

    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        delete target;
        return err.message;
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
        return "picture size " + std::to_string(cinfo.image_width) + " x "
            + std::to_string(cinfo.image_height) + " is out of range";
    }
    if (cinfo.num_components != 3 || cinfo.data_precision != 8
        || (cinfo.jpeg_color_space != JCS_YCbCr && cinfo.jpeg_color_space != JCS_RGB)) {
        jpeg_destroy_decompress(&cinfo);
        return "not a picture with three 8-bit colour components";
    }
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);

    target = new QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB888);
    if (target->isNull()) {
        jpeg_destroy_decompress(&cinfo);
        delete target;
        return "out of memory for the picture";
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = target->scanLine(int(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    *out = std::move(*target);
    delete target;
    return {};
}

} // namespace

void TJPEGImage::LoadFromData(const QByteArray &data)
{
    if (data.isEmpty())
        throw JpegError("empty picture data");
    QImage image;
    const std::string error = decode(data, &image);
    if (!error.empty())
        throw JpegError(error);
    m_image = std::move(image);
}
