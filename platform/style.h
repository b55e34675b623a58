#pragma once

#include <QProxyStyle>

// Qt's own style, but for the few standard icons the textbook's controls ask
// for while they are built (the menu bar's overflow arrow): those are drawn
// here instead of read from picture files, which would load every image
// format plugin at start.
class TStyle : public QProxyStyle
{
    Q_OBJECT
public:
    TStyle();
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};
