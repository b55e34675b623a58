// A start of plain Qt, with none of the platform's workarounds, for the
// tests that Qt still does at start what the textbook's start-up works
// around (tests/e2e/test_qt_start.py). It starts Qt as the textbook does (a
// text measured, a window shown, the style's toolbar arrows and the window
// icon read, a key typed into a read-only text view) and tells what Qt did:
// - every change made to the environment or the C library's locale from
//   Qt's start to the first text measured (while the textbook's font reader
//   may be reading), caught here, where the program's own setenv, unsetenv,
//   putenv, clearenv and setlocale stand in front of the C library's;
// - where each step begins, as a look-up of a path that does not exist
//   (/textbook-probe/STEP), for a trace of the files read.
//
//   qt-start [--warm-fonts] [--no-style-icons] [--key]
//     --warm-fonts      fontconfig is read on a thread of the probe's own
//                       while Qt starts, as the textbook does, and waited
//                       for before the first text is measured
//     --no-style-icons  the window icon is read without the style's arrows
//                       read before it
//     --key             once the window is up ("ready" on the output), waits
//                       for a key typed into the text view
//   qt-start --fatal    starts Qt, and prints the first line of the fatal
//                       message Qt gives if its platform fails

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <fontconfig/fontconfig.h>

#include <dlfcn.h>
#include <unistd.h>

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// What was changed, one line a change, while recording is on. A plain
// buffer: the C library may call in before any constructor has run.
bool recording = false;
char changes[16384];
size_t changesLength = 0;

void note(const char *format, ...)
{
    if (!recording)
        return;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(changes + changesLength, sizeof changes - changesLength, format, args);
    va_end(args);
    if (n > 0)
        changesLength = std::min(sizeof changes - 1, changesLength + size_t(n));
}

template<typename Function>
Function next(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void step(const char *name)
{
    char path[128];
    std::snprintf(path, sizeof path, "/textbook-probe/%s", name);
    access(path, F_OK);
}

void printFatal(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtFatalMsg)
        return;
    std::printf("fatal: %s\n", message.section(QLatin1Char('\n'), 0, 0).toLocal8Bit().constData());
    std::fflush(stdout);
    std::_Exit(3);
}

} // namespace

extern "C" {

int setenv(const char *name, const char *value, int overwrite)
{
    note("setenv %s\n", name);
    static const auto real = next<int (*)(const char *, const char *, int)>("setenv");
    return real(name, value, overwrite);
}

int unsetenv(const char *name)
{
    note("unsetenv %s\n", name);
    static const auto real = next<int (*)(const char *)>("unsetenv");
    return real(name);
}

int putenv(char *assignment)
{
    note("putenv %.*s\n", int(std::strcspn(assignment, "=")), assignment);
    static const auto real = next<int (*)(char *)>("putenv");
    return real(assignment);
}

int clearenv()
{
    note("clearenv\n");
    static const auto real = next<int (*)()>("clearenv");
    return real();
}

char *setlocale(int category, const char *locale)
{
    // A query (no locale) changes nothing.
    if (locale)
        note("setlocale %s \"%s\"\n", category == LC_ALL ? "LC_ALL" : "another category", locale);
    static const auto real = next<char *(*)(int, const char *)>("setlocale");
    return real(category, locale);
}

} // extern "C"

// Ends the event loop at the first key pressed in the text view.
class KeyWaiter : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            QCoreApplication::exit(0);
        return false;
    }
};

int main(int argc, char **argv)
{
    bool warmFonts = false, styleIcons = true, key = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fatal") == 0) {
            qInstallMessageHandler(printFatal);
            QApplication application(argc, argv);
            std::printf("started\n");
            return 0;
        }
        warmFonts |= std::strcmp(argv[i], "--warm-fonts") == 0;
        styleIcons &= std::strcmp(argv[i], "--no-style-icons") != 0;
        key |= std::strcmp(argv[i], "--key") == 0;
    }

    const QByteArray localeBefore = std::setlocale(LC_ALL, nullptr);
    std::thread reader;
    if (warmFonts)
        reader = std::thread([] { FcInit(); });
    recording = true;
    step("qt-starts");
    QApplication application(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    step("qt-started");
    const QByteArray localeAfter = std::setlocale(LC_ALL, nullptr);
    if (reader.joinable())
        reader.join();

    step("first-text");
    const int height = QFontMetrics(QFont(QStringLiteral("DejaVu Sans"), 11)).height();
    recording = false;
    step("window");
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QPushButton(QStringLiteral("кнопка")));
    auto *text = new QPlainTextEdit(QStringLiteral("текст"));
    text->setReadOnly(true);
    text->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    layout->addWidget(text);
    window.show();
    text->setFocus();
    QTimer::singleShot(10000, &application, [] {
        std::fprintf(stderr, "qt-start: no window, or no key, in 10 s\n");
        std::_Exit(2);
    });
    while (!window.windowHandle()->isExposed())
        application.processEvents(QEventLoop::WaitForMoreEvents);
    application.processEvents();

    bool arrowsDrawn = true;
    if (styleIcons) {
        step("style-icons");
        for (const auto arrow : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton})
            arrowsDrawn &= !window.style()->standardIcon(arrow).pixmap(8, 8).isNull();
    }
    step("window-icon");
    QFile iconFile(QStringLiteral(TEXTBOOK_SOURCE_DIR "/content/mainicon.ico"));
    const QImage icon = iconFile.open(QIODevice::ReadOnly) ? QImage::fromData(iconFile.readAll()) : QImage();
    step("icons-read");

    std::fwrite(changes, 1, changesLength, stdout);
    std::printf("locale before: %s\nlocale after: %s\n", localeBefore.constData(), localeAfter.constData());
    std::printf("text height: %d\narrows: %s\nicon: %dx%d\n", height,
                styleIcons ? (arrowsDrawn ? "drawn" : "missing") : "not asked for", icon.width(), icon.height());
    if (key) {
        KeyWaiter waiter;
        text->installEventFilter(&waiter);
        step("ready");
        std::printf("ready\n");
        std::fflush(stdout);
        application.exec();
        step("key");
    }
    return 0;
}
