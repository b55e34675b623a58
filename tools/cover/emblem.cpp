#include "emblem.h"

#include "icowriter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QtMath>

#include <array>
#include <cmath>
#include <vector>

namespace emblem {
namespace {

// ---------------------------------------------------------------------------
// Shape. All of it is in unit-square coordinates; the ring sits a little up
// and left so that the tail can reach the lower right corner.

const QPointF kCentre(0.44, 0.48);
constexpr qreal kRingOuter = 0.42;
constexpr qreal kRingInner = 0.29;
constexpr qreal kGemRadius = 0.215; // centre to each point of the rhombus

// The tail is a swash: it starts inside the disc under the gem, crosses the
// ring at its widest and ends in a point just past it, curling to the right.
// Kept short so the mark reads as a letter, not as a lens on a handle.
const QPointF kTailStart(0.10, 0.17); // relative to the centre
const QPointF kTailBend(0.30, 0.37);
const QPointF kTailEnd(0.54, 0.35);
constexpr qreal kTailWidth = 0.095; // greatest half-width

QPainterPath discPath(qreal radius)
{
    QPainterPath path;
    path.addEllipse(kCentre, radius, radius);
    return path;
}

QPainterPath ringPath()
{
    QPainterPath path = discPath(kRingOuter);
    path.addEllipse(kCentre, kRingInner, kRingInner);
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

QPointF gemPoint(int i) // 0 top, 1 right, 2 bottom, 3 left
{
    static const std::array<QPointF, 4> dirs{QPointF(0, -1), QPointF(1, 0), QPointF(0, 1),
                                             QPointF(-1, 0)};
    return kCentre + dirs[size_t(i)] * kGemRadius;
}

enum Facet { TopLeft, TopRight, BottomRight, BottomLeft };

QPainterPath facetPath(Facet facet)
{
    // Facet k lies between point k-1 and point k, counting clockwise from the
    // left, so TopLeft is left-top, TopRight is top-right and so on.
    const int a = (int(facet) + 3) % 4;
    const int b = int(facet);
    QPainterPath path;
    path.moveTo(kCentre);
    path.lineTo(gemPoint(a));
    path.lineTo(gemPoint(b));
    path.closeSubpath();
    return path;
}

QPainterPath gemPath()
{
    QPainterPath path;
    path.moveTo(gemPoint(0));
    for (int i = 1; i < 4; ++i)
        path.lineTo(gemPoint(i));
    path.closeSubpath();
    return path;
}

struct TailSection {
    QPointF middle;
    QPointF across; // unit normal, towards the tail's upper edge
    qreal halfWidth;
};

// Samples along the tail's middle line, a quadratic curve, from start to tip.
std::vector<TailSection> tailSections()
{
    constexpr int kSteps = 32;
    const QPointF a = kCentre + kTailStart, b = kCentre + kTailBend, c = kCentre + kTailEnd;
    std::vector<TailSection> sections;
    for (int i = 0; i <= kSteps; ++i) {
        const qreal t = qreal(i) / kSteps;
        const QPointF middle = (1 - t) * (1 - t) * a + 2 * (1 - t) * t * b + t * t * c;
        const QPointF tangent = 2 * (1 - t) * (b - a) + 2 * t * (c - b);
        const qreal length = std::hypot(tangent.x(), tangent.y());
        const QPointF across(tangent.y() / length, -tangent.x() / length);
        // Blunt where it starts, widest as it crosses the ring, then to a point.
        const qreal halfWidth = kTailWidth * std::pow(std::sin(M_PI * (0.2 + 0.8 * t)), 0.7);
        sections.push_back({middle, across, halfWidth});
    }
    return sections;
}

// The tail's outline, or only its upper or lower half (split along the middle
// line), which the pixel art shades differently.
enum class TailPart { Whole, Upper, Lower };

QPainterPath tailPath(TailPart part = TailPart::Whole)
{
    const std::vector<TailSection> sections = tailSections();
    QPolygonF outline;
    const qreal upper = part == TailPart::Lower ? 0 : 1;
    const qreal lower = part == TailPart::Upper ? 0 : 1;
    for (const TailSection &s : sections)
        outline << s.middle + s.across * s.halfWidth * upper;
    for (auto it = sections.rbegin(); it != sections.rend(); ++it)
        outline << it->middle - it->across * it->halfWidth * lower;
    QPainterPath path;
    path.addPolygon(outline);
    path.closeSubpath();
    return path;
}

// ---------------------------------------------------------------------------
// Painting. Gradients are laid out in unit coordinates too; the painter is
// scaled to the box, so pen widths are fractions of the emblem's width.

void paintGlow(QPainter &p)
{
    QRadialGradient glow(kCentre, 0.62);
    glow.setColorAt(0.0, QColor(120, 200, 255, 150));
    glow.setColorAt(0.55, QColor(60, 130, 255, 60));
    glow.setColorAt(1.0, QColor(40, 90, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(kCentre, 0.62, 0.62);
}

void paintShadow(QPainter &p, Detail detail)
{
    const qreal offset = detail == Detail::Box ? 0.03 : 0.025;
    QPainterPath shape = discPath(kRingOuter).united(tailPath());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 20, detail == Detail::Box ? 110 : 80));
    p.drawPath(shape.translated(offset, offset));
}

void paintDisc(QPainter &p)
{
    QRadialGradient fill(kCentre - QPointF(0.06, 0.08), kRingInner * 1.3);
    fill.setColorAt(0.0, QColor(40, 90, 190));
    fill.setColorAt(0.7, QColor(12, 34, 100));
    fill.setColorAt(1.0, QColor(6, 16, 56));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(discPath(kRingInner));
}

void paintRing(QPainter &p, Detail detail)
{
    // Brushed steel lit from the upper left: light there, deep blue opposite.
    QLinearGradient steel(kCentre - QPointF(kRingOuter, kRingOuter) * 0.8,
                          kCentre + QPointF(kRingOuter, kRingOuter) * 0.8);
    steel.setColorAt(0.0, QColor(225, 245, 255));
    steel.setColorAt(0.28, QColor(110, 185, 250));
    steel.setColorAt(0.55, QColor(30, 100, 215));
    steel.setColorAt(0.8, QColor(14, 52, 150));
    steel.setColorAt(1.0, QColor(40, 110, 220));
    const qreal edge = detail == Detail::Box ? 0.012 : 0.03;
    p.setPen(QPen(QColor(4, 12, 40), edge));
    p.setBrush(steel);
    p.drawPath(ringPath());

    if (detail == Detail::Box) {
        // A thin bright bevel along the ring's middle catches the light.
        const qreal mid = (kRingOuter + kRingInner) / 2;
        QPen bevel(QColor(255, 255, 255, 150), 0.012, Qt::SolidLine, Qt::RoundCap);
        p.setPen(bevel);
        p.setBrush(Qt::NoBrush);
        const QRectF arc(kCentre.x() - mid, kCentre.y() - mid, 2 * mid, 2 * mid);
        p.drawArc(arc, 100 * 16, 80 * 16);
        bevel.setColor(QColor(255, 255, 255, 60));
        p.setPen(bevel);
        p.drawArc(arc, 185 * 16, 35 * 16);
    }
}

void paintGem(QPainter &p, Detail detail)
{
    struct Shade {
        Facet facet;
        QColor light;
        QColor dark;
    };
    const std::array<Shade, 4> shades{{
        {TopLeft, QColor(255, 250, 205), QColor(255, 214, 70)},
        {TopRight, QColor(255, 205, 60), QColor(235, 150, 10)},
        {BottomRight, QColor(190, 100, 0), QColor(120, 55, 0)},
        {BottomLeft, QColor(240, 170, 30), QColor(185, 105, 0)},
    }};
    for (const Shade &s : shades) {
        const QPainterPath facet = facetPath(s.facet);
        const QRectF r = facet.boundingRect();
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0.0, s.light);
        g.setColorAt(1.0, s.dark);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPath(facet);
    }
    // Edges between facets: bright on the lit ridges, so the gem reads as cut.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 230, 200), detail == Detail::Box ? 0.008 : 0.02));
    p.drawLine(gemPoint(3), kCentre);
    p.drawLine(gemPoint(0), kCentre);
    p.setPen(QPen(QColor(90, 40, 0, 160), detail == Detail::Box ? 0.008 : 0.02));
    p.drawLine(gemPoint(1), kCentre);
    p.drawLine(gemPoint(2), kCentre);
    p.setPen(QPen(QColor(60, 25, 0), detail == Detail::Box ? 0.01 : 0.028, Qt::SolidLine,
                  Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(gemPath());
}

void paintTail(QPainter &p, Detail detail)
{
    const QPointF at = kCentre + kTailBend;
    const QPointF across(M_SQRT1_2, -M_SQRT1_2);
    QLinearGradient g(at + across * kTailWidth, at - across * kTailWidth);
    g.setColorAt(0.0, QColor(255, 236, 140));
    g.setColorAt(0.45, QColor(255, 190, 40));
    g.setColorAt(1.0, QColor(190, 95, 0));
    p.setPen(QPen(QColor(50, 20, 0), detail == Detail::Box ? 0.012 : 0.03, Qt::SolidLine,
                  Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(g);
    p.drawPath(tailPath());
}

void paintSparkle(QPainter &p)
{
    // A four-pointed glint on the gem's upper left, where the light falls.
    const QPointF at = kCentre + QPointF(-0.09, -0.1);
    QRadialGradient halo(at, 0.09);
    halo.setColorAt(0.0, QColor(255, 255, 255, 230));
    halo.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(at, 0.09, 0.09);

    QPainterPath star;
    const qreal longArm = 0.14, shortArm = 0.012;
    star.moveTo(at + QPointF(0, -longArm));
    star.lineTo(at + QPointF(shortArm, -shortArm));
    star.lineTo(at + QPointF(longArm, 0));
    star.lineTo(at + QPointF(shortArm, shortArm));
    star.lineTo(at + QPointF(0, longArm));
    star.lineTo(at + QPointF(-shortArm, shortArm));
    star.lineTo(at + QPointF(-longArm, 0));
    star.lineTo(at + QPointF(-shortArm, -shortArm));
    star.closeSubpath();
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawPath(star);
}

// ---------------------------------------------------------------------------
// Pixel art. Each pixel is sampled on a 4 x 4 grid and takes the region that
// covers most of it; a pixel that is mostly outside stays transparent. Then a
// one-pixel black outline goes around the whole mark and between the tail and
// what it crosses, which is what keeps it crisp at 32 pixels.

enum class Region { None, Disc, RingLight, RingMid, GemLight, GemMid, GemDark, TailLight, TailDark };

Region regionAt(const QPointF &u)
{
    static const QPainterPath tailUpper = tailPath(TailPart::Upper);
    static const QPainterPath tail = tailPath();
    static const QPainterPath gem = gemPath();
    if (tail.contains(u))
        return tailUpper.contains(u) ? Region::TailLight : Region::TailDark;
    const QPointF d = u - kCentre;
    const qreal r = std::hypot(d.x(), d.y());
    if (gem.contains(u)) {
        if (d.x() < 0 && d.y() < 0)
            return Region::GemLight;
        if (d.x() >= 0 && d.y() >= 0)
            return Region::GemDark;
        return Region::GemMid;
    }
    if (r < kRingInner)
        return Region::Disc;
    if (r <= kRingOuter) {
        // Light falls from the upper left: a highlight runs along the middle
        // of the ring there, as the bevel does on the box.
        const qreal lit = -(d.x() + d.y()) / (r * M_SQRT2);
        const qreal depth = (r - kRingInner) / (kRingOuter - kRingInner);
        return lit > 0.3 && depth > 0.3 && depth < 0.75 ? Region::RingLight : Region::RingMid;
    }
    return Region::None;
}

QRgb colourOf(Region region)
{
    switch (region) {
    case Region::None: return 0;
    case Region::Disc: return vga::Navy;
    case Region::RingLight: return vga::Aqua;
    case Region::RingMid: return vga::Blue;
    case Region::GemLight: return vga::Yellow;
    case Region::GemMid: return vga::Olive;
    case Region::GemDark: return vga::Maroon;
    case Region::TailLight: return vga::Yellow;
    case Region::TailDark: return vga::Olive;
    }
    return 0;
}

bool isTail(Region r)
{
    return r == Region::TailLight || r == Region::TailDark;
}

} // namespace

QPointF centreIn(const QRectF &box)
{
    return box.topLeft() + QPointF(kCentre.x() * box.width(), kCentre.y() * box.height());
}

void paint(QPainter &p, const QRectF &box, Detail detail)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(box.topLeft());
    p.scale(box.width(), box.height());
    if (detail == Detail::Box)
        paintGlow(p);
    paintShadow(p, detail);
    paintDisc(p);
    paintRing(p, detail);
    paintGem(p, detail);
    paintTail(p, detail);
    if (detail == Detail::Box)
        paintSparkle(p);
    p.restore();
}

QImage pixelArt(int size)
{
    // One pixel all round is kept for the outline.
    const int inner = size - 2;
    constexpr int kSamples = 4;
    std::vector<Region> map(size_t(size * size), Region::None);
    auto at = [&](int x, int y) -> Region & { return map[size_t(y * size + x)]; };

    for (int y = 0; y < inner; ++y) {
        for (int x = 0; x < inner; ++x) {
            std::array<int, 9> votes{};
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const QPointF u((x + (sx + 0.5) / kSamples) / inner,
                                    (y + (sy + 0.5) / kSamples) / inner);
                    ++votes[size_t(regionAt(u))];
                }
            }
            Region best = Region::None;
            if (votes[0] * 2 < kSamples * kSamples) {
                int most = 0;
                for (size_t i = 1; i < votes.size(); ++i) {
                    if (votes[i] > most) {
                        most = votes[i];
                        best = Region(i);
                    }
                }
            }
            at(x + 1, y + 1) = best;
        }
    }

    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    auto neighbour = [&](int x, int y) {
        return x < 0 || y < 0 || x >= size || y >= size ? Region::None : at(x, y);
    };
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Region here = at(x, y);
            bool touchesMark = false;
            bool touchesTail = false;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const Region n = neighbour(x + dx, y + dy);
                    touchesMark = touchesMark || n != Region::None;
                    // Only side neighbours separate the tail, or the line gets heavy.
                    touchesTail = touchesTail || (isTail(n) && (dx == 0 || dy == 0));
                }
            }
            QRgb colour = colourOf(here);
            if (here == Region::None)
                colour = touchesMark ? vga::Black : 0;
            else if (!isTail(here) && touchesTail)
                colour = vga::Black;
            image.setPixel(x, y, colour);
        }
    }
    return image;
}

} // namespace emblem
