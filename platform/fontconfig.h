#pragma once

namespace platform {

// Reading the system's font configuration (every configuration file, then
// the font caches) and building Qt's font database from it is the largest
// single piece of work at start, and Qt does it at the first text measured,
// on the way to the main window. It is done on a thread of its own instead,
// beside Qt's own start and the building of the windows; the first text
// measured waits for it. All are called from the interface's thread.
//
// Starts reading the configuration. Only once the environment is final:
// the reading looks at environment variables, and a variable set meanwhile
// on the interface thread could move the environment under it.
void startFontConfig();
// Once the application object stands: builds Qt's font database from the
// configuration read (starting the reading first if it was not started).
void buildFontDatabase();
// Returns once the font database is built (at once if it was never
// started; Qt then builds it itself).
void awaitFontDatabase();
// Waits for the thread to end; before the application object goes.
void finishFontConfig();

} // namespace platform
