#pragma once

#include "controls/jpeg.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

// The content a definition refers to: texts and pictures under content/,
// carried in the program's resources and read in place.
namespace platform {

// Content that is missing, lies outside content/ or is not what it must be.
class ContentError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A resource's bytes, in place when it is stored uncompressed; null when
// there is no such resource.
QByteArray resourceData(const QString &path);

// A content file ("content/...") as it is stored.
QByteArray readContent(const QString &path);

// A text file ("content/...") as it is stored; it must be valid UTF-8.
QByteArray readContentText(const QString &path);

// A file the program carries apart from its resources: its path as a
// definition would name it, and its bytes.
struct EmbeddedFile
{
    const char *path;
    const unsigned char *data;
    qsizetype size;
};

// Makes such files known, once at start; touches none of their bytes.
void registerEmbeddedFiles(const EmbeddedFile *files, int count);

// A picture's twice-size companion lies beside it as name@2x.jpg. Looked up
// only when a screen of higher density first paints the picture; none is
// no error, the picture is painted as designed then.
TJPEGImage::CompanionSource companionOf(const QString &path);

} // namespace platform
