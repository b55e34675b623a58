#include "kernel/application.h"
#include "kernel/errors.h"
#include "shell.h"
#include "kernel/startfailure.h"

#include <cstdio>
#include <exception>
#include <new>

namespace {

// A start that cannot go on says why in one line on standard error; there is
// no window to show an error box in, or no memory to build one.
int failedStart(const QString &line)
{
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    return 1;
}

} // namespace

// Every error caught here is thrown by the start-up's own code, never
// through Qt's frames: a handler's error stops at the handler (see the
// platform's builder), and nothing else throws once the loop runs.
int main()
{
    try {
        TApplication application;
        try {
            Application->Initialize();
            createForms(*Application);
        } catch (const std::bad_alloc &) {
            throw; // no memory for an error box either
        } catch (const std::exception &e) {
            // A window that cannot be built stops the start: the program does
            // not run. Its error takes a handler's route to the error box.
            platform::showError(QString::fromUtf8(e.what()));
            return 1;
        }
        return Application->Run();
    } catch (const platform::StartFailure &failure) {
        // No window system to start Qt on, or too little memory to try.
        return failedStart(QString::fromStdString(failure.what()));
    } catch (const std::bad_alloc &) {
        return failedStart(platform::notEnoughMemoryLine());
    }
}
