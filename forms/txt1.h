#pragma once

#include "kernel/form.h"

// The chapter window of the introduction. It has no code of its own: Show
// opens it and the user's close hides it.
class Tvstpl : public TForm
{
    Q_OBJECT
public:
    using TForm::TForm;
};

extern Tvstpl *vstpl;
