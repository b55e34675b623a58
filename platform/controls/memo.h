#pragma once

#include "controls/control.h"
#include "controls/lines.h"

#include <QColor>
#include <QPlainTextEdit>
#include <QWidget>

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
    // The text view, made now if the box has not been shown yet.
    QPlainTextEdit *view();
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
};
