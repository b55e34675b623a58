#include "ogl.h"

Tteor *teor = nullptr;
