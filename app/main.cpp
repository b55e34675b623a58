#include "application.h"
#include "shell.h"
#include "startfailure.h"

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

int main()
{
    try {
        TApplication application;
        try {
            Application->Initialize();
            createForms(*Application);
        } catch (const std::bad_alloc &) {
            throw;
        } catch (const std::exception &e) {
            // A window that cannot be built stops the start: the program does not run.
            Application->ShowException(QString::fromUtf8(e.what()));
            return 1;
        }
        return Application->Run();
    } catch (const platform::StartFailure &failure) {
        return failedStart(QString::fromStdString(failure.what()));
    } catch (const std::bad_alloc &) {
        return failedStart(platform::notEnoughMemoryLine());
    }
}
