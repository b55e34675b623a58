#pragma once

#include <QColor>
#include <QFont>
#include <QMetaType>
#include <QObject>
#include <QString>

// A definition's font: face, height in pixels, style, colour and character
// set. A negative height is the character height without internal leading,
// a positive one the whole cell; the definitions use negative heights.
class TFont
{
    Q_GADGET
    Q_PROPERTY(QString Name MEMBER name)
    Q_PROPERTY(int Height MEMBER height)
    Q_PROPERTY(Styles Style READ styles WRITE setStyles)
    Q_PROPERTY(QColor Color MEMBER color)
    Q_PROPERTY(Charset Charset MEMBER charset)
public:
    enum StyleFlag { bold = 1, italic = 2, underline = 4, strikeout = 8 };
    Q_DECLARE_FLAGS(Styles, StyleFlag)
    Q_FLAG(Styles)
    // Qt's fonts are Unicode, so the character set only documents intent.
    enum Charset { DEFAULT_CHARSET, RUSSIAN_CHARSET };
    Q_ENUM(Charset)

    QString name = QStringLiteral("MS Sans Serif");
    int height = -11;
    Styles style;
    QColor color = Qt::black;
    Charset charset = DEFAULT_CHARSET;

    Styles styles() const { return style; }
    void setStyles(Styles s) { style = s; }
    QFont toQFont() const;
    bool operator==(const TFont &o) const
    {
        return name == o.name && height == o.height && style == o.style && color == o.color
            && charset == o.charset;
    }
    bool operator!=(const TFont &o) const { return !(*this == o); }
};
Q_DECLARE_OPERATORS_FOR_FLAGS(TFont::Styles)

// The named colours of the definitions; returns an invalid colour for a
// name it does not know.
QColor colorFromName(const QString &name);
