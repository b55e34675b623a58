#pragma once

#include "kernel/form.h"

// The chapter window on the code editor tab. It has no code of its own: Show
// opens it and the user's close hides it.
class Tgl2 : public TForm
{
    Q_OBJECT
public:
    using TForm::TForm;
};

extern Tgl2 *gl2;
