#pragma once

#include "kernel/form.h"

// The chapter window on the elements of the language. It has no code of its own: Show
// opens it and the user's close hides it.
class Tgl5 : public TForm
{
    Q_OBJECT
public:
    using TForm::TForm;
};

extern Tgl5 *gl5;
