#include "system/memory.h"

#include <QThreadPool>

#ifdef __linux__
#include <cstdio>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

std::optional<long long> platform::addressSpaceLeft()
{
#ifdef __linux__
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    // The first figure of statm is the size of the address space, in pages.
    std::FILE *statm = std::fopen("/proc/self/statm", "re");
    if (!statm)
        return std::nullopt;
    long long pages = 0;
    const bool read = std::fscanf(statm, "%lld", &pages) == 1;
    std::fclose(statm);
    if (!read)
        return std::nullopt;
    return static_cast<long long>(limit.rlim_cur) - pages * sysconf(_SC_PAGESIZE);
#else
    return std::nullopt;
#endif
}

void platform::shareOneHeapUnderLimit()
{
#if defined(__linux__) && defined(__GLIBC__)
    if (addressSpaceLeft())
        mallopt(M_ARENA_MAX, 1);
#endif
}

void platform::smallPoolStacksUnderLimit()
{
    // Their work (rows of pixels) needs a few kilobytes of stack.
    constexpr uint poolStack = 1u << 20;
    if (addressSpaceLeft())
        QThreadPool::globalInstance()->setStackSize(poolStack);
}
