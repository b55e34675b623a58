/*
 * Reads the program's content from Qt resources, checking the path and, for text, the encoding;
 * missing or malformed content ends in a ContentError.
 */
#include "content.h"

#include <QByteArrayView>
#include <QResource>

namespace platform {

QByteArray resourceData(const QString &path)
{
    const QResource resource(path);
    if (!resource.isValid())
        return {};
    // Wraps the resource's own memory without copying it, so the bytes are valid only while the
    // resource stays registered.
    if (resource.compressionAlgorithm() == QResource::NoCompression)
        return QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()),
                                       qsizetype(resource.size()));
    return resource.uncompressedData();
}

QByteArray readContent(const QString &path)
{
    if (!path.startsWith(QLatin1String("content/")) || path.contains(QLatin1String("..")))
        throw ContentError("content path must lie under content/");
    const QByteArray data = resourceData(QLatin1String(":/") + path);
    if (data.isNull())
        throw ContentError("missing content " + path.toStdString());
    return data;
}

QByteArray readContentText(const QString &path)
{
    const QByteArray bytes = readContent(path);
    if (!QByteArrayView(bytes).isValidUtf8())
        throw ContentError(path.toStdString() + " is not valid UTF-8");
    return bytes;
}

TJPEGImage::CompanionSource companionOf(const QString &path)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    const int end = dot > path.lastIndexOf(QLatin1Char('/')) ? dot : path.size();
    const QString companion = path.left(end) + QLatin1String("@2x") + path.mid(end);
    // The lookup waits until the source is called, and a missing companion gives a null array
    // instead of an error.
    return [companion] { return resourceData(QLatin1String(":/") + companion); };
}

} // namespace platform
