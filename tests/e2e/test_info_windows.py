"""The about window and the authors window: every command that shows one
brings up the same single window."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import xsession  # noqa: E402
from xsession import (AUTHORS, AUTHORS_SIZE, CLIENT_SIZES, CONTEXT, CONTEXT_AUTHORS,  # noqa: E402
                      MENU_BAR, TITLES, SessionTestCase, wait_until)

ABOUT = TITLES["about_pr"]
# The "о программе" button is third in tab order: two Tabs from "теория".
ABOUT_BUTTON = "Tab Tab space"


class InformationWindows(SessionTestCase):

    def test_button_and_both_menus_show_one_about_window(self):
        first = None
        for how, script in (("button", ABOUT_BUTTON), ("menu bar", MENU_BAR[ABOUT]),
                            ("context menu", CONTEXT[ABOUT])):
            with self.subTest(shown_by=how):
                window = self.app.open(script, ABOUT)
                self.assertIsInstance(window, xsession.Window, "more than one %r" % ABOUT)
                self.assertEqual(window.client_size(), CLIENT_SIZES[ABOUT])
                if first is None:
                    first = window
                    place = window.settled_outer()
                self.assertEqual(window.id, first.id)
                self.assertEqual(window.settled_outer(), place)
                self.assertEqual(len(self.app.titled(ABOUT)), 1)
                # The next command is typed into the main window again
                # (keys() activates it); the about window stays open.

    def test_both_menus_show_one_authors_window(self):
        shown = []
        for how, script in (("menu bar", AUTHORS), ("context menu", CONTEXT_AUTHORS)):
            with self.subTest(shown_by=how):
                before = [w.id for w in self.app.visible_windows()]
                self.app.keys(script)
                wait_until(lambda: not self.app.menus(), message="the menus to close")
                authors = wait_until(
                    lambda: [w for w in self.app.visible_windows()
                             if w.client_size() == AUTHORS_SIZE and w.frame_extents()],
                    message="the authors window on screen")
                self.assertEqual(len(authors), 1, authors)
                shown.append(authors[0].id)
                if len(shown) == 2:
                    self.assertIn(shown[1], before)  # already there: no second window
        self.assertEqual(shown[0], shown[1])


if __name__ == "__main__":
    xsession.main()
