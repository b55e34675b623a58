#pragma once

#include "kernel/form.h"

#include <QApplication>

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <vector>

namespace platform {
struct QtCommandLine;
}

// The application object: owns every window from start-up to the end, runs
// the event loop and shows the standard error box for an error that escapes
// a handler, after which the loop goes on. It reads no command line:
// the program is given nothing. Its construction throws StartFailure where the
// start cannot go on (no window system, no screen, too little memory or too
// few file descriptors).
class TApplication : public QApplication
{
    Q_OBJECT
public:
    TApplication();
    ~TApplication() override;

    // The shell's first step, as every program of the window class library
    // takes it. What such a step could do here (settle the environment,
    // choose the window system) has to be done before Qt starts, which the
    // constructor does (see startup.h): nothing is left for it, and the
    // program adds nothing of its own.
    void Initialize();

    // Creates a window of the reference's class (T) hidden and complete
    // from its definition, the one stored under that class. The definition
    // is read and checked first: one that is wrong throws DefinitionError
    // and the reference is left empty. The reference then names the window
    // from before its construction begins, and is emptied again if the
    // construction or the building fails. The first window created becomes
    // the main window and gets its native window at once.
    template <class T>
    void CreateForm(T *&reference);

    // Shows the main window and dispatches events until it closes; returns
    // the process's exit code.
    int Run();
    // Ends the event loop after the current event.
    void Terminate();

    // The standard error box, with the error's message.
    void ShowException(const QString &message);

    bool notify(QObject *receiver, QEvent *event) override;

private:
    // Qt is started with what the start-up's first steps give it.
    explicit TApplication(const platform::QtCommandLine &qt);

    // What CreateForm needs of a form class: its definition's name and
    // published members, its size, and its constructor run in place. A form
    // class derives from TForm alone, so a window starts where its memory
    // does, and the reference can name it there before it is made.
    struct FormClass
    {
        const QMetaObject &metaObject;
        std::size_t size;
        TForm *(*makeAt)(void *memory, TForm *owner);

        template <class T>
        static FormClass of()
        {
            return {T::staticMetaObject, sizeof(T),
                    [](void *memory, TForm *owner) -> TForm * { return new (memory) T(owner); }};
        }
    };
    // nameWindow sets the reference: to the window's memory, or to nothing.
    void createForm(const FormClass &formClass, const std::function<void(void *)> &nameWindow);
    void registerForm(std::unique_ptr<TForm> form);
    static double pixelsPerInch();

    TForm *m_mainForm = nullptr;
    std::vector<TForm *> m_forms;
};

extern TApplication *Application;

template <class T>
void TApplication::CreateForm(T *&reference)
{
    createForm(FormClass::of<T>(), [&reference](void *window) { reference = static_cast<T *>(window); });
}
