#!/usr/bin/env python3
"""The program from the .deb, unpacked into a scratch root, starts and shows
its main window on a display of its own, and the window belongs to the
package's desktop entry.

    test_deb_starts.py DEB_DIR
"""

import os
import sys
import unittest

import common

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                os.pardir, os.pardir, "tests", "e2e"))
import xsession  # noqa: E402


class InstalledProgram(unittest.TestCase):

    def setUp(self):
        deb = common.only(self, os.path.join(common.ARGS["deb_dir"], "*.deb"))
        self.root = common.scratch_dir(self, "textbook-root-")
        status, out = common.run(["dpkg-deb", "-x", deb, self.root])
        self.assertEqual(status, 0, out)
        self.session = xsession.XSession()
        self.addCleanup(self.session.stop)
        self.session.start()

    def test_starts_and_shows_the_main_window(self):
        binary = os.path.join(self.root, "usr", "bin", "textbook")
        self.assertTrue(os.access(binary, os.X_OK), binary)
        app = self.session.launch(binary)
        self.addCleanup(app.stop)
        self.assertTrue(app.main.viewable(), app.main.dump())
        app.assert_running()

        entry = common.desktop_entry(common.only(
            self, os.path.join(self.root, "usr", "share", "applications", "*.desktop")))
        wm_class = app.main.text_prop("WM_CLASS").split(b"\0")
        self.assertEqual(wm_class[1].decode(), entry.get("StartupWMClass"),
                         "launchers would not tie the window to its desktop entry")


if __name__ == "__main__":
    common.main(["deb_dir"])
