"""Where the windows appear: the main window at start, every other window at
its first show, and the order they are stacked in."""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import xsession  # noqa: E402
from xsession import CLIENT_SIZES, CONTENTS, CONTENTS_SIZE, AUTHORS, AUTHORS_SIZE  # noqa: E402
from xsession import MAIN_OUTER, MENU_BAR, Running, SessionTestCase, centred  # noqa: E402


class MainWindowOnLargeScreen(SessionTestCase):
    screen = (1280, 1024)

    def test_main_window_is_centred_by_its_outer_size(self):
        outer = self.app.main.settled_outer()
        self.assertEqual(outer, (371, 195) + MAIN_OUTER, self.app.main.dump())
        self.assertEqual(outer[:2], centred(self.screen, MAIN_OUTER))


class MainWindowWithoutWindowManager(unittest.TestCase):
    def test_main_window_is_centred_with_no_frame(self):
        # No one answers the question about the frame: the window comes up at
        # once, centred by its own size.
        session = xsession.XSession(1280, 1024, window_manager=False).start()
        try:
            process = xsession._spawn([xsession.binary()], session.env,
                                      os.path.join(session.workdir, "textbook.log"),
                                      cwd=session.workdir)
            try:
                def mapped_main():
                    if process.poll() is not None:
                        raise AssertionError("textbook exited: %s" % session.log("textbook"))
                    out = session.run("xdotool", "search", "--onlyvisible", "--name",
                                      "^%s$" % xsession.MAIN_TITLE, check=False)
                    found = re.findall(r"^\d+$", out, re.M)
                    return xsession.Window(session, int(found[0])) if found else None

                main = xsession.wait_until(mapped_main, message="the main window to be mapped")
                info = main.info()
                self.assertEqual((info["x"], info["y"], info["width"], info["height"]),
                                 centred((1280, 1024), MAIN_OUTER) + MAIN_OUTER, main.dump())
            finally:
                xsession._stop(process)
        finally:
            session.stop()


class MainWindowOnSmallScreens(unittest.TestCase):
    def test_main_window_is_kept_on_screen_with_its_full_size(self):
        # Each axis on its own: centred where the window fits, at 0 where the
        # centre would push its frame off the top or the left.
        cases = [
            ((512, 400), (0, 0)),     # smaller both ways
            ((640, 480), (51, 0)),    # as wide as needed, too short
            ((500, 1024), (0, 195)),  # too narrow, tall enough
        ]
        for screen, corner in cases:
            with self.subTest(screen=screen), Running(screen) as (_, app):
                self.assertEqual(app.main.settled_outer(), corner + MAIN_OUTER, app.main.dump())


class SecondaryWindowsOnLargeScreen(SessionTestCase):
    screen = (1280, 1024)

    def test_each_window_is_centred_at_its_first_show(self):
        # The contents window first: its button has the focus only until the
        # menu bar has been used.
        contents = self.app.open_new(CONTENTS)
        with self.subTest(window="contents"):
            self.assertCentred(contents, CONTENTS_SIZE)
        for title, script in MENU_BAR.items():
            with self.subTest(window=title):
                window = self.app.open(script, title)
                self.assertCentred(window, CLIENT_SIZES[title])
        authors = self.app.open_new(AUTHORS)
        with self.subTest(window="authors"):
            self.assertCentred(authors, AUTHORS_SIZE)

    def test_windows_opened_one_after_another_stack_in_that_order(self):
        titles = ["Вкладка кода программы", "Инспектор объектов", "Компиляция и запуск приложения"]
        opened = []
        for title in titles:
            window = self.app.open(MENU_BAR[title], title)
            self.assertCentred(window, CLIENT_SIZES[title])
            opened.append(window)
        self.assertEqual(len(self.app.visible_windows()), 4)
        stacking = [w.id for w in self.session.clients()]
        positions = [stacking.index(w.id) for w in opened]
        self.assertEqual(positions, sorted(positions),
                         "bottom to top: %s" % [hex(w) for w in stacking])
        self.assertEqual(stacking[-1], opened[-1].id)
        self.assertLess(stacking.index(self.app.main.id), positions[0])


class TallWindowOnShortScreen(SessionTestCase):
    # Wide enough for the object inspector (outer 763 wide), not tall enough
    # (716 high): centred across, at the top. (openbox also pulls a dialog's
    # title bar onto the screen; the main window's cases above are the ones
    # that show the program's own limit.)
    screen = (1024, 700)

    def test_window_taller_than_the_screen_starts_at_the_top(self):
        title = "Инспектор объектов"
        window = self.app.open(MENU_BAR[title], title)
        outer = self.assertCentred(window, CLIENT_SIZES[title])
        self.assertGreater(outer[3], self.screen[1])
        self.assertEqual(outer[:2], ((1024 - outer[2]) // 2, 0), window.dump())


if __name__ == "__main__":
    xsession.main()
