"""The program is one task: its other windows belong to the main window, go
away with it when it is minimized and come back with it."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import xsession  # noqa: E402
from xsession import AUTHORS, CONTENTS, CONTEXT, TITLES, SessionTestCase, wait_until  # noqa: E402


class MinimizingTheMainWindow(SessionTestCase):

    def open_several(self):
        # By the context menu, so that the "теория" button keeps the focus.
        contents = self.app.open_new(CONTENTS)
        intro = self.app.open(CONTEXT[TITLES["vstpl"]], TITLES["vstpl"])
        about = self.app.open(CONTEXT[TITLES["about_pr"]], TITLES["about_pr"])
        windows = [self.app.main, contents, intro, about]
        self.assertEqual(sorted(w.id for w in self.app.visible_windows()),
                         sorted(w.id for w in windows))
        return windows

    def test_minimize_hides_every_window_and_restore_brings_them_back(self):
        windows = self.open_several()
        places = {w.id: w.settled_outer() for w in windows}
        restores = [
            ("wmctrl -a", lambda: self.session.run("wmctrl", "-i", "-a", self.app.main.hex)),
            ("xdotool windowactivate",
             lambda: self.session.run("xdotool", "windowactivate", self.app.main.hex)),
        ]
        for how, restore in restores:
            with self.subTest(restored_by=how):
                self.session.run("xdotool", "windowminimize", self.app.main.hex)
                for w in windows:
                    wait_until(lambda: w.hidden() and "HIDDEN" in w.net_wm_state(),
                               message="%r hidden with the main window" % w)
                self.assertEqual(self.app.visible_windows(), [])
                self.assertEqual(self.app.menus(), [])

                restore()
                for w in windows:
                    wait_until(lambda: w.viewable() and "HIDDEN" not in w.net_wm_state(),
                               message="%r back on screen" % w)
                self.assertEqual({w.id: w.settled_outer() for w in windows}, places)
                self.assertEqual(len(self.app.windows()), len(windows))

    def test_minimized_window_comes_back_without_windows_closed_before(self):
        contents, intro, about = self.open_several()[1:]
        self.app.close_window(intro)
        wait_until(intro.off_screen, message="%r closed" % intro)
        self.session.run("xdotool", "windowminimize", self.app.main.hex)
        wait_until(lambda: self.app.visible_windows() == [], message="everything hidden")
        self.session.run("wmctrl", "-i", "-a", self.app.main.hex)
        wait_until(lambda: len(self.app.visible_windows()) == 3, message="three windows back")
        self.assertEqual(sorted(w.id for w in self.app.visible_windows()),
                         sorted([self.app.main.id, contents.id, about.id]))
        self.assertEqual(self.app.titled(TITLES["vstpl"]), [])


class OneTaskForTheWholeProgram(SessionTestCase):

    def test_every_other_window_is_a_dialog_of_the_main_window(self):
        main = self.app.main
        self.assertIsNone(main.transient_for(), main.dump())
        self.assertEqual(main.window_types()[:1], ["NORMAL"], main.dump())
        # The main window is the one in the taskbar.
        self.assertNotIn("SKIP_TASKBAR", main.net_wm_state())

        opened = [("contents", self.app.open_new(CONTENTS))]
        for title, script in CONTEXT.items():
            opened.append((title, self.app.open(script, title)))
        opened.append(("authors", self.app.open_new(AUTHORS)))
        self.assertEqual(len(opened), 9)
        self.assertEqual(len(set(w.id for _, w in opened)), 9)
        for name, window in opened:
            with self.subTest(window=name):
                self.assertEqual(window.transient_for(), main.id, window.dump())
                # The first type is the one the window manager goes by.
                self.assertEqual(window.window_types()[:1], ["DIALOG"], window.dump())
        self.assertEqual(len(self.app.windows()), 10)


if __name__ == "__main__":
    xsession.main()
