/*
 * Defines the global gl5, null until the window is created.
 */
#include "txt6.h"

Tgl5 *gl5 = nullptr;
