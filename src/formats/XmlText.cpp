/*
 * Filters text down to the characters XML 1.0 can carry and prints numbers as plain decimals. The
 * two text functions walk the UTF-16 text by code point and put each one to the same range test,
 * so what one reports is what the other drops.
 */
#include "formats/XmlText.h"

namespace XmlText {

bool allowed(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

namespace {

// Calls `keep` with each code point and the number of UTF-16 units it takes; a lone surrogate is
// given as itself (and is not allowed).
template <typename Keep> void forEachCodePoint(const QString& text, Keep&& keep)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            keep(QChar::surrogateToUcs4(c, text.at(i + 1)), i, 2);
            i += 2;
        } else {
            keep(static_cast<char32_t>(c.unicode()), i, 1);
            ++i;
        }
    }
}

} // namespace

QString withoutForbidden(const QString& text)
{
    if (!hasForbidden(text))
        return text;
    QString result;
    result.reserve(text.size());
    forEachCodePoint(text, [&](char32_t c, qsizetype at, qsizetype units) {
        if (allowed(c))
            result.append(text.constData() + at, units);
    });
    return result;
}

bool hasForbidden(const QString& text)
{
    bool found = false;
    forEachCodePoint(text, [&](char32_t c, qsizetype, qsizetype) { found = found || !allowed(c); });
    return found;
}

QString decimal(double value, int decimals)
{
    QString t = QString::number(value, 'f', decimals);
    // Only zeros after a point may be cut: with no decimals "100" has no point and must keep its
    // zeros. "2.500" becomes "2.5" and "3.00" becomes "3".
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    // A small negative number such as -0.001 at two places prints as "-0.00", which the trimming
    // above leaves as "-0".
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

} // namespace XmlText
