#include "definition/parser.h"

#include "controls/button.h"
#include "definition/content.h"
#include "definition/convert.h"
#include "kernel/form.h"
#include "controls/image.h"
#include "controls/label.h"
#include "controls/memo.h"
#include "controls/menus.h"
#include "controls/options.h"
#include "controls/font.h"
#include "system/geometry.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdlib>
#include <type_traits>
#include <utility>

namespace platform {
namespace {

template <class T>
QObject *makeWidget(QObject *holder)
{
    return new T(static_cast<QWidget *>(holder));
}

QObject *makeMenuItem(QObject *holder)
{
    // The parser puts an item only in a class of a kind that holds items,
    // and the table below admits only containers to those kinds: a holder
    // that is none is a fault of the table, never of a definition.
    auto *container = dynamic_cast<TMenuContainer *>(holder);
    if (!container)
        qFatal("a menu item made inside a %s", holder->metaObject()->className());
    auto *item = new TMenuItem(holder);
    container->addItem(item);
    return item;
}

template <class T>
std::pair<QString, ControlClass> widgetClass()
{
    return {QLatin1String(T::staticMetaObject.className()),
            {&T::staticMetaObject, ControlKind::Widget, makeWidget<T>}};
}

template <class T>
std::pair<QString, ControlClass> menuClass()
{
    static_assert(std::is_base_of_v<TMenuContainer, T>, "a menu holds items");
    return {QLatin1String(T::staticMetaObject.className()),
            {&T::staticMetaObject, ControlKind::Menu, makeWidget<T>}};
}

// The control classes a definition may name, each by its class name.
const QHash<QString, ControlClass> &controlClasses()
{
    static_assert(std::is_base_of_v<TMenuContainer, TMenuItem>, "a menu item holds items");
    static const QHash<QString, ControlClass> table = {
        widgetClass<TButton>(),
        widgetClass<TLabel>(),
        widgetClass<TImage>(),
        widgetClass<TMemo>(),
        widgetClass<TGroupBox>(),
        widgetClass<TRadioButton>(),
        menuClass<TMainMenu>(),
        menuClass<TPopupMenu>(),
        {QLatin1String(TMenuItem::staticMetaObject.className()),
         {&TMenuItem::staticMetaObject, ControlKind::MenuItem, makeMenuItem}},
    };
    return table;
}

// The class a control's definition names, if the table has it.
const ControlClass *classNamedBy(const QJsonValue &control)
{
    const auto found = controlClasses().constFind(control.toObject().value(QLatin1String("class")).toString());
    return found == controlClasses().constEnd() ? nullptr : &*found;
}

bool isMenuItem(const QJsonValue &control)
{
    const ControlClass *controlClass = classNamedBy(control);
    return controlClass && controlClass->isMenuItem();
}

// Keys that are structure, not properties.
bool isStructureKey(const QString &key)
{
    return key == QLatin1String("name") || key == QLatin1String("class")
        || key == QLatin1String("controls") || key == QLatin1String("items");
}

bool isEventKey(const QString &key)
{
    return key.startsWith(QLatin1String("On")) && key.size() > 2 && key.at(2).isUpper();
}

// Qt looks a name up as a C string: a key with a NUL in it, or one that is
// not Latin-1, would find the property or method of its first part.
bool isNamed(const QMetaMethod &method, const QString &name)
{
    return name == QLatin1String(method.name());
}

bool isReference(const QMetaProperty &p)
{
    return p.metaType().flags().testFlag(QMetaType::PointerToQObject);
}

// What a component's definition may set: the properties and events the
// platform's own classes publish, from the platform class a component is
// made of (the control class, or TForm for a window) down. Qt's classes
// publish more (visible, objectName, styleSheet), none of it a definition's.
struct Published
{
    const QMetaObject *metaObject;
    int firstProperty;
    int firstMethod;
};

Published publishedBy(const QMetaObject *metaObject, const QMetaObject *platformClass)
{
    return {metaObject, platformClass->propertyOffset(), platformClass->methodOffset()};
}

class Parser
{
public:
    Parser(QString definitionName, const QMetaObject &formClass)
        : m_definition(std::move(definitionName))
        , m_formClass(formClass)
    {
    }

    ParsedDefinition parse(const QByteArray &json);

private:
    [[noreturn]] void fail(const QString &who, const QString &key, const std::string &why) const
    {
        std::string message = printable(m_definition) + ": " + printable(who);
        if (!key.isEmpty())
            message += ", key " + printable(key);
        throw DefinitionError(message + ": " + why);
    }

    void parseControls(const QJsonValue &controls, int holder, const QString &holderWho, const char *holderClass);
    void parseItems(const QJsonValue &items, int holder, const QString &holderWho);
    void parseControl(const QJsonValue &value, int holder, const QString &where, const QString &listKey,
                      const char *holderClass);
    void parseKeys(ParsedComponent &component, int index, const Published &published, const QJsonObject &obj,
                   const QString &who);
    void resolveReferences();
    void checkWindowLimits();
    void checkFontHeight(const QString &who, const QString &key, int height) const;
    void checkLimits(const ParsedComponent &component, const QString &who, int textHeight, bool scaledFonts) const;

    // A reference is resolved once every name of the definition is known.
    struct PendingReference
    {
        int component; // -1 for the form
        QMetaProperty property;
        QString target;
        QString who;
        QString key;
    };

    QString m_definition;
    const QMetaObject &m_formClass;
    ParsedDefinition m_result;
    QHash<QString, int> m_names; // the control's index; -1 for the form
    QList<PendingReference> m_pending;
};

ParsedDefinition Parser::parse(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        fail(QStringLiteral("definition"), {},
             "malformed JSON at offset " + std::to_string(error.offset) + ": " + error.errorString().toStdString());
    if (!doc.isObject())
        fail(QStringLiteral("definition"), {}, "not a JSON object");
    const QJsonObject root = doc.object();

    const QString className = QString::fromLatin1(m_formClass.className());
    const QString who = QLatin1String("form ") + className;
    if (!m_formClass.inherits(&TForm::staticMetaObject))
        fail(who, {}, "not a form class");
    // The definition names the form's class, or the class a test's form
    // derives from.
    const QString named = root.value(QLatin1String("class")).toString();
    bool forThisClass = false;
    for (const QMetaObject *m = &m_formClass; m != &TForm::staticMetaObject; m = m->superClass())
        forThisClass = forThisClass || named == QLatin1String(m->className());
    if (!forThisClass)
        fail(who, QStringLiteral("class"), "the definition is not for class " + className.toStdString());
    if (!root.value(QLatin1String("name")).isString())
        fail(who, QStringLiteral("name"), "missing the instance name");
    m_result.form.name = root.value(QLatin1String("name")).toString();
    m_names.insert(m_result.form.name, -1);

    parseKeys(m_result.form, -1, publishedBy(&m_formClass, &TForm::staticMetaObject), root, who);
    const QJsonValue controls = root.value(QLatin1String("controls"));
    if (!controls.isUndefined() && !controls.isArray())
        fail(who, QStringLiteral("controls"), "not an array");
    parseControls(controls, -1, who, m_formClass.className());
    if (root.contains(QLatin1String("items")))
        fail(who, QStringLiteral("items"), "a form holds controls, not menu items");
    resolveReferences();
    checkWindowLimits();
    return std::move(m_result);
}

void Parser::parseControls(const QJsonValue &controls, int holder, const QString &holderWho, const char *holderClass)
{
    for (const QJsonValue &control : controls.toArray())
        parseControl(control, holder, holderWho, QStringLiteral("controls"), holderClass);
}

void Parser::parseItems(const QJsonValue &items, int holder, const QString &holderWho)
{
    for (const QJsonValue &item : items.toArray()) {
        if (!isMenuItem(item))
            fail(holderWho, QStringLiteral("items"),
                 std::string("a menu holds only ") + TMenuItem::staticMetaObject.className());
        parseControl(item, holder, holderWho, QStringLiteral("items"), nullptr);
    }
}

void Parser::parseControl(const QJsonValue &value, int holder, const QString &where, const QString &listKey,
                          const char *holderClass)
{
    if (!value.isObject())
        fail(where, listKey, "a control that is not a JSON object");
    const QJsonObject obj = value.toObject();
    const QString name = obj.value(QLatin1String("name")).toString();
    if (name.isEmpty())
        fail(where, QStringLiteral("name"), "a control without a name");
    const QString who = QLatin1String("control ") + name;
    if (m_names.contains(name))
        fail(who, QStringLiteral("name"), "the name is used twice");
    const QString className = obj.value(QLatin1String("class")).toString();
    const ControlClass *found = classNamedBy(value);
    if (!found)
        fail(who, QStringLiteral("class"), "unknown class \"" + printable(className) + '"');
    const ControlClass &controlClass = *found;
    // A menu item stands only in a menu or a menu item (listed under
    // "items"), any other control only in the form or another control.
    if (controlClass.isMenuItem() != (holderClass == nullptr))
        fail(who, QStringLiteral("class"),
             className.toStdString() + " cannot stand inside " + (holderClass ? holderClass : "a menu"));

    const int index = int(m_result.controls.size());
    m_names.insert(name, index);
    m_result.controls.append(ParsedComponent{name, &controlClass, holder, {}, {}, {}});
    parseKeys(m_result.controls[index], index, publishedBy(controlClass.metaObject, controlClass.metaObject), obj,
              who);

    const QJsonValue items = obj.value(QLatin1String("items"));
    if (!items.isUndefined()) {
        if (!items.isArray() || !controlClass.holdsItems())
            fail(who, QStringLiteral("items"), "only menus and menu items hold items");
        parseItems(items, index, who);
    }
    const QJsonValue children = obj.value(QLatin1String("controls"));
    if (!children.isUndefined()) {
        if (!children.isArray() || controlClass.isMenuItem())
            fail(who, QStringLiteral("controls"), "not a container of controls");
        for (const QJsonValue &child : children.toArray()) {
            if (isMenuItem(child))
                fail(who, QStringLiteral("controls"), "a menu item outside a menu");
            parseControl(child, index, who, QStringLiteral("controls"), controlClass.metaObject->className());
        }
    }
}

void Parser::parseKeys(ParsedComponent &component, int index, const Published &published, const QJsonObject &obj,
                       const QString &who)
{
    const QMetaObject *meta = published.metaObject;
    for (auto it = obj.constBegin(); it != obj.constEnd(); ++it) {
        const QString key = it.key();
        if (isStructureKey(key))
            continue;
        if (isEventKey(key)) {
            const int signal = meta->indexOfSignal(
                QMetaObject::normalizedSignature((key + QLatin1String("()")).toLatin1().constData()).constData());
            // The lookup stops at a NUL and normalizes spaces: only the
            // event's own name is one.
            if (signal < published.firstMethod || !isNamed(meta->method(signal), key))
                fail(who, key, "unknown event");
            if (!it.value().isString())
                fail(who, key, "the handler is not a name");
            // A handler is a slot the form's own class declares (or a class
            // between it and TForm): never one it inherits from Qt, such as
            // close or deleteLater.
            const QByteArray handler = (it.value().toString() + QLatin1String("()")).toLatin1();
            const int slot = m_formClass.indexOfSlot(handler.constData());
            if (slot < TForm::staticMetaObject.methodCount() || !isNamed(m_formClass.method(slot), it.value().toString()))
                fail(who, key, "unknown handler \"" + printable(it.value().toString()) + '"');
            component.handlers.append({meta->method(signal), m_formClass.method(slot)});
            continue;
        }
        const int property = meta->indexOfProperty(key.toLatin1().constData());
        if (property < published.firstProperty || !meta->property(property).isWritable()
            || key != QLatin1String(meta->property(property).name()))
            fail(who, key, "unknown property");
        const QMetaProperty p = meta->property(property);
        if (isReference(p)) {
            if (!it.value().isString())
                fail(who, key, "not the name of a component");
            m_pending.append({index, p, it.value().toString(), who, key});
            continue;
        }
        try {
            component.properties.append({p, convertValue(p, it.value())});
        } catch (const ConversionError &e) {
            fail(who, e.subKey.isEmpty() ? key : key + QLatin1Char('.') + e.subKey, e.what());
        }
    }
}

void Parser::resolveReferences()
{
    for (const PendingReference &ref : std::as_const(m_pending)) {
        const int target = m_names.value(ref.target, -2);
        if (target < 0)
            fail(ref.who, ref.key, "no component named \"" + printable(ref.target) + '"');
        const QMetaObject *targetClass = m_result.controls.at(target).controlClass->metaObject;
        const QMetaObject *wanted = ref.property.metaType().metaObject();
        if (!targetClass->inherits(wanted))
            fail(ref.who, ref.key, std::string(targetClass->className()) + " is not a " + wanted->className());
        ParsedComponent &holder = ref.component < 0 ? m_result.form : m_result.controls[ref.component];
        holder.references.append({ref.property, target});
    }
}

// The keys the density step scales as lengths.
bool isLength(const QMetaProperty &p)
{
    static const QByteArrayList lengths = {"Left", "Top", "Width", "Height", "ClientWidth", "ClientHeight"};
    return p.metaType().id() == QMetaType::Int && lengths.contains(p.name());
}

const TFont *fontOf(const PropertyValue &p)
{
    return p.property.metaType() == QMetaType::fromType<TFont>() ? static_cast<const TFont *>(p.value.constData())
                                                                  : nullptr;
}

void Parser::checkFontHeight(const QString &who, const QString &key, int height) const
{
    if (height == 0)
        fail(who, key, "a font of height 0 has no size");
    if (height < -WindowLimits::maxFontHeight || height > WindowLimits::maxFontHeight)
        fail(who, key,
             std::to_string(height) + " is beyond the tallest font a window can have (±"
                 + std::to_string(WindowLimits::maxFontHeight) + ')');
}

void Parser::checkWindowLimits()
{
    // The window's font sets how far everything else is scaled: it is
    // checked first, as the cause of any length found too large after it.
    TFont windowFont;
    const QString formWho = QLatin1String("form ") + QLatin1String(m_formClass.className());
    for (const PropertyValue &p : std::as_const(m_result.form.properties))
        if (const TFont *font = fontOf(p)) {
            checkFontHeight(formWho, QLatin1String(p.property.name()) + QLatin1String(".Height"), font->height);
            windowFont = *font;
        }
    const int textHeight = WindowLimits::largestTextHeight(windowFont.height);
    checkLimits(m_result.form, formWho, textHeight, false);
    for (const ParsedComponent &control : std::as_const(m_result.controls))
        checkLimits(control, QLatin1String("control ") + control.name, textHeight, true);
}

void Parser::checkLimits(const ParsedComponent &component, const QString &who, int textHeight,
                         bool scaledFonts) const
{
    const auto atDensest = [textHeight](int v) { return qint64(std::abs(v)) * textHeight / designTextHeight; };
    const auto scaled = [&](int v, qint64 limit, const char *what) {
        return std::to_string(v) + " would be " + std::to_string(atDensest(v)) + " pixels at "
            + std::to_string(WindowLimits::maxPixelsPerInch) + " ppi with the window's font: " + what + " ("
            + std::to_string(limit) + ')';
    };
    for (const PropertyValue &p : component.properties) {
        const QString key = QLatin1String(p.property.name());
        if (const TFont *font = fontOf(p)) {
            const QString heightKey = key + QLatin1String(".Height");
            checkFontHeight(who, heightKey, font->height);
            // The window's own font is scaled by the density alone (within
            // the limit above), a control's by the window's text height.
            if (scaledFonts && atDensest(font->height) > WindowLimits::maxScaledFont)
                fail(who, heightKey, scaled(font->height, WindowLimits::maxScaledFont, "taller than a font can be"));
        } else if (isLength(p.property) && atDensest(p.value.toInt()) > WindowLimits::maxSide) {
            fail(who, key, scaled(p.value.toInt(), WindowLimits::maxSide, "more than a window can be"));
        }
    }
}

} // namespace

int WindowLimits::largestTextHeight(int windowFontHeight)
{
    // The font's pixels at the densest display, its text height at most half
    // as much again; never less than the design's, so that a window is
    // bounded at 96 ppi with the smallest font too.
    const qint64 pixels = qint64(std::abs(windowFontHeight)) * maxPixelsPerInch / 96;
    return int(std::max<qint64>(pixels * 3 / 2, designTextHeight));
}

QString definitionNameOf(const char *className)
{
    return QString::fromLatin1(className).toUpper();
}

ParsedDefinition parseDefinition(const QByteArray &json, const QString &definitionName, const QMetaObject &formClass)
{
    return Parser(definitionName, formClass).parse(json);
}

ParsedDefinition readDefinition(const QString &definitionName, const QMetaObject &formClass)
{
    const QByteArray json = resourceData(QLatin1String(":/") + definitionName);
    if (json.isNull())
        throw DefinitionError(definitionName.toStdString() + ": no such definition in the program");
    return parseDefinition(json, definitionName, formClass);
}

} // namespace platform
