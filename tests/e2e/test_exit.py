"""Every exit command ends the program at once, with its other windows open
and without asking anything."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import xsession  # noqa: E402
from xsession import CONTENTS, CONTEXT, EXIT_TIMEOUT, TITLES, App, XSession, wait_until  # noqa: E402

# The "выход" button as designed: left 392, top 536, 121 × 33, in the client
# area under the menu bar. The bar is one line of the menu font, about 20
# pixels; the button's middle is hit whatever its exact height.
EXIT_BUTTON_MIDDLE = (392 + 121 // 2, 20 + 536 + 33 // 2)
# Over the heading, under the menu bar: the chapter windows opened first are
# centred on the screen and cover the middle of the main window, not its top.
EMPTY_SPOT = (150, 45)


def by_keys(script):
    return lambda app: app.keys(script)


def click(app, point, button):
    x, y = point
    app.activate()
    app.session.run("xdotool", "mousemove", "--window", app.main.hex, str(x), str(y),
                    "click", str(button))


def exit_button_clicked(app):
    click(app, EXIT_BUTTON_MIDDLE, 1)


def context_menu_by_mouse(app):
    click(app, EMPTY_SPOT, 3)
    wait_until(lambda: len(app.menus()) == 1, message="the context menu")
    app.type("Up Return")


def close_box(app):
    app.close_window(app.main)


EXIT_COMMANDS = [
    # The button comes right after "теория", which has the focus.
    ("button by keyboard", by_keys("Tab space")),
    ("button by mouse", exit_button_clicked),
    ("menu bar command", by_keys("F10 |1 Right Right Return")),
    # Up from no chosen item takes the last one.
    ("оглавление menu item", by_keys("F10 |1 Up Return")),
    ("context menu item by keyboard", by_keys("Menu |1 Up Return")),
    ("context menu item by mouse", context_menu_by_mouse),
    ("main window close box", close_box),
]


class ExitCommands(unittest.TestCase):

    def setUp(self):
        self.session = XSession(1280, 1024)
        self.addCleanup(self.session.stop)
        self.session.start()

    def test_each_exit_command_ends_the_program_with_code_0(self):
        for name, command in EXIT_COMMANDS:
            with self.subTest(command=name):
                app = App(self.session, xsession.binary())
                try:
                    app.start()
                    # The contents window first: opened by its button, which
                    # keeps the focus, as the context menu leaves it there.
                    app.open_new(CONTENTS)
                    app.open(CONTEXT[TITLES["vstpl"]], TITLES["vstpl"])
                    app.open(CONTEXT[TITLES["gl5"]], TITLES["gl5"])
                    self.assertEqual(len(app.visible_windows()), 4)
                    app.assert_running()

                    command(app)
                    code = app.wait_exit(EXIT_TIMEOUT)
                    self.assertIsNotNone(code, "still running %.0f s after %s; windows: %r"
                                         % (EXIT_TIMEOUT, name, app.windows()))
                    self.assertEqual(code, 0, self.session.log("textbook"))
                    wait_until(lambda: self.session.clients() == [],
                               message="no window left after the exit")
                finally:
                    app.stop()

    def test_closing_a_secondary_window_does_not_end_the_program(self):
        app = App(self.session, xsession.binary())
        self.addCleanup(app.stop)
        app.start()
        intro = app.open(CONTEXT[TITLES["vstpl"]], TITLES["vstpl"])
        app.close_window(intro)
        wait_until(intro.off_screen, message="%r closed" % intro)
        # Still answering after the close was handled.
        app.open(CONTEXT[TITLES["about_pr"]], TITLES["about_pr"])
        app.assert_running()
        self.assertTrue(app.main.viewable())


if __name__ == "__main__":
    xsession.main()
