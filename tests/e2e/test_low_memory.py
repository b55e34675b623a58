"""Under an address-space limit (ulimit -v) the textbook either starts and
shows its main window, or ends with one line saying memory ran out and exit
code 1: never a crash, an abort or a core, whatever the limit. Started under
the lowest limit it starts under, every window of it opens."""

import os
import random
import resource
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import xsession  # noqa: E402
from xsession import MAIN_TITLE, MENU_BAR, App, XSession, _spawn, _stop, under_limit, wait_until  # noqa: E402
from test_soak import Driver  # noqa: E402

MB = 1 << 20
# From where the program's own libraries cannot all be loaded to where it
# starts with room to spare; the steps are fine enough to land in each band
# where a different thing runs out.
LIMITS_MB = list(range(60, 201, 5))
NO_MEMORY = "textbook: not enough memory to start"


class LimitedApp(App):
    """The textbook started under an address-space limit."""

    def __init__(self, session, limit_mb):
        super().__init__(session, xsession.binary())
        self.limit_mb = limit_mb

    def start(self, wait_viewable=True):
        self.process = _spawn([self.binary], self.session.env,
                              os.path.join(self.session.workdir, "textbook.log"),
                              cwd=self.session.workdir, preexec_fn=under_limit(resource.RLIMIT_AS, self.limit_mb * MB))

        def main_window():
            self.assert_running()
            return next((w for w in self.windows() if w.title() == MAIN_TITLE
                         and w.frame_extents() is not None and w.viewable()), None)

        self.main = wait_until(main_window, message="the main window under %d MB" % self.limit_mb)
        return self


class LowMemory(unittest.TestCase):

    def setUp(self):
        self.session = XSession().start()
        self.addCleanup(self.session.stop)

    def start_under(self, limit_mb):
        """Starts the textbook under the limit; returns ("window", None) once
        its main window is managed, or ("exit", (code, output lines))."""
        log = os.path.join(self.session.workdir, "textbook-%d.log" % limit_mb)
        process = _spawn([xsession.binary()], self.session.env, log, cwd=self.session.workdir,
                         preexec_fn=under_limit(resource.RLIMIT_AS, limit_mb * MB))
        try:
            def outcome():
                if process.poll() is not None:
                    with open(log, errors="replace") as f:
                        return "exit", (process.returncode, f.read().splitlines())
                for w in self.session.clients():
                    if w.pid() == process.pid and w.title() == MAIN_TITLE:
                        return "window", None
                return None

            return wait_until(outcome, message="the textbook to start or end under %d MB" % limit_mb)
        finally:
            _stop(process)

    def test_starts_or_says_so(self):
        outcomes = {}
        for limit_mb in LIMITS_MB:
            with self.subTest(limit_mb=limit_mb):
                kind, detail = self.start_under(limit_mb)
                outcomes[limit_mb] = kind
                if kind == "window":
                    continue
                code, lines = detail
                if code == 127:
                    # The dynamic loader, before any of the program runs,
                    # says which library it could not map.
                    self.assertEqual(len(lines), 1, lines)
                    self.assertIn("error while loading shared libraries", lines[0])
                else:
                    self.assertEqual((code, lines), (1, [NO_MEMORY]))
        # The range reaches both sides: a start that says so, and one that starts.
        self.assertIn("exit", outcomes.values())
        self.assertEqual(outcomes.get(LIMITS_MB[-1]), "window")

    def test_every_window_opens_at_the_lowest_start(self):
        # A start the textbook allows itself leaves room for all it shows.
        lowest = next((limit_mb for limit_mb in LIMITS_MB if self.start_under(limit_mb)[0] == "window"), None)
        self.assertIsNotNone(lowest, "no start under any limit")
        app = LimitedApp(self.session, lowest).start()
        self.addCleanup(app.stop)
        driver = Driver(self, app, random.Random(0))
        for title in MENU_BAR:
            driver.menu_bar(title)
        driver.menu_bar("authors")
        driver.contents_button()
        app.assert_running()
        self.assertEqual(len(app.visible_windows()), 10)


if __name__ == "__main__":
    xsession.main()
