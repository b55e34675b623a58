#pragma once

#include <QString>

#include <functional>

// Where an error that escapes a handler is shown: the application's
// standard error box, which the application names when it starts (and a
// test may replace, to read the message).
namespace platform {

void setErrorBox(std::function<void(const QString &)> box);
void showError(const QString &message);

} // namespace platform
