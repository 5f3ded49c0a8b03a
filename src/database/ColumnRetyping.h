// The last structure changes of an open: the sums and costs become Double columns, the text of the
// organoleptic evaluation and the product name become Memo columns.
#pragma once

#include <optional>

class Database;
class Prompt;

// Adds each listed column that a table lacks, and converts one whose type (sums, costs) or size
// (texts) differs from its declaration, keeping its values (trimmed of blanks) under the declared
// upper-case name at the end of the table. Each conversion is one transaction: a failure leaves the
// column and its values as they were. Failures are shown through `prompt`; returns false on one.
[[nodiscard]] bool RetypeColumns(Database& db, Prompt& prompt);

// Indexes the rows whose number column (of those RepairNumberTexts looks at) holds a text, so that
// HasNumberTexts reads nothing in a sound file however large. Part of the structure an open verifies.
void IndexNumberTexts(Database& db);

// Whether a number column RepairNumberTexts looks at holds a text: one cheap look at every open;
// nullopt when it cannot be read.
[[nodiscard]] std::optional<bool> HasNumberTexts(Database& db);

// Turns the texts earlier versions stored in number columns (a sum with VAT of "30,036") into the numbers
// they show, to the column's precision, when the column's range takes them; an empty text becomes null. A
// text that is no number or a number past the range ("-65,964" of a sum) is kept as it is and told through
// `prompt`, in one message naming each one's table, column and row. Runs inside a transaction of the open
// (the upgrade's, or its own when the file is up to date); a failure is shown through `prompt` and returns
// false.
[[nodiscard]] bool RepairNumberTexts(Database& db, Prompt& prompt);
