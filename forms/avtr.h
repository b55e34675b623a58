#pragma once

#include "kernel/form.h"

// The window naming the author and the source book. It has no code of its own: Show
// opens it and the user's close hides it.
class Tavtor : public TForm
{
    Q_OBJECT
public:
    using TForm::TForm;
};

extern Tavtor *avtor;
