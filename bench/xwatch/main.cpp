// xwatch: times a program's windows from the X server's side.
//
//   xwatch wm    [--timeout S]
//       returns once a window manager has announced itself on the display.
//   xwatch start [options] --title T -- PROGRAM [ARGS...]
//       starts PROGRAM and prints, in ms from its exec, when the window titled
//       T is mapped and when it is first drawn, then its VmRSS and VmHWM.
//   xwatch show  [options] --title T --chapter 'TITLE=KEYS'... -- PROGRAM [ARGS...]
//       starts PROGRAM, waits for the window titled T, then for each chapter,
//       --repeat times round, types KEYS and prints how long after the last
//       key the chapter's window is mapped and first drawn, and closes it.
//
// KEYS is a list of key names (F10 Down Up Left Right Return Escape space Tab
// Menu Home End); "|N" waits until N menus (override-redirect windows) are on
// screen, so that no key overtakes the menu it is meant for.
//
// Every wait is a wait on the X connection (and on the child through a
// pidfd), never a sleep between looks. Times are CLOCK_MONOTONIC taken when
// the event is read off the connection. What "mapped" and "drawn" mean is
// written above the Display class.

#include "measure.h"
#include "options.h"
#include "process.h"

int main(int argc, char **argv)
{
    using namespace xwatch;
    Options o = parseOptions(argc, argv);
    stopProgramOnSignals();
    if (o.mode == "wm")
        return waitForWindowManager(o);
    if (o.mode == "start")
        return measureStart(o);
    return measureShow(o);
}
