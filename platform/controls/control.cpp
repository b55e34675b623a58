/*
 * Applies a TFont in two parts, since a QFont holds no colour.
 */
#include "controls/control.h"

#include <QWidget>

void applyTFont(QWidget *widget, const TFont &font)
{
    widget->setFont(font.toQFont());
    QPalette palette = widget->palette();
    // Different widgets draw their text from different roles.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(role, font.color);
    widget->setPalette(palette);
}
