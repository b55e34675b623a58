#pragma once

#include <QList>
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

// A designed window-font height at the display's pixels per inch, rounded
// to the nearest whole pixel (half away from zero, so -13.5 becomes -14).
int fontHeightForDensity(int designedHeight, double pixelsPerInch);

// A designed length scaled by measured text height / 13, rounded the same way.
int scaleByTextHeight(int designed, int measuredTextHeight);

// The text height every definition is designed for.
constexpr int designTextHeight = 13;

} // namespace platform
