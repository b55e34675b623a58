#include "kernel/startup.h"

#include "kernel/startfailure.h"
#include "system/descriptors.h"
#include "system/fontconfig.h"
#include "system/memory.h"
#include "system/native.h"
#include "system/windowsystem.h"

#include <QGuiApplication>
#include <QScreen>
#include <QThread>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

namespace platform {
namespace {

// The program takes no arguments; Qt is given only the platform chosen for
// it, on its command line rather than in the environment, which the font
// reader may be reading meanwhile.
int qtArgc = 1;
char programName[] = "textbook";
char platformOption[] = "-platform";
QByteArray chosenPlatform;
char *qtArgv[] = {programName, nullptr, nullptr, nullptr};

// Qt ends the process with abort() when its platform fails to start in a
// way the window-system choice cannot foresee (a plugin that cannot be
// loaded for want of memory, say). While Qt starts, its fatal message becomes
// one line and exit code 1; its other messages are held back and told once
// it has started, so that a failed start says one thing.
struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};
// Qt's threads may tell something while the interface thread starts Qt.
std::mutex heldMutex;
std::vector<HeldMessage> heldMessages;
bool qtStarted = false;
QtMessageHandler handlerBeforeStart = nullptr;

void holdWhileStarting(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg) {
        // Left with less than this, the failure is taken to be memory's.
        constexpr long long shortOfMemory = 64LL << 20;
        const auto left = addressSpaceLeft();
        QString line = notEnoughMemoryLine();
        if (!left || *left >= shortOfMemory) {
            const QByteArray platform = chosenPlatform.isEmpty() ? qgetenv("QT_QPA_PLATFORM") : chosenPlatform;
            line = QStringLiteral("textbook: Qt's platform \"%1\" could not be started")
                       .arg(QString::fromLocal8Bit(platform));
            // Qt's own words when they say more than that, never its advice
            // to reinstall. (e2e_qt_start fails once Qt's fatal message no
            // longer says "no Qt platform plugin could be initialized".)
            const QString reason = message.section(QLatin1Char('\n'), 0, 0);
            if (!reason.contains(QLatin1String("no Qt platform plugin could be initialized")))
                line += QStringLiteral(": ") + reason;
        }
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
        std::_Exit(1);
    }
    std::unique_lock<std::mutex> lock(heldMutex);
    if (qtStarted) {
        lock.unlock();
        handlerBeforeStart(type, context, message);
        return;
    }
    try {
        heldMessages.push_back({type, QByteArray(context.category), message});
    } catch (const std::bad_alloc &) {
        // A message lost is better than a start lost.
    }
}

// -- before Qt starts ---------------------------------------------------

// Starting Qt and building the windows takes some 30 MB of address
// space beyond the libraries, and the chapters more. Under a limit that
// leaves less, Qt fails in ways it does not report (a thread that cannot
// start leaves it waiting for ever, a failed allocation crashes), so
// such a start ends here, saying why.
void refuseWithoutRoomToStart()
{
    constexpr long long roomToStart = 64LL << 20;
    shareOneHeapUnderLimit();
    if (const auto left = addressSpaceLeft(); left && *left < roomToStart)
        throw StartFailure(notEnoughMemoryLine());
}

// With every window open, Qt holds a descriptor for each connection (the
// window system, the session bus, the accessibility bus) and an eventfd for
// each of its threads that runs events: the interface thread, the X event
// reader, the buses' thread and, while pictures are converted and scaled,
// up to one pool thread a processor. Two more pass for a moment: an image
// in shared memory handed to the X server, a file read while another is
// open. Short of one, Qt fails where it cannot recover (glib aborts a thread
// that gets no eventfd; resizing a window's shared-memory image, Qt waits
// for the X server for ever), so such a start ends here, saying why.
void refuseWithoutDescriptors()
{
    constexpr int connections = 3;
    constexpr int threadsWithEvents = 3;
    constexpr int passing = 2;
    const int needed = connections + threadsWithEvents + passing + QThread::idealThreadCount();
    const auto count = descriptorCount();
    if (count && count->limit - count->open < needed)
        throw StartFailure(QStringLiteral("textbook: not enough file descriptors to start: the limit is %1, %2 are needed")
                               .arg(count->limit)
                               .arg(count->open + needed));
}

// From here until Qt has started (see holdWhileStarting).
void holdQtMessages()
{
    handlerBeforeStart = qInstallMessageHandler(holdWhileStarting);
}

// Nothing in the textbook takes typed text, so no input method: the
// default one reads the user's compose files at the first key in a text
// box. (e2e_qt_start fails once it no longer does.)
void goWithoutInputMethod()
{
    qputenv("QT_IM_MODULE", "none");
}

// With no session bus, Qt's accessibility bridge would have libdbus
// start one (and write its address under the home folder); an address
// of no known kind makes it simply go without. (e2e_qt_start fails once
// libdbus no longer starts one, or starts one for that address.)
void goWithoutStartingSessionBus()
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

// The font configuration is read on a thread of its own while Qt
// starts. Qt sets the locale from the environment as it starts: set here
// first, Qt's call leaves it as it is. Qt changes the environment only to
// take a launcher's start-up id; with one, Qt reads it itself, as always.
// (e2e_qt_start fails once Qt no longer sets the locale, or changes the
// environment otherwise.)
void setLocaleAndStartFontReader()
{
    setlocale(LC_ALL, "");
    if (!qEnvironmentVariableIsSet("DESKTOP_STARTUP_ID"))
        startFontConfig();
}

// Asking the displays takes a round trip or two, while the reader reads.
void choosePlatform()
{
    const WindowSystemChoice choice = chooseWindowSystem(sessionDisplays(), reachX11, reachWayland);
    if (!choice.failure.isEmpty())
        throw StartFailure(choice.failure);
    if (!choice.platform.isEmpty()) {
        chosenPlatform = choice.platform;
        qtArgv[1] = platformOption;
        qtArgv[2] = chosenPlatform.data();
        qtArgc = 3;
    }
}

// -- once Qt has started ------------------------------------------------

// A platform may start with no screen at all (linuxfb with no framebuffer):
// there is nothing to show the windows on, and nothing to measure their
// density by.
void refuseWithoutScreen()
{
    if (!QGuiApplication::primaryScreen())
        throw StartFailure(QStringLiteral("textbook: no screen to show the windows on: Qt's platform \"%1\" has none")
                               .arg(QGuiApplication::platformName()));
}

void tellHeldMessages()
{
    std::lock_guard<std::mutex> lock(heldMutex);
    qtStarted = true;
    qInstallMessageHandler(handlerBeforeStart);
    for (const HeldMessage &held : heldMessages) {
        const QMessageLogger logger(nullptr, 0, nullptr, held.category.isEmpty() ? "default" : held.category.constData());
        const QByteArray text = held.text.toUtf8();
        switch (held.type) {
        case QtDebugMsg: logger.debug("%s", text.constData()); break;
        case QtInfoMsg: logger.info("%s", text.constData()); break;
        case QtWarningMsg: logger.warning("%s", text.constData()); break;
        default: logger.critical("%s", text.constData()); break;
        }
    }
    heldMessages.clear();
    heldMessages.shrink_to_fit();
}

} // namespace

// Settles the environment, starts reading the font configuration, and
// chooses Qt's platform among those that answer (see chooseWindowSystem);
// with none, the start ends with one line. The limits come first: the heap
// is settled before any thread starts, and nothing is started that the
// limits would then refuse.
QtCommandLine prepareStart()
{
    refuseWithoutRoomToStart();
    refuseWithoutDescriptors();
    holdQtMessages();
    goWithoutInputMethod();
    goWithoutStartingSessionBus();
    setLocaleAndStartFontReader();
    choosePlatform();
    return {qtArgc, qtArgv};
}

// A start refused here says one thing too: the messages Qt held are not told.
void finishStart()
{
    refuseWithoutScreen();
    tellHeldMessages();
    native::releaseX11Probe();
    smallPoolStacksUnderLimit();
}

} // namespace platform
