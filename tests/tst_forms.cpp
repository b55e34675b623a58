// The textbook's windows as the shell builds them: the registry, the main
// window's definition and its 22 handlers.

#include "kernel/application.h"
#include "controls/button.h"
#include "expected.h"
#include "controls/image.h"
#include "controls/label.h"
#include "readback.h"
#include "registry.h"
#include "shell.h"
#include "testmain.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {

// Walks a menu and its table entries side by side and calls itself for each submenu, with path
// growing by one name per level to locate a failing item. A failed check returns from the current
// level only: the test is marked as failed, but the caller goes on.
void compareMenu(const QList<QAction *> &actions, const QList<expected::MenuEntry> &expected, const QString &path)
{
    QCOMPARE(actions.size(), expected.size());
    for (int i = 0; i < actions.size(); ++i) {
        QAction *a = actions.at(i);
        const expected::MenuEntry &e = expected.at(i);
        const QString where = path + "/" + e.name;
        QVERIFY2(a->objectName() == e.name, qPrintable(where + " is " + a->objectName()));
        QCOMPARE(a->property("Caption").toString(), e.caption);
        // The table writes a separator as the caption "-". The action keeps that in its Caption
        // property, while its visible text has to be empty.
        if (e.caption == "-") {
            QVERIFY2(a->isSeparator() && a->text().isEmpty(), qPrintable(where));
        } else {
            QVERIFY2(!a->isSeparator(), qPrintable(where));
            QCOMPARE(a->text(), e.caption);
        }
        QVERIFY2(a->isEnabled() && a->isVisible() && !a->isCheckable(), qPrintable(where));
        QVERIFY2(a->icon().isNull() && a->shortcut().isEmpty() && !a->text().contains('&'),
                 qPrintable(where));
        QCOMPARE(a->menu() != nullptr, !e.items.isEmpty());
        if (a->menu())
            compareMenu(a->menu()->actions(), e.items, where);
    }
}

} // namespace

// Compares the windows built by createForms() with the table in expected, then runs Form1's
// handlers and watches which windows appear. One set of windows serves the whole run, and Qt Test
// calls the slots in the order declared here. cleanup() follows each slot and each data row, so
// the next one starts with the secondary windows hidden, while Form1 stays as it was left.
class TestForms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    // Has to run first: cleanup() hides the secondary windows afterwards, and an explicit hide()
    // already sets the attribute this slot expects to be unset.
    void registryInCreationOrder();
    void tableNamesEachWindowsDefinition_data();
    void tableNamesEachWindowsDefinition();
    void tabOrderAndKeys(); // first: focus on the first activation
    void windowsAsDefined_data();
    void windowsAsDefined();
    void handlersShowTheirWindow_data();
    void handlersShowTheirWindow();
    void showOnVisibleWindowOpensNoCopy();
    void mainWindowLayout();
    void menusAsDefined();
    void contextMenuOverEveryControl();
    void scrollsWhenSmallerThanItsControls();
    void applicationIcon();
    // Last: each ends the program's event loop.
    void exitHandlersEndTheProgram_data();
    void exitHandlersEndTheProgram();
};

void TestForms::initTestCase()
{
    // Form1 is not shown here, because registryInCreationOrder() expects every window still
    // hidden. Slots that need it on screen show it themselves.
    createForms(*Application);
}

void TestForms::cleanup()
{
    for (TForm *form : registry::forms())
        if (form != Form1)
            form->hide();
}

void TestForms::registryInCreationOrder()
{
    // The first window created is the main one: it owns the others, which
    // stand among its children in the order they were made.
    QVERIFY(!Form1->parentWidget());
    // Three lists are compared index by index: the main window with its direct TForm children, the
    // registry and the table. Their sizes are compared first, so that at(i) stays in range.
    const QList<TForm *> forms = QList<TForm *>{Form1} + Form1->findChildren<TForm *>(Qt::FindDirectChildrenOnly);
    const QList<TForm *> globals = registry::forms();
    const QList<expected::Window> &windows = expected::windows();
    QCOMPARE(forms.size(), windows.size());
    QCOMPARE(forms.size(), globals.size());
    for (int i = 0; i < int(forms.size()); ++i) {
        const QString className = windows.at(i).className;
        QVERIFY2(globals.at(i) == forms.at(i), qPrintable(className));
        QCOMPARE(forms.at(i)->metaObject()->className(), className.toLatin1());
        QCOMPARE(forms.at(i)->objectName(), windows.at(i).name);
    }
    QVERIFY(Form1->testAttribute(Qt::WA_WState_Created)); // native window made at once
    // Built hidden, and never shown yet: Qt marks a widget once it is shown
    // or hidden explicitly.
    for (TForm *form : forms)
        QVERIFY2(!form->isVisible() && !form->testAttribute(Qt::WA_WState_ExplicitShowHide),
                 form->metaObject()->className());
}

void TestForms::tableNamesEachWindowsDefinition_data()
{
    QTest::addColumn<QString>("name");
    for (const expected::Window &w : expected::windows())
        QTest::newRow(qPrintable(w.name)) << w.name;
}

void TestForms::tableNamesEachWindowsDefinition()
{
    // The table's unit and text are what the tests' build and the end-to-end
    // harness read the windows by: they are the definition's own.
    QFETCH(QString, name);
    const expected::Window &w = expected::window(name);
    // TEXTBOOK_SOURCE_DIR has to be a string literal, since it is joined to "/forms/" at compile
    // time. The definition is read from that directory, which must therefore exist when the test
    // runs.
    QFile file(QStringLiteral(TEXTBOOK_SOURCE_DIR "/forms/") + w.unit + ".json");
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QJsonObject definition = QJsonDocument::fromJson(file.readAll()).object();
    QCOMPARE(definition.value("name").toString(), w.name);
    QCOMPARE(definition.value("class").toString(), w.className);
    QStringList texts;
    // Gathers the texts in the order of the controls, from Lines and from Content inside Caption.
    // A missing key or a value of another type is no string and is passed over. The table holds at
    // most one text for a window, so a second one found here makes the comparison below fail.
    for (const QJsonValue &control : definition.value("controls").toArray()) {
        const QJsonObject c = control.toObject();
        for (const QJsonValue &text : {c.value("Lines"), c.value("Caption").toObject().value("Content")})
            if (text.isString())
                texts.append(text.toString());
    }
    QCOMPARE(texts, w.text.isEmpty() ? QStringList() : QStringList(w.text));
}

void TestForms::windowsAsDefined_data()
{
    QTest::addColumn<TForm *>("form");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QColor>("color");
    // A default QSize is invalid, so entries without a client size get no row. The main window is
    // checked by its outer size in mainWindowLayout().
    for (const expected::Window &w : expected::windows())
        if (w.client.isValid())
            QTest::newRow(qPrintable(w.name)) << expected::form(w.name) << w.title << w.client << w.color;
}

void TestForms::windowsAsDefined()
{
    QFETCH(TForm *, form);
    QFETCH(QString, title);
    QFETCH(QSize, client);
    QFETCH(QColor, color);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), title);
    QCOMPARE(form->size(), client);
    QCOMPARE(form->minimumSize(), client);
    QCOMPARE(form->maximumSize(), client);
    QCOMPARE(form->parentWidget(), static_cast<QWidget *>(Form1)); // transient for the main window
    const Qt::WindowFlags flags = form->windowFlags();
    // Window types share bits, so the mask is needed: Qt::Window is 1 and Qt::Dialog is 3, and a
    // plain flags & Qt::Dialog would be nonzero for an ordinary window too.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(form->client()->palette().color(QPalette::Window), color);
    QVERIFY(!form->isVisible());
}

void TestForms::handlersShowTheirWindow_data()
{
    QTest::addColumn<QByteArray>("handler");
    QTest::addColumn<TForm *>("target");
    // A handler carries its control's name with "Click" added, as N26 gives N26Click. Commands
    // that open no window are left out.
    for (const expected::Command &c : expected::commands(expected::window("Form1")))
        if (!c.shows.isEmpty())
            QTest::newRow(qPrintable(c.name + "Click")) << (c.name + "Click").toLatin1() << expected::form(c.shows);
}

void TestForms::handlersShowTheirWindow()
{
    QFETCH(QByteArray, handler);
    QFETCH(TForm *, target);
    QVERIFY(target);
    QVERIFY(QMetaObject::invokeMethod(Form1, handler.constData()));
    // The target has to be visible and the other secondary windows hidden, as cleanup() left them.
    // Form1 is compared with its own state, so it passes either way.
    for (TForm *form : registry::forms())
        QCOMPARE(form->isVisible(), form == target || (form == Form1 && Form1->isVisible()));

    // The control the handler is named after runs it.
    target->hide();
    // Cuts the five letters of "Click" off again: Button2Click becomes Button2. The target has
    // just been hidden, so its return proves that the control itself is connected.
    const QString control = QString::fromLatin1(handler.chopped(int(qstrlen("Click"))));
    if (auto *button = Form1->findChild<TButton *>(control))
        button->click();
    else if (auto *item = Form1->findChild<QAction *>(control))
        item->trigger();
    else
        QFAIL(qPrintable("no control " + control));
    QVERIFY(target->isVisible());
}

void TestForms::exitHandlersEndTheProgram_data()
{
    QTest::addColumn<QByteArray>("handler");
    for (const expected::Command &c : expected::commands(expected::window("Form1")))
        if (c.closes == "Form1")
            QTest::newRow(qPrintable(c.name + "Click")) << (c.name + "Click").toLatin1();
}

void TestForms::exitHandlersEndTheProgram()
{
    QFETCH(QByteArray, handler);
    // Secondary windows left open must not keep the program running.
    gl2->Show();
    gl4->Show();
    // The handler runs in the program's own event loop and is to end it,
    // each time anew; a loop it leaves running ends with 1.
    QTimer fallback;
    // The timer is local, so it stops when the row ends and cannot end the loop of the next row.
    fallback.setSingleShot(true);
    connect(&fallback, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    fallback.start(5000);
    // With a delay of 0 this fires once Run() has started the loop; called directly, the handler
    // would find no loop to end. Capturing handler by reference works because Run() returns before
    // this function does.
    QTimer::singleShot(0, Form1, [&handler] { QMetaObject::invokeMethod(Form1, handler.constData()); });
    QCOMPARE(Application->Run(), 0);
    QVERIFY(!Form1->isVisible());
}

void TestForms::showOnVisibleWindowOpensNoCopy()
{
    Form1->Show();
    gl1->Show();
    gl2->Show();
    const int windows = QApplication::topLevelWidgets().size();
    Form1->N26Click(); // the context menu's item for the same chapter
    QCOMPARE(QApplication::topLevelWidgets().size(), windows);
    QVERIFY(gl1->isVisible() && gl2->isVisible());
    // gl2 was shown after gl1, so the handler has to bring the existing gl1 forward, not just
    // leave it visible.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(gl1));
}

void TestForms::mainWindowLayout()
{
    const expected::Window &main = expected::window("Form1");
    QCOMPARE(Form1->windowTitle(), main.title);
    QCOMPARE(QSize(Form1->property("Width").toInt(), Form1->property("Height").toInt()), main.outer);
    QVERIFY(Form1->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(Form1->windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(Form1->maximumSize().width() > main.outer.width()); // resizable
    QCOMPARE(Form1->client()->palette().color(QPalette::Window), main.color);

    auto *label = Form1->findChild<TLabel *>("Label1");
    QCOMPARE(label->text(), QString("ЭЛЕКТРОННЫЙ УЧЕБНИК ПО \"MORVANE QUARNEL 2007\""));
    QCOMPARE(label->pos(), QPoint(16, 8));
    QCOMPARE(label->width(), 472);
    QVERIFY(label->wordWrap());
    QCOMPARE(label->height(), label->heightForWidth(472)); // grown to the wrapped text, never cut
    QVERIFY(label->height() >= 2 * QFontMetrics(label->font()).lineSpacing());
    QCOMPARE(label->font().pixelSize(), 33);
    QVERIFY(label->font().bold());
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(128, 0, 128));

    auto *image = Form1->findChild<TImage *>("Image1");
    QCOMPARE(image->geometry(), QRect(48, 120, 300, 450));
    QCOMPARE(paintedPixels(image->picture(), QSize(400, 500)).size(), QSize(300, 450));

    const QHash<QString, QRect> placed = {
        {"Button1", {392, 272, 121, 33}}, {"Button2", {392, 336, 121, 33}}, {"Button3", {392, 536, 121, 33}}};
    // Equal counts, together with the null rectangle that value() gives for an unknown name, make
    // an extra, missing or renamed button fail.
    QCOMPARE(main.buttons.size(), placed.size());
    for (const expected::Command &b : main.buttons) {
        auto *button = Form1->findChild<TButton *>(b.name);
        QVERIFY2(button, qPrintable(b.name));
        QCOMPARE(button->text(), b.caption);
        QCOMPARE(button->geometry(), placed.value(b.name));
        QCOMPARE(button->font().pixelSize(), 16);
        QVERIFY(button->font().bold());
        // The caption fits inside the button with room for its frame.
        QVERIFY2(QFontMetrics(button->font()).horizontalAdvance(button->text()) <= button->width() - 8,
                 qPrintable(b.name));
    }
    // Stacking follows creation: the picture at the bottom, the buttons on top.
    const QObjectList children = Form1->client()->children();
    // Qt keeps sibling widgets in stacking order from the bottom up, so the smaller index lies
    // underneath.
    QVERIFY(children.indexOf(image) < children.indexOf(label));
    QVERIFY(children.indexOf(label) < children.indexOf(Form1->findChild<TButton *>("Button1")));
}

void TestForms::menusAsDefined()
{
    const expected::Window &main = expected::window("Form1");
    QCOMPARE(Form1->menu()->objectName(), QString("MainMenu1"));
    QCOMPARE(Form1->popupMenu()->objectName(), QString("PopupMenu1"));
    compareMenu(Form1->menu()->actions(), main.menuBar, "MainMenu1");
    compareMenu(Form1->popupMenu()->actions(), main.contextMenu, "PopupMenu1");

    // Both menus, down to a submenu, show in the windows' own default face
    // and height.
    const QFont windowFont = Form1->client()->font();
    // The submenus are picked by position: the context menu's first item, and the fourth item of
    // the first menu in the bar. If the menus are reordered these indexes have to follow, since an
    // item without a submenu gives null.
    const QList<QWidget *> menus = {Form1->menu(), Form1->popupMenu(), Form1->popupMenu()->actions().at(0)->menu(),
                                    Form1->menu()->actions().at(0)->menu()->actions().at(3)->menu()};
    for (QWidget *menu : menus) {
        QCOMPARE(menu->font().families(), windowFont.families());
        QCOMPARE(menu->font().pixelSize(), windowFont.pixelSize());
        QVERIFY(!menu->font().bold());
    }
}

void TestForms::tabOrderAndKeys()
{
    Form1->Show();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    auto *theory = Form1->findChild<TButton *>("Button2");
    auto *exit = Form1->findChild<TButton *>("Button3");
    auto *about = Form1->findChild<TButton *>("Button1");
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(theory));
    const QList<QWidget *> forward = {exit, about, theory};
    // Three steps go once round the ring from Button2 through Button3 and Button1 and back, so the
    // wrap is covered too.
    for (QWidget *expected : forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), expected);
    }
    const QList<QWidget *> backward = {about, exit, theory};
    for (QWidget *expected : backward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), expected);
    }
    // Enter and Space press the focused button.
    QTest::keyClick(theory, Qt::Key_Return);
    QTRY_VERIFY(teor->isVisible());
    // QTest sends the key straight to the button, so it arrives even if teor is now the active
    // window.
    about->setFocus();
    QTest::keyClick(about, Qt::Key_Space);
    QTRY_VERIFY(about_pr->isVisible());
}

void TestForms::contextMenuOverEveryControl()
{
    Form1->Show();
    QList<QWidget *> targets = {Form1->client()};
    for (const char *name : {"Label1", "Image1", "Button1", "Button2", "Button3"})
        targets.append(Form1->findChild<QWidget *>(name));
    for (QWidget *target : targets) {
        QVERIFY(target);
        // The event carries the point twice, within the target and on the screen, and
        // mapToGlobal() keeps the two in agreement. A control that ignores the event passes it to
        // its parent, so the menu may be opened by the control or by a widget above it.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(target, &event);
        QTRY_VERIFY2(Form1->popupMenu()->isVisible(), target->objectName().toLatin1());
        // Closed again, or the next control would pass on the menu left open by this one.
        Form1->popupMenu()->hide();
    }
}

void TestForms::scrollsWhenSmallerThanItsControls()
{
    Form1->Show();
    auto *scroll = Form1->findChild<QScrollArea *>();
    QVERIFY(scroll);
    auto *exit = Form1->findChild<TButton *>("Button3");
    const QSize normal = Form1->size();

    // The controls reach 392 + 121 = 513 across at Button3 and 120 + 450 = 570 down at Image1. So
    // 300 by 300 needs both scroll bars, and the 900 by 800 set further down needs neither.
    Form1->resize(300, 300);
    QTRY_VERIFY(scroll->horizontalScrollBar()->isVisible() && scroll->verticalScrollBar()->isVisible());
    QCOMPARE(exit->pos(), QPoint(392, 536)); // kept in the scrolled area
    // Scrolled to the end, the farthest control comes into view whole.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum());
    QVERIFY(scroll->viewport()->rect().contains(QRect(exit->mapTo(scroll->viewport(), QPoint(0, 0)), exit->size())));

    Form1->resize(900, 800);
    QTRY_VERIFY(!scroll->horizontalScrollBar()->isVisible() && !scroll->verticalScrollBar()->isVisible());
    QCOMPARE(exit->mapTo(Form1->client(), QPoint(0, 0)), QPoint(392, 536)); // top left stays put
    // The client area has to grow with the window instead of ending at its controls, so that its
    // colour fills the whole width.
    QVERIFY(Form1->client()->width() >= 900 - 1 && Form1->client()->autoFillBackground());
    Form1->resize(normal);
}

void TestForms::applicationIcon()
{
    QFile ico(":/MAINICON");
    QVERIFY(ico.open(QIODevice::ReadOnly));
    const QByteArray data = ico.readAll();
    // One image, 32 x 32, 16 colours, 4 bits a pixel.
    QCOMPARE(data.left(6), QByteArray("\0\0\1\0\1\0", 6));
    // The image's entry follows the six header bytes. char may be signed, so the cast to uchar
    // keeps values above 127 positive.
    QCOMPARE(int(uchar(data[6])), 32);
    QCOMPARE(int(uchar(data[7])), 32);
    QCOMPARE(int(uchar(data[8])), 16);
    QCOMPARE(int(uchar(data[12])), 4);
    // The resource alone is not enough: the application must also have an icon set, and it must
    // offer the 32 by 32 size.
    QVERIFY(!QApplication::windowIcon().isNull());
    QVERIFY(QApplication::windowIcon().availableSizes().contains(QSize(32, 32)));
}

TEXTBOOK_TEST_MAIN(TestForms)
#include "tst_forms.moc"
