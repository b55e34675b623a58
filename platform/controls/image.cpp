#include "controls/image.h"

#include <QPaintEvent>
#include <QPainter>

TImage::TImage(QWidget *parent)
    : TControl<QWidget>(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TImage::setPicture(const TJPEGImage &picture)
{
    m_picture = picture;
    update();
}

void TImage::paintEvent(QPaintEvent *event)
{
    // At natural size from the corner, never scaled. Decoded as it is
    // painted: the picture is painted rarely, since the window's backing
    // store keeps it between paints, and is too big to keep decoded as well.
    QPainter painter(this);
    if (!m_picture.Draw(painter, event->rect()))
        update(); // damaged part way down: the next paint shows none of it
}
