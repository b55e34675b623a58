"""Qt still tells a screen reader too little, on plain Qt with none of the
textbook's code: a hidden window that is shown is told "showing" but never
"visible", and Left out of a submenu moves the highlight to its entry with
no focus event. The day Qt tells them itself, the textbook's own telling
can go.

Runs under its own D-Bus session (CTest starts it through dbus-run-session)."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import xsession  # noqa: E402
from xsession import XSession, _spawn, _stop, wait_until  # noqa: E402


class QtTellsTooLittle(unittest.TestCase):
    """One session, bus and probe for both cases: a reader's connection is
    to the bus it started with."""

    @classmethod
    def setUpClass(cls):
        if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
            raise AssertionError("no D-Bus session: run under dbus-run-session")
        cls.session = XSession().start()
        cls.addClassCleanup(cls.session.stop)
        os.environ["DISPLAY"] = cls.session.display_name
        cls.session.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        bus = _spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], cls.session.env,
                     os.path.join(cls.session.workdir, "atspi.log"))
        cls.addClassCleanup(_stop, bus)
        import pyatspi
        from gi.repository import GLib
        cls.context = GLib.MainContext.default()
        cls.seen = []

        def record(event):
            try:
                cls.seen.append((event.type, event.source.name, event.detail1))
            except Exception:  # a source gone while the event was on its way
                pass

        kinds = ("object:state-changed:showing", "object:state-changed:visible", "object:state-changed:focused")
        pyatspi.Registry.registerEventListener(record, *kinds)
        cls.probe = _spawn([xsession.binary()], cls.session.env, os.path.join(cls.session.workdir, "probe.log"))
        cls.addClassCleanup(_stop, cls.probe)

    def tearDown(self):
        self.session.run("xdotool", "key", "--clearmodifiers", "Escape", "Escape", "Escape")

    def pump(self):
        while self.context.iteration(False):
            pass

    def told(self, kind, name, since=0):
        self.pump()
        return [e for e in self.seen[since:] if e[0] == kind and e[1] == name and e[2] == 1]

    def test_a_shown_window_is_told_showing_but_not_visible(self):
        wait_until(lambda: self.told("object:state-changed:showing", "later"), message="'later' told showing")
        # Anything told with it has come by the time a key's answer has.
        window = wait_until(lambda: next((w for w in self.session.clients() if w.title() == "probe"), None),
                            message="the probe's window")
        mark = len(self.seen)
        self.session.run("xdotool", "windowactivate", "--sync", window.hex)
        self.session.run("xdotool", "key", "--clearmodifiers", "alt+m")
        wait_until(lambda: self.told("object:state-changed:focused", "entry", mark), message="the menu open")
        if self.told("object:state-changed:visible", "later"):
            self.fail("Qt now tells a shown window visible: announceShown in platform/styles/announce.cpp, "
                      "and its call in platform/kernel/form.cpp, can go")

    def test_left_out_of_a_submenu_tells_no_focus(self):
        window = wait_until(lambda: next((w for w in self.session.clients() if w.title() == "probe"), None),
                            message="the probe's window")
        self.session.run("xdotool", "windowactivate", "--sync", window.hex)
        self.session.run("xdotool", "key", "--clearmodifiers", "alt+m")
        wait_until(lambda: self.told("object:state-changed:focused", "entry"), message="the menu's entry")
        self.session.run("xdotool", "key", "--clearmodifiers", "Right")
        wait_until(lambda: self.told("object:state-changed:focused", "inner"), message="the submenu's item")
        mark = len(self.seen)
        self.session.run("xdotool", "key", "--clearmodifiers", "Left")
        # The menu answers the next key: by then a focus event for Left has come.
        self.session.run("xdotool", "key", "--clearmodifiers", "Right")
        wait_until(lambda: self.told("object:state-changed:focused", "inner", mark), message="the submenu again")
        before_right = self.seen[mark:]
        back = [e for e in before_right[:next(i for i, e in enumerate(before_right)
                                               if e[1] == "inner" and e[2] == 1)]
                if e[0] == "object:state-changed:focused" and e[1] == "entry" and e[2] == 1]
        if back:
            self.fail("Qt now tells the entry focused when Left leaves its submenu: the focus event in "
                      "TSubmenu::keyPressEvent (platform/controls/menus.cpp) can go")


if __name__ == "__main__":
    xsession.main()
