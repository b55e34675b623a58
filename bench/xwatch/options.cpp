/*
 * Turns the command line into an Options value in one pass, then checks it as a whole. What a mode
 * requires is tested only after the loop, so options may come in any order before "--".
 */
#include "options.h"

#include "diagnostics.h"

#include <cstdio>
#include <cstdlib>

namespace xwatch {
namespace {

[[noreturn]] void usage()
{
    std::fputs("usage: xwatch wm [--timeout S]\n"
               "       xwatch start --title T [--settle MS] [--timeout S] [--log FILE] [-v] -- PROGRAM [ARGS...]\n"
               "       xwatch show --title T --chapter 'TITLE=KEYS'... [--repeat N] [--gap MS] [--settle MS]\n"
               "                   [--timeout S] [--log FILE] [-v] -- PROGRAM [ARGS...]\n",
               stderr);
    std::exit(exitUsage);
}

} // namespace

Options parseOptions(int argc, char **argv)
{
    Options o;
    if (argc < 2)
        usage();
    o.mode = argv[1];
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument and moves the loop's own i past it, so that a value is not read
        // again as an option.
        auto value = [&]() -> const char * {
            if (i + 1 >= argc)
                usage();
            return argv[++i];
        };
        if (arg == "--") {
            // Points into argv itself, which ends in a null pointer, so the list can go to execvp
            // as it is. A "--" with nothing after it leaves program[0] null, which is refused
            // below.
            o.program = argv + i + 1;
            break;
        } else if (arg == "--title") {
            o.title = value();
        } else if (arg == "--timeout") {
            o.timeoutS = std::atof(value());
        } else if (arg == "--settle") {
            o.settleMs = std::atof(value());
        } else if (arg == "--gap") {
            o.gapMs = std::atof(value());
        } else if (arg == "--repeat") {
            o.repeat = std::atoi(value());
        } else if (arg == "--log") {
            o.logPath = value();
        } else if (arg == "--chapter") {
            std::string chapter = value();
            size_t eq = chapter.find('=');
            if (eq == std::string::npos || eq == 0)
                usage();
            // Split at the first '=', so keys may contain one but a title cannot. "Buttons=F10
            // Down" has eq = 7 and gives "Buttons" and "F10 Down"; "Buttons=" gives empty keys.
            o.chapters.push_back({chapter.substr(0, eq), chapter.substr(eq + 1)});
        } else if (arg == "-v") {
            verbose = true;
        } else {
            usage();
        }
    }
    if (o.mode != "wm" && o.mode != "start" && o.mode != "show")
        usage();
    if (o.mode != "wm" && (o.title.empty() || !o.program || !o.program[0]))
        usage();
    if (o.mode == "show" && (o.chapters.empty() || o.repeat < 1))
        usage();
    return o;
}

} // namespace xwatch
