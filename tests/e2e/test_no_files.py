"""The textbook touches no file: run under strace through every command of
the main window and every option of the contents window, it creates,
writes, renames or removes nothing, opens for reading only the system's
libraries, plugins, fonts, locale and X11 files, runs no other program, and
talks to nothing but the X server and the session bus."""

import os
import random
import re
import shutil
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import xsession  # noqa: E402
from xsession import (CONTEXT, MENU_BAR, MAIN_TITLE, TITLES, App, XSession, _spawn, _stop,  # noqa: E402
                      wait_until)
from test_soak import Driver  # noqa: E402

# What the program may open for reading, each reviewed:
SYSTEM_READS = [
    # The dynamic loader's cache and the shared libraries, Qt's among them;
    # Qt's plugins (platform, input contexts, image formats, styles) live
    # under the same multiarch directory.
    "/etc/ld.so.cache",
    "/lib/x86_64-linux-gnu/",
    "/usr/lib/x86_64-linux-gnu/",
    # libc's message catalogues and locale data, for the Russian interface.
    "/usr/lib/locale/",
    "/usr/share/locale/",
    # fontconfig's configuration and caches, and the font files themselves.
    "/etc/fonts/",
    "/usr/share/fontconfig/",
    "/usr/share/fonts/",
    "/usr/local/share/fonts/",
    "/var/cache/fontconfig/",
    # X11: keyboard maps for xkbcommon and the system's cursor themes.
    "/usr/share/X11/",
    "/usr/share/icons/",
    # The process's own view of itself (memory maps), read by the
    # sanitizer builds.
    "/proc/self/",
    # CPU count and caches, read by glibc and Qt's thread pool.
    "/sys/devices/system/cpu/",
    # The kernel's overcommit policy, read by glibc's malloc the first time
    # it gives memory of a thread's heap back (the font reader's, say).
    "/proc/sys/vm/overcommit_memory",
    # Qt's own data: logging rules (qtlogging.ini), none installed.
    "/usr/share/qt6/",
    # libXcursor's search path for cursor themes goes through pixmaps too.
    "/usr/share/pixmaps/",
]
# Files in the home directory that system libraries read on every program's
# behalf, reviewed: fontconfig's user configuration and libXcursor's cursor
# settings (X resources and user cursor themes), all read-only desktop
# settings that the textbook's windows are expected to follow.
HOME_READS = [
    ".fonts.conf", ".fonts.conf.d", ".config/fontconfig/", ".fonts/", ".local/share/fonts/",
    ".cache/fontconfig/", ".fontconfig/",  # read only; any write is caught as a write
    ".Xdefaults", ".icons/", ".local/share/icons/",
]
# The X server's socket, named or abstract.
X11_SOCKET = re.compile(r'sun_path=@?"/tmp/\.X11-unix/X\d+"')

WRITE_CALLS = {"creat", "mkdir", "mkdirat", "rmdir", "rename", "renameat", "renameat2", "unlink",
               "unlinkat", "link", "linkat", "symlink", "symlinkat", "truncate", "chmod",
               "fchmodat", "chown", "lchown", "fchownat", "utime", "utimes", "utimensat",
               "futimesat", "mknod", "mknodat", "setxattr", "lsetxattr", "removexattr",
               "lremovexattr", "bind", "listen"}
WRITE_FLAGS = re.compile(r"O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_APPEND|O_TMPFILE")
CALL = re.compile(r"^(\w+)\((.*)\)\s+=\s+(.*)$")
QUOTED = re.compile(r'"((?:[^"\\]|\\.)*)"')


def session_bus_paths(env):
    """The session bus's socket as the environment names it (and the
    runtime directory's bus, where the desktop puts it)."""
    paths = set()
    for part in env.get("DBUS_SESSION_BUS_ADDRESS", "").split(";"):
        for key in ("path=", "abstract="):
            found = re.search(key + r"([^,]+)", part)
            if found:
                paths.add(found.group(1))
    if env.get("XDG_RUNTIME_DIR"):
        paths.add(os.path.join(env["XDG_RUNTIME_DIR"], "bus"))
    return paths


class Trace:
    """What strace -ff wrote for every process of the program."""

    def __init__(self, prefix, cwd, env, binary):
        self.cwd = cwd
        self.home = env.get("HOME", "/nonexistent")
        self.bus = session_bus_paths(env)
        self.binary = binary
        self.lines = []   # (process id, strace line)
        directory = os.path.dirname(prefix)
        for name in sorted(os.listdir(directory)):
            if name.startswith(os.path.basename(prefix) + "."):
                process = name.rsplit(".", 1)[1]
                with open(os.path.join(directory, name), errors="replace") as f:
                    self.lines += [(process, line.rstrip("\n")) for line in f]

    def absolute(self, path):
        return os.path.normpath(path if path.startswith("/") else os.path.join(self.cwd, path))

    def allowed_read(self, path):
        if any(path == p.rstrip("/") or path.startswith(p) for p in SYSTEM_READS):
            return True
        home = self.home.rstrip("/") + "/"
        if path.startswith(home):
            rest = path[len(home):]
            return any(rest == p.rstrip("/") or rest.startswith(p) for p in HOME_READS)
        # Qt looks for qt.conf and its plugin folders beside the program:
        # the program's own installation.
        return path.startswith(os.path.dirname(self.binary) + "/")

    def faults(self):
        """(kind, strace line) for everything the program must not do."""
        found = []
        for process, line in self.lines:
            call = CALL.match(line)
            if not call:
                continue
            name, args, result = call.group(1), call.group(2), call.group(3)
            paths = [self.absolute(p) for p in QUOTED.findall(args)]
            line = "[%s] %s" % (process, line)
            if name in ("mkdir", "mkdirat") and "EEXIST" in result:
                continue  # the directory was there: nothing is created
            if name in WRITE_CALLS:
                found.append(("creates, changes or removes a file" if name not in ("bind", "listen")
                              else "offers a socket", line))
            elif name in ("open", "openat", "openat2"):
                path = paths[0] if paths else "?"
                if WRITE_FLAGS.search(args):
                    found.append(("opens a file for writing", line))
                elif not self.allowed_read(path):
                    found.append(("reads a file outside the reviewed places", line))
            elif name in ("execve", "execveat"):
                if not paths or paths[0] != self.binary:
                    found.append(("runs another program", line))
            elif name == "socket":
                if "AF_UNIX" not in args:
                    found.append(("opens a socket other than a local one", line))
            elif name in ("connect", "sendto", "sendmsg") and "sun_path" in args:
                target = re.search(r'sun_path=@?"([^"]*)"', args)
                if not X11_SOCKET.search(args) and (not target or target.group(1) not in self.bus):
                    found.append(("talks to something other than the X server and the session bus",
                                  line))
            elif name in ("connect", "sendto") and "sa_family=AF_" in args:
                found.append(("talks to something other than the X server and the session bus", line))
        return found


class TracedApp(App):
    """The textbook started under strace; its windows are told by the
    textbook's own process id, strace's child."""

    def __init__(self, session, binary_path, prefix):
        super().__init__(session, binary_path)
        self.prefix = prefix
        self.pid = None
        self.strace = None

    def start(self, wait_viewable=True):
        # -ff: one file per process, so that no call is split across lines.
        argv = ["strace", "-f", "-ff", "-qq", "-s", "4096", "-o", self.prefix,
                "-e", "trace=%file,%network", "-e", "signal=none", self.binary]
        self.strace = _spawn(argv, self.session.env,
                             os.path.join(self.session.workdir, "textbook.log"),
                             cwd=self.session.workdir)
        self.process = self.strace

        # strace forks short-lived children of its own at start to probe
        # the kernel's ptrace; the program is the child running its binary.
        binary = os.path.realpath(self.binary)

        def traced_child():
            self.assert_running()
            try:
                with open("/proc/%d/task/%d/children" % (self.strace.pid, self.strace.pid)) as f:
                    children = [int(p) for p in f.read().split()]
            except OSError:
                return None
            for child in children:
                try:
                    if os.path.realpath("/proc/%d/exe" % child) == binary:
                        return child
                except OSError:
                    pass
            return None

        self.pid = wait_until(traced_child, message="strace to start the program")

        def main_window():
            self.assert_running()
            for w in self.windows():
                if w.title() == MAIN_TITLE and w.frame_extents() is not None and w.viewable():
                    return w
            return None

        try:
            self.main = wait_until(main_window, timeout=30, message="the main window under strace")
        except AssertionError as error:
            seen = ["%s pid=%s title=%r extents=%r viewable=%r" % (w.id, w.pid(), w.title(),
                                                                  w.frame_extents(), w.viewable())
                    for w in self.session.clients()]
            raise AssertionError("%s\ntraced pid %s; clients: %s\nopenbox: %s\ntextbook: %s"
                                 % (error, self.pid, seen, self.session.log("openbox"),
                                    self.session.log("textbook"))) from None
        return self

    def windows(self):
        return [w for w in self.session.clients() if w.pid() == self.pid]

    def menus(self):
        out = self.session.run("xdotool", "search", "--onlyvisible", "--pid", str(self.pid),
                               check=False)
        found = []
        for wid in re.findall(r"^\d+$", out, re.M):
            w = xsession.Window(self.session, int(wid))
            info = w.info()
            if info["override_redirect"] and info["map_state"] == "IsViewable":
                found.append(w)
        return found


# The four exit commands; each run ends with one of them.
EXITS = [
    ("выход button", "Tab space"),
    ("menu bar выход", "F10 |1 Right Right Return"),
    ("оглавление выход", "F10 |1 Up Return"),
    ("context menu выход", "Menu |1 Up Return"),
]


class NoFileTouched(unittest.TestCase):

    def run_traced(self, environment, every_command, exit_script):
        session = XSession(1280, 1024)
        self.addCleanup(session.stop)
        session.start()
        home = os.path.join(session.workdir, "home")
        os.mkdir(home)
        for name in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME",
                     "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS", "QT_IM_MODULE", "XMODIFIERS",
                     "XCOMPOSEFILE"):
            session.env.pop(name, None)
        session.env["HOME"] = home
        # Where Qt would put a runtime directory of its own: fresh, so that a
        # creation shows as one on every machine.
        session.env["TMPDIR"] = os.path.join(session.workdir, "tmp")
        os.mkdir(session.env["TMPDIR"])
        if environment == "desktop":
            runtime = os.path.join(session.workdir, "runtime")
            os.mkdir(runtime, 0o700)
            session.env["XDG_RUNTIME_DIR"] = runtime
            self.start_session_bus(session, os.path.join(runtime, "bus"))
        trace_dir = os.path.join(session.workdir, "trace")
        os.mkdir(trace_dir)
        prefix = os.path.join(trace_dir, "strace")
        app = TracedApp(session, xsession.binary(), prefix)
        self.addCleanup(lambda: _stop(app.strace) if app.strace else None)
        app.start()
        if every_command:
            driver = Driver(self, app, random.Random(1))
            driver.contents_button()
            for title in MENU_BAR:
                driver.menu_bar(title)
            driver.menu_bar("authors")
            driver.close_all()
            for title in list(CONTEXT) + ["authors"]:
                driver.context_menu(title)
            driver.close_all()
            driver.about_button()
            for index in range(6):
                driver.option(index)
            # Copying puts the text on the clipboard: an X selection, not a file.
            driver.text_keys(TITLES["vstpl"], ["ctrl+a", "ctrl+c"])
            driver.close_all()
        app.keys(exit_script)
        code = app.strace.wait(30)
        self.assertEqual(code, 0, session.log("textbook"))
        return Trace(prefix, session.workdir, session.env, xsession.binary())

    def start_session_bus(self, session, path):
        """A session bus of the desktop's kind, at the runtime directory's
        bus, where the desktop puts it and libdbus looks for it."""
        daemon = shutil.which("dbus-daemon")
        self.assertIsNotNone(daemon, "dbus-daemon is needed for the desktop session (package dbus-daemon)")
        bus = _spawn([daemon, "--session", "--nofork", "--address=unix:path=" + path],
                     session.env, os.path.join(session.workdir, "dbus.log"))
        self.addCleanup(_stop, bus)
        wait_until(lambda: os.path.exists(path), message="the session bus at %s" % path)
        session.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + path

    def check(self, trace):
        faults = trace.faults()
        self.assertTrue(any(line.startswith("openat(") for _, line in trace.lines),
                        "strace recorded no file call at all")
        if faults:
            report = {}
            for kind, line in faults:
                report.setdefault(kind, [])
                if line not in report[kind]:
                    report[kind].append(line)
            text = "\n".join("%s:\n    %s" % (kind, "\n    ".join(lines[:40]))
                             for kind, lines in sorted(report.items()))
            self.fail("the program touched files or talked to others:\n" + text)

    def test_every_command_touches_no_file(self):
        # A desktop session: the runtime directory and the session bus.
        exit_name, exit_script = EXITS[0]
        self.check(self.run_traced("desktop", True, exit_script))

    # A bare X session, as from a console or a kiosk, has no runtime
    # directory: Qt's xcb platform (its desktop services, looking for a
    # sandbox) then makes /tmp/runtime-USER and reads the user's name.
    # Open: nothing the program can ask of Qt avoids it; when it is mended
    # this test reports an unexpected success.
    @unittest.expectedFailure
    def test_every_command_touches_no_file_in_a_bare_session(self):
        exit_name, exit_script = EXITS[1]
        self.check(self.run_traced("bare", True, exit_script))

    def test_every_exit_command_touches_no_file(self):
        for exit_name, exit_script in EXITS[2:]:
            with self.subTest(exit=exit_name):
                self.check(self.run_traced("desktop", False, exit_script))


class TraceReading(unittest.TestCase):
    """The reading of strace's lines, on lines of the kinds it must catch."""

    def test_each_kind_of_fault_is_caught_and_allowed_calls_are_not(self):
        cases = [
            ('openat(AT_FDCWD, "/usr/lib/x86_64-linux-gnu/libQt6Core.so.6", O_RDONLY|O_CLOEXEC) = 3', None),
            ('openat(AT_FDCWD, "/home/u/.config/fontconfig/fonts.conf", O_RDONLY) = -1 ENOENT', None),
            ('connect(3, {sa_family=AF_UNIX, sun_path=@"/tmp/.X11-unix/X7"}, 20) = 0', None),
            ('openat(AT_FDCWD, "/home/u/.XCompose", O_RDONLY) = -1 ENOENT', "reads a file"),
            ('openat(AT_FDCWD, "notes.txt", O_RDONLY) = 4', "reads a file"),
            ('openat(AT_FDCWD, "/home/u/.cache/fontconfig/x.cache", O_RDWR|O_CREAT, 0666) = 5',
             "opens a file for writing"),
            ('mkdir("/tmp/runtime-u", 0700) = 0', "creates, changes or removes"),
            ('rename("/home/u/.cache/a.NEW", "/home/u/.cache/a") = 0', "creates, changes or removes"),
            ('unlink("/tmp/x") = 0', "creates, changes or removes"),
            ('execve("/usr/bin/dbus-launch", ["dbus-launch"], 0x7ffe /* 4 vars */) = 0',
             "runs another program"),
            ('socket(AF_INET, SOCK_STREAM, IPPROTO_IP) = 3', "a socket other than a local one"),
            ('connect(6, {sa_family=AF_UNIX, sun_path="/var/run/nscd/socket"}, 110) = -1 ENOENT',
             "talks to something other"),
            ('connect(7, {sa_family=AF_UNIX, sun_path="/run/user/1000/bus"}, 110) = 0', None),
        ]
        trace = Trace.__new__(Trace)
        trace.cwd, trace.home, trace.binary = "/tmp/work", "/home/u", "/opt/textbook"
        trace.bus = {"/run/user/1000/bus"}
        for line, kind in cases:
            with self.subTest(line=line):
                trace.lines = [("1", line)]
                faults = trace.faults()
                if kind is None:
                    self.assertEqual(faults, [])
                else:
                    self.assertEqual(len(faults), 1, faults)
                    self.assertIn(kind, faults[0][0])


if __name__ == "__main__":
    xsession.main()
