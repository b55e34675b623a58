"""What plain Qt does at start, on a real X server in a fresh process, for
the textbook's start-up steps that work around it: each case fails once Qt
(or fontconfig, or libdbus under Qt) no longer does what the step is for,
and names the step that can go. The probe (tests/qt_start.cpp) has none of
the textbook's code; it tells the changes it saw to the environment and
the locale, and marks its steps in the trace of the files it reads."""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import xsession  # noqa: E402
from xsession import XSession, _spawn, _stop, wait_until  # noqa: E402

START_UP = "prepareStart in platform/kernel/startup.cpp"
STEP = re.compile(r'^(\d+) +access\("/textbook-probe/([\w-]+)"')
CALL = re.compile(r'^(\d+) +(\w+)\((.*)$')
PATH = re.compile(r'"((?:[^"\\]|\\.)*)"')


class Trace:
    """strace -f's lines of one run, in the order the calls were made, cut
    at the probe's steps."""

    def __init__(self, path):
        with open(path, errors="replace") as f:
            self.lines = [line.rstrip("\n") for line in f]
        self.steps = {}
        for index, line in enumerate(self.lines):
            found = STEP.match(line)
            if found:
                self.steps[found.group(2)] = index

    def calls(self, names, start=None, end=None):
        """(process or thread id, call, first path) of the calls named,
        between two steps (the whole run by default)."""
        first = self.steps[start] if start else 0
        last = self.steps[end] if end else len(self.lines)
        found = []
        for line in self.lines[first:last]:
            call = CALL.match(line)
            if call and call.group(2) in names:
                path = PATH.search(call.group(3))
                found.append((call.group(1), call.group(2), path.group(1) if path else ""))
        return found

    def opened(self, start=None, end=None):
        return [(pid, path) for pid, _, path in self.calls(("open", "openat"), start, end)]


class QtStart(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.session = XSession()
        cls.session.start()

    @classmethod
    def tearDownClass(cls):
        cls.session.stop()

    def start(self, *args, env=None, key=False):
        """Runs the probe under strace in a clean environment (a home of
        its own, no session bus, no input method named, LANG=C.UTF-8) with
        `env` over it; returns (its output lines, the trace)."""
        work = self.session.workdir
        run = len([name for name in os.listdir(work) if name.startswith("run-")])
        folder = os.path.join(work, "run-%d" % run)
        home = os.path.join(folder, "home")
        os.makedirs(home)
        self.home = home
        runtime = os.path.join(folder, "runtime")
        os.mkdir(runtime, 0o700)
        environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "DISPLAY": self.session.display_name,
                       "HOME": home, "XDG_RUNTIME_DIR": runtime, "LANG": "C.UTF-8",
                       # A sanitizer build's leak check cannot run under strace.
                       "ASAN_OPTIONS": "detect_leaks=0"}
        environment.update(env or {})
        environment = {name: value for name, value in environment.items() if value is not None}
        trace_path = os.path.join(folder, "trace")
        log = os.path.join(folder, "probe.log")
        argv = ["strace", "-f", "-qq", "-s", "1024", "-o", trace_path,
                "-e", "trace=%file,%process", "-e", "signal=none", xsession.binary()] + list(args)
        if key:
            argv.append("--key")
        process = _spawn(argv, environment, log, cwd=folder)
        self.addCleanup(_stop, process)

        def output():
            with open(log, errors="replace") as f:
                return f.read()

        if key:
            wait_until(lambda: process.poll() is not None or "ready\n" in output(),
                       message="the probe's window")
            self.assertIsNone(process.poll(), output())
            window = wait_until(lambda: next((w for w in self.session.clients() if w.pid() is not None
                                              and w.title() == "qt-start"), None),
                                message="the probe's window to be managed")
            self.session.run("xdotool", "windowactivate", "--sync", window.hex)
            self.session.run("xdotool", "key", "--clearmodifiers", "Down")
        code = process.wait(30)
        self.assertEqual(code, 0, output())
        return output().splitlines(), Trace(trace_path)

    # -- the environment and the locale, before Qt starts ---------------

    def test_qt_sets_the_locale_from_the_environment_as_it_starts(self):
        lines, _ = self.start()
        # The probe's own setlocale sees every call, Qt's and its libraries'.
        calls = [line for line in lines if line.startswith("setlocale ")]
        if not calls:
            self.fail("Qt no longer sets the C library's locale as it starts: the setlocale ahead "
                      "of it in %s does what Qt no longer does, and can go" % START_UP)
        self.assertEqual(calls, ['setlocale LC_ALL ""'], lines)
        self.assertIn("locale before: C", lines)
        self.assertIn("locale after: C.UTF-8", lines)

    def test_qt_changes_the_environment_only_to_take_a_launchers_start_up_id(self):
        # What the font reader, reading the environment meanwhile, would see
        # change under it.
        for launcher_id in (None, "probe-launch_TIME1234"):
            with self.subTest(launcher_id=launcher_id):
                lines, _ = self.start(env={"DESKTOP_STARTUP_ID": launcher_id})
                changes = [line for line in lines if re.match(r"(setenv|unsetenv|putenv|clearenv)\b", line)]
                if launcher_id and not changes:
                    self.fail("Qt no longer takes DESKTOP_STARTUP_ID out of the environment as it "
                              "starts: the font reader may start with a launcher's id too, and "
                              "the DESKTOP_STARTUP_ID condition in %s can go" % START_UP)
                expected = ["unsetenv DESKTOP_STARTUP_ID"] if launcher_id else []
                self.assertEqual(changes, expected,
                                 "Qt changes the environment as it starts, while the font reader "
                                 "started in %s may be reading it: start the reader only where "
                                 "Qt leaves the environment alone" % START_UP)

    def test_the_default_input_method_reads_compose_files_at_the_first_key(self):
        for input_method in (None, "none"):
            with self.subTest(QT_IM_MODULE=input_method):
                _, trace = self.start(env={"QT_IM_MODULE": input_method}, key=True)
                compose = [path for _, path in trace.opened("ready")
                           if re.search(r"/X11/locale/.*[Cc]ompose|\.XCompose$", path)]
                if input_method is None:
                    if not compose:
                        self.fail("Qt's default input method no longer reads compose files: "
                                  "QT_IM_MODULE=none in %s can go" % START_UP)
                    self.assertIn(os.path.join(self.home, ".XCompose"), compose)
                else:
                    self.assertEqual(compose, [], "QT_IM_MODULE=none no longer keeps Qt from "
                                     "reading compose files: %s must name none otherwise" % START_UP)

    def test_with_no_session_bus_libdbus_starts_one_unless_the_address_is_disabled(self):
        for address in (None, "disabled:"):
            with self.subTest(DBUS_SESSION_BUS_ADDRESS=address):
                lines, trace = self.start(env={"DBUS_SESSION_BUS_ADDRESS": address})
                launched = [path for _, call, path in trace.calls(("execve", "execveat"))
                            if path != xsession.binary()]
                if address is None:
                    if not launched:
                        self.fail("With no session bus, Qt (its accessibility bridge through "
                                  "libdbus) no longer starts one: DBUS_SESSION_BUS_ADDRESS="
                                  "disabled: in %s can go" % START_UP)
                    self.assertTrue(all(path.endswith("/dbus-launch") for path in launched), launched)
                else:
                    self.assertEqual(launched, [], "an address of no known kind no longer keeps "
                                     "libdbus from starting a bus: %s must find another" % START_UP)

    # -- the font configuration -------------------------------------------

    def test_qt_reads_the_font_configuration_at_the_first_text_measured(self):
        _, trace = self.start()
        main = trace.lines[trace.steps["first-text"]].split()[0]
        during_start = [path for _, path in trace.opened("qt-starts", "qt-started") if is_font_configuration(path)]
        at_first_text = [(pid, path) for pid, path in trace.opened("first-text", "window")
                         if is_font_configuration(path)]
        if during_start or not at_first_text:
            self.fail("Qt no longer reads the font configuration at the first text measured "
                      "(read while Qt starts: %r): the font reader beside Qt's start, "
                      "platform::startFontConfig in platform/system/fontconfig.cpp, can go"
                      % during_start[:3])
        self.assertIn((main, "/etc/fonts/fonts.conf"), at_first_text)

    def test_qt_takes_the_font_configuration_read_beforehand(self):
        _, trace = self.start("--warm-fonts")
        by_reader = [path for _, path in trace.opened("qt-starts", "first-text") if is_font_configuration(path)]
        self.assertIn("/etc/fonts/fonts.conf", by_reader, "the probe's reader read no configuration")
        again = [path for _, path in trace.opened("first-text", "window") if is_font_configuration(path)]
        self.assertEqual(again, [], "Qt reads the font configuration again at the first text "
                         "though it was read: the font reader in platform/system/fontconfig.cpp "
                         "buys nothing, and can go")

    # -- Qt's image plugins -----------------------------------------------

    def test_the_styles_toolbar_arrows_are_read_through_the_image_plugins(self):
        lines, trace = self.start()
        self.assertIn("arrows: drawn", lines)
        plugins = [path for _, path in trace.opened("style-icons", "window-icon") if is_image_plugin(path)]
        if not plugins:
            self.fail("Qt's style no longer reads its toolbar arrows through the image plugins: "
                      "TStyle::standardIcon in platform/styles/style.cpp can go")

    def test_an_icon_file_is_read_through_the_image_plugins(self):
        lines, trace = self.start("--no-style-icons")
        self.assertIn("icon: 32x32", lines)
        plugins = [path for _, path in trace.opened("window-icon", "icons-read") if is_image_plugin(path)]
        if not plugins:
            self.fail("Qt no longer reads an icon file through its image plugins: decodeIcon in "
                      "platform/styles/icon.cpp can go, for QImage::fromData")
        self.assertTrue(any(path.endswith("/libqico.so") for path in plugins), plugins)

    # -- the fatal message ------------------------------------------------

    def test_a_failed_platform_says_no_platform_plugin_could_be_initialized(self):
        for platform, display in (("no-such-platform", self.session.display_name), ("xcb", ":9999")):
            with self.subTest(platform=platform, display=display):
                env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "DISPLAY": display,
                       "QT_QPA_PLATFORM": platform, "HOME": self.session.workdir}
                log = os.path.join(self.session.workdir, "fatal-%s.log" % platform)
                process = _spawn([xsession.binary(), "--fatal"], env, log)
                self.addCleanup(_stop, process)
                self.assertEqual(process.wait(30), 3, "Qt's platform started, or Qt gave no fatal message")
                with open(log, errors="replace") as f:
                    fatal = [line for line in f.read().splitlines() if line.startswith("fatal: ")]
                self.assertEqual(len(fatal), 1, fatal)
                self.assertIn("no Qt platform plugin could be initialized", fatal[0],
                              "Qt's fatal message at a failed platform says it otherwise now: "
                              "holdWhileStarting in platform/kernel/application.cpp passes it on "
                              "with Qt's advice to reinstall; match Qt's new words")


def is_font_configuration(path):
    return path.startswith(("/etc/fonts/", "/usr/share/fontconfig/"))


def is_image_plugin(path):
    return "/plugins/imageformats/" in path or path.startswith("/usr/share/mime/")


if __name__ == "__main__":
    xsession.main()
