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
};
