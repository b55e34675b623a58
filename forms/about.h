#pragma once

#include "kernel/form.h"

// The window about the program. It has no code of its own: Show
// opens it and the user's close hides it.
class Tabout_pr : public TForm
{
    Q_OBJECT
public:
    using TForm::TForm;
};

extern Tabout_pr *about_pr;
