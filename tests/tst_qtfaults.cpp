// Qt's faults that the platform works around, on plain Qt with none of the
// workarounds: each test fails once Qt no longer has its fault, or no longer
// has what the workaround relies on, and says which workaround can go.

#include "qtfaults.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QMetaObject>
#include <QStyleFactory>
#include <QSet>
#include <QTest>
#include <QtMath>

class TestQtFaults : public QObject
{
    Q_OBJECT
private slots:
    void keyboardSubmenuKeepsAFocusLinkWhenHidden();
    void focusLinksGoToTheSlotTheWorkaroundNames();
    void menuHandsTheStyleANewPaletteAtEveryPaint();
    void menuBarLowerEdgeBreaksWhereItemsEnd();
};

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
