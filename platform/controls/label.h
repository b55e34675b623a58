#pragma once

#include "controls/control.h"

#include <QColor>
#include <QLabel>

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
    // at every change. (tst_qtfaults fails once Qt no longer polishes a
    // widget that is not shown, or paints before the events posted at a
    // show.)
    bool event(QEvent *event) override;
    void adjustToContent() override;

private:
    QColor m_color;
    bool m_shown = false;
};
