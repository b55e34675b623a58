// The Tool Palette: a narrow tool window listing the components by category.
// The Standard category is unfolded, one component to a row; the categories
// after it are folded, so only their headers show.

#include "illustrations.h"

#include "classic.h"
#include "icons.h"

#include <QPainter>
#include <QStringList>

using namespace classic;

namespace {

const QSize kSize(111, 310);
constexpr int kCaptionHeight = 15;  // a small caption, as every tool window has
constexpr int kRowHeight = 16;      // a 16 x 16 pictogram to a row

const QStringList kStandard = {
    QStringLiteral("TMainMenu"),   QStringLiteral("TPopupMenu"),
    QStringLiteral("TLabel"),      QStringLiteral("TEdit"),
    QStringLiteral("TMemo"),       QStringLiteral("TButton"),
    QStringLiteral("TCheckBox"),   QStringLiteral("TRadioButton"),
    QStringLiteral("TListBox"),    QStringLiteral("TComboBox"),
    QStringLiteral("TScrollBar"),  QStringLiteral("TGroupBox"),
    QStringLiteral("TRadioGroup"), QStringLiteral("TPanel"),
};

const QStringList kFolded = {
    QStringLiteral("Additional"),  QStringLiteral("System"),
    QStringLiteral("Dialogs"),     QStringLiteral("Data Access"),
    QStringLiteral("Internet"),
};

// A category header: a raised bar with the fold box and the name in bold.
void categoryHeader(QPainter &p, const QRect &r, const QString &name, bool open)
{
    p.fillRect(r, kFace);
    frame(p, r, Edge::ThinUp);
    expandBox(p, QPoint(r.left() + 4, r.top() + (r.height() - 9) / 2), open);
    text(p, r.adjusted(18, 0, -2, 0), name, kText, uiFont(true));
}

// A component row: its pictogram and its class name on the list's white.
void componentRow(QPainter &p, const QRect &r, const QString &className)
{
    p.fillRect(r, kWindow);
    icons::drawComponent(p, QPoint(r.left() + 4, r.top()), className);
    text(p, r.adjusted(24, 0, -1, 0), className, kText);
}

} // namespace

QImage paintToolPalette(int scale)
{
    QImage image = canvas(kSize, scale);
    QPainter p(&image);
    pixelMode(p);

    const QRect client = frame(p, QRect(QPoint(0, 0), kSize), Edge::Window).adjusted(1, 1, -1, -1);
    const QRect caption(client.topLeft(), QSize(client.width(), kCaptionHeight));
    captionBar(p, caption, QStringLiteral("Tool Palette"), Caption::Tool);

    // The list starts a pixel below the caption and runs to the frame; rows
    // that do not fit are cut off by it, as a window too short for them is.
    const QRect list(QPoint(client.left(), caption.bottom() + 2), client.bottomRight());
    p.fillRect(list, kWindow);
    p.setClipRect(list);
    int y = list.top();
    auto nextRow = [&] {
        const QRect r(list.left(), y, list.width(), kRowHeight);
        y += kRowHeight;
        return r;
    };
    categoryHeader(p, nextRow(), QStringLiteral("Standard"), true);
    for (const QString &name : kStandard)
        componentRow(p, nextRow(), name);
    for (const QString &name : kFolded) {
        if (y > list.bottom())
            break;
        categoryHeader(p, nextRow(), name, false);
    }
    p.end();
    return image;
}
