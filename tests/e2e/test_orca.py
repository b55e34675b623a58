"""What a screen reader says: Debian's Orca runs on the textbook, with
speech-dispatcher's dummy output and a home of its own, and is driven by
keys as a blind pupil would. Orca writes everything it would say into its
debug file; the test waits on those words, never on the clock.

Runs under its own D-Bus session (CTest starts it through dbus-run-session).
Each case has its own display, accessibility bus, Orca and textbook: Orca's
key handling goes through the accessibility registry, which serves one
display."""

import glob
import json
import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import xsession  # noqa: E402
from xsession import (MENU_BAR, OPTION_CAPTIONS, TITLES, WINDOWS, App, XSession,  # noqa: E402
                      _spawn, _stop, wait_until)

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
CONTENT = os.path.join(ROOT, "content")
ORCA = "/usr/bin/orca"
# Orca takes its time over a new window: it walks it before it speaks.
SPEECH_TIMEOUT = 20.0
# Orca, started with its debug file written a line at a time: Orca opens it
# with a block's buffer, so that its last words would sit in the buffer
# while it waits for the next event.
LINE_BUFFERED_ORCA = """
import builtins, runpy, sys
debug_file = sys.argv[sys.argv.index("--debug-file") + 1]
plain_open = builtins.open
def open_for_orca(file, mode="r", *args, **kwargs):
    if file == debug_file and "w" in mode:
        kwargs["buffering"] = 1
    return plain_open(file, mode, *args, **kwargs)
builtins.open = open_for_orca
sys.argv = sys.argv[1:]
runpy.run_path(sys.argv[0], run_name="__main__")
"""
SPOKEN = re.compile(r"^\S+ - SPEECH OUTPUT: '(.*)'\s*[\[{]", re.M)

# "теория" in the main window, "оглавление" in the context menu and the
# menu bar, the contents window's group.
THEORY = WINDOWS["Form1"]["buttons"][1]["caption"]
GROUP = WINDOWS["teor"]["group"]


def definition(window):
    """A window's definition, by the window's name."""
    for path in glob.glob(os.path.join(ROOT, "forms", "*.json")):
        with open(path, encoding="utf-8") as f:
            found = json.load(f)
        if found.get("name") == window:
            return found
    raise AssertionError("no definition of %s" % window)


def controls(node):
    for control in node.get("controls", []):
        yield control
        yield from controls(control)


def option_centre(n):
    """Where option n (from 0) of the contents window is, in its client area."""
    group = definition("teor")["controls"][0]
    option = group["controls"][n]
    return group["Left"] + option["Left"] + 24, group["Top"] + option["Top"] + option["Height"] // 2


def picture_name(window):
    return next(c["AccessibleName"] for c in controls(definition(window)) if c["class"] == "TImage")


def stored_lines(name):
    with open(os.path.join(CONTENT, name), encoding="utf-8") as f:
        return f.read().split("\n")


class Orca:
    """Orca on a session, speaking to speech-dispatcher's dummy module, with
    its settings, caches and the speech server's socket in a home of its own
    under the session's directory."""

    def __init__(self, session):
        self.session = session
        home = os.path.join(session.workdir, "orca-home")
        dirs = {name: os.path.join(home, name) for name in ("config", "data", "cache", "runtime", "logs")}
        for path in dirs.values():
            os.makedirs(path, mode=0o700, exist_ok=True)
        # The speech server, started here rather than spawned by Orca's
        # client, with the dummy module only, playing into ALSA's null
        # device: a test machine has no sound card.
        self.speech_config = os.path.join(dirs["config"], "speech-dispatcher")
        os.makedirs(os.path.join(self.speech_config, "modules"))
        with open(os.path.join(self.speech_config, "speechd.conf"), "w") as f:
            f.write('AudioOutputMethod "alsa"\nAudioALSADevice "null"\n'
                    'AddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\n')
        self.speech_socket = os.path.join(dirs["runtime"], "speech-dispatcher", "speechd.sock")
        self.logs = dirs["logs"]
        self.env = dict(session.env, HOME=home, XDG_CONFIG_HOME=dirs["config"], XDG_DATA_HOME=dirs["data"],
                        XDG_CACHE_HOME=dirs["cache"], XDG_RUNTIME_DIR=dirs["runtime"],
                        GSETTINGS_BACKEND="memory", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        self.debug_file = os.path.join(session.workdir, "orca-debug.out")
        self.process = None
        self.speech = None

    def start(self):
        self.speech = _spawn(["speech-dispatcher", "--run-single", "--timeout", "0",
                              "--communication-method", "unix_socket", "--socket-path", self.speech_socket,
                              "--config-dir", self.speech_config, "--log-dir", self.logs],
                             self.env, os.path.join(self.session.workdir, "speechd.log"))
        wait_until(lambda: os.path.exists(self.speech_socket), message="the speech server's socket")
        # Not --replace: that would end any Orca of this user, a real one
        # or another test's. Orca runs once a user, so this fails with its
        # own message where another is running.
        self.process = _spawn(["/usr/bin/python3", "-c", LINE_BUFFERED_ORCA, ORCA,
                               "--debug-file", self.debug_file], self.env,
                              os.path.join(self.session.workdir, "orca.log"))
        self.wait_for("Screen reader on", since=0)
        return self

    def stop(self):
        for process in (self.process, self.speech):
            if process is not None:
                _stop(process)

    def spoken(self):
        """Everything Orca has said so far, one utterance an item."""
        try:
            with open(self.debug_file, encoding="utf-8", errors="replace") as f:
                return SPOKEN.findall(f.read())
        except FileNotFoundError:
            return []

    def mark(self):
        return len(self.spoken())

    def wait_for(self, *phrases, since):
        """Waits until Orca has said each phrase, in this order, since the
        mark; returns what it said from the mark on."""
        def heard():
            if self.process.poll() is not None:
                raise AssertionError("Orca exited: %s" % self.session.log("orca"))
            said = self.spoken()[since:]
            at = 0
            for phrase in phrases:
                at = next((i + 1 for i in range(at, len(said)) if phrase in said[i]), None)
                if at is None:
                    return None
            return said
        try:
            return wait_until(heard, timeout=SPEECH_TIMEOUT, message="Orca to say %r" % (phrases,))
        except AssertionError:
            raise AssertionError("Orca did not say %r; it said %r" % (phrases, self.spoken()[since:]))


class ScreenReaderSession(unittest.TestCase):
    """A display with a window manager, its accessibility bus, Orca and the
    textbook, for one case."""

    def setUp(self):
        if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
            raise AssertionError("no D-Bus session: run under dbus-run-session")
        if not os.access(ORCA, os.X_OK):
            raise AssertionError("Orca is not installed (tools/setup.sh test installs it)")
        self.session = XSession()
        self.addCleanup(self.session.stop)
        self.session.start()
        bus = _spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], self.session.env,
                     os.path.join(self.session.workdir, "atspi.log"))
        self.addCleanup(_stop, bus)
        self.orca = Orca(self.session)
        self.addCleanup(self.orca.stop)
        self.orca.start()
        # Qt's bridge on from the start, as with a desktop's accessibility
        # switched on: left to the screen reader's switch on the bus, it comes
        # up a moment after the main window has taken the focus.
        self.session.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        mark = self.orca.mark()
        self.app = App(self.session, xsession.binary()).start()
        self.addCleanup(self.app.stop)
        self.orca.wait_for(TITLES["Form1"] + " frame", THEORY + " push button", since=mark)

    def press(self, keys, *phrases):
        """Types keys (xdotool names, space separated) into whatever has the
        keyboard and waits until Orca has said the phrases; returns what it
        said meanwhile."""
        mark = self.orca.mark()
        for key in keys.split():
            self.session.run("xdotool", "key", "--clearmodifiers", key)
        return self.orca.wait_for(*phrases, since=mark)

    def quiet_after(self, keys, *phrases):
        """As press, then what Orca says after the phrases up to the next
        utterance that answers a plain Shift press (Orca echoes the key
        by name): so that something left unsaid can be told from something
        not said yet."""
        said = self.press(keys, *phrases)
        mark = self.orca.mark()
        self.session.run("xdotool", "key", "shift")
        later = self.orca.wait_for("shift", since=mark)
        return said + later[:-1]


class WhatOrcaSays(ScreenReaderSession):

    def test_buttons_by_name_and_role_in_their_tab_order(self):
        # теория → выход → о программе, each a push button.
        self.press("Tab", "выход push button")
        self.press("Tab", "о программе push button")
        self.press("shift+Tab", "выход push button")

    def test_menus_are_menus_and_leaving_a_submenu_is_heard(self):
        said = self.press("F10", "оглавление")
        self.assertIn("menu", said[-1], said)
        self.press("Down", "введение")
        self.press("Down Down Down", "Элементы")
        said = self.press("Right", "Инспектор объектов")
        # Back out of the submenu: the entry it opened from, as a menu.
        said = self.press("Left", "Элементы")
        self.assertIn("menu", said[-1], said)
        # F10 with the bar open closes it; the keys are on "теория" again.
        self.press("F10", THEORY + " push button")

    def test_the_context_menu_opens_on_its_first_item(self):
        for key in ("Menu", "shift+F10"):
            with self.subTest(key=key):
                said = self.press(key, "оглавление")
                self.assertIn("menu", [s for s in said if "оглавление" in s][0], said)
                self.press("Escape", THEORY + " push button")

    def test_the_contents_window_tells_the_way_on_and_its_group_once(self):
        # A first visit from the keyboard: the window says how to go on.
        said = self.press("space", "Оглавление dialog")
        self.assertIn("F10", said[-1], said)
        self.assertIn("мыш", said[-1], said)
        # A chapter chosen with the mouse, as the window says.
        contents = wait_until(lambda: self.app.session.active_window(), message="the contents window active")
        x, y = option_centre(1)
        self.session.run("xdotool", "mousemove", "--window", contents.hex, str(x), str(y), "click", "1")
        self.orca.wait_for(TITLES[WINDOWS["teor"]["options"][1]["shows"]] + " read only text", since=0)
        # The chapter closed, the contents window is in front again; shown
        # again from the main window, the same. Coming into the group, its
        # name is said once; a move inside it does not say it again.
        for keys, window in (("Escape", "Оглавление dialog"), ("Escape space", "Оглавление dialog")):
            said = self.press(keys, window, GROUP, "radio button")
            self.assertEqual(sum(GROUP in s for s in said), 1, said)
            for move in ("Down", "Down", "Up"):
                said = self.quiet_after(move, "radio button")
                self.assertFalse([s for s in said if GROUP in s], said)
                self.assertTrue([s for s in said if any(c in s for c in OPTION_CAPTIONS)], said)

    def test_a_chapter_is_read_line_by_line_and_escape_closes_it(self):
        lines = stored_lines("gl1.txt")
        self.press(MENU_BAR[TITLES["gl1"]].replace("|1 ", "").replace("|2 ", ""),
                   TITLES["gl1"] + " dialog", "read only text", lines[0].strip())
        # Down to the first line with words after the first one.
        steps = next(i for i in range(1, len(lines)) if lines[i].strip())
        self.press(" ".join(["Down"] * steps), lines[steps].strip()[:40])
        self.press("Escape", TITLES["Form1"] + " frame", THEORY + " push button")

    def test_a_chapter_shown_after_another_is_there_to_review(self):
        # Orca walks the program's windows when one closes, and reads the
        # hidden ones' states as it goes: the next chapter, shown for the
        # first time, must still be found visible by review.
        self.press(MENU_BAR[TITLES["gl1"]].replace("|1 ", ""), TITLES["gl1"] + " dialog")
        self.press("Escape", THEORY + " push button")
        self.press(MENU_BAR[TITLES["gl2"]].replace("|1 ", ""), TITLES["gl2"] + " dialog")
        said = self.press("KP_Subtract", "Entering flat review")
        self.assertNotIn("blank", said, said)
        # The picture is the lowest line of the review.
        self.press("Insert+KP_Page_Up", picture_name("gl2"))


if __name__ == "__main__":
    xsession.main()
