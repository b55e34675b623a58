#include "shell.h"

#include "about.h"
#include "application.h"
#include "avtr.h"
#include "main.h"
#include "ogl.h"
#include "txt1.h"
#include "txt2.h"
#include "txt3.h"
#include "txt5.h"
#include "txt6.h"
#include "txt7.h"

void createForms(TApplication &application)
{
    application.CreateForm(Form1);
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
