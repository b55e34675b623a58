#!/usr/bin/env python3
"""The .deb passes lintian with no error, says what it is, carries what the
install puts in place, and its changelog is of its own version.

    test_deb.py BUILD_DIR DEB_DIR PROJECT_VERSION
"""

import gzip
import os
import re
import unittest

import common


def tree(root):
    """Every file and link under root, as paths relative to it."""
    found = set()
    for top, dirs, files in os.walk(root):
        for name in files:
            found.add(os.path.relpath(os.path.join(top, name), root))
    return found


class Package(unittest.TestCase):

    def setUp(self):
        self.deb = common.only(self, os.path.join(common.ARGS["deb_dir"], "*.deb"))

    def field(self, name):
        status, out = common.run(["dpkg-deb", "--field", self.deb, name])
        self.assertEqual(status, 0, out)
        return out.strip()

    def extract(self):
        root = common.scratch_dir(self, "textbook-deb-")
        status, out = common.run(["dpkg-deb", "-x", self.deb, root])
        self.assertEqual(status, 0, out)
        return root

    def test_lintian_reports_no_error(self):
        status, out = common.run(["lintian", "--fail-on", "error", self.deb])
        self.assertEqual(status, 0, out)
        self.assertNotRegex(out, r"(?m)^E: ", out)

    def test_name_version_and_section(self):
        # The install instructions count on the file name: textbook_*.deb.
        self.assertTrue(os.path.basename(self.deb).startswith("textbook_"), self.deb)
        self.assertEqual(self.field("Package"), "textbook")
        self.assertRegex(self.field("Version"),
                         r"^%s-[0-9]+$" % re.escape(common.ARGS["version"]))
        self.assertEqual(self.field("Section"), "education")
        status, arch = common.run(["dpkg", "--print-architecture"])
        self.assertEqual(self.field("Architecture"), arch.strip())
        self.assertRegex(self.field("Maintainer"), r"^[^<>]+ <[^@<>\s]+@[^@<>\s]+\.[^@<>\s]+>$")
        description = self.field("Description").splitlines()
        self.assertGreater(len(description), 2, "no long description")

    def test_depends_on_the_libraries_it_links(self):
        # Filled in by dpkg-shlibdeps from the binary itself.
        depends = [d.split()[0] for d in self.field("Depends").split(",")]
        for library in ("libc6", "libqt6core6", "libqt6gui6", "libqt6widgets6",
                        "libjpeg62-turbo"):
            self.assertIn(library, depends)

    def test_recommends_qts_wayland_platform(self):
        # Where only Wayland is, the textbook runs on Qt's Wayland platform,
        # a package of its own that Qt's libraries do not pull in.
        recommends = [r.split()[0] for r in self.field("Recommends").split(",") if r.strip()]
        self.assertIn("qt6-wayland", recommends)

    def test_holds_what_the_install_puts_in_place(self):
        installed = tree(common.install(self, common.ARGS["build_dir"]))
        packaged = tree(self.extract())
        self.assertEqual(packaged, installed)
        self.assertIn("usr/bin/textbook", packaged)

    def test_changelog_is_of_this_version(self):
        root = self.extract()
        with gzip.open(os.path.join(root, "usr/share/doc/textbook/changelog.Debian.gz"),
                       "rt", encoding="utf-8") as f:
            top = f.readline()
        found = re.match(r"^textbook \(([^)]+)\) ", top)
        self.assertTrue(found, top)
        self.assertEqual(found.group(1), self.field("Version"),
                         "add an entry for the new version to packaging/changelog.Debian")

    def test_copyright_is_machine_readable(self):
        root = self.extract()
        with open(os.path.join(root, "usr/share/doc/textbook/copyright"), encoding="utf-8") as f:
            text = f.read()
        self.assertTrue(text.startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        self.assertRegex(text, r"(?m)^Files: \*$")
        self.assertRegex(text, r"(?m)^License: \S+")


if __name__ == "__main__":
    common.main(["build_dir", "deb_dir", "version"])
