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
// the header row (the first holding one of them) has more captions of other columns than of the book's,
// which makes it another book's list; the text names the columns missing and the columns the book
// expects. Empty otherwise: a column of the book left out of the sheet loads empty, and a few further
// columns of the sheet are passed over.
QString ImportHeaderRefusal(const sheets::Worksheet& sheet, const ImportColumnSet& set);
