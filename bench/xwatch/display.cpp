/*
 * Turns X events into a live table of top-level windows, with the times each became viewable and
 * was first drawn. addTopLevel fills m_windows from the initial scan, from creations and from
 * reparentings; handle then changes the map state, frame and titles, and updateViewable derives
 * the viewable time from them. m_menus holds the mapped override-redirect windows that are not
 * foreign. enableDamage has to run before windows are added, because addTopLevel creates a damage
 * object only once m_damageEvent is set.
 */
#include "display.h"

#include <xcb/xtest.h>

#include <vector>

namespace xwatch {

Display::Display()
{
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_connection))
        fail(exitFailed, "cannot open display %s", std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "(unset)");
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    m_root = it.data->root;
    // All asked at once: one round trip rather than one apiece.
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (auto *name : {"_NET_WM_NAME", "UTF8_STRING", "_NET_ACTIVE_WINDOW", "_NET_SUPPORTING_WM_CHECK",
                       "WM_PROTOCOLS", "WM_DELETE_WINDOW"})
        cookies.push_back(xcb_intern_atom(m_connection, 0, std::strlen(name), name));
    // Kept in the same order as the names above, since replies are matched to members by index:
    // cookie 2 is _NET_ACTIVE_WINDOW and fills m_netActiveWindow.
    xcb_atom_t *atoms[] = {&m_netWmName,           &m_utf8String,   &m_netActiveWindow,
                           &m_netSupportingWmCheck, &m_wmProtocols, &m_wmDeleteWindow};
    for (size_t i = 0; i < cookies.size(); ++i) {
        auto r = reply(xcb_intern_atom_reply(m_connection, cookies[i], nullptr));
        if (!r)
            fail(exitFailed, "cannot intern atoms");
        *atoms[i] = r->atom;
    }
    m_fd = xcb_get_file_descriptor(m_connection);
}

Display::~Display()
{
    xcb_disconnect(m_connection);
}

void Display::enableDamage()
{
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(m_connection, &xcb_damage_id);
    if (!ext || !ext->present)
        fail(exitFailed, "the X server has no DAMAGE extension");
    auto version = reply(xcb_damage_query_version_reply(
        m_connection, xcb_damage_query_version(m_connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));
    if (!version)
        fail(exitFailed, "DAMAGE does not answer");
    // The server picks the base number of an extension's events, so this type is known only at run
    // time. It is never 0 for an extension, which lets 0 in m_damageEvent mean that DAMAGE is off.
    m_damageEvent = ext->first_event + XCB_DAMAGE_NOTIFY;
}

void Display::enableXtest()
{
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(m_connection, &xcb_test_id);
    if (!ext || !ext->present)
        fail(exitFailed, "the X server has no XTEST extension");
    auto version = reply(xcb_test_get_version_reply(m_connection, xcb_test_get_version(m_connection, 2, 2), nullptr));
    if (!version)
        fail(exitFailed, "XTEST does not answer");
}

void Display::watchRoot()
{
    uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
}

void Display::adoptExisting()
{
    auto tree = reply(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
    if (!tree)
        return;
    xcb_window_t *children = xcb_query_tree_children(tree.get());
    // override_redirect goes in as false for now; addTopLevel replaces it with the window's real
    // attribute. The foreign flag keeps pop-ups that were already up out of m_menus.
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        addTopLevel(children[i], false, true);
}

const TopLevelWindow *Display::find(xcb_window_t w) const
{
    auto it = m_windows.find(w);
    return it == m_windows.end() ? nullptr : &it->second;
}

xcb_window_t Display::titled(const std::string &title) const
{
    // The map is ordered by window id, so of two clients with the same title the lower id is
    // returned, mapped or not.
    for (auto &[w, t] : m_windows)
        if (!t.overrideRedirect && t.title() == title)
            return w;
    return XCB_NONE;
}

void Display::readActiveWindow()
{
    m_activeWindow = readWindow(m_root, m_netActiveWindow);
}

void Display::requestActivation(xcb_window_t w)
{
    xcb_client_message_event_t m = {};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = w;
    m.type = m_netActiveWindow;
    m.data.data32[0] = 2;  // from a pager: obeyed without focus-stealing checks
    m.data.data32[1] = XCB_CURRENT_TIME;
    // Sent to the root with both substructure masks, which is how the window manager rather than w
    // gets it. Nothing is flushed here: the message may stay buffered until a later flush, such as
    // the one in wait().
    xcb_send_event(m_connection, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&m));
}

void Display::requestClose(xcb_window_t w)
{
    xcb_client_message_event_t m = {};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = w;
    m.type = m_wmProtocols;
    m.data.data32[0] = m_wmDeleteWindow;
    m.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the message to the client that created w, which
    // may still ask its user before closing.
    xcb_send_event(m_connection, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&m));
}

bool Display::takeWmCheckChange()
{
    bool changed = m_wmCheckChanged;
    m_wmCheckChanged = false;
    return changed;
}

bool Display::windowManagerReady()
{
    xcb_window_t check = readWindow(m_root, m_netSupportingWmCheck);
    if (check == XCB_NONE)
        return false;
    if (check != m_watchedWmCheck) {
        // The check window names itself once the WM is ready.
        uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        // Selected before the read below, and the server takes requests in order: a check window
        // that names itself after that read raises a PropertyNotify, which handle() turns into
        // m_wmCheckChanged.
        xcb_change_window_attributes(m_connection, check, XCB_CW_EVENT_MASK, &mask);
        m_watchedWmCheck = check;
    }
    return readWindow(check, m_netSupportingWmCheck) == check;
}

std::string Display::readText(xcb_window_t w, xcb_atom_t property, xcb_atom_t type)
{
    // The length counts 4-byte units, so a title is cut at 4096 bytes. A window that has gone
    // gives a null reply, which ends in an empty string just as a missing property does.
    auto r = reply(xcb_get_property_reply(m_connection, xcb_get_property(m_connection, 0, w, property, type, 0, 1024),
                                          nullptr));
    if (!r || r->type == XCB_NONE)
        return {};
    return std::string(static_cast<const char *>(xcb_get_property_value(r.get())),
                       xcb_get_property_value_length(r.get()));
}

xcb_window_t Display::readWindow(xcb_window_t w, xcb_atom_t property)
{
    auto r = reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, w, property, XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!r || r->type != XCB_ATOM_WINDOW || xcb_get_property_value_length(r.get()) < 4)
        return XCB_NONE;
    return *static_cast<xcb_window_t *>(xcb_get_property_value(r.get()));
}

void Display::readTitles(xcb_window_t w, TopLevelWindow &t)
{
    t.netName = readText(w, m_netWmName, m_utf8String);
    t.wmName = readText(w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY);
}

void Display::addTopLevel(xcb_window_t w, bool overrideRedirect, bool foreign)
{
    // A window can turn up twice, in the scan or as a frame and again through its CreateNotify;
    // the first entry and its foreign flag stand.
    if (m_windows.count(w))
        return;
    TopLevelWindow &t = m_windows[w];
    t.overrideRedirect = overrideRedirect;
    t.foreign = foreign;
    // Selected on the window itself because a client moved into a frame is no longer a child of
    // the root, and the root's substructure events stop covering it.
    uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_connection, w, XCB_CW_EVENT_MASK, &mask);
    if (m_damageEvent && !overrideRedirect) {
        t.damage = xcb_generate_id(m_connection);
        xcb_damage_create(m_connection, t.damage, w, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    }
    // Read after selecting: what changes from here on comes as events.
    readTitles(w, t);
    // The window may have been mapped before the mask above took effect, so its present state is
    // asked for rather than waited for.
    auto attrs =
        reply(xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, w), nullptr));
    if (attrs) {
        t.overrideRedirect = attrs->override_redirect;
        if (attrs->map_state != XCB_MAP_STATE_UNMAPPED) {
            t.mapped = true;
            if (t.overrideRedirect && !t.foreign)
                m_menus.insert(w);
        }
    }
    updateViewable(w);
    trace("new window 0x%x%s \"%s\"", w, t.overrideRedirect ? " (override-redirect)" : "", t.title().c_str());
}

xcb_window_t Display::rootChildOf(xcb_window_t w)
{
    // Climbs one parent at a time. If 0x20 sits in 0x10 and 0x10 in the root, a start at 0x20
    // moves up to 0x10, sees the root above it and returns 0x10. A window that vanishes on the way
    // gives XCB_NONE.
    for (;;) {
        auto tree = reply(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, w), nullptr));
        if (!tree)
            return XCB_NONE;
        if (tree->parent == m_root)
            return w;
        w = tree->parent;
    }
}

bool Display::frameMapped(const TopLevelWindow &t)
{
    if (t.frame == XCB_NONE)
        return true;
    auto it = m_windows.find(t.frame);
    return it != m_windows.end() && it->second.mapped;
}

void Display::updateViewable(xcb_window_t w)
{
    auto it = m_windows.find(w);
    if (it == m_windows.end())
        return;
    TopLevelWindow &t = it->second;
    bool viewable = t.mapped && frameMapped(t);
    // Acts only on a change, so repeated calls in the same state keep the first time. A window
    // shown at 500, drawn at 512, hidden and shown again at 900 gets viewableAt 900 and drawnAt
    // -1, so the old drawing does not count for the new show.
    if (viewable && t.viewableAt < 0) {
        t.viewableAt = nowMs();
        t.drawnAt = -1;
        trace("0x%x \"%s\" on screen", w, t.title().c_str());
    } else if (!viewable && t.viewableAt >= 0) {
        t.viewableAt = -1;
        trace("0x%x \"%s\" off screen", w, t.title().c_str());
    }
}

// The clients whose frame this root child is.
void Display::updateClientsOf(xcb_window_t frame)
{
    for (auto &[w, t] : m_windows)
        if (t.frame == frame)
            updateViewable(w);
}

void Display::handle(xcb_generic_event_t *ev)
{
    uint8_t type = ev->response_type & 0x7f;
    if (type == 0) {
        auto *e = reinterpret_cast<xcb_generic_error_t *>(ev);
        // Windows come and go under our feet; a request on one that has
        // just gone is no fault.
        trace("X error %d on request %d.%d", e->error_code, e->major_code, e->minor_code);
        return;
    }
    if (m_damageEvent && type == m_damageEvent) {
        auto *e = reinterpret_cast<xcb_damage_notify_event_t *>(ev);
        // Re-arm, so that the next show's first drawing is reported too.
        xcb_damage_subtract(m_connection, e->damage, XCB_NONE, XCB_NONE);
        auto it = m_windows.find(e->drawable);
        if (it != m_windows.end()) {
            TopLevelWindow &t = it->second;
            // Only the first damage since the window became viewable sets the time; earlier or
            // later damage is just traced.
            if (t.viewableAt >= 0 && t.drawnAt < 0) {
                t.drawnAt = nowMs();
                trace("0x%x \"%s\" drawn: %dx%d at %d,%d", e->drawable, t.title().c_str(), e->area.width,
                      e->area.height, e->area.x, e->area.y);
            } else {
                trace("0x%x damage %dx%d at %d,%d", e->drawable, e->area.width, e->area.height, e->area.x,
                      e->area.y);
            }
        }
        return;
    }
    switch (type) {
    case XCB_CREATE_NOTIFY: {
        auto *e = reinterpret_cast<xcb_create_notify_event_t *>(ev);
        if (e->parent == m_root)
            addTopLevel(e->window, e->override_redirect);
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        auto *e = reinterpret_cast<xcb_destroy_notify_event_t *>(ev);
        auto it = m_windows.find(e->window);
        if (it != m_windows.end()) {
            // Erased before its clients are looked at: frameMapped() then finds no entry for the
            // frame and counts it as unmapped, which takes the clients off screen. A root child
            // can report its end twice, through the root's mask and its own; the second report
            // finds nothing.
            m_windows.erase(it);
            m_menus.erase(e->window);
            updateClientsOf(e->window);
        }
        break;
    }
    case XCB_REPARENT_NOTIFY: {
        auto *e = reinterpret_cast<xcb_reparent_notify_event_t *>(ev);
        auto it = m_windows.find(e->window);
        if (it == m_windows.end())
            break;
        // The new parent may itself be nested inside the frame, so the climb looks for the
        // outermost window. The iterator outlives the addTopLevel call below, since inserting into
        // a std::map moves no entries.
        it->second.frame = e->parent == m_root ? XCB_NONE : rootChildOf(e->parent);
        if (it->second.frame != XCB_NONE)
            addTopLevel(it->second.frame, false);
        trace("0x%x reparented into 0x%x", e->window, it->second.frame);
        updateViewable(e->window);
        break;
    }
    case XCB_MAP_NOTIFY: {
        auto *e = reinterpret_cast<xcb_map_notify_event_t *>(ev);
        auto it = m_windows.find(e->window);
        if (it == m_windows.end())
            break;
        it->second.mapped = true;
        if (it->second.overrideRedirect || e->override_redirect) {
            it->second.overrideRedirect = true;
            if (!it->second.foreign && m_menus.insert(e->window).second)
                trace("menu 0x%x up (%zu)", e->window, m_menus.size());
        }
        updateViewable(e->window);
        // This window may be the frame of a client that was mapped first; whichever of the two
        // maps is read last makes the client viewable.
        updateClientsOf(e->window);
        break;
    }
    case XCB_UNMAP_NOTIFY: {
        auto *e = reinterpret_cast<xcb_unmap_notify_event_t *>(ev);
        auto it = m_windows.find(e->window);
        if (it == m_windows.end())
            break;
        it->second.mapped = false;
        if (m_menus.erase(e->window))
            trace("menu 0x%x down (%zu)", e->window, m_menus.size());
        updateViewable(e->window);
        updateClientsOf(e->window);
        break;
    }
    case XCB_PROPERTY_NOTIFY: {
        auto *e = reinterpret_cast<xcb_property_notify_event_t *>(ev);
        if (e->window == m_root) {
            if (e->atom == m_netActiveWindow)
                readActiveWindow();
            if (e->atom == m_netSupportingWmCheck)
                m_wmCheckChanged = true;
            break;
        }
        auto it = m_windows.find(e->window);
        if (it != m_windows.end() && (e->atom == m_netWmName || e->atom == XCB_ATOM_WM_NAME)) {
            readTitles(e->window, it->second);
            trace("0x%x titled \"%s\"", e->window, it->second.title().c_str());
        }
        if (e->atom == m_netSupportingWmCheck)
            m_wmCheckChanged = true;
        break;
    }
    default:
        break;
    }
}

} // namespace xwatch
