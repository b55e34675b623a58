#include "controls/menus.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace {

// The menu or menu bar that holds the entry a menu opens from.
QWidget *ownerOf(QMenu *menu)
{
    QAction *entry = menu->menuAction();
    for (QObject *o : entry->associatedObjects())
        if (auto *w = qobject_cast<QWidget *>(o); w && w != menu && w->actions().contains(entry))
            return w;
    return nullptr;
}

// The menu bar a menu was opened from, through its parent menus.
TMainMenu *menuBarOf(QMenu *menu)
{
    QWidget *owner = ownerOf(menu);
    for (int depth = 0; owner && depth < 16; ++depth) {
        if (auto *bar = qobject_cast<TMainMenu *>(owner))
            return bar;
        auto *parentMenu = qobject_cast<QMenu *>(owner);
        owner = parentMenu ? ownerOf(parentMenu) : nullptr;
    }
    return nullptr;
}

} // namespace

TSubmenu::TSubmenu(QWidget *parent)
    : QMenu(parent)
{
}

void TSubmenu::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::NoModifier) {
        if (TMainMenu *bar = menuBarOf(this)) {
            bar->closeFromKeyboard();
            return;
        }
    }
    const bool leaving = event->key() == Qt::Key_Left || event->key() == Qt::Key_Escape;
    QMenu::keyPressEvent(event);
    if (!leaving || isVisible())
        return;
    // Back on the entry this menu opened from, where Qt moved no focus.
    QWidget *owner = ownerOf(this);
    auto *parentMenu = qobject_cast<QMenu *>(owner);
    if (!parentMenu || !parentMenu->isVisible() || parentMenu->activeAction() != menuAction())
        return;
    QAccessibleEvent focus(parentMenu, QAccessible::Focus);
    focus.setChild(int(parentMenu->actions().indexOf(menuAction())));
    QAccessible::updateAccessibility(&focus);
}

TMenuItem::TMenuItem(QObject *parent)
    : QAction(parent)
{
    connect(this, &QAction::triggered, this, &TMenuItem::OnClick);
}

TMenuItem::~TMenuItem()
{
    delete m_submenu;
}

void TMenuItem::setCaption(const QString &caption)
{
    // "-" makes a separator line, which shows no text.
    const bool separator = caption == QLatin1String("-");
    setSeparator(separator);
    setText(separator ? QString() : caption);
    m_caption = caption;
}

void TMenuItem::addItem(TMenuItem *item)
{
    if (!m_submenu) {
        m_submenu = new TSubmenu;
        m_submenu->setTitle(text());
        setMenu(m_submenu);
    }
    m_submenu->addAction(item);
}

TMainMenu::TMainMenu(QWidget *parent)
    : QMenuBar(parent)
{
    connect(this, &QMenuBar::triggered, this, &TMainMenu::leaveKeyboardMode);
}

void TMainMenu::enterKeyboardMode()
{
    if (actions().isEmpty())
        return;
    if (!hasFocus())
        m_returnFocus = QApplication::focusWidget();
    setFocus(Qt::MenuBarFocusReason);
    setActiveAction(actions().constFirst());
}

void TMainMenu::leaveKeyboardMode()
{
    // Qt asks the window system to activate a window whose widget takes the
    // focus while another window (the menu, or one a command has just
    // shown) is the focus window: the shown window would be pushed back
    // behind this one. So the focus goes back only once this window is the
    // focus window again, now or when the user returns to it. (tst_qtfaults
    // fails once Qt no longer asks.)
    if (QGuiApplication::focusWindow() == window()->windowHandle())
        returnFocus(QGuiApplication::focusWindow());
    else
        connect(qApp, &QGuiApplication::focusWindowChanged, this, &TMainMenu::returnFocus,
                Qt::UniqueConnection);
}

void TMainMenu::returnFocus(QWindow *focusWindow)
{
    if (focusWindow != window()->windowHandle())
        return;
    disconnect(qApp, &QGuiApplication::focusWindowChanged, this, &TMainMenu::returnFocus);
    // The window's focus widget, not hasFocus(): the window may not be
    // active for the widgets yet.
    if (window()->focusWidget() == this && m_returnFocus)
        m_returnFocus->setFocus(Qt::MenuBarFocusReason);
    m_returnFocus = nullptr;
}

void TMainMenu::closeFromKeyboard()
{
    while (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
        menu->close();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QMenuBar::keyPressEvent(&escape);
    leaveKeyboardMode();
}

void TMainMenu::keyPressEvent(QKeyEvent *event)
{
    // F10 on the open bar closes it, as the key that opened it.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::NoModifier) {
        closeFromKeyboard();
        return;
    }
    QMenuBar::keyPressEvent(event);
    if (!activeAction())
        leaveKeyboardMode(); // Escape on the bar itself
}

void TMainMenu::addItem(TMenuItem *item)
{
    addAction(item);
}

TPopupMenu::TPopupMenu(QWidget *parent)
    : QMenu(parent)
{
}

void TPopupMenu::addItem(TMenuItem *item)
{
    addAction(item);
}

void TPopupMenu::popupFromKeyboard(const QPoint &globalPos)
{
    QPoint pos = globalPos;
    if (QScreen *screen = QGuiApplication::screenAt(globalPos)) {
        const QRect area = screen->availableGeometry();
        const QSize size = sizeHint();
        pos.setX(std::max(area.left(), std::min(pos.x(), area.right() + 1 - size.width())));
        pos.setY(std::max(area.top(), std::min(pos.y(), area.bottom() + 1 - size.height())));
    }
    popup(pos);
    // As the first Down would: setActiveAction() would also open the
    // entry's submenu, where a key only highlights it.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &down);
}
