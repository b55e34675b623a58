#include "controls/options.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

#include <algorithm>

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
