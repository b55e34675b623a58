#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QRect>

class QPainter;

#include <functional>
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
// without decoding it. Only the compressed data is kept: Draw decodes the
// rows it paints, a band at a time, each time it is called, so a picture
// holds no pixels between paints. A picture whose scan data turns out
// damaged is marked so, by any copy that finds it, and then has no pixels.
//
// A picture may have a companion drawn at twice each side, which Draw paints
// in its place on a screen with more than one device pixel to a pixel. The
// companion is asked for, checked and decoded only there: at 96 ppi its data
// is never read. One that is missing or is not the same kind of picture at
// exactly twice the size, or whose scan data is damaged, leaves the picture
// painted as designed.
class TJPEGImage
{
public:
    // Gives the companion's data; called once, at the first paint that
    // wants it, and may return nothing.
    using CompanionSource = std::function<QByteArray()>;

    // Largest side and area accepted; checked on the header, before any
    // pixel memory is allocated.
    static constexpr int maxSide = 8192;
    static constexpr qint64 maxPixels = qint64(4096) * 4096;

    // Checks the data and keeps it; throws JpegError on a header it cannot
    // read or would not accept, and on a picture cut short.
    void LoadFromData(const QByteArray &data);
    // Where the loaded picture's companion comes from; loading another
    // picture drops it.
    void setCompanion(CompanionSource source);

    // Paints the picture at natural size with its top left corner at the
    // painter's origin, decoding rows only as far down as `exposed` (in the
    // picture's coordinates) reaches; from its companion where the painter's
    // device has more than one device pixel to a pixel. An empty or damaged
    // picture paints nothing. False when this call found the damage: the
    // rows above it are painted, and the caller should paint over them.
    bool Draw(QPainter &painter, const QRect &exposed) const;

private:
    struct Companion;
    // False when there is no usable companion: the picture is painted then.
    bool drawCompanion(QPainter &painter, const QRect &exposed) const;

    QByteArray m_data;
    int m_width = 0;
    int m_height = 0;
    // Shared by copies, so that damage is found once.
    std::shared_ptr<bool> m_damaged = std::make_shared<bool>(false);
    // Shared the same way, so that it is asked for and checked once; none
    // for a picture without one.
    std::shared_ptr<Companion> m_companion;
};
Q_DECLARE_METATYPE(TJPEGImage)
