// Linked into the test build textbook-faulty only, in place of the
// textbook's shell: the same ten windows in the same order, but a main
// window whose "авторы" commands fail, so that the error box and the
// program's going on can be seen end to end.
#include "shell.h"

#include <stdexcept>

// The main window with the two "авторы" handlers failing as a handler's
// fault would; its definition is the textbook's own.
class TFaultyForm1 : public TForm1
{
    Q_OBJECT
public:
    using TForm1::TForm1;

public slots:
    void N21Click() { throw std::runtime_error("Сбой, вызванный тестом"); }
    void N3Click() { throw std::runtime_error("Сбой, вызванный тестом"); }
};

void createForms(TApplication &application)
{
    createFormsWith<TFaultyForm1>(application);
}

#include "faulty.moc"
