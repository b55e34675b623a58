#!/usr/bin/env python3
"""Style check of the textbook's texts: one form for each term, the windows'
own characters, and, for the chapters, sentences that end where lines end.

Usage: python3 check_style.py [--whole-sentences] TEXT_FILE...

Every fault is printed as FILE:LINE: WHAT and the exit status is 1; with none
a one-line summary is printed and the exit status is 0.

--whole-sentences: a chapter text is shown one stored line a paragraph, so a
line that ends without a sentence's closing mark must be followed by an empty
or space-only line, a heading in capitals, a list item or the end of the
text; a line of code that a line ending in a colon introduces counts as an
example and needs no closing mark.
"""

import re
import sys

# English names the programmer reads on the screen: windows, panes, tabs,
# menus, commands and categories. Each is written in «» wherever it stands.
INTERFACE_NAMES = [
    "Object Inspector", "Tool Palette", "Structure", "Messages",
    "View as Text", "View as Form", "View", "Code", "Design",
    "Properties", "Events", "Arrange", "by Category", "by Name",
    "Standard", "Additional", "System", "Dialogs", "Data Access", "Internet",
    "Add Category", "Delete Category", "Collapse All", "Expand All",
    "File", "Project", "Run", "Compile", "Build All", "Syntax Check",
    "Save All", "Program Reset", "Running",
]

# Russian terms with one form for the whole book: the form to use, and a
# pattern that finds the other forms.
TERMS = [
    # The label component; "метка" stays only for the language's labels.
    ("надпись (компонент TLabel)", re.compile(r"(?<!\w)метк\w*(?! \(label\))", re.I)),
    ("зарезервированное слово", re.compile(r"(?<!\w)служебн\w* слов", re.I)),
    ("щелчок правой кнопкой мыши", re.compile(r"щелч\w* правой кнопки", re.I)),
    ("щелчок мышью", re.compile(r"щелч\w* мыши(?!\w)", re.I)),
    ("красная волнистая линия", re.compile(r"волнист\w* красн\w* лини", re.I)),
    # The editor's two pages are tabs, as its picture draws them.
    ("вкладка «Code» / вкладка «Design»",
     re.compile(r"(?<!\w)ярлыч\w*|(?<!\w)(?:страниц|закладк)\w* «(?:Code|Design)»", re.I)),
    # A tooltip; the editor's help while typing and the compiler's hints
    # have names of their own.
    ("всплывающая подсказка (только о подсказке над значком)",
     re.compile(r"(?<!всплывающ.. )(?<!всплывающ... )(?<!всплывающ.... )(?<!\w)подсказ\w*", re.I)),
    # A category of the palette or the inspector folds and unfolds.
    ("развернуть / свернуть (категорию)",
     re.compile(r"(?<!\w)(?:от|рас|за)кр(?:ыт|ыв|о|ой)\w*[\s,]+(?:\w+[\s,]+){0,2}категори\w*"
                r"|(?<!\w)категори\w*[\s,]+(?:\w+[\s,]+){0,2}(?:от|рас|за)кр(?:ыт|ыв|о|ой)\w*", re.I)),
    # The control that folds and unfolds a list.
    ("кнопка «+» / кнопка «-»",
     re.compile(r"(?<!\w)(?:знак|значо?к|символ|пиктограмм)\w* «[+-]»|(?<!\w)значк\w* слева", re.I)),
    # What the inspector's left column holds; "имя" is a component's.
    ("название свойства",
     re.compile(r"(?<!\w)им(?:я|ени|ена|ён|енам|енами|енах)\s+(?:\w+\s+)?свойств\w*"
                r"|(?<!\w)свойств\w*\s+по\s+имени", re.I)),
]

# The windows' face has the Windows Cyrillic code page, no more.
FONT_CODEC = "cp1251"

CLOSING = re.compile(r"[.!?…][»)\"']*$")
LIST_ITEM = re.compile(r"^(- |\d+\. )")
EXAMPLE = re.compile(r"^(\{|\(\*|[A-Za-z])")


def is_heading(line):
    return any(c.isalpha() for c in line) and not any(c.islower() for c in line)


def interface_faults(line):
    taken = []
    for name in sorted(INTERFACE_NAMES, key=len, reverse=True):
        for m in re.finditer(r"(?<![A-Za-z0-9])" + re.escape(name) + r"(?![A-Za-z0-9])", line):
            if any(m.start() < end and start < m.end() for start, end in taken):
                continue        # part of a longer name: "View" of "View as Text"
            taken.append((m.start(), m.end()))
            quoted = line[m.start() - 1:m.start()] == "«" and line[m.end():m.end() + 1] == "»"
            if not quoted:
                yield "%s is written without «»" % name


def term_faults(line):
    for wanted, other in TERMS:
        for m in other.finditer(line):
            yield "%r: the book says %s" % (m.group(0), wanted)


def font_faults(line):
    for c in line:
        try:
            c.encode(FONT_CODEC)
        except UnicodeEncodeError:
            yield "%r (U+%04X) is not in the windows' font" % (c, ord(c))


def sentence_faults(lines):
    for i, raw in enumerate(lines):
        line = raw.rstrip()
        if not line or (i == 0 and is_heading(line)):
            continue
        if CLOSING.search(line):
            continue
        if i > 0 and lines[i - 1].rstrip().endswith(":") and EXAMPLE.match(line):
            continue        # an example of code, set on a line of its own
        following = lines[i + 1].strip() if i + 1 < len(lines) else ""
        if not following or is_heading(following) or LIST_ITEM.match(following):
            continue
        if line.endswith(":") and EXAMPLE.match(following):
            continue
        yield i, "the line ends inside a sentence: ...%s" % line[-30:]


def main(argv):
    args = argv[1:]
    whole_sentences = "--whole-sentences" in args
    paths = [a for a in args if a != "--whole-sentences"]
    if not paths:
        print("usage: check_style.py [--whole-sentences] TEXT_FILE...")
        return 1
    count = 0
    for path in paths:
        try:
            with open(path, encoding="utf-8") as f:
                lines = f.read().split("\n")
        except (OSError, UnicodeDecodeError) as e:
            print("check_style: error: cannot read %s: %s" % (path, e))
            return 1
        if lines and lines[-1] == "":
            lines.pop()         # the file's last newline ends the last line
        faults = []
        for i, line in enumerate(lines):
            for check in (interface_faults, term_faults, font_faults):
                faults += [(i, what) for what in check(line)]
        if whole_sentences:
            faults += list(sentence_faults(lines))
        for i, what in sorted(faults):
            print("%s:%d: %s" % (path, i + 1, what))
        count += len(faults)
    if count:
        print("check_style: %d fault(s)" % count)
        return 1
    print("check_style: OK, %d file(s)" % len(paths))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
