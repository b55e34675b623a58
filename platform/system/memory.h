#pragma once

#include <optional>

namespace platform {

// The address space the process may still take under its limit (ulimit -v),
// in bytes; empty where there is no limit or it cannot be told. Under a
// limit, reserving address space fails long before memory is short.
std::optional<long long> addressSpaceLeft();

// Under an address-space limit, every thread allocates from the one heap:
// the C library would otherwise reserve 64 MB of address space for the heap
// of each new thread, and a thread of Qt's that then cannot start leaves it
// waiting for ever. Before any thread starts.
void shareOneHeapUnderLimit();

// Under an address-space limit, the threads Qt starts to convert and scale
// pictures in parallel, one a processor, take small stacks: each would
// otherwise reserve 8 MB, and a picture whose pool thread cannot start is
// waited for for ever. Once the application object exists. (tst_qtfaults
// fails once Qt scales pictures elsewhere than on the global pool, its
// threads take small stacks, or it no longer holds a task whose thread could
// not start.)
void smallPoolStacksUnderLimit();

} // namespace platform
