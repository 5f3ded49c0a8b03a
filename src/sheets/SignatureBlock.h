// The block of signatures that ends the printed menu-requirements: five signing roles with a line
// for the signature, the signer's name and small captions, written on a sheet from a given row.
#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace sheets {

class Worksheet;

// Surname, a blank and the initials ("Иванова А.П."); null parts as described: a null surname gives "",
// a null first name ends the name with the blank, a null patronymic leaves its initial out.
QString SignerName(const QVariant& surname, const QVariant& firstName, const QVariant& patronymic);

// The last column of the signatures written side by side.
constexpr int SignaturesLastColumn = 26;

struct SignerNames {
    QString accountant;
    QString dietitian;
    QString responsible;
    QString cook;
    QString storekeeper;
};

// The width the narrow block needs to read whole, characters: its longest role and caption wrapped in
// their shares of it.
constexpr double NarrowSignaturesCharacters = 40;

// The rows the block takes at most, from its first: the stacked block's last captions stand in firstRow + 15.
constexpr int SignatureBlockRows = 16;

// Writes the block into rows firstRow .. firstRow + 9, columns 2 .. 26; under a table that ends before
// column 26 (`lastColumn`), the cook's and the storekeeper's signatures go under the others (rows
// firstRow .. firstRow + 15, columns 2 .. 13), so that the block does not widen the printed page.
// Without names (the organisation's row could not be read) the name cells are merged and underlined but
// keep what they hold; without a font size (the stored one is not a size) the cells keep theirs. On a sheet
// laid out over pages across that repeat its leading columns, the narrow block stands right of them within
// the first page (WriteNarrowSignatures), rows firstRow .. firstRow + 14, where that page holds it.
void WriteSignatures(Worksheet& sheet, int firstRow, const std::optional<SignerNames>& names,
    std::optional<double> fontSize, int lastColumn = SignaturesLastColumn);

// The same block, narrow: each signer under the one before, in rows firstRow .. firstRow + 14, within
// the columns `firstColumn` .. `lastColumn` of the table above (three or more): the role on the left,
// then the line for the signature, then the name, each over a share of the table's width, the captions
// under them wrapped within it. So a table narrower than either side of the wide block prints at its
// own scale. Names and font size as above.
void WriteNarrowSignatures(Worksheet& sheet, int firstRow, const std::optional<SignerNames>& names,
    std::optional<double> fontSize, int firstColumn, int lastColumn);

} // namespace sheets
