/*
 * Prints two reference books, seasonal loss percentages and nutrition norms, into workbooks. Both
 * printouts settle the scope with the person, start a workbook from a template or a blank one,
 * write the query's rows while noting the caption rows in `groups`, then set borders and page
 * breaks and save. An empty string comes back when the person declines, there is nothing to print
 * or the save fails; a saved book gives its full path. Both use session.prompt without a test, so
 * it must be set.
 */
#include "reference/BookPrintouts.h"

#include "common/Prompt.h"
#include "printing/PlainForm.h"
#include "printing/ReportConvention.h"
#include "reference/ListPrint.h"
#include "runstate/Session.h"
#include "sheets/ExcelBorders.h"
#include "sheets/PageLayout.h"
#include "sheets/RowPages.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <QDir>
#include <QSqlQuery>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The month is stored counting from zero: day 5 with month 8 gives 05.09.
QString dayMonth(int day, int month)
{
    return u"%1.%2"_s.arg(day, 2, 10, QChar(u'0')).arg(month + 1, 2, 10, QChar(u'0'));
}

// The workbook of a printout from its template (or a blank one after the question); null when the person
// declined to print without the template.
std::unique_ptr<sheets::Workbook> startBook(Session& session, const QString& baseName, const QString& suffix)
{
    Prompt& prompt = *session.prompt;
    const TemplateCheck check
        = CheckReportTemplate(prompt, session.folder, baseName, suffix, ReportKind::ReferenceBook);
    if (check == TemplateCheck::Cancelled)
        return nullptr;
    return StartReportWorkbook(prompt,
        check == TemplateCheck::Found ? ReportTemplatePath(session.folder, baseName, suffix) : QString(),
        ReportKind::ReferenceBook);
}

QString save(Session& session, sheets::Workbook& book, const QString& baseName)
{
    const QString folder = ReportResultsFolder(session.folder);
    // The name is settled before saving and used again for the returned path, so the caller gets
    // the file actually written.
    const QString fileName = FirstFreeResultName(folder, baseName);
    if (!SaveReport(*session.prompt, book, folder, fileName, ReportKind::ReferenceBook))
        return {};
    return QDir(folder).filePath(fileName);
}

void title(sheets::Worksheet& sheet, const QString& text, int width)
{
    sheet.setValue(1, 1, QString(u'\'' + text));
    sheet.setBold(sheets::Range::cell(1, 1), true);
    sheet.setFontSize(sheets::Range::cell(1, 1), 14);
    sheet.merge({ 1, 1, 1, width });
    // The title stands on the first page: the page header names the book on every page.
    sheets::NameEveryPage(sheet, text);
}

void caption(sheets::Worksheet& sheet, int row, const QString& text, int width)
{
    WriteListText(sheet, row, 1, text, false);
    sheet.setBold(sheets::Range::cell(row, 1), true);
    sheet.merge({ row, 1, row, width });
}

// The pages of a list of groups from its captions' row `heads` to `last`, each group under its caption (a row
// of `groups`, top to bottom): the captions head every page, a group's caption never ends a page, and a page
// that begins inside a group names it again, continued.
void breakGroups(sheets::Worksheet& sheet, int heads, int last, int width, const std::vector<int>& groups)
{
    sheets::PageSetup& page = sheet.pageSetup();
    page.titleFirstRow = heads;
    page.titleLastRow = heads;
    sheets::RowPages rows;
    rows.first = heads + 1;
    rows.last = last;
    rows.width = width;
    rows.room = sheets::PageRoom(sheet, width);
    // The binary searches need `groups` in ascending order, which holds because the printouts
    // append caption rows while moving down the sheet.
    rows.keepsWithNext = [&](int row) { return std::binary_search(groups.cbegin(), groups.cend(), row); };
    rows.carried = [&](int row) {
        // Finds the last caption at or above the row. With captions in rows 5 and 9, a page
        // starting at row 7 repeats row 5, while one starting at row 9 repeats nothing, as the
        // caption itself is there. With no caption above, as in a printout for one product,
        // nothing is carried.
        const auto after = std::upper_bound(groups.cbegin(), groups.cend(), row);
        if (after == groups.cbegin() || *(after - 1) == row)
            return sheets::CarriedRows {};
        return sheets::CarriedRows { { *(after - 1) }, *(after - 1), 1 };
    };
    sheets::BreakRowsDown(sheet, rows);
}

} // namespace

QString PrintSeasonalLosses(Session& session, int listRows, qint64 product, const QString& productText)
{
    Prompt& prompt = *session.prompt;
    Database* db = session.db();
    const auto total = CountRows(db, u"select * from sezon"_s);
    // A count that failed is treated like an empty book, so the printout stops before asking
    // anything.
    if (!total || *total == 0) {
        prompt.message(EmptyBookText, Prompt::Icon::Warning);
        return {};
    }
    const Prompt::Answer scope = prompt.ask(u"Печатать справочник \"Сезонные проценты потерь\" по продуктам? \"Да\" - "
                                            u"по всем, \"Нет\" - по выбранному, \"Отмена\" - не печатать."_s,
        Prompt::Buttons::YesNoCancel, Prompt::Icon::Question, {}, Prompt::Answer::No);
    // Any answer other than Yes or No means not to print.
    if (scope != Prompt::Answer::Yes && scope != Prompt::Answer::No)
        return {};
    const bool all = scope == Prompt::Answer::Yes;
    if (!all && listRows == 0) {
        prompt.message(u"У выбранного продукта нет данных. Печать невозможна."_s, Prompt::Icon::Warning);
        return {};
    }
    const QString baseName = u"Справочник Сезонные проценты потерь (шаблон)"_s;
    // The scope picks the template: the suffix names the one for the whole book.
    auto book = startBook(session, baseName, all ? u" все"_s : QString());
    if (!book)
        return {};
    sheets::Worksheet& sheet = book->activeSheet();
    if (!all && product > 0) {
        sheet.setValue(2, 1, QString(u"'Продукт: "_s + productText));
        sheet.merge({ 2, 1, 2, 4 });
    }
    title(sheet, u"Сезонные проценты потерь"_s, 4);

    // The join leaves out periods whose product is not in products.
    QString sql = u"SELECT p.pname, s.DAY_N, s.MES_N, s.DAY_O, s.MES_O, s.PROZ FROM sezon s, products p "
                  u"WHERE s.id_product = p.id"_s;
    QVariantList params;
    if (all) {
        // Ordering by name first keeps equal names together, which the caption test below relies
        // on.
        sql += u" ORDER BY p.pname, s.MES_N, s.DAY_N, s.idSEZ"_s;
    } else {
        sql += u" AND s.id_product = ? ORDER BY s.MES_N, s.DAY_N, s.idSEZ"_s;
        params << product;
    }
    int row = 4;
    int number = 0;
    QString last;
    std::vector<int> groups;
    if (!Sql::forEachRow(*db, sql, params, [&](const QSqlQuery& q) {
            const QString name = q.value(0).toString();
            // The row test gives the first group its caption even if its name is empty and so
            // equals the initial `last`. The first caption lands in row 5 and its first period in
            // row 6, with number 1.
            if (all && (row == 4 || name != last)) {
                caption(sheet, ++row, name, 4);
                groups.push_back(row);
                last = name;
            }
            ++row;
            // Periods are numbered in a run over the whole printout.
            sheet.setValue(row, 1, ++number);
            // The leading apostrophe marks the cell as text, as in a spreadsheet; without it 05.09
            // could be taken for a number or a date.
            sheet.setValue(row, 2, dayMonth(q.value(1).toInt(), q.value(2).toInt()).prepend(u'\''));
            sheet.setValue(row, 3, dayMonth(q.value(3).toInt(), q.value(4).toInt()).prepend(u'\''));
            sheet.setValue(row, 4, q.value(5).toDouble());
        })) {
        return PrintReadFailed(prompt, ReportKind::ReferenceBook, u"справочник сезонных процентов потерь"_s);
    }
    // If the query gave no rows, row is still 4 and there is nothing to frame or break.
    if (row > 4) {
        sheets::ExcelBorders(sheet, { 5, 1, row, 4 });
        breakGroups(sheet, 4, row, 4, groups);
    }
    return save(session, *book,
        all ? u"Справочник \"Сезонные проценты потерь\" все"_s
            : u"Справочник \"Сезонные проценты потерь\" по продукту "_s + QString(productText).remove(u':'));
}

QString PrintNorms(Session& session, int filterItems, qint64 type, const QString& typeText, int listRows)
{
    Prompt& prompt = *session.prompt;
    Database* db = session.db();
    bool all = true;
    // With types in the filter the person can choose between all and the selected one. Without
    // them there is no type to select, so the question is a plain yes or no and `all` stays true.
    if (filterItems > 0) {
        const Prompt::Answer scope = prompt.ask(u"Печатать нормы питания по всем типам довольствующихся? Выберите "
                                                u"\"Да\" - по всем типам, \"Нет\" - по выбранному типу \""_s
                + typeText + u"\", \"Отмена\" - не печатать."_s,
            Prompt::Buttons::YesNoCancel, Prompt::Icon::Question, {}, Prompt::Answer::Yes);
        if (scope != Prompt::Answer::Yes && scope != Prompt::Answer::No)
            return {};
        all = scope == Prompt::Answer::Yes;
        // A failed count is taken as 0 and reported as an empty book.
        if (all && CountRows(db, u"select * from norms"_s).value_or(0) == 0) {
            prompt.message(u"Нет данных в справочнике. Печать невозможна."_s, Prompt::Icon::Warning);
            return {};
        }
        if (!all && listRows == 0) {
            prompt.message(u"Для выбранного типа довольствующихся нет данных в справочнике. Печать невозможна."_s,
                Prompt::Icon::Warning);
            return {};
        }
    } else if (prompt.ask(u"Печатать нормы питания по всем типам довольствующихся?"_s, Prompt::Buttons::YesNo,
                   Prompt::Icon::Question)
        != Prompt::Answer::Yes) {
        return {};
    }

    const QString baseName = u"Справочник Нормы питания (шаблон)"_s;
    auto book = startBook(session, baseName, all ? u" все"_s : QString());
    if (!book)
        return {};
    sheets::Worksheet& sheet = book->activeSheet();
    constexpr int Width = 4;
    title(sheet, u"Нормы питания"_s, Width);
    if (!all)
        sheet.setValue(2, 1, QString(u"'Тип довольствующихся: "_s + typeText));
    const QStringList captions { u"№ п/п"_s, u"Группа продуктов"_s, u"Продукт"_s, u"Норма в день, г"_s };
    // The heads are written by code, so a blank workbook has them too.
    for (int c = 0; c < Width; ++c)
        sheet.setValue(3, c + 1, QString(u'\'' + captions.at(c)));
    sheet.setBold({ 3, 1, 3, Width }, true);
    sheets::ExcelBorders(sheet, { 3, 1, 3, Width });

    // A norm without a product is kept by the left join and prints with its group name and an
    // empty product cell; a norm whose type is missing is left out.
    QString sql = u"SELECT t.ename, trim(n.gname), p.pname, n.norm, t.id FROM norms n "
                  u"JOIN type_eating t ON t.id = n.id_type_eating LEFT JOIN products p ON p.id = n.id_product"_s;
    QVariantList params;
    if (!all) {
        sql += u" WHERE n.id_type_eating = ?"_s;
        params << type;
    }
    sql += u" ORDER BY t.ename, t.id, n.id"_s;
    int row = 3;
    int number = 0;
    qint64 lastType = -1;
    std::vector<int> groups;
    if (!Sql::forEachRow(*db, sql, params, [&](const QSqlQuery& q) {
            // Types are told apart by id and not by name, and the query sorts by id within a name,
            // so two types of the same name get separate captions.
            if (all && q.value(4).toLongLong() != lastType) {
                lastType = q.value(4).toLongLong();
                caption(sheet, ++row, q.value(0).toString(), Width);
                groups.push_back(row);
            }
            ++row;
            sheet.setValue(row, 1, ++number);
            WriteListText(sheet, row, 2, q.value(1).toString(), false);
            WriteListText(sheet, row, 3, q.value(2).toString(), false);
            // A null norm leaves the cell empty instead of printing 0.
            if (!q.value(3).isNull())
                sheet.setValue(row, 4, q.value(3).toDouble());
        })) {
        return PrintReadFailed(prompt, ReportKind::ReferenceBook, u"нормы питания"_s);
    }
    if (row > 3) {
        sheets::ExcelBorders(sheet, { 4, 1, row, Width });
        sheet.autoFitColumns(2, Width);
        // A name of many words fitted on one line would make the page print small: the widest columns are
        // narrowed until the page holds them at a readable size, the names wrapping; a caption's word stays whole.
        PlainForm::fitListColumns(
            sheet, Width, [&](int column) { return PlainForm::captionedColumnFloor(captions.at(column - 1)); });
        sheets::WrapToHold(sheet, { 4, 2, row, 3 });
        // Page breaks come last, since the column widths and the wrapping above decide how tall
        // the rows are.
        breakGroups(sheet, 3, row, Width, groups);
    }
    // A colon in the type's name is dropped because Windows does not allow one in a file name.
    return save(session, *book,
        all ? u"Справочник Нормы питания все"_s
            : u"Справочник Нормы питания по типу "_s + QString(typeText).remove(u':'));
}
