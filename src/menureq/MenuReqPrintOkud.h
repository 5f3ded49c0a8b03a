// The menu-requirement in the statutory form OKUD 0504202: the establishment's header, the block of
// the types of eaters with their costs, the dishes across (the patients' by groups and types, then the
// staff's), the products down in entries of two rows, a pair of columns per type of eaters adding up its
// dishes and one for the staff, the table head repeated on every page when asked, and the signatures.
#pragma once

#include "menureq/MenuReqPrint.h"

#include <QString>
#include <vector>

class Session;

namespace sheets {
class Workbook;
class Worksheet;
struct PageSetup;
} // namespace sheets

// The rows of the default height a printed page holds in the page set-up (paper, orientation, margins,
// scale); `width`, the width of the printed columns in points, shrinks a page set to fit its width, so
// that more rows fit.
int PrintableRows(const sheets::PageSetup& page, double width = 0);

// How many rows of product entries a page takes: the first page what is left below the head (`headBottom`
// being its last row), every later page what is left below the repeated head. Both odd, as the entries
// are counted in pairs of rows from an odd offset, and never below one entry's room (the first page may
// hold none when the head fills it).
struct OkudPageCapacity {
    int first = 1;
    int later = 3;
    // A later page's rows when no head is repeated on it.
    int plain = 3;
};
// `laterTaken` is the room, in rows of the default height, that a later page gives its repeated head.
OkudPageCapacity OkudCapacity(int pageRows, int headBottom, int laterTaken = 8);

// The rows of the default height that `first` to `last` take on paper (tall rows counting for more).
int RowsOfDefaultHeight(const sheets::Worksheet& sheet, int first, int last);

// Where the product entries go: the first row of each entry, the last row of every page that ends before
// a repeated head (the copy of the head starts three rows below it), and the last entry row of all.
// `tail`: the rows right after the last entry that keep together on its page (the signatures); where
// they would run over a page's end, the last entry goes over with them: under a repeated head, or
// without one after `tailBreak`, the last row of the page before it (0: no such break).
struct OkudProductLayout {
    std::vector<int> entryRows;
    std::vector<int> pageEnds;
    int lastRow = 0;
    int tailBreak = 0;
};
OkudProductLayout LayOutOkudProducts(
    int headBottom, int products, const OkudPageCapacity& capacity, bool repeatHead, int tail = 0);

// Fills the form on the book's sheet "Лист1" (the active one when there is none). False when the
// menu-requirement cannot be read (logged) or the day menu has no type of eaters with eaters.
[[nodiscard]] bool FillMenuReq0504202(
    Session& session, sheets::Workbook& book, const MenuReqPrintRequest& request, const MenuReqPrintOptions& options);

// Made from the template "Меню-требование (ОКУД 0504202)", saved as "Меню-требование (ОКУД 0504202) на
// <date>". The saved file's path, or empty. The caller has asked for the print options first.
QString PrintMenuReq0504202(Session& session, const MenuReqPrintRequest& request);
