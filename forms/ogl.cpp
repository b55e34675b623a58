/*
 * Shows the chapter window that belongs to the option just selected. The numbers part after option
 * 3, which shows gl2, while option 4 shows gl4.
 */
#include "ogl.h"

#include "txt1.h"
#include "txt2.h"
#include "txt3.h"
#include "txt5.h"
#include "txt6.h"
#include "txt7.h"

Tteor *teor = nullptr;

void Tteor::RadioButton1Click() { vstpl->Show(); }
void Tteor::RadioButton2Click() { gl1->Show(); }
void Tteor::RadioButton3Click() { gl2->Show(); }
void Tteor::RadioButton4Click() { gl4->Show(); }
void Tteor::RadioButton5Click() { gl5->Show(); }
void Tteor::RadioButton6Click() { gl6->Show(); }
