// The Object Inspector showing the properties of a new form: the combo box
// naming the object, the Properties and Events tabs, the two-column grid with
// the Font row selected, and the status line below.

#include "illustrations.h"

#include "classic.h"

#include <QFontMetrics>
#include <QPainter>
#include <QVector>

#include <utility>

using namespace classic;

namespace {

const QSize kSize(216, 679);
constexpr int kCaptionHeight = 15;
constexpr int kComboHeight = 21;
constexpr int kTabHeight = 19;
constexpr int kStatusHeight = 17;
constexpr int kRowHeight = 16;
constexpr int kScrollBarWidth = 16;

struct Property {
    QString name;
    QString value;
    bool compound;   // has sub-properties, shown with a "+" box
};

// A new form's properties in the inspector's alphabetical order.
const QVector<Property> kFormProperties = {
    {QStringLiteral("Action"), QString(), false},
    {QStringLiteral("ActiveControl"), QString(), false},
    {QStringLiteral("Align"), QStringLiteral("alNone"), false},
    {QStringLiteral("AlphaBlend"), QStringLiteral("False"), false},
    {QStringLiteral("AlphaBlendValue"), QStringLiteral("255"), false},
    {QStringLiteral("Anchors"), QStringLiteral("[akLeft,akTop]"), true},
    {QStringLiteral("AutoScroll"), QStringLiteral("True"), false},
    {QStringLiteral("AutoSize"), QStringLiteral("False"), false},
    {QStringLiteral("BorderIcons"), QStringLiteral("[biSystemMenu,biMinimize,biMaximize]"), true},
    {QStringLiteral("BorderStyle"), QStringLiteral("bsSizeable"), false},
    {QStringLiteral("BorderWidth"), QStringLiteral("0"), false},
    {QStringLiteral("Caption"), QStringLiteral("Form1"), false},
    {QStringLiteral("ClientHeight"), QStringLiteral("293"), false},
    {QStringLiteral("ClientWidth"), QStringLiteral("426"), false},
    {QStringLiteral("Color"), QStringLiteral("clBtnFace"), false},
    {QStringLiteral("Constraints"), QStringLiteral("(TSizeConstraints)"), true},
    {QStringLiteral("Cursor"), QStringLiteral("crDefault"), false},
    {QStringLiteral("Enabled"), QStringLiteral("True"), false},
    {QStringLiteral("Font"), QStringLiteral("(TFont)"), true},
    {QStringLiteral("FormStyle"), QStringLiteral("fsNormal"), false},
    {QStringLiteral("Height"), QStringLiteral("320"), false},
    {QStringLiteral("HelpContext"), QStringLiteral("0"), false},
    {QStringLiteral("Hint"), QString(), false},
    {QStringLiteral("HorzScrollBar"), QStringLiteral("(TControlScrollBar)"), true},
    {QStringLiteral("Icon"), QStringLiteral("(None)"), false},
    {QStringLiteral("KeyPreview"), QStringLiteral("False"), false},
    {QStringLiteral("Left"), QStringLiteral("0"), false},
    {QStringLiteral("Menu"), QString(), false},
    {QStringLiteral("Name"), QStringLiteral("Form1"), false},
    {QStringLiteral("ParentFont"), QStringLiteral("False"), false},
    {QStringLiteral("PixelsPerInch"), QStringLiteral("96"), false},
    {QStringLiteral("PopupMenu"), QString(), false},
    {QStringLiteral("Position"), QStringLiteral("poDesigned"), false},
    {QStringLiteral("Scaled"), QStringLiteral("True"), false},
    {QStringLiteral("ShowHint"), QStringLiteral("False"), false},
    {QStringLiteral("Tag"), QStringLiteral("0"), false},
    {QStringLiteral("Top"), QStringLiteral("0"), false},
    {QStringLiteral("VertScrollBar"), QStringLiteral("(TControlScrollBar)"), true},
    {QStringLiteral("Visible"), QStringLiteral("False"), false},
    {QStringLiteral("Width"), QStringLiteral("434"), false},
    {QStringLiteral("WindowState"), QStringLiteral("wsNormal"), false},
};

const QString kSelected = QStringLiteral("Font");

// The splitter stands just right of the longest name, as the inspector
// places it when it opens.
int nameColumnWidth()
{
    const QFontMetrics fm(uiFont());
    int widest = 0;
    for (const Property &prop : kFormProperties)
        widest = qMax(widest, fm.horizontalAdvance(prop.name));
    return 13 + 1 + widest + 3;   // fold box, padding, text, air
}

// The object chooser: the name in bold, then its class.
void objectCombo(QPainter &p, const QRect &r)
{
    const QRect field = comboBox(p, r);
    const QFont bold = uiFont(true);
    const QString name = QStringLiteral("Form1");
    const int nameWidth = QFontMetrics(bold).horizontalAdvance(name);
    text(p, field.adjusted(3, 0, 0, 0), name, kText, bold);
    text(p, field.adjusted(3 + nameWidth + 6, 0, 0, 0), QStringLiteral("TForm1"), kText);
}

// One property: the name on the left of the splitter, the value on the right
// in navy, a faint rule under both. The selected row has its name
// highlighted and, for a property edited in a dialog, the "..." button.
void gridRow(QPainter &p, const QRect &r, const Property &prop, bool selected)
{
    const QRect name(r.left(), r.top(), nameColumnWidth(), r.height() - 1);
    const QRect value(QPoint(name.right() + 3, r.top()), QPoint(r.right(), r.bottom() - 1));
    hline(p, r.left(), r.right(), r.bottom(), kGridLine);
    vline(p, name.right() + 1, r.top(), r.bottom(), kShadow);
    vline(p, name.right() + 2, r.top(), r.bottom(), kLight);

    if (prop.compound)
        expandBox(p, QPoint(name.left() + 2, name.top() + (name.height() - 9) / 2), false);
    const QRect label = name.adjusted(13, 0, 0, 0);
    if (selected)
        p.fillRect(label.adjusted(-1, 0, 0, 0), kHighlight);
    text(p, label.adjusted(1, 0, -1, 0), prop.name, selected ? kHighlightText : kText);

    QRect valueText = value.adjusted(2, 0, 0, 0);
    if (selected) {
        const QRect dots(value.right() - 15, value.top(), 16, value.height());
        button(p, dots, Glyph::Ellipsis);
        valueText.setRight(dots.left() - 1);
    }
    text(p, valueText, prop.value, kNavy);
}

void propertyGrid(QPainter &p, const QRect &r)
{
    const QRect inner = frame(p, r, Edge::Thin);
    p.fillRect(inner, kWindow);
    const QRect rows(inner.topLeft(), QPoint(inner.right() - kScrollBarWidth, inner.bottom()));

    p.save();
    p.setClipRect(rows);
    int shown = 0;
    for (int i = 0; i < kFormProperties.size(); ++i) {
        const QRect row(rows.left(), rows.top() + i * kRowHeight, rows.width(), kRowHeight);
        if (row.top() > rows.bottom())
            break;
        gridRow(p, row, kFormProperties.at(i), kFormProperties.at(i).name == kSelected);
        if (row.bottom() <= rows.bottom())
            ++shown;
    }
    p.restore();

    // The thumb is as long, against its track, as the rows shown against all.
    const QRect bar(QPoint(rows.right() + 1, inner.top()), inner.bottomRight());
    const int track = bar.height() - 2 * bar.width();
    const int thumb = track * shown / int(kFormProperties.size());
    scrollBarV(p, bar, 0, thumb);
}

} // namespace

QImage paintObjectInspector(int scale)
{
    QImage image = canvas(kSize, scale);
    QPainter p(&image);
    pixelMode(p);

    const QRect client = frame(p, QRect(QPoint(0, 0), kSize), Edge::Window).adjusted(1, 1, -1, -1);
    const QRect caption(client.topLeft(), QSize(client.width(), kCaptionHeight));
    captionBar(p, caption, QStringLiteral("Object Inspector"), Caption::Tool);

    const QRect combo(client.left(), caption.bottom() + 2, client.width(), kComboHeight);
    objectCombo(p, combo);

    // The page under the tabs, then the tabs over its top edge.
    const int tabsTop = combo.bottom() + 3;
    const QRect status(QPoint(client.left(), client.bottom() - kStatusHeight + 1),
                       client.bottomRight());
    const QRect page(QPoint(client.left(), tabsTop + kTabHeight - 1),
                     QPoint(client.right(), status.top() - 2));
    const QRect pageInner = frame(p, page, Edge::Raised);
    int x = client.left() + 2;
    for (const auto &[label, active] : {std::pair{QStringLiteral("Properties"), true},
                                        std::pair{QStringLiteral("Events"), false}}) {
        const int w = tabWidth(label) + 6;
        tabAbove(p, QRect(x, tabsTop, w, kTabHeight + 1), label, active);
        x += w;
    }
    propertyGrid(p, pageInner.adjusted(1, 1, -1, -1));
    statusPanel(p, status, QStringLiteral("All shown"));
    p.end();
    return image;
}
