#pragma once

#include <string>
#include <vector>

namespace xwatch {

// One chapter command: the title of the window it shows and the keys that
// show it.
struct Chapter {
    std::string title;
    std::string keys;
};

// The command line. A wrong one prints the usage and ends xwatch with
// exitUsage; -v turns the trace on as it is read.
struct Options {
    std::string mode;
    std::string title;
    double timeoutS = 20;
    double settleMs = 300;
    double gapMs = 100;
    int repeat = 11;
    const char *logPath = nullptr;
    std::vector<Chapter> chapters;
    char **program = nullptr;
};

Options parseOptions(int argc, char **argv);

} // namespace xwatch
