#pragma once

#include "kernel/form.h"

// The chapter window on the object inspector. It has no code of its own: Show
// opens it and the user's close hides it.
class Tgl4 : public TForm
{
    Q_OBJECT
public:
    using TForm::TForm;
};

extern Tgl4 *gl4;
