#pragma once

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

class QWindow;

class TMenuItem;

// Anything that menu items can be added to.
class TMenuContainer
{
public:
    virtual ~TMenuContainer() = default;
    virtual void addItem(TMenuItem *item) = 0;
};

// The menu an entry with items of its own opens. From the keyboard, Left
// or Escape takes the focus back to that entry, which a screen reader is
// told (Qt moves its highlight there silently), and F10 closes the menu
// bar it was opened from, every menu with it.
class TSubmenu : public QMenu
{
    Q_OBJECT
public:
    explicit TSubmenu(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// A menu command, a submenu (once it has items of its own) or, with the
// caption "-", a separator line.
class TMenuItem : public QAction, public TMenuContainer
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
public:
    explicit TMenuItem(QObject *parent = nullptr);
    ~TMenuItem() override;

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    void addItem(TMenuItem *item) override;

signals:
    void OnClick();

private:
    QMenu *m_submenu = nullptr;
    QString m_caption;
};

// A window's menu bar. From the keyboard it is entered with
// enterKeyboardMode() (the window's menu key) and gives the focus back to
// where it was when a command runs or Escape leaves it; after a command that
// showed another window, once the user comes back to this one.
class TMainMenu : public QMenuBar, public TMenuContainer
{
    Q_OBJECT
public:
    explicit TMainMenu(QWidget *parent = nullptr);
    void addItem(TMenuItem *item) override;
    void enterKeyboardMode();
    // Closes the open menus and leaves the bar, as Escape on the bar does.
    void closeFromKeyboard();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void leaveKeyboardMode();
    void returnFocus(QWindow *focusWindow);
    QPointer<QWidget> m_returnFocus;
};

// A window's context menu.
class TPopupMenu : public QMenu, public TMenuContainer
{
    Q_OBJECT
public:
    explicit TPopupMenu(QWidget *parent = nullptr);
    void addItem(TMenuItem *item) override;
    // Opened from the keyboard: at the global point, inside its screen,
    // with its first entry highlighted, so that a reader says where the
    // keys are.
    void popupFromKeyboard(const QPoint &globalPos);
};
