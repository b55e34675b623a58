/*
 * Defines the global gl2, which option 3 of Tteor shows.
 */
#include "txt3.h"

Tgl2 *gl2 = nullptr;
