"""Qt still names an untitled window after the program: plain Qt, with none
of the textbook's code, writes the program's name into the window's empty
title. The day it no longer does, the textbook's own clearing of the title
can go."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import xsession  # noqa: E402
from xsession import XSession, _spawn, _stop, wait_until  # noqa: E402


class QtNamesUntitledWindows(unittest.TestCase):

    def setUp(self):
        self.session = XSession()
        self.addCleanup(self.session.stop)
        self.session.start()

    def test_qt_writes_the_program_name_into_an_empty_title(self):
        probe = xsession.binary()
        process = _spawn([probe], self.session.env, os.path.join(self.session.workdir, "probe.log"),
                         cwd=self.session.workdir)
        self.addCleanup(_stop, process)
        window = wait_until(
            lambda: next((w for w in self.session.clients() if w.pid() == process.pid), None),
            message="the probe's window to be managed")
        # The title a window manager shows, where the window has one.
        title = window.text_prop("_NET_WM_NAME")
        if title in (b"", None):
            self.fail("Qt no longer names an untitled window after the program: native::clearTitle "
                      "in platform/system/native.cpp, and its calls in platform/kernel/form.cpp, can go")
        self.assertEqual(title, os.path.basename(probe).encode(), window.dump())

if __name__ == "__main__":
    xsession.main()
