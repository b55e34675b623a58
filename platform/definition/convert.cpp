#include "definition/convert.h"

#include "definition/content.h"
#include "controls/font.h"
#include "controls/jpeg.h"
#include "controls/lines.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMetaEnum>

#include <cmath>

namespace platform {
namespace {

// The largest whole number a definition may give.
constexpr double maxMagnitude = 32767;

QVariant convertPlain(QMetaType type, const QMetaEnum &enumerator, bool isEnum, bool isFlag,
                      const QJsonValue &value)
{
    if (isFlag) {
        QStringList keys;
        if (!value.isArray())
            throw ConversionError("not an array of names");
        for (const QJsonValue &v : value.toArray()) {
            if (!v.isString())
                throw ConversionError("not an array of names");
            keys.append(v.toString());
        }
        bool ok = keys.isEmpty();
        const int flags = keys.isEmpty() ? 0 : enumerator.keysToValue(keys.join(QLatin1Char('|')).toLatin1(), &ok);
        if (!ok)
            throw ConversionError("unknown value in " + keys.join(QLatin1Char(',')).toStdString());
        QVariant v(type);
        *static_cast<int *>(v.data()) = flags;
        return v;
    }
    if (isEnum) {
        bool ok = false;
        const int e = enumerator.keyToValue(value.toString().toLatin1().constData(), &ok);
        if (!value.isString() || !ok)
            throw ConversionError("unknown value \"" + value.toString().toStdString() + '"');
        QVariant v(type);
        *static_cast<int *>(v.data()) = e;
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
                throw ConversionError(value.toString().toStdString() + ": " + e.what());
            }
            jpeg.setCompanion(companionOf(value.toString()));
            return QVariant::fromValue(jpeg);
        }
    } catch (const ContentError &e) {
        throw ConversionError(e.what());
    }
    switch (type.id()) {
    case QMetaType::Int: {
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
            throw ConversionError("unknown colour \"" + value.toString().toStdString() + '"');
        return color;
    }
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
    QVariant result(type);
    const QMetaObject *meta = type.metaObject();
    const QJsonObject obj = value.toObject();
    for (auto it = obj.constBegin(); it != obj.constEnd(); ++it) {
        const int index = meta->indexOfProperty(it.key().toLatin1().constData());
        if (index < 0)
            throw ConversionError("unknown property", it.key());
        const QMetaProperty sub = meta->property(index);
        QVariant converted;
        try {
            converted = convertPlain(sub.metaType(), sub.enumerator(), sub.isEnumType(), sub.isFlagType(), it.value());
        } catch (const ConversionError &e) {
            throw ConversionError(e.what(), it.key());
        }
        if (!sub.writeOnGadget(result.data(), converted))
            throw ConversionError("the value cannot be set", it.key());
    }
    return result;
}

} // namespace

QVariant convertValue(const QMetaProperty &property, const QJsonValue &value)
{
    const QMetaType type = property.metaType();
    if (type.id() >= QMetaType::User && type.flags().testFlag(QMetaType::IsGadget))
        return convertGadget(type, value);
    return convertPlain(type, property.enumerator(), property.isEnumType(), property.isFlagType(), value);
}

} // namespace platform
