#pragma once

// Starting the textbook, as steps in order: those that must come before Qt
// starts (the environment Qt reads as it starts, the limits it cannot
// survive, the window system it is to start on), and those that wait for
// Qt to have started. The application object takes each list once, around
// the start of Qt; each throws StartFailure where the start cannot go on.
namespace platform {

// What Qt is started with: the program's name and, where one was chosen,
// the platform to start on. Held here for as long as Qt runs.
struct QtCommandLine
{
    int &argc;
    char **argv;
};

// Before Qt starts.
QtCommandLine prepareStart();
// Once Qt has started, before anything is asked of it.
void finishStart();

} // namespace platform
