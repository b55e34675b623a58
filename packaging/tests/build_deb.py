#!/usr/bin/env python3
"""Builds the .deb from the build directory with cpack, into a directory of
its own that is emptied first, so that the tests after it never see an old
package.

    build_deb.py BUILD_DIR OUT_DIR
"""

import glob
import os
import shutil
import subprocess
import sys


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    build_dir, out_dir = (os.path.abspath(a) for a in sys.argv[1:])
    shutil.rmtree(out_dir, ignore_errors=True)
    os.makedirs(out_dir)
    status = subprocess.call(["cpack", "-G", "DEB", "-B", out_dir,
                              "--config", os.path.join(build_dir, "CPackConfig.cmake")],
                             cwd=build_dir, stdin=subprocess.DEVNULL)
    if status != 0:
        sys.exit("cpack failed with %d" % status)
    debs = glob.glob(os.path.join(out_dir, "*.deb"))
    if len(debs) != 1:
        sys.exit("expected one .deb in %s, found %r" % (out_dir, debs))
    print("built", debs[0])


if __name__ == "__main__":
    main()
