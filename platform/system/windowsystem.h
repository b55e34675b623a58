#pragma once

#include "system/native.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace platform {

// What the environment says about the session: the variables Qt itself
// reads to choose a platform.
struct SessionDisplays
{
    QByteArray requested;      // QT_QPA_PLATFORM, possibly a list "a;b"
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray x11Display;     // DISPLAY
};

// The platform Qt is to start on, or why none can start. Qt aborts the
// process when its platform fails, so the choice is made first, with the
// displays asked whether they answer.
struct WindowSystemChoice
{
    QByteArray platform; // to start Qt on; empty leaves Qt's own choice (QT_QPA_PLATFORM)
    QString failure;     // the one line for standard error; empty when one can start
};

// In a Wayland session the textbook goes through XWayland where it is there
// (it may place its own windows, keep its secondary windows with the main one
// and minimize them together), and onto Qt's Wayland platform where only
// Wayland is. A platform the user named is kept if it answers; one that does
// not gives way to what the session has. A platform it cannot ask about
// (offscreen, vnc, …) is left to Qt. The probes are called only when their
// answer is needed, each at most once.
WindowSystemChoice chooseWindowSystem(const SessionDisplays &session, const std::function<Reach()> &x11,
                                      const std::function<Reach()> &wayland);

// The displays of this process's environment.
SessionDisplays sessionDisplays();
// Whether an X server answers at DISPLAY.
Reach reachX11();
// Whether a Wayland compositor answers at WAYLAND_DISPLAY (under
// XDG_RUNTIME_DIR, "wayland-0" when unset, as the client library does) and
// Qt's Wayland platform is installed.
Reach reachWayland();

} // namespace platform
