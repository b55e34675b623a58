#include "controls.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>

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

void TLabel::contentChanged()
{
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

void TImage::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void TImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_picture);
}

TMemo::TMemo(QWidget *parent)
    : TControl<QPlainTextEdit>(parent)
{
    setTabChangesFocus(true);
    setUndoRedoEnabled(false);
    setScrollBars(ssNone);
}

QStringList TMemo::lines() const
{
    return toPlainText().split(QLatin1Char('\n'));
}

void TMemo::setLines(const QStringList &lines)
{
    setPlainText(lines.join(QLatin1Char('\n')));
}

void TMemo::setColor(const QColor &color)
{
    m_color = color;
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

void TMemo::setScrollBars(ScrollStyle style)
{
    m_scrollBars = style;
    // A bar that is asked for is always there, as in a classic text box;
    // without one the box still scrolls with the caret and the mouse.
    const bool vertical = style == ssVertical || style == ssBoth;
    const bool horizontal = style == ssHorizontal || style == ssBoth;
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::setReadOnly(bool on)
{
    QPlainTextEdit::setReadOnly(on);
    if (on)
        setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    else
        setTextInteractionFlags(Qt::TextEditorInteraction);
}

void TMemo::contextMenuEvent(QContextMenuEvent *event)
{
    // The edit menu a reader needs, in the program's language.
    QMenu menu(this);
    QAction *copy = menu.addAction(QStringLiteral("Копировать"), this, &QPlainTextEdit::copy);
    copy->setEnabled(textCursor().hasSelection());
    menu.addAction(QStringLiteral("Выделить всё"), this, &QPlainTextEdit::selectAll);
    menu.exec(event->globalPos());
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
    setSeparator(caption == QLatin1String("-"));
    setText(caption);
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
