/*
 * Defines the global avtor, null at first, which TForm1's commands use.
 */
#include "avtr.h"

Tavtor *avtor = nullptr;
