/*
 * Defines the global gl6, which option 6 of Tteor shows.
 */
#include "txt7.h"

Tgl6 *gl6 = nullptr;
