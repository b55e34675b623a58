"""Soak: the real program driven by many random user events from a fixed
seed (menu commands by keyboard, the buttons, the contents window's
options, keys, drags and paste inside the text boxes, close boxes,
minimizing and restoring the main window). At the end it still runs, has
its ten windows, every text is as stored, and its memory has not grown.

SOAK_EVENTS sets the number of random events (a short run by default),
SOAK_SEED the seed. The leak check runs the sanitizer build through a short
sequence and reads LeakSanitizer's report at exit; CTest registers it only
in that build."""

import json
import os
import random
import re
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import xsession  # noqa: E402
from xsession import (AUTHORS, CONTENTS, CONTEXT, CONTEXT_AUTHORS, MENU_BAR, OPTION_CHAPTERS,  # noqa: E402
                      TITLES, WINDOWS, App, SessionTestCase, XSession, clipboard_text, resident_kb,
                      top_level_windows, wait_until)

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
EVENTS = int(os.environ.get("SOAK_EVENTS", "150"))
SEED = int(os.environ.get("SOAK_SEED", "2007"))
# A leak check, not a measure of speed: the same windows are on screen at
# both readings, so only memory that is never given back shows.
RSS_GROWTH_LIMIT_KB = 1024
WINDOW_COUNT = len(WINDOWS)

ABOUT = TITLES["about_pr"]
# The "о программе" button is third in tab order; one more Tab goes round to
# "теория" again, which keeps the focus on it between events.
ABOUT_BUTTON = "Tab Tab space"
BACK_TO_CONTENTS_BUTTON = "Tab"
# Keys a reader may press in a text box: moving, selecting, and trying to
# change a read-only text (typing, deleting, cutting, pasting, undoing).
TEXT_KEYS = ["Up", "Down", "Left", "Right", "Prior", "Next", "Home", "End", "ctrl+Home",
             "ctrl+End", "shift+Down", "shift+End", "shift+Next", "ctrl+shift+Left", "ctrl+a",
             "ctrl+c", "ctrl+Insert", "ctrl+x", "shift+Delete", "ctrl+v", "shift+Insert",
             "ctrl+z", "ctrl+y", "Delete", "BackSpace", "Return", "Tab", "space", "a", "Cyrillic_ya",
             "1", "ctrl+k", "ctrl+w"]


def load_definition(window):
    """The definition of the window of that name, from its unit in forms/."""
    with open(os.path.join(ROOT, "forms", WINDOWS[window]["unit"] + ".json"), encoding="utf-8") as f:
        return json.load(f)


def read_text(path):
    """A content text as the text box holds it: its lines joined with \\n,
    without the final newline."""
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        text = f.read()
    return text[:-1] if text.endswith("\n") else text


def text_boxes():
    """Window title -> (the stored text, the text box's designed rectangle,
    the window's designed client width), for every window with a text box."""
    boxes = {}
    for window in WINDOWS:
        definition = load_definition(window)
        memo = next((c for c in definition.get("controls", []) if c["class"] == "TMemo"), None)
        if memo is None:
            continue
        boxes[definition["Caption"]] = (read_text(memo["Lines"]),
                                        (memo["Left"], memo["Top"], memo["Width"], memo["Height"]),
                                        definition["ClientWidth"])
    return boxes


def option_points():
    """The middle of each option's round mark, in the contents window, as
    designed."""
    group = load_definition("teor")["controls"][0]
    points = []
    for option in group["controls"]:
        points.append((group["Left"] + option["Left"] + 6,
                       group["Top"] + option["Top"] + option["Height"] // 2))
    return points


TEXT_BOXES = text_boxes()
OPTION_POINTS = option_points()
CONTENTS_CLIENT_WIDTH = load_definition("teor")["ClientWidth"]


class Driver:
    """Drives one running program and knows which of its windows are which."""

    def __init__(self, test, app, rng):
        self.test = test
        self.app = app
        self.session = app.session
        self.rng = rng
        self.windows = {}        # "contents", "authors" or a title -> Window
        self.selected_option = None
        self.counts = {}
        # A reader of a Russian text has a Russian layout. Without one,
        # xdotool puts each Cyrillic key on a spare keycode and takes it off
        # again, and the window manager reloads its keymap both times (a
        # good part of a second each): it falls behind by seconds, and a
        # click it holds for click-to-focus, or an activation, waits that
        # long for it.
        self.session.run("setxkbmap", "-layout", "us,ru")

    # -- looking ------------------------------------------------------------

    def visible_secondary(self):
        return [name for name, w in self.windows.items() if w.viewable()]

    def wait_menus_closed(self):
        wait_until(lambda: not self.app.menus(), message="the menus to close")

    def wait_shown(self, name):
        window = self.windows[name]
        wait_until(lambda: window.viewable() and window.frame_extents(),
                   message="%s on screen" % name)
        return window

    def scale(self, window, designed_width):
        """The density factor the program applied to a window."""
        return window.client_size()[0] / designed_width

    # -- commands -------------------------------------------------------------

    def command(self, script, name):
        """A command typed into the main window that shows window name."""
        self.app.keys(script)
        self.wait_menus_closed()
        if name in self.windows:
            self.wait_shown(name)
        else:
            found = wait_until(lambda: [w for w in self.app.visible_windows()
                                        if w != self.app.main and w.frame_extents()
                                        and w not in self.windows.values()],
                               message="a new window for %s" % name)
            self.test.assertEqual(len(found), 1, found)
            self.windows[name] = found[0]

    def menu_bar(self, title):
        if title == "authors":
            self.command(AUTHORS, "authors")
        else:
            self.command(MENU_BAR[title], title)

    def context_menu(self, title):
        if title == "authors":
            self.command(CONTEXT_AUTHORS, "authors")
        else:
            self.command(CONTEXT[title], title)

    def contents_button(self):
        self.command(CONTENTS, "contents")

    def about_button(self):
        self.command(ABOUT_BUTTON, ABOUT)
        self.app.keys(BACK_TO_CONTENTS_BUTTON)

    def option(self, index):
        if "contents" not in self.windows or not self.windows["contents"].viewable():
            self.contents_button()
        contents = self.windows["contents"]
        self.app.activate(contents)
        factor = self.scale(contents, CONTENTS_CLIENT_WIDTH)
        x, y = OPTION_POINTS[index]
        self.session.run("xdotool", "mousemove", "--window", contents.hex,
                         str(round(x * factor)), str(round(y * factor)), "click", "1")
        chapter = OPTION_CHAPTERS[index]
        if index != self.selected_option:
            # Selecting another option shows its chapter ...
            self.selected_option = index
            if chapter in self.windows:
                self.wait_shown(chapter)
            else:
                self.windows[chapter] = wait_until(
                    lambda: [w for w in self.app.titled(chapter) if w.viewable()],
                    message="%s shown by its option" % chapter)[0]
        # ... and the selected one again does nothing, which the program
        # must take calmly either way.

    def text_window(self, title=None):
        """A window with a text box, on screen and active."""
        if title is None:
            shown = [t for t in self.visible_secondary() if t in TEXT_BOXES]
            title = self.rng.choice(shown) if shown and self.rng.random() < 0.8 \
                else self.rng.choice(sorted(TEXT_BOXES))
        if title not in self.windows or not self.windows[title].viewable():
            self.menu_bar(title)
        window = self.windows[title]
        self.app.activate(window)
        return title, window

    def text_keys(self, title=None, keys=None):
        title, window = self.text_window(title)
        keys = keys or [self.rng.choice(TEXT_KEYS) for _ in range(self.rng.randint(1, 6))]
        self.session.run("xdotool", "key", "--clearmodifiers", "--delay", "5", *keys)
        return title

    def text_point(self, title, window):
        _, (left, top, width, height), designed = TEXT_BOXES[title]
        factor = self.scale(window, designed)
        # Inside the text, clear of the scroll bar on the right.
        x = self.rng.randint(left + 4, left + width - 24)
        y = self.rng.randint(top + 4, top + height - 8)
        return str(round(x * factor)), str(round(y * factor))

    def text_drag(self, title=None):
        """A selection by dragging, sometimes a second drag that starts on
        it (moving the selected text, which a read-only box refuses), or a
        middle-button paste."""
        title, window = self.text_window(title)
        x1, y1 = self.text_point(title, window)
        x2, y2 = self.text_point(title, window)
        self.session.run("xdotool", "mousemove", "--window", window.hex, x1, y1, "mousedown", "1",
                         "sleep", "0.05", "mousemove", "--window", window.hex, x2, y2,
                         "sleep", "0.05", "mouseup", "1")
        choice = self.rng.random()
        if choice < 0.3:
            x3, y3 = self.text_point(title, window)
            self.session.run("xdotool", "mousemove", "--window", window.hex, x1, y1, "mousedown",
                             "1", "sleep", "0.1", "mousemove", "--window", window.hex, x3, y3,
                             "sleep", "0.1", "mouseup", "1")
        elif choice < 0.5:
            self.session.run("xdotool", "mousemove", "--window", window.hex, x2, y2, "click", "2")

    def text_menu(self, title=None):
        """The text box's own context menu, its last item (select all)."""
        self.text_window(title)
        self.app.type("Menu |1 Up Return")
        self.wait_menus_closed()

    def close_box(self, name=None):
        shown = self.visible_secondary()
        if not shown:
            return
        name = name or self.rng.choice(shown)
        window = self.windows[name]
        self.app.close_window(window)
        wait_until(window.off_screen, message="%s closed by its close box" % name)

    def minimize_restore(self):
        shown = [self.app.main] + [self.windows[n] for n in self.visible_secondary()]
        self.session.run("xdotool", "windowminimize", self.app.main.hex)
        wait_until(lambda: all(w.hidden() for w in shown), message="everything minimized")
        self.session.run("wmctrl", "-i", "-a", self.app.main.hex)
        wait_until(lambda: all(w.viewable() for w in shown), message="everything restored")

    # -- the whole program --------------------------------------------------

    def close_all(self):
        for name in self.visible_secondary():
            self.close_box(name)

    def first_pass(self):
        """Every command once, so that every window has its native window
        and every code path has been warmed before memory is read."""
        self.contents_button()
        for title in MENU_BAR:
            self.menu_bar(title)
        self.menu_bar("authors")
        self.test.assertEqual(len(self.windows), WINDOW_COUNT - 1, self.windows)
        self.close_all()
        for title in list(CONTEXT) + ["authors"]:
            self.context_menu(title)
        self.close_all()
        self.about_button()
        self.contents_button()   # the focus went round to "теория"
        for index in range(len(OPTION_CHAPTERS)):
            self.option(index)
        for title in sorted(TEXT_BOXES):
            self.text_keys(title, ["ctrl+End", "Prior", "shift+Up", "ctrl+c", "ctrl+v", "a",
                                   "Delete", "ctrl+Home"])
            self.text_drag(title)
            self.text_menu(title)
        self.minimize_restore()
        self.close_all()

    def random_event(self):
        kinds = [
            ("menu bar", 3, lambda: self.menu_bar(self.rng.choice(list(MENU_BAR) + ["authors"]))),
            ("context menu", 3, lambda: self.context_menu(self.rng.choice(list(CONTEXT) + ["authors"]))),
            ("contents button", 1, self.contents_button),
            ("about button", 1, self.about_button),
            ("option", 2, lambda: self.option(self.rng.randrange(len(OPTION_CHAPTERS)))),
            ("text keys", 4, self.text_keys),
            ("text drag", 3, self.text_drag),
            ("text menu", 1, self.text_menu),
            ("close box", 3, self.close_box),
            ("minimize", 1, self.minimize_restore),
        ]
        name, _, action = self.rng.choices(kinds, weights=[k[1] for k in kinds])[0]
        self.recent = (getattr(self, "recent", []) + [name])[-8:]
        try:
            action()
        except Exception as error:
            # Where a long run went wrong, and what the screen held then.
            raise AssertionError("event %d (%s, after %s) failed: %s\nvisible: %s; menus open: %d; "
                                 "active: %r; main: %s" % (
                                     sum(self.counts.values()) + 1, name, self.recent[:-1], error,
                                     [w.title() for w in self.app.visible_windows()],
                                     len(self.app.menus()), self.session.active_window(),
                                     self.app.main.dump())) from error
        self.counts[name] = self.counts.get(name, 0) + 1
        self.app.assert_running()

    def settled_rss(self):
        """Resident memory with only the main window on screen and active."""
        self.close_all()
        self.app.activate()
        time.sleep(1.0)
        return resident_kb(self.app.process.pid)

    def copied_text(self, title):
        self.text_keys(title, ["ctrl+a", "ctrl+c"])
        return wait_until(lambda: clipboard_text(self.session),
                          message="the clipboard to hold the text of %s" % title)

    def check_texts(self):
        for title in sorted(TEXT_BOXES):
            expected = TEXT_BOXES[title][0]
            copied = self.copied_text(title)
            self.test.assertEqual(copied, expected, "the text of %s has changed" % title)

    def check_windows(self):
        windows = top_level_windows(self.app)
        self.test.assertEqual(len(windows), WINDOW_COUNT, windows)
        self.test.assertEqual(sorted(w.id for w in windows),
                              sorted([self.app.main.id] + [w.id for w in self.windows.values()]))


class Soak(SessionTestCase):

    def test_random_events_leave_windows_texts_and_memory_as_they_were(self):
        driver = Driver(self, self.app, random.Random(SEED))
        driver.first_pass()
        driver.check_windows()
        driver.check_texts()
        before = driver.settled_rss()
        started = time.monotonic()
        for _ in range(EVENTS):
            driver.random_event()
        elapsed = time.monotonic() - started
        # Each text is read again through its window, shown once more.
        driver.check_texts()
        after = driver.settled_rss()
        self.app.assert_running()
        driver.check_windows()
        print("\nsoak: seed %d, %d events in %.0f s (%s); VmRSS %d kB after the first pass, "
              "%d kB at the end, growth %+d kB" % (
                  SEED, EVENTS, elapsed, ", ".join("%s %d" % kv for kv in sorted(driver.counts.items())),
                  before, after, after - before), file=sys.stderr)
        self.assertLess(after - before, RSS_GROWTH_LIMIT_KB,
                        "resident memory grew from %d kB to %d kB" % (before, after))


# The textbook's own code, in LeakSanitizer's frames.
OUR_FRAMES = re.compile(r"/(platform|forms|app)/[^ :]+\.(cpp|h)")


def leak_reports(log):
    """LeakSanitizer's report split into one block per leak."""
    blocks = re.split(r"\n(?=(?:Direct|Indirect) leak of )", log)
    return [b for b in blocks if re.match(r"(Direct|Indirect) leak of ", b)]


class LeaksUnderSanitizer(unittest.TestCase):
    """The sanitizer build through a short sequence of every kind of event,
    then "выход": LeakSanitizer reports at exit whatever was never freed."""

    def test_no_leak_of_ours_after_a_short_sequence(self):
        with open(xsession.binary(), "rb") as f:
            if b"__asan_init" not in f.read():
                self.skipTest("not a sanitizer build: %s" % xsession.binary())
        session = XSession(1280, 1024)
        self.addCleanup(session.stop)
        session.start()
        supp = os.path.join(ROOT, "tests", "lsan.supp")
        session.env["ASAN_OPTIONS"] = "detect_leaks=1:abort_on_error=0:exitcode=23"
        session.env["LSAN_OPTIONS"] = "suppressions=%s:print_suppressions=1" % supp
        session.env["UBSAN_OPTIONS"] = "print_stacktrace=1:halt_on_error=1"
        app = App(session, xsession.binary())
        self.addCleanup(app.stop)
        app.start()
        driver = Driver(self, app, random.Random(SEED))
        driver.first_pass()
        for _ in range(min(EVENTS, 40)):
            driver.random_event()
        driver.check_texts()
        driver.close_all()
        app.keys("Tab space")  # the "выход" button, after "теория"
        code = app.wait_exit(60)
        log = session.log("textbook") if code is None else self.whole_log(session)
        self.assertIsNotNone(code, "the program did not exit: %s" % log)
        ours = [b for b in leak_reports(log) if OUR_FRAMES.search(b)]
        self.assertEqual(ours, [], "leaks with frames of ours:\n" + "\n".join(ours))
        others = leak_reports(log)
        self.assertEqual(others, [], "leaks in system libraries without a reviewed suppression "
                         "in tests/lsan.supp:\n" + "\n".join(others))
        self.assertNotIn("ERROR: AddressSanitizer", log)
        self.assertNotIn("runtime error:", log)
        self.assertEqual(code, 0, log)

    @staticmethod
    def whole_log(session):
        with open(os.path.join(session.workdir, "textbook.log"), errors="replace") as f:
            return f.read()


if __name__ == "__main__":
    xsession.main()
