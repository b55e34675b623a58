#!/usr/bin/env python3
"""The installed desktop entry validates, and what it names is installed:
the program it runs and the icon it shows at both sizes.

    test_desktop_entry.py BUILD_DIR
"""

import os
import unittest

import common


class DesktopEntry(unittest.TestCase):

    def setUp(self):
        self.root = common.install(self, common.ARGS["build_dir"])
        self.share = os.path.join(self.root, common.PREFIX, "share")
        self.path = common.only(self, os.path.join(self.share, "applications", "*.desktop"))
        self.id = os.path.basename(self.path)[:-len(".desktop")]
        self.keys = common.desktop_entry(self.path)

    def test_validates(self):
        status, out = common.run(["desktop-file-validate", self.path])
        self.assertEqual(status, 0, out)
        # It exits 0 on warnings and hints too: those are faults of ours as well.
        self.assertEqual(out.strip(), "", "desktop-file-validate reported: " + out)

    def test_named_by_reverse_dns_id(self):
        self.assertRegex(self.id, r"^[a-z][a-z0-9]*(\.[A-Za-z_][A-Za-z0-9_]*){2,}$")

    def test_name_is_the_main_window_title(self):
        self.assertEqual(self.keys.get("Name"), common.MAIN_TITLE)
        self.assertEqual(self.keys.get("Type"), "Application")

    def test_english_name_and_comments(self):
        for key in ("Name[en]", "Comment", "Comment[en]"):
            self.assertTrue(self.keys.get(key), "%s missing in %s" % (key, self.path))
        self.assertNotEqual(self.keys["Comment"], self.keys["Name"])

    def test_education_category(self):
        categories = [c for c in self.keys.get("Categories", "").split(";") if c]
        self.assertIn("Education", categories)

    def test_runs_the_installed_program(self):
        command = self.keys.get("Exec", "").split()
        self.assertTrue(command, "no Exec")
        # A bare name, found on PATH: the package puts it in /usr/bin.
        self.assertNotIn("/", command[0])
        program = os.path.join(self.root, common.PREFIX, "bin", command[0])
        self.assertTrue(os.path.isfile(program) and os.access(program, os.X_OK),
                        "Exec=%s but %s is not an installed program" % (command[0], program))
        self.assertFalse(self.keys.get("Terminal", "false") == "true")

    def test_icon_installed_at_both_sizes(self):
        icon = self.keys.get("Icon")
        self.assertEqual(icon, self.id, "the icon is named by the entry's id")
        for size in (32, 48):
            path = os.path.join(self.share, "icons", "hicolor", "%dx%d" % (size, size), "apps",
                                icon + ".png")
            self.assertTrue(os.path.isfile(path), "%s not installed" % path)
            self.assertEqual(common.png_size(path), (size, size), path)

    def test_window_class_is_the_program_name(self):
        # Launchers tie the window to this entry by WM_CLASS, which Qt takes
        # from the program name; the end-to-end test checks the window side.
        program = os.path.basename(self.keys.get("Exec", "").split()[0])
        self.assertEqual(self.keys.get("StartupWMClass"), program)


if __name__ == "__main__":
    common.main(["build_dir"])
