#!/usr/bin/env bash
# build_libjpeg.sh DIR CFLAGS
# Builds libjpeg-turbo from Debian's own source package into DIR, a static
# library with the fuzz build's instrumentation, so that the picture fuzzer
# sees coverage inside the decoder. The source comes through a private apt
# configuration in DIR (its own source list, state and cache), so the
# machine's own package lists stay as they are.
#
# Prints the CMake options that select the library, one a line: the built
# one, or the system one where the source cannot be had; and
# TEXTBOOK_FUZZ_LIBJPEG, which the picture fuzzer's test prints. What it did
# goes to standard error. A second run with the same flags and
# compiler reuses the built library.
set -uo pipefail
dir=$1 cflags=$2
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
prefix=$dir/install
stamp=$dir/built.stamp
key="$(clang --version | head -1) | $cflags | $(sha256sum "$0" | cut -c1-16)"

note() { echo "fuzz: libjpeg: $*" >&2; }
system_library() {
    note "$1; fuzz_jpeg links the system library, which carries no coverage"
    printf '%s\n' -UJPEG_LIBRARY -UJPEG_LIBRARY_RELEASE -UJPEG_LIBRARY_DEBUG -UJPEG_INCLUDE_DIR \
        "-DTEXTBOOK_FUZZ_LIBJPEG=the system library, no coverage inside the decoder: $1"
    exit 0
}

instrumented() {
    printf '%s\n' "-DJPEG_INCLUDE_DIR=$prefix/include" "-DJPEG_LIBRARY=$prefix/lib/libjpeg.a" \
        "-DJPEG_LIBRARY_RELEASE=$prefix/lib/libjpeg.a" -UJPEG_LIBRARY_DEBUG \
        "-DTEXTBOOK_FUZZ_LIBJPEG=$(cat "$dir/version") from Debian's source, built with the fuzz instrumentation"
}

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$key" ] && [ -f "$prefix/lib/libjpeg.a" ]; then
    note "instrumented $(cat "$dir/version"), built before"
    instrumented
    exit 0
fi
rm -f "$stamp"

fetch_source() {
    # A source line for each archive the machine installs from, as it names it
    # (one-line or deb822 form), with the same key.
    apt=$dir/apt
    rm -rf "$apt"
    mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
    {
        grep -hE '^\s*deb\s' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null \
            | sed -E 's/^\s*deb\s/deb-src /'
        for f in /etc/apt/sources.list.d/*.sources; do
            [ -f "$f" ] || continue
            # Stanzas are separated by blank lines; only those of binary packages.
            awk -v RS= '/(^|\n)Types:([^\n]*[ \t])?deb([ \t\n]|$)/ {
                uris = suites = comps = key = ""
                n = split($0, lines, "\n")
                for (i = 1; i <= n; i++) {
                    if (lines[i] ~ /^URIs:/) { uris = lines[i]; sub(/^URIs:[ \t]*/, "", uris) }
                    if (lines[i] ~ /^Suites:/) { suites = lines[i]; sub(/^Suites:[ \t]*/, "", suites) }
                    if (lines[i] ~ /^Components:/) { comps = lines[i]; sub(/^Components:[ \t]*/, "", comps) }
                    if (lines[i] ~ /^Signed-By:/) { key = lines[i]; sub(/^Signed-By:[ \t]*/, "", key) }
                }
                ns = split(suites, s, /[ \t]+/)
                for (j = 1; j <= ns; j++)
                    printf "deb-src%s %s %s %s\n", (key ? " [signed-by=" key "]" : ""), uris, s[j], comps
            }' "$f"
        done
    } >"$apt/sources.list"
    [ -s "$apt/sources.list" ] || system_library "no Debian archive in the machine's apt sources"

    aptopts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
             -o "Dir::State=$apt" -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
             -o "Dir::State::status=/var/lib/dpkg/status" -o "APT::Sandbox::User=root" -o "Debug::NoLocking=1"
             -o "Acquire::Languages=none" -o "Acquire::http::Timeout=30" -o "Acquire::Retries=1")
    if ! apt-get "${aptopts[@]}" -qq update >"$dir/apt.log" 2>&1; then
        system_library "the archive's source index cannot be had (see $dir/apt.log)"
    fi
    rm -rf "$src"
    mkdir -p "$src"
    if ! (cd "$src" && apt-get "${aptopts[@]}" -qq source libjpeg-turbo) >>"$dir/apt.log" 2>&1; then
        system_library "apt-get source libjpeg-turbo failed (see $dir/apt.log)"
    fi
}

src=$dir/source
tree=$(find "$src" -mindepth 1 -maxdepth 1 -type d -name 'libjpeg-turbo-*' 2>/dev/null | head -1)
if [ -z "$tree" ]; then
    fetch_source
    tree=$(find "$src" -mindepth 1 -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -1)
    [ -n "$tree" ] || system_library "the source package holds no source tree"
fi
version=$(basename "$(ls "$src"/*.dsc)" .dsc)
note "building $version with the fuzz instrumentation"

# Static, C code only: the SIMD paths are assembly, which carries no
# coverage and no sanitizer checks.
build=$dir/build
rm -rf "$build" "$prefix"
if ! { CC=clang cmake -S "$tree" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
          -DCMAKE_C_FLAGS="$cflags" \
          -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
          -DWITH_JAVA=OFF -DWITH_CRT_DLL=OFF \
       && cmake --build "$build" -j 8 --target jpeg-static \
       && mkdir -p "$prefix/lib" "$prefix/include" \
       && cp "$build/libjpeg.a" "$prefix/lib/" \
       && cp "$build/jconfig.h" "$tree/jpeglib.h" "$tree/jmorecfg.h" "$tree/jerror.h" "$prefix/include/"; \
     } >"$dir/build.log" 2>&1; then
    system_library "$version did not build (see $dir/build.log)"
fi
[ -f "$prefix/lib/libjpeg.a" ] || system_library "$version installed no libjpeg.a (see $dir/build.log)"
echo "$version" >"$dir/version"
echo "$key" >"$stamp"
note "instrumented $version"
instrumented
