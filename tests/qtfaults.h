#pragma once

// The faults of Qt's that the platform works around, made to happen: shared
// by the tests of each workaround (tests/platform, with the workarounds in
// place) and the tests that Qt still has the fault (tst_qtfaults, without).

#include <QColor>
#include <QList>
#include <QMenu>
#include <QPair>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace qtfaults {

// Qt's own style, noting the palette of every arrow it is asked to draw.
class ArrowRecorder : public QProxyStyle
{
public:
    ArrowRecorder() : QProxyStyle(QStringLiteral("Fusion")) {}
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element == PE_IndicatorArrowRight)
            arrows.append({option->palette.cacheKey(), option->palette.windowText().color()});
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    mutable QList<QPair<qint64, QColor>> arrows;
};

// Paints, through the style given, a menu of two submenu items with the first
// highlighted, `paints` times.
inline void paintMenuWithHighlightedSubmenu(QStyle *style, int paints)
{
    QMenu menu;
    menu.setStyle(style);
    QMenu *first = menu.addMenu(QStringLiteral("первое"));
    first->addAction(QStringLiteral("а"));
    menu.addMenu(QStringLiteral("второе"))->addAction(QStringLiteral("б"));
    menu.setActiveAction(first->menuAction());
    QPixmap canvas(menu.sizeHint());
    for (int paint = 0; paint < paints; ++paint)
        menu.render(&canvas);
}

// The number of links to a signal of any object (a protected count).
struct SignalPeek : QObject
{
    static int links(const QObject *object, const char *signal)
    {
        return (object->*(&SignalPeek::receivers))(signal);
    }
};

inline const char *focusObjectChanged()
{
    return SIGNAL(focusObjectChanged(QObject*));
}

// Pops up a menu over `owner`, opens its submenu from the keyboard and closes
// both with Escape, `rounds` times. Returns the links of the submenu window's
// focus changes after the last round, when it is hidden and not the focus
// window: Qt means none to be left.
inline int focusLinksAfterKeyboardSubmenus(QWidget &owner, int rounds)
{
    QMenu menu;
    menu.addAction(QStringLiteral("пункт"));
    QMenu *submenu = menu.addMenu(QStringLiteral("ещё"));
    submenu->addAction(QStringLiteral("подпункт"));
    for (int round = 0; round < rounds; ++round) {
        menu.popup(owner.mapToGlobal(QPoint(5, 5)));
        if (!QTest::qWaitForWindowExposed(&menu))
            return -1;
        QTest::keyClick(&menu, Qt::Key_Down);
        QTest::keyClick(&menu, Qt::Key_Down);
        QTest::keyClick(&menu, Qt::Key_Right);
        if (!QTest::qWaitForWindowExposed(submenu))
            return -1;
        QTest::keyClick(submenu, Qt::Key_Escape);
        QTest::keyClick(&menu, Qt::Key_Escape);
        QTest::qWait(10);
    }
    if (submenu->isVisible() || QGuiApplication::focusWindow() == submenu->windowHandle())
        return -1;
    return SignalPeek::links(submenu->windowHandle(), focusObjectChanged());
}

} // namespace qtfaults
