"""Where the windows appear: the main window at start, every other window at
its first show, and the order they are stacked in."""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import xsession  # noqa: E402
from xsession import CLIENT_SIZES, CONTENTS, CONTENTS_SIZE, AUTHORS, AUTHORS_SIZE  # noqa: E402
from xsession import MAIN_OUTER, TITLES, MENU_BAR, Running, SessionTestCase, centred, wait_until  # noqa: E402


def scaled(size, dpi):
    """A logical size in device pixels, as Qt rounds it (half up)."""
    return tuple(int(v * dpi / 96 + 0.5) for v in size)


class MainWindowOnLargeScreen(SessionTestCase):
    screen = (1280, 1024)

    def test_main_window_is_centred_by_its_outer_size(self):
        outer = self.app.main.settled_outer()
        self.assertEqual(outer, (371, 195) + MAIN_OUTER, self.app.main.dump())
        self.assertEqual(outer[:2], centred(self.screen, MAIN_OUTER))


class MainWindowWithoutWindowManager(unittest.TestCase):
    def test_main_window_is_centred_with_no_frame(self):
        # No one answers the question about the frame: the window comes up at
        # once, centred by its own size; under Qt's scaling (the last two)
        # by its size in device pixels, 1074 x 1268 at 192, which does not
        # fit the screen's height.
        for dpi, screen in ((None, (1280, 1024)), (120, (1600, 1280)), (192, (1280, 1024))):
            with self.subTest(dpi=dpi, screen=screen):
                self.check_centred(screen, dpi)

    def check_centred(self, screen, dpi):
        session = xsession.XSession(*screen, window_manager=False, dpi=dpi).start()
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
                size = scaled(MAIN_OUTER, dpi or 96)
                self.assertEqual((info["x"], info["y"], info["width"], info["height"]),
                                 centred(screen, size) + size, main.dump())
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
        titles = [TITLES["gl2"], TITLES["gl4"], TITLES["gl6"]]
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
        title = TITLES["gl4"]
        window = self.app.open(MENU_BAR[title], title)
        outer = self.assertCentred(window, CLIENT_SIZES[title])
        self.assertGreater(outer[3], self.screen[1])
        self.assertEqual(outer[:2], ((1024 - outer[2]) // 2, 0), window.dump())


# Xft.dpi loaded with xrdb before anything starts, and the screen in device
# pixels. Qt scales every window by dpi / 96 (1.25 and 1.5 too: Qt 6 passes
# the ratio through unrounded) and the window manager draws its frame for
# that density; the placement formula applies to the device pixels that
# xwininfo and xprop tell. Each screen but the last is 1280 x 1024 logical
# pixels; on the last the main window (1268 high at 192) does not fit, and
# its top is raised to 0.
DENSITIES = [
    (96, (1280, 1024)),
    (120, (1600, 1280)),
    (144, (1920, 1536)),
    (192, (2560, 2048)),
    (192, (1280, 1024)),
]


class PlacementUnderQtScaling(unittest.TestCase):
    def assertPlaced(self, window, screen, client_size=None):
        outer = window.settled_outer()
        if client_size is not None:
            self.assertEqual(window.client_size(), client_size, window.dump())
        self.assertEqual(outer[:2], centred(screen, outer[2:]), window.dump())
        return outer

    def test_every_window_lands_on_the_formula_in_device_pixels(self):
        for dpi, screen in DENSITIES:
            with self.subTest(dpi=dpi, screen=screen), Running(screen, dpi=dpi) as (_, app):
                with self.subTest(window="main"):
                    main = self.assertPlaced(app.main, screen)
                    # Given by its outer size, scaled as a whole; at 2 Qt
                    # gives only even client sizes, so it may be a pixel off.
                    for got, wanted in zip(main[2:], scaled(MAIN_OUTER, dpi)):
                        self.assertLessEqual(abs(got - wanted), 1, app.main.dump())
                with self.subTest(window="contents"):
                    self.assertPlaced(app.open_new(CONTENTS), screen, scaled(CONTENTS_SIZE, dpi))
                opened = {}
                for title, script in MENU_BAR.items():
                    with self.subTest(window=title):
                        opened[title] = app.open(script, title)
                        self.assertPlaced(opened[title], screen, scaled(CLIENT_SIZES[title], dpi))
                with self.subTest(window="authors"):
                    self.assertPlaced(app.open_new(AUTHORS), screen, scaled(AUTHORS_SIZE, dpi))
                # Shown again, a window stays to the pixel where it was.
                title = TITLES["about_pr"]
                with self.subTest(window=title, shown="again"):
                    window = opened[title]
                    first = window.settled_outer()
                    app.close_window(window)
                    wait_until(window.off_screen, message="%r to close" % title)
                    self.assertEqual(app.open(MENU_BAR[title], title).settled_outer(), first)


if __name__ == "__main__":
    xsession.main()
