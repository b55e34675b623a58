#include "fontconfig.h"

#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>
#include <malloc.h>

#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#endif

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

struct Reader
{
    std::thread thread;
    std::mutex mutex;
    std::condition_variable done;
    bool applicationStands = false;
    bool ending = false;
    bool built = false;

    void join()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ending = true;
        }
        done.notify_all();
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
    {
        // Qt's font database is its platform's: there is none before the
        // application object.
        std::unique_lock<std::mutex> lock(reader.mutex);
        reader.done.wait(lock, [] { return reader.applicationStands || reader.ending; });
        if (!reader.applicationStands)
            return; // the process ends before it ever had one
    }
    // Qt's font database may be asked from any thread; its first question
    // builds it. Nothing more: a font object here would share its data with
    // the interface thread's copies of the same font, which Qt fills in
    // lazily and without a lock.
    QFontDatabase::families();
    {
        std::lock_guard<std::mutex> lock(reader.mutex);
        reader.built = true;
    }
    reader.done.notify_all();
}

// A new thread starts on its parent's processor, and the scheduler may take
// several milliseconds to move it: all that time the reading would take turns
// with the interface thread, which is busy starting Qt. So the reader never
// runs where the interface thread is running now; with one processor there
// is nowhere else, and it is left where it is.
void keepOffThisProcessor(std::thread &thread)
{
#ifdef __linux__
    const int here = sched_getcpu();
    cpu_set_t allowed;
    if (here < 0 || sched_getaffinity(0, sizeof allowed, &allowed) != 0 || !CPU_ISSET(here, &allowed)
        || CPU_COUNT(&allowed) < 2)
        return;
    CPU_CLR(here, &allowed);
    pthread_setaffinity_np(thread.native_handle(), sizeof allowed, &allowed);
#else
    (void)thread;
#endif
}

} // namespace

void platform::startFontConfig()
{
    if (reader.thread.joinable() || reader.built)
        return;
    // One heap for both threads: a heap of the reader's own would hold
    // the configuration's memory apart, and the program's memory would grow
    // by that heap's unused pages.
    mallopt(M_ARENA_MAX, 1);
    try {
        reader.thread = std::thread(read);
        keepOffThisProcessor(reader.thread);
    } catch (const std::system_error &) {
        // No thread to be had: Qt reads the configuration itself, as always.
    }
}

void platform::buildFontDatabase()
{
    startFontConfig();
    {
        std::lock_guard<std::mutex> lock(reader.mutex);
        reader.applicationStands = true;
    }
    reader.done.notify_all();
}

void platform::awaitFontDatabase()
{
    if (!reader.thread.joinable())
        return;
    std::unique_lock<std::mutex> lock(reader.mutex);
    reader.done.wait(lock, [] { return reader.built; });
}

void platform::finishFontConfig()
{
    reader.join();
}
