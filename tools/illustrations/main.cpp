// make_illustrations: paints the three screenshots of the Quarnel 2007
// environment that the textbook's lessons show.
//
//   make_illustrations <output folder>
//
// writes palette.jpg (111 x 310), editor.jpg (477 x 391) and
// inspector.jpg (216 x 679), and beside each its companion at twice each
// side for screens of higher density (palette@2x.jpg and so on).

#include "illustrations.h"

#include "jpegwriter.h"

#include <QDir>
#include <QFontInfo>
#include <QGuiApplication>

#include <cstdio>

namespace {

// Fine text and 1 px rules smear at the usual quality; these are screenshots.
constexpr int kJpegQuality = 95;

bool report(const QString &error)
{
    if (!error.isEmpty())
        std::fprintf(stderr, "make_illustrations: %s\n", qPrintable(error));
    return error.isEmpty();
}

// A missing family would silently fall back to another with other metrics,
// and the text would no longer fit its boxes; say so.
void checkFamily(const QString &family)
{
    const QFontInfo used{QFont(family)};
    if (used.family() != family)
        std::fprintf(stderr, "make_illustrations: warning: %s not found, using %s\n",
                     qPrintable(family), qPrintable(used.family()));
}

bool write(const QImage &image, const QSize &expected, const QDir &out, const QString &name)
{
    if (image.size() != expected)
        return report(QStringLiteral("%1 came out %2 x %3 instead of %4 x %5")
                          .arg(name)
                          .arg(image.width()).arg(image.height())
                          .arg(expected.width()).arg(expected.height()));
    return report(writeBaselineJpeg(image, out.filePath(name), kJpegQuality));
}

} // namespace

int main(int argc, char **argv)
{
    // Nothing is shown on screen; without a display the fonts still load.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: make_illustrations <output folder>\n");
        return 2;
    }
    const QDir out(args.at(1));
    if (!out.exists() && !QDir().mkpath(out.path())) {
        report(QStringLiteral("cannot create %1").arg(out.path()));
        return 1;
    }
    checkFamily(QStringLiteral("Liberation Sans"));
    checkFamily(QStringLiteral("Liberation Mono"));

    struct Picture
    {
        QImage (*paint)(int scale);
        QSize size;
        QString name;
    };
    const Picture pictures[] = {
        {paintToolPalette, QSize(111, 310), QStringLiteral("palette")},
        {paintCodeEditor, QSize(477, 391), QStringLiteral("editor")},
        {paintObjectInspector, QSize(216, 679), QStringLiteral("inspector")},
    };
    bool ok = true;
    for (const Picture &picture : pictures) {
        ok = write(picture.paint(1), picture.size, out, picture.name + QStringLiteral(".jpg")) && ok;
        ok = write(picture.paint(2), picture.size * 2, out, picture.name + QStringLiteral("@2x.jpg")) && ok;
    }
    return ok ? 0 : 1;
}
