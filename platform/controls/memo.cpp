#include "controls/memo.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTextCursor>

namespace {

// The text view of a box, with an edit menu a reader needs, in the
// program's language.
class MemoView : public QPlainTextEdit
{
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        QMenu menu(this);
        QAction *copy = menu.addAction(QStringLiteral("Копировать"), this, &QPlainTextEdit::copy);
        copy->setEnabled(textCursor().hasSelection());
        menu.addAction(QStringLiteral("Выделить всё"), this, &QPlainTextEdit::selectAll);
        QPoint at = event->globalPos();
        if (event->reason() == QContextMenuEvent::Keyboard) {
            // From the keyboard the menu hangs below the caret rather than
            // over it, and opens on its first entry that can be chosen, as
            // the first Down would, so that a reader announces it.
            at = viewport()->mapToGlobal(cursorRect().bottomLeft() + QPoint(0, 1));
            QMetaObject::invokeMethod(
                &menu,
                [&menu] {
                    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
                    QCoreApplication::sendEvent(&menu, &down);
                },
                Qt::QueuedConnection);
        }
        menu.exec(at);
    }
};

} // namespace

TMemo::TMemo(QWidget *parent)
    : TControl<QWidget>(parent)
{
    // A tab stop from the start; the view takes the focus for it once made.
    setFocusPolicy(Qt::StrongFocus);
}

QPlainTextEdit *TMemo::view()
{
    if (m_view)
        return m_view;
    // Made inside the box, it takes the box's font, colours and size.
    m_view = new MemoView(this);
    m_view->setGeometry(rect());
    m_view->setTabChangesFocus(true);
    m_view->setUndoRedoEnabled(false);
    // The view is what a screen reader reads: the name moves to it, and the
    // box around it stays an unnamed part of the window.
    m_view->setAccessibleName(accessibleName());
    setAccessibleName(QString());
    applyReadOnly();
    applyWordWrap();
    applyScrollBars();
    // Straight into the document: the view's own setPlainText also lays out
    // the text round the caret at once. (tst_qtfaults fails once it no
    // longer does.)
    m_view->document()->setPlainText(m_lines.text());
    m_lines = TStrings();
    // The view's caret went along with the text to its end; a reader's
    // first key moves from the start.
    m_view->setTextCursor(QTextCursor(m_view->document()));
    const bool hadFocus = hasFocus();
    setFocusProxy(m_view);
    if (hadFocus)
        m_view->setFocus();
    return m_view;
}

TStrings TMemo::lines() const
{
    return m_view ? TStrings::fromText(m_view->toPlainText()) : m_lines;
}

void TMemo::setLines(const TStrings &lines)
{
    if (m_view)
        m_view->document()->setPlainText(lines.text());
    else
        m_lines = lines;
}

void TMemo::setColor(const QColor &color)
{
    m_color = color;
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

void TMemo::setReadOnly(bool on)
{
    m_readOnly = on;
    applyReadOnly();
}

void TMemo::applyReadOnly()
{
    if (!m_view)
        return;
    m_view->setReadOnly(m_readOnly);
    if (m_readOnly)
        m_view->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    else
        m_view->setTextInteractionFlags(Qt::TextEditorInteraction);
}

void TMemo::setWordWrap(bool on)
{
    m_wordWrap = on;
    applyWordWrap();
}

void TMemo::applyWordWrap()
{
    if (m_view)
        m_view->setLineWrapMode(m_wordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::setScrollBars(ScrollStyle style)
{
    m_scrollBars = style;
    applyScrollBars();
}

void TMemo::applyScrollBars()
{
    if (!m_view)
        return;
    // A bar that is asked for is always there, as in a classic text box;
    // without one the box still scrolls with the caret and the mouse.
    const bool vertical = m_scrollBars == ssVertical || m_scrollBars == ssBoth;
    const bool horizontal = m_scrollBars == ssHorizontal || m_scrollBars == ssBoth;
    m_view->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_view->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

bool TMemo::event(QEvent *event)
{
    if (event->type() == QEvent::Show && !m_view)
        view()->show();
    return TControl<QWidget>::event(event);
}

void TMemo::resizeEvent(QResizeEvent *event)
{
    if (m_view)
        m_view->setGeometry(rect());
    TControl<QWidget>::resizeEvent(event);
}
