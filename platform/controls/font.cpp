#include "controls/font.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QPalette>

namespace {

// The faces the definitions name are not on a Linux desktop. These are the
// stand-ins with the same vertical metrics (Liberation Serif is metric-
// compatible; DejaVu Sans Condensed has the designed text height and is
// narrow enough for the captions). Asking for them by name first spares
// fontconfig's slow search for a face it does not have; the designed name
// stays last, for fontconfig's own choice where none is installed.
QStringList familiesFor(const QString &name)
{
    if (name == QLatin1String("MS Sans Serif"))
        return {QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans"), name};
    if (name == QLatin1String("Times New Roman"))
        return {QStringLiteral("Liberation Serif"), name};
    return {name};
}

} // namespace

QFont TFont::toQFont() const
{
    QFont font;
    font.setFamilies(familiesFor(name));
    // The stand-ins cover every character of the texts (Cyrillic, Latin,
    // quotes and dashes); without merging, Qt does not build a list of
    // fallback faces for each font it loads.
    font.setStyleStrategy(QFont::NoFontMerging);
    const int pixels = height < 0 ? -height : height;
    font.setPixelSize(std::max(1, pixels));
    if (height > 0) {
        // A cell height: shrink until ascent + descent fits it.
        const QFontMetrics fm(font);
        if (fm.height() > height)
            font.setPixelSize(std::max(1, int(qRound(double(pixels) * pixels / fm.height()))));
    }
    font.setBold(style & bold);
    font.setItalic(style & italic);
    font.setUnderline(style & underline);
    font.setStrikeOut(style & strikeout);
    return font;
}

QColor colorFromName(const QString &name)
{
    static const QHash<QString, QColor> fixed = {
        {QStringLiteral("clBlack"), QColor(0, 0, 0)},
        {QStringLiteral("clMaroon"), QColor(128, 0, 0)},
        {QStringLiteral("clGreen"), QColor(0, 128, 0)},
        {QStringLiteral("clOlive"), QColor(128, 128, 0)},
        {QStringLiteral("clNavy"), QColor(0, 0, 128)},
        {QStringLiteral("clPurple"), QColor(128, 0, 128)},
        {QStringLiteral("clTeal"), QColor(0, 128, 128)},
        {QStringLiteral("clGray"), QColor(128, 128, 128)},
        {QStringLiteral("clSilver"), QColor(192, 192, 192)},
        {QStringLiteral("clRed"), QColor(255, 0, 0)},
        {QStringLiteral("clLime"), QColor(0, 255, 0)},
        {QStringLiteral("clYellow"), QColor(255, 255, 0)},
        {QStringLiteral("clBlue"), QColor(0, 0, 255)},
        {QStringLiteral("clFuchsia"), QColor(255, 0, 255)},
        {QStringLiteral("clAqua"), QColor(0, 255, 255)},
        {QStringLiteral("clWhite"), QColor(255, 255, 255)},
    };
    if (const auto it = fixed.constFind(name); it != fixed.constEnd())
        return *it;
    // The desktop's own colours follow the application palette.
    const QPalette palette = QGuiApplication::palette();
    if (name == QLatin1String("clWindowText"))
        return palette.color(QPalette::WindowText);
    if (name == QLatin1String("clWindow"))
        return palette.color(QPalette::Base);
    if (name == QLatin1String("clBtnFace"))
        return palette.color(QPalette::Button);
    if (name == QLatin1String("clBtnText"))
        return palette.color(QPalette::ButtonText);
    return {};
}
