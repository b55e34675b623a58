#pragma once

// The three screenshots of the environment the textbook shows, each painted
// at the exact size the page lays it out at.

#include <QImage>

QImage paintToolPalette();      // palette.jpg, 111 x 310
QImage paintCodeEditor();       // editor.jpg, 477 x 391
QImage paintObjectInspector();  // inspector.jpg, 216 x 679
