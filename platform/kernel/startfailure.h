#pragma once

#include <QString>

#include <stdexcept>

namespace platform {

// A start that cannot go on: what() is the one line for standard error. Apart
// from the window-system choice, so that the program's entry point sees why a
// start failed and nothing of how the displays were asked.
class StartFailure : public std::runtime_error
{
public:
    explicit StartFailure(const QString &line) : std::runtime_error(line.toStdString()) {}
};

// The line for a start that ran out of memory.
inline QString notEnoughMemoryLine()
{
    return QStringLiteral("textbook: not enough memory to start");
}

} // namespace platform
