#pragma once

#include "controls/font.h"

#include <QRect>

#include <functional>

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

// What a form needs of each control its definition places: where the
// definition puts it, how it follows the display's density, and its place
// in the tab order. The form finds its controls by this interface alone.
class TDesignedControl
{
public:
    virtual ~TDesignedControl() = default;
    // The rectangle the definition gives, in the holder's coordinates, as
    // scaled; a control whose size follows its content may have outgrown it.
    virtual QRect designedRect() const = 0;
    // Scales the designed rectangle and the control's own font, if it has
    // one, each number by `scale`.
    virtual void scaleDesign(const std::function<int(int)> &scale) = 0;
    // The control's place among its holder's tab stops; below 0 for none.
    virtual int tabOrder() const = 0;
};

// The designed box every visual control publishes (moc expands it).
#define T_CONTROL_GEOMETRY                                                                          \
    Q_PROPERTY(int Left READ x WRITE setLeft)                                                       \
    Q_PROPERTY(int Top READ y WRITE setTop)                                                         \
    Q_PROPERTY(int Width READ width WRITE setWidth)                                                 \
    Q_PROPERTY(int Height READ height WRITE setHeight)

// Designed geometry, an own font and a tab order, shared by every visual
// control. A template over the Qt widget it extends; the subclasses declare
// the properties, since moc does not read templates.
template <class Base>
class TControl : public Base, public TLoadable, public TDesignedControl
{
public:
    using Base::Base;

    void Loaded() override
    {
        m_loading = false;
        adjustToContent();
    }

    QRect designedRect() const override { return m_designed; }
    void scaleDesign(const std::function<int(int)> &scale) override
    {
        // Through the setters, so that a control that follows its designed
        // size (a wrapping label) follows the scaled one.
        const QRect designed = m_designed;
        setLeft(scale(designed.x()));
        setTop(scale(designed.y()));
        setWidth(scale(designed.width()));
        setHeight(scale(designed.height()));
        if (m_ownFont) {
            TFont font = m_font;
            font.height = scale(font.height);
            setTFont(font);
        }
    }
    int tabOrder() const override { return m_tabOrder; }

    void setLeft(int v)
    {
        m_designed.moveLeft(v);
        Base::move(v, Base::y());
    }
    void setTop(int v)
    {
        m_designed.moveTop(v);
        Base::move(Base::x(), v);
    }
    void setWidth(int v)
    {
        m_designed.setWidth(v);
        Base::resize(v, Base::height());
        contentChanged();
    }
    void setHeight(int v)
    {
        m_designed.setHeight(v);
        Base::resize(Base::width(), v);
        contentChanged();
    }

    TFont tfont() const { return m_font; }
    void setTFont(const TFont &font)
    {
        m_font = font;
        m_ownFont = true;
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
    // Set once the definition gives the control a font of its own.
    bool m_ownFont = false;
    // Until the definition sets it, where the widget stands. A wrapping label
    // keeps the designed width whatever its text.
    QRect m_designed = Base::geometry();
    // Published by the controls that can take the focus (TabOrder).
    int m_tabOrder = -1;
};
