// The printed menu-requirement by the numbered template "Меню-требование№299": the eaters of the day by
// type with their planned and actual cost per eater; one column per dish and type of eaters of the
// patients, the output of the day per type and the issue from the store; the heads of the correction,
// actual issue, price, sum and staff columns; a pair of rows per product with its price and sum; the
// signatures. Saved in the documents folder as "Меню-требование на <date>".
#pragma once

#include "menureq/MenuReqPrint.h"

#include <QString>

class Session;

namespace sheets {
class Workbook;
}

// Fills the form on the book's sheet "Лист1" (the active one when there is none). Products are priced
// by the day menu's price method: 0 with store accounting at the lots, each product at its share of the
// menu-requirement's money in `request.store` (0: all stores), which its expense issues; otherwise, and
// by 1 and 2, at the planned prices of the products. False when the menu-requirement cannot be read
// (logged) or the day menu has no type of eaters with eaters.
[[nodiscard]] bool FillMenuReqNumbered(
    Session& session, sheets::Workbook& book, const MenuReqPrintRequest& request, const MenuReqPrintOptions& options);

// The whole print: the notice on a day menu priced by the costs of the cards, the template, the guards
// on the eaters of the day menu, the form, the save with its closing message. The saved file's path, or
// empty.
QString PrintMenuReqNumbered(Session& session, const MenuReqPrintRequest& request);
