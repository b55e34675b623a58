#include "fontconfig.h"

#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>
#include <malloc.h>

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

enum class Next { Wait, Build, Skip };

struct Reader
{
    std::thread thread;
    std::mutex mutex;
    std::condition_variable changed;
    Next next = Next::Wait;
    bool built = false;

    void tell(Next value)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (next == Next::Wait)
                next = value;
        }
        changed.notify_all();
    }
    void join()
    {
        // Whatever has not been asked for by now is left to Qt.
        tell(Next::Skip);
        if (thread.joinable())
            thread.join();
    }
    // Joined at the latest when the process exits, however it exits.
    ~Reader() { join(); }
} reader;

void read()
{
    // FcInit loads the default configuration once per process; Qt's own
    // call later returns at once.
    FcInit();
    std::unique_lock<std::mutex> lock(reader.mutex);
    reader.changed.wait(lock, [] { return reader.next != Next::Wait; });
    const bool build = reader.next == Next::Build;
    lock.unlock();
    if (!build)
        return;
    // Qt's font database may be asked from any thread; its first question
    // builds it. Nothing more: a font object here would share its data with
    // the interface thread's copies of the same font, which Qt fills in
    // lazily and without a lock.
    QFontDatabase::families();
    lock.lock();
    reader.built = true;
    lock.unlock();
    reader.changed.notify_all();
}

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
        reader.thread = std::thread(read);
    } catch (const std::system_error &) {
        // No thread to be had: Qt reads the configuration itself, as always.
    }
}

void platform::fontDatabaseMayStart()
{
    reader.tell(Next::Build);
}

void platform::awaitFontDatabase()
{
    std::unique_lock<std::mutex> lock(reader.mutex);
    if (!reader.thread.joinable() || reader.next != Next::Build)
        return;
    reader.changed.wait(lock, [] { return reader.built; });
}

void platform::finishFontConfig()
{
    reader.join();
}
