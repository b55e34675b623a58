// Qt's faults that the platform works around, on plain Qt with none of the
// workarounds: each test fails once Qt no longer has its fault, or no longer
// has what the workaround relies on, and says which workaround can go.

#include "qtfaults.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QSet>
#include <QTest>

class TestQtFaults : public QObject
{
    Q_OBJECT
private slots:
    void keyboardSubmenuKeepsAFocusLinkWhenHidden();
    void focusLinksGoToTheSlotTheWorkaroundNames();
    void menuHandsTheStyleANewPaletteAtEveryPaint();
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

QTEST_MAIN(TestQtFaults)
#include "tst_qtfaults.moc"
