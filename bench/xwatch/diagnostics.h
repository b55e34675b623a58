#pragma once

// The clock every figure is read from, the trace that -v turns on, and the
// way out when something cannot be measured. Each exit code tells the
// benchmark script what to do next.
namespace xwatch {

// exitKilled: the program was ended by a signal that only someone else sends
// (another session's clean-up, say): no fault of its own, worth a re-run.
enum ExitCode { exitFailed = 1, exitTimedOut = 2, exitKilled = 3, exitUsage = 64 };

// CLOCK_MONOTONIC in ms, the same clock the child's exec is stamped with.
double nowMs();

extern bool verbose;

// A line on stderr, stamped, only when verbose.
void trace(const char *format, ...);

[[noreturn]] void fail(int code, const char *format, ...);

} // namespace xwatch
