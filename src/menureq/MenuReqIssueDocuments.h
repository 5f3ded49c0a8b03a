// The documents of the day's food issue printed from a saved menu-requirement, each a plain A4 table
// under the title, the organisation and the day menu's number and date, closed by the signatures.
#pragma once

#include "menureq/MenuReqPrint.h"

#include <QString>

class Session;

namespace sheets {
class Workbook;
}

// The documents by their codes.
enum class IssueDocument {
    DayMenu = 0, // the day's menu: dishes with their composition, with or without costs
    Distribution = 1, // "Раздаточная ведомость": portions of each dish per type of eaters
    MenuLayout = 2, // "Меню-раскладка": the products of each dish for all its portions
    Requirement = 3, // "Требование на выдачу продуктов": the products to issue, priced
    Summary = 6, // "Сводные сведения (порционник)": eaters per type of eaters and meal
};

// Fills the document into the book's first sheet; false when the data cannot be read (logged).
// `withCosts` prices the day's menu; the requirement is always priced.
[[nodiscard]] bool FillIssueDocument(Session& session, sheets::Workbook& book, IssueDocument document,
    const MenuReqPrintRequest& request, bool withCosts);

// The whole print: the template (or a blank workbook after the question), the document, the save under
// its title and the day menu's date with the closing message. The saved file's path, or empty.
// Without `announce` a saved document is not told in a message of its own (see SaveReport).
QString PrintIssueDocument(Session& session, IssueDocument document, const MenuReqPrintRequest& request,
    bool withCosts = true, bool announce = true);
