#pragma once

#include "kernel/form.h"

// The chapter window on compiling and running an application. It has no code of its own: Show
// opens it and the user's close hides it.
class Tgl6 : public TForm
{
    Q_OBJECT
public:
    using TForm::TForm;
};

extern Tgl6 *gl6;
