#pragma once

// The three screenshots of the environment the textbook shows, each painted
// at the exact size the page lays it out at, or at a whole multiple of it
// (`scale`) for screens of higher density: the same drawing in the same
// units, with text and gradients rendered at the finer grid.

#include <QImage>

QImage paintToolPalette(int scale = 1);      // palette.jpg, 111 x 310
QImage paintCodeEditor(int scale = 1);       // editor.jpg, 477 x 391
QImage paintObjectInspector(int scale = 1);  // inspector.jpg, 216 x 679
