#pragma once

#include "kernel/form.h"

// The form the fuzzed definitions are for: the seeds name this class and
// these two handlers.
class TFuzzForm : public TForm
{
    Q_OBJECT
public:
    using TForm::TForm;
    int clicks = 0;
public slots:
    void Click() { ++clicks; }
    void OtherClick() { --clicks; }
};
