// The menu-requirement in the statutory form OKUD 0504202: the establishment's header, the block of
// the types of eaters with their costs, the dishes across (the patients' by groups and types, then the
// staff's), the products down in entries of two rows, a pair of columns per type of eaters adding up its
// dishes and one for the staff, the table head repeated on every page when asked, and the signatures.
#pragma once

#include "menureq/MenuReqPrint.h"

#include <QString>

class Session;

namespace sheets {
class Workbook;
} // namespace sheets

// Fills the form on the book's sheet "Лист1" (the active one when there is none). False when the
// menu-requirement cannot be read (logged) or the day menu has no type of eaters with eaters.
[[nodiscard]] bool FillMenuReq0504202(
    Session& session, sheets::Workbook& book, const MenuReqPrintRequest& request, const MenuReqPrintOptions& options);

// Made from the template "Меню-требование (ОКУД 0504202)", saved as "Меню-требование (ОКУД 0504202) на
// <date>". The saved file's path, or empty. The caller has asked for the print options first.
QString PrintMenuReq0504202(Session& session, const MenuReqPrintRequest& request);
