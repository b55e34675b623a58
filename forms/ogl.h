#pragma once

#include "kernel/form.h"

// The contents window: the six chapters as a group of options; selecting
// one shows its chapter. Opened only by the main window's "теория" button.
class Tteor : public TForm
{
    Q_OBJECT
public:
    using TForm::TForm;

public slots:
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    void RadioButton5Click();
    void RadioButton6Click();
};

extern Tteor *teor;
