/*
 * Writes the signers' block of a form from a given row: each role, a line to sign on, the name,
 * and small captions under both. WriteSignatures chooses the layout: fixed columns set through
 * Block, with the second group of signers beside the first or under it, or the one-column list of
 * WriteNarrowSignatures when the block has to start right of column 2. In both layouts missing
 * names leave the name cells' values alone, while an empty name writes an empty value. SignerName
 * prepares a name in the form of surname and initials.
 */
#include "sheets/SignatureBlock.h"

#include "sheets/PageLayout.h"
#include "sheets/Worksheet.h"

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace sheets {

namespace {

bool isNull(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

QString initial(const QVariant& part)
{
    return part.toString().left(1).toUpper() + u'.';
}

// Sets the pieces of the wide layout, each from its left column: a label three columns wide, a
// signature four, a name five. It holds the sheet by reference, so it must not outlive it; without
// a size the fonts stay as they are.
class Block {
public:
    Block(Worksheet& sheet, std::optional<double> fontSize)
        : m_sheet(sheet)
        , m_size(fontSize)
    {
    }

    // Every piece with text passes through here, so the optional size is tested in one place.
    void size(const Range& range)
    {
        if (m_size)
            m_sheet.setFontSize(range, *m_size);
    }

    void label(int top, int bottom, int left, const QString& text)
    {
        const Range range { top, left, bottom, left + 2 };
        (void)m_sheet.merge(range);
        (void)m_sheet.setValue(top, left, text);
        m_sheet.setWrap(range, true);
        size(range);
    }

    // The numbers are those of Side: both diagonals are cleared, so that none crosses the place to
    // sign, and the bottom edge is drawn.
    void line(const Range& range)
    {
        (void)m_sheet.setBorder(range, 5, Border {});
        (void)m_sheet.setBorder(range, 6, Border {});
        (void)m_sheet.setBorder(range, 9, Border { LineStyle::Continuous, LineWeight::Thin });
    }

    void signatureLine(int top, int bottom, int left)
    {
        const Range range { top, left, bottom, left + 3 };
        (void)m_sheet.merge(range);
        line(range);
    }

    // Three cases: no text leaves the cell's value as it stands, an empty one writes an invalid
    // QVariant without the apostrophe, any other goes in behind an apostrophe. The line is drawn
    // in all three.
    void name(int top, int bottom, int left, const std::optional<QString>& text)
    {
        const Range range { top, left, bottom, left + 4 };
        (void)m_sheet.merge(range);
        // Written as text, exactly as stored.
        if (text)
            (void)m_sheet.setValue(top, left, text->isEmpty() ? QVariant() : QVariant(u'\'' + *text));
        size(range);
        m_sheet.setHorizontalAlignment(range, HAlign::Left);
        m_sheet.setVerticalAlignment(range, VAlign::Bottom);
        line(range);
    }

    // `row` is the one just under the signature line. Wrapping is turned off so that both captions
    // stay on one line; only the first is merged, over two columns.
    void captions(int row, int signatureColumn, int nameColumn)
    {
        const Range signature { row, signatureColumn, row, signatureColumn + 1 };
        m_sheet.setWrap(Range::cell(row, signatureColumn), false);
        (void)m_sheet.merge(signature);
        (void)m_sheet.setValue(row, signatureColumn, u"(подпись)"_s);
        size(signature);
        m_sheet.setWrap(Range::cell(row, nameColumn), false);
        (void)m_sheet.setValue(row, nameColumn, u"(расшифровка подписи)"_s);
        size(Range::cell(row, nameColumn));
    }

private:
    Worksheet& m_sheet;
    std::optional<double> m_size;
};

} // namespace

// A null surname gives a null string. Without a first name the patronymic is ignored too, and the
// surname comes back with the space after it; otherwise the initials follow that space, as in
// "И.П.".
QString SignerName(const QVariant& surname, const QVariant& firstName, const QVariant& patronymic)
{
    if (isNull(surname))
        return {};
    QString name = surname.toString() + u' ';
    if (isNull(firstName))
        return name;
    name += initial(firstName);
    if (!isNull(patronymic))
        name += initial(patronymic);
    return name;
}

void WriteSignatures(Worksheet& sheet, int firstRow, const std::optional<SignerNames>& names,
    std::optional<double> fontSize, int lastColumn)
{
    // Over pages across that repeat the leading columns, a block written in them would print a part of itself
    // on every page: it stands narrow right of them, whole on the first page, where that page holds it.
    const int from = BlockColumn(sheet, 2, NarrowSignaturesCharacters);
    if (from > 2) {
        const int last = FirstPageLastColumn(sheet, 1, std::max(sheet.lastColumn(), from));
        // At least three columns are asked for, but none past the first page: with `from` 6,
        // `lastColumn` 4 and `last` 12 the block ends at 8. If the page leaves fewer than three,
        // WriteNarrowSignatures widens the block to three itself.
        WriteNarrowSignatures(sheet, firstRow, names, fontSize, from, std::min(last, std::max(lastColumn, from + 2)));
        return;
    }
    const int r0 = firstRow;
    // The second pair of signers stands beside the first, or under it when the table is narrower.
    const bool stacked = lastColumn < SignaturesLastColumn;
    // The first group fills rows r0 to r0 + 9, its last captions included, so a stacked second
    // group starts on the next row. The shift of -13 brings its columns 15, 18 and 22 to 2, 5 and
    // 9, right under the first group's.
    const int rightRow = stacked ? r0 + 10 : r0;
    const int shift = stacked ? -13 : 0;
    Block block(sheet, fontSize);
    block.label(r0, r0 + 1, 2, u"Бухгалтер"_s);
    for (const auto& [top, left] : { std::pair { r0, 2 }, std::pair { rightRow, 15 + shift } }) {
        const Range labels { top, left, top + 6, left + 2 };
        sheet.setHorizontalAlignment(labels, HAlign::Right);
        sheet.setVerticalAlignment(labels, VAlign::Bottom);
    }
    block.label(r0 + 3, r0 + 4, 2, u"Врач (диетсестра)"_s);
    block.label(r0 + 6, r0 + 8, 2, u"Ответственный исполнитель"_s);
    block.label(rightRow, rightRow + 1, 15 + shift, u"Повар"_s);
    block.label(rightRow + 3, rightRow + 4, 15 + shift, u"Кладовщик"_s);

    // With r0 = 20 the lines stand at rows 20-21, 23-24 and 26-28 and their captions at 22, 25 and
    // 29. The third is a row deeper to match its label.
    for (int i = 1; i <= 3; ++i) {
        const int r = r0 + 3 * (i - 1);
        const int bottom = i == 3 ? r + 2 : r + 1;
        block.signatureLine(r, bottom, 5);
        std::optional<QString> left;
        if (names)
            left = i == 1 ? names->accountant : (i == 2 ? names->dietitian : names->responsible);
        block.name(r, bottom, 9, left);
        block.captions(bottom + 1, 6, 10);
        // The second group has two signers only.
        if (i == 3)
            continue;
        // These are the rows the two right labels were written at, rightRow and rightRow + 3. The
        // labels must be in place before this loop, which reads them back to choose the name.
        const int rr = rightRow + 3 * (i - 1);
        const int rightBottom = rr + 1;
        block.signatureLine(rr, rightBottom, 18 + shift);
        std::optional<QString> right;
        // The label written above decides whose name stands beside it.
        if (names)
            right = sheet.value(rr, 15 + shift).toString() == u"Повар"_s ? names->cook : names->storekeeper;
        block.name(rr, rightBottom, 22 + shift, right);
        block.captions(rightBottom + 1, 19 + shift, 23 + shift);
    }
}

void WriteNarrowSignatures(Worksheet& sheet, int firstRow, const std::optional<SignerNames>& names,
    std::optional<double> fontSize, int firstColumn, int lastColumn)
{
    // The role takes about two fifths of the width, the signature a fifth, the name the rest; each at
    // least one column.
    lastColumn = std::max(lastColumn, firstColumn + 2);
    double width = 0;
    for (int c = firstColumn; c <= lastColumn; ++c)
        width += sheet.columnWidth(c);
    // The column that brings the width from the first column to `share` of the whole.
    auto endOf = [&](int from, double share, int leave) {
        // Widths are summed from the block's first column, not from `from`, so `share` is
        // cumulative: 0.6 ends the signature after the role's 0.4. `leave` keeps columns back for
        // the parts still to come.
        double taken = 0;
        for (int c = firstColumn; c < from; ++c)
            taken += sheet.columnWidth(c);
        // Six columns of width 10 from column 3 make 60: the role needs 24 and ends at column 5
        // (30), the signature needs 36 and ends at 6 (40), the name gets 7 and 8. With just three
        // columns the loop never runs and each part gets one.
        int c = from;
        for (; c < lastColumn - leave; ++c) {
            taken += sheet.columnWidth(c);
            // The small allowance keeps rounding in the sums from pushing a part one column too
            // far.
            if (taken >= width * share - 1e-6)
                break;
        }
        return c;
    };
    const int labelEnd = endOf(firstColumn, 0.4, 2);
    const int signatureEnd = endOf(labelEnd + 1, 0.6, 1);
    // Row 0 is only a placeholder, not a valid cell; `at` puts in the real row before a range is
    // used.
    const Range roleColumns { 0, firstColumn, 0, labelEnd };
    const Range signatureColumns { 0, labelEnd + 1, 0, signatureEnd };
    const Range nameColumns { 0, signatureEnd + 1, 0, lastColumn };
    auto at = [](const Range& columns, int row) { return Range { row, columns.left, row, columns.right }; };
    auto size = [&](const Range& range) {
        if (fontSize)
            sheet.setFontSize(range, *fontSize);
    };
    auto underline = [&](const Range& range) {
        (void)sheet.setBorder(range, 5, Border {});
        (void)sheet.setBorder(range, 6, Border {});
        (void)sheet.setBorder(range, 9, Border { LineStyle::Continuous, LineWeight::Thin });
    };
    auto caption = [&](const Range& range, const QString& text) {
        (void)sheet.merge(range);
        (void)sheet.setValue(range.top, range.left, text);
        sheet.setWrap(range, true);
        sheet.setHorizontalAlignment(range, HAlign::Center);
        sheet.setVerticalAlignment(range, VAlign::Top);
        size(range);
    };
    // The inner optional keeps "no names given" apart from "this name is empty", which are handled
    // differently below.
    const std::pair<QString, std::optional<QString>> signers[] = {
        { u"Бухгалтер"_s, names ? std::optional(names->accountant) : std::nullopt },
        { u"Врач (диетсестра)"_s, names ? std::optional(names->dietitian) : std::nullopt },
        { u"Ответственный исполнитель"_s, names ? std::optional(names->responsible) : std::nullopt },
        { u"Повар"_s, names ? std::optional(names->cook) : std::nullopt },
        { u"Кладовщик"_s, names ? std::optional(names->storekeeper) : std::nullopt },
    };
    int row = firstRow;
    for (const auto& [role, name] : signers) {
        const Range label = at(roleColumns, row);
        (void)sheet.merge(label);
        (void)sheet.setValue(row, label.left, role);
        sheet.setWrap(label, true);
        sheet.setHorizontalAlignment(label, HAlign::Right);
        sheet.setVerticalAlignment(label, VAlign::Bottom);
        size(label);
        const Range signature = at(signatureColumns, row);
        (void)sheet.merge(signature);
        underline(signature);
        const Range nameCells = at(nameColumns, row);
        (void)sheet.merge(nameCells);
        // Written as text, exactly as stored.
        if (name)
            (void)sheet.setValue(row, nameCells.left, name->isEmpty() ? QVariant() : QVariant(u'\'' + *name));
        sheet.setWrap(nameCells, true);
        sheet.setHorizontalAlignment(nameCells, HAlign::Left);
        sheet.setVerticalAlignment(nameCells, VAlign::Bottom);
        size(nameCells);
        underline(nameCells);
        caption(at(signatureColumns, row + 1), u"(подпись)"_s);
        caption(at(nameColumns, row + 1), u"(расшифровка подписи)"_s);
        // Each signer takes three rows: the line, the captions and an empty one. Five signers fill
        // firstRow to firstRow + 14, which is row - 1 after the loop.
        row += 3;
    }
    // Every text whole within its share, the rows raised for a wrapped one; a surname is never broken.
    FitCaptions(sheet, { firstRow, firstColumn, row - 1, lastColumn }, std::numeric_limits<double>::max());
}

} // namespace sheets
