#include "classic.h"

#include <QFontMetrics>
#include <QLinearGradient>

namespace classic {

// ---------------------------------------------------------------------------
// Type. The screens of that time drew text without smoothing, hinted to the
// pixel grid; Liberation Sans at 11 px stands in for the 8-point interface
// face and Liberation Mono at 12 px for the editor's 9-point one.

namespace {

QFont pixelFont(const QString &family, int pixels, bool bold, bool italic)
{
    QFont f(family);
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setItalic(italic);
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

} // namespace

QFont uiFont(bool bold)
{
    return pixelFont(QStringLiteral("Liberation Sans"), 11, bold, false);
}

QFont codeFont(bool bold, bool italic)
{
    return pixelFont(QStringLiteral("Liberation Mono"), 12, bold, italic);
}

// ---------------------------------------------------------------------------
// Lines and edges. QRect::right() and bottom() are the last pixels inside, so
// a line from left() to right() covers the rectangle's whole width.

void hline(QPainter &p, int x1, int x2, int y, const QColor &c)
{
    p.fillRect(QRect(QPoint(qMin(x1, x2), y), QPoint(qMax(x1, x2), y)), c);
}

void vline(QPainter &p, int x, int y1, int y2, const QColor &c)
{
    p.fillRect(QRect(QPoint(x, qMin(y1, y2)), QPoint(x, qMax(y1, y2))), c);
}

void bevel(QPainter &p, const QRect &r, const QColor &topLeft, const QColor &bottomRight)
{
    hline(p, r.left(), r.right() - 1, r.top(), topLeft);
    vline(p, r.left(), r.top(), r.bottom() - 1, topLeft);
    hline(p, r.left(), r.right(), r.bottom(), bottomRight);
    vline(p, r.right(), r.top(), r.bottom(), bottomRight);
}

QRect frame(QPainter &p, const QRect &r, Edge edge)
{
    const QRect inner = r.adjusted(1, 1, -1, -1);
    switch (edge) {
    case Edge::Window:
        bevel(p, r, kFace, kDarkShadow);
        bevel(p, inner, kLight, kShadow);
        return r.adjusted(2, 2, -2, -2);
    case Edge::Raised:
        bevel(p, r, kLight, kDarkShadow);
        bevel(p, inner, kFace, kShadow);
        return r.adjusted(2, 2, -2, -2);
    case Edge::Sunken:
        bevel(p, r, kShadow, kLight);
        bevel(p, inner, kDarkShadow, kFace);
        return r.adjusted(2, 2, -2, -2);
    case Edge::Thin:
        bevel(p, r, kShadow, kLight);
        return inner;
    case Edge::ThinUp:
        bevel(p, r, kLight, kShadow);
        return inner;
    case Edge::Etched:
        bevel(p, r, kShadow, kLight);
        bevel(p, inner, kLight, kShadow);
        return r.adjusted(2, 2, -2, -2);
    }
    return r;
}

void text(QPainter &p, const QRect &box, const QString &s, const QColor &c,
          const QFont &f, int flags)
{
    p.save();
    p.setClipRect(box);
    // At twice the size, full hinting fits each glyph to the larger grid while
    // the advances stay those of the small face, which opens a gap after some
    // letters ("Show Hint" for ShowHint); hinting only vertically keeps words
    // whole. The small pictures keep the crisp full hinting.
    QFont face = f;
    if (p.device() && p.device()->devicePixelRatio() > 1)
        face.setHintingPreference(QFont::PreferVerticalHinting);
    p.setFont(face);
    p.setPen(c);
    p.drawText(box, flags | Qt::TextSingleLine, s);
    p.restore();
}

// ---------------------------------------------------------------------------
// Glyphs of the caption and scroll buttons, drawn pixel by pixel as the
// system's marlett glyphs were, centred in the button's face.

namespace {

void dot(QPainter &p, int x, int y, const QColor &c)
{
    p.fillRect(QRect(x, y, 1, 1), c);
}

// A solid triangle whose widest row is `base` pixels, pointing as asked.
void triangle(QPainter &p, const QPoint &centre, Glyph g, int base, const QColor &c)
{
    const int rows = (base + 1) / 2;
    for (int i = 0; i < rows; ++i) {
        const int half = (base - 1) / 2 - i; // wide end first
        switch (g) {
        case Glyph::ArrowDown:
            hline(p, centre.x() - half, centre.x() + half, centre.y() - rows / 2 + i, c);
            break;
        case Glyph::ArrowUp:
            hline(p, centre.x() - half, centre.x() + half, centre.y() + rows / 2 - i, c);
            break;
        case Glyph::ArrowRight:
            vline(p, centre.x() - rows / 2 + i, centre.y() - half, centre.y() + half, c);
            break;
        case Glyph::ArrowLeft:
            vline(p, centre.x() + rows / 2 - i, centre.y() - half, centre.y() + half, c);
            break;
        default:
            break;
        }
    }
}

} // namespace

void glyph(QPainter &p, const QRect &r, Glyph g, const QColor &c)
{
    const bool small = r.height() < 13;
    const QPoint centre(r.left() + (r.width() - 1) / 2, r.top() + (r.height() - 1) / 2);
    switch (g) {
    case Glyph::None:
        break;
    case Glyph::Close: {
        // Two strokes two pixels thick.
        const int n = small ? 6 : 8;
        const int x = centre.x() - n / 2, y = centre.y() - (n - 1) / 2;
        for (int i = 0; i < n - 1; ++i) {
            hline(p, x + i, x + i + 1, y + i, c);
            hline(p, x + n - 2 - i, x + n - 1 - i, y + i, c);
        }
        break;
    }
    case Glyph::Minimise:
        p.fillRect(QRect(centre.x() - 3, centre.y() + 2, 6, 2), c);
        break;
    case Glyph::Maximise: {
        const QRect box(centre.x() - 4, centre.y() - 4, 9, 8);
        p.fillRect(QRect(box.left(), box.top(), box.width(), 2), c);
        bevel(p, box, c, c);
        break;
    }
    case Glyph::ArrowDown:
    case Glyph::ArrowUp:
    case Glyph::ArrowLeft:
    case Glyph::ArrowRight:
        triangle(p, centre, g, small ? 5 : 7, c);
        break;
    case Glyph::Ellipsis:
        for (int i = -1; i <= 1; ++i)
            dot(p, centre.x() + 3 * i, centre.y() + 2, c);
        break;
    }
}

void button(QPainter &p, const QRect &r, Glyph g)
{
    p.fillRect(r, kFace);
    const QRect face = frame(p, r, Edge::Raised);
    glyph(p, face, g);
}

// ---------------------------------------------------------------------------
// Title bars: the active caption runs from deep blue to sky blue, the text
// bold and white; a docked pane has a flat bar with two grip ridges instead.

void captionBar(QPainter &p, const QRect &r, const QString &title, Caption kind, bool active,
                int textIndent)
{
    if (kind == Caption::Docked) {
        p.fillRect(r, kFace);
        const QFont f = uiFont();
        const int titleWidth = QFontMetrics(f).horizontalAdvance(title);
        text(p, r.adjusted(3, 0, 0, 0), title, kText, f);
        const QRect close(r.right() - 11, r.top() + (r.height() - 10) / 2, 11, 10);
        glyph(p, close, Glyph::Close);
        const int gripLeft = r.left() + 3 + titleWidth + 5;
        const int gripRight = close.left() - 4;
        const int mid = r.top() + r.height() / 2;
        for (int y : {mid - 2, mid + 1})
            frame(p, QRect(QPoint(gripLeft, y), QPoint(gripRight, y + 2)), Edge::ThinUp);
        return;
    }

    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, active ? kHighlight : kShadow);
    g.setColorAt(1, active ? QColor(166, 202, 240) : QColor(192, 192, 192));
    p.fillRect(r, g);

    const int bh = r.height() - 4;            // caption buttons: 2 px clear above and below
    const int bw = kind == Caption::Tool ? bh : bh + 2;
    QRect b(r.right() - 1 - bw, r.top() + 2, bw, bh);
    button(p, b, Glyph::Close);
    int textRight = b.left() - 2;
    if (kind == Caption::Main) {
        b.translate(-bw - 2, 0);
        button(p, b, Glyph::Maximise);
        b.translate(-bw, 0);
        button(p, b, Glyph::Minimise);
        textRight = b.left() - 2;
    }
    const QRect textBox(QPoint(r.left() + 3 + textIndent, r.top()), QPoint(textRight, r.bottom()));
    text(p, textBox, title, active ? kHighlightText : kFace, uiFont(true));
}

// ---------------------------------------------------------------------------
// Trees and foldable lists.

void expandBox(QPainter &p, const QPoint &topLeft, bool expanded)
{
    const QRect box(topLeft, QSize(9, 9));
    p.fillRect(box, kWindow);
    bevel(p, box, kShadow, kShadow);
    hline(p, box.left() + 2, box.right() - 2, box.top() + 4, kText);
    if (!expanded)
        vline(p, box.left() + 4, box.top() + 2, box.bottom() - 2, kText);
}

void dottedH(QPainter &p, int x1, int x2, int y)
{
    for (int x = x1; x <= x2; x += 2)
        dot(p, x, y, kShadow);
}

void dottedV(QPainter &p, int x, int y1, int y2)
{
    for (int y = y1; y <= y2; y += 2)
        dot(p, x, y, kShadow);
}

// ---------------------------------------------------------------------------
// Tabs. The chosen tab stands two pixels proud of the others and runs into
// its page, so the page's edge is broken under it.

int tabWidth(const QString &label)
{
    return QFontMetrics(uiFont()).horizontalAdvance(label) + 12;
}

void tabAbove(QPainter &p, const QRect &r, const QString &label, bool active)
{
    const QRect t = active ? r : r.adjusted(0, 2, 0, -2);
    p.fillRect(t.adjusted(1, 1, -1, 0), kFace);
    vline(p, t.left(), t.top() + 2, t.bottom(), kLight);
    dot(p, t.left() + 1, t.top() + 1, kLight);
    hline(p, t.left() + 2, t.right() - 2, t.top(), kLight);
    dot(p, t.right() - 1, t.top() + 1, kDarkShadow);
    vline(p, t.right(), t.top() + 2, t.bottom(), kDarkShadow);
    vline(p, t.right() - 1, t.top() + 2, t.bottom(), kShadow);
    text(p, t.adjusted(2, 1, -2, active ? -2 : 0), label, kText, uiFont(),
         Qt::AlignCenter);
}

void tabBelow(QPainter &p, const QRect &r, const QString &label, bool active)
{
    const QRect t = active ? r : r.adjusted(0, 1, 0, -2);
    p.fillRect(t.adjusted(1, 0, -1, -1), kFace);
    vline(p, t.left(), t.top(), t.bottom() - 2, kLight);
    dot(p, t.left() + 1, t.bottom() - 1, kShadow);
    hline(p, t.left() + 2, t.right() - 2, t.bottom(), kDarkShadow);
    hline(p, t.left() + 2, t.right() - 2, t.bottom() - 1, kShadow);
    dot(p, t.right() - 1, t.bottom() - 1, kDarkShadow);
    vline(p, t.right(), t.top(), t.bottom() - 2, kDarkShadow);
    vline(p, t.right() - 1, t.top(), t.bottom() - 2, kShadow);
    text(p, t.adjusted(2, active ? 1 : 0, -2, -2), label, kText, uiFont(),
         Qt::AlignCenter);
}

// ---------------------------------------------------------------------------
// Fields.

QRect comboBox(QPainter &p, const QRect &r)
{
    const QRect inner = frame(p, r, Edge::Sunken);
    p.fillRect(inner, kWindow);
    const QRect drop(inner.right() - 15, inner.top(), 16, inner.height());
    button(p, drop, Glyph::ArrowDown);
    return QRect(inner.topLeft(), QPoint(drop.left() - 1, inner.bottom()));
}

void scrollBarV(QPainter &p, const QRect &r, int thumbTop, int thumbLength)
{
    // The track is a fine chequer of white and face.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            dot(p, x, y, ((x + y) & 1) ? kLight : kFace);
    const int side = r.width();
    button(p, QRect(r.left(), r.top(), side, side), Glyph::ArrowUp);
    button(p, QRect(r.left(), r.bottom() - side + 1, side, side), Glyph::ArrowDown);
    button(p, QRect(r.left(), r.top() + side + thumbTop, side, thumbLength));
}

void statusPanel(QPainter &p, const QRect &r, const QString &s, int flags)
{
    const QRect inner = frame(p, r, Edge::Thin);
    text(p, inner.adjusted(2, 0, -2, 0), s, kText, uiFont(), flags);
}

QImage canvas(const QSize &size, int scale)
{
    QImage image(size * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(kFace);
    return image;
}

void pixelMode(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setPen(QPen(kText, 0));
    p.setBrush(Qt::NoBrush);
}

} // namespace classic
