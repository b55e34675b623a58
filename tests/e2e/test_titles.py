"""The contents window and the authors window have no title, at every show:
not the program's name, which the toolkit puts in an empty title."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import xsession  # noqa: E402
from xsession import AUTHORS, AUTHORS_SIZE, CONTENTS, CONTENTS_SIZE, SessionTestCase  # noqa: E402
from xsession import wait_until  # noqa: E402

UNTITLED = [
    # The "теория" button, which has the focus in the main window.
    ("contents", CONTENTS, CONTENTS_SIZE),
    ("authors", AUTHORS, AUTHORS_SIZE),
]
# What the window says its title is, and what openbox shows in the frame.
TITLE_PROPERTIES = ["_NET_WM_NAME", "WM_NAME", "_NET_WM_VISIBLE_NAME"]


class UntitledWindows(SessionTestCase):

    def each_show(self):
        """Yields (window name, show, window) for the first show of each
        untitled window and for the show after it was closed."""
        for name, script, size in UNTITLED:
            for show in ("first show", "after a close"):
                window = self.app.open_new(script)
                # Told apart by size: both have the same (empty) title.
                self.assertEqual(window.client_size(), size, window.dump())
                yield name, show, window
                self.app.close_window(window)
                wait_until(window.off_screen, message="%r closed" % window)

    def test_title_is_empty_for_the_window_and_for_the_window_manager(self):
        for name, show, window in self.each_show():
            for prop in TITLE_PROPERTIES:
                with self.subTest(window=name, show=show, property=prop):
                    # Set and empty, or not set at all: either way no title.
                    self.assertIn(window.text_prop(prop), (b"", None), window.dump())

    def test_window_manager_first_sees_the_window_untitled(self):
        # openbox keeps the title a window had when it was taken on (for its
        # per-application rules); a title cleared only after the window was
        # mapped shows there, and flashes in the frame. Whether openbox reads
        # it before the clear is a race, so a late clear may slip through
        # here now and then; a window cleared before its map always passes.
        for name, show, window in self.each_show():
            with self.subTest(window=name, show=show):
                self.assertIn(window.text_prop("_OB_APP_TITLE"), (b"", None), window.dump())


if __name__ == "__main__":
    xsession.main()
