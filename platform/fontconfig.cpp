#include "fontconfig.h"

#include <fontconfig/fontconfig.h>
#include <malloc.h>

#include <system_error>
#include <thread>

namespace {

// Joined at the latest when the process exits, however it exits.
struct Reader
{
    std::thread thread;
    ~Reader()
    {
        if (thread.joinable())
            thread.join();
    }
} reader;

} // namespace

void platform::startFontConfig()
{
    if (reader.thread.joinable())
        return;
    // One heap for both threads: a heap of the reader's own would hold
    // the configuration's memory apart, and the program's memory would grow
    // by that heap's unused pages.
    mallopt(M_ARENA_MAX, 1);
    try {
        // FcInit loads the default configuration once per process; Qt's own
        // call later returns at once.
        reader.thread = std::thread([] { FcInit(); });
    } catch (const std::system_error &) {
        // No thread to be had: Qt reads the configuration itself, as always.
    }
}

void platform::awaitFontConfig()
{
    if (reader.thread.joinable())
        reader.thread.join();
}
