/*
 * Measures how long a running program takes to put each chapter's window on screen after a key
 * press. measureShow() checks the key scripts, starts the program, then for each round and chapter
 * activates the main window, sends the keys, waits until the titled window is viewable and then
 * drawn, prints both delays and asks it to close. The waits on the program's response go through
 * expect(), which tells a program that ended from one that is merely late.
 */
#include "measure.h"

#include "display.h"
#include "keyboard.h"
#include "process.h"

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>

namespace xwatch {

int measureShow(const Options &o)
{
    Display display;
    display.enableDamage();
    display.enableXtest();
    display.watchRoot();
    display.adoptExisting();
    display.readActiveWindow();
    Keyboard keyboard(display);
    // Every key script is checked before anything runs.
    for (const Chapter &chapter : o.chapters) {
        auto words = splitKeys(chapter.keys);
        // The press time is stamped only at the last word, so that word must be a key; a script
        // ending in "|1" would leave it at 0 and the printed delays would mean nothing.
        if (words.empty() || words.back()[0] == '|')
            fail(exitUsage, "the keys for \"%s\" must end with a key", chapter.title.c_str());
        for (auto &word : words)
            if (word[0] != '|')
                keyboard.code(word);
    }

    MeasuredProgram program;
    program.start(o.program, o.logPath);
    // Seconds to milliseconds, so 10 becomes 10000. Later waits each get a fresh step from
    // nowMs(), so it bounds one wait and not the whole run.
    double step = o.timeoutS * 1e3;
    xcb_window_t mainWindow = waitForMainWindow(display, program, o, program.execAt() + step);
    settle(display, o.settleMs);

    // The wait is an argument, so it has finished before running() is asked; a program that died
    // during it is reported as ended and not as timed out.
    auto expect = [&](bool ok, const char *what, const std::string &title) {
        if (!program.running())
            fail(program.failureCode(), "%s %s while %s (\"%s\")", o.program[0], program.howItEnded().c_str(),
                 what, title.c_str());
        if (!ok)
            fail(exitTimedOut, "timed out while %s (\"%s\")", what, title.c_str());
    };

    for (int round = 1; round <= o.repeat; ++round) {
        for (const Chapter &chapter : o.chapters) {
            const std::string &title = chapter.title;
            // The keys go to the main window: make it the active one, and
            // wait until the window manager says it is.
            if (display.activeWindow() != mainWindow)
                display.requestActivation(mainWindow);
            expect(display.wait([&] { return display.activeWindow() == mainWindow && display.menuCount() == 0; },
                                nowMs() + step, program.pidfd()),
                   "activating the main window", title);

            // "|N" waits until N menus are on screen, so that no key
            // overtakes the menu it is meant for.
            auto words = splitKeys(chapter.keys);
            double pressed = 0;
            for (size_t i = 0; i < words.size(); ++i) {
                const std::string &word = words[i];
                if (word[0] == '|') {
                    // "|2" gives 2; a bare "|" gives 0 and waits until no menu is left.
                    size_t menus = std::strtoul(word.c_str() + 1, nullptr, 10);
                    expect(display.wait([&] { return display.menuCount() == menus; }, nowMs() + step,
                                        program.pidfd()),
                           "waiting for the menus", title);
                    continue;
                }
                xcb_keycode_t code = keyboard.code(word);
                // Stamped before the tap and only for the last key, so the keys and menu waits
                // leading up to it are not counted.
                if (i + 1 == words.size())
                    pressed = nowMs();
                keyboard.tap(code);
            }

            xcb_window_t w = XCB_NONE;
            expect(display.wait(
                       [&] {
                           w = display.titled(title);
                           const TopLevelWindow *t = display.find(w);
                           // The window outlives its close, so a stamp from an earlier round must
                           // not count: viewable at 500 fails against a press at 900.
                           return t && t->viewableAt >= pressed;
                       },
                       nowMs() + step, program.pidfd()),
                   "waiting for the window to be mapped", title);
            expect(display.wait(
                       [&] {
                           const TopLevelWindow *t = display.find(w);
                           return t && t->drawnAt >= 0;
                       },
                       nowMs() + step, program.pidfd()),
                   "waiting for the window to be drawn", title);
            const TopLevelWindow &shown = *display.find(w);
            // bench/run.sh reads these tab-separated lines.
            std::printf("show\t%d\t%.3f\t%.3f\t%s\n", round, shown.viewableAt - pressed, shown.drawnAt - pressed,
                        title.c_str());
            std::fflush(stdout);

            // The program only hides it.
            display.requestClose(w);
            expect(display.wait(
                       [&] {
                           const TopLevelWindow *t = display.find(w);
                           // Destroyed or merely unmapped, either counts as closed.
                           return !t || !t->mapped;
                       },
                       nowMs() + step, program.pidfd()),
                   "waiting for the window to close", title);
            // Lets the program go idle before the next command.
            settle(display, o.gapMs);
        }
    }
    program.stop();
    return 0;
}

} // namespace xwatch
