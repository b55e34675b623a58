#pragma once

#include <optional>

namespace platform {

// The process's limit on file descriptors (ulimit -n) and how many of those
// below it are open now.
struct DescriptorCount
{
    long long limit;
    long long open;
};

// Empty where there is no limit or it cannot be told.
std::optional<DescriptorCount> descriptorCount();

} // namespace platform
