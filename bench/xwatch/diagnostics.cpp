/*
 * Gives the rest of the tool its millisecond clock and its stderr lines: a stamped one that
 * appears only while verbose is set, and a last one that ends the process.
 */
#include "diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace xwatch {

bool verbose = false;

double nowMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // 12 s and 500000 ns give 12000 + 0.5 = 12000.5 ms.
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

void trace(const char *format, ...)
{
    if (!verbose)
        return;
    va_list args;
    va_start(args, format);
    std::fprintf(stderr, "xwatch: %.3f ", nowMs());
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
}

void fail(int code, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::fputs("xwatch: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
    std::exit(code);
}

} // namespace xwatch
