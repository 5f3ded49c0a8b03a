/*
 * Builds simple printed forms cell by cell on a worksheet. A caller takes a new workbook, sets up
 * the page, writes the heading, adds captions and its own rows, then signatures, and saves last.
 * The heading and the signatures return the next free row, which carries the position down the
 * sheet. Texts go through one helper that marks them as text.
 */
#include "reference/PlainForm.h"

#include "common/Database.h"
#include "common/InfSwitch.h"
#include "common/Prompt.h"
#include "common/Session.h"
#include "common/Sql.h"
#include "printing/ReportConvention.h"
#include "sheets/SignatureBlock.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"

#include <QDir>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace PlainForm {

using sheets::Range;

// A blank A4 workbook with the form's sheet.
std::unique_ptr<sheets::Workbook> newForm(Prompt& prompt, ReportKind kind)
{
    auto book = StartReportWorkbook(prompt, {}, kind);
    book->setDefaultFont(u"Arial"_s, 10);
    return book;
}

// Paper size 9 is A4. One page is asked for across, and a height of 0 sets no limit on the pages
// down.
void setupPage(sheets::Worksheet& sheet, bool landscape)
{
    sheets::PageSetup& page = sheet.pageSetup();
    page.paperSize = 9;
    page.landscape = landscape;
    page.fitToPage = true;
    page.fitWidth = 1;
    page.fitHeight = 0;
}

QString organisation(Database& db)
{
    // The pair \r\n is replaced before the single characters, so that one line break gives one
    // space and not two.
    QString naim = InfValue(&db, u"Naim"_s).text();
    return naim.replace(u"\r\n"_s, u" "_s).replace(u'\r', u' ').replace(u'\n', u' ').trimmed();
}

QString directorName(Database& db)
{
    // The query's result is dropped on purpose: when it fails or finds no row, the name stays
    // empty.
    QString name;
    static_cast<void>(Sql::forEachRow(db, InfRowSql(u"FamDir, ImDir, OtchDir"_s), {},
        [&](const QSqlQuery& q) { name = sheets::SignerName(q.value(0), q.value(1), q.value(2)); }));
    return name;
}

void text(sheets::Worksheet& sheet, int row, int column, const QString& value)
{
    // The leading apostrophe is Excel's mark for text, so a value such as 007 is not taken for a
    // number.
    sheet.setValue(row, column, QVariant(u'\'' + value));
}

// A line of text over the form's width.
void line(sheets::Worksheet& sheet, int row, int width, const QString& value, bool bold, double size)
{
    text(sheet, row, 1, value);
    sheet.merge({ row, 1, row, width });
    sheet.setBold(Range::cell(row, 1), bold);
    // Size 0 means that the sheet's font size is kept.
    if (size > 0)
        sheet.setFontSize(Range::cell(row, 1), size);
}

// The organisation and the title; the next free row.
int heading(sheets::Worksheet& sheet, Database& db, int width, const QString& title)
{
    // Rows 2 and 4 stay blank, hence the fixed 5 returned as the next free row.
    line(sheet, 1, width, organisation(db), false);
    line(sheet, 3, width, title, true, 14);
    sheet.setHorizontalAlignment(Range::cell(3, 1), sheets::HAlign::Center);
    return 5;
}

// Column captions in `row`, bold, wrapped and framed.
void captions(sheets::Worksheet& sheet, int row, int column, const QStringList& texts)
{
    for (int i = 0; i < texts.size(); ++i)
        text(sheet, row, column + i, texts.at(i));
    // Three captions from column 2 cover columns 2 to 4. At least one caption is needed, since an
    // empty list would put the right edge before the left.
    const Range range { row, column, row, column + static_cast<int>(texts.size()) - 1 };
    sheet.setBold(range, true);
    sheet.setWrap(range, true);
    sheet.setHorizontalAlignment(range, sheets::HAlign::Center);
    sheet.setVerticalAlignment(range, sheets::VAlign::Center);
}

// Signature lines: the role, a line for the signature and the name; the next free row.
int signatures(sheets::Worksheet& sheet, int row, int width, const QList<std::pair<QString, QString>>& signers)
{
    for (const auto& [role, name] : signers) {
        text(sheet, row, 1, role);
        sheet.merge({ row, 1, row, 2 });
        text(sheet, row, 3, u"________________"_s);
        // The name needs a fourth column; on a narrower form only the role and the signature line
        // are written.
        if (width > 3) {
            text(sheet, row, 4, name);
            sheet.merge({ row, 4, row, width });
        }
        // Leaves a blank row after each signer: two signers from row 10 stand in rows 10 and 12,
        // and 14 is returned.
        row += 2;
    }
    return row;
}

QString save(Session& session, const sheets::Workbook& book, const QString& baseName, ReportKind kind)
{
    const QString folder = ReportResultsFolder(session.folder);
    const QString fileName = FirstFreeResultName(folder, baseName);
    if (!SaveReport(*session.prompt, book, folder, fileName, kind))
        return {};
    return QDir(folder).filePath(fileName);
}

} // namespace PlainForm
