#pragma once

// The look of a Windows desktop of the mid-2000s with the classic grey scheme:
// the system colours, the two typefaces, and the small pieces every window of
// the environment is built from. Everything is drawn on whole pixels with
// antialiasing off, as the screen of that time showed it.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

namespace classic {

// System colours of the scheme.
inline const QColor kFace(212, 208, 200);       // dialogs, bars, buttons
inline const QColor kLight(255, 255, 255);      // lit edge of a 3D element
inline const QColor kShadow(128, 128, 128);     // shaded edge
inline const QColor kDarkShadow(64, 64, 64);    // outer shaded edge
inline const QColor kWindow(255, 255, 255);     // background of fields and lists
inline const QColor kText(0, 0, 0);
inline const QColor kGrayText(128, 128, 128);
inline const QColor kHighlight(10, 36, 106);    // selection
inline const QColor kHighlightText(255, 255, 255);
inline const QColor kNavy(0, 0, 128);
inline const QColor kGridLine(224, 223, 227);   // the faint rules of a list grid

// 8-point interface text and the editor's 9-point fixed-pitch type.
QFont uiFont(bool bold = false);
QFont codeFont(bool bold = false, bool italic = false);

// A window, a docked pane or a panel, each in one of the classic 3D edges.
enum class Edge {
    Window,   // 2 px raised border of a top-level or tool window
    Raised,   // 2 px raised, a push button
    Sunken,   // 2 px sunken, the client edge of a field or list
    Thin,     // 1 px sunken, a status bar panel
    ThinUp,   // 1 px raised, a toolbar or a header
    Etched,   // a groove, the frame of a group
};

void hline(QPainter &p, int x1, int x2, int y, const QColor &c);
void vline(QPainter &p, int x, int y1, int y2, const QColor &c);
// One pixel of edge: top and left in one colour, bottom and right in the other.
void bevel(QPainter &p, const QRect &r, const QColor &topLeft, const QColor &bottomRight);
// Draws the edge and returns the area inside it.
QRect frame(QPainter &p, const QRect &r, Edge edge);

// Text clipped to a box, vertically centred unless flags say otherwise.
void text(QPainter &p, const QRect &box, const QString &s, const QColor &c,
          const QFont &f = uiFont(), int flags = Qt::AlignLeft | Qt::AlignVCenter);

// Title bars. A tool window has the small one with only a close button; a
// main window the full one with minimise, maximise and close.
enum class Caption { Tool, Main, Docked };
// textIndent leaves room before the title for a window icon.
void captionBar(QPainter &p, const QRect &r, const QString &title, Caption kind,
                bool active = true, int textIndent = 0);

// Push-button pieces.
enum class Glyph { None, Close, Minimise, Maximise, ArrowDown, ArrowUp, ArrowLeft,
                   ArrowRight, Ellipsis };
void button(QPainter &p, const QRect &r, Glyph glyph = Glyph::None);
void glyph(QPainter &p, const QRect &r, Glyph g, const QColor &c = kText);

// The 9 x 9 box with "+" or "-" that folds a branch of a tree or a list.
void expandBox(QPainter &p, const QPoint &topLeft, bool expanded);

// Rules of a tree: every other pixel, as the tree control drew them.
void dottedH(QPainter &p, int x1, int x2, int y);
void dottedV(QPainter &p, int x, int y1, int y2);

// Tabs of a page control: on top of a page, or hanging below a bar.
void tabAbove(QPainter &p, const QRect &r, const QString &label, bool active);
void tabBelow(QPainter &p, const QRect &r, const QString &label, bool active);
// Width a tab needs for its label.
int tabWidth(const QString &label);

// A combo box with its drop button; the field is left for the caller to fill
// and is returned.
QRect comboBox(QPainter &p, const QRect &r);

// A vertical scroll bar with its arrows and a thumb at the given place.
void scrollBarV(QPainter &p, const QRect &r, int thumbTop, int thumbLength);

// A sunken status bar panel with its text.
void statusPanel(QPainter &p, const QRect &r, const QString &s,
                 int flags = Qt::AlignLeft | Qt::AlignVCenter);

// A new picture of the given size, filled with the face colour. At a scale
// above 1 it has that many pixels to each unit of the drawing, and a painter
// on it still draws in units.
QImage canvas(const QSize &size, int scale = 1);
// Sets a painter up for pixel work: no antialiasing, 1 px cosmetic pens.
void pixelMode(QPainter &p);

} // namespace classic
