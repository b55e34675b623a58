#include "kernel/application.h"

#include "definition/builder.h"
#include "definition/parser.h"
#include "styles/accessible.h"
#include "kernel/errors.h"
#include "system/geometry.h"
#include "styles/icon.h"
#include "system/fontconfig.h"
#include "system/native.h"
#include "kernel/startup.h"
#include "styles/style.h"

#include <QPixmap>
#include <QResource>
#include <QIcon>
#include <QMessageBox>
#include <QScreen>
#include <QWindow>

#include <memory>

TApplication *Application = nullptr;

TApplication::TApplication()
    : TApplication(platform::prepareStart())
{
}

TApplication::TApplication(const platform::QtCommandLine &qt)
    : QApplication(qt.argc, qt.argv)
{
    platform::finishStart();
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
