/*
 * Defines the global gl1, null until the window is created.
 */
#include "txt2.h"

Tgl1 *gl1 = nullptr;
