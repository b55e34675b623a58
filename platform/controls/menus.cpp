#include "controls/menus.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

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
        m_submenu = new QMenu;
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

void TMainMenu::keyPressEvent(QKeyEvent *event)
{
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
