/*
 * Translates cell addresses between numbers and text such as "B7:D9", and supplies the border
 * lookup and the hash of CellFormat. The writing functions trust their input and check no bounds,
 * while parseA1 accepts only cells that validCell admits and fills its result only on success.
 * Both ways treat column letters as a base-26 count without a zero, A being 1 and Z 26.
 */
#include "sheets/SheetTypes.h"

#include <QHash>
#include <algorithm>
#include <charconv>

using namespace Qt::StringLiterals;

namespace sheets {

Range Range::spanning(int row1, int column1, int row2, int column2)
{
    return { std::min(row1, row2), std::min(column1, column2), std::max(row1, row2), std::max(column1, column2) };
}

QString columnLetters(int column)
{
    // One is taken off before each division because there is no zero letter: 28 gives rest 1, "B",
    // then 27 / 26 = 1, "A", so "AB". A column below 1 gives an empty text.
    QString letters;
    while (column > 0) {
        const int rest = (column - 1) % 26;
        letters.prepend(QChar(u'A' + rest));
        column = (column - 1) / 26;
    }
    return letters;
}

char* putColumnLetters(char* out, int column)
{
    // The letters come out last first, so they are gathered here and copied back reversed. Seven
    // are enough for the largest int. No terminating zero is written.
    char letters[8];
    int n = 0;
    while (column > 0 && n < 8) {
        letters[n++] = static_cast<char>('A' + (column - 1) % 26);
        column = (column - 1) / 26;
    }
    while (n > 0)
        *out++ = letters[--n];
    return out;
}

void appendColumnLetters(QByteArray& text, int column)
{
    char letters[8];
    // The length argument is what fills the buffer; append reads the bytes only after both
    // arguments are evaluated.
    text.append(letters, putColumnLetters(letters, column) - letters);
}

void appendNumber(QByteArray& text, qint64 number)
{
    char digits[24];
    // A qint64 takes at most 20 characters with its sign, so the conversion cannot run out of
    // room.
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    text.append(digits, end - digits);
}

QString a1(int row, int column)
{
    return columnLetters(column) + QString::number(row);
}

QString a1(const Range& range)
{
    if (range.single())
        return a1(range.top, range.left);
    return a1(range.top, range.left) + u':' + a1(range.bottom, range.right);
}

namespace {

bool parseCell(QStringView text, int* row, int* column)
{
    qsizetype i = 0;
    if (i < text.size() && text[i] == u'$')
        ++i;
    qint64 col = 0;
    const qsizetype lettersStart = i;
    while (i < text.size() && text[i].isLetter() && text[i].unicode() < 128) {
        col = col * 26 + (text[i].toUpper().unicode() - u'A' + 1);
        // Checked at each letter, so a long run of letters cannot overflow. "XFD" gives 24 * 676 +
        // 6 * 26 + 4 = 16384 and passes; "XFE" is refused.
        if (col > MaxColumns)
            return false;
        ++i;
    }
    if (i == lettersStart)
        return false;
    if (i < text.size() && text[i] == u'$')
        ++i;
    const qsizetype digitsStart = i;
    qint64 r = 0;
    while (i < text.size() && text[i].isDigit()) {
        r = r * 10 + text[i].digitValue();
        if (r > MaxRows)
            return false;
        ++i;
    }
    if (i == digitsStart || i != text.size())
        return false;
    *row = static_cast<int>(r);
    *column = static_cast<int>(col);
    // Row 0, as in "B0", gets this far and is turned down here.
    return validCell(*row, *column);
}

} // namespace

bool parseA1(const QString& text, Range* range)
{
    const qsizetype colon = text.indexOf(u':');
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    if (colon < 0) {
        if (!parseCell(QStringView(text).trimmed(), &r1, &c1))
            return false;
        *range = Range::cell(r1, c1);
        return true;
    }
    // Corners may come in any order: "C5:A2" becomes A2:C5. A second colon stays in the right half
    // and fails there.
    if (!parseCell(QStringView(text).left(colon).trimmed(), &r1, &c1)
        || !parseCell(QStringView(text).mid(colon + 1).trimmed(), &r2, &c2))
        return false;
    *range = Range::spanning(r1, c1, r2, c2);
    return true;
}

Border& CellFormat::border(Side side)
{
    switch (side) {
    case Side::DiagonalDown:
        return diagonalDown;
    case Side::DiagonalUp:
        return diagonalUp;
    case Side::Left:
        return left;
    case Side::Top:
        return top;
    case Side::Bottom:
        return bottom;
    case Side::Right:
        break;
    }
    return right;
}

const Border& CellFormat::border(Side side) const
{
    // The cast is harmless: the other overload only picks a member and changes nothing.
    return const_cast<CellFormat*>(this)->border(side);
}

size_t qHash(const CellFormat& f, size_t seed)
{
    // Two bits a side: 0 no line, 1 thin, 2 medium. The weight of an absent line is left out
    // because Border's equality ignores it, and equal formats must hash alike.
    auto line = [](const Border& b) { return b.present() ? 1 + static_cast<int>(b.weight) : 0; };
    const int borders = line(f.left) | line(f.top) << 2 | line(f.bottom) << 4 | line(f.right) << 6
        | line(f.diagonalDown) << 8 | line(f.diagonalUp) << 10;
    return qHashMulti(seed, f.numberFormat, static_cast<int>(f.horizontal), static_cast<int>(f.vertical), f.orientation,
        f.wrap, f.fontName, f.fontSize, f.bold, f.italic, borders, f.money);
}

} // namespace sheets
