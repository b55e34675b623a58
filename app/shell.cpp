/*
 * Creates Form1 before the secondary windows, since the first created becomes main.
 */
#include "shell.h"

void createForms(TApplication &application)
{
    application.CreateForm(Form1);
    createSecondaryForms(application);
}
