// The header check of a sheet offered to a book's import: a sheet whose header row lacks a column of
// the book is another book's list (a products list offered to the suppliers), refused before any row
// is read.
#pragma once

#include <QString>

struct ImportColumnSet;

namespace sheets {
class Worksheet;
}

// Why the sheet cannot be imported into the book of `set`: no row holds the book's column captions, or
// the header row (the first holding one of them) lacks some; the text names the columns missing and the
// columns the book expects. Empty when the header has every column (further columns of the sheet are
// passed over).
QString ImportHeaderRefusal(const sheets::Worksheet& sheet, const ImportColumnSet& set);
