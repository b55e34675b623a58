#pragma once

#include "kernel/form.h"

// The chapter window on the tool palette. It has no code of its own: Show
// opens it and the user's close hides it.
class Tgl1 : public TForm
{
    Q_OBJECT
public:
    using TForm::TForm;
};

extern Tgl1 *gl1;
