#pragma once

#include "definition.h"
#include "fontconfig.h"
#include "form.h"
#include "native.h"
#include "windowsystem.h"

#include <QApplication>
#include <QScreen>

#include <functional>
#include <new>
#include <vector>

// The application object: owns every window from start-up to the end, runs
// the event loop and shows the standard error box for an error that escapes
// an event handler, after which the loop goes on. It reads no command line:
// the program is given nothing. Its construction throws StartFailure where no
// window system can be started.
class TApplication : public QApplication
{
    Q_OBJECT
public:
    TApplication();
    ~TApplication() override;

    void Initialize();

    // Creates a window of class T hidden and complete from its definition.
    // The reference names the window from before its construction begins and
    // is emptied again if the construction fails, in which case the error
    // propagates. The first window created becomes the main window and gets
    // its native window at once.
    template <class T>
    void CreateForm(T *&reference);

    // Shows the main window and dispatches events until it closes; returns
    // the process's exit code.
    int Run();
    // Ends the event loop after the current event.
    void Terminate();

    const std::vector<TForm *> &forms() const { return m_forms; }

    // The standard error box, with the error's message.
    void ShowException(const QString &message);
    // Replaces the error box (tests read the message instead of a dialog).
    void setErrorReporter(std::function<void(const QString &)> reporter);

    bool notify(QObject *receiver, QEvent *event) override;

private:
    void registerForm(TForm *form);
    static double pixelsPerInch();

    TForm *m_mainForm = nullptr;
    std::vector<TForm *> m_forms;
    std::function<void(const QString &)> m_reporter;
};

extern TApplication *Application;

template <class T>
void TApplication::CreateForm(T *&reference)
{
    void *memory = ::operator new(sizeof(T));
    reference = static_cast<T *>(memory);
    try {
        new (memory) T(m_mainForm);
    } catch (...) {
        reference = nullptr;
        ::operator delete(memory);
        throw;
    }
    try {
        platform::loadForm(reference, platform::definitionNameOf(T::staticMetaObject.className()),
                           pixelsPerInch());
    } catch (...) {
        T *broken = reference;
        reference = nullptr;
        delete broken; // never a half-built window
        throw;
    }
    registerForm(reference);
}
