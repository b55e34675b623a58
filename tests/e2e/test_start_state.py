"""The state a launcher asks for at start (here through openbox's
per-application rules) is the state the main window starts in."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import xsession  # noqa: E402
from xsession import (CONTEXT, MAIN_OUTER, TITLES, App, SessionTestCase, XSession, _spawn,  # noqa: E402
                      _stop, binary, wait_until)

MAXIMIZED = {"MAXIMIZED_VERT", "MAXIMIZED_HORZ"}


def rule(state):
    return '<application class="textbook">%s</application>' % state


class StartMaximized(SessionTestCase):
    applications_xml = rule("<maximized>yes</maximized>")

    def test_main_window_starts_maximized_and_stays_so(self):
        main = self.app.main
        wait_until(lambda: MAXIMIZED <= main.net_wm_state(), message="a maximized main window")
        self.assertEqual(main.settled_outer(), (0, 0, 1280, 1024), main.dump())

        # The program has gone through its start and handled more since:
        # nothing of it took the state back.
        about = self.app.open(CONTEXT[TITLES["about_pr"]], TITLES["about_pr"])
        self.app.close_window(about)
        wait_until(about.off_screen, message="%r closed" % about)
        self.app.activate()
        self.assertLessEqual(MAXIMIZED, main.net_wm_state(), main.dump())
        self.assertEqual(main.settled_outer(), (0, 0, 1280, 1024), main.dump())

    def test_restored_from_maximized_it_has_its_centred_place(self):
        main = self.app.main
        wait_until(lambda: MAXIMIZED <= main.net_wm_state(), message="a maximized main window")
        self.session.run("wmctrl", "-i", "-r", main.hex, "-b",
                         "remove,maximized_vert,maximized_horz")
        wait_until(lambda: not (MAXIMIZED & main.net_wm_state()), message="not maximized")
        self.assertEqual(main.settled_outer(), (371, 195) + MAIN_OUTER, main.dump())


class StartMinimized(SessionTestCase):
    applications_xml = rule("<iconic>yes</iconic>")
    wait_viewable = False

    def test_main_window_starts_minimized_and_restores_centred(self):
        main = self.app.main
        wait_until(lambda: main.wm_state() == "Iconic", message="an iconic main window")
        self.assertTrue(main.hidden(), main.dump())
        self.assertIn("HIDDEN", main.net_wm_state())
        self.assertEqual(self.app.visible_windows(), [])

        self.session.run("wmctrl", "-i", "-a", main.hex)
        wait_until(lambda: main.viewable() and "HIDDEN" not in main.net_wm_state(),
                   message="the main window restored")
        self.assertEqual(main.settled_outer(), (371, 195) + MAIN_OUTER, main.dump())
        self.assertEqual(self.app.visible_windows(), [main])


class StartFromLauncher(SessionTestCase):
    """A launcher that shows start-up feedback hands the program an id in
    its environment; the program ends the feedback when its main window
    comes (a message on the root window), and starts as it always does."""

    def setUp(self):
        self.session = XSession(*self.screen)
        self.addCleanup(self.session.stop)
        self.session.start()
        self.session.env = dict(self.session.env, DESKTOP_STARTUP_ID="textbook-e2e-launch_TIME1234")
        # Start-up messages go to the root window to whoever listens for its
        # property changes.
        self.messages = os.path.join(self.session.workdir, "root-events.log")
        listener = _spawn(["stdbuf", "-o0", "xev", "-root", "-event", "property"],
                          self.session.env, self.messages)
        self.addCleanup(_stop, listener)

        def listening():
            # A property of our own changes until the listener reports it.
            self.session.run("xprop", "-root", "-f", "_TEXTBOOK_E2E", "8s", "-set", "_TEXTBOOK_E2E", "1")
            return "(_TEXTBOOK_E2E)" in self.root_events()

        wait_until(listening, message="xev listening on the root window")
        self.app = App(self.session, binary())
        self.addCleanup(self.app.stop)
        self.app.start()

    def root_events(self):
        with open(self.messages, encoding="utf-8", errors="replace") as log:
            return log.read()

    def test_launch_feedback_ends_and_the_program_answers(self):
        main = self.app.main

        wait_until(lambda: "(_NET_STARTUP_INFO_BEGIN)" in self.root_events(),
                   message="the start-up message on the root window")
        self.assertEqual(main.settled_outer(), (371, 195) + MAIN_OUTER, main.dump())
        about = self.app.open(CONTEXT[TITLES["about_pr"]], TITLES["about_pr"])
        self.app.close_window(about)
        wait_until(about.off_screen, message="%r closed" % about)


if __name__ == "__main__":
    xsession.main()
