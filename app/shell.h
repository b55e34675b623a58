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

// The nine windows the main window opens, in their order after it, as
// createForms creates them once the main window stands. Here rather than in
// shell.cpp, so that a test build with a main window of its own (see
// tests/fault) takes the same nine without taking the shell.
inline void createSecondaryForms(TApplication &application)
{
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
