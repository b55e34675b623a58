#pragma once

#include "form.h"

// The contents window: the six chapters as options. It has no code of its own: Show
// opens it and the user's close hides it.
class Tteor : public TForm
{
    Q_OBJECT
public:
    using TForm::TForm;
};

extern Tteor *teor;
