// The application object and its forms: CreateForm's reference, the error
// box, hiding on close, density scaling of a built form, and the focus
// links Qt leaves behind hidden popups.

#include "support.h"
#include "controls/button.h"
#include "controls/control.h"
#include "controls/label.h"
#include "controls/menus.h"
#include "definition/builder.h"
#include "definition/parser.h"
#include "kernel/application.h"
#include "kernel/errors.h"
#include "kernel/form.h"
#include "qtfaults.h"
#include "system/geometry.h"
#include "testmain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QTimer>

#include <new>

using qtfaults::SignalPeek;

// Definitions kept in the test's resources for CreateForm.
class TBrokenForm : public TForm
{
    Q_OBJECT
public:
    using TForm::TForm;
};

class TUndefinedForm : public TForm
{
    Q_OBJECT
public:
    using TForm::TForm;
};

// A control of a kind the parser does not know, made by its form: the form
// reaches it through what every designed control is, as it does the
// definition's own.
class TProbe : public TControl<QWidget>
{
    Q_OBJECT
public:
    explicit TProbe(QWidget *parent)
        : TControl<QWidget>(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        setLeft(200);
        setTop(60);
        setWidth(50);
        setHeight(24);
        TFont font;
        font.height = -20;
        setTFont(font);
        m_tabOrder = 1;
    }
};

class TProbeForm : public TTestForm
{
    Q_OBJECT
public:
    TProbeForm()
        : probe(new TProbe(client()))
    {
    }
    TProbe *probe;
};

// A label that runs out of memory when told its window is built.
class TLabelShortOfMemory : public TLabel
{
public:
    using TLabel::TLabel;
    void Loaded() override { throw std::bad_alloc(); }
};

// A window whose building runs out of memory after its constructor has run:
// it holds such a label of its own. Its definition is a valid one.
class TOutOfMemoryForm : public TForm
{
    Q_OBJECT
public:
    explicit TOutOfMemoryForm(QWidget *owner) : TForm(owner)
    {
        new TLabelShortOfMemory(client());
        ++made;
    }
    ~TOutOfMemoryForm() override { ++freed; }
    static inline int made = 0;
    static inline int freed = 0;
};

class TestKernel : public QObject
{
    Q_OBJECT

private slots:
    void densityScalesControls_data();
    void densityScalesControls();
    void densityAndTabOrderReachEveryDesignedControl_data() { densityScalesControls_data(); }
    void densityAndTabOrderReachEveryDesignedControl();
    void createFormEmptiesReferenceOnFailure_data();
    void createFormEmptiesReferenceOnFailure();
    void createFormFreesWindowWhoseBuildingFails();
    void errorInHandlerShowsBoxAndGoesOn();
    void closeHidesSecondaryAndKeepsIt_data();
    void closeHidesSecondaryAndKeepsIt();
    void hiddenPopupKeepsOneFocusLinkAtMost();
    void keyboardSubmenuKeepsOneFocusLinkAtMost();
};

void TestKernel::densityScalesControls_data()
{
    QTest::addColumn<double>("ppi");
    QTest::newRow("96") << 96.0;
    QTest::newRow("120") << 120.0;
    QTest::newRow("144") << 144.0;
    QTest::newRow("192") << 192.0;
}
void TestKernel::densityScalesControls()
{
    QFETCH(double, ppi);
    TTestForm form;
    buildTestForm(&form, QJsonDocument(validDefinition()).toJson(), ppi);

    // The window font is scaled by the density first, then measured.
    QFont windowFont = form.client()->font();
    QCOMPARE(windowFont.pixelSize(), -platform::fontHeightForDensity(-11, ppi));
    const int measured = QFontMetrics(windowFont).height();
    if (ppi == 96)
        QCOMPARE(measured, 13); // the stand-in face keeps the designed metrics

    const auto s = [measured](int v) { return platform::scaleByTextHeight(v, measured); };
    auto *button = form.findChild<TButton *>("Button1");
    QCOMPARE(button->geometry(), QRect(s(8), s(16), s(121), s(33)));
    QCOMPARE(button->font().pixelSize(), s(16));
    auto *label = form.findChild<TLabel *>("Label1");
    QCOMPARE(heightAtFirstPaint(&form, label), label->heightForWidth(s(100)));
    QCOMPARE(label->width(), s(100));
    QCOMPARE(form.size(), QSize(s(300), s(200)));
}
void TestKernel::densityAndTabOrderReachEveryDesignedControl()
{
    QFETCH(double, ppi);
    TProbeForm form;
    buildTestForm(&form, QJsonDocument(validDefinition()).toJson(), ppi);
    const int measured = QFontMetrics(form.client()->font()).height();
    const auto s = [measured](int v) { return platform::scaleByTextHeight(v, measured); };

    const QRect scaled(s(200), s(60), s(50), s(24));
    QCOMPARE(form.probe->designedRect(), scaled);
    QCOMPARE(form.probe->geometry(), scaled);
    QCOMPARE(form.probe->font().pixelSize(), s(20));

    // Made first, but second in the tab order: after Button1 (0), by its own.
    const auto nextTabStop = [](QWidget *from) {
        QWidget *w = from->nextInFocusChain();
        while (w != from && !(w->focusPolicy() & Qt::TabFocus))
            w = w->nextInFocusChain();
        return w;
    };
    auto *button = form.findChild<TButton *>("Button1");
    QCOMPARE(nextTabStop(button), static_cast<QWidget *>(form.probe));
    QCOMPARE(nextTabStop(form.probe), static_cast<QWidget *>(button));
}
void TestKernel::createFormEmptiesReferenceOnFailure_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("broken definition") << 0;
    QTest::newRow("no definition") << 1;
}
void TestKernel::createFormEmptiesReferenceOnFailure()
{
    QFETCH(int, which);
    const int windowsBefore = QApplication::topLevelWidgets().size();
    bool thrown = false;
    try {
        if (which == 0) {
            TBrokenForm *broken = reinterpret_cast<TBrokenForm *>(this);
            try {
                Application->CreateForm(broken);
            } catch (...) {
                QCOMPARE(broken, nullptr);
                throw;
            }
            QVERIFY(false);
        } else {
            TUndefinedForm *undefined = reinterpret_cast<TUndefinedForm *>(this);
            try {
                Application->CreateForm(undefined);
            } catch (...) {
                QCOMPARE(undefined, nullptr);
                throw;
            }
            QVERIFY(false);
        }
    } catch (const platform::DefinitionError &e) {
        thrown = true;
        QVERIFY2(QString(e.what()).startsWith(which == 0 ? "TBROKENFORM" : "TUNDEFINEDFORM"), e.what());
    }
    QVERIFY(thrown);
    QCOMPARE(QApplication::topLevelWidgets().size(), windowsBefore); // nothing half-built is left
    // Nor registered: with no main window, Run has nothing to show and
    // returns at once, without entering the loop.
    QTimer loopEntered;
    loopEntered.setSingleShot(true);
    connect(&loopEntered, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    loopEntered.start(0);
    QCOMPARE(Application->Run(), 0);
}
void TestKernel::createFormFreesWindowWhoseBuildingFails()
{
    const int windowsBefore = QApplication::topLevelWidgets().size();
    TOutOfMemoryForm *form = reinterpret_cast<TOutOfMemoryForm *>(this);
    bool thrown = false;
    try {
        Application->CreateForm(form);
    } catch (const std::bad_alloc &) {
        thrown = true;
    }
    QVERIFY(thrown);
    QCOMPARE(TOutOfMemoryForm::made, 1); // the failure came after the constructor
    QCOMPARE(form, nullptr);
    QCOMPARE(TOutOfMemoryForm::freed, 1); // the half-built window is gone
    QCOMPARE(QApplication::topLevelWidgets().size(), windowsBefore);
}
void TestKernel::errorInHandlerShowsBoxAndGoesOn()
{
    QJsonObject def = validDefinition();
    QJsonArray controls = def.value("controls").toArray();
    QJsonObject button = controls.at(1).toObject();
    button.insert("OnClick", "FailingClick");
    controls.replace(1, button);
    def.insert("controls", controls);
    TTestForm form;
    buildTestForm(&form, QJsonDocument(def).toJson(), 96);
    form.show();

    QStringList shown;
    // The message instead of the error box, which would wait for a click.
    platform::setErrorBox([&](const QString &message) { shown.append(message); });
    auto *failing = form.findChild<TButton *>("Button1");
    QTest::mouseClick(failing, Qt::LeftButton);
    QCOMPARE(shown, QStringList{"the handler failed"});

    // The loop goes on: the next command still runs.
    form.findChild<TMenuItem *>("N2")->trigger();
    QCOMPARE(form.clicks, 1);
    QTest::mouseClick(failing, Qt::LeftButton);
    QCOMPARE(shown.size(), 2);
    platform::setErrorBox([](const QString &message) { Application->ShowException(message); });
}
void TestKernel::closeHidesSecondaryAndKeepsIt_data()
{
    QTest::addColumn<bool>("byWindowSystem");
    QTest::newRow("Close") << false;
    QTest::newRow("the close box") << true; // the window system's close request
}
void TestKernel::closeHidesSecondaryAndKeepsIt()
{
    QFETCH(bool, byWindowSystem);
    TTestForm owner;
    buildTestForm(&owner, QJsonDocument(validDefinition()).toJson(), 96);
    auto *form = new TTestForm(&owner);
    buildTestForm(form, QJsonDocument(validDefinition()).toJson(), 96);
    QPointer<TTestForm> alive(form);
    form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->move(form->pos() + QPoint(7, 5)); // moved by the user
    const QRect placed = form->geometry();
    const WId native = form->winId();

    if (byWindowSystem)
        form->windowHandle()->close();
    else
        form->Close();
    // A window that deletes itself on close goes only once deferred deletes run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(alive, "the window was destroyed");
    QVERIFY(!form->isVisible());
    QCOMPARE(form->winId(), native); // its native window kept for the next Show

    form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QCOMPARE(form->geometry(), placed); // back where it was, not centred anew
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(alive);
}
void TestKernel::hiddenPopupKeepsOneFocusLinkAtMost()
{
    QWidget owner;
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QMenu menu;
    menu.addAction(QStringLiteral("пункт"));
    const char *signal = SIGNAL(focusObjectChanged(QObject*));
    for (int round = 0; round < 3; ++round) {
        menu.popup(owner.mapToGlobal(QPoint(5, 5)));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QWindow *window = menu.windowHandle();
        // What each unmatched activation leaves behind.
        for (int stale = 0; stale < 4; ++stale)
            QObject::connect(window, signal, qApp, SLOT(_q_updateFocusObject(QObject*)));
        QVERIFY(SignalPeek::links(window, signal) >= 4);
        menu.hide();
        QCOMPARE(SignalPeek::links(window, signal), QGuiApplication::focusWindow() == window ? 1 : 0);
    }
}
void TestKernel::keyboardSubmenuKeepsOneFocusLinkAtMost()
{
    // The fault itself, not links made by hand: Qt leaves one more at each
    // round. The submenu is still the focus window when it hides, so its one
    // link stays; it is the next hide that takes it. A workaround that cannot
    // relink says so, which fails here.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("_q_updateFocusObject")));
    QWidget owner;
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    const int links = qtfaults::focusLinksAfterKeyboardSubmenus(owner, 5);
    QVERIFY2(links >= 0, "the submenu could not be opened and closed from the keyboard");
    QVERIFY2(links <= 1, qPrintable(QStringLiteral("%1 links after five rounds").arg(links)));
}

TEXTBOOK_TEST_MAIN(TestKernel)
#include "tst_kernel.moc"
