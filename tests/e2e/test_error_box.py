"""The standard error box end to end: in the test build whose "авторы"
commands fail, each of them brings up one error box (a dialog titled
"textbook" with the error's message and an OK button); once it is
dismissed the program goes on and answers every command."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import xsession  # noqa: E402
from xsession import (AUTHORS, CONTENTS, CONTENTS_SIZE, CONTEXT_AUTHORS, MENU_BAR, TITLES, App,  # noqa: E402
                      SessionTestCase, dialogs_of, wait_until)

# The application's name; the box's text ("Сбой, вызванный тестом") is
# drawn, not exposed to X, and the in-process tests read it.
BOX_TITLE = "textbook"
ABOUT = TITLES["about_pr"]
FAILING = [("menu bar", AUTHORS), ("context menu", CONTEXT_AUTHORS)]
# The "выход" button as designed (left 392, top 536, 121 x 33) under the
# menu bar of about 20 pixels, as the exit tests click it.
EXIT_BUTTON_MIDDLE = (392 + 121 // 2, 20 + 536 + 33 // 2)


class ErrorBox(SessionTestCase):

    def error_box(self):
        boxes = wait_until(lambda: [w for w in dialogs_of(self.app, BOX_TITLE) if w.frame_extents()],
                           message="the error box")
        self.assertEqual(len(boxes), 1, boxes)
        return boxes[0]

    def fail_and_dismiss(self, script):
        """Runs a failing command; returns once its error box is checked and
        dismissed."""
        before = set(w.id for w in self.app.visible_windows())
        self.app.keys(script)
        box = self.error_box()
        self.assertIn("DIALOG", box.window_types(), box.dump())
        self.assertEqual(box.transient_for(), self.app.main.id, box.dump())
        # The handler failed before showing anything: only the box is new.
        self.assertEqual(set(w.id for w in self.app.visible_windows()) - before, {box.id})
        # Its OK button has the keyboard: Return dismisses it.
        self.app.activate(box)
        self.session.run("xdotool", "key", "--clearmodifiers", "Return")
        wait_until(box.off_screen, message="the error box dismissed by Return")
        self.app.assert_running()
        self.assertEqual(dialogs_of(self.app, BOX_TITLE), [])

    def test_failing_command_shows_the_box_and_the_program_goes_on(self):
        for how, script in FAILING:
            with self.subTest(command=how):
                self.fail_and_dismiss(script)
        # Every other command still answers: each chapter and the about window ...
        opened = []
        for title, script in MENU_BAR.items():
            with self.subTest(after_the_errors=title):
                opened.append(self.app.open(script, title))
        self.assertEqual(len(self.app.titled(ABOUT)), 1)
        for window in opened:
            self.app.close_window(window)
            wait_until(window.off_screen, message="%r closed" % window)
        # ... and the "выход" button, clicked, ends the program normally.
        self.app.activate()
        x, y = EXIT_BUTTON_MIDDLE
        self.session.run("xdotool", "mousemove", "--window", self.app.main.hex, str(x), str(y),
                         "click", "1")
        code = self.app.wait_exit(xsession.EXIT_TIMEOUT)
        self.assertEqual(code, 0, self.session.log("textbook"))

    def test_keys_reach_the_focused_button_after_the_box(self):
        # "теория" has the focus before the command; Space on it afterwards
        # shows that the keyboard came back to it.
        for index, (how, script) in enumerate(FAILING):
            with self.subTest(command=how):
                if index:  # a fresh program for each command
                    self.app.stop()
                    self.app = App(self.session, xsession.binary())
                    self.addCleanup(self.app.stop)
                    self.app.start()
                self.fail_and_dismiss(script)
                contents = self.app.open_new(CONTENTS)
                self.assertEqual(contents.client_size(), CONTENTS_SIZE)
                self.app.close_window(contents)
                wait_until(contents.off_screen, message="the contents window closed")


if __name__ == "__main__":
    xsession.main()
