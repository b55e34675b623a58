/*
 * Defines the global gl4, which option 4 of Tteor shows.
 */
#include "txt5.h"

Tgl4 *gl4 = nullptr;
