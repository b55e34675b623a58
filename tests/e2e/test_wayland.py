"""In a Wayland session the textbook runs through XWayland, unless the user
named another platform: proven under weston's headless backend."""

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
from xsession import MAIN_TITLE, _spawn, _stop, wait_until  # noqa: E402


class WaylandSession(unittest.TestCase):

    def setUp(self):
        self.runtime = tempfile.mkdtemp(prefix="textbook-wayland-")
        os.chmod(self.runtime, 0o700)
        self.addCleanup(shutil.rmtree, self.runtime, ignore_errors=True)
        self.socket = "textbook-%d" % os.getpid()
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
            env.pop(name, None)
        self.weston_log = os.path.join(self.runtime, "weston.log")
        self.weston = _spawn(["weston", "--backend=headless-backend.so", "--xwayland",
                              "--socket=" + self.socket, "--width=1280", "--height=1024",
                              "--idle-time=0"], env, self.weston_log)
        self.addCleanup(_stop, self.weston)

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
        # weston's X window manager draws no frame, so the window is its outer size.
        self.assertEqual(tuple(int(v) for v in windows[0][2:]), (537, 634))

    def test_a_named_platform_is_kept(self):
        # Asked for another platform, the textbook stays off the X server.
        process, log = self.start({"QT_QPA_PLATFORM": "offscreen"})
        deadline = time.monotonic() + 2.0
        while time.monotonic() < deadline:
            self.assertIsNone(process.poll(), open(log).read())
            self.assertEqual(self.x_windows(), [])
            time.sleep(xsession.POLL)


if __name__ == "__main__":
    xsession.main()
