/*
 * Defines the global pointer to this window, null at program start.
 */
#include "about.h"

Tabout_pr *about_pr = nullptr;
