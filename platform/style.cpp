/*
 * Wraps the Fusion style and draws two toolbar extension icons itself, passing every other
 * standard icon on to it.
 */
#include "style.h"

#include <QPainter>
#include <QPixmap>
#include <QStyleFactory>

TStyle::TStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

QIcon TStyle::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    if (icon != SP_ToolBarHorizontalExtensionButton && icon != SP_ToolBarVerticalExtensionButton)
        return QProxyStyle::standardIcon(icon, option, widget);
    // A double chevron, pointing right or down.
    QPixmap pixmap(8, 8);
    // A new pixmap starts with undefined contents, so it is cleared before drawing.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(QColor(60, 60, 60), 1));
    // Offsets 0 and 4 give strokes over pixels 0 to 3 and 4 to 7.
    for (int offset : {0, 4}) {
        if (icon == SP_ToolBarHorizontalExtensionButton)
            painter.drawPolyline(QPolygon({QPoint(offset, 1), QPoint(offset + 3, 4), QPoint(offset, 7)}));
        else
            painter.drawPolyline(QPolygon({QPoint(1, offset), QPoint(4, offset + 3), QPoint(7, offset)}));
    }
    return QIcon(pixmap);
}
