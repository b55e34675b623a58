#!/usr/bin/env bash
# Sets up, builds and runs every test: the release build's whole suite, then
# the in-process tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh test
jobs=$(nproc)
status=0
# The fuzz build's libjpeg, built from Debian's source with the fuzz
# instrumentation while the tests below run (cached in build-fuzz).
fuzzflags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
mkdir -p build-fuzz
tests/fuzz/build_libjpeg.sh build-fuzz/libjpeg-turbo "$fuzzflags" >build-fuzz/libjpeg.options 2>build-fuzz/libjpeg.log &
libjpeg=$!
ctest --test-dir build --output-on-failure -j "$jobs" || status=1
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" -L unit || status=1
# Leaks at exit of the sanitizer build's textbook after a short soak.
ctest --test-dir build-asan --output-on-failure -L leaks || status=1
# The fuzz targets: a clang build of their own with the sanitizers and
# coverage on everything, then each target for a bounded time on a copy of
# its seeds.
wait $libjpeg || true
cat build-fuzz/libjpeg.log
mapfile -t libjpegoptions <build-fuzz/libjpeg.options
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTEXTBOOK_FUZZ=ON -DTEXTBOOK_TOOLS=OFF "-DCMAKE_CXX_FLAGS=$fuzzflags" \
    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" "${libjpegoptions[@]}" >/dev/null
cmake --build build-fuzz -j "$jobs" --target fuzz_definition fuzz_build fuzz_jpeg
ctest --test-dir build-fuzz --output-on-failure -j "$jobs" -L fuzz || status=1
exit $status
