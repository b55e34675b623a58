"""In a Wayland session the textbook runs through XWayland where it is
there, unless the user named another platform, and on Qt's Wayland platform
where only Wayland is: proven under weston's headless backend, with and
without XWayland. Without XWayland what the user sees is read from weston's
own screenshots."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import xsession  # noqa: E402
from xsession import MAIN_OUTER, MAIN_TITLE, _spawn, _stop, wait_until  # noqa: E402


# The main window's heading is clPurple: seen on the screen, the window is.
HEADING_COLOUR = "#800080"
# The heading's three lines of large type cover some thousands of pixels.
HEADING_PIXELS = 1000


def start_weston(test, extra_args):
    """weston's headless backend on a runtime folder of the test's own; sets
    test.runtime, test.socket, test.weston and test.weston_log and returns
    the environment of the session, with no display in it yet."""
    test.runtime = tempfile.mkdtemp(prefix="textbook-wayland-")
    os.chmod(test.runtime, 0o700)
    test.addCleanup(shutil.rmtree, test.runtime, ignore_errors=True)
    test.socket = "textbook-%d" % os.getpid()
    env = dict(os.environ, XDG_RUNTIME_DIR=test.runtime)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"):
        env.pop(name, None)
    test.weston_log = os.path.join(test.runtime, "weston.log")
    test.weston = _spawn(["weston", "--backend=headless-backend.so", "--socket=" + test.socket,
                          "--width=1280", "--height=1024", "--idle-time=0"] + extra_args,
                         env, test.weston_log)
    test.addCleanup(_stop, test.weston)
    return env


class WaylandSession(unittest.TestCase):

    def setUp(self):
        env = start_weston(self, ["--xwayland"])

        def x_display():
            if self.weston.poll() is not None:
                raise AssertionError("weston exited: " + open(self.weston_log).read())
            found = re.search(r"xserver listening on display (:\d+)", open(self.weston_log).read())
            return found and found.group(1)

        display = wait_until(x_display, message="XWayland to listen")
        # What a Wayland desktop gives its programs.
        self.env = dict(env, WAYLAND_DISPLAY=self.socket, XDG_SESSION_TYPE="wayland", DISPLAY=display)

    def x_windows(self):
        tree = subprocess.run(["xwininfo", "-root", "-tree"], env=self.env, capture_output=True,
                              text=True, timeout=10).stdout
        return re.findall(r'(0x[0-9a-f]+) "([^"]*)": \("textbook" "textbook"\)\s+(\d+)x(\d+)', tree)

    def start(self, extra_env):
        log = os.path.join(self.runtime, "textbook.log")
        process = _spawn([xsession.binary()], dict(self.env, **extra_env), log)
        self.addCleanup(_stop, process)
        return process, log

    def test_runs_through_xwayland(self):
        process, log = self.start({})

        def main_window():
            if process.poll() is not None:
                raise AssertionError("textbook exited: " + open(log).read())
            return [w for w in self.x_windows() if w[1] == MAIN_TITLE]

        windows = wait_until(main_window, message="the main window on XWayland")
        self.assertEqual(len(windows), 1, windows)
        # weston's X window manager announces no frame, and the frame window it puts
        # round the client holds its shadows too: the client is given the outer size.
        self.assertEqual(tuple(int(v) for v in windows[0][2:]), (537, 634))

    def test_a_named_platform_is_kept(self):
        # Asked for another platform, the textbook stays off the X server.
        process, log = self.start({"QT_QPA_PLATFORM": "offscreen"})
        deadline = time.monotonic() + 2.0
        while time.monotonic() < deadline:
            self.assertIsNone(process.poll(), open(log).read())
            self.assertEqual(self.x_windows(), [])
            time.sleep(xsession.POLL)


class WaylandOnlySession(unittest.TestCase):
    """A compositor with no XWayland: the textbook runs on Qt's Wayland
    platform, and the compositor places its windows."""

    def setUp(self):
        # --debug lets a client take screenshots; pixman paints them.
        env = start_weston(self, ["--debug", "--use-pixman"])
        self.env = dict(env, WAYLAND_DISPLAY=self.socket, XDG_SESSION_TYPE="wayland")
        wait_until(lambda: os.path.exists(os.path.join(self.runtime, self.socket)),
                   message="weston to listen")

    def heading_pixels(self):
        """Pixels of the heading's colour on weston's screen now."""
        shots = tempfile.mkdtemp(dir=self.runtime)
        try:
            subprocess.run(["weston-screenshooter"], env=self.env, cwd=shots, capture_output=True,
                           timeout=10)
            names = os.listdir(shots)
            if not names:
                return 0
            histogram = subprocess.run(["convert", os.path.join(shots, names[0]), "-format", "%c",
                                        "histogram:info:-"], capture_output=True, text=True,
                                       timeout=10).stdout
        finally:
            shutil.rmtree(shots, ignore_errors=True)
        found = re.search(r"^\s*(\d+):.*%s" % HEADING_COLOUR, histogram, re.M | re.I)
        return int(found.group(1)) if found else 0

    def test_the_main_window_keeps_its_outer_size_with_qts_own_frame(self):
        # Qt draws the frame itself here and tells the compositor the
        # window's extent, frame included: the designed outer size.
        log = os.path.join(self.runtime, "textbook.log")
        process = _spawn([xsession.binary()], dict(self.env, QT_QPA_PLATFORM="wayland", WAYLAND_DEBUG="client"),
                         log)
        self.addCleanup(_stop, process)

        def extent():
            with open(log, errors="replace") as f:
                said = f.read()
            if process.poll() is not None:
                raise AssertionError("textbook exited with %s: %s" % (process.returncode, said))
            sizes = re.findall(r"set_window_geometry\(-?\d+, -?\d+, (\d+), (\d+)\)", said)
            return sizes and tuple(int(v) for v in sizes[-1])

        wait_until(lambda: self.heading_pixels() >= HEADING_PIXELS, message="the main window on screen")
        wait_until(lambda: extent() == MAIN_OUTER,
                   message="the main window's extent %r to be its outer size %r" % (extent(), MAIN_OUTER))

    def test_runs_on_qts_wayland_platform(self):
        self.assertEqual(self.heading_pixels(), 0, "the heading's colour is on screen before the start")
        for name, extra_env in (("as the session is", {}),
                                ("Wayland named for the whole session", {"QT_QPA_PLATFORM": "wayland"}),
                                ("X11 named, with no X server", {"QT_QPA_PLATFORM": "xcb"})):
            with self.subTest(name):
                log = os.path.join(self.runtime, "textbook.log")
                process = _spawn([xsession.binary()], dict(self.env, **extra_env), log)
                try:
                    def heading_on_screen():
                        if process.poll() is not None:
                            raise AssertionError("textbook exited with %s: %s"
                                                 % (process.returncode, open(log).read()))
                        return self.heading_pixels() >= HEADING_PIXELS

                    wait_until(heading_on_screen, message="the main window on weston's screen")
                finally:
                    _stop(process)
                wait_until(lambda: self.heading_pixels() == 0, message="the main window to go")


if __name__ == "__main__":
    xsession.main()
