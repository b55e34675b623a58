"""A secondary window closed by the user is only hidden, and comes back where
it was; showing one that is already open raises it instead of opening
another."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import xsession  # noqa: E402
from xsession import CLIENT_SIZES, CONTEXT, MENU_BAR, TITLES, SessionTestCase, wait_until  # noqa: E402

INTRO = TITLES["vstpl"]


class ClosingAndShowingAgain(SessionTestCase):

    def close(self, window):
        self.app.close_window(window)
        wait_until(window.off_screen,
                   message="%s to leave the screen after its close box" % window.hex)
        # Hidden, not ended: the program and its main window go on.
        self.app.assert_running()
        self.assertTrue(self.app.main.viewable())
        self.assertEqual(self.app.titled(INTRO), [])

    def show_on_top(self, script, window):
        self.app.keys(script)
        wait_until(lambda: not self.app.menus() and self.session.clients()[-1] == window,
                   message="%r on top (stacking %r)" % (window, self.session.clients()))

    def test_closed_window_is_hidden_and_comes_back_at_the_same_place(self):
        window = self.app.open(MENU_BAR[INTRO], INTRO)
        first = self.assertCentred(window, CLIENT_SIZES[INTRO])
        self.close(window)
        # Once by the menu bar, once by the context menu: both reach the
        # same window.
        for how, script in (("menu bar", MENU_BAR[INTRO]), ("context menu", CONTEXT[INTRO])):
            with self.subTest(shown_again_by=how):
                again = self.app.open(script, INTRO)
                self.assertIsInstance(again, xsession.Window, "more than one %r" % INTRO)
                self.assertEqual(again.settled_outer(), first, again.dump())
                self.close(again)

    def test_moved_window_comes_back_where_it_was_moved_to(self):
        window = self.app.open(MENU_BAR[INTRO], INTRO)
        centred = self.assertCentred(window, CLIENT_SIZES[INTRO])
        self.session.run("wmctrl", "-i", "-r", window.hex, "-e", "0,100,80,-1,-1")
        wait_until(lambda: window.outer() not in (None, centred),
                   message="%s to move" % window.hex)
        moved = window.settled_outer()
        self.assertNotEqual(moved[:2], centred[:2])
        self.assertEqual(moved[2:], centred[2:])
        self.close(window)
        again = self.app.open(MENU_BAR[INTRO], INTRO)
        self.assertEqual(again.settled_outer(), moved, again.dump())

    def test_showing_an_open_window_raises_it_and_opens_no_second_one(self):
        intro = self.app.open(MENU_BAR[INTRO], INTRO)
        place = intro.settled_outer()
        about = self.app.open(MENU_BAR[TITLES["about_pr"]], TITLES["about_pr"])
        stacking = [w.id for w in self.session.clients()]
        self.assertLess(stacking.index(intro.id), stacking.index(about.id))

        for how, script in (("menu bar", MENU_BAR[INTRO]), ("context menu", CONTEXT[INTRO])):
            with self.subTest(shown_again_by=how):
                # Behind another window before each show.
                self.show_on_top(MENU_BAR[TITLES["about_pr"]], about)
                self.show_on_top(script, intro)
                self.assertEqual(self.app.titled(INTRO), [intro])
                self.assertEqual(len(self.app.titled(TITLES["about_pr"])), 1)
                self.assertEqual(intro.settled_outer(), place)
                self.assertEqual(len(self.app.windows()), 3, self.app.windows())


if __name__ == "__main__":
    xsession.main()
