#pragma once

#include <QByteArray>
#include <QMargins>
#include <QPoint>

#include <optional>

class QWidget;

namespace platform {

// Whether a window system answered when asked, before Qt is started on it;
// NoPlugin: it answered, but Qt's platform for it is not installed.
enum class Reach { Reached, Unreachable, NoPlugin, NoMemory };

} // namespace platform

// What Qt does not give about the native top-level window. Only the X11
// window system is spoken to here; elsewhere each call is a no-op and the
// frame is unknown.
namespace platform::native {

// Whether an X server answers at the display named, before Qt is started:
// Qt aborts the process when it cannot connect. Needs no application object.
// The connection made is held until released, once Qt has its own: an X
// server left with no client resets itself, which takes tens of
// milliseconds and forgets what was set on it.
Reach reachX11(const QByteArray &display);
void releaseX11Probe();

// Asks the window manager, before the window is mapped, which frame it is
// going to put around it (_NET_REQUEST_FRAME_EXTENTS). Creates the native
// window if it does not exist yet.
void requestFrameExtents(QWidget *window);

// The frame the window manager has reported for the window, waiting up to
// timeoutMs for an answer to an earlier request. Empty when unknown.
std::optional<QMargins> frameExtents(QWidget *window, int timeoutMs);

// The frame of an ordinary window in its normal state, learnt from a probe
// window that is never mapped: a window's own answer reflects the state the
// launcher asked for (a maximized window has no borders), and the main
// window's size and place are those of its normal state. Request first; the
// answer is read once, waiting up to timeoutMs.
void requestNormalFrameExtents();
std::optional<QMargins> normalFrameExtents(int timeoutMs);

// Moves the window's client area to a position in device pixels, as the X
// server counts them, keeping its size: for a position that Qt's scaled
// logical coordinates cannot reach. Meant for a window not yet mapped, after
// Qt has been told its geometry, so that Qt sends nothing later that undoes it
// and the window manager places the window from there. No reply is awaited.
void moveTo(QWidget *window, QPoint devicePosition);

// Writes an empty title straight into the window's properties: Qt fills an
// empty title with the application's name, and a window meant to have no
// title must show none. (e2e_qt_untitled_window fails once Qt no longer does.)
void clearTitle(QWidget *window);

} // namespace platform::native
