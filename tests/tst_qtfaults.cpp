// Qt's faults that the platform works around, on plain Qt with none of the
// workarounds: each test fails once Qt no longer has its fault, or no longer
// has what the workaround relies on, and says which workaround can go.

#include "qtfaults.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QStyleFactory>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QThreadPool>
#include <QtMath>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <functional>

class TestQtFaults : public QObject
{
    Q_OBJECT
private slots:
    void keyboardSubmenuKeepsAFocusLinkWhenHidden();
    void focusLinksGoToTheSlotTheWorkaroundNames();
    void menuHandsTheStyleANewPaletteAtEveryPaint();
    void settingAViewsTextLaysItOut_data();
    void settingAViewsTextLaysItOut();
    void aHiddenWindowsLabelIsPolishedThoughNeverShown();
    void aCallQueuedAtAShowRunsBeforeThePaint();
    void focusGivenInAWindowThatIsNotTheFocusWindowActivatesIt();
    // First of those that start threads: the C library would otherwise
    // give the thread a cached stack of one that ended.
    void aPoolTaskWhoseThreadCannotStartIsNeverRun_data();
    void aPoolTaskWhoseThreadCannotStartIsNeverRun();
    void pictureScalingRunsOnTheGlobalPool();
    void poolThreadsTakeTheDefaultStack();
    void menuBarLowerEdgeBreaksWhereItemsEnd();
};

namespace {

// The blocks of a document that have been laid out (have lines).
int laidOutBlocks(const QTextDocument *document)
{
    int laidOut = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        laidOut += block.layout() && block.layout()->lineCount() > 0;
    return laidOut;
}

// The threads of this process that Qt's thread pools started.
int pooledThreads()
{
    int pooled = 0;
    for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        pooled += name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "Thread (pooled)";
    }
    return pooled;
}

int threads()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

// The size of the address space now, in bytes.
rlim_t addressSpace()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return rlim_t(statm.readAll().split(' ').value(0).toULongLong()) * rlim_t(sysconf(_SC_PAGESIZE));
}

void swallow(QtMsgType, const QMessageLogContext &, const QString &) {}

// The events a widget receives, in order; onFirstShow is called at its
// first Show event, before the widget handles it.
class EventRecorder : public QObject
{
public:
    explicit EventRecorder(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !seen.contains(QEvent::Show) && onFirstShow)
            onFirstShow();
        seen.append(event->type());
        return false;
    }
    QList<QEvent::Type> seen;
    std::function<void()> onFirstShow;
};

// Pools whose task waits for a thread that never started: kept, as their
// destructor would wait for ever.
QList<QThreadPool *> stuckPools;

} // namespace

void TestQtFaults::keyboardSubmenuKeepsAFocusLinkWhenHidden()
{
    QWidget owner;
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    const int rounds = 3;
    const int links = qtfaults::focusLinksAfterKeyboardSubmenus(owner, rounds);
    QVERIFY2(links >= 0, "the submenu could not be opened and closed from the keyboard");
    if (links == 0)
        QFAIL("Qt no longer leaves a focus link behind on a hidden submenu opened from the keyboard: "
              "relinkHiddenPopup in platform/kernel/application.cpp can go");
    // One left by each round: the fault the workaround is for, as it was.
    QCOMPARE(links, rounds);
}

void TestQtFaults::focusLinksGoToTheSlotTheWorkaroundNames()
{
    QVERIFY2(QGuiApplication::staticMetaObject.indexOfSlot("_q_updateFocusObject(QObject*)") >= 0,
             "Qt no longer has the slot _q_updateFocusObject(QObject*): relinkHiddenPopup in "
             "platform/kernel/application.cpp relinks nothing, and must follow Qt or go");
}

void TestQtFaults::menuHandsTheStyleANewPaletteAtEveryPaint()
{
    qtfaults::ArrowRecorder recorder;
    const int paints = 5;
    qtfaults::paintMenuWithHighlightedSubmenu(&recorder, paints);
    QCOMPARE(recorder.arrows.size(), 2 * paints);
    QSet<qint64> identities;
    for (const auto &arrow : recorder.arrows)
        identities.insert(arrow.first);
    // Two palettes at most (the highlighted item's and the other's) when
    // each is handed over as it is.
    if (identities.size() <= 2)
        QFAIL("Qt's menus no longer hand the style a new palette at every paint of a highlighted "
              "submenu item: the arrow palette cache in platform/styles/style.cpp can go");
    // A new one for the highlighted arrow at every paint, the other's kept.
    QCOMPARE(identities.size(), paints + 1);
}

void TestQtFaults::settingAViewsTextLaysItOut_data()
{
    QTest::addColumn<bool>("throughTheDocument");
    QTest::newRow("the view's setPlainText") << false;
    QTest::newRow("the document's setPlainText") << true;
}

void TestQtFaults::settingAViewsTextLaysItOut()
{
    QFETCH(bool, throughTheDocument);
    QPlainTextEdit view;
    view.resize(200, 100);
    QString text;
    for (int line = 0; line < 100; ++line)
        text += QStringLiteral("строка %1, длинная настолько, что переносится в узком окне\n").arg(line);
    if (throughTheDocument) {
        view.document()->setPlainText(text);
        QVERIFY2(laidOutBlocks(view.document()) == 0,
                 "setting a document's text lays it out too: TMemo's setting of its text through "
                 "the document, in platform/controls/memo.cpp, buys nothing and can go");
        return;
    }
    view.setPlainText(text);
    QEXPECT_FAIL("", "QPlainTextEdit::setPlainText lays out the text round the caret at once", Abort);
    QVERIFY2(laidOutBlocks(view.document()) == 0,
             "QPlainTextEdit::setPlainText no longer lays out the text at once: TMemo's setting of "
             "its text through the document, in platform/controls/memo.cpp, can go");
}

void TestQtFaults::aHiddenWindowsLabelIsPolishedThoughNeverShown()
{
    // A window built hidden under the main window, which is shown.
    QWidget main;
    auto *hidden = new QWidget(&main, Qt::Window);
    auto *label = new QLabel(QStringLiteral("метка"), hidden);
    EventRecorder events(label);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QCoreApplication::processEvents();
    QVERIFY(!label->isVisible());
    QEXPECT_FAIL("", "a widget is polished when a window over it is shown, and at the first event "
                 "loop after it is made, shown or not", Abort);
    QVERIFY2(!events.seen.contains(QEvent::Polish),
             "Qt no longer polishes a widget that is not shown: TLabel in "
             "platform/controls/label.cpp can lay out at its polish, and its wait for its first "
             "show can go");
}

void TestQtFaults::aCallQueuedAtAShowRunsBeforeThePaint()
{
    QWidget window;
    auto *label = new QLabel(QStringLiteral("метка"), &window);
    EventRecorder events(label);
    // At the label's first show, as TLabel does: a call queued, noted as
    // QEvent::User when it runs.
    events.onFirstShow = [&] {
        QMetaObject::invokeMethod(label, [&] { events.seen.append(QEvent::User); }, Qt::QueuedConnection);
    };
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(events.seen.contains(QEvent::Paint));
    const qsizetype queued = events.seen.indexOf(QEvent::User);
    const qsizetype painted = events.seen.indexOf(QEvent::Paint);
    QVERIFY2(queued >= 0 && queued < painted,
             "Qt paints a label before it handles the events posted at its show: TLabel's queued "
             "layout in platform/controls/label.cpp shows it at its old size first; lay it out at "
             "the show itself");
}

void TestQtFaults::focusGivenInAWindowThatIsNotTheFocusWindowActivatesIt()
{
    QWidget window;
    auto *first = new QPushButton(QStringLiteral("первая"), &window);
    auto *second = new QPushButton(QStringLiteral("вторая"), &window);
    second->move(0, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    // A menu over the window is the focus window, as the menu bar's is when
    // a command is chosen; the window stays the widgets' active window.
    QMenu menu;
    menu.addAction(QStringLiteral("пункт"));
    menu.popup(window.mapToGlobal(QPoint(5, 5)));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QTRY_VERIFY(QGuiApplication::focusWindow() == menu.windowHandle());
    QCOMPARE(QApplication::activeWindow(), &window);

    second->setFocus();
    QCoreApplication::processEvents();
    QCOMPARE(window.focusWidget(), second);
    QVERIFY(menu.isVisible());
    QEXPECT_FAIL("", "a widget taking the focus has Qt ask for its window to be activated", Abort);
    QVERIFY2(QGuiApplication::focusWindow() == menu.windowHandle(),
             "Qt no longer activates a window whose widget takes the focus while another window is "
             "the focus window: TMainMenu's wait for its window to be the focus window again "
             "(leaveKeyboardMode in platform/controls/menus.cpp) can go");
}

void TestQtFaults::pictureScalingRunsOnTheGlobalPool()
{
    // The global pool holds two threads at most here, kept for the count.
    QThreadPool *pool = QThreadPool::globalInstance();
    const int maxThreads = pool->maxThreadCount();
    const int expiry = pool->expiryTimeout();
    pool->setMaxThreadCount(2);
    pool->setExpiryTimeout(-1);
    const int before = pooledThreads();
    QImage picture(1200, 1800, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QImage scaled = picture.scaled(600, 900, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const int started = pooledThreads() - before;
    pool->setMaxThreadCount(maxThreads);
    pool->setExpiryTimeout(expiry);
    QVERIFY(!scaled.isNull());
    QVERIFY2(started > 0 || before > 0,
             "Qt no longer scales pictures on pool threads: smallPoolStacksUnderLimit in "
             "platform/system/memory.cpp can go");
    QVERIFY2(before + started <= 2,
             "Qt scales pictures on a pool other than the global one: smallPoolStacksUnderLimit in "
             "platform/system/memory.cpp must make that pool's stacks small");
}

void TestQtFaults::poolThreadsTakeTheDefaultStack()
{
    QThreadPool *pool = QThreadPool::globalInstance();
    QCOMPARE(pool->stackSize(), 0u);
    size_t stack = 0;
    pool->start([&stack] {
        pthread_attr_t attributes;
        if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
            pthread_attr_getstacksize(&attributes, &stack);
            pthread_attr_destroy(&attributes);
        }
    });
    pool->waitForDone();
    QVERIFY(stack > 0);
    // 1 MB is what the workaround gives them.
    QEXPECT_FAIL("", "a pool thread reserves the process's default stack, 8 MB", Abort);
    QVERIFY2(stack <= 1u << 20,
             qPrintable(QStringLiteral("Qt's pool threads no longer reserve the default stack (%1 "
                                       "bytes now): smallPoolStacksUnderLimit in "
                                       "platform/system/memory.cpp can go").arg(stack)));
}

void TestQtFaults::aPoolTaskWhoseThreadCannotStartIsNeverRun_data()
{
    QTest::addColumn<uint>("stackSize");
    QTest::newRow("default stack") << 0u;
    QTest::newRow("1 MB stack") << (1u << 20);
}

void TestQtFaults::aPoolTaskWhoseThreadCannotStartIsNeverRun()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the sanitizer's own mappings fail under an address-space limit");
#endif
    QFETCH(uint, stackSize);
    // A pool of its own: its destructor would wait for a task that never runs.
    auto *pool = new QThreadPool;
    pool->setStackSize(stackSize);
    std::atomic<bool> *ran = new std::atomic<bool>(false);
    const int threadsBefore = threads();
    // Room for a small stack, not for a default one; back to no limit at once.
    rlimit limit{};
    QVERIFY(getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur == RLIM_INFINITY);
    const rlimit lowered{addressSpace() + (4u << 20), limit.rlim_max};
    const QtMessageHandler handler = qInstallMessageHandler(swallow);
    QVERIFY(setrlimit(RLIMIT_AS, &lowered) == 0);
    pool->start([ran] { *ran = true; });
    setrlimit(RLIMIT_AS, &limit);
    qInstallMessageHandler(handler);

    if (stackSize) {
        // The workaround's size: the thread starts and the task runs.
        pool->waitForDone();
        QVERIFY2(*ran, "a pool thread with a 1 MB stack could not start under the limit");
        delete pool;
        delete ran;
        return;
    }
    QVERIFY2(threads() == threadsBefore, "the pool's thread started under the limit: nothing is observed");
    stuckPools.append(pool);
    QEXPECT_FAIL("default stack", "the task of a thread that could not start is held by it, "
                 "counted as running, for ever", Abort);
    QVERIFY2(*ran || pool->activeThreadCount() == 0,
             "Qt's pool no longer holds the task of a thread that could not start: "
             "smallPoolStacksUnderLimit in platform/system/memory.cpp can go");
}

void TestQtFaults::menuBarLowerEdgeBreaksWhereItemsEnd()
{
    // Qt's own style and menu bar at 1.5 device pixels a logical one.
    QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    QMenuBar bar;
    bar.setStyle(fusion);
    for (const char *caption : {"first", "second", "third"})
        bar.addAction(QString::fromLatin1(caption));
    bar.resize(400, bar.sizeHint().height());
    const qreal ratio = 1.5;
    QImage image(QSize(600, qCeil(bar.height() * ratio)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    bar.render(&image);
    delete fusion;
    // The lowest row with anything but the window colour is the edge.
    const QRgb window = bar.palette().color(QPalette::Window).rgb();
    int edge = -1;
    for (int y = image.height() - 1; y >= 0 && edge < 0; --y)
        for (int x = 0; x < image.width() && edge < 0; ++x)
            if (QColor(image.pixel(x, y)).rgb() != window)
                edge = y;
    QVERIFY(edge >= 0);
    int breaks = 0;
    for (int x = 0; x < image.width(); ++x)
        breaks += image.pixel(x, edge) != image.pixel(0, edge);
    if (breaks == 0)
        QFAIL("Qt's menu bar no longer breaks its lower edge where its items end at 1.5: "
              "TStyle::drawControl's redrawing of the edge in platform/styles/style.cpp can go");
}

QTEST_MAIN(TestQtFaults)
#include "tst_qtfaults.moc"
