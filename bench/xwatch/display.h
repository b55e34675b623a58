#pragma once

#include "diagnostics.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <poll.h>
#include <set>
#include <string>

namespace xwatch {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> reply(T *r)
{
    return Reply<T>(r, &std::free);
}

// What is known of one child of the root window: a client, a frame the
// window manager put round one, or a menu (override-redirect).
struct TopLevelWindow {
    std::string netName, wmName;
    bool overrideRedirect = false;
    bool foreign = false;  // there before we looked: the window manager's
    bool mapped = false;
    xcb_window_t frame = XCB_NONE;  // the root child it was reparented into
    double viewableAt = -1;         // when it last became visible
    double drawnAt = -1;            // first damage after that
    xcb_damage_damage_t damage = XCB_NONE;

    const std::string &title() const { return netName.empty() ? wmName : netName; }
};

// The X connection and every top-level window on it, kept up to date from
// the events alone. Times are taken when an event is read off the
// connection.
//
// Mapped (viewableAt): the client window's MapNotify once its frame is mapped
// too (the window manager maps both under one server grab, so the two are a
// few microseconds apart); only then can it be seen.
// Drawn (drawnAt): the first DAMAGE notify on the client window itself after
// that. Qt's windows have no background, so their map paints nothing (no
// damage comes with it) and the first damage is the program putting its
// first frame. The frame's damage would be wrong: its first report is the
// window manager painting the decorations, a few microseconds after the map
// and before the program has drawn anything.
class Display
{
public:
    Display();
    ~Display();

    xcb_connection_t *connection() const { return m_connection; }
    xcb_window_t root() const { return m_root; }

    void enableDamage();
    void enableXtest();
    // Sees every new child of the root, its maps and its reparenting, and
    // the root's own properties (the active window, the WM check).
    void watchRoot();
    // Windows that exist already (a window manager's, say) are known too, so
    // that a frame is never taken for a new client.
    void adoptExisting();

    const TopLevelWindow *find(xcb_window_t w) const;
    // The client window (not a frame) with this title, or XCB_NONE.
    xcb_window_t titled(const std::string &title) const;
    size_t menuCount() const { return m_menus.size(); }

    xcb_window_t activeWindow() const { return m_activeWindow; }
    void readActiveWindow();
    // Asks the window manager to make w the active window.
    void requestActivation(xcb_window_t w);
    // Closes w as its close box does.
    void requestClose(xcb_window_t w);

    // True once since the last call whenever the WM check may have changed;
    // true at first, so that the first look is always taken.
    bool takeWmCheckChange();
    // A window manager has announced itself: the check window the root names
    // names itself too.
    bool windowManagerReady();

    // Handles events until done() holds; false when the deadline passes
    // first. extraFd (the child's pidfd) ends the wait when it fires.
    template <typename Done>
    bool wait(Done done, double deadline, int extraFd = -1, bool *extraFired = nullptr)
    {
        for (;;) {
            while (xcb_generic_event_t *ev = xcb_poll_for_event(m_connection)) {
                handle(ev);
                std::free(ev);
            }
            if (xcb_connection_has_error(m_connection))
                fail(exitFailed, "lost the X connection");
            if (done())
                return true;
            xcb_flush(m_connection);
            double left = deadline - nowMs();
            if (left <= 0)
                return false;
            pollfd fds[2] = {{m_fd, POLLIN, 0}, {extraFd, POLLIN, 0}};
            int n = poll(fds, extraFd >= 0 ? 2 : 1, static_cast<int>(left) + 1);
            if (n < 0 && errno != EINTR)
                fail(exitFailed, "poll: %s", std::strerror(errno));
            if (n > 0 && extraFd >= 0 && (fds[1].revents & POLLIN)) {
                if (extraFired)
                    *extraFired = true;
                return false;
            }
        }
    }

private:
    std::string readText(xcb_window_t w, xcb_atom_t property, xcb_atom_t type);
    xcb_window_t readWindow(xcb_window_t w, xcb_atom_t property);
    void readTitles(xcb_window_t w, TopLevelWindow &t);
    void addTopLevel(xcb_window_t w, bool overrideRedirect, bool foreign = false);
    xcb_window_t rootChildOf(xcb_window_t w);
    bool frameMapped(const TopLevelWindow &t);
    void updateViewable(xcb_window_t w);
    void updateClientsOf(xcb_window_t frame);
    void handle(xcb_generic_event_t *ev);

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_NONE;
    int m_fd = -1;
    uint8_t m_damageEvent = 0;
    std::map<xcb_window_t, TopLevelWindow> m_windows;
    std::set<xcb_window_t> m_menus;
    xcb_window_t m_activeWindow = XCB_NONE;
    bool m_wmCheckChanged = true;
    xcb_window_t m_watchedWmCheck = XCB_NONE;
    xcb_atom_t m_netWmName = 0, m_utf8String = 0, m_netActiveWindow = 0, m_netSupportingWmCheck = 0,
               m_wmProtocols = 0, m_wmDeleteWindow = 0;
};

} // namespace xwatch
