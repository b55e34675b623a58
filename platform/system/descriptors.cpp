#include "system/descriptors.h"

#ifdef __linux__
#include <dirent.h>
#include <sys/resource.h>

#include <cstdlib>
#endif

std::optional<platform::DescriptorCount> platform::descriptorCount()
{
#ifdef __linux__
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    const long long allowed = static_cast<long long>(limit.rlim_cur);
    DIR *open = opendir("/proc/self/fd");
    if (!open)
        return std::nullopt;
    // A new descriptor takes the lowest free number below the limit: one
    // open at or above it (inherited from before the limit was lowered)
    // takes no room. The listing's own descriptor is not counted.
    const int listing = dirfd(open);
    long long taken = 0;
    while (const dirent *entry = readdir(open)) {
        char *end = nullptr;
        const long number = std::strtol(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && number != listing && number < allowed)
            ++taken;
    }
    closedir(open);
    return DescriptorCount{allowed, taken};
#else
    return std::nullopt;
#endif
}
