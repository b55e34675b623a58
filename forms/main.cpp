/*
 * Each handler is a single call: Show on another window through its global pointer, or Close on
 * this one. Many commands have twins, such as N11 and N25, which both show vstpl, so a new target
 * has to be set in both. The pointers start null, so the windows must be created before a command
 * arrives.
 */
#include "main.h"

#include "about.h"
#include "avtr.h"
#include "ogl.h"
#include "txt1.h"
#include "txt2.h"
#include "txt3.h"
#include "txt5.h"
#include "txt6.h"
#include "txt7.h"

TForm1 *Form1 = nullptr;

void TForm1::Button1Click() { about_pr->Show(); }
void TForm1::Button2Click() { teor->Show(); }
void TForm1::Button3Click() { Close(); }
void TForm1::N11Click() { vstpl->Show(); }
void TForm1::N25Click() { vstpl->Show(); }
void TForm1::N12Click() { gl1->Show(); }
void TForm1::N26Click() { gl1->Show(); }
void TForm1::N13Click() { gl2->Show(); }
void TForm1::N27Click() { gl2->Show(); }
void TForm1::N17Click() { gl4->Show(); }
void TForm1::N29Click() { gl4->Show(); }
void TForm1::N18Click() { gl5->Show(); }
void TForm1::N30Click() { gl5->Show(); }
void TForm1::N19Click() { gl6->Show(); }
void TForm1::N31Click() { gl6->Show(); }
void TForm1::N20Click() { about_pr->Show(); }
void TForm1::N2Click() { about_pr->Show(); }
void TForm1::N21Click() { avtor->Show(); }
void TForm1::N3Click() { avtor->Show(); }
void TForm1::N16Click() { Close(); }
void TForm1::N10Click() { Close(); }
void TForm1::N7Click() { Close(); }
