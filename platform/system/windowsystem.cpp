/*
 * Decides which Qt platform plugin to start on by asking the display servers before Qt does. The
 * environment is read into a plain struct and the probes are passed in as functions, so the choice
 * itself touches neither the environment nor a socket. Platforms the user listed are tried in
 * order, then X11, then Wayland; if none answers, the result carries one line of explanation
 * instead of a platform. The Wayland probe needs both a listening socket and an installed plugin.
 */
#include "system/windowsystem.h"

#include "system/native.h"
#include "kernel/startfailure.h"

#include <QFileInfo>
#include <QLibraryInfo>

#include <optional>

#ifdef __unix__
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace platform {
namespace {

enum class Kind { X11, Wayland, Other };

Kind kindOf(const QByteArray &platform)
{
    if (platform == "xcb")
        return Kind::X11;
    // A prefix match, so that variants such as "wayland-egl" count too, while "xcb" has to match
    // exactly.
    if (platform.startsWith("wayland"))
        return Kind::Wayland;
    return Kind::Other;
}

QString x11Reason(const SessionDisplays &session)
{
    if (session.x11Display.isEmpty())
        return QStringLiteral("DISPLAY is not set");
    return QStringLiteral("no X server answers at DISPLAY=%1").arg(QString::fromLocal8Bit(session.x11Display));
}

QString waylandReason(const SessionDisplays &session, Reach wayland)
{
    const QString display = QString::fromLocal8Bit(session.waylandDisplay);
    // Tested before the empty name, because a compositor can be reached with WAYLAND_DISPLAY
    // unset, through the default socket name or an inherited connection; the message then leaves
    // the name out.
    if (wayland == Reach::NoPlugin)
        return QStringLiteral("the Wayland compositor%1 needs Qt's Wayland platform, which is not installed")
            .arg(display.isEmpty() ? QString() : QStringLiteral(" at WAYLAND_DISPLAY=") + display);
    if (display.isEmpty())
        return QStringLiteral("no Wayland compositor is running");
    return QStringLiteral("no Wayland compositor answers at WAYLAND_DISPLAY=%1").arg(display);
}

// The first variable names a folder holding the platform plugins themselves; entries of the
// second, like Qt's own plugin path, hold them in a "platforms" subfolder. "/a::/b" gives
// "/a/platforms" and "/b/platforms".
QStringList pluginFolders()
{
    QStringList folders;
    const QString platformPath = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    if (!platformPath.isEmpty())
        folders << platformPath;
    for (const QString &path : qEnvironmentVariable("QT_PLUGIN_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders << path + QStringLiteral("/platforms");
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    return folders;
}

bool waylandPluginInstalled()
{
    for (const QString &folder : pluginFolders())
        if (QFileInfo::exists(folder + QStringLiteral("/libqwayland-generic.so"))
            || QFileInfo::exists(folder + QStringLiteral("/libqwayland-egl.so")))
            return true;
    return false;
}

#ifdef __unix__
Reach reachSocket(const QByteArray &path)
{
    sockaddr_un address{};
    // A path as long as sun_path is refused too, since its last byte must stay zero to end the
    // string; the zeroed address supplies that zero.
    if (path.size() >= int(sizeof address.sun_path))
        return Reach::Unreachable;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return errno == ENOMEM || errno == ENOBUFS ? Reach::NoMemory : Reach::Unreachable;
    // Connecting is the whole question: nothing is sent, and the descriptor is closed whatever the
    // answer.
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return connected ? Reach::Reached : Reach::Unreachable;
}
#else
Reach reachSocket(const QByteArray &) { return Reach::Unreachable; }
#endif

} // namespace

WindowSystemChoice chooseWindowSystem(const SessionDisplays &session, const std::function<Reach()> &x11Probe,
                                      const std::function<Reach()> &waylandProbe)
{
    // Empty until first asked, so the named platforms, the fallback and the failure message share
    // one answer per display.
    std::optional<Reach> x11Answer, waylandAnswer;
    const auto x11 = [&] {
        if (!x11Answer)
            x11Answer = session.x11Display.isEmpty() ? Reach::Unreachable : x11Probe();
        return *x11Answer;
    };
    const auto wayland = [&] {
        if (!waylandAnswer)
            waylandAnswer = waylandProbe();
        return *waylandAnswer;
    };

    const QList<QByteArray> requested = session.requested.split(';');
    for (qsizetype i = 0; i < requested.size(); ++i) {
        const QByteArray name = requested[i].trimmed();
        if (name.isEmpty())
            continue;
        switch (kindOf(name)) {
        case Kind::X11:
            if (x11() == Reach::Reached)
                return {name, {}};
            break;
        case Kind::Wayland:
            if (wayland() == Reach::Reached)
                return {name, {}};
            break;
        // At the head of the list, an empty name leaves Qt to read the variable itself. Further
        // on, the entries that failed are dropped: "wayland;offscreen" without a compositor gives
        // "offscreen".
        case Kind::Other:
            // Not ours to ask: Qt tries it and what follows it.
            return {i == 0 ? QByteArray() : requested.mid(i).join(';'), {}};
        }
    }

    if (x11() == Reach::Reached)
        return {QByteArrayLiteral("xcb"), {}};
    if (wayland() == Reach::Reached)
        return {QByteArrayLiteral("wayland"), {}};
    // Reached only when both displays have failed, so running short of memory on one does not
    // prevent starting on the other.
    if (x11() == Reach::NoMemory || wayland() == Reach::NoMemory)
        return {{}, notEnoughMemoryLine()};
    return {{},
            QStringLiteral("textbook: no display to show the windows on: %1; %2")
                .arg(x11Reason(session), waylandReason(session, wayland()))};
}

SessionDisplays sessionDisplays()
{
    return {qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY")};
}

Reach reachX11()
{
    return native::reachX11(qgetenv("DISPLAY"));
}

Reach reachWayland()
{
    Reach compositor = Reach::Unreachable;
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET")) {
        // A launcher handed over a connection already made.
        compositor = Reach::Reached;
    } else {
        QByteArray path = qgetenv("WAYLAND_DISPLAY");
        if (path.isEmpty())
            path = QByteArrayLiteral("wayland-0");
        // An absolute path is used as it stands; a bare name is a socket in the runtime folder,
        // without which there is nowhere to look.
        if (!path.startsWith('/')) {
            const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
            if (runtime.isEmpty())
                return Reach::Unreachable;
            path = runtime + '/' + path;
        }
        compositor = reachSocket(path);
    }
    // Checked last, so NoPlugin also tells that a compositor is there.
    if (compositor == Reach::Reached && !waylandPluginInstalled())
        return Reach::NoPlugin;
    return compositor;
}

} // namespace platform
