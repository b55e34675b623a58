// Linked into the test build textbook-faulty only, in place of the
// textbook's shell: the same ten windows in the same order, but a main
// window whose "авторы" commands fail, so that the error box and the
// program's going on can be seen end to end.
#include "shell.h"

#include <stdexcept>

// The main window with the two "авторы" handlers failing as a handler's
// fault would. Its definition is the textbook's own, which this build
// carries under this class's name as well (see tests/CMakeLists.txt).
class TFaultyForm1 : public TForm1
{
    Q_OBJECT
public:
    using TForm1::TForm1;

public slots:
    void N21Click() { throw std::runtime_error("Сбой, вызванный тестом"); }
    void N3Click() { throw std::runtime_error("Сбой, вызванный тестом"); }
};

TFaultyForm1 *faultyForm1 = nullptr;

void createForms(TApplication &application)
{
    application.CreateForm(faultyForm1);
    Form1 = faultyForm1;
    createSecondaryForms(application);
}

#include "faulty.moc"
