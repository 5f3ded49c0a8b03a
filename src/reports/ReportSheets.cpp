#include "reports/ReportSheets.h"

#include "common/NameHelpers.h"
#include "common/Prompt.h"
#include "printing/ReportConvention.h"
#include "runstate/Session.h"
#include "sheets/ExcelBorders.h"
#include "sheets/PageLayout.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

QString PrintPlainStatement(Session& session, const PlainStatement& statement)
{
    PlainForm::Statement frame(session, statement.landscape);
    if (!frame.ok())
        return {};
    sheets::Worksheet& sheet = frame.sheet();
    const int width = static_cast<int>(statement.widths.size());
    const QString period = PeriodText(statement.from, statement.to);
    const int top = statement.periodLine
        ? frame.heading(width, statement.title, { PlainForm::periodText(statement.from, statement.to) })
        : PlainForm::heading(sheet, *session.db(), width, statement.title + u" "_s + period) + 1;
    const int headsEnd = statement.heads(sheet, top);
    const int last = statement.rows(sheet, headsEnd);
    // The heads print again at the top of every page the table runs on to.
    sheet.pageSetup().titleFirstRow = top;
    sheet.pageSetup().titleLastRow = headsEnd;
    sheets::ExcelBorders(sheet, { top, 1, last, width });
    if (statement.wrap)
        sheet.setWrap({ top, 1, last, width }, true);
    for (int c = 0; c < width; ++c)
        sheet.setColumnWidth(c + 1, statement.widths[static_cast<size_t>(c)]);
    // Every text of the table, the heads' and the rows', prints whole: wrapped between words within its
    // column, its row as tall as its lines.
    sheets::FitCaptions(sheet, { top, 1, headsEnd, width });
    std::vector<double> fitted;
    for (int c = 1; c <= width; ++c)
        fitted.push_back(sheet.columnWidth(c));
    sheets::FitCaptions(sheet, { headsEnd + 1, 1, last, width });
    // A long word of the rows (a product's, a supplier's) widens its column only as far as the statement
    // still prints at a readable size on its page across, as LibreOffice draws the columns (a fourteenth
    // wider); past that, the word breaks within its cell rather than every page printing too small.
    const auto points = [&] {
        double sum = 0;
        for (int c = 1; c <= width; ++c)
            sum += sheets::ColumnPoints(sheet.columnWidth(c));
        return sum;
    };
    const double room = sheets::PrintableAreaOf(sheet.pageSetup()).width / (sheets::ReadableScale * 15.0 / 14.0);
    if (const double over = points() - room; over > 0) {
        double widened = 0;
        for (int c = 1; c <= width; ++c)
            widened += sheet.columnWidth(c) - fitted[static_cast<size_t>(c - 1)];
        // A character of a column's width is 7 pixels, three quarters of a point each.
        const double kept = widened > 0 ? std::max(0.0, 1 - over / (7 * 0.75) / widened) : 1;
        for (int c = 1; c <= width; ++c) {
            const double before = fitted[static_cast<size_t>(c - 1)];
            sheet.setColumnWidth(c, before + (sheet.columnWidth(c) - before) * kept);
        }
        // A word its column still cannot hold prints smaller within its cell, whole: a name broken inside a
        // word cannot be read.
        const double defaultSize = sheet.workbook().defaultFontSize();
        for (int row = headsEnd + 1; row <= last; ++row)
            for (int c = 1; c <= width; ++c) {
                const QString text = sheet.text(row, c);
                qsizetype longestWord = 0;
                for (const QString& word : text.split(u' ', Qt::SkipEmptyParts))
                    longestWord = std::max(longestWord, word.size());
                const double size = sheet.format(row, c).fontSize > 0 ? sheet.format(row, c).fontSize : defaultSize;
                const double needed = longestWord * size / defaultSize + 1;
                if (longestWord > 0 && needed > sheet.columnWidth(c))
                    sheet.setFontSize(sheets::Range::cell(row, c),
                        std::max(6.0, std::floor(size * (sheet.columnWidth(c) - 1) / (needed - 1) * 2) / 2));
            }
    }
    int end = last;
    if (!statement.footnote.isEmpty()) {
        PlainForm::line(sheet, last + 1, width, statement.footnote);
        end = last + 1;
    }
    if (!statement.signers.isEmpty())
        end = frame.sign(last + 2, width, statement.signers) - 1;
    // The program breaks the pages itself, the heads on each and the closing rows with the last rows of
    // the table: fitted to its width alone, a statement left to the printing program's pages prints a
    // little smaller where that saves it a last page, under the readable scale it was laid out at.
    frame.wrapNow();
    PlainForm::breakTable(sheet,
        { .headFirst = top, .headLast = headsEnd, .last = end, .width = width, .closing = end > last ? last + 1 : 0 });
    return frame.save(statement.title + u" "_s + period);
}

} // namespace reports
