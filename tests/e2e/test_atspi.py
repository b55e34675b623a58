"""What a screen reader reaches through the accessibility bus: the main
window's buttons and menus by name, the windows they open, a chapter's text
exactly as stored, and a description for every picture.

Runs under its own D-Bus session (CTest starts it through dbus-run-session)
with the accessibility bus launched here, and Debian's python3-pyatspi."""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import xsession  # noqa: E402
from xsession import (BUTTONS, CONTENTS_SIZE, MAIN_TITLE, MENU_BAR, OPTION_CAPTIONS, TITLES, WINDOWS,  # noqa: E402
                      _spawn, menu_captions, menu_item_for, wait_until)

CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")


def stored(name):
    with open(os.path.join(CONTENT, name), encoding="utf-8") as f:
        text = f.read()
    return text[:-1] if text.endswith("\n") else text


def submenu_captions(menu):
    """The captions of a menu's entries that open submenus of their own."""
    def entries(items):
        for item in items:
            if item.get("items"):
                yield item["caption"]
                yield from entries(item["items"])
    return list(entries(WINDOWS["Form1"]["menus"][menu]))


def walk(node, depth=0):
    """Every accessible below node, depth first."""
    yield node
    if depth > 30:
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


class ScreenReader(unittest.TestCase):
    """One session, one accessibility bus and one textbook for all the cases:
    the bus is the session's, and a reader keeps its view of the desktop."""

    @classmethod
    def setUpClass(cls):
        if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
            raise AssertionError("no D-Bus session: run under dbus-run-session")
        cls.session = xsession.XSession().start()
        cls.addClassCleanup(cls.session.stop)
        os.environ["DISPLAY"] = cls.session.display_name
        # Qt's bridge on, as a screen reader's settings would ask.
        cls.session.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        bus = _spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], cls.session.env,
                     os.path.join(cls.session.workdir, "atspi.log"))
        cls.addClassCleanup(xsession._stop, bus)
        cls.app = cls.session.launch()
        cls.addClassCleanup(cls.app.stop)
        import pyatspi
        from gi.repository import GLib
        cls.context = GLib.MainContext.default()
        cls.pyatspi = pyatspi

        def application():
            cls.pump()
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                candidate = desktop.getChildAtIndex(i)
                if candidate is not None and candidate.name == "textbook" and candidate.childCount:
                    return candidate
            return None

        cls.accessible_app = wait_until(application, message="the textbook on the accessibility bus")

    @classmethod
    def pump(cls):
        # The reader's view of the desktop is kept up by the bus's events.
        while cls.context.iteration(False):
            pass

    def find(self, name, role=None, under=None):
        def found():
            self.pump()
            for node in walk(under or self.accessible_app):
                if node.name == name and (role is None or node.getRoleName() == role):
                    return node
            return None
        return wait_until(found, message="%r (%s) on the accessibility bus" % (name, role or "any role"))

    def window(self, name):
        """A top-level window of the program, by name."""
        def found():
            self.pump()
            for i in range(self.accessible_app.childCount):
                child = self.accessible_app.getChildAtIndex(i)
                if child is not None and child.name == name:
                    return child
            return None
        return wait_until(found, message="window %r on the accessibility bus" % name)

    def press(self, node):
        action = node.queryAction()
        self.assertGreater(action.nActions, 0, node.name)
        action.doAction(0)

    def test_buttons_and_menu_items_are_found_by_name(self):
        main = self.window(MAIN_TITLE)
        self.assertIn(main.getRoleName(), ("frame", "window"))
        for caption in BUTTONS.values():
            self.assertEqual(self.find(caption, "push button", main).name, caption)
        # The menu bar's items, but for those that read as a button does;
        # an entry that opens a submenu is a menu.
        menus = submenu_captions("MainMenu1")
        self.assertEqual(len(menus), 3, menus)
        items = [c for c in menu_captions("MainMenu1") if c not in BUTTONS.values()]
        self.assertTrue(items)
        for caption in dict.fromkeys(items):
            with self.subTest(menu_item=caption):
                self.find(caption, "popup menu" if caption in menus else "menu item", main)

    def test_theory_and_a_chapter_item_open_their_windows(self):
        main = self.window(MAIN_TITLE)
        self.press(self.find(BUTTONS["Button2"], "push button", main))
        contents = self.window("Оглавление")
        self.assertEqual(contents.getRoleName(), "dialog")
        wait_until(lambda: [w for w in self.app.visible_windows() if w.client_size() == CONTENTS_SIZE],
                   message="the contents window on screen")
        self.press(self.find(menu_item_for("gl4"), "menu item", main))
        wait_until(lambda: self.app.titled(TITLES["gl4"])
                   and self.app.titled(TITLES["gl4"])[0].viewable(),
                   message="the object inspector chapter on screen")

    def test_contents_options_are_radio_buttons_of_one_group(self):
        main = self.window(MAIN_TITLE)
        self.press(self.find(BUTTONS["Button2"], "push button", main))
        contents = self.window("Оглавление")
        options = [self.find(caption, None, contents) for caption in OPTION_CAPTIONS]
        group = self.find(WINDOWS["teor"]["group"], None, contents)
        pyatspi = self.pyatspi

        def checked():
            self.pump()
            return [o.getState().contains(pyatspi.STATE_CHECKED) for o in options]

        for option in options:
            with self.subTest(option=option.name):
                self.assertEqual(option.getRoleName(), "radio button")
                # The group is the options' parent, a named panel: a reader
                # says it once on coming in. It labels none of them, or a
                # reader would say it again at every move.
                self.assertEqual(option.parent, group)
                labels = [r.getTarget(0) for r in option.getRelationSet()
                          if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
                self.assertNotIn(group, labels)
        self.assertEqual(group.getRoleName(), "panel")
        self.assertEqual(checked(), [False] * 6)
        for chosen in (3, 1):
            self.press(options[chosen])
            self.window(TITLES[WINDOWS["teor"]["options"][chosen]["shows"]])
            expected = [i == chosen for i in range(6)]
            wait_until(lambda: checked() == expected,
                       message="only option %d checked (seen %r)" % (chosen, checked()))

    def test_chapter_text_is_read_as_stored(self):
        main = self.window(MAIN_TITLE)
        self.press(self.find(menu_item_for("gl5"), "menu item", main))
        chapter = self.window(TITLES["gl5"])
        self.pump()
        boxes = [n for n in walk(chapter) if n.getRoleName() in ("text", "entry", "paragraph", "document text")]
        self.assertEqual(len(boxes), 1, [(n.getRoleName(), n.name) for n in walk(chapter)])
        box = boxes[0]
        self.assertEqual(box.name, TITLES["gl5"])
        text = box.queryText()
        # Blank and space-only lines included, to the last character.
        self.assertEqual(text.getText(0, -1), stored("gl5.txt"))

    def listen(self, *kinds):
        """Records the bus's events of these kinds from now on, as
        (type, source name, source role, detail1)."""
        seen = []

        def record(event):
            try:
                seen.append((event.type, event.source.name, event.source.getRoleName(), event.detail1))
            except Exception:  # a source gone while the event was on its way
                pass

        self.pyatspi.Registry.registerEventListener(record, *kinds)
        self.addCleanup(self.pyatspi.Registry.deregisterEventListener, record, *kinds)
        return seen

    def test_a_shown_window_is_told_visible(self):
        # A reader that read the window while it was hidden has it as
        # invisible; after the show it must hear that it, its picture and its
        # text are visible.
        seen = self.listen("object:state-changed:visible")
        main = self.window(MAIN_TITLE)
        self.press(self.find(menu_item_for("gl1"), "menu item", main))
        self.window(TITLES["gl1"])

        def told():
            self.pump()
            return {role for kind, name, role, on in seen if on == 1 and role in ("dialog", "image", "text")
                    and (name == TITLES["gl1"] or role == "image")}

        wait_until(lambda: told() == {"dialog", "image", "text"},
                   message="the chapter, its picture and its text told visible (seen %r)" % seen[-6:])

    def test_leaving_a_submenu_tells_the_entry(self):
        # "оглавление" → "Элементы" → its submenu, then Left or Escape: the
        # focus is back on "Элементы", and a reader is told so.
        entry = submenu_captions("MainMenu1")[1]
        first = menu_item_for("gl4")
        into = MENU_BAR[TITLES["gl4"]].split("|2")[0] + "|2"
        seen = self.listen("object:state-changed:focused")

        def focused(name, since):
            self.pump()
            return [e for e in seen[since:] if e[1] == name and e[3] == 1]

        for key in ("Left", "Escape"):
            with self.subTest(key=key):
                self.app.keys(into)
                wait_until(lambda: focused(first, 0), message="the submenu's first item focused")
                mark = len(seen)
                self.app.type(key + " |1")
                wait_until(lambda: focused(entry, mark),
                           message="focus on %r told after %s (seen %r)" % (entry, key, seen[mark:]))
                self.app.type("Escape Escape |0")
                self.pump()
                del seen[:]

    def test_every_picture_is_described(self):
        main = self.window(MAIN_TITLE)
        for name in ("gl1", "gl2", "gl4"):
            self.press(self.find(menu_item_for(name), "menu item", main))
            self.window(TITLES[name])
        wait_until(lambda: self.pump() or len([n for n in walk(self.accessible_app)
                                               if n.getRoleName() == "image"]) == 4,
                   message="the cover and the three illustrations")
        for picture in (n for n in walk(self.accessible_app) if n.getRoleName() == "image"):
            with self.subTest(picture=picture.name):
                self.assertTrue(picture.name)
                self.assertGreater(len(picture.description), 80, picture.description)


if __name__ == "__main__":
    xsession.main()
