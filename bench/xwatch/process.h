#pragma once

#include <string>
#include <sys/types.h>

namespace xwatch {

// The measured program, started so that its clock starts at its exec, and
// watched through a pidfd so that a wait on the display ends when it dies.
// Nothing it starts outlives xwatch, however xwatch ends.
class MeasuredProgram
{
public:
    // Runs argv with stdin from /dev/null and stdout and stderr into
    // logPath (or /dev/null); returns once the exec has gone through.
    void start(char **argv, const char *logPath);

    pid_t pid() const { return m_pid; }
    int pidfd() const { return m_pidfd; }
    double execAt() const { return m_execAt; }

    // Reaps it if it has ended, so that howItEnded() can tell.
    bool running();
    // The exit code for xwatch when the program ended before its time.
    int failureCode() const;
    // How it ended, for the message that says it did.
    std::string howItEnded() const;
    void stop();

private:
    pid_t m_pid = -1;
    int m_pidfd = -1;
    double m_execAt = 0;
    bool m_exited = false;
    int m_status = 0;
};

// SIGINT, SIGTERM and SIGHUP kill the program last started and end xwatch
// with 130.
void stopProgramOnSignals();

// VmRSS and VmHWM in kB from /proc/PID/status.
bool readMemory(pid_t pid, long &rss, long &hwm);

} // namespace xwatch
