#pragma once

#include <QByteArray>
#include <QImage>

// Reads the largest picture of a Windows icon (.ico) whose images are
// stored as bitmaps (1, 4, 8, 24 or 32 bits a pixel, with the transparency
// mask). Done here rather than through Qt's image plugins, which would load
// every format plugin at start for one small icon (e2e_qt_start fails once
// Qt reads an icon without them). Returns a null image for anything it
// cannot read.
QImage decodeIcon(const QByteArray &data);
