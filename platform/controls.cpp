#include "controls.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QTextCursor>
#include <QWindow>

#include <algorithm>

void applyTFont(QWidget *widget, const TFont &font)
{
    widget->setFont(font.toQFont());
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(role, font.color);
    widget->setPalette(palette);
}

TButton::TButton(QWidget *parent)
    : TControl<QPushButton>(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QPushButton::clicked, this, &TButton::OnClick);
}

void TButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        animateClick();
        return;
    }
    QPushButton::keyPressEvent(event);
}

TLabel::TLabel(QWidget *parent)
    : TControl<QLabel>(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
}

void TLabel::setCaption(const QString &text)
{
    setText(text);
    contentChanged();
}

void TLabel::setWrap(bool on)
{
    setWordWrap(on);
    contentChanged();
}

void TLabel::setColor(const QColor &color)
{
    m_color = color;
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    setAutoFillBackground(true); // opaque
}

bool TLabel::event(QEvent *event)
{
    // A window's controls are shown before the window is mapped, and nothing
    // is painted before the events posted meanwhile are handled: the text is
    // laid out then, while the window manager puts the window up.
    if (event->type() == QEvent::Show && !m_shown) {
        m_shown = true;
        QMetaObject::invokeMethod(this, &TLabel::adjustToContent, Qt::QueuedConnection);
    }
    return QLabel::event(event);
}

void TLabel::adjustToContent()
{
    if (!m_shown)
        return;
    // The width is designed; the height follows the text.
    if (wordWrap())
        resize(m_designWidth, heightForWidth(m_designWidth));
    else
        resize(sizeHint());
}

TImage::TImage(QWidget *parent)
    : TControl<QWidget>(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TImage::setPicture(const TJPEGImage &picture)
{
    m_picture = picture;
    update();
}

void TImage::paintEvent(QPaintEvent *event)
{
    // At natural size from the corner, never scaled. Decoded as it is
    // painted: the picture is painted rarely, since the window's backing
    // store keeps it between paints, and is too big to keep decoded as well.
    QPainter painter(this);
    if (!m_picture.Draw(painter, event->rect()))
        update(); // damaged part way down: the next paint shows none of it
}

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
        menu.exec(event->globalPos());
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
    // the text round the caret at once.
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

namespace {
const char byteOrderMark[] = "\xEF\xBB\xBF";
}

TStrings TStrings::fromUtf8(const QByteArray &stored)
{
    TStrings strings;
    strings.m_stored = stored;
    return strings;
}

TStrings TStrings::fromText(const QString &text)
{
    // Stored so that text() gives it back whole.
    const QByteArray mark = text.startsWith(QChar(0xFEFF)) ? QByteArray(byteOrderMark) : QByteArray();
    return fromUtf8(mark + text.toUtf8() + '\n');
}

QString TStrings::text() const
{
    // fromUtf8 drops a leading byte order mark itself.
    QByteArrayView text(m_stored);
    if (text.endsWith('\n'))
        text.chop(1);
    return QString::fromUtf8(text);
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

TGroupBox::TGroupBox(QWidget *parent)
    : TControl<QGroupBox>(parent)
{
}

void TGroupBox::paintEvent(QPaintEvent *)
{
    // The classic etched frame with the caption set into its top edge, on
    // the window's own background.
    QPainter painter(this);
    const QFontMetrics fm(font());
    const int captionLeft = 8;
    const QRect caption(captionLeft, 0, fm.horizontalAdvance(title()) + 4, fm.height());
    const QRect frame = rect().adjusted(0, fm.height() / 2, -1, -1);
    const QColor dark = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    painter.setPen(dark);
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.setPen(light);
    painter.drawRect(frame.adjusted(1, 1, 0, 0));
    painter.fillRect(caption, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(caption, Qt::AlignCenter, title());
}

TRadioButton::TRadioButton(QWidget *parent)
    : TControl<QAbstractButton>(parent)
{
    setCheckable(true);
    setAutoExclusive(false); // the group's rules are ours, see select()
    // A later option lies over an earlier one (it takes the clicks where they
    // overlap) but draws no background, so no caption is cut by a neighbour.
    setFocusPolicy(Qt::ClickFocus); // a tab stop only once selected
}

QList<TRadioButton *> TRadioButton::group() const
{
    QList<TRadioButton *> options;
    for (QObject *sibling : parent()->children())
        if (auto *option = qobject_cast<TRadioButton *>(sibling))
            options.append(option);
    std::stable_sort(options.begin(), options.end(), [](TRadioButton *a, TRadioButton *b) {
        return a->m_tabOrder < b->m_tabOrder;
    });
    return options;
}

void TRadioButton::select()
{
    if (isChecked())
        return;
    for (TRadioButton *option : group()) {
        option->setChecked(option == this);
        option->setFocusPolicy(option == this ? Qt::StrongFocus : Qt::ClickFocus);
    }
    emit OnClick();
}

void TRadioButton::nextCheckState()
{
    // A click or Space selects; it never clears.
    select();
}

void TRadioButton::keyPressEvent(QKeyEvent *event)
{
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        step = -1;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        step = 1;
        break;
    default:
        QAbstractButton::keyPressEvent(event);
        return;
    }
    // Moved by the keyboard, so the focus mark shows from now on, as it
    // does after Tab.
    window()->setAttribute(Qt::WA_KeyboardFocusChange);
    const QList<TRadioButton *> options = group();
    const int here = int(options.indexOf(this));
    const int count = int(options.size());
    options.at(((here + step) % count + count) % count)->setFocus(Qt::OtherFocusReason);
}

QRect TRadioButton::indicatorRect() const
{
    const int w = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, this);
    const int h = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, this);
    return QRect(0, (height() - h) / 2, w, h);
}

bool TRadioButton::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

void TRadioButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = indicatorRect();
    option.state |= isChecked() ? QStyle::State_On : QStyle::State_Off;
    if (isDown())
        option.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_IndicatorRadioButton, &option, &painter, this);

    const int gap = style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, this);
    const QRect textArea = rect().adjusted(option.rect.right() + 1 + gap, 0, -1, 0);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | (m_wordWrap ? Qt::TextWordWrap : 0);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(textArea, flags, text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = painter.boundingRect(textArea, flags, text()).adjusted(-1, 0, 1, 0) & rect();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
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
    // focus window again, now or when the user returns to it.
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
