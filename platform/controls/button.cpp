/*
 * Turns mouse, Space and Enter presses into OnClick through Qt's clicked.
 */
#include "controls/button.h"

#include <QKeyEvent>

TButton::TButton(QWidget *parent)
    : TControl<QPushButton>(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QPushButton::clicked, this, &TButton::OnClick);
}

void TButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Shows the button pressed briefly; clicked, and so OnClick, follows later.
        animateClick();
        return;
    }
    QPushButton::keyPressEvent(event);
}
