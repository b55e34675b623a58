// Linked into the test build textbook-faulty only, in place of the
// textbook's shell: the same ten windows in the same order, but a main
// window whose "авторы" commands fail, so that the error box and the
// program's going on can be seen end to end.
#include "about.h"
#include "application.h"
#include "avtr.h"
#include "main.h"
#include "ogl.h"
#include "shell.h"
#include "txt1.h"
#include "txt2.h"
#include "txt3.h"
#include "txt5.h"
#include "txt6.h"
#include "txt7.h"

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
    application.CreateForm<TFaultyForm1>(Form1);
    application.CreateForm(vstpl);
    application.CreateForm(gl1);
    application.CreateForm(gl2);
    application.CreateForm(about_pr);
    application.CreateForm(gl4);
    application.CreateForm(gl5);
    application.CreateForm(gl6);
    application.CreateForm(teor);
    application.CreateForm(avtor);
}

#include "faulty.moc"
