#include "application.h"
#include "shell.h"

#include <exception>

int main()
{
    TApplication application;
    try {
        Application->Initialize();
        createForms(*Application);
    } catch (const std::exception &e) {
        // A window that cannot be built stops the start: the program does not run.
        Application->ShowException(QString::fromUtf8(e.what()));
        return 1;
    }
    return Application->Run();
}
