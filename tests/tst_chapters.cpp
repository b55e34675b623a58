// The six chapter windows and the about window: their text boxes, texts and
// pictures as the shell builds them.

#include "kernel/application.h"
#include "expected.h"
#include "controls/image.h"
#include "controls/jpeg.h"
#include "controls/memo.h"
#include "readback.h"
#include "registry.h"
#include "shell.h"
#include "testmain.h"

#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTimer>

namespace {

// The lookup goes by object name, so the text box of each window tested here must stay named
// "Memo1". Any other name gives null, which only textBoxesAsDefined checks for before it uses the
// box.
TMemo *memoOf(TForm *form)
{
    return form->findChild<TMemo *>("Memo1");
}

// The view a text box makes when it is first shown; none before.
QPlainTextEdit *viewOf(TMemo *memo)
{
    // Null until the view exists, so the tests call Show() on the window before they use the
    // result. readingStartsAtTheTop also relies on the null, to prove that its window has not been
    // shown yet.
    return memo->findChild<QPlainTextEdit *>();
}

// Where a JPEG's marker of the given kind starts, or -1.
int markerAt(const QByteArray &data, uchar kind)
{
    // Hops from segment to segment instead of scanning for the byte pair, which could also turn up
    // inside a segment's data. It starts at 2, past the two-byte start marker, and the bound i + 3
    // < size keeps the four bytes read in each round inside the data.
    for (int i = 2; i + 3 < data.size();) {
        // Not standing on a marker means that the lengths no longer lead from segment to segment,
        // so the walk gives up.
        if (uchar(data[i]) != 0xFF)
            return -1;
        const uchar marker = uchar(data[i + 1]);
        if (marker == kind)
            return i;
        if (marker == 0xDA) // start of scan: the headers are over
            return -1;
        // The two length bytes, high byte first, count themselves but not the marker before them,
        // hence the extra 2. A segment at 2 with length bytes 00 10 is 16 long, so the next marker
        // is looked for at 2 + 2 + 16 = 20.
        i += 2 + (uchar(data[i + 2]) << 8 | uchar(data[i + 3]));
    }
    return -1;
}

} // namespace

// QTest runs the slots in the order they are declared, and all of them share the one set of
// windows built in initTestCase. A text box keeps its view, caret and scroll position from one
// test to the next, so a test that depends on these sets them itself, and a new test that shows a
// window belongs after readingStartsAtTheTop.
class TestChapters : public QObject
{
    Q_OBJECT

private slots:
    // Runs before the first _data function, which matters because the data rows store the window
    // pointers and some are named after the windows' object names.
    void initTestCase() { createForms(*Application); }
    // Runs after each data row as well as after each plain test, also when one fails, so the next
    // one does not start with an earlier window still open and active. Hiding leaves the windows
    // and their views in existence.
    void cleanup()
    {
        for (TForm *form : registry::forms())
            form->hide();
    }

    // First: it needs text boxes that have not been shown yet.
    void readingStartsAtTheTop_data();
    void readingStartsAtTheTop();
    void chapterTexts_data();
    void chapterTexts();
    void textBoxesAsDefined_data();
    void textBoxesAsDefined();
    void aboutText();
    void textCannotBeChanged_data();
    void textCannotBeChanged();
    void selectAllAndCopy();
    void editMenuFromTheKeyboard_data();
    void editMenuFromTheKeyboard();
    void viewStateSurvivesClose();
    void longLinesWrapShortLinesStay();
    void lastLinesReachable_data();
    void lastLinesReachable();
    void pictures_data();
    void pictures();
    void picturesOnDenseScreens_data();
    void picturesOnDenseScreens();
};

void TestChapters::readingStartsAtTheTop_data()
{
    QTest::addColumn<TForm *>("form");
    // The casts give the braced list a single element type. The windows' own classes differ, and
    // the loop could not deduce a type from them.
    for (TForm *form : {static_cast<TForm *>(vstpl), static_cast<TForm *>(gl1), static_cast<TForm *>(gl2),
                        static_cast<TForm *>(about_pr), static_cast<TForm *>(gl4), static_cast<TForm *>(gl5),
                        static_cast<TForm *>(gl6)})
        QTest::newRow(qPrintable(form->objectName())) << form;
}

void TestChapters::readingStartsAtTheTop()
{
    QFETCH(TForm *, form);
    // Guards the order of the slots: had an earlier test shown the window, its view would exist
    // already and the caret checks below would no longer describe a first opening.
    QVERIFY2(!viewOf(memoOf(form)), "shown before this test");
    form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QPlainTextEdit *box = viewOf(memoOf(form));
    // The caret stands before the heading, so the first key a reader
    // presses moves from there, not from the end of the text.
    QCOMPARE(box->textCursor().position(), 0);
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->verticalScrollBar()->value(), 0);
    QVERIFY(box->textCursor().position() > 0);
    // Down moves by one line on the screen. If the heading wraps, the caret is still in block 0;
    // otherwise it is in block 1.
    QVERIFY(box->textCursor().blockNumber() <= 1);
}

void TestChapters::chapterTexts_data()
{
    QTest::addColumn<TForm *>("form");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("blanks"); // line:kind, e empty, s one space

    // Line numbers count from 1 and the blank lines are part of the count. "2e 4s 34e 35e" says
    // that of the 35 lines, 2, 34 and 35 are empty and 4 holds a single space.
    QTest::newRow("vstpl") << static_cast<TForm *>(vstpl) << 35 << "ВСТУПЛЕНИЕ." << "2e 4s 34e 35e";
    QTest::newRow("gl1") << static_cast<TForm *>(gl1) << 42 << "ПАЛИТРА ИНСТРУМЕНТОВ." << "2s 42e";
    QTest::newRow("gl2") << static_cast<TForm *>(gl2) << 18 << "ВКЛАДКА ПРОГРАММНОГО КОДА." << "2s 18e";
    QTest::newRow("gl4") << static_cast<TForm *>(gl4) << 55 << "ИНСПЕКТОР ОБЪЕКТОВ." << "2s 19s 26s 55s";
    // The space at the end of the heading belongs to the stored line, and the comparison is exact.
    QTest::newRow("gl5") << static_cast<TForm *>(gl5) << 61 << "ЭЛЕМЕНТЫ ЯЗЫКА. " << "2s 10s 36s 38s 61s";
    QTest::newRow("gl6") << static_cast<TForm *>(gl6) << 53 << "КОМПИЛЯЦИЯ И ЗАПУСК ПРИЛОЖЕНИЯ."
                         << "2s 15s 28s 37s 53s";
}

void TestChapters::chapterTexts()
{
    QFETCH(TForm *, form);
    QFETCH(int, count);
    QFETCH(QString, heading);
    QFETCH(QString, blanks);

    // Read back from the built text box, so that loading is checked too.
    const QStringList lines = linesOf(memoOf(form)->lines());
    // Must come before the indexed reads below: a wrong count ends the test here, so lines.at(n -
    // 1) stays in range for n up to count.
    QCOMPARE(lines.size(), count);
    QCOMPARE(lines.first(), heading);

    QHash<int, QString> expected;
    // "34e" splits into the number 34 and the kind "e", which maps to an empty string. A kind
    // other than "e" maps to one space.
    for (const QString &b : blanks.split(' '))
        expected.insert(b.chopped(1).toInt(), b.right(1) == "e" ? QString() : QStringLiteral(" "));
    // Checks both ways: a listed line must be exactly empty or exactly one space, and a line that
    // is not listed must hold something besides white space. A blank line that moves by one
    // therefore fails.
    for (int n = 1; n <= count; ++n) {
        const QString &line = lines.at(n - 1);
        if (expected.contains(n))
            QVERIFY2(line == expected.value(n), qPrintable(QString("line %1 is \"%2\"").arg(n).arg(line)));
        else
            QVERIFY2(!line.trimmed().isEmpty(), qPrintable(QString("line %1 is blank").arg(n)));
    }

    const QString name = form->objectName();
    // Takes line numbers from 1, as the data rows do. QVERIFY2 returns only from the lambda, so a
    // mismatch is recorded as a failure while the rest of the test still runs.
    const auto startsWith = [&](int n, const QString &prefix) {
        QVERIFY2(lines.at(n - 1).startsWith(prefix),
                 qPrintable(QString("line %1: \"%2\"").arg(n).arg(lines.at(n - 1).left(40))));
    };
    if (name == "vstpl") {
        QVERIFY(lines.at(2).size() < 60); // line 3 is a sub-heading
        QVERIFY(lines.at(2).contains("Quarnel"));
    } else if (name == "gl4") {
        startsWith(20, "1. ");
        // The second item may start on any line from 21 to 25; -1 means that none was found. The
        // loop after it then requires that no line but these two opens with a number, a full stop
        // and a space.
        int second = -1;
        for (int n = 21; n < 26; ++n)
            if (lines.at(n - 1).startsWith("2. "))
                second = n;
        QVERIFY2(second > 0, "item 2. between lines 21 and 25");
        for (int n = 1; n <= count; ++n)
            if (n != 20 && n != second)
                QVERIFY2(!QRegularExpression("^\\d+\\. ").match(lines.at(n - 1)).hasMatch(), qPrintable(QString::number(n)));
    } else if (name == "gl5") {
        startsWith(11, "- ");
        QCOMPARE(lines.at(36), QString("КОММЕНТАРИИ"));
        int items = 0;
        for (int n = 11; n < 36; ++n)
            items += int(lines.at(n - 1).count(QRegularExpression("(^|; )- ")));
        QCOMPARE(items, 8);
        QVERIFY(lines.join('\n').contains("//"));
        QVERIFY(lines.join('\n').contains("(*"));
        QVERIFY(lines.join('\n').contains("{"));
    } else if (name == "gl6") {
        // Each of the three parts starts right after a blank line of the data row: 15, 28 and 37.
        startsWith(16, "Первый — ");
        startsWith(29, "Второй — ");
        startsWith(38, "Третий — ");
    }
}

void TestChapters::textBoxesAsDefined_data()
{
    QTest::addColumn<TForm *>("form");
    QTest::addColumn<QRect>("memo");
    QTest::addColumn<QRect>("image"); // null: no picture

    QTest::newRow("vstpl") << static_cast<TForm *>(vstpl) << QRect(8, 8, 545, 441) << QRect();
    QTest::newRow("gl1") << static_cast<TForm *>(gl1) << QRect(8, 8, 593, 409) << QRect(608, 8, 111, 310);
    QTest::newRow("gl2") << static_cast<TForm *>(gl2) << QRect(8, 8, 545, 265) << QRect(8, 280, 477, 391);
    QTest::newRow("gl4") << static_cast<TForm *>(gl4) << QRect(8, 8, 521, 681) << QRect(536, 8, 216, 679);
    QTest::newRow("gl5") << static_cast<TForm *>(gl5) << QRect(8, 8, 497, 441) << QRect();
    QTest::newRow("gl6") << static_cast<TForm *>(gl6) << QRect(8, 8, 481, 457) << QRect();
}

void TestChapters::textBoxesAsDefined()
{
    QFETCH(TForm *, form);
    QFETCH(QRect, memo);
    QFETCH(QRect, image);
    TMemo *box = memoOf(form);
    QVERIFY(box);
    QCOMPARE(box->geometry(), memo);
    QCOMPARE(form->client()->palette().color(QPalette::Window), expected::window(form->objectName()).color);

    auto *picture = form->findChild<TImage *>("Image1");
    // A data row with a null rectangle demands that the window has no Image1 at all, so a stray
    // picture fails as a missing one does.
    QCOMPARE(picture != nullptr, !image.isNull());
    if (picture) {
        QCOMPARE(picture->geometry(), image);
        // The box is exactly its picture.
        QCOMPARE(paintedPixels(picture->picture(), image.size() + QSize(1, 1)).size(), image.size());
        QVERIFY(!picture->geometry().intersects(box->geometry()));
        // Qt appends a child to its parent's list as it is created, and raising a widget moves it
        // to the end. The index therefore tells the order of creation as long as neither widget is
        // raised or lowered.
        const QObjectList children = form->client()->children();
        QVERIFY(children.indexOf(picture) < children.indexOf(box)); // created first
    }

    // The text box takes the focus when its window is activated.
    const QString stored = box->lines().text();
    form->Show();
    QVERIFY(QTest::qWaitForWindowActive(form));
    QPlainTextEdit *view = viewOf(box);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(view));
    // Shown, the box's view fills it and holds its lines, laid out in its
    // own face and colours.
    QCOMPARE(view->geometry(), box->rect());
    QCOMPARE(view->palette().color(QPalette::Base), QColor(255, 255, 255));
    QCOMPARE(view->palette().color(QPalette::Text), QColor(128, 0, 128));
    QCOMPARE(view->font().pixelSize(), 13);
    QVERIFY(!view->font().bold());
    QVERIFY(view->isReadOnly());
    QCOMPARE(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(view->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(view->toPlainText(), stored);
    QCOMPARE(view->document()->defaultFont(), view->font());
}

void TestChapters::aboutText()
{
    TMemo *memo = memoOf(about_pr);
    QCOMPARE(memo->geometry(), QRect(8, 8, 465, 289));
    QCOMPARE(memo->scrollBars(), TMemo::ssNone);
    const QStringList lines = linesOf(memo->lines());
    QCOMPARE(lines.size(), 19);
    QCOMPARE(lines.first(), QString("«Morvane Quarnel 2007»  -  обучающая программа"));
    // The last two lines hold only spaces, 3 and 13 of them. Comparing them exactly shows that
    // loading does not trim white space.
    QCOMPARE(lines.at(17), QString(3, ' '));
    QCOMPARE(lines.at(18), QString(13, ' '));
    for (int n = 2; n <= 17; ++n)
        QVERIFY2(!lines.at(n - 1).trimmed().isEmpty(), qPrintable(QString::number(n)));

    // No scroll bar, yet the caret scrolls the box to the last line.
    about_pr->Show();
    QVERIFY(QTest::qWaitForWindowActive(about_pr));
    QPlainTextEdit *box = viewOf(memo);
    QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    // Blocks count from 0, so 18 is the last of the 19 lines.
    QCOMPARE(box->textCursor().blockNumber(), 18);
    QVERIFY(box->cursorRect().bottom() <= box->viewport()->height());
    QVERIFY(box->cursorRect().top() >= 0);
    // A maximum of 0 means that the whole text fits the box, and then there is no scroll position
    // to check.
    if (box->verticalScrollBar()->maximum() > 0)
        QCOMPARE(box->verticalScrollBar()->value(), box->verticalScrollBar()->maximum());
}

void TestChapters::textCannotBeChanged_data()
{
    QTest::addColumn<TForm *>("form");
    QTest::newRow("vstpl") << static_cast<TForm *>(vstpl);
    QTest::newRow("gl4") << static_cast<TForm *>(gl4);
    QTest::newRow("about_pr") << static_cast<TForm *>(about_pr);
}

void TestChapters::textCannotBeChanged()
{
    QFETCH(TForm *, form);
    TMemo *memo = memoOf(form);
    const QString before = memo->lines().text();
    form->Show();
    QVERIFY(QTest::qWaitForWindowActive(form));
    QPlainTextEdit *box = viewOf(memo);
    // Sets the caret explicitly, as an earlier test may have left it elsewhere or left a
    // selection.
    box->moveCursor(QTextCursor::Start);
    box->moveCursor(QTextCursor::Down, QTextCursor::KeepAnchor); // a selection to act on
    // Known text on the clipboard serves twice: it is what the paste would insert, and it must
    // still be there after the cut, which would otherwise have replaced it.
    QGuiApplication::clipboard()->setText("вставка");

    QTest::keyClicks(box, "abc ");
    // The letters travel as the text of an event without a key code, sent straight to the box, so
    // that typed text outside the Latin keys is tried as well.
    QKeyEvent cyrillic(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("где"));
    QApplication::sendEvent(box, &cyrillic);
    for (int key : {Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Return, Qt::Key_Tab})
        QTest::keyClick(box, Qt::Key(key));
    // Cut needs a selection to act on, whatever the keys above did to the first one.
    box->moveCursor(QTextCursor::Down, QTextCursor::KeepAnchor);
    QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier); // cut
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier); // paste
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier); // undo
    QCOMPARE(box->toPlainText(), before);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("вставка")); // cut took nothing

    // The window must outlive its closing, since box, which belongs to it, is used again after the
    // second Show().
    QVERIFY(closeAndKeep(form));
    form->Show();
    QCOMPARE(box->toPlainText(), before);
}

void TestChapters::selectAllAndCopy()
{
    gl5->Show();
    QVERIFY(QTest::qWaitForWindowActive(gl5));
    QPlainTextEdit *box = viewOf(memoOf(gl5));
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    QFile file(TEXTBOOK_SOURCE_DIR "/content/gl5.txt");
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is opened without text mode, so its line ends are compared just as they are stored.
    QString stored = QString::fromUtf8(file.readAll());
    stored.chop(1); // the file's last newline ends the last line
    QCOMPARE(QGuiApplication::clipboard()->text(), stored);
}

void TestChapters::editMenuFromTheKeyboard_data()
{
    QTest::addColumn<bool>("selection");
    QTest::addColumn<QString>("highlighted");
    // With nothing selected "Копировать" cannot be chosen.
    QTest::newRow("nothing selected") << false << "Выделить всё";
    QTest::newRow("text selected") << true << "Копировать";
}

void TestChapters::editMenuFromTheKeyboard()
{
    // Shift+F10 in a chapter's text: its edit menu hangs below the caret,
    // inside the screen, on its first entry that can be chosen.
    QFETCH(bool, selection);
    QFETCH(QString, highlighted);
    gl6->Show();
    QVERIFY(QTest::qWaitForWindowActive(gl6));
    QPlainTextEdit *box = viewOf(memoOf(gl6));
    // Setting a new cursor replaces whatever selection an earlier row or test left. In the row
    // with a selection the caret ends at 60, and that is the place the menu is measured from.
    QTextCursor cursor(box->document());
    cursor.setPosition(40);
    if (selection)
        cursor.setPosition(60, QTextCursor::KeepAnchor);
    box->setTextCursor(cursor);
    // The bottom of a QRect is its last row inside, hence the 1: a caret with top 20 and height 16
    // has bottom 35, and the menu belongs at 36. It is measured before the key press, while the
    // caret is where the test put it.
    const QPoint belowCaret = box->viewport()->mapToGlobal(box->cursorRect().bottomLeft() + QPoint(0, 1));

    // The menu runs a loop of its own: it is read, then closed, from there.
    QString active;
    QPoint corner;
    bool onScreen = false;
    // Has to be queued before the key press, which does not return until the menu is closed. The
    // locals captured by reference are still alive when it runs, because this function is waiting
    // in that key press.
    QTimer::singleShot(0, [&] {
        QVERIFY(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        // The result is not checked here: if no entry becomes active, the name stays empty and the
        // comparison after the key press fails.
        QTest::qWaitFor([menu] { return menu->activeAction() != nullptr; });
        active = menu->activeAction() ? menu->activeAction()->text() : QString();
        corner = menu->geometry().topLeft();
        onScreen = menu->screen()->availableGeometry().contains(menu->geometry());
        // Ends the menu's own loop and so lets the key press below return.
        menu->close();
    });
    QTest::keyClick(box, Qt::Key_F10, Qt::ShiftModifier);
    QCOMPARE(active, highlighted);
    QCOMPARE(corner, belowCaret);
    QVERIFY(onScreen);
}

void TestChapters::viewStateSurvivesClose()
{
    gl1->Show();
    QVERIFY(QTest::qWaitForWindowActive(gl1));
    QPlainTextEdit *box = viewOf(memoOf(gl1));
    QScrollBar *bar = box->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(200);
    cursor.setPosition(260, QTextCursor::KeepAnchor);
    box->setTextCursor(cursor);
    // Comes after setTextCursor, which scrolls the caret into view and would otherwise undo this
    // position.
    bar->setValue(bar->maximum() / 2);
    const int scroll = bar->value();

    QVERIFY(closeAndKeep(gl1));
    QVERIFY(!gl1->isVisible());
    gl1->Show();
    QCOMPARE(bar->value(), scroll);
    // Anchor and caret are compared separately, so a selection restored in the opposite direction
    // would fail.
    QCOMPARE(box->textCursor().anchor(), 200);
    QCOMPARE(box->textCursor().position(), 260);
}

void TestChapters::longLinesWrapShortLinesStay()
{
    gl4->Show();
    QVERIFY(QTest::qWaitForWindowExposed(gl4));
    QPlainTextEdit *box = viewOf(memoOf(gl4));
    int wrapped = 0, single = 0;
    for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next()) {
        // Laid out on demand: the box lays out only what it shows.
        box->document()->documentLayout()->blockBoundingRect(block);
        const int screenLines = block.layout()->lineCount();
        // A line of one word, or of fewer than 30 characters, must stay on one screen line, and
        // one of more than 120 must wrap. Other lines may do either, as their width depends on the
        // letters. Blank lines count as one word here and must stay single too.
        const bool oneWordOrShort = !block.text().trimmed().contains(' ') || block.text().size() < 30;
        if (block.text().size() > 120)
            wrapped += screenLines > 1;
        if (oneWordOrShort && !block.text().trimmed().isEmpty())
            single += screenLines == 1;
        if (block.text().size() > 120)
            QVERIFY2(screenLines > 1, qPrintable(block.text().left(40)));
        if (oneWordOrShort)
            QVERIFY2(screenLines == 1, qPrintable(block.text()));
    }
    // Shows that the text held lines of both kinds; without them the checks in the loop could pass
    // having tested nothing.
    QVERIFY(wrapped > 0);
    QVERIFY(single > 0);
}

void TestChapters::lastLinesReachable_data()
{
    QTest::addColumn<TForm *>("form");
    QTest::newRow("vstpl") << static_cast<TForm *>(vstpl);
    QTest::newRow("gl5") << static_cast<TForm *>(gl5);
}

void TestChapters::lastLinesReachable()
{
    QFETCH(TForm *, form);
    form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QPlainTextEdit *box = viewOf(memoOf(form));
    QScrollBar *bar = box->verticalScrollBar();
    QVERIFY2(bar->maximum() > 0, "holds more lines than it shows");
    bar->setValue(bar->maximum());
    // The bottom of the scrolled box shows the last stored line (a blank one).
    const QPoint bottomLeft(4, box->viewport()->height() - 4);
    // Block numbers count from 0, so for the 35 lines of vstpl the expected number is 34.
    QCOMPARE(box->cursorForPosition(bottomLeft).blockNumber(), box->document()->blockCount() - 1);
    // Trimmed because the last line is empty in one of these windows and a single space in the
    // other.
    QVERIFY(box->document()->lastBlock().text().trimmed().isEmpty());
}

void TestChapters::pictures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    QTest::newRow("cover") << "cover.jpg" << QSize(300, 450);
    QTest::newRow("palette") << "palette.jpg" << QSize(111, 310);
    QTest::newRow("editor") << "editor.jpg" << QSize(477, 391);
    QTest::newRow("inspector") << "inspector.jpg" << QSize(216, 679);
    // Each beside its companion at twice each side, of the same kind.
    QTest::newRow("cover@2x") << "cover@2x.jpg" << QSize(600, 900);
    QTest::newRow("palette@2x") << "palette@2x.jpg" << QSize(222, 620);
    QTest::newRow("editor@2x") << "editor@2x.jpg" << QSize(954, 782);
    QTest::newRow("inspector@2x") << "inspector@2x.jpg" << QSize(432, 1358);
}

void TestChapters::pictures()
{
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QFile f(TEXTBOOK_SOURCE_DIR "/content/" + file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray data = f.readAll();

    TJPEGImage jpeg;
    jpeg.LoadFromData(data);
    // The area asked for is one pixel larger each way than the size expected back, 301 by 451 for
    // the cover, so the result has to measure the picture and not merely repeat the area.
    QCOMPARE(paintedPixels(jpeg, size + QSize(1, 1)).size(), size);

    // Baseline JFIF with three 8-bit components.
    QVERIFY(data.startsWith("\xFF\xD8\xFF\xE0"));
    // The name starts at 6, after two 2-byte markers and the 2-byte length. The explicit 5 keeps
    // the closing zero byte in the comparison; without it the array would end before the zero.
    QCOMPARE(data.mid(6, 5), QByteArray("JFIF\0", 5));
    const int sof0 = markerAt(data, 0xC0);
    // Needed before the reads below, which would index from -1 if the marker were missing.
    QVERIFY2(sof0 > 0, "no SOF0 marker");
    QCOMPARE(markerAt(data, 0xC2), -1); // not progressive
    QCOMPARE(int(uchar(data[sof0 + 4])), 8);  // precision
    // Counted from the marker, the precision is at 4, the height at 5, the width at 7 and the
    // number of components at 9. Height comes before width, each with its high byte first: 01 C2
    // is 256 + 194 = 450, the cover's height.
    QCOMPARE((uchar(data[sof0 + 5]) << 8) | uchar(data[sof0 + 6]), size.height());
    QCOMPARE((uchar(data[sof0 + 7]) << 8) | uchar(data[sof0 + 8]), size.width());
    QCOMPARE(int(uchar(data[sof0 + 9])), 3);  // components
}

void TestChapters::picturesOnDenseScreens_data()
{
    QTest::addColumn<TForm *>("form");
    QTest::addColumn<QString>("file"); // what it paints, as committed
    QTest::addColumn<qreal>("ratio");
    const struct
    {
        const char *name;
        TForm *form;
        const char *picture;
    } windows[] = {
        {"cover", Form1, "cover"},
        {"palette", gl1, "palette"},
        {"editor", gl2, "editor"},
        {"inspector", gl4, "inspector"},
    };
    // Each window gives two rows: at ratio 1 it must paint the plain file and at ratio 2 the "@2x"
    // one.
    for (const auto &w : windows) {
        QTest::addRow("%s at 96 ppi", w.name)
            << w.form << QString(TEXTBOOK_SOURCE_DIR "/content/%1.jpg").arg(w.picture) << qreal(1);
        QTest::addRow("%s at 192 ppi", w.name)
            << w.form << QString(TEXTBOOK_SOURCE_DIR "/content/%1@2x.jpg").arg(w.picture) << qreal(2);
    }
}

void TestChapters::picturesOnDenseScreens()
{
    QFETCH(TForm *, form);
    QFETCH(QString, file);
    QFETCH(qreal, ratio);
    auto *box = form->findChild<TImage *>("Image1");
    QVERIFY(box);
    QFile f(file);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(file));
    TJPEGImage expected;
    expected.LoadFromData(f.readAll());
    // The box is measured in logical pixels. The 111 by 310 palette at ratio 2 must come out as
    // 222 by 620 pixels, the size of its larger file.
    const QImage pixels = paintedPixels(expected, box->size() * ratio + QSize(1, 1));
    QCOMPARE(pixels.size(), box->size() * ratio);

    QImage canvas(pixels.size(), QImage::Format_RGB32);
    // The canvas is sized in device pixels. With the ratio set, painting sees the box's logical
    // size and the density of the screen it stands for.
    canvas.setDevicePixelRatio(ratio);
    // A colour to show up gaps: a pixel the box leaves unpainted stays magenta and differs from
    // the picture.
    canvas.fill(Qt::magenta);
    // Paints the box straight into the canvas, so both densities are tested whatever screen the
    // test runs on.
    box->render(&canvas);
    canvas.setDevicePixelRatio(1);
    QCOMPARE(canvas, pixels); // every device pixel its own, none enlarged
}

// As the test class is declared in a .cpp file, moc's output for it has to be included after this;
// without it the class has no meta-object and the program does not link.
TEXTBOOK_TEST_MAIN(TestChapters)
#include "tst_chapters.moc"
