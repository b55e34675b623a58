// make_cover: paints the front of the Morvane Quarnel 2007 box for the
// textbook's title page, and the program icon in the sizes the application
// and its desktop entry use.
//
//   make_cover <output folder>
//
// writes cover.jpg (300 x 450) and its companion for screens of higher
// density, cover@2x.jpg (600 x 900), mainicon.ico (32 x 32, 16 colours),
// icon-32.png and icon-48.png.

#include "emblem.h"
#include "icowriter.h"
#include "jpegwriter.h"

#include <QDir>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QTransform>
#include <QtMath>

#include <cstdio>

namespace {

// ---------------------------------------------------------------------------
// Layout of the box front. Everything is drawn in these 300 x 450 units and
// the painter is scaled to the picture, so a larger rendering only needs a
// larger image.

const QSizeF kFace(300, 450);
constexpr qreal kSpine = 12;         // the box's left side, seen at a slant
constexpr qreal kMarginLeft = 24;    // text column, clear of the spine
constexpr qreal kMarginRight = 284;
const QRectF kEmblemBox(86, 64, 150, 150);
const QRectF kEditionBand(kSpine, 347, kFace.width() - kSpine, 26);
const QRectF kBottomBar(kSpine, 424, kFace.width() - kSpine, 26);

// Box colours: night blue with gold, the emblem's two metals.
const QColor kInk(232, 240, 255);
const QColor kSoftInk(196, 214, 250);
const QColor kGold(255, 196, 48);
const QColor kDeepGold(214, 120, 0);
const QColor kNight(4, 10, 34);

// ---------------------------------------------------------------------------
// Type. Only the DejaVu and Liberation families are installed everywhere the
// generator runs; sizes are in picture units.

QFont font(const QString &family, int pixels, bool bold, qreal spacing = 0)
{
    QFont f(family);
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    if (spacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return f;
}

// Shrinks f until text fits in width.
QFont fitted(QFont f, const QString &text, qreal width)
{
    while (f.pixelSize() > 6 && QFontMetricsF(f).horizontalAdvance(text) > width)
        f.setPixelSize(f.pixelSize() - 1);
    return f;
}

// Outlined, gradient-filled lettering with a drop shadow, for the big words.
void drawLettering(QPainter &p, const QPainterPath &glyphs, const QBrush &fill,
                   const QColor &outline, qreal outlineWidth)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 10, 170));
    p.drawPath(glyphs.translated(2.0, 2.5));
    p.setPen(QPen(outline, outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(glyphs);
}

// A small gold rhombus, the gem of the emblem, used as a bullet and a mark.
void drawGemMark(QPainter &p, const QPointF &centre, qreal radius)
{
    QPainterPath gem;
    gem.moveTo(centre + QPointF(0, -radius));
    gem.lineTo(centre + QPointF(radius, 0));
    gem.lineTo(centre + QPointF(0, radius));
    gem.lineTo(centre + QPointF(-radius, 0));
    gem.closeSubpath();
    QLinearGradient g(centre - QPointF(radius, radius), centre + QPointF(radius, radius));
    g.setColorAt(0, QColor(255, 240, 170));
    g.setColorAt(1, kDeepGold);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(gem);
}

// ---------------------------------------------------------------------------
// The picture behind everything: a deep blue field, lit from the emblem, with
// rays fanning out of it and two ribbons of light sweeping under it.

QPointF lightSource()
{
    return emblem::centreIn(kEmblemBox);
}

void drawBackground(QPainter &p)
{
    QLinearGradient field(0, 0, 0, kFace.height());
    field.setColorAt(0.0, QColor(3, 8, 30));
    field.setColorAt(0.35, QColor(12, 36, 104));
    field.setColorAt(0.62, QColor(7, 22, 70));
    field.setColorAt(1.0, QColor(2, 5, 20));
    p.fillRect(QRectF(QPointF(0, 0), kFace), field);

    QRadialGradient glow(lightSource(), 230);
    glow.setColorAt(0.0, QColor(60, 140, 255, 150));
    glow.setColorAt(0.5, QColor(30, 80, 200, 50));
    glow.setColorAt(1.0, QColor(20, 60, 180, 0));
    p.fillRect(QRectF(QPointF(0, 0), kFace), glow);
}

void drawLightRays(QPainter &p)
{
    const QPointF origin = lightSource();
    const qreal reach = 420;
    QRadialGradient fade(origin, reach);
    fade.setColorAt(0.0, QColor(170, 220, 255, 90));
    fade.setColorAt(0.35, QColor(110, 170, 255, 38));
    fade.setColorAt(1.0, QColor(80, 140, 255, 0));

    QPainterPath rays;
    constexpr int kRays = 30;
    const qreal step = 360.0 / kRays;
    for (int i = 0; i < kRays; ++i) {
        // Uneven widths keep the fan from looking like a printed pattern.
        const qreal from = qDegreesToRadians(i * step + 3);
        const qreal to = qDegreesToRadians(i * step + 3 + step * (i % 3 == 0 ? 0.62 : 0.4));
        rays.moveTo(origin);
        rays.lineTo(origin + QPointF(std::cos(from), std::sin(from)) * reach);
        rays.lineTo(origin + QPointF(std::cos(to), std::sin(to)) * reach);
        rays.closeSubpath();
    }
    p.setPen(Qt::NoPen);
    p.setBrush(fade);
    p.drawPath(rays);
}

// Ghosts of the environment's form designer float in the light: windows with
// the dotted placement grid and a few controls, seen at a slant. They hint at
// what the product does without competing with the emblem.
void drawFloatingForm(QPainter &p, const QPolygonF &corners, int alpha)
{
    const QRectF local(0, 0, 100, 70);
    QTransform slant;
    const QPolygonF square({local.topLeft(), local.topRight(), local.bottomRight(),
                            local.bottomLeft()});
    if (!QTransform::quadToQuad(square, corners, slant))
        return;
    p.save();
    p.setTransform(slant, true);
    const QColor line(200, 230, 255, alpha);
    p.setPen(QPen(line, 1.2));
    p.setBrush(QColor(120, 180, 255, alpha / 4));
    p.drawRect(local);
    p.fillRect(QRectF(0, 0, 100, 9), QColor(150, 200, 255, alpha));
    p.setPen(Qt::NoPen);
    p.setBrush(line);
    for (qreal y = 15; y < 68; y += 6)
        for (qreal x = 5; x < 98; x += 6)
            p.drawEllipse(QPointF(x, y), 0.6, 0.6);
    p.setPen(QPen(line, 1));
    p.setBrush(QColor(200, 230, 255, alpha / 3));
    p.drawRect(QRectF(10, 20, 44, 8));  // an edit box
    p.drawRect(QRectF(62, 52, 28, 10)); // a button
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(10, 36, 44, 26)); // a list
    p.restore();
}

void drawFormMotif(QPainter &p)
{
    drawFloatingForm(p, QPolygonF({QPointF(20, 146), QPointF(96, 130), QPointF(100, 196),
                                   QPointF(24, 224)}),
                     80);
    drawFloatingForm(p, QPolygonF({QPointF(206, 124), QPointF(290, 136), QPointF(288, 196),
                                   QPointF(204, 176)}),
                     60);
}

void drawRibbon(QPainter &p, qreal y, qreal rise, qreal thickness, const QColor &colour)
{
    const qreal left = kSpine, right = kFace.width();
    QPainterPath ribbon;
    ribbon.moveTo(left, y);
    ribbon.cubicTo(left + 90, y - rise * 0.2, right - 120, y + rise * 0.9, right, y - rise);
    ribbon.cubicTo(right - 120, y + rise * 0.9 + thickness, left + 90, y - rise * 0.2 + thickness,
                   left, y);
    QLinearGradient g(left, 0, right, 0);
    QColor clear = colour;
    clear.setAlpha(0);
    g.setColorAt(0.0, clear);
    g.setColorAt(0.45, colour);
    g.setColorAt(1.0, clear);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(ribbon);
}

void drawRibbons(QPainter &p)
{
    drawRibbon(p, 236, 40, 16, QColor(90, 180, 255, 150));
    drawRibbon(p, 244, 34, 5, QColor(170, 235, 255, 210));
    drawRibbon(p, 252, 44, 3, QColor(255, 190, 60, 190));
}

// ---------------------------------------------------------------------------
// Words on the box: the maker at the top, the product name and year, the
// edition band, a few features and the platform line at the bottom.

void drawMaker(QPainter &p)
{
    drawGemMark(p, QPointF(kMarginLeft + 5, 20), 5.5);
    p.setPen(kInk);
    p.setFont(font(QStringLiteral("DejaVu Sans"), 13, true, 3.2));
    p.drawText(QPointF(kMarginLeft + 16, 25), QStringLiteral("MORVANE"));

    QLinearGradient rule(kMarginLeft, 0, kMarginRight - 40, 0);
    rule.setColorAt(0, QColor(255, 255, 255, 140));
    rule.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(kMarginLeft, 33, kMarginRight - 40 - kMarginLeft, 1), rule);
}

void drawTitle(QPainter &p)
{
    const QString name = QStringLiteral("Quarnel");
    const QFont nameFont =
        fitted(font(QStringLiteral("DejaVu Sans"), 62, true, -1), name, kMarginRight - kMarginLeft);
    QPainterPath glyphs;
    glyphs.addText(QPointF(kMarginLeft - 2, 296), nameFont, name);
    const QRectF box = glyphs.boundingRect();

    // A soft halo first, so the name lifts off the busy background.
    for (int width : {12, 7, 3}) {
        p.setPen(QPen(QColor(80, 170, 255, 34), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(glyphs);
    }
    QLinearGradient chrome(0, box.top(), 0, box.bottom());
    chrome.setColorAt(0.0, QColor(255, 255, 255));
    chrome.setColorAt(0.48, QColor(214, 232, 255));
    chrome.setColorAt(0.52, QColor(150, 190, 245));
    chrome.setColorAt(1.0, QColor(205, 225, 255));
    drawLettering(p, glyphs, chrome, QColor(4, 14, 50), 1.6);

    const QString year = QStringLiteral("2007");
    QFont yearFont = font(QStringLiteral("DejaVu Sans"), 38, true, 1);
    yearFont.setItalic(true);
    const qreal yearWidth = QFontMetricsF(yearFont).horizontalAdvance(year);
    QPainterPath yearGlyphs;
    yearGlyphs.addText(QPointF(kMarginRight - yearWidth, 338), yearFont, year);
    const QRectF yearBox = yearGlyphs.boundingRect();
    QLinearGradient gold(0, yearBox.top(), 0, yearBox.bottom());
    gold.setColorAt(0.0, QColor(255, 240, 150));
    gold.setColorAt(0.5, kGold);
    gold.setColorAt(1.0, kDeepGold);
    drawLettering(p, yearGlyphs, gold, QColor(50, 20, 0), 1.4);

    // A gold rule leads the eye from the name to the year.
    const qreal ruleY = yearBox.center().y();
    QLinearGradient rule(kMarginLeft, 0, yearBox.left() - 8, 0);
    rule.setColorAt(0.0, QColor(255, 196, 48, 0));
    rule.setColorAt(1.0, kGold);
    p.fillRect(QRectF(kMarginLeft, ruleY - 1, yearBox.left() - 8 - kMarginLeft, 2), rule);
}

void drawEditionBand(QPainter &p)
{
    const QRectF band = kEditionBand;
    QLinearGradient glass(0, band.top(), 0, band.bottom());
    glass.setColorAt(0.0, QColor(40, 80, 170));
    glass.setColorAt(0.5, QColor(18, 44, 120));
    glass.setColorAt(1.0, QColor(8, 22, 70));
    p.fillRect(band, glass);
    p.fillRect(QRectF(band.left(), band.top(), band.width(), 1.2), kGold);
    p.fillRect(QRectF(band.left(), band.bottom() - 1.2, band.width(), 1.2), kDeepGold);

    p.setPen(kInk);
    p.setFont(font(QStringLiteral("DejaVu Sans"), 15, true, 2.4));
    p.drawText(QRectF(kMarginLeft, band.top(), band.width(), band.height()),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("PROFESSIONAL"));

    p.setPen(kGold);
    p.setFont(font(QStringLiteral("DejaVu Sans"), 10, false, 0.6));
    p.drawText(QRectF(band.left(), band.top(), kMarginRight - band.left(), band.height()),
               Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Edition"));
}

void drawFeatures(QPainter &p)
{
    const QStringList lines{
        QStringLiteral("Визуальное проектирование форм"),
        QStringLiteral("Компилятор языка Quarnel"),
        QStringLiteral("Встроенный отладчик и справка"),
    };
    const QFont f = font(QStringLiteral("DejaVu Sans"), 11, false);
    p.setFont(f);
    qreal y = 391;
    for (const QString &line : lines) {
        drawGemMark(p, QPointF(kMarginLeft + 3, y - 3.5), 3);
        p.setPen(kSoftInk);
        p.drawText(QPointF(kMarginLeft + 12, y), line);
        y += 13.5;
    }
}

// A plain window outline, standing for "a windowed desktop"; deliberately no
// particular system's logo.
void drawWindowGlyph(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(40, 80, 170));
    p.drawRect(r);
    p.fillRect(QRectF(r.left(), r.top(), r.width(), r.height() * 0.3), kGold);
}

void drawDiscGlyph(QPainter &p, const QPointF &centre, qreal radius)
{
    QRadialGradient shine(centre - QPointF(radius * 0.4, radius * 0.4), radius * 1.6);
    shine.setColorAt(0.0, QColor(255, 255, 255));
    shine.setColorAt(0.5, QColor(170, 200, 240));
    shine.setColorAt(1.0, QColor(110, 140, 200));
    p.setPen(QPen(QColor(20, 30, 70), 0.8));
    p.setBrush(shine);
    p.drawEllipse(centre, radius, radius);
    p.setBrush(kNight);
    p.drawEllipse(centre, radius * 0.28, radius * 0.28);
}

void drawBottomBar(QPainter &p)
{
    const QRectF bar = kBottomBar;
    QLinearGradient shade(0, bar.top(), 0, bar.bottom());
    shade.setColorAt(0.0, QColor(2, 6, 22, 120));
    shade.setColorAt(1.0, QColor(0, 2, 10, 230));
    p.fillRect(bar, shade);
    p.fillRect(QRectF(bar.left(), bar.top(), bar.width(), 0.8), QColor(255, 255, 255, 50));

    const qreal midY = bar.center().y();
    drawDiscGlyph(p, QPointF(kMarginLeft + 6, midY), 6.5);
    p.setPen(kSoftInk);
    p.setFont(font(QStringLiteral("DejaVu Sans"), 9, true, 0.4));
    p.drawText(QPointF(kMarginLeft + 17, midY + 3.3), QStringLiteral("CD-ROM"));

    // The platform badge: a framed plate, right-aligned.
    const QString platform = QStringLiteral("для 32-разрядной Windows");
    const QFont f = font(QStringLiteral("DejaVu Sans"), 9, false);
    const qreal textWidth = QFontMetricsF(f).horizontalAdvance(platform);
    const QRectF badge(kMarginRight - textWidth - 26, midY - 8.5, textWidth + 26, 17);
    p.setPen(QPen(QColor(200, 215, 240), 0.9));
    p.setBrush(QColor(255, 255, 255, 22));
    p.drawRoundedRect(badge, 3, 3);
    drawWindowGlyph(p, QRectF(badge.left() + 6, midY - 4.5, 11, 9));
    p.setPen(kInk);
    p.setFont(f);
    p.drawText(QRectF(badge.left() + 21, badge.top(), textWidth + 2, badge.height()),
               Qt::AlignLeft | Qt::AlignVCenter, platform);
}

// ---------------------------------------------------------------------------
// Extras a shop shelf would show: a round "Russian version" sticker stuck on
// slightly askew.

void drawSticker(QPainter &p)
{
    const QPointF centre(252, 74);
    const qreal outer = 31, inner = 26.5;
    constexpr int kPoints = 20;

    p.save();
    p.translate(centre);
    p.rotate(-12);
    QPainterPath burst;
    for (int i = 0; i < 2 * kPoints; ++i) {
        const qreal angle = M_PI * i / kPoints;
        const qreal r = i % 2 == 0 ? outer : inner;
        const QPointF pt(std::cos(angle) * r, std::sin(angle) * r);
        if (i == 0)
            burst.moveTo(pt);
        else
            burst.lineTo(pt);
    }
    burst.closeSubpath();

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 10, 120));
    p.drawPath(burst.translated(1.5, 2));
    QRadialGradient fill(QPointF(-8, -10), outer * 1.5);
    fill.setColorAt(0.0, QColor(255, 250, 150));
    fill.setColorAt(0.55, QColor(255, 200, 40));
    fill.setColorAt(1.0, QColor(240, 120, 0));
    p.setPen(QPen(QColor(120, 40, 0), 0.9));
    p.setBrush(fill);
    p.drawPath(burst);

    p.setPen(QColor(100, 24, 0));
    p.setFont(font(QStringLiteral("DejaVu Sans"), 10, true));
    p.drawText(QRectF(-outer, -15, 2 * outer, 14), Qt::AlignCenter, QStringLiteral("Русская"));
    p.drawText(QRectF(-outer, 0, 2 * outer, 14), Qt::AlignCenter, QStringLiteral("версия"));
    p.restore();
}

// ---------------------------------------------------------------------------
// The box as an object: its left side turning away as a dark spine with the
// name running up it, a lit edge where side and front meet, and a faint
// sheen across the front's laminate.

void drawSpine(QPainter &p)
{
    const QRectF spine(0, 0, kSpine, kFace.height());
    QLinearGradient side(0, 0, kSpine, 0);
    side.setColorAt(0.0, QColor(1, 3, 12));
    side.setColorAt(0.7, QColor(10, 24, 66));
    side.setColorAt(1.0, QColor(22, 44, 110));
    p.fillRect(spine, side);

    p.save();
    p.translate(kSpine / 2 + 2.6, kFace.height() - 16);
    p.rotate(-90);
    p.setPen(QColor(190, 205, 235));
    p.setFont(font(QStringLiteral("DejaVu Sans"), 8, true, 1.6));
    p.drawText(QPointF(0, 0), QStringLiteral("MORVANE  QUARNEL 2007  PROFESSIONAL"));
    p.restore();
    drawGemMark(p, QPointF(kSpine / 2, 12), 3);

    // Where the spine folds into the front the card catches the light, and
    // the front just past the fold lies a little in shadow.
    p.fillRect(QRectF(kSpine, 0, 1, kFace.height()), QColor(200, 225, 255, 150));
    QLinearGradient fold(kSpine + 1, 0, kSpine + 9, 0);
    fold.setColorAt(0.0, QColor(0, 0, 10, 110));
    fold.setColorAt(1.0, QColor(0, 0, 10, 0));
    p.fillRect(QRectF(kSpine + 1, 0, 8, kFace.height()), fold);
}

void drawSheen(QPainter &p)
{
    QPainterPath sheen;
    sheen.moveTo(kSpine, 0);
    sheen.lineTo(170, 0);
    sheen.lineTo(kSpine, 250);
    sheen.closeSubpath();
    QLinearGradient g(kSpine, 0, 100, 130);
    g.setColorAt(0.0, QColor(255, 255, 255, 30));
    g.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(sheen);

    // Top and right edges of the card.
    p.fillRect(QRectF(kSpine, 0, kFace.width() - kSpine, 1), QColor(255, 255, 255, 70));
    p.fillRect(QRectF(kFace.width() - 1, 0, 1, kFace.height()), QColor(0, 0, 0, 120));
}

// ---------------------------------------------------------------------------
// Putting it together.

QImage renderCover(const QSize &pixels)
{
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(kNight);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                     QPainter::SmoothPixmapTransform);
    p.scale(pixels.width() / kFace.width(), pixels.height() / kFace.height());

    drawBackground(p);
    drawLightRays(p);
    drawFormMotif(p);
    drawRibbons(p);
    emblem::paint(p, kEmblemBox, emblem::Detail::Box);
    drawSticker(p);
    drawMaker(p);
    drawTitle(p);
    drawEditionBand(p);
    drawFeatures(p);
    drawBottomBar(p);
    drawSpine(p);
    drawSheen(p);
    return image;
}

QImage renderIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    emblem::paint(p, QRectF(0, 0, size, size), emblem::Detail::Icon);
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

bool report(const QString &error)
{
    if (error.isEmpty())
        return true;
    std::fprintf(stderr, "make_cover: %s\n", qPrintable(error));
    return false;
}

QString savePng(const QImage &image, const QString &path)
{
    return image.save(path, "PNG") ? QString() : QStringLiteral("cannot write %1").arg(path);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: make_cover <output folder>\n");
        return 2;
    }
    const QDir out(args.at(1));
    if (!out.exists() && !QDir().mkpath(out.path())) {
        report(QStringLiteral("cannot create %1").arg(out.path()));
        return 1;
    }

    // A missing family would silently fall back to something else; say so.
    const QFontInfo used(QFont(QStringLiteral("DejaVu Sans")));
    if (used.family() != QLatin1String("DejaVu Sans"))
        std::fprintf(stderr, "make_cover: warning: DejaVu Sans not found, using %s\n",
                     qPrintable(used.family()));

    bool ok = report(writeBaselineJpeg(renderCover(QSize(300, 450)), out.filePath("cover.jpg")));
    ok = report(writeBaselineJpeg(renderCover(QSize(600, 900)), out.filePath("cover@2x.jpg"))) && ok;
    ok = report(writeIco16(emblem::pixelArt(32), out.filePath("mainicon.ico"))) && ok;
    ok = report(savePng(renderIcon(32), out.filePath("icon-32.png"))) && ok;
    ok = report(savePng(renderIcon(48), out.filePath("icon-48.png"))) && ok;
    return ok ? 0 : 1;
}
