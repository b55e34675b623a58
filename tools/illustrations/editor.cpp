// The code editor with the skeleton of a new unit, as the environment opens
// it for a new form: the Structure pane docked on the left, the editor with
// its Unit1 tab on the right, the Code and Design tabs and the status panels
// below it.

#include "illustrations.h"

#include "classic.h"
#include "icons.h"

#include <QFontMetrics>
#include <QPainter>
#include <QSet>
#include <QStringList>
#include <QVector>

#include <utility>

using namespace classic;

namespace {

const QSize kSize(477, 391);
constexpr int kCaptionHeight = 18;
constexpr int kSplitter = 3;
constexpr int kDockedCaption = 16;
constexpr int kTabStrip = 20;
constexpr int kBottomBar = 20;
constexpr int kGutter = 28;
constexpr int kLineHeight = 13;
constexpr int kTreeRow = 16;
constexpr int kTreeIndent = 16;

// ---------------------------------------------------------------------------
// The text of the new unit. The uses list is broken after a comma wherever it
// would pass the right edge, as one would type it to keep it in view.

QStringList wrappedList(const QString &indent, const QStringList &items, int columns)
{
    QStringList lines;
    QString line = indent;
    for (int i = 0; i < items.size(); ++i) {
        const QString item = items.at(i) + (i + 1 < items.size() ? QStringLiteral(",")
                                                                  : QStringLiteral(";"));
        const bool first = line.size() == indent.size();
        if (!first && line.size() + 1 + item.size() > columns) {
            lines << line;
            line = indent;
        }
        line += (line.size() == indent.size() ? QString() : QStringLiteral(" ")) + item;
    }
    lines << line;
    return lines;
}

const QStringList kUsedUnits = {
    QStringLiteral("Windows"),  QStringLiteral("SysUtils"), QStringLiteral("Classes"),
    QStringLiteral("Graphics"), QStringLiteral("Controls"), QStringLiteral("Forms"),
    QStringLiteral("Dialogs"),
};

QStringList unitSkeleton(int columns)
{
    QStringList lines = {
        QStringLiteral("unit Unit1;"),
        QString(),
        QStringLiteral("interface"),
        QString(),
        QStringLiteral("uses"),
    };
    lines += wrappedList(QStringLiteral("  "), kUsedUnits, columns);
    lines += QStringList{
        QString(),
        QStringLiteral("type"),
        QStringLiteral("  TForm1 = class(TForm)"),
        QStringLiteral("  private"),
        QStringLiteral("    { Private declarations }"),
        QStringLiteral("  public"),
        QStringLiteral("    { Public declarations }"),
        QStringLiteral("  end;"),
        QString(),
        QStringLiteral("var"),
        QStringLiteral("  Form1: TForm1;"),
        QString(),
        QStringLiteral("implementation"),
        QString(),
        QStringLiteral("{$R *.qfm}"),
        QString(),
        QStringLiteral("end."),
    };
    return lines;
}

// ---------------------------------------------------------------------------
// Highlighting in the editor's default colours: reserved words bold navy,
// comments and directives italic green, everything else plain black. The
// skeleton's comments open and close on one line, so lines are taken alone.

enum class Style { Plain, Reserved, Comment };

struct Span {
    QString text;
    Style style;
};

const QSet<QString> kReserved = {
    QStringLiteral("unit"),  QStringLiteral("interface"), QStringLiteral("uses"),
    QStringLiteral("type"),  QStringLiteral("class"),     QStringLiteral("private"),
    QStringLiteral("public"), QStringLiteral("end"),      QStringLiteral("var"),
    QStringLiteral("implementation"),
};

QVector<Span> highlight(const QString &line)
{
    QVector<Span> spans;
    int i = 0;
    while (i < line.size()) {
        const QChar c = line.at(i);
        int j = i + 1;
        Style style = Style::Plain;
        if (c == QLatin1Char('{')) {
            const int close = line.indexOf(QLatin1Char('}'), i);
            j = close < 0 ? line.size() : close + 1;
            style = Style::Comment;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            while (j < line.size() && (line.at(j).isLetterOrNumber() || line.at(j) == QLatin1Char('_')))
                ++j;
            if (kReserved.contains(line.mid(i, j - i).toLower()))
                style = Style::Reserved;
        }
        const QString piece = line.mid(i, j - i);
        if (!spans.isEmpty() && spans.last().style == style)
            spans.last().text += piece;
        else
            spans.push_back({piece, style});
        i = j;
    }
    return spans;
}

QFont fontFor(Style s)
{
    return codeFont(s == Style::Reserved, s == Style::Comment);
}

QColor colourFor(Style s)
{
    switch (s) {
    case Style::Reserved: return kNavy;
    case Style::Comment:  return QColor(0, 128, 0);
    case Style::Plain:    break;
    }
    return kText;
}

// One line of code; each character is placed on its column, so bold and
// italic runs stay on the fixed-pitch grid.
void codeLine(QPainter &p, int left, int top, int charWidth, const QString &line)
{
    const QFontMetrics fm(codeFont());
    const int baseline = top + (kLineHeight - fm.height()) / 2 + fm.ascent();
    int column = 0;
    for (const Span &span : highlight(line)) {
        p.setFont(fontFor(span.style));
        p.setPen(colourFor(span.style));
        for (const QChar ch : span.text) {
            if (!ch.isSpace())
                p.drawText(left + column * charWidth, baseline, QString(ch));
            ++column;
        }
    }
}

// ---------------------------------------------------------------------------
// The Structure tree: a node's rules hang from its parent's pictogram, and a
// rule goes on down past a node only while more of its siblings follow.

enum class Fold { Leaf, Open, Closed };

struct TreeRow {
    int level;
    icons::TreeNode icon;
    QString label;
    Fold fold;
};

const QVector<TreeRow> kStructure = {
    {0, icons::TreeNode::Folder, QStringLiteral("Classes"), Fold::Open},
    {1, icons::TreeNode::Form, QStringLiteral("TForm1"), Fold::Leaf},
    {0, icons::TreeNode::Folder, QStringLiteral("Variables/Constants"), Fold::Open},
    {1, icons::TreeNode::Variable, QStringLiteral("Form1: TForm1"), Fold::Leaf},
    {0, icons::TreeNode::Folder, QStringLiteral("Uses"), Fold::Open},
    {1, icons::TreeNode::Unit, QStringLiteral("Windows"), Fold::Leaf},
    {1, icons::TreeNode::Unit, QStringLiteral("SysUtils"), Fold::Leaf},
    {1, icons::TreeNode::Unit, QStringLiteral("Classes"), Fold::Leaf},
    {1, icons::TreeNode::Unit, QStringLiteral("Graphics"), Fold::Leaf},
    {1, icons::TreeNode::Unit, QStringLiteral("Controls"), Fold::Leaf},
    {1, icons::TreeNode::Unit, QStringLiteral("Forms"), Fold::Leaf},
    {1, icons::TreeNode::Unit, QStringLiteral("Dialogs"), Fold::Leaf},
};

// Whether a node at `level` follows row `from` before the branch ends.
bool siblingFollows(int from, int level)
{
    for (int j = from + 1; j < kStructure.size(); ++j) {
        if (kStructure.at(j).level < level)
            return false;
        if (kStructure.at(j).level == level)
            return true;
    }
    return false;
}

void treeRow(QPainter &p, const QRect &area, int index, int top)
{
    const TreeRow &row = kStructure.at(index);
    const int mid = top + kTreeRow / 2;
    auto column = [&](int level) { return area.left() + 3 + level * kTreeIndent + 8; };

    for (int level = 0; level < row.level; ++level)
        if (siblingFollows(index, level))
            dottedV(p, column(level), top, top + kTreeRow - 1);
    const int x = column(row.level);
    dottedV(p, x, index == 0 ? mid : top, siblingFollows(index, row.level) ? top + kTreeRow - 1 : mid);
    dottedH(p, x, x + 8, mid);
    if (row.fold != Fold::Leaf)
        expandBox(p, QPoint(x - 4, mid - 4), row.fold == Fold::Open);

    const int iconLeft = area.left() + 3 + (row.level + 1) * kTreeIndent;
    icons::drawTreeNode(p, QPoint(iconLeft, top), row.icon);
    text(p, QRect(iconLeft + 19, top, area.right() - iconLeft - 19, kTreeRow), row.label, kText);
}

// Wide enough for the longest label, as one would drag the splitter.
int structureWidth()
{
    const QFontMetrics fm(uiFont());
    int widest = 0;
    for (const TreeRow &row : kStructure)
        widest = qMax(widest, 3 + (row.level + 1) * kTreeIndent + 19
                                  + fm.horizontalAdvance(row.label));
    return widest + 4 + 4;   // a little air, and the sunken edge
}

void structurePane(QPainter &p, const QRect &r)
{
    const QRect caption(r.topLeft(), QSize(r.width(), kDockedCaption));
    captionBar(p, caption, QStringLiteral("Structure"), Caption::Docked);
    const QRect tree = frame(p, QRect(QPoint(r.left(), caption.bottom() + 1), r.bottomRight()),
                             Edge::Sunken);
    p.fillRect(tree, kWindow);
    p.save();
    p.setClipRect(tree);
    for (int i = 0; i < kStructure.size(); ++i)
        treeRow(p, tree, i, tree.top() + 1 + i * kTreeRow);
    p.restore();
}

// ---------------------------------------------------------------------------
// The editor side: its tab, the text with the gutter, and the bar below.

void editorTabs(QPainter &p, const QRect &strip)
{
    hline(p, strip.left(), strip.right(), strip.bottom(), kLight);
    const QString label = QStringLiteral("Unit1");
    tabAbove(p, QRect(strip.left() + 2, strip.top() + 1, tabWidth(label) + 8, strip.height()),
             label, true);
}

void codeView(QPainter &p, const QRect &r)
{
    const QRect inner = frame(p, r, Edge::Sunken);
    const QRect gutter(inner.topLeft(), QSize(kGutter, inner.height()));
    p.fillRect(gutter, kFace);
    vline(p, gutter.right(), gutter.top(), gutter.bottom(), kShadow);
    const QRect page(QPoint(gutter.right() + 1, inner.top()), inner.bottomRight());
    p.fillRect(page, kWindow);

    const int charWidth = QFontMetrics(codeFont()).horizontalAdvance(QLatin1Char('M'));
    const int textLeft = page.left() + 5;
    const int columns = (page.right() - textLeft) / charWidth;
    const QStringList lines = unitSkeleton(columns);

    p.save();
    p.setClipRect(inner);
    for (int i = 0; i < lines.size(); ++i) {
        const int top = inner.top() + 2 + i * kLineHeight;
        text(p, QRect(gutter.left(), top, gutter.width() - 5, kLineHeight),
             QString::number(i + 1), kShadow, uiFont(), Qt::AlignRight | Qt::AlignVCenter);
        codeLine(p, textLeft, top, charWidth, lines.at(i));
    }
    // The caret waits at the start of the first line.
    vline(p, textLeft - 2, inner.top() + 2, inner.top() + 1 + kLineHeight, kText);
    p.restore();
}

void bottomBar(QPainter &p, const QRect &r)
{
    p.fillRect(r, kFace);
    QRect panel(r.left(), r.top() + 2, 58, r.height() - 2);
    statusPanel(p, panel, QStringLiteral("1: 1"), Qt::AlignCenter);
    panel.translate(panel.width() + 2, 0);
    statusPanel(p, panel, QStringLiteral("Insert"), Qt::AlignCenter);
    panel.translate(panel.width() + 2, 0);
    panel.setWidth(40);
    statusPanel(p, panel, QString());

    // The page tabs hang from a dark rule; the chosen one breaks it.
    int x = panel.right() + 4;
    hline(p, x, r.right(), r.top(), kDarkShadow);
    for (const auto &[label, active] : {std::pair{QStringLiteral("Code"), true},
                                        std::pair{QStringLiteral("Design"), false}}) {
        const int w = tabWidth(label) + 6;
        tabBelow(p, QRect(x, r.top(), w, r.height() - 1), label, active);
        x += w - 1;
    }
}

} // namespace

QImage paintCodeEditor(int scale)
{
    QImage image = canvas(kSize, scale);
    QPainter p(&image);
    pixelMode(p);

    const QRect client = frame(p, QRect(QPoint(0, 0), kSize), Edge::Window).adjusted(1, 1, -1, -1);
    const QRect caption(client.topLeft(), QSize(client.width(), kCaptionHeight));
    captionBar(p, caption, QStringLiteral("Unit1"), Caption::Main, true, 18);
    icons::drawTreeNode(p, QPoint(caption.left() + 1, caption.top() + 1), icons::TreeNode::Unit);

    const int top = caption.bottom() + 2;
    const int paneWidth = structureWidth();
    structurePane(p, QRect(QPoint(client.left(), top),
                           QPoint(client.left() + paneWidth - 1, client.bottom())));

    const int left = client.left() + paneWidth + kSplitter;
    const QRect strip(QPoint(left, top), QPoint(client.right(), top + kTabStrip - 1));
    const QRect bar(QPoint(left, client.bottom() - kBottomBar + 1), client.bottomRight());
    codeView(p, QRect(QPoint(left, strip.bottom() + 1), QPoint(client.right(), bar.top() - 1)));
    editorTabs(p, strip);
    bottomBar(p, bar);
    p.end();
    return image;
}
