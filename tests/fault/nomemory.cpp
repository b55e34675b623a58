// Linked into the test build textbook-nomemory only, in place of the
// textbook's shell: building the windows runs out of memory, as it would
// under a tight limit, so that such a start is seen ending in one line and
// exit code 1.
#include "kernel/application.h"
#include "shell.h"

#include <new>

void createForms(TApplication &)
{
    throw std::bad_alloc();
}
