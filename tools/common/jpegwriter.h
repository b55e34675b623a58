#pragma once

#include <QImage>
#include <QString>

// Writes an image as a baseline JFIF JPEG with three 8-bit components through
// libjpeg's compression interface. The artwork generators use it so that every
// committed picture has exactly the form the textbook's loader expects.
// Returns an empty string on success, otherwise the reason it failed.
QString writeBaselineJpeg(const QImage &image, const QString &path, int quality = 92);
