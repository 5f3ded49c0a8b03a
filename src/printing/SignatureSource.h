// Where the signature block of printed forms takes its names and font size from.
#pragma once

#include "sheets/SignatureBlock.h"

#include <optional>

class Database;
class Settings;

// The five signers' names from the organisation's row INF; nullopt when it has no row, and when it cannot
// be read (logged): the block then leaves its lines for the names by hand.
std::optional<sheets::SignerNames> ReadSignerNames(Database* db);

// The font size of the block: the user setting "Schrif" (default 8), as stored (a decimal comma allowed);
// nullopt when the stored text is not a font size.
std::optional<double> SignatureFontSize(const Settings& settings);

// The block on `sheet` from row `firstRow`, with the names and the size above.
// `lastColumn`: the last column of the table above (see sheets::WriteSignatures).
void WriteSignatures(sheets::Worksheet& sheet, int firstRow, Database* db, const Settings& settings,
    int lastColumn = sheets::SignaturesLastColumn);

// The narrow block (sheets::WriteNarrowSignatures) within the columns `firstColumn` .. `lastColumn`.
void WriteNarrowSignatures(
    sheets::Worksheet& sheet, int firstRow, Database* db, const Settings& settings, int firstColumn, int lastColumn);
