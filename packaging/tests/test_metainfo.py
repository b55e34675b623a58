#!/usr/bin/env python3
"""The installed AppStream metainfo validates on its own and with the tree
it describes, and agrees with the desktop entry and the project version.

    test_metainfo.py BUILD_DIR PROJECT_VERSION
"""

import os
import unittest
import xml.etree.ElementTree as ET

import common

LANG = "{http://www.w3.org/XML/1998/namespace}lang"


def by_language(elements):
    """{language: text}; untranslated text is the English one."""
    return {e.get(LANG, "en"): (e.text or "").strip() for e in elements}


class Metainfo(unittest.TestCase):

    def setUp(self):
        self.root = common.install(self, common.ARGS["build_dir"])
        self.share = os.path.join(self.root, common.PREFIX, "share")
        self.path = common.only(self, os.path.join(self.share, "metainfo", "*.metainfo.xml"))
        self.component = ET.parse(self.path).getroot()
        self.desktop = common.only(self, os.path.join(self.share, "applications", "*.desktop"))

    def test_validates(self):
        # --strict fails on anything above a pedantic hint.
        status, out = common.run(["appstreamcli", "validate", "--no-net", "--strict", self.path])
        self.assertEqual(status, 0, out)

    def test_validates_with_the_installed_tree(self):
        # This one also looks for the desktop entry the launchable names.
        status, out = common.run(["appstreamcli", "validate-tree", "--no-net", "--strict",
                                  self.root])
        self.assertEqual(status, 0, out)

    def test_id_and_launchable_are_the_desktop_entry(self):
        name = os.path.basename(self.desktop)
        self.assertEqual(self.component.get("type"), "desktop-application")
        self.assertEqual(self.component.findtext("id"), name[:-len(".desktop")])
        self.assertEqual([l.text for l in self.component.findall("launchable")
                          if l.get("type") == "desktop-id"], [name])
        self.assertEqual(self.component.findtext("provides/binary"),
                         common.desktop_entry(self.desktop)["Exec"].split()[0])

    def test_russian_and_english_name_and_summary(self):
        names = by_language(self.component.findall("name"))
        self.assertEqual(names.get("ru"), common.MAIN_TITLE)
        self.assertTrue(names.get("en"), names)
        summaries = by_language(self.component.findall("summary"))
        self.assertTrue(summaries.get("ru") and summaries.get("en"), summaries)
        self.assertNotEqual(summaries["ru"], summaries["en"])

    def test_screenshot_under_the_homepage(self):
        homepage = [u.text for u in self.component.findall("url") if u.get("type") == "homepage"]
        self.assertEqual(len(homepage), 1, homepage)
        self.assertTrue(homepage[0].startswith("https://"), homepage)
        images = [i.text.strip() for i in self.component.findall("screenshots/screenshot/image")]
        self.assertTrue(images, "no screenshot")
        for image in images:
            self.assertTrue(image.startswith(homepage[0]), image)

    def test_newest_release_is_the_project_version(self):
        releases = self.component.findall("releases/release")
        self.assertTrue(releases, "no release")
        self.assertEqual(releases[0].get("version"), common.ARGS["version"],
                         "add a <release> for the new version to the metainfo")


if __name__ == "__main__":
    common.main(["build_dir", "version"])
