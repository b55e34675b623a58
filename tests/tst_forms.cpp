// The textbook's windows as the shell builds them: the registry, the main
// window's definition and its 22 handlers.

#include "about.h"
#include "application.h"
#include "avtr.h"
#include "button.h"
#include "image.h"
#include "label.h"
#include "main.h"
#include "ogl.h"
#include "shell.h"
#include "testmain.h"
#include "txt1.h"
#include "txt2.h"
#include "txt3.h"
#include "txt5.h"
#include "txt6.h"
#include "txt7.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {

struct MenuEntry
{
    QString name;
    QString caption;
    QList<MenuEntry> items;
};

void compareMenu(const QList<QAction *> &actions, const QList<MenuEntry> &expected, const QString &path)
{
    QCOMPARE(actions.size(), expected.size());
    for (int i = 0; i < actions.size(); ++i) {
        QAction *a = actions.at(i);
        const MenuEntry &e = expected.at(i);
        const QString where = path + "/" + e.name;
        QVERIFY2(a->objectName() == e.name, qPrintable(where + " is " + a->objectName()));
        QCOMPARE(a->property("Caption").toString(), e.caption);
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

class TestForms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void registryInCreationOrder();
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
    createForms(*Application);
}

void TestForms::cleanup()
{
    for (TForm *form : Application->forms())
        if (form != Form1)
            form->hide();
}

void TestForms::registryInCreationOrder()
{
    const std::vector<TForm *> &forms = Application->forms();
    const QList<TForm *> registry = {Form1, vstpl, gl1, gl2, about_pr, gl4, gl5, gl6, teor, avtor};
    const QStringList classes = {"TForm1", "Tvstpl", "Tgl1", "Tgl2", "Tabout_pr",
                                 "Tgl4", "Tgl5", "Tgl6", "Tteor", "Tavtor"};
    QCOMPARE(int(forms.size()), 10);
    for (int i = 0; i < 10; ++i) {
        QVERIFY2(registry.at(i) == forms.at(i), qPrintable(classes.at(i)));
        QCOMPARE(forms.at(i)->metaObject()->className(), classes.at(i).toLatin1());
        QCOMPARE(forms.at(i)->objectName(), classes.at(i).mid(1) == "Form1" ? "Form1" : classes.at(i).mid(1));
    }
    // The first window created is the main one: it owns the others.
    QVERIFY(!Form1->parentWidget());
    QCOMPARE(Form1->findChildren<TForm *>(Qt::FindDirectChildrenOnly), QList<TForm *>(registry.mid(1)));
    QVERIFY(Form1->testAttribute(Qt::WA_WState_Created)); // native window made at once
    // Built hidden, and never shown yet: Qt marks a widget once it is shown
    // or hidden explicitly.
    for (TForm *form : forms)
        QVERIFY2(!form->isVisible() && !form->testAttribute(Qt::WA_WState_ExplicitShowHide),
                 form->metaObject()->className());
}

void TestForms::windowsAsDefined_data()
{
    QTest::addColumn<TForm *>("form");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QColor>("color");

    const QColor purple(128, 0, 128), white(255, 255, 255);
    QTest::newRow("vstpl") << static_cast<TForm *>(vstpl) << "Вступление" << QSize(562, 460) << purple;
    QTest::newRow("gl1") << static_cast<TForm *>(gl1) << "Палитра инструментов" << QSize(729, 427) << purple;
    QTest::newRow("gl2") << static_cast<TForm *>(gl2) << "Вкладка кода программы" << QSize(563, 680) << purple;
    QTest::newRow("about_pr") << static_cast<TForm *>(about_pr) << "О программе" << QSize(484, 306) << purple;
    QTest::newRow("gl4") << static_cast<TForm *>(gl4) << "Инспектор объектов" << QSize(761, 695) << purple;
    QTest::newRow("gl5") << static_cast<TForm *>(gl5) << "Элементы языка" << QSize(516, 460) << purple;
    QTest::newRow("gl6") << static_cast<TForm *>(gl6) << "Компиляция и запуск приложения" << QSize(498, 474) << purple;
    QTest::newRow("teor") << static_cast<TForm *>(teor) << "" << QSize(188, 220) << white;
    QTest::newRow("avtor") << static_cast<TForm *>(avtor) << "" << QSize(399, 135) << purple;
}

void TestForms::windowsAsDefined()
{
    QFETCH(TForm *, form);
    QFETCH(QString, title);
    QFETCH(QSize, client);
    QFETCH(QColor, color);
    QCOMPARE(form->windowTitle(), title);
    QCOMPARE(form->size(), client);
    QCOMPARE(form->minimumSize(), client);
    QCOMPARE(form->maximumSize(), client);
    QCOMPARE(form->parentWidget(), static_cast<QWidget *>(Form1)); // transient for the main window
    const Qt::WindowFlags flags = form->windowFlags();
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
    const QList<QPair<const char *, TForm *>> table = {
        {"Button1Click", about_pr}, {"Button2Click", teor},
        {"N11Click", vstpl},        {"N25Click", vstpl},
        {"N12Click", gl1},          {"N26Click", gl1},
        {"N13Click", gl2},          {"N27Click", gl2},
        {"N17Click", gl4},          {"N29Click", gl4},
        {"N18Click", gl5},          {"N30Click", gl5},
        {"N19Click", gl6},          {"N31Click", gl6},
        {"N20Click", about_pr},     {"N2Click", about_pr},
        {"N21Click", avtor},        {"N3Click", avtor},
    };
    for (const auto &[handler, target] : table)
        QTest::newRow(handler) << QByteArray(handler) << target;
}

void TestForms::handlersShowTheirWindow()
{
    QFETCH(QByteArray, handler);
    QFETCH(TForm *, target);
    QVERIFY(QMetaObject::invokeMethod(Form1, handler.constData()));
    for (TForm *form : Application->forms())
        QCOMPARE(form->isVisible(), form == target || (form == Form1 && Form1->isVisible()));
}

void TestForms::exitHandlersEndTheProgram_data()
{
    QTest::addColumn<QByteArray>("handler");
    for (const char *h : {"Button3Click", "N16Click", "N10Click", "N7Click"})
        QTest::newRow(h) << QByteArray(h);
}

void TestForms::exitHandlersEndTheProgram()
{
    QFETCH(QByteArray, handler);
    gl2->Show();
    gl4->Show();
    // The handler runs in the program's own event loop and is to end it,
    // each time anew; a loop it leaves running ends with 1.
    QTimer fallback;
    fallback.setSingleShot(true);
    connect(&fallback, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    fallback.start(5000);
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
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(gl1));
}

void TestForms::mainWindowLayout()
{
    QCOMPARE(Form1->windowTitle(), QString("электронный учебник"));
    QCOMPARE(Form1->outerWidth(), 537);
    QCOMPARE(Form1->outerHeight(), 634);
    QVERIFY(Form1->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(Form1->windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(Form1->maximumSize().width() > 537); // resizable
    QCOMPARE(Form1->client()->palette().color(QPalette::Window), QColor(255, 255, 255));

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
    QCOMPARE(image->picture().image().size(), QSize(300, 450));

    struct B { const char *name, *caption; QRect geometry; };
    for (const B &b : {B{"Button2", "теория", {392, 336, 121, 33}}, B{"Button3", "выход", {392, 536, 121, 33}},
                       B{"Button1", "о программе", {392, 272, 121, 33}}}) {
        auto *button = Form1->findChild<TButton *>(b.name);
        QVERIFY2(button, b.name);
        QCOMPARE(button->text(), QString(b.caption));
        QCOMPARE(button->geometry(), b.geometry);
        QCOMPARE(button->font().pixelSize(), 16);
        QVERIFY(button->font().bold());
        // The caption fits inside the button with room for its frame.
        QVERIFY2(QFontMetrics(button->font()).horizontalAdvance(button->text()) <= button->width() - 8, b.name);
    }
    // Stacking follows creation: the picture at the bottom, the buttons on top.
    const QObjectList children = Form1->client()->children();
    QVERIFY(children.indexOf(image) < children.indexOf(label));
    QVERIFY(children.indexOf(label) < children.indexOf(Form1->findChild<TButton *>("Button1")));
}

void TestForms::menusAsDefined()
{
    const QList<MenuEntry> bar = {
        {"N8", "оглавление", {{"N11", "введение", {}}, {"N12", "Палитра инструментов", {}},
                              {"N13", "Вкладка кода программы", {}},
                              {"N14", "Элементы", {{"N17", "Инспектор объектов", {}}, {"N18", "Элементы языка", {}},
                                                   {"N19", "Компиляция и запуск приложения", {}}}},
                              {"N15", "-", {}}, {"N16", "выход", {}}}},
        {"N9", "справка", {{"N20", "о программе", {}}, {"N21", "авторы", {}}}},
        {"N10", "выход", {}},
    };
    const QList<MenuEntry> popup = {
        {"N1", "оглавление", {{"N25", "введение", {}}, {"N26", "Палитра документов", {}},
                              {"N27", "Вкладка кода программы", {}},
                              {"N28", "Элементы", {{"N29", "Инспектор объектов", {}}, {"N30", "Элементы языка", {}},
                                                   {"N31", "Компиляция и запуск приложения", {}}}}}},
        {"N2", "о программе", {}},
        {"N3", "авторы", {}},
        {"N6", "-", {}},
        {"N7", "выход", {}},
    };
    QCOMPARE(Form1->menu()->objectName(), QString("MainMenu1"));
    QCOMPARE(Form1->popupMenu()->objectName(), QString("PopupMenu1"));
    compareMenu(Form1->menu()->actions(), bar, "MainMenu1");
    compareMenu(Form1->popupMenu()->actions(), popup, "PopupMenu1");

    // Both menus, down to a submenu, show in the windows' own default face
    // and height.
    const QFont windowFont = Form1->client()->font();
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
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(target, &event);
        QTRY_VERIFY2(Form1->popupMenu()->isVisible(), target->objectName().toLatin1());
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
    QCOMPARE(int(uchar(data[6])), 32);
    QCOMPARE(int(uchar(data[7])), 32);
    QCOMPARE(int(uchar(data[8])), 16);
    QCOMPARE(int(uchar(data[12])), 4);
    QVERIFY(!QApplication::windowIcon().isNull());
    QVERIFY(QApplication::windowIcon().availableSizes().contains(QSize(32, 32)));
}

TEXTBOOK_TEST_MAIN(TestForms)
#include "tst_forms.moc"
