// xwatch: times a program's windows from the X server's side.
//
//   xwatch wm    [--timeout S]
//       returns once a window manager has announced itself on the display.
//   xwatch start [options] --title T -- PROGRAM [ARGS...]
//       starts PROGRAM and prints, in ms from its exec, when the window titled
//       T is mapped and when it is first drawn, then its VmRSS and VmHWM.
//   xwatch show  [options] --title T --chapter 'TITLE=KEYS'... -- PROGRAM [ARGS...]
//       starts PROGRAM, waits for the window titled T, then for each chapter,
//       --repeat times round, types KEYS and prints how long after the last
//       key the chapter's window is mapped and first drawn, and closes it.
//
// KEYS is a list of key names (F10 Down Up Left Right Return Escape space Tab
// Menu Home End); "|N" waits until N menus (override-redirect windows) are on
// screen, so that no key overtakes the menu it is meant for.
//
// Every wait is a wait on the X connection (and on the child through a
// pidfd), never a sleep between looks. Times are CLOCK_MONOTONIC taken when
// the event is read off the connection.
//
// Mapped: the client window's MapNotify once its frame is mapped too (the
// window manager maps both under one server grab, so the two are a few
// microseconds apart); only then can it be seen.
// Drawn: the first DAMAGE notify on the client window itself after that.
// Qt's windows have no background, so their map paints nothing (no damage
// comes with it) and the first damage is the program putting its first
// frame. The frame's damage would be wrong: its first report is the window
// manager painting the decorations, a few microseconds after the map and
// before the program has drawn anything.

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <memory>
#include <poll.h>
#include <set>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

double now_ms()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

bool verbose = false;

void trace(const char *format, ...)
{
    if (!verbose)
        return;
    va_list args;
    va_start(args, format);
    std::fprintf(stderr, "xwatch: %.3f ", now_ms());
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
}

[[noreturn]] void fail(int code, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::fputs("xwatch: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
    std::exit(code);
}

// kKilled: the program was ended by a signal that only someone else sends
// (another session's clean-up, say): no fault of its own, worth a re-run.
enum { kFailed = 1, kTimedOut = 2, kKilled = 3, kUsage = 64 };

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> reply(T *r)
{
    return Reply<T>(r, &std::free);
}

// What we know of one child of the root window.
struct Top {
    std::string net_name, wm_name;
    bool override_redirect = false;
    bool foreign = false;  // there before we looked: the window manager's
    bool mapped = false;
    xcb_window_t frame = XCB_NONE;  // the root child it was reparented into
    double viewable_at = -1;        // when it last became visible
    double drawn_at = -1;           // first damage after that
    xcb_damage_damage_t damage = XCB_NONE;

    const std::string &title() const { return net_name.empty() ? wm_name : net_name; }
};

class Display {
public:
    Display()
    {
        int screen_number = 0;
        c = xcb_connect(nullptr, &screen_number);
        if (xcb_connection_has_error(c))
            fail(kFailed, "cannot open display %s", std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "(unset)");
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
        for (int i = 0; i < screen_number; ++i)
            xcb_screen_next(&it);
        root = it.data->root;
        for (auto *name : {"_NET_WM_NAME", "UTF8_STRING", "_NET_ACTIVE_WINDOW", "_NET_SUPPORTING_WM_CHECK",
                           "WM_PROTOCOLS", "WM_DELETE_WINDOW"})
            atom_cookies.push_back(xcb_intern_atom(c, 0, std::strlen(name), name));
        xcb_atom_t *atoms[] = {&NET_WM_NAME, &UTF8_STRING, &NET_ACTIVE_WINDOW, &NET_SUPPORTING_WM_CHECK,
                               &WM_PROTOCOLS, &WM_DELETE_WINDOW};
        for (size_t i = 0; i < atom_cookies.size(); ++i) {
            auto r = reply(xcb_intern_atom_reply(c, atom_cookies[i], nullptr));
            if (!r)
                fail(kFailed, "cannot intern atoms");
            *atoms[i] = r->atom;
        }
        fd = xcb_get_file_descriptor(c);
    }

    ~Display() { xcb_disconnect(c); }

    void enable_damage()
    {
        const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, &xcb_damage_id);
        if (!ext || !ext->present)
            fail(kFailed, "the X server has no DAMAGE extension");
        auto v = reply(xcb_damage_query_version_reply(
            c, xcb_damage_query_version(c, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr));
        if (!v)
            fail(kFailed, "DAMAGE does not answer");
        damage_event = ext->first_event + XCB_DAMAGE_NOTIFY;
    }

    void enable_xtest()
    {
        const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, &xcb_test_id);
        if (!ext || !ext->present)
            fail(kFailed, "the X server has no XTEST extension");
        auto v = reply(xcb_test_get_version_reply(c, xcb_test_get_version(c, 2, 2), nullptr));
        if (!v)
            fail(kFailed, "XTEST does not answer");
    }

    // Sees every new child of the root, its maps and its reparenting, and
    // the root's own properties (the active window, the WM check).
    void watch_root()
    {
        uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
    }

    // Windows that exist already (a window manager's, say) are known too, so
    // that a frame is never taken for a new client.
    void adopt_existing()
    {
        auto tree = reply(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
        if (!tree)
            return;
        xcb_window_t *children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
            add_top(children[i], false, true);
    }

    std::string read_text(xcb_window_t w, xcb_atom_t property, xcb_atom_t type)
    {
        auto r = reply(xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 1024), nullptr));
        if (!r || r->type == XCB_NONE)
            return {};
        return std::string(static_cast<const char *>(xcb_get_property_value(r.get())),
                           xcb_get_property_value_length(r.get()));
    }

    xcb_window_t read_window(xcb_window_t w, xcb_atom_t property)
    {
        auto r = reply(
            xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, XCB_ATOM_WINDOW, 0, 1), nullptr));
        if (!r || r->type != XCB_ATOM_WINDOW || xcb_get_property_value_length(r.get()) < 4)
            return XCB_NONE;
        return *static_cast<xcb_window_t *>(xcb_get_property_value(r.get()));
    }

    void read_titles(xcb_window_t w, Top &t)
    {
        t.net_name = read_text(w, NET_WM_NAME, UTF8_STRING);
        t.wm_name = read_text(w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY);
    }

    void add_top(xcb_window_t w, bool override_redirect, bool foreign = false)
    {
        if (tops.count(w))
            return;
        Top &t = tops[w];
        t.override_redirect = override_redirect;
        t.foreign = foreign;
        uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &mask);
        if (damage_event && !override_redirect) {
            t.damage = xcb_generate_id(c);
            xcb_damage_create(c, t.damage, w, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        }
        // Read after selecting: what changes from here on comes as events.
        read_titles(w, t);
        auto attrs = reply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
        if (attrs) {
            t.override_redirect = attrs->override_redirect;
            if (attrs->map_state != XCB_MAP_STATE_UNMAPPED) {
                t.mapped = true;
                if (t.override_redirect && !t.foreign)
                    menus.insert(w);
            }
        }
        update_viewable(w);
        trace("new window 0x%x%s \"%s\"", w, t.override_redirect ? " (override-redirect)" : "", t.title().c_str());
    }

    xcb_window_t root_child_of(xcb_window_t w)
    {
        for (;;) {
            auto tree = reply(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
            if (!tree)
                return XCB_NONE;
            if (tree->parent == root)
                return w;
            w = tree->parent;
        }
    }

    bool frame_mapped(const Top &t)
    {
        if (t.frame == XCB_NONE)
            return true;
        auto it = tops.find(t.frame);
        return it != tops.end() && it->second.mapped;
    }

    void update_viewable(xcb_window_t w)
    {
        auto it = tops.find(w);
        if (it == tops.end())
            return;
        Top &t = it->second;
        bool viewable = t.mapped && frame_mapped(t);
        if (viewable && t.viewable_at < 0) {
            t.viewable_at = now_ms();
            t.drawn_at = -1;
            trace("0x%x \"%s\" on screen", w, t.title().c_str());
        } else if (!viewable && t.viewable_at >= 0) {
            t.viewable_at = -1;
            trace("0x%x \"%s\" off screen", w, t.title().c_str());
        }
    }

    // The clients whose frame this root child is.
    void update_clients_of(xcb_window_t frame)
    {
        for (auto &[w, t] : tops)
            if (t.frame == frame)
                update_viewable(w);
    }

    void handle(xcb_generic_event_t *ev)
    {
        uint8_t type = ev->response_type & 0x7f;
        if (type == 0) {
            auto *e = reinterpret_cast<xcb_generic_error_t *>(ev);
            // Windows come and go under our feet; a request on one that has
            // just gone is no fault.
            trace("X error %d on request %d.%d", e->error_code, e->major_code, e->minor_code);
            return;
        }
        if (damage_event && type == damage_event) {
            auto *e = reinterpret_cast<xcb_damage_notify_event_t *>(ev);
            // Re-arm, so that the next show's first drawing is reported too.
            xcb_damage_subtract(c, e->damage, XCB_NONE, XCB_NONE);
            auto it = tops.find(e->drawable);
            if (it != tops.end()) {
                Top &t = it->second;
                if (t.viewable_at >= 0 && t.drawn_at < 0) {
                    t.drawn_at = now_ms();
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
            if (e->parent == root)
                add_top(e->window, e->override_redirect);
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            auto *e = reinterpret_cast<xcb_destroy_notify_event_t *>(ev);
            auto it = tops.find(e->window);
            if (it != tops.end()) {
                tops.erase(it);
                menus.erase(e->window);
                update_clients_of(e->window);
            }
            break;
        }
        case XCB_REPARENT_NOTIFY: {
            auto *e = reinterpret_cast<xcb_reparent_notify_event_t *>(ev);
            auto it = tops.find(e->window);
            if (it == tops.end())
                break;
            it->second.frame = e->parent == root ? XCB_NONE : root_child_of(e->parent);
            if (it->second.frame != XCB_NONE)
                add_top(it->second.frame, false);
            trace("0x%x reparented into 0x%x", e->window, it->second.frame);
            update_viewable(e->window);
            break;
        }
        case XCB_MAP_NOTIFY: {
            auto *e = reinterpret_cast<xcb_map_notify_event_t *>(ev);
            auto it = tops.find(e->window);
            if (it == tops.end())
                break;
            it->second.mapped = true;
            if (it->second.override_redirect || e->override_redirect) {
                it->second.override_redirect = true;
                if (!it->second.foreign && menus.insert(e->window).second)
                    trace("menu 0x%x up (%zu)", e->window, menus.size());
            }
            update_viewable(e->window);
            update_clients_of(e->window);
            break;
        }
        case XCB_UNMAP_NOTIFY: {
            auto *e = reinterpret_cast<xcb_unmap_notify_event_t *>(ev);
            auto it = tops.find(e->window);
            if (it == tops.end())
                break;
            it->second.mapped = false;
            if (menus.erase(e->window))
                trace("menu 0x%x down (%zu)", e->window, menus.size());
            update_viewable(e->window);
            update_clients_of(e->window);
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            auto *e = reinterpret_cast<xcb_property_notify_event_t *>(ev);
            if (e->window == root) {
                if (e->atom == NET_ACTIVE_WINDOW)
                    active = read_window(root, NET_ACTIVE_WINDOW);
                if (e->atom == NET_SUPPORTING_WM_CHECK)
                    wm_changed = true;
                break;
            }
            auto it = tops.find(e->window);
            if (it != tops.end() && (e->atom == NET_WM_NAME || e->atom == XCB_ATOM_WM_NAME)) {
                read_titles(e->window, it->second);
                trace("0x%x titled \"%s\"", e->window, it->second.title().c_str());
            }
            if (e->atom == NET_SUPPORTING_WM_CHECK)
                wm_changed = true;
            break;
        }
        default:
            break;
        }
    }

    // Handles events until done() holds; false when the deadline passes
    // first. extra_fd (the child's pidfd) ends the wait when it fires.
    template <typename Done>
    bool wait(Done done, double deadline, int extra_fd = -1, bool *extra_fired = nullptr)
    {
        for (;;) {
            while (xcb_generic_event_t *ev = xcb_poll_for_event(c)) {
                handle(ev);
                std::free(ev);
            }
            if (xcb_connection_has_error(c))
                fail(kFailed, "lost the X connection");
            if (done())
                return true;
            xcb_flush(c);
            double left = deadline - now_ms();
            if (left <= 0)
                return false;
            pollfd fds[2] = {{fd, POLLIN, 0}, {extra_fd, POLLIN, 0}};
            int n = poll(fds, extra_fd >= 0 ? 2 : 1, static_cast<int>(left) + 1);
            if (n < 0 && errno != EINTR)
                fail(kFailed, "poll: %s", std::strerror(errno));
            if (n > 0 && extra_fd >= 0 && (fds[1].revents & POLLIN)) {
                if (extra_fired)
                    *extra_fired = true;
                return false;
            }
        }
    }

    // The client window (not a frame) with this title, or XCB_NONE.
    xcb_window_t titled(const std::string &title) const
    {
        for (auto &[w, t] : tops)
            if (!t.override_redirect && t.title() == title)
                return w;
        return XCB_NONE;
    }

    xcb_connection_t *c = nullptr;
    xcb_window_t root = XCB_NONE;
    int fd = -1;
    uint8_t damage_event = 0;
    std::map<xcb_window_t, Top> tops;
    std::set<xcb_window_t> menus;
    xcb_window_t active = XCB_NONE;
    bool wm_changed = false;
    xcb_atom_t NET_WM_NAME = 0, UTF8_STRING = 0, NET_ACTIVE_WINDOW = 0, NET_SUPPORTING_WM_CHECK = 0,
               WM_PROTOCOLS = 0, WM_DELETE_WINDOW = 0;

private:
    std::vector<xcb_intern_atom_cookie_t> atom_cookies;
};

// The measured program, started so that its clock starts at its exec.
struct Child {
    pid_t pid = -1;
    int pidfd = -1;
    double exec_at = 0;
    bool exited = false;
    int status = 0;

    void start(char **argv, const char *log_path)
    {
        int report[2];
        if (pipe2(report, O_CLOEXEC) != 0)
            fail(kFailed, "pipe: %s", std::strerror(errno));
        pid = fork();
        if (pid < 0)
            fail(kFailed, "fork: %s", std::strerror(errno));
        if (pid == 0) {
            close(report[0]);
            // Nothing outlives xwatch, however it ends.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            int in = open("/dev/null", O_RDONLY);
            int out = open(log_path ? log_path : "/dev/null", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (in >= 0)
                dup2(in, 0);
            if (out >= 0) {
                dup2(out, 1);
                dup2(out, 2);
            }
            double t = now_ms();
            (void)!write(report[1], &t, sizeof t);
            execvp(argv[0], argv);
            int error = errno;
            (void)!write(report[1], &error, sizeof error);
            _exit(127);
        }
        close(report[1]);
        if (read(report[0], &exec_at, sizeof exec_at) != sizeof exec_at)
            fail(kFailed, "the child did not start");
        int error = 0;
        // End of file: the exec went through and closed the pipe.
        if (read(report[0], &error, sizeof error) == sizeof error)
            fail(kFailed, "cannot run %s: %s", argv[0], std::strerror(error));
        close(report[0]);
        pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
        trace("started %s as %d", argv[0], pid);
    }

    bool running()
    {
        if (exited)
            return false;
        if (waitpid(pid, &status, WNOHANG) == pid)
            exited = true;
        return !exited;
    }

    int failure_code() const
    {
        if (!WIFSIGNALED(status))
            return kFailed;
        int sig = WTERMSIG(status);
        return sig == SIGTERM || sig == SIGKILL || sig == SIGINT || sig == SIGHUP ? kKilled : kFailed;
    }

    // How it ended, for the message that says it did.
    std::string how() const
    {
        char text[64];
        if (WIFSIGNALED(status))
            std::snprintf(text, sizeof text, "killed by signal %d", WTERMSIG(status));
        else
            std::snprintf(text, sizeof text, "exited with %d", WEXITSTATUS(status));
        return text;
    }

    void stop()
    {
        if (pid > 0 && running()) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            exited = true;
        }
        if (pidfd >= 0)
            close(pidfd);
        pidfd = -1;
    }
};

Child *the_child = nullptr;

void stop_child_and_exit(int)
{
    if (the_child && the_child->pid > 0)
        kill(the_child->pid, SIGKILL);
    _exit(130);
}

// VmRSS and VmHWM in kB from /proc/PID/status.
bool read_memory(pid_t pid, long &rss, long &hwm)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", pid);
    FILE *f = std::fopen(path, "r");
    if (!f)
        return false;
    rss = hwm = -1;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        std::sscanf(line, "VmRSS: %ld", &rss);
        std::sscanf(line, "VmHWM: %ld", &hwm);
    }
    std::fclose(f);
    return rss >= 0 && hwm >= 0;
}

struct Options {
    std::string mode;
    std::string title;
    double timeout_s = 20;
    double settle_ms = 300;
    double gap_ms = 100;
    int repeat = 11;
    const char *log = nullptr;
    std::vector<std::pair<std::string, std::string>> chapters;  // title, keys
    char **program = nullptr;
};

[[noreturn]] void usage()
{
    std::fputs("usage: xwatch wm [--timeout S]\n"
               "       xwatch start --title T [--settle MS] [--timeout S] [--log FILE] [-v] -- PROGRAM [ARGS...]\n"
               "       xwatch show --title T --chapter 'TITLE=KEYS'... [--repeat N] [--gap MS] [--settle MS]\n"
               "                   [--timeout S] [--log FILE] [-v] -- PROGRAM [ARGS...]\n",
               stderr);
    std::exit(kUsage);
}

Options parse(int argc, char **argv)
{
    Options o;
    if (argc < 2)
        usage();
    o.mode = argv[1];
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> const char * {
            if (i + 1 >= argc)
                usage();
            return argv[++i];
        };
        if (a == "--") {
            o.program = argv + i + 1;
            break;
        } else if (a == "--title") {
            o.title = value();
        } else if (a == "--timeout") {
            o.timeout_s = std::atof(value());
        } else if (a == "--settle") {
            o.settle_ms = std::atof(value());
        } else if (a == "--gap") {
            o.gap_ms = std::atof(value());
        } else if (a == "--repeat") {
            o.repeat = std::atoi(value());
        } else if (a == "--log") {
            o.log = value();
        } else if (a == "--chapter") {
            std::string chapter = value();
            size_t eq = chapter.find('=');
            if (eq == std::string::npos || eq == 0)
                usage();
            o.chapters.emplace_back(chapter.substr(0, eq), chapter.substr(eq + 1));
        } else if (a == "-v") {
            verbose = true;
        } else {
            usage();
        }
    }
    if (o.mode != "wm" && o.mode != "start" && o.mode != "show")
        usage();
    if (o.mode != "wm" && (o.title.empty() || !o.program || !o.program[0]))
        usage();
    if (o.mode == "show" && (o.chapters.empty() || o.repeat < 1))
        usage();
    return o;
}

int wait_for_wm(const Options &o)
{
    Display d;
    d.watch_root();
    double deadline = now_ms() + o.timeout_s * 1e3;
    xcb_window_t watched = XCB_NONE;
    auto managed = [&] {
        xcb_window_t check = d.read_window(d.root, d.NET_SUPPORTING_WM_CHECK);
        if (check == XCB_NONE)
            return false;
        if (check != watched) {
            // The check window names itself once the WM is ready.
            uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(d.c, check, XCB_CW_EVENT_MASK, &mask);
            watched = check;
        }
        return d.read_window(check, d.NET_SUPPORTING_WM_CHECK) == check;
    };
    d.wm_changed = true;
    bool ok = d.wait(
        [&] {
            if (!d.wm_changed)
                return false;
            d.wm_changed = false;
            return managed();
        },
        deadline);
    if (!ok)
        fail(kTimedOut, "no window manager after %.0f s", o.timeout_s);
    return 0;
}

// Waits for the program's window titled title to be on screen and drawn.
xcb_window_t wait_main(Display &d, Child &child, const Options &o, double deadline)
{
    bool died = false;
    xcb_window_t w = XCB_NONE;
    bool ok = d.wait(
        [&] {
            w = d.titled(o.title);
            if (w == XCB_NONE)
                return false;
            const Top &t = d.tops[w];
            return t.viewable_at >= 0 && t.drawn_at >= 0;
        },
        deadline, child.pidfd, &died);
    bool alive = child.running();  // reaps it, so that how() can tell
    if (died || !alive)
        fail(child.failure_code(), "%s %s before its window \"%s\" was drawn", o.program[0],
             child.how().c_str(), o.title.c_str());
    if (!ok)
        fail(kTimedOut, "no window \"%s\" drawn after %.0f s", o.title.c_str(), o.timeout_s);
    return w;
}

void settle(Display &d, double ms)
{
    d.wait([] { return false; }, now_ms() + ms);
}

int measure_start(const Options &o)
{
    Display d;
    d.enable_damage();
    d.watch_root();
    d.adopt_existing();
    Child child;
    the_child = &child;
    child.start(o.program, o.log);
    xcb_window_t w = wait_main(d, child, o, child.exec_at + o.timeout_s * 1e3);
    const Top &t = d.tops[w];
    double mapped = t.viewable_at - child.exec_at;
    double drawn = t.drawn_at - child.exec_at;
    settle(d, o.settle_ms);
    long rss = 0, hwm = 0;
    if (!child.running() || !read_memory(child.pid, rss, hwm))
        fail(child.failure_code(), "%s %s before its memory was read", o.program[0], child.how().c_str());
    child.stop();
    std::printf("map_ms=%.3f paint_ms=%.3f vmrss_kb=%ld vmhwm_kb=%ld\n", mapped, drawn, rss, hwm);
    return 0;
}

struct Key {
    const char *name;
    uint32_t keysym;
};

const Key kKeys[] = {{"F10", 0xffc7},   {"Down", 0xff54}, {"Up", 0xff52},     {"Left", 0xff51},
                     {"Right", 0xff53}, {"Return", 0xff0d}, {"Escape", 0xff1b}, {"space", 0x20},
                     {"Tab", 0xff09},   {"Menu", 0xff67}, {"Home", 0xff50},   {"End", 0xff57}};

class Keyboard {
public:
    explicit Keyboard(Display &d) : d(d)
    {
        const xcb_setup_t *setup = xcb_get_setup(d.c);
        auto map = reply(xcb_get_keyboard_mapping_reply(
            d.c, xcb_get_keyboard_mapping(d.c, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1),
            nullptr));
        if (!map)
            fail(kFailed, "cannot read the keyboard mapping");
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map.get());
        int per = map->keysyms_per_keycode;
        int count = xcb_get_keyboard_mapping_keysyms_length(map.get()) / std::max(per, 1);
        // Unshifted keysyms only: no modifier is ever needed.
        for (int i = 0; i < count; ++i)
            if (syms[i * per] && !codes.count(syms[i * per]))
                codes[syms[i * per]] = static_cast<xcb_keycode_t>(setup->min_keycode + i);
    }

    xcb_keycode_t code(const std::string &name) const
    {
        for (const Key &k : kKeys)
            if (name == k.name) {
                auto it = codes.find(k.keysym);
                if (it == codes.end())
                    fail(kFailed, "no key for %s in the keyboard mapping", name.c_str());
                return it->second;
            }
        fail(kUsage, "unknown key %s", name.c_str());
    }

    void tap(xcb_keycode_t code)
    {
        xcb_test_fake_input(d.c, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, d.root, 0, 0, 0);
        xcb_test_fake_input(d.c, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, d.root, 0, 0, 0);
        xcb_flush(d.c);
    }

private:
    Display &d;
    std::map<xcb_keysym_t, xcb_keycode_t> codes;
};

std::vector<std::string> split(const std::string &s)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        size_t j = s.find(' ', i);
        if (j == std::string::npos)
            j = s.size();
        if (j > i)
            out.push_back(s.substr(i, j - i));
        i = j + 1;
    }
    return out;
}

int measure_show(const Options &o)
{
    Display d;
    d.enable_damage();
    d.enable_xtest();
    d.watch_root();
    d.adopt_existing();
    d.active = d.read_window(d.root, d.NET_ACTIVE_WINDOW);
    Keyboard keyboard(d);
    // Every key script is checked before anything runs.
    for (auto &[title, keys] : o.chapters) {
        auto tokens = split(keys);
        if (tokens.empty() || tokens.back()[0] == '|')
            fail(kUsage, "the keys for \"%s\" must end with a key", title.c_str());
        for (auto &token : tokens)
            if (token[0] != '|')
                keyboard.code(token);
    }

    Child child;
    the_child = &child;
    child.start(o.program, o.log);
    double step = o.timeout_s * 1e3;
    xcb_window_t main_window = wait_main(d, child, o, child.exec_at + step);
    settle(d, o.settle_ms);

    auto expect = [&](bool ok, const char *what, const std::string &title) {
        if (!child.running())
            fail(child.failure_code(), "%s %s while %s (\"%s\")", o.program[0], child.how().c_str(), what,
                 title.c_str());
        if (!ok)
            fail(kTimedOut, "timed out while %s (\"%s\")", what, title.c_str());
    };

    for (int round = 1; round <= o.repeat; ++round) {
        for (const auto &chapter : o.chapters) {
            // Named, not bound: the waits below capture them.
            const std::string &title = chapter.first;
            const std::string &keys = chapter.second;
            // The keys go to the main window: make it the active one, and
            // wait until the window manager says it is.
            if (d.active != main_window) {
                xcb_client_message_event_t m = {};
                m.response_type = XCB_CLIENT_MESSAGE;
                m.format = 32;
                m.window = main_window;
                m.type = d.NET_ACTIVE_WINDOW;
                m.data.data32[0] = 2;  // from a pager: obeyed without focus-stealing checks
                m.data.data32[1] = XCB_CURRENT_TIME;
                xcb_send_event(d.c, 0, d.root,
                               XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                               reinterpret_cast<const char *>(&m));
            }
            expect(d.wait([&] { return d.active == main_window && d.menus.empty(); }, now_ms() + step,
                          child.pidfd),
                   "activating the main window", title);

            auto tokens = split(keys);
            double pressed = 0;
            for (size_t i = 0; i < tokens.size(); ++i) {
                const std::string &token = tokens[i];
                if (token[0] == '|') {
                    size_t want = std::strtoul(token.c_str() + 1, nullptr, 10);
                    expect(d.wait([&] { return d.menus.size() == want; }, now_ms() + step, child.pidfd),
                           "waiting for the menus", title);
                    continue;
                }
                xcb_keycode_t code = keyboard.code(token);
                if (i + 1 == tokens.size())
                    pressed = now_ms();
                keyboard.tap(code);
            }

            xcb_window_t w = XCB_NONE;
            expect(d.wait(
                       [&] {
                           w = d.titled(title);
                           return w != XCB_NONE && d.tops[w].viewable_at >= pressed;
                       },
                       now_ms() + step, child.pidfd),
                   "waiting for the window to be mapped", title);
            expect(d.wait([&] { return d.tops.count(w) && d.tops[w].drawn_at >= 0; }, now_ms() + step,
                          child.pidfd),
                   "waiting for the window to be drawn", title);
            const Top &t = d.tops[w];
            std::printf("show\t%d\t%.3f\t%.3f\t%s\n", round, t.viewable_at - pressed, t.drawn_at - pressed,
                        title.c_str());
            std::fflush(stdout);

            // Closed as its close box does; the program only hides it.
            xcb_client_message_event_t m = {};
            m.response_type = XCB_CLIENT_MESSAGE;
            m.format = 32;
            m.window = w;
            m.type = d.WM_PROTOCOLS;
            m.data.data32[0] = d.WM_DELETE_WINDOW;
            m.data.data32[1] = XCB_CURRENT_TIME;
            xcb_send_event(d.c, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&m));
            expect(d.wait([&] { return !d.tops.count(w) || !d.tops[w].mapped; }, now_ms() + step, child.pidfd),
                   "waiting for the window to close", title);
            // Lets the program go idle before the next command.
            settle(d, o.gap_ms);
        }
    }
    child.stop();
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    Options o = parse(argc, argv);
    std::signal(SIGINT, stop_child_and_exit);
    std::signal(SIGTERM, stop_child_and_exit);
    std::signal(SIGHUP, stop_child_and_exit);
    if (o.mode == "wm")
        return wait_for_wm(o);
    if (o.mode == "start")
        return measure_start(o);
    return measure_show(o);
}
