#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QString>
#include <QVariant>

#include <stdexcept>

// A window's definition is JSON carried inside the program under the window
// class's name in capitals. It is read in one step and built in another:
// parseDefinition reads and checks everything (every value converted to its
// property's type, references between components resolved, handlers found
// on the form class, content read and checked) and raises every error a
// definition can have, naming the definition, the control and the key; the
// plain value it returns builds a window that cannot fail (see builder.h).
namespace platform {

class DefinitionError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Where a control of a class stands and what it holds.
enum class ControlKind {
    // Stands in the form or another control; may hold controls.
    Widget,
    // A menu bar or a context menu: stands where a widget does, holds menu
    // items.
    Menu,
    // Stands in a menu or another menu item, and holds menu items.
    MenuItem,
};

// A control class a definition may name, and how one is made inside the
// component that holds it.
struct ControlClass
{
    const QMetaObject *metaObject;
    ControlKind kind;
    QObject *(*create)(QObject *holder);

    bool isMenuItem() const { return kind == ControlKind::MenuItem; }
    bool holdsItems() const { return kind != ControlKind::Widget; }
};

// One published property and its value, converted to the property's type.
struct PropertyValue
{
    QMetaProperty property;
    QVariant value;
};

// A property that names another component: the index of that component in
// ParsedDefinition::controls.
struct ComponentReference
{
    QMetaProperty property;
    int component;
};

// An event of a component and the form's handler it runs.
struct HandlerBinding
{
    QMetaMethod event;
    QMetaMethod handler;
};

// The form or one of its controls, as its definition gives it.
struct ParsedComponent
{
    QString name;
    // None for the form itself.
    const ControlClass *controlClass = nullptr;
    // The index in ParsedDefinition::controls of the component that holds
    // this one; -1 for the form's client area.
    int holder = -1;
    QList<PropertyValue> properties;
    QList<ComponentReference> references;
    QList<HandlerBinding> handlers;
};

// A window's definition, read and checked.
struct ParsedDefinition
{
    ParsedComponent form;
    // In file order, depth first: a holder comes before what it holds.
    QList<ParsedComponent> controls;
};

// What a window can be, so that no definition asks for a window of
// gigabytes. The density step scales a window's lengths and its controls'
// fonts by its font's text height / 13 at the display's density, so each
// is checked as the densest display would scale it: a font at most
// 72 points (96 pixels at 96 ppi), the display at most four times 96 ppi
// (Qt reports 96 wherever it scales the windows itself), the text height
// at most 1.5 times the font's pixels; then no window side or position
// passes 8192 pixels (beyond any screen; such a window's pixels take
// 256 MB), and no font 384.
struct WindowLimits
{
    static constexpr int maxFontHeight = 96;
    static constexpr int maxPixelsPerInch = 384;
    static constexpr int maxSide = 8192;
    static constexpr int maxScaledFont = maxFontHeight * maxPixelsPerInch / 96;
    // The largest text height a window font of this height can measure at
    // the densest display: the window's lengths are scaled by it / 13.
    static int largestTextHeight(int windowFontHeight);
};

// The resource name a form class's definition is stored under ("TFORM1").
QString definitionNameOf(const char *className);

// Reads definition data for a form of class formClass (or a class derived
// from the one the definition names). Throws DefinitionError.
ParsedDefinition parseDefinition(const QByteArray &json, const QString &definitionName,
                                 const QMetaObject &formClass);

// Reads the definition from the program's resources.
ParsedDefinition readDefinition(const QString &definitionName, const QMetaObject &formClass);

} // namespace platform
