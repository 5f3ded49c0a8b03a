/*
 * Turns captions and titles into worksheet and file names by removing or blanking characters and
 * by shortening to a limit. Worksheet names are measured in UTF-16 units and file names in UTF-8
 * bytes, so the two limits are not interchangeable. NameWithinBytes measures with Utf8Bytes and
 * cuts the front with StartWithin.
 */
#include "common/NameHelpers.h"

namespace {
constexpr qsizetype SheetNameLimit = 31;

// The characters kept at a shortened name's end: a period "с 01.12.2026 по 15.12.2026" whole.
constexpr qsizetype KeptEnd = 30;

qsizetype Utf8Bytes(QStringView text)
{
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A surrogate pair is one character of four bytes, so both its units are consumed here. A
        // lone surrogate falls through and counts three.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            bytes += 4;
            ++i;
        } else
            bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    }
    return bytes;
}

// The longest start of `text` taking no more than `bytes` bytes, never half of a surrogate pair.
qsizetype StartWithin(QStringView text, qsizetype bytes)
{
    qsizetype size = 0;
    for (qsizetype used = 0; size < text.size();) {
        const qsizetype step = QChar::isHighSurrogate(text[size].unicode()) && size + 1 < text.size() ? 2 : 1;
        const qsizetype taken = Utf8Bytes(text.mid(size, step));
        if (used + taken > bytes)
            break;
        used += taken;
        size += step;
    }
    return size;
}
} // namespace

QString SheetName(const QString& name, const QString& suffix)
{
    QString result = name;
    for (const QChar c : { u'/', u'\\', u'?', u':', u'*' })
        result.remove(c);
    // A suffix of 5 characters leaves 26 for the name; the suffix itself is never cut.
    const qsizetype room = std::max<qsizetype>(0, SheetNameLimit - suffix.size());
    if (result.size() > room)
        result.truncate(room);
    return result + suffix;
}

QString Cut31(const QString& text)
{
    return text.left(SheetNameLimit);
}

QString SafeFileName(const QString& name)
{
    QString result = name;
    for (const QChar c : { u'*', u'|', u'\\', u':', u'"', u'<', u'>', u'?', u'/' })
        result.replace(c, QLatin1Char(' '));
    return result;
}

QString NameWithinBytes(const QString& name, qsizetype bytes)
{
    if (Utf8Bytes(name) <= bytes)
        return name;
    static const QString gap = QStringLiteral("…");
    const qsizetype gapBytes = Utf8Bytes(gap);
    // The end kept, at most a third of the room, begun on a whole character.
    qsizetype endStart = std::max<qsizetype>(0, name.size() - KeptEnd);
    while (endStart < name.size()
        && (QChar::isLowSurrogate(name[endStart].unicode()) || Utf8Bytes(QStringView(name).mid(endStart)) > bytes / 3))
        ++endStart;
    const QStringView end = QStringView(name).mid(endStart);
    // With 255 bytes and an end of 30 Cyrillic letters, the end takes 60 bytes (under the third,
    // 85) and "…" takes 3, which leaves 192 bytes, or 96 Cyrillic letters, for the start.
    const qsizetype room = std::max<qsizetype>(0, bytes - gapBytes - Utf8Bytes(end));
    const QStringView start = QStringView(name).left(StartWithin(name, room));
    return start.trimmed().toString() + gap + end.trimmed().toString();
}
