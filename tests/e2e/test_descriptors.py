"""Under a limit on open files (ulimit -n) the textbook either starts and
keeps working with every window open, or refuses to start in one line with
exit code 1: never a crash, an abort or a hang. The line names the limit it
needs; at that limit every window opens, with a window manager and without
one. Where CTest runs it under a D-Bus session of its own, the session bus
and the accessibility bus are there too, each a descriptor more."""

import os
import random
import re
import resource
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import xsession  # noqa: E402
from xsession import (AUTHORS, CONTENTS, MAIN_TITLE, MENU_BAR, App, XSession, _spawn, _stop,  # noqa: E402
                      top_level_windows, under_limit, wait_until)
from test_soak import Driver  # noqa: E402

REFUSED = re.compile(r"^textbook: not enough file descriptors to start: the limit is (\d+), (\d+) are needed$")
# Far below anything Qt can start with.
LOW = 8


class LimitedApp(App):
    """The textbook started under a limit on open files."""

    def __init__(self, session, limit):
        super().__init__(session, xsession.binary())
        self.limit = limit
        self.log_path = os.path.join(session.workdir, "textbook-%d.log" % limit)

    def start(self, wait_viewable=True):
        self.process = _spawn([self.binary], self.session.env, self.log_path, cwd=self.session.workdir,
                              preexec_fn=under_limit(resource.RLIMIT_NOFILE, self.limit))
        return self

    def output(self):
        with open(self.log_path, errors="replace") as f:
            return f.read().splitlines()

    def outcome(self):
        """("window", main window) once the main window is on screen, or
        ("exit", (code, output lines))."""
        def seen():
            if self.process.poll() is not None:
                return "exit", (self.process.returncode, self.output())
            main = next((w for w in top_level_windows(self) if w.title() == MAIN_TITLE and w.viewable()
                         and (w.frame_extents() or not self.session.window_manager)), None)
            return ("window", main) if main else None

        return wait_until(seen, message="the textbook to start or end under ulimit -n %d" % self.limit)


class TooFewDescriptors(unittest.TestCase):

    def setUp(self):
        # On a desktop the session bus and the accessibility bus are there,
        # and Qt's bridge joins them; CTest gives this test a session bus.
        self.buses = "DBUS_SESSION_BUS_ADDRESS" in os.environ

    def session(self, window_manager):
        session = XSession(window_manager=window_manager).start()
        self.addCleanup(session.stop)
        if self.buses:
            session.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
            bus = _spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], session.env,
                         os.path.join(session.workdir, "atspi.log"))
            self.addCleanup(_stop, bus)
        return session

    def started(self, session, limit):
        app = LimitedApp(session, limit).start()
        self.addCleanup(app.stop)
        return app, app.outcome()

    def refusal(self, session, limit):
        """The limit the textbook asks for, from its refusal to start under this one."""
        app, (kind, detail) = self.started(session, limit)
        self.assertEqual(kind, "exit", "started under ulimit -n %d" % limit)
        code, lines = detail
        self.assertEqual(code, 1, lines)
        self.assertEqual(len(lines), 1, lines)
        found = REFUSED.match(lines[0])
        self.assertIsNotNone(found, lines[0])
        self.assertEqual(int(found.group(1)), limit, lines[0])
        return int(found.group(2))

    def open_every_window(self, session, app, main):
        app.main = main
        if session.window_manager:
            driver = Driver(self, app, random.Random(0))
            for title in MENU_BAR:
                driver.menu_bar(title)
            driver.menu_bar("authors")
            driver.contents_button()
        else:
            # No window manager to activate a window: the keyboard is given
            # to the main window before each command.
            for script in list(MENU_BAR.values()) + [AUTHORS, CONTENTS]:
                before = len([w for w in top_level_windows(app) if w.viewable()])
                session.run("xdotool", "windowfocus", "--sync", main.hex)
                app.type(script)
                wait_until(lambda: len([w for w in top_level_windows(app) if w.viewable()]) > before,
                           message="a window more on screen after %r" % script)
        wait_until(lambda: not app.menus(), message="the menus to close")
        app.assert_running()
        shown = [w for w in top_level_windows(app) if w.viewable()]
        self.assertEqual(len(shown), 10, shown)
        # Still answering: the main window's title is read from it again.
        self.assertEqual(main.title(), MAIN_TITLE)

    def test_refused_below_the_need_and_working_at_it(self):
        for window_manager in (True, False):
            with self.subTest(window_manager=window_manager):
                session = self.session(window_manager)
                need = self.refusal(session, LOW)
                self.assertGreater(need, LOW)
                # Just below, the same refusal ...
                self.assertEqual(self.refusal(session, need - 1), need)
                # ... and at the need, every window opens and the program goes on.
                app, (kind, detail) = self.started(session, need)
                self.assertEqual(kind, "window", detail)
                self.open_every_window(session, app, detail)
                app.stop()


if __name__ == "__main__":
    xsession.main()
