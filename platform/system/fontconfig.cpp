#include "system/fontconfig.h"

#include "system/memory.h"

#include <fontconfig/fontconfig.h>

#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#include <time.h>
#endif

#include <chrono>
#include <memory>
#include <system_error>
#include <thread>

namespace {

struct State
{
    std::mutex mutex;
    std::condition_variable done;
    bool read = false;
};

struct Reader
{
    std::thread thread;
    // Shared with the thread, which may outlive this object at exit.
    std::shared_ptr<State> state;
    bool waited = false;

    void finish()
    {
        if (!thread.joinable())
            return;
        bool read;
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            read = state->read;
        }
        // A reader still at work when the process ends is left to end with
        // it: it holds nothing the rest of the process needs.
        if (read)
            thread.join();
        else
            thread.detach();
    }
    ~Reader() { finish(); }
} reader;

#ifdef __linux__
// The reading is work done ahead of need, so it gives way at once to any
// other work of the machine: to the interface thread, and to the X server
// and the window manager answering it. Left at the normal priority, it held
// up the X server for milliseconds at a time whenever the server woke on its
// processor.
void giveWay()
{
    sched_param param{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
}

// A new thread starts on its parent's processor, and the scheduler may take
// several milliseconds to move it: all that time the reading would take turns
// with the interface thread, which is busy starting Qt. So the reader never
// runs where the interface thread is running now; with one processor there
// is nowhere else, and it is left where it is.
void keepOffThisProcessor(std::thread &thread)
{
    const int here = sched_getcpu();
    cpu_set_t allowed;
    if (here < 0 || sched_getaffinity(0, sizeof allowed, &allowed) != 0 || !CPU_ISSET(here, &allowed)
        || CPU_COUNT(&allowed) < 2)
        return;
    CPU_CLR(here, &allowed);
    pthread_setaffinity_np(thread.native_handle(), sizeof allowed, &allowed);
}

// The processor time the reader has had so far, in microseconds; -1 if
// it cannot be told.
long long readerTime()
{
    clockid_t clock;
    timespec time;
    if (pthread_getcpuclockid(reader.thread.native_handle(), &clock) != 0 || clock_gettime(clock, &time) != 0)
        return -1;
    return time.tv_sec * 1000000LL + time.tv_nsec / 1000;
}
#else
void giveWay() {}
void keepOffThisProcessor(std::thread &) {}
long long readerTime() { return -1; }
#endif

void read(std::shared_ptr<State> state)
{
    // It allocates from a heap of its own, as the C library gives each new
    // thread one: the interface thread never waits for a heap lock held by a
    // reader that has given way. That heap's free pages cost some memory.
    giveWay();
    // FcInit loads the default configuration once per process; Qt's own
    // call later returns at once.
    FcInit();
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->read = true;
    }
    state->done.notify_all();
}

} // namespace

void platform::startFontConfig()
{
    if (reader.thread.joinable())
        return;
    // The reader needs a heap of its own (see read()), for which the C
    // library reserves 64 MB of address space, 128 MB while placing it. Under
    // an address-space limit threads share one heap instead, and a reader
    // short of room leaves fontconfig unable to read its files, which it does
    // not survive: the configuration is read where Qt reads it.
    if (addressSpaceLeft())
        return;
    try {
        reader.state = std::make_shared<State>();
        reader.thread = std::thread(read, reader.state);
        keepOffThisProcessor(reader.thread);
    } catch (const std::system_error &) {
        // No thread to be had: Qt reads the configuration itself, as always.
    }
}

bool platform::waitWhileWorked(std::unique_lock<std::mutex> &lock, std::condition_variable &done,
                               const std::function<bool()> &finished, const std::function<long long()> &workTime)
{
    constexpr auto slice = std::chrono::milliseconds(1);
    constexpr long long progress = 100; // microseconds of work in a slice
    constexpr int slicesWithoutProgress = 3;
    long long before = workTime();
    int idle = 0;
    while (!done.wait_for(lock, slice, finished)) {
        const long long now = workTime();
        // A time that cannot be told counts as work done.
        const bool worked = now < 0 || before < 0 || now - before >= progress;
        idle = worked ? 0 : idle + 1;
        before = now;
        if (idle == slicesWithoutProgress)
            return false;
    }
    return true;
}

void platform::awaitFontConfig()
{
    if (!reader.thread.joinable() || reader.waited)
        return;
    reader.waited = true;
    // On a machine too busy to give the reader any time, Qt reads the
    // configuration itself instead: fontconfig lets two threads read it at
    // once and keeps the first.
    std::unique_lock<std::mutex> lock(reader.state->mutex);
    waitWhileWorked(lock, reader.state->done, [] { return reader.state->read; }, readerTime);
}

void platform::finishFontConfig()
{
    reader.finish();
}
