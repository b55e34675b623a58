/*
 * Runs the measured program as a child, stamps the moment of its exec, and reports how it ended
 * and how much memory it uses. start() comes first; running() then reaps the child and stores the
 * status that failureCode() and howItEnded() read, so those two mean something only once running()
 * has returned false.
 */
#include "process.h"

#include "diagnostics.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace xwatch {
namespace {

MeasuredProgram *signalledProgram = nullptr;

void stopProgramAndExit(int)
{
    // The test for a positive pid matters: kill() with 0 would hit xwatch's whole process group,
    // and with -1 every process it may signal.
    if (signalledProgram && signalledProgram->pid() > 0)
        kill(signalledProgram->pid(), SIGKILL);
    _exit(130);
}

} // namespace

void MeasuredProgram::start(char **argv, const char *logPath)
{
    signalledProgram = this;
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        fail(exitFailed, "pipe: %s", std::strerror(errno));
    m_pid = fork();
    if (m_pid < 0)
        fail(exitFailed, "fork: %s", std::strerror(errno));
    if (m_pid == 0) {
        close(report[0]);
        // Nothing outlives xwatch, however it ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        int in = open("/dev/null", O_RDONLY);
        int out = open(logPath ? logPath : "/dev/null", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in >= 0)
            dup2(in, 0);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        // Taken as the last step before exec, so that fork and the redirections are not charged to
        // the program.
        double t = nowMs();
        (void)!write(report[1], &t, sizeof t);
        execvp(argv[0], argv);
        int error = errno;
        (void)!write(report[1], &error, sizeof error);
        _exit(127);
    }
    // The parent's write end has to go first, or the second read below would never see end of
    // file.
    close(report[1]);
    if (read(report[0], &m_execAt, sizeof m_execAt) != sizeof m_execAt)
        fail(exitFailed, "the child did not start");
    int error = 0;
    // End of file: the exec went through and closed the pipe.
    if (read(report[0], &error, sizeof error) == sizeof error)
        fail(exitFailed, "cannot run %s: %s", argv[0], std::strerror(error));
    close(report[0]);
    m_pidfd = static_cast<int>(syscall(SYS_pidfd_open, m_pid, 0));
    trace("started %s as %d", argv[0], m_pid);
}

bool MeasuredProgram::running()
{
    if (m_exited)
        return false;
    // Reaps the child at most once; m_exited keeps later calls from waiting on a pid that is no
    // longer ours.
    if (waitpid(m_pid, &m_status, WNOHANG) == m_pid)
        m_exited = true;
    return !m_exited;
}

int MeasuredProgram::failureCode() const
{
    if (!WIFSIGNALED(m_status))
        return exitFailed;
    int sig = WTERMSIG(m_status);
    // A program ended by SIGTERM gives exitKilled; one ended by SIGSEGV, or by its own exit, gives
    // exitFailed.
    return sig == SIGTERM || sig == SIGKILL || sig == SIGINT || sig == SIGHUP ? exitKilled : exitFailed;
}

std::string MeasuredProgram::howItEnded() const
{
    char text[64];
    if (WIFSIGNALED(m_status))
        std::snprintf(text, sizeof text, "killed by signal %d", WTERMSIG(m_status));
    else
        std::snprintf(text, sizeof text, "exited with %d", WEXITSTATUS(m_status));
    return text;
}

void MeasuredProgram::stop()
{
    if (m_pid > 0 && running()) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_exited = true;
    }
    if (m_pidfd >= 0)
        close(m_pidfd);
    m_pidfd = -1;
}

void stopProgramOnSignals()
{
    std::signal(SIGINT, stopProgramAndExit);
    std::signal(SIGTERM, stopProgramAndExit);
    std::signal(SIGHUP, stopProgramAndExit);
}

bool readMemory(pid_t pid, long &rss, long &hwm)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", pid);
    FILE *f = std::fopen(path, "r");
    if (!f)
        return false;
    rss = hwm = -1;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        // A line that does not match leaves the value alone, so -1 survives when the field is
        // absent and the result is false. "VmRSS: 5120 kB" sets rss to 5120.
        std::sscanf(line, "VmRSS: %ld", &rss);
        std::sscanf(line, "VmHWM: %ld", &hwm);
    }
    std::fclose(f);
    return rss >= 0 && hwm >= 0;
}

} // namespace xwatch
