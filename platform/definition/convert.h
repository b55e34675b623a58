#pragma once

#include <QJsonValue>
#include <QMetaProperty>
#include <QString>
#include <QVariant>

#include <stdexcept>
#include <string>

// The converters of definition values: every type a published property may
// have, from the JSON a definition gives. A new property of a type already
// here needs nothing of them.
namespace platform {

// Why a value cannot be given to a property; subKey names the part of a
// compound value (Font's "Style") the fault is in, if any.
class ConversionError : public std::runtime_error
{
public:
    explicit ConversionError(const std::string &why, QString subKey = {})
        : std::runtime_error(why)
        , subKey(std::move(subKey))
    {
    }
    QString subKey;
};

// A key or value for a message: UTF-8 with control characters (a NUL
// above all, which would end the message) written as \uXXXX.
std::string printable(const QString &text);

// The value of the property's type: whole numbers (within what a window can
// have), true or false, strings or a text kept in content/, named colours,
// enumerations and flag sets by name, line lists and pictures from
// content/, and compound values (gadgets such as Font) key by key over
// their defaults. Throws ConversionError. References to other components
// are the parser's, not a conversion.
QVariant convertValue(const QMetaProperty &property, const QJsonValue &value);

} // namespace platform
