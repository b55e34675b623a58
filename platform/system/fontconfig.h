#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

namespace platform {

// Reading the system's font configuration (every configuration file, then
// the font caches) is the largest single piece of work at start, and Qt does
// it at the first text measured, on the way to the main window. It is read
// on a thread of its own instead, beside Qt's own start; the first text
// measured waits for it. All three are called from the interface's thread.
// (e2e_qt_start fails once Qt reads it elsewhere, or reads it again after
// it was read.)
//
// Starts reading the configuration. Only once the environment is final:
// the reading looks at environment variables, and a variable set meanwhile
// on the interface thread could move the environment under it.
void startFontConfig();
// Returns once the configuration is read (at once if the reading was never
// started, or was waited for before; Qt then reads what it still needs).
void awaitFontConfig();
// Ends the reading's thread; before the application object goes.
void finishFontConfig();

// Waits on `done` (with `lock` held) until `finished` holds, for as long as
// the work waited for is given processor time: gives up once `workTime`
// (microseconds of processor time) has grown by less than 0.1 ms in each of
// three 1-ms slices in a row. A time of -1 (cannot be told) counts as work
// done. Returns finished().
bool waitWhileWorked(std::unique_lock<std::mutex> &lock, std::condition_variable &done,
                     const std::function<bool()> &finished, const std::function<long long()> &workTime);

} // namespace platform
