// What a screen reader finds in the windows, and how every window's text
// fits its boxes at the four usual display densities.

#include "kernel/application.h"
#include "definition/builder.h"
#include "controls/button.h"
#include "controls/control.h"
#include "definition/parser.h"
#include "expected.h"
#include "controls/image.h"
#include "controls/label.h"
#include "controls/memo.h"
#include "controls/menus.h"
#include "controls/options.h"
#include "registry.h"
#include "shell.h"
#include "testmain.h"

#include <QAccessible>
#include <QGroupBox>
#include <QStyle>
#include <QTextBlock>

#include <memory>

namespace {

// The secondary windows' classes: each built afresh from its definition at
// a density.
QList<registry::WindowClass> secondaryWindows()
{
    return registry::windowClasses().mid(1);
}

QList<QWidget *> controls(TForm *form)
{
    QList<QWidget *> list;
    for (QWidget *w : form->client()->findChildren<QWidget *>())
        if (dynamic_cast<TDesignedControl *>(w))
            list.append(w);
    return list;
}

QString accessibleText(QObject *object, QAccessible::Text what)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(what) : QString();
}

// Pairs of sibling controls that overlap, by name.
QStringList overlaps(TForm *form)
{
    QStringList pairs;
    const QList<QWidget *> list = controls(form);
    for (QWidget *a : list)
        for (QWidget *b : list)
            if (a < b && a->parentWidget() == b->parentWidget() && a->geometry().intersects(b->geometry()))
                pairs.append(a->objectName() < b->objectName() ? a->objectName() + '+' + b->objectName()
                                                               : b->objectName() + '+' + a->objectName());
    pairs.sort();
    return pairs;
}

} // namespace

class TestAccess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { createForms(*Application); }

    void everyWindowAndControlHasAName();
    void untitledWindowsKeepAnEmptyTitle();
    void picturesAreDescribed();
    void optionsAreRadioButtonsOfOneGroup();
    void chapterTextReadLineByLine();
    void menuEntriesAreMenusOrItems();
    void contentsWindowTellsTheWayOn();
    void contextMenuFromTheKeyboard();
    void f10ClosesTheOpenMenuBar_data();
    void f10ClosesTheOpenMenuBar();
    void textFitsAtEveryDensity_data();
    void textFitsAtEveryDensity();
};

void TestAccess::everyWindowAndControlHasAName()
{
    for (TForm *form : registry::forms()) {
        QVERIFY2(!accessibleText(form, QAccessible::Name).isEmpty(), form->metaObject()->className());
        for (QWidget *w : controls(form))
            QVERIFY2(!accessibleText(w, QAccessible::Name).isEmpty(),
                     qPrintable(form->objectName() + "." + w->objectName()));
    }
    for (TMenuItem *item : Form1->findChildren<TMenuItem *>())
        if (!item->isSeparator())
            QVERIFY2(!item->text().isEmpty(), qPrintable(item->objectName()));
    // A button is read by its caption.
    for (const expected::Command &b : expected::window("Form1").buttons)
        QCOMPARE(accessibleText(Form1->findChild<QWidget *>(b.name), QAccessible::Name), b.caption);
}

void TestAccess::untitledWindowsKeepAnEmptyTitle()
{
    QCOMPARE(teor->windowTitle(), QString());
    QCOMPARE(avtor->windowTitle(), QString());
    QCOMPARE(accessibleText(teor, QAccessible::Name), QString("Оглавление"));
    QCOMPARE(accessibleText(avtor, QAccessible::Name), QString("Авторы"));
}

void TestAccess::picturesAreDescribed()
{
    int pictures = 0;
    for (TForm *form : registry::forms())
        for (QWidget *w : controls(form)) {
            auto *image = qobject_cast<TImage *>(w);
            if (!image)
                continue;
            ++pictures;
            const QString description = accessibleText(image, QAccessible::Description);
            QVERIFY2(description.size() > 80, qPrintable(form->objectName()));
            QVERIFY(!accessibleText(image, QAccessible::Name).isEmpty());
        }
    QCOMPARE(pictures, 4); // the cover and the three illustrations
}

void TestAccess::optionsAreRadioButtonsOfOneGroup()
{
    auto *group = teor->findChild<QGroupBox *>("GroupBox1");
    QVERIFY(group);
    const QList<TRadioButton *> options = group->findChildren<TRadioButton *>();
    QCOMPARE(options.size(), 6);
    const auto checkedStates = [&options] {
        QList<bool> states;
        for (TRadioButton *option : options) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(option);
            states.append(iface->state().checked);
        }
        return states;
    };
    QAccessibleInterface *groupInterface = QAccessible::queryAccessibleInterface(group);
    for (TRadioButton *option : options) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(option);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::RadioButton);
        QVERIFY(iface->state().checkable);
        QCOMPARE(iface->text(QAccessible::Name), option->text());
        // The frame names the group for a reader as the options' parent,
        // a named panel, said once on coming into it. It is no label of
        // theirs: a reader says an option's label at every move.
        QCOMPARE(iface->parent(), groupInterface);
        for (const auto &relation : iface->relations(QAccessible::Label))
            QVERIFY2(relation.first != groupInterface, qPrintable(option->objectName()));
    }
    QCOMPARE(groupInterface->role(), QAccessible::Grouping);
    QCOMPARE(groupInterface->text(QAccessible::Name), expected::window("teor").group);
    QCOMPARE(checkedStates(), QList<bool>(6, false));

    // A reader's press selects, as a click does, and opens the chapter.
    QAccessibleInterface *third = QAccessible::queryAccessibleInterface(options.at(2));
    QVERIFY(third->actionInterface());
    QVERIFY(third->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    third->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(checkedStates(), QList<bool>({false, false, true, false, false, false}));
    QVERIFY(gl2->isVisible());
    gl2->hide();
    options.at(4)->click();
    QCOMPARE(checkedStates(), QList<bool>({false, false, false, false, true, false}));
    gl5->hide();
}

void TestAccess::chapterTextReadLineByLine()
{
    gl6->Show();
    QVERIFY(QTest::qWaitForWindowExposed(gl6));
    QPlainTextEdit *memo = gl6->findChild<TMemo *>("Memo1")->findChild<QPlainTextEdit *>();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(memo);
    QVERIFY(iface && iface->textInterface());
    QAccessibleTextInterface *text = iface->textInterface();
    QCOMPARE(text->text(0, text->characterCount()), memo->toPlainText());
    QCOMPARE(accessibleText(memo, QAccessible::Name), gl6->windowTitle());

    // Moving the caret down, the line at the caret is the next piece of the
    // text, in order.
    const QString stored = memo->toPlainText();
    memo->moveCursor(QTextCursor::Start);
    qsizetype from = 0;
    int spoken = 0;
    for (int n = 0; n < 12; ++n) {
        int start = 0, end = 0;
        const QString line =
            text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end).trimmed();
        if (!line.isEmpty()) {
            const qsizetype at = stored.indexOf(line, from);
            QVERIFY2(at >= from, qPrintable(QString("line %1: %2").arg(n).arg(line)));
            from = at + line.size();
            ++spoken;
        }
        memo->moveCursor(QTextCursor::Down);
    }
    QVERIFY(spoken >= 8);
}

void TestAccess::menuEntriesAreMenusOrItems()
{
    // An entry that opens a submenu is heard as a menu, with the submenu
    // as its child; a command is an item, its press runs it.
    int menus = 0;
    for (TMenuItem *item : Form1->findChildren<TMenuItem *>()) {
        if (item->isSeparator())
            continue;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
        QVERIFY2(iface && iface->isValid(), qPrintable(item->objectName()));
        QCOMPARE(iface->text(QAccessible::Name), item->text());
        QVERIFY(iface->parent());
        QVERIFY(iface->parent()->indexOfChild(iface) >= 0);
        QVERIFY(iface->actionInterface());
        if (item->menu()) {
            ++menus;
            QCOMPARE(iface->role(), QAccessible::PopupMenu);
            QVERIFY(iface->state().hasPopup);
            QCOMPARE(iface->childCount(), 1);
            QCOMPARE(iface->child(0)->object(), static_cast<QObject *>(item->menu()));
            QCOMPARE(iface->child(0)->parent(), iface);
            QCOMPARE(iface->actionInterface()->actionNames(),
                     QStringList(QAccessibleActionInterface::showMenuAction()));
        } else {
            QCOMPARE(iface->role(), QAccessible::MenuItem);
            QCOMPARE(iface->childCount(), 0);
            QCOMPARE(iface->actionInterface()->actionNames(),
                     QStringList(QAccessibleActionInterface::pressAction()));
        }
    }
    // "оглавление" and "справка" in the bar, "Элементы" under the first,
    // and the context menu's "оглавление" and its "Элементы".
    QCOMPARE(menus, 5);

    // A reader's press on a command runs it, menus closed or not.
    TMenuItem *about = nullptr;
    for (TMenuItem *item : Form1->menu()->findChildren<TMenuItem *>())
        if (!item->menu() && item->text() == expected::title("about_pr"))
            about = item;
    if (!about)
        for (QAction *a : Form1->menu()->actions())
            if (auto *item = qobject_cast<TMenuItem *>(a); item && item->menu())
                for (QAction *b : item->menu()->actions())
                    if (b->text() == QString("о программе"))
                        about = qobject_cast<TMenuItem *>(b);
    QVERIFY(about);
    about_pr->hide();
    QAccessible::queryAccessibleInterface(about)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    QVERIFY(about_pr->isVisible());
    about_pr->hide();
}

void TestAccess::contentsWindowTellsTheWayOn()
{
    // No option is a tab stop before the first choice; the window's
    // description tells a keyboard user the way to the chapters.
    const QString description = accessibleText(teor, QAccessible::Description);
    QVERIFY2(description.contains("F10") && description.contains("мыш") && description.contains("меню"),
             qPrintable(description));
}

void TestAccess::contextMenuFromTheKeyboard()
{
    // Shift+F10 on "теория": the menu hangs from the button's lower left
    // corner, inside the screen, its first entry highlighted.
    Form1->Show();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    auto *theory = Form1->findChild<QWidget *>("Button2");
    theory->setFocus(Qt::TabFocusReason);
    QTest::keyClick(theory, Qt::Key_F10, Qt::ShiftModifier);
    TPopupMenu *menu = Form1->popupMenu();
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->geometry().topLeft(), theory->mapToGlobal(QPoint(0, theory->height())));
    QVERIFY(menu->screen()->availableGeometry().contains(menu->geometry()));
    QVERIFY(menu->activeAction());
    QCOMPARE(menu->activeAction(), menu->actions().constFirst());
    // Highlighted, its submenu not opened: Right opens it.
    QVERIFY(menu->activeAction()->menu());
    QTest::qWait(QApplication::style()->styleHint(QStyle::SH_Menu_SubMenuPopupDelay) + 50);
    QVERIFY(!menu->activeAction()->menu()->isVisible());
    menu->close();

    // Near the screen's right edge the menu stays on the screen.
    const QRect area = Form1->screen()->availableGeometry();
    menu->popupFromKeyboard(QPoint(area.right() - 5, area.top() + 10));
    QTRY_VERIFY(menu->isVisible());
    QVERIFY(area.contains(menu->geometry()));
    menu->close();

    // A right click still opens it where the pointer is, nothing chosen.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(100, 500), Form1->mapToGlobal(QPoint(100, 500)));
    QCoreApplication::sendEvent(Form1, &click);
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->geometry().topLeft(), Form1->mapToGlobal(QPoint(100, 500)));
    QCOMPARE(menu->activeAction(), nullptr);
    menu->close();
}

void TestAccess::f10ClosesTheOpenMenuBar_data()
{
    // The keys between opening the bar with F10 and closing it with F10:
    // none (its first menu open) or Escape (the menu closed, the bar lit).
    QTest::addColumn<bool>("escapeFirst");
    QTest::newRow("menu open") << false;
    QTest::newRow("bar only") << true;
}

void TestAccess::f10ClosesTheOpenMenuBar()
{
    QFETCH(bool, escapeFirst);
    // The main window alone, so that it is the one active again.
    for (TForm *form : registry::forms())
        if (form != Form1)
            form->hide();
    Form1->Show();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(Form1));
    auto *theory = Form1->findChild<QWidget *>("Button2");
    theory->setFocus(Qt::TabFocusReason);
    QTest::keyClick(theory, Qt::Key_F10);
    QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
    if (escapeFirst) {
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QVERIFY(Form1->menu()->activeAction());
    }
    QWidget *keys = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                       : QApplication::focusWidget();
    QTest::keyClick(keys, Qt::Key_F10);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(Form1->menu()->activeAction(), nullptr);
    QTRY_COMPARE(QApplication::focusWidget(), theory);
}

void TestAccess::textFitsAtEveryDensity_data()
{
    QTest::addColumn<double>("ppi");
    for (double ppi : {96.0, 120.0, 144.0, 192.0})
        QTest::newRow(qPrintable(QString::number(ppi))) << ppi;
}

void TestAccess::textFitsAtEveryDensity()
{
    QFETCH(double, ppi);
    for (const registry::WindowClass &c : secondaryWindows()) {
        const QString definition = registry::definitionOf(c);
        std::unique_ptr<TForm> designed(c.make(nullptr));
        platform::buildForm(designed.get(), platform::readDefinition(definition, *c.metaObject), 96);
        std::unique_ptr<TForm> form(c.make(nullptr));
        platform::buildForm(form.get(), platform::readDefinition(definition, *c.metaObject), ppi);
        form->show();
        const QString where = QString("%1 at %2").arg(definition).arg(ppi);

        QCOMPARE(overlaps(form.get()), overlaps(designed.get())); // no new overlap
        const QRect client(QPoint(0, 0), form->size());
        for (QWidget *w : controls(form.get())) {
            const QString at = where + ": " + w->objectName();
            QVERIFY2(client.contains(QRect(w->mapTo(form->client(), QPoint(0, 0)), w->size())), qPrintable(at));
            const QFontMetrics fm(w->font());
            if (auto *button = qobject_cast<TButton *>(w)) {
                QVERIFY2(fm.horizontalAdvance(button->text()) + 8 <= button->width(), qPrintable(at));
                QVERIFY2(fm.height() + 4 <= button->height(), qPrintable(at));
            } else if (auto *label = qobject_cast<TLabel *>(w)) {
                QTRY_COMPARE(label->height(), label->heightForWidth(label->width()));
                QVERIFY2(label->geometry().bottom() < form->client()->height(), qPrintable(at));
            } else if (auto *option = qobject_cast<TRadioButton *>(w)) {
                const int mark = option->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, option)
                    + option->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, option);
                const QRect text = fm.boundingRect(QRect(0, 0, option->width() - mark - 1, 1000),
                                                   Qt::TextWordWrap, option->text());
                QVERIFY2(text.width() <= option->width() - mark - 1 && text.height() <= option->height(),
                         qPrintable(at));
            } else if (auto *group = qobject_cast<TGroupBox *>(w)) {
                QVERIFY2(fm.horizontalAdvance(group->title()) + 12 <= group->width(), qPrintable(at));
            }
        }
    }
}

TEXTBOOK_TEST_MAIN(TestAccess)
#include "tst_access.moc"
