#include "controls/lines.h"

namespace {
const char byteOrderMark[] = "\xEF\xBB\xBF";
}

TStrings TStrings::fromUtf8(const QByteArray &stored)
{
    TStrings strings;
    strings.m_stored = stored;
    return strings;
}

TStrings TStrings::fromText(const QString &text)
{
    // Stored so that text() gives it back whole.
    const QByteArray mark = text.startsWith(QChar(0xFEFF)) ? QByteArray(byteOrderMark) : QByteArray();
    return fromUtf8(mark + text.toUtf8() + '\n');
}

QString TStrings::text() const
{
    // fromUtf8 drops a leading byte order mark itself.
    QByteArrayView text(m_stored);
    if (text.endsWith('\n'))
        text.chop(1);
    return QString::fromUtf8(text);
}
