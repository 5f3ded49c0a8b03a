#include "reports/ReportSheets.h"

#include "common/NameHelpers.h"
#include "common/Prompt.h"
#include "runstate/Session.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"

using namespace Qt::StringLiterals;

namespace reports {

sheets::Worksheet& PartSheet(sheets::Workbook& book, int index, const QString& name)
{
    QString wanted = SheetName(name.isEmpty() ? u"Лист"_s : name);
    for (int n = 2; book.sheet(wanted) || !sheets::Workbook::validSheetName(wanted); ++n)
        wanted = SheetName(name.isEmpty() ? u"Лист"_s : name, u" (%1)"_s.arg(n));
    if (index == 0) {
        sheets::Worksheet& first = book.sheet(0);
        // A name that cannot be given keeps the sheet's own; the report reads the same.
        static_cast<void>(book.renameSheet(first.name(), wanted));
        return first;
    }
    sheets::Worksheet* added = book.addSheet(wanted);
    return added ? *added : book.sheet(book.sheetCount() - 1);
}

void Number(sheets::Worksheet& sheet, int row, int column, std::optional<double> value, int decimals)
{
    if (!value)
        return;
    sheet.setValue(row, column, *value);
    sheet.setNumberFormat(sheets::Range::cell(row, column), decimals > 0 ? u"0."_s + QString(decimals, u'0') : u"0"_s);
}

QString NothingToPrint(Session& session, const QString& text)
{
    if (session.prompt)
        session.prompt->message(text, Prompt::Icon::Information);
    return {};
}

} // namespace reports
