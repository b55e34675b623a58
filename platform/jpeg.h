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

// LoadFromData reads the picture's header and checks what it declares (size,
// baseline coding, three 8-bit components) and that the picture is whole,
// without decoding it. The pixels are decoded the first time they are asked
// for, which for a window's picture is its first paint, and kept from then
// on; a picture whose scan data turns out damaged then has none.
class TJPEGImage
{
public:
    // Largest side and area accepted; checked on the header, before any
    // pixel memory is allocated.
    static constexpr int maxSide = 8192;
    static constexpr qint64 maxPixels = qint64(4096) * 4096;

    // Checks the data and keeps it; throws JpegError on a header it cannot
    // read or would not accept, and on a picture cut short.
    void LoadFromData(const QByteArray &data);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // The decoded pixels (RGB32); null for an empty or damaged picture.
    const QImage &image() const;

private:
    QByteArray m_data;
    int m_width = 0;
    int m_height = 0;
    struct Pixels
    {
        QImage image;
        bool tried = false;
    };
    // Shared by copies, so that a picture is decoded once.
    std::shared_ptr<Pixels> m_pixels = std::make_shared<Pixels>();
};
Q_DECLARE_METATYPE(TJPEGImage)
