// The contents window's options and the authors window.

#include "kernel/application.h"
#include "expected.h"
#include "controls/label.h"
#include "controls/options.h"
#include "registry.h"
#include "shell.h"
#include "testmain.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>

namespace {

// Finds the option by object name at any depth below teor, so its place inside GroupBox1 does not
// matter. The helpers below rely on n being 1 to 6; for another number the result is null.
TRadioButton *option(int n)
{
    return teor->findChild<TRadioButton *>(QStringLiteral("RadioButton%1").arg(n));
}

// The chapter windows in the order of the options that open them.
const QList<TForm *> &chapters()
{
    // Built on the first call and then kept, so that call has to come after initTestCase() has
    // created the windows.
    static const QList<TForm *> list = [] {
        QList<TForm *> forms;
        for (const expected::Option &o : expected::window("teor").options)
            forms.append(expected::form(o.shows));
        return forms;
    }();
    return list;
}

void click(int n)
{
    TRadioButton *o = option(n);
    QTest::mouseClick(o, Qt::LeftButton, {}, o->rect().center());
}

// Returns a list instead of one number, so a comparison with {5} proves both that option 5 is
// selected and that no other is. With nothing selected the list is empty.
QList<int> checkedOptions()
{
    QList<int> checked;
    for (int n = 1; n <= 6; ++n)
        if (option(n)->isChecked())
            checked.append(n);
    return checked;
}

} // namespace

// Drives the contents window's options with mouse and key events, then reads back selection, focus
// and visible windows. Qt Test runs the slots in the order declared, all on the one set of windows
// that initTestCase() creates, so each selection carries over to the next slot.
// firstUseSelectsAndShows() selects option 5, and the slots after it build on that. A new slot
// that clicks an option must not break this chain.
class TestContents : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        createForms(*Application);
        Form1->Show();
    }

    void optionsAsDefined_data();
    // Stands before the first click, because each row expects its option to be unselected.
    void optionsAsDefined();
    // The order matters from here on: the selection lives as long as the program.
    void beforeFirstSelectionTheWindowHoldsTheFocus();
    void firstUseSelectsAndShows();
    void selectingTheSelectedOptionDoesNothing();
    void anotherOptionThenBack();
    void selectionSurvivesClose();
    void keyboardFocusRules();
    void spaceSelectsTheFocusedOption();
    void keyboardFocusShowsTheMark_data();
    void keyboardFocusShowsTheMark();
    void shownAgainByKeyboardShowsTheMark_data();
    void shownAgainByKeyboardShowsTheMark();
    void escapeClosesAsTheCloseBoxDoes();
    void authorsWindow();
};

void TestContents::optionsAsDefined_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("wraps");
    // Box and word wrap of options 1 to 6, in that order. Some boxes overlap: option 4 covers y 96
    // to 120 and option 5 starts at 112, so they share 9 rows of pixels. That is why the stacking
    // order is checked too.
    const QList<QPair<QRect, bool>> boxes = {
        {QRect(8, 24, 113, 17), false}, {QRect(8, 48, 145, 25), true}, {QRect(8, 72, 153, 25), true},
        {QRect(8, 96, 145, 25), true},  {QRect(8, 112, 145, 41), true}, {QRect(8, 144, 153, 41), true},
    };
    const QList<expected::Option> &options = expected::window("teor").options;
    // Compared before the loop, so that boxes.at(n - 1) stays in range.
    QCOMPARE(options.size(), boxes.size());
    for (int n = 1; n <= options.size(); ++n) {
        const expected::Option &o = options.at(n - 1);
        QCOMPARE(o.name, QStringLiteral("RadioButton%1").arg(n));
        QTest::newRow(qPrintable(QString::number(n))) << n << boxes.at(n - 1).first << o.caption
                                                      << boxes.at(n - 1).second;
    }
}

void TestContents::optionsAsDefined()
{
    QFETCH(int, n);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(bool, wraps);
    auto *group = teor->findChild<TGroupBox *>("GroupBox1");
    QVERIFY(group);
    QCOMPARE(group->geometry(), QRect(8, 8, 169, 201));
    QCOMPARE(group->title(), expected::window("teor").group);
    TRadioButton *o = option(n);
    QVERIFY(o);
    QCOMPARE(o->parentWidget(), static_cast<QWidget *>(group));
    QCOMPARE(o->geometry(), geometry);
    QCOMPARE(o->text(), caption);
    QCOMPARE(o->property("WordWrap").toBool(), wraps);
    QCOMPARE(o->font().pixelSize(), 11); // the window's font
    // The wrapped caption fits the option's box beside its round mark.
    const int mark = o->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, o)
        + o->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, o);
    // The text gets the option's width less the mark and one pixel: with a mark of 20, a box 145
    // wide leaves 124. The height of 1000 is only ample room, so the result shows how tall the
    // wrapped text becomes. A word too long to wrap makes it wider than the room, hence the check
    // of both sides.
    const QRect text = QFontMetrics(o->font()).boundingRect(
        QRect(0, 0, o->width() - mark - 1, 1000), Qt::TextWordWrap, caption);
    QVERIFY2(text.width() <= o->width() - mark - 1 && text.height() <= o->height(), qPrintable(caption));
    QVERIFY(!o->isChecked());
    // Stacking follows creation: a later option lies over an earlier one.
    if (n > 1)
        QVERIFY(group->children().indexOf(option(n - 1)) < group->children().indexOf(o));
    QCOMPARE(teor->windowTitle(), expected::title("teor"));
}

void TestContents::beforeFirstSelectionTheWindowHoldsTheFocus()
{
    teor->Show();
    QVERIFY(QTest::qWaitForWindowActive(teor));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(teor));
    // The policy is a set of bits, so testing the Tab bit also catches combinations such as
    // Qt::StrongFocus. With no tab stop among the options, the Tab key below leaves the focus on
    // the window.
    for (int n = 1; n <= 6; ++n)
        QVERIFY(!(option(n)->focusPolicy() & Qt::TabFocus));
    QTest::keyClick(teor, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(teor));
    for (TForm *chapter : chapters())
        QVERIFY(!chapter->isVisible());
}

void TestContents::firstUseSelectsAndShows()
{
    click(5);
    QCOMPARE(checkedOptions(), QList<int>{5});
    QVERIFY(gl5->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(gl5)); // in front
    for (TForm *chapter : chapters())
        QCOMPARE(chapter->isVisible(), chapter == gl5);
    QVERIFY(option(5)->focusPolicy() & Qt::TabFocus); // now the only tab stop
    for (int n : {1, 2, 3, 4, 6})
        QVERIFY(!(option(n)->focusPolicy() & Qt::TabFocus));
}

void TestContents::selectingTheSelectedOptionDoesNothing()
{
    // Closed first, so that gl5 would reappear if a click on the already selected option ran its
    // action.
    gl5->Close();
    teor->Show();
    click(5);
    QCOMPARE(checkedOptions(), QList<int>{5});
    QVERIFY(!gl5->isVisible());
}

void TestContents::anotherOptionThenBack()
{
    // Option 5 is still selected with its window closed. Choosing 4 clears it, so the later click
    // on 5 is a new selection and opens gl5 again.
    click(4);
    QCOMPARE(checkedOptions(), QList<int>{4});
    QVERIFY(gl4->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(gl4));
    teor->Show();
    click(5);
    QCOMPARE(checkedOptions(), QList<int>{5});
    QVERIFY(gl5->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(gl5));
    QVERIFY(gl4->isVisible()); // the contents window blocks nothing
}

void TestContents::selectionSurvivesClose()
{
    // The options hold the selection in their own checked state, so hiding the window must leave
    // option 5 selected.
    QVERIFY(closeAndKeep(teor));
    QVERIFY(!teor->isVisible());
    teor->Show();
    QCOMPARE(checkedOptions(), QList<int>{5});
}

void TestContents::keyboardFocusRules()
{
    teor->Show();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(teor));
    option(5)->setFocus();
    // Tab and Shift+Tab stay on the selected option.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(option(5)));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(option(5)));

    // Arrows move the focus, wrapping round the ends; nothing is selected.
    const QList<QPair<Qt::Key, int>> steps = {
        {Qt::Key_Down, 6}, {Qt::Key_Right, 1}, {Qt::Key_Up, 6}, {Qt::Key_Left, 5},
        {Qt::Key_Left, 4}, {Qt::Key_Up, 3},    {Qt::Key_Up, 2}, {Qt::Key_Up, 1}, {Qt::Key_Left, 6},
    };
    // From option 5, Down leads to 6, Right wraps to 1, Up wraps back to 6, and so on until the
    // last Left wraps from 1 to 6. Each key goes to whichever option has the focus by then. The
    // focus ends on 6 while 5 stays selected.
    for (const auto &[key, expected] : steps) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(option(expected)));
    }
    QCOMPARE(checkedOptions(), QList<int>{5});
}

void TestContents::spaceSelectsTheFocusedOption()
{
    // Hidden so that seeing it later proves Space opened it. Option 3 opens gl2: the numbers of
    // options and windows need not match.
    gl2->hide();
    teor->Show();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(teor));
    option(3)->setFocus();
    QTest::keyClick(option(3), Qt::Key_Space);
    QCOMPARE(checkedOptions(), QList<int>{3});
    QVERIFY(gl2->isVisible());
}

void TestContents::keyboardFocusShowsTheMark_data()
{
    // The window, the control moved from, the key and the control it moves to.
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");
    QTest::newRow("option, Down") << "teor" << "RadioButton2" << int(Qt::Key_Down) << "RadioButton3";
    QTest::newRow("option, Up") << "teor" << "RadioButton2" << int(Qt::Key_Up) << "RadioButton1";
    QTest::newRow("button, Tab") << "Form1" << "Button2" << int(Qt::Key_Tab) << "Button3";
}

void TestContents::keyboardFocusShowsTheMark()
{
    QFETCH(QString, window);
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    // teor and Form1 point to different classes, so one branch is cast to give the conditional a
    // common type.
    TForm *form = window == "teor" ? static_cast<TForm *>(teor) : Form1;
    auto *source = form->findChild<QWidget *>(from);
    auto *target = form->findChild<QWidget *>(to);
    QVERIFY(source && target);
    form->Show();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(form));
    // The last focus change was the mouse's: no mark is drawn yet.
    source->setFocus(Qt::MouseFocusReason);
    // The attribute belongs to the window and tells the style that the focus last moved by
    // keyboard. Clearing it keeps a mark from an earlier move out of the first picture.
    form->setAttribute(Qt::WA_KeyboardFocusChange, false);
    const QImage unfocused = target->grab().toImage();

    QTest::keyClick(source, Qt::Key(key));
    QCOMPARE(QApplication::focusWidget(), target);
    const QImage focused = target->grab().toImage();
    QVERIFY2(focused != unfocused, "no focus mark on the control the keys moved to");
    // The mark goes with the focus.
    source->setFocus(Qt::TabFocusReason);
    QCOMPARE(target->grab().toImage(), unfocused);
}

void TestContents::shownAgainByKeyboardShowsTheMark_data()
{
    // Whether "теория" is pressed with Space or clicked.
    QTest::addColumn<bool>("byKeyboard");
    QTest::newRow("Space") << true;
    QTest::newRow("click") << false;
}

void TestContents::shownAgainByKeyboardShowsTheMark()
{
    // After a selection the selected option takes the focus when the
    // window comes back. Reached by a key, it shows the mark at once.
    QFETCH(bool, byKeyboard);
    // Lets this slot run on its own too; in a full run option 3 is already selected and the click
    // is skipped.
    if (checkedOptions().isEmpty())
        click(1);
    teor->hide();
    Form1->Show();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    auto *theory = Form1->findChild<QWidget *>("Button2");
    QVERIFY(theory);
    // The mouse reason keeps this step from counting as keyboard use, so the key or click that
    // follows decides the outcome.
    theory->setFocus(Qt::MouseFocusReason);
    if (byKeyboard)
        QTest::keyClick(theory, Qt::Key_Space);
    else
        QTest::mouseClick(theory, Qt::LeftButton, {}, theory->rect().center());
    QVERIFY(QTest::qWaitForWindowActive(teor));
    // The cast gives null while the focus is elsewhere, so this waits until an option has it.
    QTRY_VERIFY(qobject_cast<TRadioButton *>(QApplication::focusWidget()));
    auto *selected = static_cast<TRadioButton *>(QApplication::focusWidget());
    const QImage shown = selected->grab().toImage();
    // Read before the next line clears it. Clearing moves no focus, so the mark is what can differ
    // between the two pictures: they must differ after Space and match after a click.
    const bool keyboardMarked = teor->testAttribute(Qt::WA_KeyboardFocusChange);
    teor->setAttribute(Qt::WA_KeyboardFocusChange, false);
    const QImage unmarked = selected->grab().toImage();
    QCOMPARE(keyboardMarked, byKeyboard);
    QCOMPARE(shown != unmarked, byKeyboard);
}

void TestContents::escapeClosesAsTheCloseBoxDoes()
{
    // Every secondary window closes on Escape, hidden with what it shows
    // kept, wherever its focus is; the main window stays.
    for (TForm *form : registry::forms()) {
        form->Show();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : form;
        auto *view = form->findChild<QPlainTextEdit *>();
        // A middle position tells a kept view from one reset to the top: with a maximum of 200 it
        // is 100.
        if (view)
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2);
        const int scrolled = view ? view->verticalScrollBar()->value() : 0;
        QTest::keyClick(target, Qt::Key_Escape);
        if (form == Form1) {
            QVERIFY(Form1->isVisible());
            continue;
        }
        QVERIFY2(!form->isVisible(), qPrintable(form->objectName()));
        QPointer<TForm> alive(form);
        // Runs the deletions queued by deleteLater(). A window set to delete itself on closing
        // would go now and leave the QPointer null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(alive);
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        if (view)
            QCOMPARE(view->verticalScrollBar()->value(), scrolled);
        form->hide();
    }
}

void TestContents::authorsWindow()
{
    QCOMPARE(avtor->windowTitle(), expected::title("avtor"));
    avtor->Show();
    auto *label = avtor->findChild<TLabel *>("Label1");
    QVERIFY(label);
    QCOMPARE(label->pos(), QPoint(8, 8));
    QCOMPARE(label->width(), 377);
    QVERIFY(label->wordWrap());
    QCOMPARE(label->font().pixelSize(), 24);
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(255, 255, 255));
    QCOMPARE(label->palette().color(QPalette::Window), QColor(128, 0, 128));
    QVERIFY(label->autoFillBackground());

    // The text keeps its double and trailing spaces and has no line break of its own, so the lines
    // on screen come from wrapping alone.
    const QString caption = label->text();
    QVERIFY(caption.startsWith("Автор: "));
    QVERIFY(caption.contains("  материал взят из книги: "));
    QVERIFY(caption.endsWith(". "));
    QVERIFY(!caption.contains('\n'));
    QVERIFY(caption.contains("/ "));

    // Wrapped and grown to its text, which stays inside the window.
    QTRY_COMPARE(label->height(), label->heightForWidth(377));
    QVERIFY(label->height() > QFontMetrics(label->font()).lineSpacing());
    // bottom() is the label's last row of pixels: with top 8 and height 300 it is 307, which just
    // fits a window 308 high.
    QVERIFY2(label->geometry().bottom() < avtor->height(),
             qPrintable(QString("label ends at %1").arg(label->geometry().bottom())));
}

TEXTBOOK_TEST_MAIN(TestContents)
#include "tst_contents.moc"
