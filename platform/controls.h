#pragma once

#include "font.h"
#include "jpeg.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

// The controls a window definition may name. Each one publishes the
// definition's properties (Left, Caption, Font, OnClick, ...) to the loader
// through Qt's meta-object system; the logic they share lives in TControl.

// Applies a definition font (face, height, style and colour) to a widget.
void applyTFont(QWidget *widget, const TFont &font);

// What the form tells each control once its definition is read.
class TLoadable
{
public:
    virtual ~TLoadable() = default;
    // Every property is set: a control whose size follows its content
    // computes it now, once, rather than at each property.
    virtual void Loaded() = 0;
};

// The designed box every visual control publishes (moc expands it).
#define T_CONTROL_GEOMETRY                                                                          \
    Q_PROPERTY(int Left READ x WRITE setLeft)                                                       \
    Q_PROPERTY(int Top READ y WRITE setTop)                                                         \
    Q_PROPERTY(int Width READ width WRITE setWidth)                                                 \
    Q_PROPERTY(int Height READ height WRITE setHeight)

// Designed geometry and an own font, shared by every visual control.
// A template over the Qt widget it extends; the subclasses declare the
// properties, since moc does not read templates.
template <class Base>
class TControl : public Base, public TLoadable
{
public:
    using Base::Base;

    void Loaded() override
    {
        m_loading = false;
        adjustToContent();
    }

    void setLeft(int v) { Base::move(v, Base::y()); }
    void setTop(int v) { Base::move(Base::x(), v); }
    void setWidth(int v)
    {
        m_designWidth = v;
        Base::resize(v, Base::height());
        contentChanged();
    }
    void setHeight(int v)
    {
        Base::resize(Base::width(), v);
        contentChanged();
    }

    TFont tfont() const { return m_font; }
    void setTFont(const TFont &font)
    {
        m_font = font;
        applyTFont(this, font);
        contentChanged();
    }

protected:
    // Something the control's own size may follow has changed.
    void contentChanged()
    {
        if (!m_loading)
            adjustToContent();
    }
    virtual void adjustToContent() {}

    bool m_loading = true;
    TFont m_font;
    // The width the definition gives; a wrapping label keeps it whatever its text.
    int m_designWidth = 0;
};

// A push button. Space presses it (Qt's way) and so does Enter, as the
// textbook's keyboard rules ask.
class TButton : public TControl<QPushButton>
{
    Q_OBJECT
    T_CONTROL_GEOMETRY
    Q_PROPERTY(TFont Font READ tfont WRITE setTFont)
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(int TabOrder MEMBER m_tabOrder)
public:
    explicit TButton(QWidget *parent = nullptr);

signals:
    void OnClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_tabOrder = -1;
};

// A text label. With WordWrap on it wraps inside its width and its height
// follows the wrapped text, so it grows downward and is never cut.
class TLabel : public TControl<QLabel>
{
    Q_OBJECT
    T_CONTROL_GEOMETRY
    Q_PROPERTY(TFont Font READ tfont WRITE setTFont)
    Q_PROPERTY(QString Caption READ text WRITE setCaption)
    Q_PROPERTY(bool WordWrap READ wordWrap WRITE setWrap)
    Q_PROPERTY(QColor Color READ color WRITE setColor)
public:
    explicit TLabel(QWidget *parent = nullptr);

    void setCaption(const QString &text);
    void setWrap(bool on);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

protected:
    // The wrapped text is laid out once the label is first shown, before it
    // is painted, not while a hidden window is built, nor when the main
    // window's polish reaches into the hidden windows under it; after that
    // at every change.
    bool event(QEvent *event) override;
    void adjustToContent() override;

private:
    QColor m_color;
    bool m_shown = false;
};

// A picture box: draws its picture at natural size from its top-left corner.
class TImage : public TControl<QWidget>
{
    Q_OBJECT
    T_CONTROL_GEOMETRY
    Q_PROPERTY(TJPEGImage Picture READ picture WRITE setPicture)
    // What the picture shows, for a reader who cannot see it.
    Q_PROPERTY(QString AccessibleName READ accessibleName WRITE setAccessibleName)
    Q_PROPERTY(QString AccessibleDescription READ accessibleDescription WRITE setAccessibleDescription)
public:
    explicit TImage(QWidget *parent = nullptr);

    TJPEGImage picture() const { return m_picture; }
    void setPicture(const TJPEGImage &picture);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TJPEGImage m_picture;
};

// The lines of a text box as its definition gives them: UTF-8 text, one
// stored line per line. Kept as the bytes it was read from (in place, in
// the program's own image) and decoded only when the lines are needed,
// which for a text box is its first show.
class TStrings
{
public:
    TStrings() = default;
    // From valid UTF-8 as a text file stores it: a final line break ends the
    // last line rather than starting one more, and a leading byte order
    // mark is no part of the text.
    static TStrings fromUtf8(const QByteArray &stored);
    static TStrings fromText(const QString &text);

    // The lines joined by line breaks.
    QString text() const;
    QStringList toStringList() const { return text().split(QLatin1Char('\n')); }

private:
    QByteArray m_stored;
};
Q_DECLARE_METATYPE(TStrings)

// A multi-line text box showing a list of lines: each stored line starts a
// new line, long ones wrap at word boundaries. Read-only here means the
// caret moves and text can be selected and copied, but nothing typed,
// deleted, cut or pasted changes it.
//
// The box holds its properties from the start; the view that shows and
// scrolls the text, with its document and caret, is made when the box is
// first shown (or first asked for), as a window's native part is: a hidden
// window needs none of it, and a text view is the costliest control there
// is to make. It fills the box, takes the focus for it, and stays until the
// end, so the scroll position, caret and selection outlive hiding.
class TMemo : public TControl<QWidget>
{
    Q_OBJECT
    T_CONTROL_GEOMETRY
    Q_PROPERTY(TFont Font READ tfont WRITE setTFont)
    Q_PROPERTY(QColor Color READ color WRITE setColor)
    Q_PROPERTY(TStrings Lines READ lines WRITE setLines)
    Q_PROPERTY(bool ReadOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(bool WordWrap READ wordWrap WRITE setWordWrap)
    Q_PROPERTY(ScrollStyle ScrollBars READ scrollBars WRITE setScrollBars)
    Q_PROPERTY(int TabOrder MEMBER m_tabOrder)
public:
    enum ScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
    Q_ENUM(ScrollStyle)

    explicit TMemo(QWidget *parent = nullptr);

    // The text view, made now if the box has not been shown yet.
    QPlainTextEdit *view();
    bool hasView() const { return m_view != nullptr; }

    TStrings lines() const;
    void setLines(const TStrings &lines);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool on);
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool on);
    ScrollStyle scrollBars() const { return m_scrollBars; }
    void setScrollBars(ScrollStyle style);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyReadOnly();
    void applyWordWrap();
    void applyScrollBars();

    QPlainTextEdit *m_view = nullptr;
    // The lines until the view takes them.
    TStrings m_lines;
    QColor m_color;
    bool m_readOnly = false;
    bool m_wordWrap = true;
    ScrollStyle m_scrollBars = ssNone;
    int m_tabOrder = -1;
};

// A captioned group frame; the controls it holds are placed relative to it.
class TGroupBox : public TControl<QGroupBox>
{
    Q_OBJECT
    T_CONTROL_GEOMETRY
    Q_PROPERTY(TFont Font READ tfont WRITE setTFont)
    Q_PROPERTY(QString Caption READ title WRITE setTitle)
    Q_PROPERTY(int TabOrder MEMBER m_tabOrder)
public:
    explicit TGroupBox(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_tabOrder = -1;
};

// One of a group of mutually exclusive options: a round mark and a caption
// that wraps at word boundaries, centred vertically in the option's height.
// Selecting the option that is already selected does nothing; otherwise it
// is marked, the other options of its group are cleared, it becomes the
// group's only tab stop, and then OnClick runs. The arrow keys move the
// focus between the options, round the ends; Space selects.
class TRadioButton : public TControl<QAbstractButton>
{
    Q_OBJECT
    T_CONTROL_GEOMETRY
    Q_PROPERTY(TFont Font READ tfont WRITE setTFont)
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(bool WordWrap MEMBER m_wordWrap)
    Q_PROPERTY(int TabOrder MEMBER m_tabOrder)
public:
    explicit TRadioButton(QWidget *parent = nullptr);

    void select();
    QList<TRadioButton *> group() const;

signals:
    void OnClick();

protected:
    void nextCheckState() override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QRect indicatorRect() const;
    bool m_wordWrap = false;
    int m_tabOrder = -1;
};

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
    QMenu *submenu() const { return m_submenu; }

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
