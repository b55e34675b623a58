#pragma once

#include <QHash>
#include <QPalette>
#include <QProxyStyle>

// Qt's own style, with two changes:
// - the few standard icons the textbook's controls ask for while they are
//   built (the menu bar's overflow arrow) are drawn here instead of read from
//   picture files, which would load every image format plugin at start
//   (e2e_qt_start fails once Qt's style reads them without the plugins);
// - arrows reach the base style with one palette per colour. The base style
//   caches each arrow under a key that names the palette's identity, and a
//   menu hands it a freshly changed palette for every paint of a highlighted
//   submenu item: each such paint left one more pixmap in the cache, so that
//   memory grew as a pupil walked the menus. (tst_qtfaults fails once Qt's
//   menus no longer do.)
// - the menu bar's lower edge is whole at every density (see drawControl).
class TStyle : public QProxyStyle
{
    Q_OBJECT
public:
    TStyle();
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;

private:
    const QPalette &arrowPalette(const QPalette &palette) const;
    QColor menuBarEdgeColour(const QStyleOption &option, const QWidget *widget) const;

    mutable QHash<quint64, QPalette> m_arrowPalettes;
    mutable QHash<qint64, QColor> m_edgeColours;
};
