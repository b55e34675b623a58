#pragma once

class TApplication;

// Creates the ten windows of the textbook in their fixed order, each hidden
// and complete; the first becomes the main window. Throws if one cannot be
// built.
void createForms(TApplication &application);
