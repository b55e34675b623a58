#pragma once

#include "kernel/form.h"

// The front page: title, cover picture, three buttons, the menu bar and the
// context menu. Every other window is reached from here, each command being
// one Show on a window of the registry, or Close on this one.
class TForm1 : public TForm
{
    Q_OBJECT
public:
    using TForm::TForm;

public slots:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void N11Click();
    void N25Click();
    void N12Click();
    void N26Click();
    void N13Click();
    void N27Click();
    void N17Click();
    void N29Click();
    void N18Click();
    void N30Click();
    void N19Click();
    void N31Click();
    void N20Click();
    void N2Click();
    void N21Click();
    void N3Click();
    void N16Click();
    void N10Click();
    void N7Click();
};

extern TForm1 *Form1;
