#include "kernel/application.h"

#include "definition/builder.h"
#include "definition/parser.h"
#include "styles/accessible.h"
#include "kernel/errors.h"
#include "system/geometry.h"
#include "styles/icon.h"
#include "system/fontconfig.h"
#include "system/memory.h"
#include "system/native.h"
#include "kernel/startfailure.h"
#include "styles/style.h"
#include "system/windowsystem.h"

#include <QPixmap>
#include <QResource>
#include <QIcon>
#include <QMessageBox>
#include <QScreen>
#include <QWindow>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>

TApplication *Application = nullptr;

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
        const auto left = platform::addressSpaceLeft();
        QString line = platform::notEnoughMemoryLine();
        if (!left || *left >= shortOfMemory) {
            const QByteArray platform = chosenPlatform.isEmpty() ? qgetenv("QT_QPA_PLATFORM") : chosenPlatform;
            line = QStringLiteral("textbook: Qt's platform \"%1\" could not be started")
                       .arg(QString::fromLocal8Bit(platform));
            // Qt's own words when they say more than that, never its advice
            // to reinstall.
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

// Runs before Qt starts: settles the environment, starts reading the font
// configuration, and chooses Qt's platform among those that answer (see
// chooseWindowSystem); with none, the start ends with one line.
int &argcAfterChoosingPlatform()
{
    // Starting Qt and building the windows takes some 30 MB of address
    // space beyond the libraries, and the chapters more. Under a limit that
    // leaves less, Qt fails in ways it does not report (a thread that cannot
    // start leaves it waiting for ever, a failed allocation crashes), so
    // such a start ends here, saying why.
    constexpr long long roomToStart = 64LL << 20;
    platform::shareOneHeapUnderLimit();
    if (const auto left = platform::addressSpaceLeft(); left && *left < roomToStart)
        throw platform::StartFailure(platform::notEnoughMemoryLine());
    handlerBeforeStart = qInstallMessageHandler(holdWhileStarting);
    // Nothing in the textbook takes typed text, so no input method: the
    // default one reads the user's compose files at start.
    qputenv("QT_IM_MODULE", "none");
    // With no session bus, Qt's accessibility bridge would have libdbus
    // start one (and write its address under the home folder); an address
    // of no known kind makes it simply go without.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    // The font configuration is read on a thread of its own while Qt
    // starts. Qt sets the locale from the environment as it starts: set here
    // first, Qt's call leaves it as it is. Qt changes the environment only to
    // take a launcher's start-up id; with one, Qt reads it itself, as always.
    setlocale(LC_ALL, "");
    if (!qEnvironmentVariableIsSet("DESKTOP_STARTUP_ID"))
        platform::startFontConfig();
    // Asking the displays takes a round trip or two, while the reader reads.
    const platform::WindowSystemChoice choice =
        platform::chooseWindowSystem(platform::sessionDisplays(), platform::reachX11, platform::reachWayland);
    if (!choice.failure.isEmpty())
        throw platform::StartFailure(choice.failure);
    if (!choice.platform.isEmpty()) {
        chosenPlatform = choice.platform;
        qtArgv[1] = platformOption;
        qtArgv[2] = chosenPlatform.data();
        qtArgc = 3;
    }
    return qtArgc;
}

} // namespace

TApplication::TApplication()
    : QApplication(argcAfterChoosingPlatform(), qtArgv)
{
    tellHeldMessages();
    platform::native::releaseX11Probe();
    platform::smallPoolStacksUnderLimit();
    Application = this;
    platform::setErrorBox([this](const QString &message) { ShowException(message); });
    setQuitOnLastWindowClosed(false); // the main window's Close ends the program
    setStyle(new TStyle);
    installAccessibleRoles();
    // Menus and the error box take the windows' own default face and height
    // (scaled to the display), as the desktop the windows were designed on
    // showed its menus in it. It is the face every window's text height is
    // measured with, so it costs no face of its own at start, and no list of
    // fallback faces.
    TFont menuFont;
    menuFont.height = platform::fontHeightForDensity(menuFont.height, pixelsPerInch());
    setFont(menuFont.toQFont());
    // Ties the windows to the installed desktop entry (docks, Wayland).
    setDesktopFileName(QStringLiteral(TEXTBOOK_APP_ID));
    // Asked first, the window manager answers while the windows are built:
    // the main window is placed by its frame.
    platform::native::requestNormalFrameExtents();
    const QResource icon(QStringLiteral(":/MAINICON"));
    if (icon.isValid()) {
        const QImage image = decodeIcon(icon.uncompressedData());
        if (!image.isNull())
            setWindowIcon(QIcon(QPixmap::fromImage(image)));
    }
}

TApplication::~TApplication()
{
    platform::finishFontConfig();
    // The secondary windows first: they are the main window's children.
    for (auto it = m_forms.rbegin(); it != m_forms.rend(); ++it)
        delete *it;
    if (Application == this) {
        Application = nullptr;
        platform::setErrorBox(nullptr);
    }
}

void TApplication::Initialize()
{
}

void TApplication::createForm(const FormClass &formClass, const std::function<void(void *)> &nameWindow)
{
    nameWindow(nullptr);
    const platform::ParsedDefinition definition = platform::readDefinition(
        platform::definitionNameOf(formClass.metaObject.className()), formClass.metaObject);
    // The memory comes first, for the reference to name the window before
    // its construction begins. From there until the window is registered,
    // one owner holds it, the memory and then the window made in it, and
    // frees it on any failure (building can run out of memory).
    struct FreeMemory
    {
        void operator()(void *memory) const { ::operator delete(memory); }
    };
    std::unique_ptr<void, FreeMemory> memory(::operator new(formClass.size));
    nameWindow(memory.get());
    try {
        TForm *made = formClass.makeAt(memory.get(), m_mainForm);
        memory.release();
        std::unique_ptr<TForm> window(made);
        platform::buildForm(window.get(), definition, pixelsPerInch());
        registerForm(std::move(window));
    } catch (...) {
        nameWindow(nullptr);
        throw;
    }
}

void TApplication::registerForm(std::unique_ptr<TForm> form)
{
    const bool main = !m_mainForm;
    if (main) {
        form->winId();
        connect(form.get(), &TForm::mainFormClosed, this, &TApplication::Terminate);
    }
    m_forms.push_back(form.get());
    TForm *registered = form.release();
    if (main)
        m_mainForm = registered;
}

double TApplication::pixelsPerInch()
{
    return QGuiApplication::primaryScreen()->logicalDotsPerInchY();
}

int TApplication::Run()
{
    if (!m_mainForm)
        return 0;
    m_mainForm->ShowAtStart();
    return exec();
}

void TApplication::Terminate()
{
    exit(0);
}

void TApplication::ShowException(const QString &message)
{
    QMessageBox::critical(activeWindow(), applicationName(), message);
}

namespace {

// The popups' focus links (below) go to a private slot of Qt's, by name.
// Where Qt has renamed it or links otherwise, that is said once and the links
// are left as Qt leaves them.
void sayQtLinksOtherwise()
{
    static bool said = false;
    if (!said)
        qWarning("textbook: Qt no longer links focus changes to _q_updateFocusObject(QObject*):"
                 " hidden popups keep the links Qt leaves them");
    said = true;
}

bool qtLinksToFocusSlot()
{
    static const bool found =
        QGuiApplication::staticMetaObject.indexOfSlot("_q_updateFocusObject(QObject*)") >= 0;
    if (!found)
        sayQtLinksOtherwise();
    return found;
}

// Qt links a window's focus changes to the application each time it becomes
// the focus window, and a menu popped up from the keyboard and closed again
// is not always unlinked: each time left one link more, so that memory grew
// and every focus change in the menu was told over and over. When a popup
// hides, it keeps one link if it is still the focus window and none if not,
// which is what Qt means to hold. (tst_qtfaults fails once Qt no longer
// leaves the links.)
void relinkHiddenPopup(QWidget *popup)
{
    QWindow *window = popup->windowHandle();
    if (!window || !qtLinksToFocusSlot())
        return;
    const char *signal = SIGNAL(focusObjectChanged(QObject*));
    const char *slot = SLOT(_q_updateFocusObject(QObject*));
    QObject::disconnect(window, signal, qApp, slot);
    if (QGuiApplication::focusWindow() == window && !QObject::connect(window, signal, qApp, slot))
        sayQtLinksOtherwise();
}

} // namespace

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    if (event->type() == QEvent::Hide && receiver->isWidgetType()
        && static_cast<QWidget *>(receiver)->windowType() == Qt::Popup)
        relinkHiddenPopup(static_cast<QWidget *>(receiver));
    return QApplication::notify(receiver, event);
}
