"""Where no window system answers, or Qt starts with no screen, the start
ends with one line on standard error and exit code 1, never Qt's abort, a
crash and a core; where the platform the user named does not answer, the
textbook starts on the one that does."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import xsession  # noqa: E402
from xsession import XSession  # noqa: E402

SESSION_VARIABLES = ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE",
                     "XAUTHORITY")
NO_DISPLAY = "textbook: no display to show the windows on: "


def unused_x_display():
    """A display number no X server listens on here."""
    number = 900
    while os.path.exists("/tmp/.X11-unix/X%d" % number) or os.path.exists("/tmp/.X%d-lock" % number):
        number += 1
    return ":%d" % number


class NoWindowSystem(unittest.TestCase):

    def setUp(self):
        # An empty runtime folder: no compositor's socket in it.
        self.runtime = tempfile.mkdtemp(prefix="textbook-nodisplay-")
        os.chmod(self.runtime, 0o700)
        self.addCleanup(shutil.rmtree, self.runtime, ignore_errors=True)
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime)
        for name in SESSION_VARIABLES:
            self.env.pop(name, None)

    def test_one_line_and_exit_code_1(self):
        dead = unused_x_display()
        cases = [
            ("nothing at all", {},
             NO_DISPLAY + "DISPLAY is not set; no Wayland compositor is running"),
            ("an X server that is not there", {"DISPLAY": dead},
             NO_DISPLAY + "no X server answers at DISPLAY=%s; no Wayland compositor is running" % dead),
            ("a Wayland session with no compositor", {"WAYLAND_DISPLAY": "wayland-7", "XDG_SESSION_TYPE": "wayland"},
             NO_DISPLAY + "DISPLAY is not set; no Wayland compositor answers at WAYLAND_DISPLAY=wayland-7"),
            ("Wayland named for the session, no compositor", {"QT_QPA_PLATFORM": "wayland"},
             NO_DISPLAY + "DISPLAY is not set; no Wayland compositor is running"),
            ("XWayland and its compositor both gone",
             {"DISPLAY": dead, "WAYLAND_DISPLAY": "wayland-7", "XDG_SESSION_TYPE": "wayland"},
             NO_DISPLAY + "no X server answers at DISPLAY=%s; no Wayland compositor answers at "
                          "WAYLAND_DISPLAY=wayland-7" % dead),
            # Not one the textbook can ask about: Qt's own failure, in one line.
            ("a platform that is not installed", {"QT_QPA_PLATFORM": "nosuchplatform"},
             'textbook: Qt\'s platform "nosuchplatform" could not be started'),
            ("X11 named, with a dead server", {"QT_QPA_PLATFORM": "xcb", "DISPLAY": dead},
             NO_DISPLAY + "no X server answers at DISPLAY=%s; no Wayland compositor is running" % dead),
            # Qt starts, but with no screen to show anything on.
            ("a framebuffer that is not one", {"QT_QPA_PLATFORM": "linuxfb:fb=/dev/null"},
             'textbook: no screen to show the windows on: Qt\'s platform "linuxfb" has none'),
        ]
        for name, extra_env, line in cases:
            with self.subTest(name):
                result = subprocess.run([xsession.binary()], env=dict(self.env, **extra_env), cwd=self.runtime,
                                        stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=30)
                # A negative code is a signal: Qt's abort, with its core.
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(result.stderr.splitlines(), [line])
                self.assertEqual(result.stdout, "")


class PlatformNamedButAbsent(unittest.TestCase):
    """Wayland named for the whole session, on an X server with no
    compositor: the textbook starts on X."""

    def setUp(self):
        self.session = XSession().start()
        self.addCleanup(self.session.stop)

    def test_starts_on_x(self):
        self.session.env = dict(self.session.env, QT_QPA_PLATFORM="wayland", WAYLAND_DISPLAY="wayland-7",
                                XDG_RUNTIME_DIR=self.session.workdir)
        app = self.session.launch()
        self.addCleanup(app.stop)
        app.assert_running()
        # Its outer size as designed, framed by the X window manager.
        self.assertEqual(app.main.settled_outer()[2:], (537, 634))


if __name__ == "__main__":
    xsession.main()
