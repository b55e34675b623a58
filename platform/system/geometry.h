#pragma once

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// The arithmetic of placement and display density, kept free of windows so
// that it can be tested as plain tables.
namespace platform {

// Where a window of the given outer (frame) size goes the first time it is
// shown: centred on the primary screen, raised to its origin if it does not
// fit; or, when the program's active window stands on another monitor than
// that position, centred on the active window's monitor with no raising.
QPoint firstShowPosition(QSize outer, QRect primary, const QList<QRect> &monitors,
                         std::optional<QRect> activeWindow);

// The monitor a rectangle mostly lies on: the largest overlap, or the nearest
// monitor when it overlaps none. Returns an empty rectangle for no monitors.
QRect monitorOf(QRect rect, const QList<QRect> &monitors);

// Qt's high-density scaling: a window's geometry in Qt is logical, the X
// server, the window manager's frame extents and so the placement formula
// count device pixels, ratio of them to a logical one (Xft.dpi / 96 on X11,
// fractional at 120 or 144). A screen keeps its corner in both kinds and
// divides its size; a top-level window's position maps as Qt maps it,
// corner + (logical - corner) * ratio with the corner of the screen it is
// on, and its size as size * ratio, each rounded half away from zero.
QPoint toDevicePosition(QPoint logical, double ratio, QPoint screenCorner);
QSize toDeviceSize(QSize logical, double ratio);
QRect screenToDevice(QRect logicalScreen, double ratio);

// The logical position or size whose device pixels, as above, are nearest
// to these: exact whenever some logical value maps onto them (at a ratio
// above 1 not every device pixel is the image of a logical one: at 2 only
// every other one is), the smaller of two equally near.
QPoint logicalPositionFor(QPoint device, double ratio, QPoint screenCorner);
QSize logicalSizeFor(QSize device, double ratio);

// A designed window-font height at the display's pixels per inch, rounded
// to the nearest whole pixel (half away from zero, so -13.5 becomes -14).
int fontHeightForDensity(int designedHeight, double pixelsPerInch);

// A designed length scaled by measured text height / 13, rounded the same way.
int scaleByTextHeight(int designed, int measuredTextHeight);

// What a window's first show knows, for placing it. The frame and the
// screens are device pixels (as X and the window manager count them); the
// sizes are Qt's logical ones.
struct FirstShow
{
    double ratio = 1;                 // device pixels a logical one
    QMargins frame;                   // as the window manager announced it
    std::optional<QSize> designedOuter; // a window given by its outer size
    QSize clientSize;                 // the window's own, for the others
    QRect primary;                    // the primary screen
    QList<QRect> monitors;
    std::optional<QRect> activeWindow; // the program's active window's frame
};

// Where the first show puts the window: its logical client geometry, the
// device pixel its client area must start on, and whether Qt cannot reach
// that pixel by a logical position (at a ratio above 1 some are skipped:
// at 1.25 every fifth, at 2 every other one), so that the native window must
// be moved there itself.
struct Placement
{
    QRect logicalGeometry;
    QPoint deviceClientPosition;
    bool needsDeviceMove = false;
};
Placement placeFirstShow(const FirstShow &window);

// The text height every definition is designed for.
constexpr int designTextHeight = 13;

} // namespace platform
