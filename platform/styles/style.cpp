#include "styles/style.h"

#include <QImage>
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

void TStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                         const QWidget *widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element != CE_MenuBarEmptyArea || !option)
        return;
    // The bar draws its empty area clipped to what its items leave. Where
    // Qt's scaling ends an item between two device pixels, that pixel is
    // left out on both sides and the lower edge breaks there. The edge is
    // drawn again along the whole bar, unclipped, in the colour the base
    // style gives it, and a pixel past the end so that the last device
    // column is reached too.
    const QRect &bar = option->rect;
    painter->save();
    painter->setClipping(false);
    painter->setPen(QPen(menuBarEdgeColour(*option, widget), 0));
    painter->drawLine(QPoint(bar.left(), bar.bottom()), QPoint(bar.right() + 1, bar.bottom()));
    painter->restore();
}

QColor TStyle::menuBarEdgeColour(const QStyleOption &option, const QWidget *widget) const
{
    // Read off the base style's own drawing, once per palette.
    const qint64 key = option.palette.cacheKey();
    if (auto found = m_edgeColours.constFind(key); found != m_edgeColours.constEnd())
        return *found;
    QImage sample(4, 4, QImage::Format_ARGB32_Premultiplied);
    sample.fill(Qt::transparent);
    QStyleOption small(option);
    small.rect = sample.rect();
    {
        QPainter painter(&sample);
        QProxyStyle::drawControl(CE_MenuBarEmptyArea, &small, &painter, widget);
    }
    if (m_edgeColours.size() >= 32)
        m_edgeColours.clear();
    return *m_edgeColours.insert(key, sample.pixelColor(1, 3));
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
