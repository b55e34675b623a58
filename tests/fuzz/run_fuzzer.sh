#!/usr/bin/env bash
# run_fuzzer.sh FUZZER SEEDS WORKDIR [libFuzzer options...]
# Runs FUZZER on a fresh copy of SEEDS inside WORKDIR. Fails on anything the
# fuzzer reports (crash, hang, leak, out of memory, sanitizer report): the
# reproducer is left in WORKDIR/artifacts/.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
fuzzer=$1 seeds=$2 work=$3
shift 3
rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
cp "$seeds"/* "$work/corpus/"
cd "$work"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/../lsan.supp:print_suppressions=0}
# Which libjpeg the target links (the system one carries no coverage).
[ -z "${FUZZ_LIBJPEG:-}" ] || echo "$FUZZ_LIBJPEG"
status=0
"$fuzzer" "$@" -artifact_prefix="$work/artifacts/" "$work/corpus" 2>"$work/fuzzer.log" || status=$?
# The final figures, and the whole report when something was found.
if [ "$status" -ne 0 ]; then
    cat "$work/fuzzer.log"
    echo "fuzzer failed with status $status; reproducer(s):"
    ls -l "$work/artifacts/"
    exit 1
fi
grep -E '^(stat::|Done |INFO: Seed|#[0-9]+.*DONE)' "$work/fuzzer.log" || true
echo "corpus grew from $(ls "$seeds" | wc -l) to $(ls "$work/corpus" | wc -l) inputs"
