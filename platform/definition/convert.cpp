/*
 * Converts a JSON value into a QVariant of the type a property declares, without needing the
 * object that will receive it. convertValue sends compound types to convertGadget, which handles
 * them part by part, and all others to convertPlain. A value that does not fit raises
 * ConversionError, with the part's key added for compound values. Texts and pictures are read
 * through the content functions, whose errors are turned into the same type. Text quoted from the
 * definition goes through printable first.
 */
#include "definition/convert.h"

#include "definition/content.h"
#include "controls/font.h"
#include "controls/jpeg.h"
#include "controls/lines.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMetaEnum>

#include <cmath>
#include <optional>

namespace platform {
namespace {

// The largest whole number a definition may give.
constexpr double maxMagnitude = 32767;

// The value of an enumerator's key, compared whole: Qt's own lookup reads a
// C string (stopping at a NUL), takes "a|b" for two flags and a scope
// before the key.
std::optional<int> enumValue(const QMetaEnum &enumerator, const QString &name)
{
    for (int i = 0; i < enumerator.keyCount(); ++i)
        if (name == QLatin1String(enumerator.key(i)))
            return enumerator.value(i);
    // No match is kept apart from the value 0, which a key may well have.
    return std::nullopt;
}

QVariant convertPlain(QMetaType type, const QMetaEnum &enumerator, bool isEnum, bool isFlag,
                      const QJsonValue &value)
{
    if (isFlag) {
        if (!value.isArray())
            throw ConversionError("not an array of names");
        int flags = 0;
        for (const QJsonValue &v : value.toArray()) {
            if (!v.isString())
                throw ConversionError("not an array of names");
            const std::optional<int> flag = enumValue(enumerator, v.toString());
            if (!flag)
                throw ConversionError("unknown value \"" + printable(v.toString()) + '"');
            // Values combine by OR: 1 and 4 give 5, and naming a flag twice changes nothing. An
            // empty array leaves 0.
            flags |= *flag;
        }
        QVariant v(type);
        *static_cast<int *>(v.data()) = flags;
        return v;
    }
    if (isEnum) {
        // A value that is not a string is looked up as an empty name; the isString test below
        // refuses it whatever the lookup gives.
        const std::optional<int> e = enumValue(enumerator, value.toString());
        if (!value.isString() || !e)
            throw ConversionError("unknown value \"" + printable(value.toString()) + '"');
        // Made with the property's own type, then filled in place, which needs a type of the size
        // of int.
        QVariant v(type);
        *static_cast<int *>(v.data()) = *e;
        return v;
    }
    try {
        if (type == QMetaType::fromType<TStrings>()) {
            if (!value.isString())
                throw ConversionError("not a content path");
            return QVariant::fromValue(TStrings::fromUtf8(readContentText(value.toString())));
        }
        if (type == QMetaType::fromType<TJPEGImage>()) {
            if (!value.isString())
                throw ConversionError("not a content path");
            TJPEGImage jpeg;
            try {
                jpeg.LoadFromData(readContent(value.toString()));
            } catch (const JpegError &e) {
                // The decoder's message lacks the path, so it is put in front here.
                throw ConversionError(printable(value.toString()) + ": " + e.what());
            }
            jpeg.setCompanion(companionOf(value.toString()));
            return QVariant::fromValue(jpeg);
        }
    } catch (const ContentError &e) {
        throw ConversionError(e.what());
    }
    switch (type.id()) {
    case QMetaType::Int: {
        // NaN stands in for anything but a number and differs from its own floor. A value like
        // 1e300 is whole and passes this test, so the range check must come before the cast to
        // int.
        const double d = value.toDouble(std::nan(""));
        if (!value.isDouble() || d != std::floor(d))
            throw ConversionError("not a whole number");
        // No window has a size, place or font beyond what X11 can show,
        // and the scaling arithmetic stays far from overflow.
        if (d < -maxMagnitude || d > maxMagnitude)
            throw ConversionError("out of range");
        return int(d);
    }
    case QMetaType::Bool:
        if (!value.isBool())
            throw ConversionError("not true or false");
        return value.toBool();
    case QMetaType::QString:
        // An object with a second key beside "Content" is not taken as a text reference and ends
        // as "not a string".
        if (value.isObject() && value.toObject().size() == 1 && value.toObject().contains(QLatin1String("Content"))) {
            // A text kept in content/: its lines make one string.
            try {
                return TStrings::fromUtf8(readContentText(value.toObject().value(QLatin1String("Content")).toString()))
                    .text();
            } catch (const ContentError &e) {
                throw ConversionError(e.what());
            }
        }
        if (!value.isString())
            throw ConversionError("not a string");
        return value.toString();
    case QMetaType::QColor: {
        const QColor color = colorFromName(value.toString());
        if (!value.isString() || !color.isValid())
            throw ConversionError("unknown colour \"" + printable(value.toString()) + '"');
        return color;
    }
    // Reached also by a compound value inside another, since parts come straight here and not
    // through convertGadget. A property of a new type needs its own case above.
    default:
        throw ConversionError(std::string("unsupported property type ") + type.name());
    }
}

// A compound value key by key, over the type's defaults: a definition gives
// only the parts that differ ("Font": {"Height": -16}).
QVariant convertGadget(QMetaType type, const QJsonValue &value)
{
    if (!value.isObject())
        throw ConversionError("not a JSON object");
    // Starts from a default-made value, as there is no target to read from; writing the result
    // replaces the whole property, including the parts not named.
    QVariant result(type);
    const QMetaObject *meta = type.metaObject();
    const QJsonObject obj = value.toObject();
    for (auto it = obj.constBegin(); it != obj.constEnd(); ++it) {
        const int index = meta->indexOfProperty(it.key().toLatin1().constData());
        // The lookup takes a Latin-1 C string, which ends at a NUL, so "Height" followed by a NUL
        // and more would find Height. Comparing the full key with the name found refuses that.
        if (index < 0 || it.key() != QLatin1String(meta->property(index).name()))
            throw ConversionError("unknown property", it.key());
        const QMetaProperty sub = meta->property(index);
        QVariant converted;
        try {
            converted = convertPlain(sub.metaType(), sub.enumerator(), sub.isEnumType(), sub.isFlagType(), it.value());
        } catch (const ConversionError &e) {
            // convertPlain does not know which part it works on, so the error is raised anew with
            // the key.
            throw ConversionError(e.what(), it.key());
        }
        if (!sub.writeOnGadget(result.data(), converted))
            throw ConversionError("the value cannot be set", it.key());
    }
    return result;
}

} // namespace

std::string printable(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out.toStdString();
}

QVariant convertValue(const QMetaProperty &property, const QJsonValue &value)
{
    const QMetaType type = property.metaType();
    // The id test keeps built-in types such as QColor out of the part-by-part way; convertPlain
    // has cases for them.
    if (type.id() >= QMetaType::User && type.flags().testFlag(QMetaType::IsGadget))
        return convertGadget(type, value);
    return convertPlain(type, property.enumerator(), property.isEnumType(), property.isFlagType(), value);
}

} // namespace platform
