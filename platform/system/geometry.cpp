#include "system/geometry.h"

#include <cmath>
#include <cstdlib>

namespace platform {

QRect monitorOf(QRect rect, const QList<QRect> &monitors)
{
    QRect best;
    qint64 bestArea = -1;
    for (const QRect &m : monitors) {
        const QRect overlap = m.intersected(rect);
        const qint64 area = overlap.isEmpty() ? 0 : qint64(overlap.width()) * overlap.height();
        if (area > bestArea) {
            best = m;
            bestArea = area;
        }
    }
    if (bestArea > 0 || monitors.isEmpty())
        return best;
    // No overlap at all: the monitor whose centre is nearest.
    qint64 bestDistance = -1;
    for (const QRect &m : monitors) {
        const QPoint d = m.center() - rect.center();
        const qint64 distance = qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
        if (bestDistance < 0 || distance < bestDistance) {
            best = m;
            bestDistance = distance;
        }
    }
    return best;
}

QPoint firstShowPosition(QSize outer, QRect primary, const QList<QRect> &monitors,
                         std::optional<QRect> activeWindow)
{
    const int left = std::max(0, (primary.width() - outer.width()) / 2);
    const int top = std::max(0, (primary.height() - outer.height()) / 2);
    const QPoint onPrimary = primary.topLeft() + QPoint(left, top);
    if (!activeWindow || monitors.size() < 2)
        return onPrimary;

    const QRect activeMonitor = monitorOf(*activeWindow, monitors);
    const QRect placedMonitor = monitorOf(QRect(onPrimary, outer), monitors);
    if (activeMonitor == placedMonitor)
        return onPrimary;
    return activeMonitor.topLeft()
        + QPoint((activeMonitor.width() - outer.width()) / 2,
                 (activeMonitor.height() - outer.height()) / 2);
}

namespace {

// The logical length whose scaled image is nearest to a device length.
int logicalFor(int device, double ratio)
{
    const int guess = int(std::lround(device / ratio));
    int best = guess;
    int bestError = std::abs(qRound(guess * ratio) - device);
    for (const int candidate : {guess - 1, guess + 1}) {
        const int error = std::abs(qRound(candidate * ratio) - device);
        if (error < bestError || (error == bestError && candidate < best)) {
            best = candidate;
            bestError = error;
        }
    }
    return best;
}

} // namespace

// Qt's own operators, so that the rounding is Qt's (qRound, half away from zero).
QPoint toDevicePosition(QPoint logical, double ratio, QPoint screenCorner)
{
    return screenCorner + (logical - screenCorner) * ratio;
}

QSize toDeviceSize(QSize logical, double ratio)
{
    return logical * ratio;
}

QRect screenToDevice(QRect logicalScreen, double ratio)
{
    return QRect(logicalScreen.topLeft(), logicalScreen.size() * ratio);
}

QPoint logicalPositionFor(QPoint device, double ratio, QPoint screenCorner)
{
    const QPoint offset = device - screenCorner;
    return screenCorner + QPoint(logicalFor(offset.x(), ratio), logicalFor(offset.y(), ratio));
}

QSize logicalSizeFor(QSize device, double ratio)
{
    return QSize(logicalFor(device.width(), ratio), logicalFor(device.height(), ratio));
}

int fontHeightForDensity(int designedHeight, double pixelsPerInch)
{
    return int(std::lround(designedHeight * pixelsPerInch / 96.0));
}

int scaleByTextHeight(int designed, int measuredTextHeight)
{
    // Integer halves are exact in double, so rounding is as the rule says.
    return int(std::lround(double(designed) * measuredTextHeight / designTextHeight));
}

Placement placeFirstShow(const FirstShow &window)
{
    const double ratio = window.ratio;
    const QMargins &margins = window.frame;
    const QSize frameSize(margins.left() + margins.right(), margins.top() + margins.bottom());

    // A window given by its outer size is scaled as a whole: the frame comes
    // out of its device pixels.
    QSize clientSize = window.clientSize;
    if (window.designedOuter)
        clientSize = logicalSizeFor(toDeviceSize(*window.designedOuter, ratio) - frameSize, ratio);
    const QSize outer = toDeviceSize(clientSize, ratio) + frameSize;
    const QPoint framePosition = firstShowPosition(outer, window.primary, window.monitors, window.activeWindow);

    // Qt places a window by its client area; the frame's corner lands on the
    // position once the frame the window manager announced is added.
    const QPoint clientPosition = framePosition + QPoint(margins.left(), margins.top());
    // Qt maps the position from the corner of the screen the window is on.
    const QRect target(clientPosition, toDeviceSize(clientSize, ratio));
    QPoint corner = window.primary.topLeft();
    for (const QRect &m : window.monitors)
        if (m.contains(target.center()))
            corner = m.topLeft();
    const QPoint logicalPosition = logicalPositionFor(clientPosition, ratio, corner);
    return {QRect(logicalPosition, clientSize), clientPosition,
            toDevicePosition(logicalPosition, ratio, corner) != clientPosition};
}

} // namespace platform
