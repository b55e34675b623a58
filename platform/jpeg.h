#pragma once

#include <QByteArray>
#include <QImage>
#include <QMetaType>

#include <memory>
#include <stdexcept>

// A baseline JPEG picture, through libjpeg's decompression interface. Every
// libjpeg error, and any picture larger than the textbook could ever carry,
// becomes a JpegError instead of libjpeg's default exit().
class JpegError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// LoadFromData reads the whole picture once, at an eighth of its size: that
// checks every byte of it (a corrupt or cut-off picture fails there, at
// start) for a fraction of the work. The pixels are decoded at full size the
// first time they are asked for, which for a window's picture is its first
// paint, and kept from then on.
class TJPEGImage
{
public:
    // Largest side and area accepted; checked on the header, before any
    // pixel memory is allocated.
    static constexpr int maxSide = 8192;
    static constexpr qint64 maxPixels = qint64(4096) * 4096;

    // Checks the data and keeps it; throws JpegError on anything it cannot decode.
    void LoadFromData(const QByteArray &data);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // The decoded pixels (RGB32); null for an empty picture.
    const QImage &image() const;

private:
    QByteArray m_data;
    int m_width = 0;
    int m_height = 0;
    // Shared by copies, so that a picture is decoded once.
    std::shared_ptr<QImage> m_image = std::make_shared<QImage>();
};
Q_DECLARE_METATYPE(TJPEGImage)
