"""The keyboard: F10 opens the menu bar's first menu and closes it again,
leaving the menu bar gives the keys back to the button that had them, a
window shown from a menu takes the keys, the Menu key and Shift+F10 open the
context menu under the focused button on its first item, and Escape closes
a secondary window."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import xsession  # noqa: E402
from xsession import (AUTHORS, CONTENTS, CONTENTS_SIZE, CONTEXT, MENU_BAR, TITLES,  # noqa: E402
                      Running, wait_until)

# "теория", where the keys are when the main window comes up: its place in
# the client area, from the main window's definition.
THEORY_LEFT, THEORY_BOTTOM = 392, 336 + 33


def focused_window(session):
    """The X window that has the keyboard (xdotool names it by its id)."""
    out = session.run("xdotool", "getwindowfocus", "-f").strip()
    return int(out) if out.isdigit() else None


def click_main(app):
    """A click on the main window's cover, away from its buttons, as a pupil
    going back to it would."""
    app.session.run("xdotool", "mousemove", "--window", app.main.hex, "100", "560", "click", "1")
    wait_until(lambda: app.session.active_window() == app.main, message="the main window active")


class MenuBarByKeyboard(unittest.TestCase):

    def test_f10_opens_the_first_menu_under_its_title(self):
        with Running() as (_, app):
            app.keys("F10 |1")
            menu = app.menus()[0].info()
            main = app.main.info()
            # Dropped from the bar's first title: at the window's left edge,
            # just under the bar (one line of the menu font).
            self.assertLess(abs(menu["x"] - main["x"]), 16, (menu, main))
            self.assertTrue(main["y"] + 10 <= menu["y"] <= main["y"] + 40, (menu, main))
            # Its first item is "введение".
            app.type("Down Return")
            wait_until(lambda: app.titled(TITLES["vstpl"]), message="the introduction")

    def test_leaving_the_menu_bar_gives_the_keys_back_to_the_button(self):
        # Space on "теория" opens the contents window: it shows where the
        # keys went.
        cases = [
            ("left with Escape", "F10 |1 Escape |0 Escape"),
            ("after a command", MENU_BAR[TITLES["vstpl"]]),
            ("F10 with a menu open", "F10 |1 F10"),
            ("F10 on the bar", "F10 |1 Escape |0 F10"),
            ("F10 in a submenu", "F10 |1 Down Down Down Down Right |2 F10"),
        ]
        for name, script in cases:
            with self.subTest(case=name), Running() as (_, app):
                app.keys(script)
                wait_until(lambda: not app.menus(), message="the menus closed")
                contents = app.open_new(CONTENTS)
                self.assertEqual(contents.client_size(), CONTENTS_SIZE)


class WindowsShownFromTheKeyboard(unittest.TestCase):

    def assertHasTheKeys(self, app, window):
        wait_until(lambda: app.session.active_window() == window
                   and focused_window(app.session) == window.id,
                   message="%r to be active with the keyboard" % window)

    def test_a_chapter_shown_from_a_menu_by_keyboard_takes_the_keys(self):
        # Each way to the introduction from the keyboard, with the chapter
        # hidden and with it already open behind the main window.
        ways = [
            ("menu bar", MENU_BAR[TITLES["vstpl"]]),
            ("context menu key", CONTEXT[TITLES["vstpl"]]),
            ("Shift+F10", CONTEXT[TITLES["vstpl"]].replace("Menu", "shift+F10", 1)),
        ]
        for name, script in ways:
            with self.subTest(way=name), Running() as (_, app):
                chapter = app.open(script, TITLES["vstpl"])
                self.assertHasTheKeys(app, chapter)
                click_main(app)
                app.type(script)
                wait_until(lambda: not app.menus(), message="the menus closed")
                self.assertHasTheKeys(app, chapter)
                # The main window, shown again, has its keys back on "теория".
                click_main(app)
                contents = app.open_new(CONTENTS)
                self.assertEqual(contents.client_size(), CONTENTS_SIZE)

    def test_the_context_menu_hangs_under_the_focused_button_on_its_first_item(self):
        for key in ("Menu", "shift+F10"):
            with self.subTest(key=key), Running() as (session, app):
                app.keys(key + " |1")
                menu = app.menus()[0].info()
                main = app.main.info()
                # From the button's left edge, just below it (the menu bar
                # lies between the window's top and the client area), inside
                # the screen.
                self.assertEqual(menu["x"], main["x"] + THEORY_LEFT, (menu, main))
                self.assertTrue(0 < menu["y"] - (main["y"] + THEORY_BOTTOM) <= 40, (menu, main))
                self.assertLessEqual(menu["x"] + menu["width"], session.width)
                self.assertLessEqual(menu["y"] + menu["height"], session.height)
                # Its first item, "оглавление", is highlighted: Return opens
                # its submenu.
                app.type("Return |2 Escape |1 Escape |0")

    def test_shift_f10_opens_the_context_menu_where_the_menu_key_does(self):
        for key in ("Menu", "shift+F10"):
            with self.subTest(key=key), Running() as (_, app):
                app.keys(key + " |1")
                menu = app.menus()[0].info()
                # The context menu's first item is a submenu; the menu bar's
                # first menu would open on "введение" instead.
                app.type("Right |2 Escape |1 Escape |0")
                self.assertEqual(len(app.menus()), 0)
                self.assertGreater(menu["height"], 40, menu)


class Escape(unittest.TestCase):

    def test_escape_closes_a_secondary_window_as_its_close_box_does(self):
        # Each kind of secondary window, opened from the keyboard: hidden on
        # Escape, and the same window (not a new one) on the next show.
        ways = [
            ("chapter", lambda app: app.open(MENU_BAR[TITLES["vstpl"]], TITLES["vstpl"])),
            ("about", lambda app: app.open(MENU_BAR[TITLES["about_pr"]], TITLES["about_pr"])),
            ("contents", lambda app: app.open_new(CONTENTS)),
            ("authors", lambda app: app.open_new(AUTHORS)),
        ]
        with Running() as (session, app):
            for name, show in ways:
                with self.subTest(window=name):
                    window = show(app)
                    wait_until(lambda: app.session.active_window() == window, message="%s active" % name)
                    session.run("xdotool", "key", "--clearmodifiers", "Escape")
                    wait_until(window.off_screen, message="%s closed by Escape" % name)
                    self.assertTrue(app.main.viewable())
                    again = show(app)
                    self.assertEqual(again, window)
                    session.run("xdotool", "key", "--clearmodifiers", "Escape")
                    wait_until(window.off_screen, message="%s closed again" % name)

    def test_escape_leaves_the_main_window_alone(self):
        with Running() as (_, app):
            app.keys("Escape Escape")
            # The keys are still on "теория", in a window still on screen.
            contents = app.open_new(CONTENTS)
            self.assertEqual(contents.client_size(), CONTENTS_SIZE)
            self.assertTrue(app.main.viewable())
            self.assertIsNone(app.process.poll())


if __name__ == "__main__":
    xsession.main()
