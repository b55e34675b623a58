#pragma once

#include "about.h"
#include "kernel/application.h"
#include "avtr.h"
#include "main.h"
#include "ogl.h"
#include "txt1.h"
#include "txt2.h"
#include "txt3.h"
#include "txt5.h"
#include "txt6.h"
#include "txt7.h"

// Creates the ten windows of the textbook in their fixed order, each hidden
// and complete; the first becomes the main window. Throws if one cannot be
// built.
void createForms(TApplication &application);

// The same ten in the same order, the main window of class MainForm: the
// textbook's TForm1, or a test's class derived from it.
template <class MainForm>
void createFormsWith(TApplication &application)
{
    application.CreateForm<MainForm>(Form1);
    application.CreateForm(vstpl);
    application.CreateForm(gl1);
    application.CreateForm(gl2);
    application.CreateForm(about_pr);
    application.CreateForm(gl4);
    application.CreateForm(gl5);
    application.CreateForm(gl6);
    application.CreateForm(teor);
    application.CreateForm(avtor);
}
