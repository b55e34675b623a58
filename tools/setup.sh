#!/usr/bin/env bash
# Installs the Debian packages the textbook needs and builds it.
#   tools/setup.sh run    packages to build and run, then a release build of the textbook alone
#   tools/setup.sh test   also the packages the tests use, a release build of everything
#                         (tests, artwork generators) and the sanitizer build
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-run}
packages=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev
          libjpeg-dev libxcb1-dev libfontconfig-dev fonts-dejavu-core fonts-dejavu-extra fonts-liberation
          qt6-wayland)
if [ "$mode" = test ]; then
    packages+=(python3 xvfb xauth openbox x11-utils x11-xserver-utils x11-xkb-utils xdotool wmctrl imagemagick hunspell hunspell-ru
               clang libclang-rt-14-dev llvm strace valgrind
               desktop-file-utils appstream lintian dpkg-dev fakeroot file weston xwayland
               python3-pyatspi at-spi2-core dbus-daemon xclip orca speech-dispatcher python3-speechd)
fi

tools/install-packages.sh "${packages[@]}"

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
if [ "$mode" = test ]; then
    cmake --build build -j "$jobs"
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTEXTBOOK_SANITIZE=ON \
        -DTEXTBOOK_TOOLS=OFF >/dev/null
    cmake --build build-asan -j "$jobs"
else
    # Only what tools/start.sh starts: on a first start the tests and the
    # artwork generators would be most of the wait.
    cmake --build build -j "$jobs" --target textbook
fi
