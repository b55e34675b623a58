#pragma once

#include "controls/control.h"

#include <QPushButton>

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
};
