"""A private X display with a window manager, and the textbook running on it.

Every test gets its own Xvfb (the display number is chosen by Xvfb itself
through -displayfd, so test files can run side by side), an openbox that
manages it, and a fresh textbook process. Windows are observed the way the
window manager and a user see them: through the X properties and the window
tree, read with xprop and xwininfo, and driven with xdotool and wmctrl.

Positions and sizes are those of the outer frame: the client geometry plus
the _NET_FRAME_EXTENTS the window manager announced.
"""

import atexit
import json
import os
import re
import resource
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

DEFAULT_BINARY = "/tmp/build/app/textbook"
POLL = 0.02       # seconds between two looks at the display
TIMEOUT = 10.0    # how long a condition may take to come true
EXIT_TIMEOUT = 5.0

_binary_from_command_line = None


def binary():
    """The program under test: --binary, then $TEXTBOOK_BINARY, then the
    usual build directory."""
    path = _binary_from_command_line or os.environ.get("TEXTBOOK_BINARY") or DEFAULT_BINARY
    return os.path.abspath(path)


def main():
    """Entry point of a test file: takes --binary PATH off the command line
    and hands the rest to unittest."""
    global _binary_from_command_line
    argv = [sys.argv[0]]
    args = iter(sys.argv[1:])
    for arg in args:
        if arg == "--binary":
            _binary_from_command_line = next(args, None)
        elif arg.startswith("--binary="):
            _binary_from_command_line = arg.split("=", 1)[1]
        else:
            argv.append(arg)
    if not os.access(binary(), os.X_OK):
        sys.exit("textbook binary not found or not executable: %s" % binary())
    unittest.main(argv=argv, verbosity=2)


# Everything this module started, so that nothing outlives the test run even
# when a test is interrupted between start and teardown.
_started = []


def _stop(process, grace=2.0):
    if process.poll() is not None:
        return
    try:
        os.killpg(process.pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    try:
        process.wait(grace)
    except subprocess.TimeoutExpired:
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        process.wait(grace)


@atexit.register
def _stop_leftovers():
    for process in reversed(_started):
        _stop(process, grace=1.0)


def under_limit(kind, limit):
    """For _spawn's preexec_fn: the program starts under a limit of the
    given resource (resource.RLIMIT_AS, RLIMIT_NOFILE), with no core file
    when it fails."""
    def set_limit():
        resource.setrlimit(kind, (limit, limit))
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    return set_limit


def _spawn(argv, env, log_path, **kwargs):
    log = open(log_path, "wb")
    try:
        # A session of its own, so that the whole group can be ended by its id.
        process = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=log,
                                   stderr=subprocess.STDOUT, start_new_session=True, **kwargs)
    finally:
        log.close()
    _started.append(process)
    return process


def wait_until(condition, timeout=TIMEOUT, message="condition"):
    """Polls condition() until it returns something true and returns that;
    fails the test with the last value seen when time runs out."""
    deadline = time.monotonic() + timeout
    last = None
    while True:
        last = condition()
        if last:
            return last
        if time.monotonic() >= deadline:
            raise AssertionError("timed out after %.1f s waiting for %s (last seen: %r)"
                                 % (timeout, message, last))
        time.sleep(POLL)


def _hex_bytes(text):
    return bytes(int(h, 16) for h in re.findall(r"0x([0-9a-fA-F]+)", text))


class Window:
    """What xwininfo and xprop say about one client window."""

    def __init__(self, display, wid):
        self.display = display
        self.id = wid

    def __repr__(self):
        return "Window(0x%x %r)" % (self.id, self.title())

    def __eq__(self, other):
        return isinstance(other, Window) and other.id == self.id

    def __hash__(self):
        return self.id

    @property
    def hex(self):
        return "0x%x" % self.id

    def prop(self, name, fmt=None):
        """Raw xprop output for one property, or None if it is not set."""
        args = ["xprop", "-id", self.hex, "-notype"]
        if fmt:
            args += ["-f", name, fmt]
        out = self.display.run(*args, name, check=False)
        if "not found" in out or "no such atom" in out or ":" not in out and "=" not in out:
            return None
        return out

    def text_prop(self, name):
        """A text property as bytes (b"" when set but empty), None if unset."""
        out = self.prop(name, "8x")
        if out is None:
            return None
        return _hex_bytes(out.split("=", 1)[1]) if "=" in out else b""

    def title(self):
        raw = self.text_prop("_NET_WM_NAME")
        return None if raw is None else raw.decode("utf-8", "replace")

    def cardinals(self, name):
        out = self.prop(name)
        if out is None or "=" not in out:
            return None
        return [int(v) for v in re.findall(r"-?\d+", out.split("=", 1)[1])]

    def atoms(self, name):
        out = self.prop(name)
        if out is None:
            return []
        return re.findall(r"[A-Z_][A-Z0-9_]+", out.split("=", 1)[1]) if "=" in out else []

    def pid(self):
        values = self.cardinals("_NET_WM_PID")
        return values[0] if values else None

    def net_wm_state(self):
        return set(a.replace("_NET_WM_STATE_", "") for a in self.atoms("_NET_WM_STATE"))

    def window_types(self):
        return [a.replace("_NET_WM_WINDOW_TYPE_", "") for a in self.atoms("_NET_WM_WINDOW_TYPE")]

    def transient_for(self):
        out = self.prop("WM_TRANSIENT_FOR")
        found = re.search(r"0x[0-9a-fA-F]+", out or "")
        return int(found.group(0), 16) if found else None

    def wm_state(self):
        out = self.prop("WM_STATE") or ""
        found = re.search(r"window state:\s*(\w+)", out)
        return found.group(1) if found else None

    def frame_extents(self):
        """(left, right, top, bottom), or None before the WM has set them."""
        values = self.cardinals("_NET_FRAME_EXTENTS")
        return tuple(values) if values and len(values) == 4 else None

    def info(self):
        """Absolute client position, size and map state from xwininfo."""
        out = self.display.run("xwininfo", "-id", self.hex, check=False)
        fields = {}
        for key, label in (("x", "Absolute upper-left X"), ("y", "Absolute upper-left Y"),
                           ("width", "Width"), ("height", "Height")):
            found = re.search(r"^\s*%s:\s*(-?\d+)" % re.escape(label), out, re.M)
            if found:
                fields[key] = int(found.group(1))
        found = re.search(r"Map State:\s*(\w+)", out)
        fields["map_state"] = found.group(1) if found else None
        found = re.search(r"Override Redirect State:\s*(\w+)", out)
        fields["override_redirect"] = bool(found) and found.group(1) == "yes"
        return fields

    def map_state(self):
        return self.info()["map_state"]

    def viewable(self):
        return self.map_state() == "IsViewable"

    def client_size(self):
        info = self.info()
        return info["width"], info["height"]

    def outer(self):
        """(left, top, width, height) of the frame, or None while the frame
        is not known."""
        extents = self.frame_extents()
        info = self.info()
        if extents is None or "x" not in info:
            return None
        left, right, top, bottom = extents
        return (info["x"] - left, info["y"] - top,
                info["width"] + left + right, info["height"] + top + bottom)

    def settled_outer(self, reads=5):
        """The outer geometry once it has stopped changing: the same on
        several reads in a row, so that a late move by the program or the
        window manager is not missed."""
        history = []

        def steady():
            history.append(self.outer())
            tail = history[-reads:]
            return tail[0] if len(tail) == reads and tail[0] is not None \
                and all(g == tail[0] for g in tail) else None

        return wait_until(steady, message="stable geometry of %r" % self)

    def off_screen(self):
        """Closed: unmapped, or its X window destroyed altogether."""
        return self.map_state() in (None, "IsUnMapped")

    def hidden(self):
        """Not on screen: unmapped or unviewable, as a minimized window is."""
        return self.map_state() in ("IsUnMapped", "IsUnviewable")

    def dump(self):
        """Everything useful for a failure message."""
        return "%s: xwininfo %r, xprop %s" % (self.hex, self.info(), self.display.run(
            "xprop", "-id", self.hex, "_NET_WM_NAME", "WM_NAME", "_NET_WM_STATE", "WM_STATE",
            "_NET_FRAME_EXTENTS", "WM_TRANSIENT_FOR", "_NET_WM_WINDOW_TYPE", check=False))


class XSession:
    """Xvfb of the given size with openbox on it.

    applications_xml, when given, is the inner text of openbox's
    <applications> section: the per-application rules a launcher or a user
    sets up. With window_manager=False the server has no window manager.

    dpi, when given, is loaded with xrdb as Xft.dpi into the server's
    resources before anything else connects, as a desktop does at log-in:
    Qt then scales every window by dpi / 96, and the window manager draws
    its frames for that density. Width and height stay device pixels, as
    xwininfo and xprop tell them."""

    def __init__(self, width=1280, height=1024, applications_xml=None, window_manager=True,
                 dpi=None):
        self.window_manager = window_manager
        self.width = width
        self.height = height
        self.dpi = dpi
        self.applications_xml = applications_xml
        self.workdir = None
        self.display_name = None
        self.env = None
        self.xvfb = None
        self.openbox = None

    # -- start and stop -------------------------------------------------

    def start(self):
        try:
            self.workdir = tempfile.mkdtemp(prefix="textbook-e2e-")
            self._start_xvfb()
            if self.dpi is not None:
                self._load_resources("Xft.dpi: %d\n" % self.dpi)
            if self.window_manager:
                self._start_openbox()
        except BaseException:
            self.stop()
            raise
        return self

    def _start_xvfb(self):
        read_end, write_end = os.pipe()
        try:
            # Resources loaded with xrdb live in a root window property,
            # which a server that resets when its last client leaves would
            # lose between xrdb and the program.
            keep = ["-noreset"]
            self.xvfb = _spawn(["Xvfb", "-displayfd", str(write_end)] + keep + ["-screen", "0",
                                "%dx%dx24" % (self.width, self.height), "-nolisten", "tcp"],
                               os.environ.copy(), os.path.join(self.workdir, "xvfb.log"),
                               pass_fds=(write_end,))
            os.close(write_end)
            write_end = None
            number = b""
            deadline = time.monotonic() + TIMEOUT
            while not number.endswith(b"\n"):
                remaining = deadline - time.monotonic()
                if remaining <= 0 or self.xvfb.poll() is not None:
                    raise RuntimeError("Xvfb did not start: %s" % self.log("xvfb"))
                ready, _, _ = select.select([read_end], [], [], min(remaining, 0.05))
                if ready:
                    chunk = os.read(read_end, 16)
                    if not chunk:
                        raise RuntimeError("Xvfb closed -displayfd: %s" % self.log("xvfb"))
                    number += chunk
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        self.display_name = ":" + number.decode().strip()
        self.env = os.environ.copy()
        self.env["DISPLAY"] = self.display_name
        # The density is the server's (Xft.dpi) alone: none of Qt's own
        # scaling settings from the caller's environment.
        for name in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XAUTHORITY", "QT_SCALE_FACTOR",
                     "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                     "QT_ENABLE_HIGHDPI_SCALING", "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_FONT_DPI",
                     "QT_USE_PHYSICAL_DPI"):
            self.env.pop(name, None)
        wait_until(lambda: self.run("xprop", "-root", "-notype", "_NET_SUPPORTED",
                                    check=False, tolerate_failure=True) is not None,
                   message="the X server at %s to answer" % self.display_name)

    def _load_resources(self, text):
        """Replaces the server's resource database (RESOURCE_MANAGER) with text."""
        result = subprocess.run(["xrdb", "-nocpp", "-load", "-"], env=self.env, input=text.encode(),
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=TIMEOUT)
        if result.returncode != 0:
            raise RuntimeError("xrdb failed (%d): %s" % (result.returncode, result.stdout.decode()))
        loaded = self.run("xrdb", "-query")
        if re.sub(r"\s+", " ", text.strip()) != re.sub(r"\s+", " ", loaded.strip()):
            raise RuntimeError("xrdb did not keep %r: %r" % (text, loaded))

    def _openbox_config(self):
        path = os.path.join(self.workdir, "rc.xml")
        system = "/etc/xdg/openbox/rc.xml"
        section = "<applications>%s</applications>" % (self.applications_xml or "")
        text = None
        if os.path.exists(system):
            with open(system, encoding="utf-8") as f:
                text = f.read()
            if re.search(r"<applications>.*?</applications>", text, re.S):
                text = re.sub(r"<applications>.*?</applications>", lambda m: section, text,
                              count=1, flags=re.S)
            else:
                text = None
        if text is None:
            text = ('<?xml version="1.0" encoding="UTF-8"?>\n'
                    '<openbox_config xmlns="http://openbox.org/3.4/rc">\n'
                    '<focus><focusNew>yes</focusNew></focus>\n'
                    '<placement><policy>Smart</policy></placement>\n'
                    '<desktops><number>1</number></desktops>\n'
                    '%s\n</openbox_config>\n' % section)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def _start_openbox(self):
        config = self._openbox_config()
        # With many servers starting side by side, a new Xvfb now and then
        # refuses a connection for a moment just after it answered one;
        # openbox then gives up at once, so it gets a few tries.
        for attempt in range(3):
            self.openbox = _spawn(["openbox", "--sm-disable", "--config-file", config], self.env,
                                  os.path.join(self.workdir, "openbox.log"))
            try:
                wait_until(self._managing, message="openbox to manage %s" % self.display_name)
                return
            except RuntimeError:
                if attempt == 2 or "Failed to open the display" not in self.log("openbox"):
                    raise
                time.sleep(0.2)

    def _managing(self):
        if self.openbox.poll() is not None:
            raise RuntimeError("openbox exited: %s" % self.log("openbox"))
        # The check window names itself: the WM is up and owns the screen.
        out = self.run("xprop", "-root", "-notype", "_NET_SUPPORTING_WM_CHECK", check=False)
        found = re.search(r"0x[0-9a-fA-F]+", out)
        if not found:
            return False
        own = self.run("xprop", "-id", found.group(0), "-notype", "_NET_SUPPORTING_WM_CHECK",
                       check=False)
        return found.group(0) in own

    def stop(self):
        for process in (self.openbox, self.xvfb):
            if process is not None:
                _stop(process)
        if self.workdir:
            shutil.rmtree(self.workdir, ignore_errors=True)
            self.workdir = None

    def log(self, name):
        try:
            with open(os.path.join(self.workdir, name + ".log"), errors="replace") as f:
                return f.read()[-2000:]
        except (OSError, TypeError):
            return ""

    # -- talking to the display -----------------------------------------

    def run(self, *argv, check=True, tolerate_failure=False):
        """Runs an X client on this display and returns its output."""
        result = subprocess.run(argv, env=self.env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=TIMEOUT)
        out = result.stdout.decode("utf-8", "replace")
        if result.returncode != 0:
            if tolerate_failure:
                return None
            if check:
                raise AssertionError("%s failed (%d): %s" % (" ".join(argv), result.returncode, out))
        return out

    def root_windows(self, name):
        out = self.run("xprop", "-root", "-notype", name, check=False)
        if "=" not in out and "#" not in out:
            return []
        return [int(h, 16) for h in re.findall(r"0x[0-9a-fA-F]+", out)]

    def clients(self):
        """Managed windows, bottom to top."""
        return [Window(self, w) for w in self.root_windows("_NET_CLIENT_LIST_STACKING")]

    def active_window(self):
        ids = self.root_windows("_NET_ACTIVE_WINDOW")
        return Window(self, ids[0]) if ids and ids[0] else None

    def launch(self, binary_path=None, wait_viewable=True):
        app = App(self, binary_path or binary())
        app.start(wait_viewable)
        return app


class App:
    """One textbook process on a session."""

    def __init__(self, session, binary_path):
        self.session = session
        self.binary = binary_path
        self.process = None
        self.main = None

    def start(self, wait_viewable=True):
        self.process = _spawn([self.binary], self.session.env,
                              os.path.join(self.session.workdir, "textbook.log"),
                              cwd=self.session.workdir)

        def main_window():
            self.assert_running()
            for w in self.windows():
                if w.title() == MAIN_TITLE and w.frame_extents() is not None \
                        and (w.viewable() or not wait_viewable):
                    return w
            return None

        self.main = wait_until(main_window, message="the main window to be managed"
                               + (" and mapped" if wait_viewable else ""))
        return self

    def assert_running(self):
        if self.process.poll() is not None:
            raise AssertionError("textbook exited with %s: %s"
                                 % (self.process.returncode, self.session.log("textbook")))

    def stop(self):
        if self.process is not None:
            _stop(self.process)

    def wait_exit(self, timeout=EXIT_TIMEOUT):
        """The exit code, or None if the process is still running after timeout."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    # -- its windows --------------------------------------------------------

    def windows(self):
        """The program's managed windows, bottom to top."""
        pid = self.process.pid
        return [w for w in self.session.clients() if w.pid() == pid]

    def visible_windows(self):
        return [w for w in self.windows() if w.viewable()]

    def titled(self, title):
        """Managed windows of the program with exactly this title."""
        return [w for w in self.windows() if w.title() == title]

    def menus(self):
        """The program's menus that are on screen: its override-redirect
        windows, which the window manager does not manage."""
        out = self.session.run("xdotool", "search", "--onlyvisible", "--pid",
                               str(self.process.pid), check=False)
        found = []
        for wid in re.findall(r"^\d+$", out, re.M):
            w = Window(self.session, int(wid))
            info = w.info()
            if info["override_redirect"] and info["map_state"] == "IsViewable":
                found.append(w)
        return found

    # -- driving it -----------------------------------------------------

    def activate(self, window=None):
        window = window or self.main
        self.session.run("xdotool", "windowactivate", "--sync", window.hex)
        wait_until(lambda: self.session.active_window() == window,
                   message="%r to be the active window" % window)

    def keys(self, script, window=None):
        """Types a key script into the active window after activating window
        (the main one by default). "|N" in the script waits until N of the
        program's menus are open, so that no key reaches a menu that is not
        there yet."""
        self.activate(window)
        self.type(script)

    def type(self, script):
        """Types a key script into whatever has the keyboard now (an open
        menu, say), as keys does."""
        for token in script.split():
            if token.startswith("|"):
                count = int(token[1:])
                wait_until(lambda: len(self.menus()) == count,
                           message="%d open menu(s) during %r" % (count, script))
            else:
                self.session.run("xdotool", "key", "--clearmodifiers", token)

    def open(self, script, title, window=None):
        """Runs a key script that shows a window and returns that window once
        it is on screen with its frame. With several windows of that title it
        returns them all, so that the caller can see the duplicate."""
        self.keys(script, window)
        wait_until(lambda: len(self.menus()) == 0, message="the menus to close")
        found = wait_until(
            lambda: [w for w in self.titled(title) if w.viewable() and w.frame_extents()],
            message="a window titled %r on screen after %r" % (title, script))
        return found[0] if len(found) == 1 else found

    def open_new(self, script, window=None):
        """As open, for a window told apart by being new rather than by title."""
        before = set(w.id for w in self.visible_windows())
        self.keys(script, window)
        wait_until(lambda: len(self.menus()) == 0, message="the menus to close")
        found = wait_until(
            lambda: [w for w in self.visible_windows() if w.id not in before and w.frame_extents()],
            message="a new window of the program on screen after %r" % script)
        return found[0] if len(found) == 1 else found

    def close_window(self, window):
        """Asks the window manager to close the window, as its close box does
        (WM_DELETE_WINDOW)."""
        self.session.run("wmctrl", "-i", "-c", window.hex)


# What the user is to find in each window (titles, sizes, menus, the contents
# window's options), from the table the in-process suites read too.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "expected", "windows.json"),
          encoding="utf-8") as _table:
    WINDOWS = {w["name"]: w for w in json.load(_table)["windows"]}
TITLES = {name: w["title"] for name, w in WINDOWS.items()}
MAIN_TITLE = TITLES["Form1"]
MAIN_OUTER = tuple(WINDOWS["Form1"]["outer"])
# Client sizes of the windows that have a title.
CLIENT_SIZES = {w["title"]: tuple(w["client"]) for w in WINDOWS.values() if w["title"] and "client" in w}
CONTENTS_SIZE = tuple(WINDOWS["teor"]["client"])
AUTHORS_SIZE = tuple(WINDOWS["avtor"]["client"])
# The contents window's option captions, in order, and the titles of the
# chapters they open.
OPTION_CAPTIONS = [o["caption"] for o in WINDOWS["teor"]["options"]]
OPTION_CHAPTERS = [TITLES[o["shows"]] for o in WINDOWS["teor"]["options"]]
# The main window's buttons' captions by the buttons' names.
BUTTONS = {b["name"]: b["caption"] for b in WINDOWS["Form1"]["buttons"]}


def _menu_items(menu):
    def walk(items):
        for item in items:
            yield item
            yield from walk(item.get("items", []))
    return walk(WINDOWS["Form1"]["menus"][menu])


def menu_captions(menu):
    """Every caption of one of the main window's menus ("MainMenu1",
    "PopupMenu1"), submenus included, in order; separators left out."""
    return [item["caption"] for item in _menu_items(menu) if item["caption"] != "-"]


def menu_item_for(name, menu="MainMenu1"):
    """The caption of the menu's item that shows the window of that name."""
    return next(item["caption"] for item in _menu_items(menu) if item.get("shows") == name)


def _menu_path(items, name):
    """The positions, level by level, of the menu item that shows the window
    of that name, counting only items the arrow keys stop at (no
    separators); None if no item shows it."""
    stops = [item for item in items if item["caption"] != "-"]
    for position, item in enumerate(stops):
        if item.get("shows") == name:
            return [position]
        below = _menu_path(item.get("items", []), name)
        if below is not None:
            return [position] + below
    return None


def menu_keys(name, menu="MainMenu1"):
    """The key script that reaches the window of that name through one of the
    main window's menus the way a keyboard user does; "|N" waits until N
    menus are open. F10 opens the bar's first menu with no item chosen, so
    the first Down takes the first item; Right moves along the bar to the
    next menu, open on its first item, and opens a submenu on its first item.
    From the keyboard the context menu opens on its first item."""
    path = _menu_path(WINDOWS["Form1"]["menus"][menu], name)
    if menu == "MainMenu1":
        keys, along = ["F10", "|1"], path[0]
        keys += ["Right"] * along + ["Down"] * (path[1] + (0 if along else 1))
        open_menus, rest = 1, path[2:]
    else:
        keys = ["Menu", "|1"] + ["Down"] * path[0]
        open_menus, rest = 1, path[1:]
    for position in rest:
        open_menus += 1
        keys += ["Right", "|%d" % open_menus] + ["Down"] * position
    return " ".join(keys + ["Return"])


def _shown_by(menu):
    """The windows the menu's items show, in the menu's order."""
    return [item["shows"] for item in _menu_items(menu) if item.get("shows")]


# Key scripts that reach each window with a title, keyed by the title, and
# the authors window (which has none), through the menu bar and the context
# menu.
MENU_BAR = {TITLES[name]: menu_keys(name) for name in _shown_by("MainMenu1") if TITLES[name]}
AUTHORS = menu_keys("avtor")
CONTEXT = {TITLES[name]: menu_keys(name, "PopupMenu1") for name in _shown_by("PopupMenu1") if TITLES[name]}
CONTEXT_AUTHORS = menu_keys("avtor", "PopupMenu1")
# The "теория" button has the focus when the main window is activated.
CONTENTS = "space"


def centred(screen, outer_size):
    """Where a window of this outer size is put on its first show."""
    (sw, sh), (w, h) = screen, outer_size
    return max(0, (sw - w) // 2), max(0, (sh - h) // 2)


class Running:
    """A session with the program on it for a with-block, for tests that need
    several screens or window manager set-ups in one table."""

    def __init__(self, screen=(1280, 1024), applications_xml=None, wait_viewable=True, dpi=None):
        self.session = XSession(*screen, applications_xml=applications_xml, dpi=dpi)
        self.wait_viewable = wait_viewable
        self.app = None

    def __enter__(self):
        self.session.start()
        try:
            self.app = App(self.session, binary()).start(self.wait_viewable)
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self.session, self.app

    def __exit__(self, *exc):
        if self.app is not None:
            self.app.stop()
        self.session.stop()
        return False


class SessionTestCase(unittest.TestCase):
    """A fresh display, window manager and program for every test."""

    screen = (1280, 1024)
    applications_xml = None
    wait_viewable = True

    def setUp(self):
        self.session = XSession(*self.screen, applications_xml=self.applications_xml)
        self.addCleanup(self.session.stop)
        self.session.start()
        self.app = App(self.session, binary())
        self.addCleanup(self.app.stop)
        self.app.start(self.wait_viewable)

    def assertCentred(self, window, client_size, screen=None):
        """The window has this client size and its frame is centred on the
        screen by its outer size."""
        outer = window.settled_outer()
        self.assertEqual(window.client_size(), client_size, window.dump())
        left, right, top, bottom = window.frame_extents()
        size = (client_size[0] + left + right, client_size[1] + top + bottom)
        self.assertEqual(outer, centred(screen or self.screen, size) + size, window.dump())
        return outer


# -- helpers for the soak, file and error box tests ----------------------

def top_level_windows(app):
    """Every top-level window of the program that has a native X window:
    the managed ones (on screen or minimized) and the withdrawn ones, which
    the window manager has handed back to the root and dropped from its
    client list (a closed secondary window keeps its native window).
    Override-redirect windows (menus) are not counted."""
    pid = app.process.pid
    found = {w.id: w for w in app.windows()}
    out = app.session.run("xwininfo", "-root", "-children", check=False)
    for wid in re.findall(r"^\s+(0x[0-9a-fA-F]+)\s", out, re.M):
        w = Window(app.session, int(wid, 16))
        if w.id in found or w.pid() != pid or w.info()["override_redirect"]:
            continue
        if w.window_types():
            found[w.id] = w
    return sorted(found.values(), key=lambda w: w.id)


def clipboard_text(session, selection="clipboard"):
    """The text of an X selection as its owner gives it (xclip), or None
    when nobody owns it."""
    result = subprocess.run(["xclip", "-o", "-selection", selection], env=session.env,
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, timeout=TIMEOUT)
    return result.stdout.decode("utf-8") if result.returncode == 0 else None


def resident_kb(pid):
    """VmRSS of a process in kB, from /proc."""
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise AssertionError("no VmRSS for process %d" % pid)


def dialogs_of(app, title=None):
    """The program's managed dialog windows on screen, optionally only
    those with this title."""
    return [w for w in app.visible_windows() if "DIALOG" in w.window_types()
            and (title is None or w.title() == title)]
