#include "styles/style.h"

#include <QPainter>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOption>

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
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(QColor(60, 60, 60), 1));
    for (int offset : {0, 4}) {
        if (icon == SP_ToolBarHorizontalExtensionButton)
            painter.drawPolyline(QPolygon({QPoint(offset, 1), QPoint(offset + 3, 4), QPoint(offset, 7)}));
        else
            painter.drawPolyline(QPolygon({QPoint(1, offset), QPoint(4, offset + 3), QPoint(7, offset)}));
    }
    return QIcon(pixmap);
}

void TStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                           const QWidget *widget) const
{
    switch (element) {
    case PE_IndicatorArrowUp:
    case PE_IndicatorArrowDown:
    case PE_IndicatorArrowLeft:
    case PE_IndicatorArrowRight:
        if (option) {
            // An arrow is drawn in the window text colour; the rest of the
            // option stays as it came.
            QStyleOption stable(*option);
            // Only the base part was copied: it must not claim to be more.
            stable.type = QStyleOption::SO_Default;
            stable.palette = arrowPalette(option->palette);
            QProxyStyle::drawPrimitive(element, &stable, painter, widget);
            return;
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

const QPalette &TStyle::arrowPalette(const QPalette &palette) const
{
    // The arrow's colour is the window text of the palette's current group.
    const quint64 key = (quint64(palette.currentColorGroup()) << 32) | palette.windowText().color().rgba();
    auto found = m_arrowPalettes.constFind(key);
    if (found != m_arrowPalettes.constEnd())
        return *found;
    // A handful of colours in practice; a bound all the same.
    if (m_arrowPalettes.size() >= 32)
        m_arrowPalettes.clear();
    return *m_arrowPalettes.insert(key, palette);
}
