#pragma once

namespace platform {

// Reading the system's font configuration (every configuration file, then
// the font caches) is the largest single piece of work at start, and Qt
// does it at the first text measured, on the way to the main window. It is
// started on a thread of its own before the application object, and runs
// beside the connection to the display and the building of the windows.
// The first text measured waits for it; Qt then finds the configuration
// loaded. Both are called from the interface's thread only.
void startFontConfig();
// At once if the configuration is read, or its reading was never started.
void awaitFontConfig();

} // namespace platform
