#include "shell.h"

void createForms(TApplication &application)
{
    createFormsWith<TForm1>(application);
}
