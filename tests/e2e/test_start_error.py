"""Starts that cannot build their windows, end to end, each in a test build
of its own (the case is named after the binary on the command line):

  broken    the second window's definition is malformed: the standard error
            box comes up with no window of the textbook on screen, and once
            it is dismissed the program ends with exit code 1;
  nomemory  building the windows runs out of memory: one line on standard
            error saying so, and exit code 1.

Never a crash or Qt's abort."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import xsession  # noqa: E402
from xsession import App, XSession, _spawn, dialogs_of, wait_until  # noqa: E402

BOX_TITLE = "textbook"
CASE = None


class StartThatCannotBuildItsWindows(unittest.TestCase):

    def setUp(self):
        self.session = XSession().start()
        self.addCleanup(self.session.stop)
        # As a desktop session has it; Qt warns without one.
        runtime = os.path.join(self.session.workdir, "runtime")
        os.mkdir(runtime, 0o700)
        self.session.env["XDG_RUNTIME_DIR"] = runtime
        self.app = App(self.session, xsession.binary())
        self.addCleanup(self.app.stop)
        # Standard output and error together: the program writes nothing
        # on standard output.
        self.output_path = os.path.join(self.session.workdir, "textbook.log")
        self.app.process = _spawn([self.app.binary], self.session.env, self.output_path,
                                  cwd=self.session.workdir)

    def test_the_start_ends_with_exit_code_1(self):
        if CASE == "broken":
            self.check_error_box()
        else:
            self.check_one_line()

    def check_error_box(self):
        app = self.app

        def box():
            if app.process.poll() is not None:
                raise AssertionError("exited with %s before any box" % app.process.returncode)
            found = [w for w in dialogs_of(app, BOX_TITLE) if w.frame_extents()]
            return found[0] if found else None

        error_box = wait_until(box, message="the error box")
        # Only the box: no window of the textbook was shown.
        self.assertEqual([w.id for w in app.visible_windows()], [error_box.id])
        app.activate(error_box)
        self.session.run("xdotool", "key", "--clearmodifiers", "Return")
        self.assertEqual(app.wait_exit(xsession.EXIT_TIMEOUT), 1)

    def check_one_line(self):
        self.assertEqual(self.app.wait_exit(xsession.EXIT_TIMEOUT), 1)
        with open(self.output_path, encoding="utf-8") as f:
            lines = f.read().splitlines()
        self.assertEqual(len(lines), 1, lines)
        self.assertIn("not enough memory", lines[0])


if __name__ == "__main__":
    CASE = sys.argv.pop() if sys.argv[-1] in ("broken", "nomemory") else None
    if CASE is None:
        sys.exit("name the case: broken or nomemory")
    xsession.main()
