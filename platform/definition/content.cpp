/*
 * Reads texts and pictures from the resources, and finds the larger companions of pictures. Paths
 * are checked in readContent, on which readContentText builds; failures there become ContentError.
 * Companions are searched first in a table of embedded files registered from outside, then in the
 * resources.
 */
#include "definition/content.h"

#include <QByteArrayView>
#include <QResource>

namespace platform {
namespace {

// The table is borrowed, so it must stay alive as long as pictures may ask for companions. Until
// registration the count of 0 makes every search fail.
const EmbeddedFile *embeddedFiles = nullptr;
int embeddedCount = 0;

// An embedded file's bytes, in place; null when there is none of that path.
QByteArray embeddedData(const QString &path)
{
    for (int i = 0; i < embeddedCount; ++i)
        if (path == QLatin1String(embeddedFiles[i].path))
            return QByteArray::fromRawData(reinterpret_cast<const char *>(embeddedFiles[i].data),
                                           embeddedFiles[i].size);
    return {};
}

} // namespace

void registerEmbeddedFiles(const EmbeddedFile *files, int count)
{
    // A second call replaces the first table; it does not add to it.
    embeddedFiles = files;
    embeddedCount = count;
}

QByteArray resourceData(const QString &path)
{
    const QResource resource(path);
    if (!resource.isValid())
        return {};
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
    return [companion] {
        const QByteArray embedded = embeddedData(companion);
        // Embedded paths carry no ":/" prefix, unlike resource paths. The table is read at this
        // moment, so files registered after companionOf was called are still found.
        return embedded.isNull() ? resourceData(QLatin1String(":/") + companion) : embedded;
    };
}

} // namespace platform
