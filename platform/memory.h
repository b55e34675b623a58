#pragma once

#include <optional>

namespace platform {

// The address space the process may still take under its limit (ulimit -v),
// in bytes; empty where there is no limit or it cannot be told. Under a
// limit, reserving address space fails long before memory is short.
std::optional<long long> addressSpaceLeft();

} // namespace platform
