#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>

class QPainter;

// The Quarnel emblem: a faceted gold gem set in a dark blue disc, held by a
// steel-blue ring; a gold tail through the ring's lower right makes it a Q.
// One set of proportions, laid out in a unit square, serves the box front,
// the colour icons and the 16-colour icon, so they always show the same mark.
namespace emblem {

enum class Detail {
    Box,  // glow, sparkle and fine edges, for large sizes
    Icon, // plain shapes and heavier edges, for 32 to 64 pixels
};

// Where the middle of the ring falls when the emblem fills box; light on the
// box front radiates from here.
QPointF centreIn(const QRectF &box);

// Paints the emblem filling the square box.
void paint(QPainter &painter, const QRectF &box, Detail detail);

// Draws the emblem pixel by pixel in VGA colours only, with a black outline,
// for a 16-colour icon: no antialiasing, so nothing is left to dither.
QImage pixelArt(int size);

} // namespace emblem
