#!/usr/bin/env bash
# The textbook's start-up and memory against a bare Qt window (bench/floor),
# and how fast its chapter windows come up. It reports and never judges: it
# exits non-zero only when something could not be measured.
#
#   bench/run.sh
#
# BENCH_PAIRS (15)   measured start-up pairs, textbook then floor
# BENCH_WARMUP (3)   pairs run first and thrown away
# BENCH_SHOWS (11)   shows of each chapter window; the first is reported apart
# BENCH_BUILD        build directory (build-bench in the work tree)
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

pairs=${BENCH_PAIRS:-15}
warmup=${BENCH_WARMUP:-3}
shows=${BENCH_SHOWS:-11}
build=${BENCH_BUILD:-$repo/build-bench}

# What the textbook's own build needs (as tools/setup.sh installs it), then
# the display, the window manager, the session bus and the X extensions
# xwatch talks to.
packages=(g++ cmake ninja-build pkg-config qt6-base-dev libgl-dev libjpeg-dev libxcb1-dev libfontconfig-dev
          fonts-dejavu-core fonts-dejavu-extra fonts-liberation
          xvfb openbox dbus-daemon libxcb-damage0-dev libxcb-xtest0-dev)
"$repo/tools/install-packages.sh" "${packages[@]}"

work=$(mktemp -d "${TMPDIR:-/tmp}/textbook-bench.XXXXXX")
xvfb_pid=""
openbox_pid=""
bus_pid=""
teardown() {
    for pid in $openbox_pid $bus_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap teardown EXIT
trap 'exit 130' INT TERM HUP

cannot() {
    echo "bench: cannot measure: $*" >&2
    exit 1
}

# The measured tree: release, -O2, no assertions. Tests and artwork
# generators are left out; they do not change the two programs.
generator=()
[ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
if ! { cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
           -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DBUILD_TESTING=OFF -DTEXTBOOK_TOOLS=OFF &&
       cmake --build "$build" -j "$(nproc)" --target textbook floor xwatch; } >"$work/build.log" 2>&1; then
    tail -30 "$work/build.log" >&2
    cannot "the build failed"
fi
textbook=$build/app/textbook
floor=$build/bench/floor
xwatch=$build/bench/xwatch

# A display of our own: Xvfb picks a free number and writes it when it is
# ready for clients.
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/displayfd" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
number=""
read -r -t 10 number <"$work/displayfd" || true
[ -n "$number" ] || { cat "$work/xvfb.log" >&2; cannot "Xvfb did not start"; }
export DISPLAY=:$number
# Both programs see the same clean environment.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY XAUTHORITY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS \
      QT_AUTO_SCREEN_SCALE_FACTOR DBUS_SESSION_BUS_ADDRESS

# A session bus of our own, as a desktop has one. Without any, libdbus would
# start one by itself for the floor (about 8 ms of its start) while the
# textbook goes without: the floor would be measured slower than it is.
mkfifo "$work/busfd"
dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/bus" --print-address=3 \
    3>"$work/busfd" >"$work/bus.log" 2>&1 &
bus_pid=$!
address=""
read -r -t 10 address <"$work/busfd" || true
[ -n "$address" ] || { cat "$work/bus.log" >&2; cannot "the session bus did not start"; }
export DBUS_SESSION_BUS_ADDRESS=$address

config=()
[ -f /etc/xdg/openbox/rc.xml ] && config=(--config-file /etc/xdg/openbox/rc.xml)
openbox --sm-disable "${config[@]}" >"$work/openbox.log" 2>&1 &
openbox_pid=$!
"$xwatch" wm --timeout 10 || { cat "$work/openbox.log" >&2; cannot "openbox did not start"; }

main_title="электронный учебник"
# A run whose program someone else ended (xwatch exits 3: SIGTERM or SIGKILL
# from another session's clean-up) measured nothing: it is run again, and said so.
reruns=0
start() {  # name title program
    local rc
    for _ in 1 2 3; do
        rc=0
        "$xwatch" start --title "$2" --log "$work/$1.log" -- "$3" >>"$work/$1.txt" 2>>"$work/xwatch.err" ||
            rc=$?
        [ "$rc" -eq 3 ] || break
        reruns=$((reruns + 1))
    done
    [ "$rc" -ne 130 ] || exit 130
    [ "$rc" -eq 0 ] || { tail -20 "$work/$1.log" "$work/xwatch.err" >&2; cannot "$1 did not start"; }
}

for ((i = 0; i < warmup; i++)); do
    start warm "$main_title" "$textbook"
    start warm floor "$floor"
done
for ((i = 0; i < pairs; i++)); do
    start textbook "$main_title" "$textbook"
    start floor floor "$floor"
done

echo "machine: $(nproc) cores, Linux $(uname -r), Qt $(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null)," \
     "Xvfb 1280x1024x24, openbox, a session bus; build $build (Release, -O2 -DNDEBUG)"
echo "start-up: $pairs pairs, textbook (A) then floor (B), after $warmup warm-up pairs"
echo "          ms from exec; memory in MiB, read 300 ms after the first paint"
awk '
function sort(a, n,    i, j, t) {
    for (i = 2; i <= n; i++)
        for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
}
function median(a, n) {
    sort(a, n)
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}
FNR == 1 { f++ }
{
    for (k = 1; k <= NF; k++) {
        split($k, kv, "=")
        v[f, kv[1], FNR] = kv[2]
    }
    n[f] = FNR
}
END {
    if (n[1] != n[2] || n[1] == 0) { print "bench: unpaired runs" > "/dev/stderr"; exit 1 }
    m = n[1]
    split("map_ms paint_ms vmrss_kb vmhwm_kb", keys, " ")
    title["map_ms"] = "time to map"; title["paint_ms"] = "time to first paint"
    title["vmrss_kb"] = "VmRSS"; title["vmhwm_kb"] = "VmHWM"
    split("A textbook,B floor", who, ",")
    for (q = 1; q <= 4; q++) {
        key = keys[q]
        scale = key ~ /_kb$/ ? 1024 : 1
        fmt = key ~ /_kb$/ ? "%9.2f" : "%9.3f"
        printf "%-20s%9s%9s%9s\n", title[key], "median", "min", "max"
        for (p = 1; p <= 2; p++) {
            for (i = 1; i <= m; i++) a[i] = v[p, key, i] / scale
            sort(a, m)
            printf "  %-18s" fmt fmt fmt "\n", who[p], median(a, m), a[1], a[m]
        }
        line = ""
        for (i = 1; i <= m; i++) {
            r[i] = v[1, key, i] / v[2, key, i]
            line = line sprintf(" %.2f", r[i])
        }
        print "  A/B by pair      " line
        printf "  A/B median        %.3f\n", median(r, m)
    }
}' "$work/textbook.txt" "$work/floor.txt" || cannot "no start-up figures"

# The six chapter commands from the menu bar, as a keyboard user gives them.
chapters=(
    "Вступление=F10 |1 Down Return"
    "Палитра инструментов=F10 |1 Down Down Return"
    "Вкладка кода программы=F10 |1 Down Down Down Return"
    "Инспектор объектов=F10 |1 Down Down Down Down Right |2 Return"
    "Элементы языка=F10 |1 Down Down Down Down Right |2 Down Return"
    "Компиляция и запуск приложения=F10 |1 Down Down Down Down Right |2 Down Down Return"
)
args=()
for c in "${chapters[@]}"; do args+=(--chapter "$c"); done
for _ in 1 2 3; do
    rc=0
    "$xwatch" show --title "$main_title" --repeat "$shows" "${args[@]}" --log "$work/show.log" \
        -- "$textbook" >"$work/show.txt" 2>>"$work/xwatch.err" || rc=$?
    [ "$rc" -eq 3 ] || break
    reruns=$((reruns + 1))
done
[ "$rc" -ne 130 ] || exit 130
[ "$rc" -eq 0 ] || { tail -20 "$work/show.log" "$work/xwatch.err" >&2; cannot "the chapter windows"; }

echo "show: ms from the final Return to the chapter window mapped, and painted"
echo "      the first show, then the other $((shows - 1)): median, min, max mapped, median painted"
awk -F '\t' '
function sort(a, n,    i, j, t) {
    for (i = 2; i <= n; i++)
        for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
}
function median(a, n) {
    sort(a, n)
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}
$1 == "show" {
    t = $5
    if (!(t in seen)) { seen[t] = 1; order[++titles] = t }
    if ($2 == 1) { first[t] = $3; first_paint[t] = $4; next }
    k = ++count[t]
    map[t, k] = $3
    paint[t, k] = $4
}
END {
    if (titles == 0) exit 1
    printf "%9s%10s%9s%9s%9s%9s  %s\n", "1st map", "1st paint", "median", "min", "max", "paint", "chapter"
    for (c = 1; c <= titles; c++) {
        t = order[c]; m = count[t]
        if (m > 0) {
            for (i = 1; i <= m; i++) { a[i] = map[t, i]; b[i] = paint[t, i] }
            sort(a, m)
            printf "%9.3f%10.3f%9.3f%9.3f%9.3f%9.3f  %s\n", first[t], first_paint[t], median(a, m),
                   a[1], a[m], median(b, m), t
        } else {
            printf "%9.3f%10.3f%9s%9s%9s%9s  %s\n", first[t], first_paint[t], "-", "-", "-", "-", t
        }
    }
}' "$work/show.txt" || cannot "no show figures"
[ $reruns -eq 0 ] || echo "note: $reruns run(s) ended from outside (SIGTERM or SIGKILL) and run again"
