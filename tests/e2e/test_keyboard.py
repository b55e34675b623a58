"""The keyboard: F10 opens the menu bar's first menu, and leaving the menu
bar gives the keys back to the button that had them."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import xsession  # noqa: E402
from xsession import CONTENTS, CONTENTS_SIZE, MENU_BAR, Running, wait_until  # noqa: E402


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
            wait_until(lambda: app.titled("Вступление"), message="the introduction")

    def test_leaving_the_menu_bar_gives_the_keys_back_to_the_button(self):
        # Space on "теория" opens the contents window: it shows where the
        # keys went.
        cases = [
            ("left with Escape", "F10 |1 Escape |0 Escape"),
            ("after a command", MENU_BAR["Вступление"]),
        ]
        for name, script in cases:
            with self.subTest(case=name), Running() as (_, app):
                app.keys(script)
                wait_until(lambda: not app.menus(), message="the menus closed")
                contents = app.open_new(CONTENTS)
                self.assertEqual(contents.client_size(), CONTENTS_SIZE)


if __name__ == "__main__":
    xsession.main()
