/*
 * Turns a JSON definition into the controls, property values and handler connections of a form.
 * loadForm fetches the bytes from the resources, and buildForm hands them to a Builder that lives
 * for that one call. The Builder sets the form's plain properties, makes the controls depth first
 * in document order, then links the form's own references and calls finishBuild. Values are
 * checked against the type their property declares before they are written. The table of names
 * filled on the way serves both the duplicate check and the references, so the order of these
 * steps matters.
 */
#include "definition.h"

#include "button.h"
#include "image.h"
#include "label.h"
#include "lines.h"
#include "memo.h"
#include "menus.h"
#include "options.h"
#include "form.h"
#include "jpeg.h"

#include <QResource>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QMetaProperty>

#include <cmath>
#include <functional>

namespace platform {
namespace {

using Factory = std::function<QObject *(QObject *parent)>;

// A holder that is not a widget makes the cast null, and the factory then makes nothing;
// buildControl turns that null into a "cannot stand inside" error.
template <class T>
Factory widgetFactory()
{
    return [](QObject *parent) -> QObject * {
        auto *widget = qobject_cast<QWidget *>(parent);
        return widget ? new T(widget) : nullptr;
    };
}

// The holder is tested by dynamic_cast to TMenuContainer, yet the item receives the plain QObject.
// buildControl repeats the same cast to add the item and relies on this test having passed.
template <class T>
Factory itemFactory()
{
    return [](QObject *parent) -> QObject * {
        return dynamic_cast<TMenuContainer *>(parent) ? new T(parent) : nullptr;
    };
}

// The control classes a definition may name.
const QHash<QString, Factory> &factories()
{
    // Built on the first call and shared afterwards. The choice of factory follows what a class
    // may stand in: menus need a widget as holder, menu items a menu container. A class without an
    // entry here is refused as unknown.
    static const QHash<QString, Factory> table = {
        {QStringLiteral("TButton"), widgetFactory<TButton>()},
        {QStringLiteral("TLabel"), widgetFactory<TLabel>()},
        {QStringLiteral("TImage"), widgetFactory<TImage>()},
        {QStringLiteral("TMemo"), widgetFactory<TMemo>()},
        {QStringLiteral("TGroupBox"), widgetFactory<TGroupBox>()},
        {QStringLiteral("TRadioButton"), widgetFactory<TRadioButton>()},
        {QStringLiteral("TMainMenu"), widgetFactory<TMainMenu>()},
        {QStringLiteral("TPopupMenu"), widgetFactory<TPopupMenu>()},
        {QStringLiteral("TMenuItem"), itemFactory<TMenuItem>()},
    };
    return table;
}

// The largest whole number a definition may give.
constexpr double maxMagnitude = 32767;

// Keys that are structure, not properties.
bool isStructureKey(const QString &key)
{
    // build and buildControl handle these keys themselves. Without this test setProperties would
    // look them up as properties of the control and refuse the definition.
    return key == QLatin1String("name") || key == QLatin1String("class")
        || key == QLatin1String("controls") || key == QLatin1String("items");
}

// True for properties that hold a pointer to a QObject class. It decides in which of the two
// passes of setProperties a key is written.
bool isReference(const QMetaProperty &p)
{
    return p.metaType().flags().testFlag(QMetaType::PointerToQObject);
}

// A resource's bytes, in place when it is stored uncompressed; null when
// there is no such resource.
QByteArray resourceData(const QString &path)
{
    const QResource resource(path);
    if (!resource.isValid())
        return {};
    // fromRawData copies nothing, so the array stays valid only while the resource data stays
    // loaded. The compressed case below returns bytes of its own.
    if (resource.compressionAlgorithm() == QResource::NoCompression)
        return QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()),
                                       qsizetype(resource.size()));
    return resource.uncompressedData();
}

QByteArray readContent(const QString &path)
{
    // The test for ".." is on the plain text, so it also refuses a harmless name such as
    // "content/a..b.txt". Together with the prefix it keeps a path from climbing out of content/.
    if (!path.startsWith(QLatin1String("content/")) || path.contains(QLatin1String("..")))
        throw DefinitionError("content path must lie under content/");
    const QByteArray data = resourceData(QLatin1String(":/") + path);
    if (data.isNull())
        throw DefinitionError("missing content " + path.toStdString());
    return data;
}

// A picture's twice-size companion lies beside it as name@2x.jpg. Looked up
// only when a screen of higher density first paints the picture; none is
// no error, the picture is painted as designed then.
TJPEGImage::CompanionSource companionOf(const QString &path)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    const int end = dot > path.lastIndexOf(QLatin1Char('/')) ? dot : path.size();
    const QString companion = path.left(end) + QLatin1String("@2x") + path.mid(end);
    // The name is captured by value because the function runs long after this one has returned. A
    // null array is its answer for no companion.
    return [companion] { return resourceData(QLatin1String(":/") + companion); };
}

} // namespace

// The parent owns the invoker; bindHandler passes the control whose event it serves, so the two
// are destroyed together. The form is merely pointed to.
HandlerInvoker::HandlerInvoker(QObject *form, QMetaMethod handler, QObject *parent)
    : QObject(parent)
    , m_form(form)
    , m_handler(handler)
{
}

void HandlerInvoker::invoke()
{
    // Caught here, before it could unwind through Qt's own frames.
    try {
        // A weak function that nobody defines has a null address, so it must be tested before the
        // call. It stands inside the try block so that an error it throws takes the same way as
        // one from the handler.
        if (textbook_before_handler)
            textbook_before_handler(m_handler.name().constData());
        // A direct call runs the handler before invoke returns, while the try block is still
        // active. A queued call would run later from the event loop, outside its reach.
        m_handler.invoke(m_form, Qt::DirectConnection);
    } catch (const std::exception &e) {
        reportHandlerError(QString::fromUtf8(e.what()));
    } catch (...) {
        reportHandlerError(QStringLiteral("Unknown error"));
    }
}

namespace {

// One definition being built: where errors are reported, and the names of
// the components built so far, for references such as a form's Menu.
class Builder
{
public:
    Builder(TForm *form, QString definition)
        : m_form(form)
        , m_definition(std::move(definition))
    {
    }

    void build(const QByteArray &json, double pixelsPerInch);

private:
    // Being noreturn, it lets the code after a failed check rely on the condition, and lets the
    // cases of convertValue end in it without a return.
    [[noreturn]] void fail(const QString &control, const QString &key, const std::string &why) const
    {
        // With definition TFORM1, control "control Button1" and key "Font.Height", the text reads
        // "TFORM1: control Button1, key Font.Height: not a whole number". An empty key drops the
        // middle part.
        QString message = m_definition + QLatin1String(": ") + control;
        if (!key.isEmpty())
            message += QLatin1String(", key ") + key;
        throw DefinitionError(message.toStdString() + ": " + why);
    }

    void buildControl(const QJsonValue &value, QObject *parent, const QString &where);
    void setProperties(QObject *target, const QJsonObject &obj, const QString &who, bool references);
    void bindHandler(QObject *control, const QString &event, const QJsonValue &value, const QString &who);
    QVariant convert(QObject *target, const QMetaProperty &p, const QJsonValue &value,
                     const QString &who, const QString &key);
    QVariant convertGadget(QMetaType type, QVariant current, const QJsonValue &value,
                           const QString &who, const QString &key);
    QVariant convertValue(QMetaType type, const QMetaEnum &enumerator, bool isEnum, bool isFlag,
                          const QJsonValue &value, const QString &who, const QString &key);

    // Pointed to, not owned. The form itself is not entered in the table of components below, so
    // no reference can name it.
    TForm *m_form;
    QString m_definition;
    QHash<QString, QObject *> m_components;
};

void Builder::build(const QByteArray &json, double pixelsPerInch)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        fail(QStringLiteral("definition"), {},
             "malformed JSON at offset " + std::to_string(error.offset) + ": "
                 + error.errorString().toStdString());
    if (!doc.isObject())
        fail(QStringLiteral("definition"), {}, "not a JSON object");
    const QJsonObject root = doc.object();

    // The meta-object gives the name of the form's most derived class, and the definition must
    // state exactly that. This stops a definition from being applied to another form class, whose
    // slots and properties may differ.
    const QString className = QString::fromLatin1(m_form->metaObject()->className());
    const QString who = QLatin1String("form ") + className;
    if (root.value(QLatin1String("class")).toString() != className)
        fail(who, QStringLiteral("class"), "the definition is not for class " + className.toStdString());
    if (!root.value(QLatin1String("name")).isString())
        fail(who, QStringLiteral("name"), "missing the instance name");
    m_form->setObjectName(root.value(QLatin1String("name")).toString());

    // First pass over the form: plain properties and handlers. Its references must wait, since a
    // form's Menu names a component that does not exist yet.
    setProperties(m_form, root, who, false);
    const QJsonValue controls = root.value(QLatin1String("controls"));
    // A missing key is allowed and means no controls, as toArray then gives an empty array. A
    // value of another type would give the same empty array, so it is refused here before it could
    // pass unnoticed.
    if (!controls.isUndefined() && !controls.isArray())
        fail(who, QStringLiteral("controls"), "not an array");
    // Top-level controls go into the form's client object, not into the form directly.
    for (const QJsonValue &control : controls.toArray())
        buildControl(control, m_form->client(), who);
    // setProperties skips "items" as a structure key, so without this check the key would be
    // ignored silently on a form.
    if (root.contains(QLatin1String("items")))
        fail(who, QStringLiteral("items"), "a form holds controls, not menu items");
    // Second pass: every component is in the table by now, so the form may refer to any of them,
    // however deeply nested.
    setProperties(m_form, root, who, true);
    m_form->finishBuild(pixelsPerInch);
}

// Makes one control and then, by calling itself, all it holds. Until the control's own name is
// known, errors are reported under the holder's name, passed in as where.
void Builder::buildControl(const QJsonValue &value, QObject *parent, const QString &where)
{
    if (!value.isObject())
        fail(where, QStringLiteral("controls"), "a control that is not a JSON object");
    const QJsonObject obj = value.toObject();
    // toString gives an empty string for a missing key and for a value that is not a string, so
    // the one test below covers both as well as an empty name.
    const QString name = obj.value(QLatin1String("name")).toString();
    if (name.isEmpty())
        fail(where, QStringLiteral("name"), "a control without a name");
    const QString who = QLatin1String("control ") + name;
    // The table covers the whole form, so a name must be unique across all holders, not just among
    // its neighbours.
    if (m_components.contains(name))
        fail(who, QStringLiteral("name"), "the name is used twice");
    const QString className = obj.value(QLatin1String("class")).toString();
    const auto factory = factories().constFind(className);
    if (factory == factories().constEnd())
        fail(who, QStringLiteral("class"), "unknown class \"" + className.toStdString() + '"');
    QObject *control = (*factory)(parent);
    if (!control)
        fail(who, QStringLiteral("class"),
             className.toStdString() + " cannot stand inside " + parent->metaObject()->className());
    // Entered before the properties are set and the children made, so that children can refer to
    // their holder.
    control->setObjectName(name);
    m_components.insert(name, control);
    // The cast needs no null test: a TMenuItem comes only from itemFactory, which has already made
    // the same cast on this parent.
    if (auto *item = qobject_cast<TMenuItem *>(control))
        dynamic_cast<TMenuContainer *>(parent)->addItem(item);

    // Both passes run before the children are made. A reference from a control therefore reaches
    // only itself, its holders and components earlier in the document; a menu named by a button
    // must stand before that button.
    setProperties(control, obj, who, false);
    setProperties(control, obj, who, true);

    const QJsonValue items = obj.value(QLatin1String("items"));
    if (!items.isUndefined()) {
        if (!items.isArray() || !dynamic_cast<TMenuContainer *>(control))
            fail(who, QStringLiteral("items"), "only menus and menu items hold items");
        for (const QJsonValue &item : items.toArray()) {
            // An entry that is not an object becomes an empty one here, its class reads as an
            // empty string, and it fails with this message.
            if (item.toObject().value(QLatin1String("class")).toString() != QLatin1String("TMenuItem"))
                fail(who, QStringLiteral("items"), "a menu holds only TMenuItem");
            buildControl(item, control, who);
        }
    }
    const QJsonValue children = obj.value(QLatin1String("controls"));
    if (!children.isUndefined()) {
        if (!children.isArray() || !control->isWidgetType())
            fail(who, QStringLiteral("controls"), "not a container of controls");
        for (const QJsonValue &child : children.toArray()) {
            // The item factory looks only at whether the holder is a menu container. This check
            // keeps items out of "controls" even where a holder is both a widget and such a
            // container.
            if (child.toObject().value(QLatin1String("class")).toString() == QLatin1String("TMenuItem"))
                fail(who, QStringLiteral("controls"), "a menu item outside a menu");
            buildControl(child, control, who);
        }
    }
}

// Called twice for each target, with references false and then true. Keys are checked before the
// passes part, so a misspelt one already fails in the first.
void Builder::setProperties(QObject *target, const QJsonObject &obj, const QString &who, bool references)
{
    const QMetaObject *meta = target->metaObject();
    // QJsonObject iterates in sorted key order, so properties are written in that order and not as
    // the text lists them. Setters must not count on the order in the file.
    for (auto it = obj.constBegin(); it != obj.constEnd(); ++it) {
        const QString key = it.key();
        if (isStructureKey(key))
            continue;
        // An event key needs a capital after "On": "OnClick" is one, while "On" or "Only" is
        // looked up as a property. The size test keeps at(2) within the string.
        if (key.startsWith(QLatin1String("On")) && key.size() > 2 && key.at(2).isUpper()) {
            // Bound in the first pass alone; a second binding would make each event run its
            // handler twice.
            if (!references)
                bindHandler(target, key, it.value(), who);
            continue;
        }
        const int index = meta->indexOfProperty(key.toLatin1().constData());
        if (index < 0 || !meta->property(index).isWritable())
            fail(who, key, "unknown property");
        const QMetaProperty property = meta->property(index);
        if (isReference(property) != references)
            continue;
        // convert throws by itself for a bad value, so a false result here means that the property
        // system refused a value of the right form.
        if (!property.write(target, convert(target, property, it.value(), who, key)))
            fail(who, key, "the value cannot be set");
    }
}

void Builder::bindHandler(QObject *control, const QString &event, const QJsonValue &value, const QString &who)
{
    // Only signals without parameters can match: "OnClick" is looked up as "OnClick()". Both this
    // index and that of the slot are absolute, as the connect call below needs.
    const int signal = control->metaObject()->indexOfSignal(QMetaObject::normalizedSignature(
        (event + QLatin1String("()")).toLatin1().constData()).constData());
    if (signal < 0)
        fail(who, event, "unknown event");
    if (!value.isString())
        fail(who, event, "the handler is not a name");
    const QByteArray handler = (value.toString() + QLatin1String("()")).toLatin1();
    // The name must belong to a slot of the form or of one of its base classes; an ordinary method
    // is not found.
    const int slot = m_form->metaObject()->indexOfSlot(handler.constData());
    if (slot < 0)
        fail(who, event, "unknown handler \"" + value.toString().toStdString() + '"');
    // The signal goes to an invoker and not straight to the form's slot, since the invoker is what
    // catches the handler's errors.
    auto *invoker = new HandlerInvoker(m_form, m_form->metaObject()->method(slot), control);
    QMetaObject::connect(control, signal, invoker, HandlerInvoker::staticMetaObject.indexOfSlot("invoke()"));
}

QVariant Builder::convert(QObject *target, const QMetaProperty &p, const QJsonValue &value,
                          const QString &who, const QString &key)
{
    if (isReference(p)) {
        // A value that is not a string looks up the empty name, which buildControl never enters,
        // so the result is null as well.
        QObject *component = m_components.value(value.toString());
        if (!value.isString() || !component)
            fail(who, key, "no component named \"" + value.toString().toStdString() + '"');
        // The property will hold the pointer as its declared class, so the component must be of
        // that class or derived from it.
        if (!component->metaObject()->inherits(p.metaType().metaObject()))
            fail(who, key, std::string(component->metaObject()->className()) + " is not a "
                               + p.metaType().metaObject()->className());
        // QVariant copies the pointer out of the variable whose address it gets; the component
        // itself is not copied.
        return QVariant(p.metaType(), &component);
    }
    // Built-in types have ids below User and go to convertValue. A gadget starts from the target's
    // present value, so parts the definition leaves out keep what the control already has.
    if (p.metaType().id() >= QMetaType::User && p.metaType().flags().testFlag(QMetaType::IsGadget))
        return convertGadget(p.metaType(), p.read(target), value, who, key);
    return convertValue(p.metaType(), p.enumerator(), p.isEnumType(), p.isFlagType(), value, who, key);
}

// Works on a copy that setProperties writes back in one go. Parts go to convertValue, which takes
// no further gadget, so compound values nest one level deep.
QVariant Builder::convertGadget(QMetaType type, QVariant current, const QJsonValue &value,
                                const QString &who, const QString &key)
{
    if (!value.isObject())
        fail(who, key, "not a JSON object");
    if (!current.isValid() || current.metaType() != type)
        current = QVariant(type);
    const QMetaObject *meta = type.metaObject();
    const QJsonObject obj = value.toObject();
    for (auto it = obj.constBegin(); it != obj.constEnd(); ++it) {
        const QString subKey = key + QLatin1Char('.') + it.key();
        const int index = meta->indexOfProperty(it.key().toLatin1().constData());
        if (index < 0)
            fail(who, subKey, "unknown property");
        const QMetaProperty sub = meta->property(index);
        const QVariant converted = convertValue(sub.metaType(), sub.enumerator(), sub.isEnumType(),
                                                sub.isFlagType(), it.value(), who, subKey);
        if (!sub.writeOnGadget(current.data(), converted))
            fail(who, subKey, "the value cannot be set");
    }
    return current;
}

QVariant Builder::convertValue(QMetaType type, const QMetaEnum &enumerator, bool isEnum, bool isFlag,
                               const QJsonValue &value, const QString &who, const QString &key)
{
    // Flags must be tested before enumerations, because Qt counts a flag property as an
    // enumeration too.
    if (isFlag) {
        QStringList keys;
        if (!value.isArray())
            fail(who, key, "not an array of names");
        for (const QJsonValue &v : value.toArray()) {
            if (!v.isString())
                fail(who, key, "not an array of names");
            keys.append(v.toString());
        }
        // An empty array stands for no flags: value 0, valid without a lookup. Otherwise the names
        // are joined by "|", the form in which keysToValue combines them.
        bool ok = keys.isEmpty();
        const int flags = keys.isEmpty() ? 0 : enumerator.keysToValue(keys.join(QLatin1Char('|')).toLatin1(), &ok);
        if (!ok)
            fail(who, key, "unknown value in " + keys.join(QLatin1Char(',')).toStdString());
        // The variant must carry the property's own type, so it is made empty and the number
        // stored in place. This needs a type of the size of int.
        QVariant v(type);
        *static_cast<int *>(v.data()) = flags;
        return v;
    }
    if (isEnum) {
        bool ok = false;
        const int e = enumerator.keyToValue(value.toString().toLatin1().constData(), &ok);
        if (!value.isString() || !ok)
            fail(who, key, "unknown value \"" + value.toString().toStdString() + '"');
        QVariant v(type);
        *static_cast<int *>(v.data()) = e;
        return v;
    }
    if (type == QMetaType::fromType<TStrings>()) {
        if (!value.isString())
            fail(who, key, "not a content path");
        try {
            return QVariant::fromValue(TStrings::fromUtf8(readContentText(value.toString())));
        } catch (const DefinitionError &e) {
            // The caught error knows just the path; going through fail adds the definition,
            // control and key.
            fail(who, key, e.what());
        }
    }
    if (type == QMetaType::fromType<TJPEGImage>()) {
        if (!value.isString())
            fail(who, key, "not a content path");
        try {
            TJPEGImage jpeg;
            // The picture is read while the form is being built, so a bad one stops the build
            // instead of showing up at the first paint.
            jpeg.LoadFromData(readContent(value.toString()));
            jpeg.setCompanion(companionOf(value.toString()));
            return QVariant::fromValue(jpeg);
        } catch (const DefinitionError &e) {
            fail(who, key, e.what());
        } catch (const JpegError &e) {
            fail(who, key, value.toString().toStdString() + ": " + e.what());
        }
    }
    switch (type.id()) {
    case QMetaType::Int: {
        // A value that is not a number gives NaN. 12.0 equals its floor and passes, 1.5 does not.
        // The range is checked before the cast, since converting a double too large for int is
        // undefined.
        const double d = value.toDouble(std::nan(""));
        if (!value.isDouble() || d != std::floor(d))
            fail(who, key, "not a whole number");
        // No window has a size, place or font beyond what X11 can show,
        // and the scaling arithmetic stays far from overflow.
        if (d < -maxMagnitude || d > maxMagnitude)
            fail(who, key, "out of range");
        return int(d);
    }
    case QMetaType::Bool:
        if (!value.isBool())
            fail(who, key, "not true or false");
        return value.toBool();
    case QMetaType::QString:
        // Accepts exactly {"Content": "content/..."}; an object with other or further keys falls
        // through to "not a string". If the path is not a string it reads as empty, and
        // readContent refuses it.
        if (value.isObject() && value.toObject().size() == 1 && value.toObject().contains(QLatin1String("Content"))) {
            // A text kept in content/: its lines make one string.
            try {
                return TStrings::fromUtf8(
                           readContentText(value.toObject().value(QLatin1String("Content")).toString()))
                    .text();
            } catch (const DefinitionError &e) {
                fail(who, key, e.what());
            }
        }
        if (!value.isString())
            fail(who, key, "not a string");
        return value.toString();
    case QMetaType::QColor: {
        const QColor color = colorFromName(value.toString());
        if (!value.isString() || !color.isValid())
            fail(who, key, "unknown colour \"" + value.toString().toStdString() + '"');
        return color;
    }
    default:
        fail(who, key, std::string("unsupported property type ") + type.name());
    }
}

} // namespace

QString definitionNameOf(const char *className)
{
    return QString::fromLatin1(className).toUpper();
}

QByteArray readContentText(const QString &path)
{
    const QByteArray bytes = readContent(path);
    // Checked before the text reaches TStrings, so that a bad byte is reported with the file's
    // path. An empty file passes.
    if (!QByteArrayView(bytes).isValidUtf8())
        throw DefinitionError(path.toStdString() + " is not valid UTF-8");
    return bytes;
}

void buildForm(TForm *form, const QByteArray &json, const QString &definitionName, double pixelsPerInch)
{
    Builder(form, definitionName).build(json, pixelsPerInch);
}

void loadForm(TForm *form, const QString &definitionName, double pixelsPerInch)
{
    const QByteArray json = resourceData(QLatin1String(":/") + definitionName);
    // Tested for null and not for empty: null is what resourceData returns when the resource does
    // not exist.
    if (json.isNull())
        throw DefinitionError(definitionName.toStdString() + ": no such definition in the program");
    buildForm(form, json, definitionName, pixelsPerInch);
}

} // namespace platform
