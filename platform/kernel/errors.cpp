/*
 * Passes error messages to one replaceable process-wide handler, or to stderr while none is set.
 */
#include "kernel/errors.h"

#include <cstdio>

namespace platform {
namespace {

std::function<void(const QString &)> &errorBox()
{
    static std::function<void(const QString &)> box;
    return box;
}

} // namespace

void setErrorBox(std::function<void(const QString &)> box)
{
    errorBox() = std::move(box);
}

void showError(const QString &message)
{
    // Empty until set and after setErrorBox(nullptr); calling it then would throw
    // std::bad_function_call.
    if (errorBox())
        errorBox()(message);
    else
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

} // namespace platform
