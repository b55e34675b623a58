#pragma once

#include "controls/font.h"

class QWidget;

// The controls a window definition may name. Each one publishes the
// definition's properties (Left, Caption, Font, OnClick, ...) to the loader
// through Qt's meta-object system; the logic they share lives in TControl.

// Applies a definition font (face, height, style and colour) to a widget.
void applyTFont(QWidget *widget, const TFont &font);

// What the form tells each control once its definition is read.
class TLoadable
{
public:
    virtual ~TLoadable() = default;
    // Every property is set: a control whose size follows its content
    // computes it now, once, rather than at each property.
    virtual void Loaded() = 0;
};

// The designed box every visual control publishes (moc expands it).
#define T_CONTROL_GEOMETRY                                                                          \
    Q_PROPERTY(int Left READ x WRITE setLeft)                                                       \
    Q_PROPERTY(int Top READ y WRITE setTop)                                                         \
    Q_PROPERTY(int Width READ width WRITE setWidth)                                                 \
    Q_PROPERTY(int Height READ height WRITE setHeight)

// Designed geometry and an own font, shared by every visual control.
// A template over the Qt widget it extends; the subclasses declare the
// properties, since moc does not read templates.
template <class Base>
class TControl : public Base, public TLoadable
{
public:
    using Base::Base;

    void Loaded() override
    {
        m_loading = false;
        adjustToContent();
    }

    void setLeft(int v) { Base::move(v, Base::y()); }
    void setTop(int v) { Base::move(Base::x(), v); }
    void setWidth(int v)
    {
        m_designWidth = v;
        Base::resize(v, Base::height());
        contentChanged();
    }
    void setHeight(int v)
    {
        Base::resize(Base::width(), v);
        contentChanged();
    }

    TFont tfont() const { return m_font; }
    void setTFont(const TFont &font)
    {
        m_font = font;
        applyTFont(this, font);
        contentChanged();
    }

protected:
    // Something the control's own size may follow has changed.
    void contentChanged()
    {
        if (!m_loading)
            adjustToContent();
    }
    virtual void adjustToContent() {}

    bool m_loading = true;
    TFont m_font;
    // The width the definition gives; a wrapping label keeps it whatever its text.
    int m_designWidth = 0;
};
