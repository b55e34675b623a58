#pragma once

#include "controls/control.h"
#include "controls/jpeg.h"

#include <QWidget>

// A picture box: draws its picture at natural size from its top-left corner.
class TImage : public TControl<QWidget>
{
    Q_OBJECT
    T_CONTROL_GEOMETRY
    Q_PROPERTY(TJPEGImage Picture READ picture WRITE setPicture)
    // What the picture shows, for a reader who cannot see it.
    Q_PROPERTY(QString AccessibleName READ accessibleName WRITE setAccessibleName)
    Q_PROPERTY(QString AccessibleDescription READ accessibleDescription WRITE setAccessibleDescription)
public:
    explicit TImage(QWidget *parent = nullptr);

    TJPEGImage picture() const { return m_picture; }
    void setPicture(const TJPEGImage &picture);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TJPEGImage m_picture;
};
