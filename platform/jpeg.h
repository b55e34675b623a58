#pragma once

#include <QByteArray>
#include <QImage>

#include <stdexcept>

// A baseline JPEG picture decoded through libjpeg's decompression interface.
// Every libjpeg error, and any picture larger than the textbook could ever
// carry, becomes a JpegError instead of libjpeg's default exit().
class JpegError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class TJPEGImage
{
public:
    // Largest side and area accepted; checked on the header, before any
    // pixel memory is allocated.
    static constexpr int maxSide = 8192;
    static constexpr qint64 maxPixels = qint64(4096) * 4096;

    // Decodes the data; throws JpegError on anything it cannot decode.
    void LoadFromData(const QByteArray &data);

    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    const QImage &image() const { return m_image; }

private:
    QImage m_image;
};
