#include "icons.h"

#include "classic.h"

#include <array>
#include <string_view>

namespace icons {

// ---------------------------------------------------------------------------
// Pictograms are kept as pixel art, one string per row, the way icon editors
// of the time had them drawn: at 16 x 16 a freehand path would smear, and
// rows of letters can be read and corrected by eye. A '.' lets the row's
// background through; the other letters are these colours.

namespace {

using Rows = std::array<std::string_view, 16>;

QColor ink(char c)
{
    switch (c) {
    case 'k': return classic::kText;
    case 'w': return classic::kLight;
    case 'g': return classic::kFace;
    case 'd': return classic::kShadow;
    case 'D': return classic::kDarkShadow;
    case 'n': return classic::kNavy;
    case 'c': return QColor(0, 128, 128);     // teal
    case 'o': return QColor(128, 96, 0);      // folder outline
    case 'y': return QColor(255, 214, 90);    // folder
    case 'Y': return QColor(255, 244, 190);   // folder's lit edge
    default:  return QColor();
    }
}

// Every row must be exactly 16 letters; checked when the program is built.
constexpr bool square(const Rows &rows)
{
    for (std::string_view row : rows)
        if (row.size() != 16)
            return false;
    return true;
}

void draw(QPainter &p, const QPoint &topLeft, const Rows &rows)
{
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const QColor c = ink(rows[size_t(y)][size_t(x)]);
            if (c.isValid())
                p.fillRect(QRect(topLeft.x() + x, topLeft.y() + y, 1, 1), c);
        }
}

// --- the Standard page -----------------------------------------------------

// A menu bar with its first menu dropped open, the second item chosen.
constexpr Rows kMainMenu = {
    "................",
    "wwwwwwwwwwwwwwwd",
    "wnnnnnnggggggggd",
    "wnwwwwnggkkkkggd",
    "wnnnnnnggggggggd",
    "dddddddddddddddd",
    ".wggggggggD.....",
    ".wgkkkkkggD.....",
    ".wggggggggD.....",
    ".wnnnnnnnnD.....",
    ".wnwwwwwnnD.....",
    ".wnnnnnnnnD.....",
    ".wgkkkkgggD.....",
    ".wggggggggD.....",
    ".DDDDDDDDDD.....",
    "................",
};

// A floating menu and the mouse pointer that called it up.
constexpr Rows kPopupMenu = {
    "................",
    ".....wwwwwwwwwwD",
    ".....wgggggggggD",
    ".....wgkkkkkgggD",
    ".....wgggggggggD",
    ".....wnnnnnnnnnD",
    "k....wnwwwwwwnnD",
    "kk...wnnnnnnnnnD",
    "kwk..wgggggggggD",
    "kwwk.wgkkkkggggD",
    "kwwwkwgggggggggD",
    "kwwwwkDDDDDDDDDD",
    "kwwwkkk.........",
    "kwwk............",
    "kwk.............",
    "kk..............",
};

// The letter of a caption.
constexpr Rows kLabel = {
    "................",
    "................",
    "......kkk.......",
    "......kkk.......",
    ".....kk.kk......",
    ".....kk.kk......",
    "....kk...kk.....",
    "....kk...kk.....",
    "...kkkkkkkkk....",
    "...kkkkkkkkk....",
    "..kk.......kk...",
    "..kk.......kk...",
    ".kkk.......kkk..",
    "................",
    "................",
    "................",
};

// A sunken field with "ab" typed in and the caret after it.
constexpr Rows kEdit = {
    "................",
    "dddddddddddddddw",
    "dDDDDDDDDDDDDDgw",
    "dDwwwwwwwwwwwwgw",
    "dDwwwwwwwwwkwwgw",
    "dDwwwwwkwwwkwwgw",
    "dDwwwwwkwwwkwwgw",
    "dDwkkwwkkwwkwwgw",
    "dDwwwkwkwkwkwwgw",
    "dDwkkkwkwkwkwwgw",
    "dDwkwkwkwkwkwwgw",
    "dDwkkkwkkwwkwwgw",
    "dDwwwwwwwwwkwwgw",
    "dDwwwwwwwwwwwwgw",
    "dggggggggggggggw",
    "wwwwwwwwwwwwwwww",
};

// A field with several lines of words.
constexpr Rows kMemo = {
    "................",
    "dddddddddddddddw",
    "dDDDDDDDDDDDDDgw",
    "dDwwwwwwwwwwwwgw",
    "dDwkkkwkkkkwwwgw",
    "dDwwwwwwwwwwwwgw",
    "dDwkkkkwkkwkkwgw",
    "dDwwwwwwwwwwwwgw",
    "dDwkkwkkkkwwwwgw",
    "dDwwwwwwwwwwwwgw",
    "dDwkkkkwkkkwwwgw",
    "dDwwwwwwwwwwwwgw",
    "dDwkkkwkkwwwwwgw",
    "dDwwwwwwwwwwwwgw",
    "dggggggggggggggw",
    "wwwwwwwwwwwwwwww",
};

// A raised button reading OK.
constexpr Rows kButton = {
    "................",
    "................",
    "................",
    "wwwwwwwwwwwwwwwD",
    "wgggggggggggggdD",
    "wgggggggggggggdD",
    "wgggkkkgkgkgggdD",
    "wgggkgkgkgkgggdD",
    "wgggkgkgkkggggdD",
    "wgggkgkgkgkgggdD",
    "wgggkkkgkgkgggdD",
    "wgggggggggggggdD",
    "wddddddddddddddD",
    "DDDDDDDDDDDDDDDD",
    "................",
    "................",
};

// A ticked box.
constexpr Rows kCheckBox = {
    "................",
    ".ddddddddddddw..",
    ".dDDDDDDDDDDgw..",
    ".dDwwwwwwwwwgw..",
    ".dDwwwwwwwkwgw..",
    ".dDwwwwwwkkwgw..",
    ".dDwkwwwkkkwgw..",
    ".dDwkkwkkkwwgw..",
    ".dDwkkkkkwwwgw..",
    ".dDwwkkkwwwwgw..",
    ".dDwwwkwwwwwgw..",
    ".dDwwwwwwwwwgw..",
    ".dgggggggggggw..",
    ".wwwwwwwwwwwww..",
    "................",
    "................",
};

// A chosen round button: the ring is lit from the top left, as the real one.
constexpr Rows kRadioButton = {
    "................",
    "................",
    "......dddd......",
    "....ddDDDDdd....",
    "...dDDwwwwDgw...",
    "...dDwwwwwwgw...",
    "..dDwwwkkwwwgw..",
    "..dDwwkkkkwwgw..",
    "..dDwwkkkkwwgw..",
    "..dDwwwkkwwwgw..",
    "...dDwwwwwwgw...",
    "...dggwwwwggw...",
    "....wwggggww....",
    "......wwww......",
    "................",
    "................",
};

// A list with its middle item selected.
constexpr Rows kListBox = {
    "................",
    "dddddddddddddddw",
    "dDDDDDDDDDDDDDgw",
    "dDwwwwwwwwwwwwgw",
    "dDwkkkkkkwwwwwgw",
    "dDwwwwwwwwwwwwgw",
    "dDnnnnnnnnnnnngw",
    "dDnwwwwwwwnnnngw",
    "dDnnnnnnnnnnnngw",
    "dDwwwwwwwwwwwwgw",
    "dDwkkkkkwwwwwwgw",
    "dDwwwwwwwwwwwwgw",
    "dDwkkkkkkkwwwwgw",
    "dDwwwwwwwwwwwwgw",
    "dggggggggggggggw",
    "wwwwwwwwwwwwwwww",
};

// A field with the drop-down button at its end.
constexpr Rows kComboBox = {
    "................",
    "................",
    "................",
    "dddddddddddddddw",
    "dDDDDDDDDDDDDDgw",
    "dDwwwwwggggggDgw",
    "dDwwwwwggggggDgw",
    "dDwwwwwgkkkkkDgw",
    "dDwkkkwggkkkgDgw",
    "dDwwwwwgggkggDgw",
    "dDwwwwwggggggDgw",
    "dDwwwwwDDDDDDDgw",
    "dggggggggggggggw",
    "wwwwwwwwwwwwwwww",
    "................",
    "................",
};

// Arrow buttons at both ends, the thumb near the left.
constexpr Rows kScrollBar = {
    "................",
    "................",
    "................",
    "................",
    "wwwwDwwwDwgwwwwD",
    "wgggDwggDgwwgggD",
    "wggkDwggDwgwkggD",
    "wgkkDwggDgwwkkgD",
    "wkkkDwggDwgwkkkD",
    "wgkkDwggDgwwkkgD",
    "wggkDwggDwgwkggD",
    "DDDDDDDDDgwDDDDD",
    "................",
    "................",
    "................",
    "................",
};

// A grooved frame with its caption set into the top edge.
constexpr Rows kGroupBox = {
    "................",
    "................",
    "................",
    "...kkkkk........",
    "dd.......ddddddw",
    "dw.......wwwwwdw",
    "dw............dw",
    "dw............dw",
    "dw............dw",
    "dw............dw",
    "dw............dw",
    "dw............dw",
    "dw............dw",
    "dw............dw",
    "dddddddddddddddw",
    "wwwwwwwwwwwwwwww",
};

// The same frame holding two round buttons, the first chosen.
constexpr Rows kRadioGroup = {
    "...kkkkk........",
    "dd.......ddddddw",
    "dw.......wwwwwdw",
    "dw..DDD.......dw",
    "dw.DwwwD......dw",
    "dw.DwkwD.kkkk.dw",
    "dw.DwwwD......dw",
    "dw..DDD.......dw",
    "dw............dw",
    "dw..DDD.......dw",
    "dw.DwwwD......dw",
    "dw.DwwwD.kkk..dw",
    "dw.DwwwD......dw",
    "dw..DDD.......dw",
    "dddddddddddddddw",
    "wwwwwwwwwwwwwwww",
};

// A plain raised panel.
constexpr Rows kPanel = {
    "................",
    "................",
    "wwwwwwwwwwwwwwwD",
    "wgggggggggggggdD",
    "wgggggggggggggdD",
    "wgggggggggggggdD",
    "wgggggggggggggdD",
    "wgggggggggggggdD",
    "wgggggggggggggdD",
    "wgggggggggggggdD",
    "wgggggggggggggdD",
    "wgggggggggggggdD",
    "wgggggggggggggdD",
    "wddddddddddddddD",
    "DDDDDDDDDDDDDDDD",
    "................",
};

// --- the Structure pane ----------------------------------------------------

constexpr Rows kFolder = {
    "................",
    "................",
    "................",
    ".oooo...........",
    "oyyyyo..........",
    "oyyyyyoooooooo..",
    "oYYYYYYYYYYYYYo.",
    "oYyyyyyyyyyyyyo.",
    "oYyyyyyyyyyyyyo.",
    "oYyyyyyyyyyyyyo.",
    "oYyyyyyyyyyyyyo.",
    "oYyyyyyyyyyyyyo.",
    "oyyyyyyyyyyyyyo.",
    "ooooooooooooooo.",
    "................",
    "................",
};

// A small form: caption, and the design grid of dots.
constexpr Rows kForm = {
    "................",
    "................",
    ".DDDDDDDDDDDDDD.",
    ".DnnnnnnnnnnnnD.",
    ".DnwwwwnnnnnwnD.",
    ".DnnnnnnnnnnnnD.",
    ".DggggggggggggD.",
    ".DgdgdgdgdgdggD.",
    ".DggggggggggggD.",
    ".DgdgdgdgdgdggD.",
    ".DggggggggggggD.",
    ".DgdgdgdgdgdggD.",
    ".DggggggggggggD.",
    ".DDDDDDDDDDDDDD.",
    "................",
    "................",
};

constexpr Rows kVariable = {
    "................",
    "................",
    "................",
    "................",
    "....DDDDDDDD....",
    "....DwwwwwwD....",
    "....DwccccdD....",
    "....DwccccdD....",
    "....DwccccdD....",
    "....DwccccdD....",
    "....DwdddddD....",
    "....DDDDDDDD....",
    "................",
    "................",
    "................",
    "................",
};

// A page of source with a dog-eared corner.
constexpr Rows kUnit = {
    "................",
    "...DDDDDDDD.....",
    "...DwwwwwwDD....",
    "...DwwwwwwDwD...",
    "...DwwwwwwDDDD..",
    "...DwwwwwwwwwD..",
    "...DwnnnnnnwwD..",
    "...DwwwwwwwwwD..",
    "...DwnnnnwwwwD..",
    "...DwwwwwwwwwD..",
    "...DwnnnnnnnwD..",
    "...DwwwwwwwwwD..",
    "...DwnnnnnwwwD..",
    "...DwwwwwwwwwD..",
    "...DDDDDDDDDDD..",
    "................",
};

static_assert(square(kMainMenu) && square(kPopupMenu) && square(kLabel) && square(kEdit)
              && square(kMemo) && square(kButton) && square(kCheckBox)
              && square(kRadioButton) && square(kListBox) && square(kComboBox)
              && square(kScrollBar) && square(kGroupBox) && square(kRadioGroup)
              && square(kPanel) && square(kFolder) && square(kForm) && square(kVariable)
              && square(kUnit),
              "every pictogram row is 16 pixels wide");

struct Component {
    const char *className;
    const Rows *rows;
};

constexpr Component kComponents[] = {
    {"TMainMenu", &kMainMenu},     {"TPopupMenu", &kPopupMenu},
    {"TLabel", &kLabel},           {"TEdit", &kEdit},
    {"TMemo", &kMemo},             {"TButton", &kButton},
    {"TCheckBox", &kCheckBox},     {"TRadioButton", &kRadioButton},
    {"TListBox", &kListBox},       {"TComboBox", &kComboBox},
    {"TScrollBar", &kScrollBar},   {"TGroupBox", &kGroupBox},
    {"TRadioGroup", &kRadioGroup}, {"TPanel", &kPanel},
};

} // namespace

bool drawComponent(QPainter &p, const QPoint &topLeft, const QString &className)
{
    for (const Component &c : kComponents)
        if (className == QLatin1String(c.className)) {
            draw(p, topLeft, *c.rows);
            return true;
        }
    return false;
}

void drawTreeNode(QPainter &p, const QPoint &topLeft, TreeNode kind)
{
    switch (kind) {
    case TreeNode::Folder:   draw(p, topLeft, kFolder); break;
    case TreeNode::Form:     draw(p, topLeft, kForm); break;
    case TreeNode::Variable: draw(p, topLeft, kVariable); break;
    case TreeNode::Unit:     draw(p, topLeft, kUnit); break;
    }
}

} // namespace icons
