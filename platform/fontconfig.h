#pragma once

namespace platform {

// Reading the system's font configuration (every configuration file, then
// the font caches) and building Qt's font database from it is the largest
// single piece of work at start, and Qt does it at the first text measured,
// on the way to the main window. It is done on a thread of its own instead:
// the configuration from before the application object, beside the
// connection to the display; the font database as soon as the application
// object stands, beside the building of the windows. The first text
// measured waits for the database. All are called from the interface's
// thread.
void startFontConfig();
// The application object stands: the font database can be built.
void fontDatabaseMayStart();
// Returns once the font database is built (at once if it was never
// started, Qt then builds it itself).
void awaitFontDatabase();
// Waits for the thread to end; before the application object goes.
void finishFontConfig();

} // namespace platform
