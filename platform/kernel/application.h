#pragma once

#include "definition/builder.h"
#include "definition/parser.h"
#include "kernel/form.h"

#include <QApplication>

#include <new>
#include <type_traits>
#include <vector>

// The application object: owns every window from start-up to the end, runs
// the event loop and shows the standard error box for an error that escapes
// a handler, after which the loop goes on. It reads no command line:
// the program is given nothing. Its construction throws StartFailure where no
// window system can be started.
class TApplication : public QApplication
{
    Q_OBJECT
public:
    TApplication();
    ~TApplication() override;

    void Initialize();

    // Creates a window hidden and complete from its definition, the one
    // stored under the reference's class (T). The window is of that class,
    // or of InstanceClass, a class derived from it (a test's window with a
    // failing handler). The definition is read and checked first: one that
    // is wrong throws DefinitionError and the reference is left empty. The
    // reference then names the window from before its construction begins,
    // and is emptied again if the construction fails. The first window
    // created becomes the main window and gets its native window at once.
    template <class InstanceClass = void, class T>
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
    void registerForm(TForm *form);
    static double pixelsPerInch();

    TForm *m_mainForm = nullptr;
    std::vector<TForm *> m_forms;
};

extern TApplication *Application;

template <class InstanceClass, class T>
void TApplication::CreateForm(T *&reference)
{
    using Instance = std::conditional_t<std::is_void_v<InstanceClass>, T, InstanceClass>;
    static_assert(std::is_base_of_v<T, Instance>, "the window is of the reference's class or one derived from it");
    reference = nullptr;
    const platform::ParsedDefinition definition = platform::readDefinition(
        platform::definitionNameOf(T::staticMetaObject.className()), Instance::staticMetaObject);
    void *memory = ::operator new(sizeof(Instance));
    // A form class derives from TForm alone, so the window starts where its
    // memory does.
    reference = static_cast<T *>(memory);
    try {
        new (memory) Instance(m_mainForm);
    } catch (...) {
        reference = nullptr;
        ::operator delete(memory);
        throw;
    }
    platform::buildForm(reference, definition, pixelsPerInch());
    registerForm(reference);
}
