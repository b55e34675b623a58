/*
 * Measures a program's start, from its exec until its window is viewable and drawn, and its memory
 * once it has settled. waitForMainWindow() and settle() also serve measureShow(), while
 * waitForWindowManager() stands apart and needs no program.
 */
#include "measure.h"

#include "display.h"
#include "process.h"

#include <cstdio>

namespace xwatch {

int waitForWindowManager(const Options &o)
{
    Display display;
    display.watchRoot();
    double deadline = nowMs() + o.timeoutS * 1e3;
    // windowManagerReady() is asked only when takeWmCheckChange() has just returned true.
    bool ok = display.wait([&] { return display.takeWmCheckChange() && display.windowManagerReady(); }, deadline);
    if (!ok)
        fail(exitTimedOut, "no window manager after %.0f s", o.timeoutS);
    return 0;
}

xcb_window_t waitForMainWindow(Display &display, MeasuredProgram &program, const Options &o, double deadline)
{
    bool died = false;
    xcb_window_t w = XCB_NONE;
    bool ok = display.wait(
        [&] {
            w = display.titled(o.title);
            if (w == XCB_NONE)
                return false;
            const TopLevelWindow *t = display.find(w);
            // A negative stamp means the event has not happened yet, so both must have been set.
            return t->viewableAt >= 0 && t->drawnAt >= 0;
        },
        deadline, program.pidfd(), &died);
    bool alive = program.running();  // reaps it, so that howItEnded() can tell
    // Tested before ok, so that a death is not reported as a timeout; it also catches a program
    // that ended just after its window was drawn.
    if (died || !alive)
        fail(program.failureCode(), "%s %s before its window \"%s\" was drawn", o.program[0],
             program.howItEnded().c_str(), o.title.c_str());
    if (!ok)
        fail(exitTimedOut, "no window \"%s\" drawn after %.0f s", o.title.c_str(), o.timeoutS);
    return w;
}

void settle(Display &display, double ms)
{
    // The condition never holds, so this lasts the full ms even if the program dies meanwhile;
    // measureStart() therefore asks running() afterwards.
    display.wait([] { return false; }, nowMs() + ms);
}

int measureStart(const Options &o)
{
    Display display;
    display.enableDamage();
    display.watchRoot();
    display.adoptExisting();
    MeasuredProgram program;
    program.start(o.program, o.logPath);
    xcb_window_t w = waitForMainWindow(display, program, o, program.execAt() + o.timeoutS * 1e3);
    const TopLevelWindow &t = *display.find(w);
    double mapped = t.viewableAt - program.execAt();
    double drawn = t.drawnAt - program.execAt();
    settle(display, o.settleMs);
    long rss = 0, hwm = 0;
    // running() comes first, so that no memory is read for a program already reaped, and both come
    // before stop(), while /proc still has the process.
    if (!program.running() || !readMemory(program.pid(), rss, hwm))
        fail(program.failureCode(), "%s %s before its memory was read", o.program[0],
             program.howItEnded().c_str());
    program.stop();
    // bench/run.sh reads these key=value pairs.
    std::printf("map_ms=%.3f paint_ms=%.3f vmrss_kb=%ld vmhwm_kb=%ld\n", mapped, drawn, rss, hwm);
    return 0;
}

} // namespace xwatch
