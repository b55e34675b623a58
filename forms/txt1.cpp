/*
 * Defines the global vstpl, through which TForm1 and Tteor show this window.
 */
#include "txt1.h"

Tvstpl *vstpl = nullptr;
