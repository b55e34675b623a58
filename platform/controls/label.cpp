#include "controls/label.h"

#include <QEvent>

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
        resize(m_designed.width(), heightForWidth(m_designed.width()));
    else
        resize(sizeHint());
}
