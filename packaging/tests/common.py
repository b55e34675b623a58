"""What the packaging tests share: an install of the build into a scratch
root, and readers for what ends up there."""

import glob
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

PREFIX = "usr"
MAIN_TITLE = "электронный учебник"


def run(argv, **kwargs):
    """Runs a tool and returns its exit status and its output (both
    streams), which also goes to our own output for the test log."""
    result = subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, timeout=120, **kwargs)
    out = result.stdout.decode("utf-8", "replace")
    sys.stdout.write("$ %s\n%s" % (" ".join(argv), out))
    sys.stdout.flush()
    return result.returncode, out


def scratch_dir(test, prefix):
    path = tempfile.mkdtemp(prefix=prefix)
    test.addCleanup(shutil.rmtree, path, True)
    return path


def install(test, build_dir):
    """cmake --install of the build under /usr into a scratch root, as the
    package lays it out; returns the root."""
    root = scratch_dir(test, "textbook-install-")
    env = dict(os.environ, DESTDIR=root)
    status, out = run(["cmake", "--install", build_dir, "--prefix", "/" + PREFIX], env=env)
    test.assertEqual(status, 0, "cmake --install failed")
    return root


def only(test, pattern):
    """The one file that matches pattern."""
    found = glob.glob(pattern)
    test.assertEqual(len(found), 1, "expected exactly one %s, found %r" % (pattern, found))
    return found[0]


def desktop_entry(path):
    """The keys of the [Desktop Entry] group, localised ones as "Name[en]"."""
    keys = {}
    group = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            if line.startswith("["):
                group = line
                continue
            if group == "[Desktop Entry]" and "=" in line:
                key, value = line.split("=", 1)
                keys[key.strip()] = value.strip()
    return keys


def png_size(path):
    """(width, height) from the IHDR chunk, or None if it is not a PNG."""
    with open(path, "rb") as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def main(names):
    """Takes the positional arguments the test file needs off the command
    line into ARGS, then runs its test cases."""
    if len(sys.argv) < len(names) + 1:
        sys.exit("usage: %s %s" % (sys.argv[0], " ".join(n.upper() for n in names)))
    ARGS.update(zip(names, sys.argv[1:len(names) + 1]))
    unittest.main(module="__main__", argv=[sys.argv[0]] + sys.argv[len(names) + 1:],
                  verbosity=2)


ARGS = {}
