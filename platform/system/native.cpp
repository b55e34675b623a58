/*
 * Speaks to the X server directly through xcb, to learn how wide the window manager's frame is, to
 * move a window by device pixels and to empty its title. Frame extents come in two steps: a
 * request is sent early, and a later call polls the window's property until the answer or a
 * timeout. A hidden probe window lets the same be asked before a real window exists. Apart from
 * the reachability test, which opens a connection of its own, everything runs on Qt's connection,
 * and the atoms and the window manager's support are asked once and kept for the process.
 */
#include "system/native.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace platform::native {
namespace {

// Null without an application object or when Qt runs on another platform than X11, so each caller
// tests it first. The connection stays Qt's and must not be closed here.
xcb_connection_t *connection()
{
    if (auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        return x11->connection();
    return nullptr;
}

// Every name this file speaks, asked of the server together the first time
// one is needed: one round trip in all rather than one apiece.
enum Atom { RequestFrameExtents, FrameExtents, Supported, WindowType, WindowTypeNormal, WmName, Utf8String, AtomCount };
// In the order of the enum Atom, which indexes this table: a name added to one goes at the same
// place in the other.
constexpr const char *atomNames[AtomCount] = {
    "_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS", "_NET_SUPPORTED", "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_NAME", "UTF8_STRING",
};

xcb_atom_t atom(xcb_connection_t *c, Atom which)
{
    static xcb_atom_t known[AtomCount] = {};
    static bool asked = false;
    if (!asked) {
        asked = true;
        xcb_intern_atom_cookie_t cookies[AtomCount];
        // All requests go out before the first reply is read; reading each reply inside this loop
        // would cost one round trip a name.
        for (int i = 0; i < AtomCount; ++i)
            cookies[i] = xcb_intern_atom(c, 0, uint16_t(std::strlen(atomNames[i])), atomNames[i]);
        for (int i = 0; i < AtomCount; ++i) {
            xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, cookies[i], nullptr);
            // A failed request leaves the atom as none for the rest of the process, since the
            // names are not asked for again.
            known[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
            std::free(reply);
        }
    }
    return known[which];
}

xcb_window_t rootOf(xcb_connection_t *c, xcb_window_t window)
{
    xcb_get_geometry_reply_t *reply = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    const xcb_window_t root = reply ? reply->root : xcb_window_t(XCB_WINDOW_NONE);
    std::free(reply);
    return root;
}

std::optional<QMargins> readFrameExtents(xcb_connection_t *c, xcb_window_t window, xcb_atom_t extents)
{
    // Offset and length count 32-bit units: 4 of them are the 16 bytes checked below. A property
    // not yet set comes back with type none and so gives an empty result.
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    std::optional<QMargins> result;
    if (reply && reply->type == XCB_ATOM_CARDINAL && reply->format == 32
        && xcb_get_property_value_length(reply) == 16) {
        // The property's order differs from that of QMargins (left, top, right, bottom): values 4,
        // 5, 28, 6 become QMargins(4, 28, 5, 6).
        const auto *v = static_cast<const uint32_t *>(xcb_get_property_value(reply));
        // left, right, top, bottom
        result = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
    }
    std::free(reply);
    return result;
}

void sendFrameExtentsRequest(xcb_connection_t *c, xcb_window_t id, xcb_window_t root)
{
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    event.type = atom(c, RequestFrameExtents);
    // Sent to the root window with the substructure masks, which is how a client message reaches
    // the window manager.
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(c);
}

// Blocks the calling thread. The property is read before the clock is looked at, so a timeout of 0
// still picks up an answer already there.
std::optional<QMargins> waitForFrameExtents(xcb_connection_t *c, xcb_window_t id, int timeoutMs)
{
    const xcb_atom_t extents = atom(c, FrameExtents);
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (auto margins = readFrameExtents(c, id, extents))
            return margins;
        if (clock.elapsed() >= timeoutMs)
            return std::nullopt;
        // The window manager answers within a few hundred microseconds.
        QThread::usleep(200);
    }
}

// None while no probe is open; requestNormalFrameExtents sets it and normalFrameExtents destroys
// the window and resets it.
xcb_window_t probeWindow = XCB_WINDOW_NONE;

// Whether the window manager announces frame extents at all (some, such as
// a Wayland compositor's X window manager, do not): without them there is
// nothing to wait for. The question may be sent ahead and its answer read
// when it is needed.
xcb_get_property_cookie_t supportedQuestion;
// True only between sending the question and reading its reply, the time in which the cookie above
// is valid.
bool supportedAsked = false;
// -1 until the answer is read, then 0 or 1 for good.
int supported = -1;

void askWhetherFrameExtentsSupported(xcb_connection_t *c)
{
    if (supported >= 0 || supportedAsked)
        return;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    supportedQuestion = xcb_get_property(c, 0, screen->root, atom(c, Supported), XCB_ATOM_ATOM, 0, 4096);
    supportedAsked = true;
}

bool frameExtentsSupported(xcb_connection_t *c)
{
    if (supported >= 0)
        return supported;
    askWhetherFrameExtentsSupported(c);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(c, supportedQuestion, nullptr);
    // A cookie yields its reply once, so it must not be used again.
    supportedAsked = false;
    // Set before the reply is examined, so that a missing or malformed one counts as no support.
    supported = 0;
    const xcb_atom_t request = atom(c, RequestFrameExtents);
    if (reply && reply->format == 32) {
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i < count; ++i)
            if (atoms[i] == request)
                supported = 1;
    }
    std::free(reply);
    return supported;
}

} // namespace

static xcb_connection_t *heldProbe = nullptr;

// xcb_connect returns an object even when it fails; the error has to be read from it before it is
// disconnected. A connection that succeeds stays open until releaseX11Probe or the next call here.
Reach reachX11(const QByteArray &display)
{
    releaseX11Probe();
    xcb_connection_t *c = xcb_connect(display.constData(), nullptr);
    const int error = xcb_connection_has_error(c);
    if (error == 0) {
        heldProbe = c;
        return Reach::Reached;
    }
    xcb_disconnect(c);
    return error == XCB_CONN_CLOSED_MEM_INSUFFICIENT ? Reach::NoMemory : Reach::Unreachable;
}

void releaseX11Probe()
{
    if (heldProbe)
        xcb_disconnect(heldProbe);
    heldProbe = nullptr;
}

void requestFrameExtents(QWidget *window)
{
    if (xcb_connection_t *c = connection(); c && frameExtentsSupported(c)) {
        // winId() creates the native window if the widget has none yet, so the request has an id
        // to name before the first show.
        const auto id = xcb_window_t(window->winId());
        sendFrameExtentsRequest(c, id, rootOf(c, id));
    }
}

// Empty without X11, without the window manager's support, or when the time runs out. It sends no
// request itself: requestFrameExtents comes first.
std::optional<QMargins> frameExtents(QWidget *window, int timeoutMs)
{
    xcb_connection_t *c = connection();
    if (!c || !frameExtentsSupported(c))
        return std::nullopt;
    return waitForFrameExtents(c, xcb_window_t(window->winId()), timeoutMs);
}

void requestNormalFrameExtents()
{
    xcb_connection_t *c = connection();
    if (!c || probeWindow != XCB_WINDOW_NONE || supported == 0)
        return;
    // Sent before it is known whether the window manager will answer: one
    // that does not know the request ignores it, and the answer to whether
    // it knows it arrives meanwhile.
    askWhetherFrameExtentsSupported(c);
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    probeWindow = xcb_generate_id(c);
    // The window is never mapped, so nothing appears on the screen.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probeWindow, screen->root, 0, 0, 100, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    // A class of its own, so that no rule meant for the program applies to it.
    static const char wmClass[] = "frame-probe\0FrameProbe";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, probeWindow, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        sizeof wmClass - 1, wmClass);
    const xcb_atom_t normal = atom(c, WindowTypeNormal);
    // The type is set before the request is sent, so that the window manager can take it into
    // account when it works out the frame.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, probeWindow, atom(c, WindowType), XCB_ATOM_ATOM, 32, 1,
                        &normal);
    sendFrameExtentsRequest(c, probeWindow, screen->root);
}

// Ends what requestNormalFrameExtents began. The probe is destroyed whether or not an answer came,
// so a second call returns empty until a new request is made.
std::optional<QMargins> normalFrameExtents(int timeoutMs)
{
    xcb_connection_t *c = connection();
    if (!c || probeWindow == XCB_WINDOW_NONE)
        return std::nullopt;
    std::optional<QMargins> margins;
    if (frameExtentsSupported(c))
        margins = waitForFrameExtents(c, probeWindow, timeoutMs);
    xcb_destroy_window(c, probeWindow);
    xcb_flush(c);
    probeWindow = XCB_WINDOW_NONE;
    return margins;
}

void moveTo(QWidget *window, QPoint devicePosition)
{
    xcb_connection_t *c = connection();
    if (!c)
        return;
    // The values follow the order of the mask bits, x before y. A negative coordinate keeps its
    // bit pattern through the cast, and the server reads it as signed again.
    const uint32_t values[] = {uint32_t(devicePosition.x()), uint32_t(devicePosition.y())};
    xcb_configure_window(c, xcb_window_t(window->winId()), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(c);
}

void clearTitle(QWidget *window)
{
    xcb_connection_t *c = connection();
    if (!c)
        return;
    const auto id = xcb_window_t(window->winId());
    // Both title properties are emptied, as a window manager that finds no _NET_WM_NAME falls back
    // to WM_NAME.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, "");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom(c, WmName),
                        atom(c, Utf8String), 8, 0, "");
    xcb_flush(c);
}

} // namespace platform::native
