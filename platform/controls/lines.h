#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

// The lines of a text box as its definition gives them: UTF-8 text, one
// stored line per line. Kept as the bytes it was read from (in place, in
// the program's own image) and decoded only when the lines are needed,
// which for a text box is its first show.
class TStrings
{
public:
    TStrings() = default;
    // From valid UTF-8 as a text file stores it: a final line break ends the
    // last line rather than starting one more, and a leading byte order
    // mark is no part of the text.
    static TStrings fromUtf8(const QByteArray &stored);
    static TStrings fromText(const QString &text);

    // The lines joined by line breaks.
    QString text() const;

private:
    QByteArray m_stored;
};
Q_DECLARE_METATYPE(TStrings)
