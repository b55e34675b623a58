#pragma once

#include "controls/jpeg.h"
#include "controls/lines.h"

#include <QImage>
#include <QPainter>
#include <QSize>
#include <QStringList>

// What the tests read back of a control's value through what the program
// itself does with it: a text box's lines from their text, a picture's
// pixels from its painting.

inline QStringList linesOf(const TStrings &strings)
{
    return strings.text().split(QLatin1Char('\n'));
}

// The pixels a picture paints at natural size, as far as `bound` from the
// corner reaches; null where it paints nothing or finds its data damaged.
// Painted twice, over black and over white: a pixel is the picture's where
// both agree, so any colour of the picture's own is told from the canvas.
inline QImage paintedPixels(const TJPEGImage &picture, const QSize &bound)
{
    QImage overBlack(bound, QImage::Format_RGB32);
    QImage overWhite(bound, QImage::Format_RGB32);
    if (overBlack.isNull() || overWhite.isNull())
        return {};
    overBlack.fill(Qt::black);
    overWhite.fill(Qt::white);
    for (QImage *canvas : {&overBlack, &overWhite}) {
        QPainter painter(canvas);
        if (!picture.Draw(painter, canvas->rect()))
            return {};
    }
    // The picture paints a rectangle from the corner: its edges show along
    // the first row and the first column.
    int width = 0;
    while (width < bound.width() && overBlack.pixel(width, 0) == overWhite.pixel(width, 0))
        ++width;
    int height = 0;
    while (height < bound.height() && overBlack.pixel(0, height) == overWhite.pixel(0, height))
        ++height;
    if (width == 0 || height == 0)
        return {};
    return overBlack.copy(0, 0, width, height);
}
