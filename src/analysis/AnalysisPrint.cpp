#include "analysis/AnalysisPrint.h"

#include "common/Prompt.h"
#include "printing/ReportConvention.h"
#include "runstate/Session.h"
#include "sheets/ExcelBorders.h"
#include "sheets/PageLayout.h"
#include "sheets/RowPages.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"

#include <QDir>

#include <algorithm>

namespace {

// Writes a list under the column captions from `row`; the row after the last one written.
int writeList(sheets::Worksheet& sheet, int row, const QStringList& captions, const AnalysisRows& rows, bool& written)
{
    const int columns = static_cast<int>(captions.size());
    const int top = row;
    for (int c = 0; c < columns; ++c)
        written = sheet.setValue(row, c + 1, captions.at(c)) && written;
    sheet.setBold(sheets::Range { row, 1, row, columns }, true);
    for (const AnalysisRow& shown : rows) {
        ++row;
        for (int c = 0; c < columns && c < shown.cells.size(); ++c)
            written = sheet.setValue(row, c + 1, shown.cells.at(c).trimmed()) && written;
        if (shown.look != RowLook::Plain)
            sheet.setBold(sheets::Range { row, 1, row, shown.look == RowLook::Bold ? columns : 1 }, true);
    }
    sheets::ExcelBorders(sheet, sheets::Range { top, 1, row, columns });
    return row + 1;
}

} // namespace

QString AnalysisPrintName(const QString& title)
{
    QString name = title;
    return name.remove(QLatin1Char('"'));
}

QString PrintAnalysis(Session& session, const AnalysisPrintout& printout)
{
    if (!session.prompt)
        return {};
    Prompt& prompt = *session.prompt;
    // An analysis is a report: its texts speak of "отчета".
    const ReportKind kind = ReportKind::StockReport;
    std::unique_ptr<sheets::Workbook> book = StartReportWorkbook(prompt, QString(), kind);
    NameReportSheet(prompt, book, QStringLiteral("Анализ"));
    sheets::Worksheet& sheet = book->activeSheet();
    bool written = sheet.setValue(1, 1, printout.title);
    sheet.setBold(sheets::Range::cell(1, 1), true);
    sheet.setFontSize(sheets::Range::cell(1, 1), 14);
    if (!printout.period.isEmpty())
        written = sheet.setValue(2, 1, printout.period) && written;
    int row = writeList(sheet, 4, printout.captions, printout.main, written);
    if (!printout.detail.isEmpty()) {
        ++row;
        if (!printout.detailTitle.isEmpty()) {
            written = sheet.setValue(row, 1, printout.detailTitle) && written;
            sheet.setBold(sheets::Range::cell(row, 1), true);
            ++row;
        }
        writeList(sheet, row, printout.captions, printout.detail, written);
    }
    const int columns = std::max(1, static_cast<int>(printout.captions.size()));
    sheet.setColumnWidth(1, 45);
    for (int c = 2; c <= columns; ++c)
        sheet.setColumnWidth(c, 16);
    // On A4, turned when the columns are wider than the page; over pages across with the names on each
    // when even so they would print too small, the captions on every page down.
    sheets::PageSetup& page = sheet.pageSetup();
    page.paperSize = 9;
    double width = 0;
    for (int c = 1; c <= columns; ++c)
        width += sheets::ColumnPoints(sheet.columnWidth(c));
    page.landscape = width > sheets::PrintableAreaOf(page).width;
    // LibreOffice breaks the pages between whole columns and draws them a little wider than their
    // characters make them: they are laid out for a tenth above the readable scale.
    sheets::LayOutPagesAcross(sheet, 1, columns, 1, 1, sheets::ReadableScale * 1.1);
    page.titleFirstRow = 4;
    page.titleLastRow = 4;
    // Every name read whole and every row as tall as its lines before the pages down are counted, so that the
    // last page never holds one row of the table alone.
    sheets::WrapCutTexts(sheet);
    sheets::FitRowsToTexts(sheet);
    sheets::RowPages rows;
    rows.first = 5;
    rows.last = sheet.lastRow();
    rows.width = columns;
    rows.room = sheets::PageRoom(sheet, columns);
    // A group's bold line heads the rows under it: it never ends a page.
    rows.keepsWithNext = [&](int r) { return sheet.format(r, 1).bold; };
    sheets::BreakRowsDown(sheet, rows);
    // The title stands on the first page: the page header names the analysis on every page.
    sheets::NameEveryPage(sheet, printout.title);
    if (!written) {
        prompt.status(QStringLiteral("Готово."));
        prompt.message(QStringLiteral("Не удалось заполнить лист анализа. Печать невозможна."), Prompt::Icon::Warning);
        return {};
    }
    const QString folder = ReportResultsFolder(session.folder);
    const QString name = FirstFreeResultName(folder, AnalysisPrintName(printout.title));
    if (!SaveReport(prompt, *book, folder, name, kind))
        return {};
    return QDir(folder).filePath(name);
}
