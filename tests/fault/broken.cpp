// Linked into the test build textbook-broken only, in place of the
// textbook's shell: the main window, then a window whose definition is
// malformed, so that a start that cannot build its windows is seen end to
// end: the error box, then exit code 1.
#include "kernel/application.h"
#include "main.h"
#include "shell.h"

class TBrokenForm : public TForm
{
    Q_OBJECT
public:
    using TForm::TForm;
};

TBrokenForm *broken = nullptr;

void createForms(TApplication &application)
{
    application.CreateForm(Form1);
    application.CreateForm(broken);
}

#include "broken.moc"
