/*
 * Converts the image to packed RGB and hands it to libjpeg a row at a time, reporting a failed
 * open or close as text.
 */
#include "jpegwriter.h"

#include <QFile>

#include <cstdio>
#include <vector>

#include <jpeglib.h>

QString writeBaselineJpeg(const QImage &image, const QString &path, int quality)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    FILE *out = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!out)
        return QStringLiteral("cannot open %1 for writing").arg(path);

    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, out);
    cinfo.image_width = JDIMENSION(rgb.width());
    cinfo.image_height = JDIMENSION(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Reads in_color_space, so it comes after that is set, and resets quality and density, so
    // those come after it.
    jpeg_set_defaults(&cinfo); // baseline, Huffman, JFIF APP0 marker
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.write_JFIF_header = TRUE;
    cinfo.density_unit = 1; // dots per inch
    cinfo.X_density = 96;
    cinfo.Y_density = 96;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // QImage pads rows to four bytes (5 pixels take 16, not 15), so each is looked up;
        // jpeg_write_scanlines advances next_scanline, which ends the loop.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    if (std::fclose(out) != 0)
        return QStringLiteral("cannot finish writing %1").arg(path);
    return {};
}
