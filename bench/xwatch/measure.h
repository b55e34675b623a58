#pragma once

#include "options.h"

#include <xcb/xcb.h>

namespace xwatch {

class Display;
class MeasuredProgram;

// xwatch's three modes, each returning its exit code, and the waits the two
// measurements share. Whatever cannot be measured ends xwatch through fail().

int waitForWindowManager(const Options &o);
int measureStart(const Options &o);
int measureShow(const Options &o);

// Waits for the program's window titled o.title to be on screen and drawn.
xcb_window_t waitForMainWindow(Display &display, MeasuredProgram &program, const Options &o, double deadline);

// Waits ms while still following the events, so that what the windows do
// meanwhile is known.
void settle(Display &display, double ms);

} // namespace xwatch
