/*
 * Turns a reference list shown in a window into a saved workbook. The print table says whether a
 * window's code prints here and how wide; PrintReferenceList then asks its questions, finds a
 * template, starts the workbook and writes the line above the header. The product catalogue is
 * filled from the database, while every other list goes through fillBody, which packs the window's
 * rows, column choice and figure kinds into a ListSheet for FillListSheet. The sheet is written in
 * a fixed order: rows first, then deleted columns, then frames, title and total, because each
 * later step uses the width or row count left by the earlier ones. A refusal or failure before the
 * save ends the print without a saved file.
 */
#include "reference/ListPrint.h"

#include "common/Prompt.h"
#include "printing/PlainForm.h"
#include "printing/ReportConvention.h"
#include "reference/ProductCatalogue.h"
#include "reference/ReferenceLayout.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "sheets/ExcelBorders.h"
#include "sheets/PageLayout.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sql/TableRegistry.h"

#include <QDir>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using W = WindowState;

// The constant form of ListPrintEntry: titles stay UTF-16 literals in the table and become a
// QString when ListPrintEntryFor finds the row.
struct PrintRow {
    WindowState code;
    const char16_t* title;
    int columns;
    bool numbered;
};

// Each code stands here once, and the lookup takes the first match. The column count leaves out
// the numbering column, so Receipts with 7 and true fills sheet columns 1 to 8. A code without a
// row here makes PrintReferenceList return at once, before any question.
const PrintRow PrintTable[] = {
    { W::DishCategories, u"Категории блюд", 1, true },
    { W::CulinaryKinds, u"Виды кулинарной обработки", 1, true },
    { W::EaterTypes, u"Типы довольствующихся", 6, true },
    { W::Meals, u"Приемы пищи", 2, true },
    { W::ProductGroups, u"Группы продуктов", 1, true },
    { W::DayMenus, u"Меню на день", 7, true },
    { W::Products, u"Продукты", 11, true },
    { W::Vitamins, u"Витамины", 3, true },
    { W::VitaminContents, u"Содержание витаминов и минералов", 2, true },
    { W::Substitutions, u"Замена", 3, true },
    { W::Expenses, u"Расход", 5, true },
    { W::Receipts, u"Приход", 7, true },
    { W::WriteOffs, u"Списание", 5, true },
    { W::Orders, u"Заказы", 7, true },
    { W::Suppliers, u"Поставщики", 6, true },
    { W::Units, u"Единицы измерения", 2, true },
    { W::PlannedDays, u"Плановые дни", 1, true },
    { W::MenuTypes, u"Типы меню Диеты", 4, true },
    { W::Users, u"Пользователи", 3, false },
    { W::Stores, u"Склады", 1, true },
    { W::PhysiologicalNorms, u"Физиологические нормы", 5, true },
    { W::Currencies, u"Валюты", 3, false },
    { W::DishDiets, u"Блюда-диеты", 1, true },
    { W::FixedPlannedCosts, u"Фиксированная плановая стоимость", 2, true },
    { W::RecipeCollections, u"Сборники рецептур", 2, true },
    { W::DishVolumes, u"Суммарный объем блюд по приемам пищи", 2, false },
    { W::NutrientDistributionShares, u"Распределение пищевых веществ и энергии", 2, true },
    { W::Rooms, u"Помещения", 1, true },
    { W::Equipment, u"Оборудование", 2, true },
    { W::Departments, u"Отделения", 1, true },
};

// These lists keep row 1 of their sheet as it is: FillListSheet writes its title line for the
// other codes. DayMenus belongs here but not among the store journals, so it has no total row and
// still passes the print question or the column chooser.
bool isJournal(WindowState code)
{
    return code == W::DayMenus || code == W::Expenses || code == W::Receipts || code == W::WriteOffs
        || code == W::Orders;
}

// The four journals that end in a total row. PrintReferenceList prints them without the yes/no
// question and without a column choice, and FillListSheet relies on that: the total's column
// number is fixed.
bool isStoreJournal(WindowState code)
{
    return code == W::Expenses || code == W::Receipts || code == W::WriteOffs || code == W::Orders;
}

// The number a list text stands for, by the user's notation (decimal comma or point).
std::optional<double> listNumber(const QString& text)
{
    QString s = text.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    s.replace(u',', u'.');
    bool ok = false;
    const double value = s.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// "007", "0123": a code or a phone number, whose leading zero a number would lose.
bool hasLeadingZero(const QString& text)
{
    const QString s = text.trimmed();
    // The second character decides: "0,5" and a lone "0" are still numbers, while "007" and "00"
    // are kept as text.
    return s.size() > 1 && s.at(0) == u'0' && s.at(1).isDigit();
}

// The order is top, left, bottom, right: span(4, 1, 9, 3) covers rows 4 to 9 of columns 1 to 3.
sheets::Range span(int top, int left, int bottom, int right)
{
    return { top, left, bottom, right };
}

} // namespace

std::optional<ListPrintEntry> ListPrintEntryFor(WindowState code)
{
    for (const PrintRow& row : PrintTable)
        if (row.code == code)
            return ListPrintEntry { QString::fromUtf16(row.title), row.columns, row.numbered };
    return std::nullopt;
}

// The chooser is handed this key and the choice is read back under it afterwards, so both sides
// must build it here. Changing its form would orphan the choices already stored.
QString ColumnChoiceKey(WindowState code)
{
    return u"Spr"_s + QString::number(stateNumber(code));
}

QString NormalisedColumnChoice(const QString& stored, int count)
{
    QString choice = stored.trimmed();
    // Columns the stored text does not reach count as printed: "101" for five columns becomes
    // "10111", and an empty choice becomes all ones. A choice longer than the list loses its tail.
    if (choice.size() < count)
        choice += QString(count - choice.size(), u'1');
    return choice.left(count);
}

QList<int> PrintedRows(int rowCount, QList<int> selected)
{
    QList<int> rows;
    if (selected.isEmpty())
        return rows;
    // A single selected row is taken as the cursor's place, not as a wish to print one row, so the
    // whole list prints.
    if (selected.size() == 1) {
        for (int row = 0; row < rowCount; ++row)
            rows << row;
        return rows;
    }
    // Sorting puts equal rows side by side, which lets the loop drop duplicates by looking at the
    // last row kept. With 5 rows, a selection of 4, 1, 1, 9 gives 1, 4: the repeat and the row out
    // of range are passed over.
    std::sort(selected.begin(), selected.end());
    for (int row : selected)
        if (row >= 0 && row < rowCount && (rows.isEmpty() || rows.last() != row))
            rows << row;
    return rows;
}

void WriteListText(sheets::Worksheet& sheet, int row, int column, const QString& text, bool asNumber)
{
    // The leading zero is tested before the conversion, since "007" would convert without
    // complaint and become 7.
    if (asNumber && !hasLeadingZero(text)) {
        if (const auto number = listNumber(text)) {
            sheet.setValue(row, column, *number);
            return;
        }
    }
    QString s = text;
    s.replace(u"\r\n"_s, u" "_s);
    // An empty text clears the cell with an invalid QVariant instead of storing a lone apostrophe.
    if (s.isEmpty()) {
        sheet.setValue(row, column, QVariant());
        return;
    }
    // The apostrophe keeps the text a text, as a typed entry would.
    sheet.setValue(row, column, QString(u'\'' + s));
}

ListFigure ListFigureOf(const QString& field)
{
    // The field name is compared whole and with its case; a field that matches neither this name
    // nor the list below prints plain.
    if (field == u"plpris"_s)
        return ListFigure::Price;
    static const QStringList money { u"sum"_s, u"summ"_s, u"stoim"_s, u"cost"_s, u"price"_s };
    return money.contains(field) ? ListFigure::Money : ListFigure::Plain;
}

void WriteListFigure(sheets::Worksheet& sheet, int row, int column, const QString& text, ListFigure figure)
{
    // The leading-zero test does not apply to money and price columns: "05" there is the figure 5.
    // A text that is not a number falls through to WriteListText and stays text.
    if (figure != ListFigure::Plain) {
        if (const auto number = listNumber(text)) {
            if (figure == ListFigure::Price)
                PlainForm::price(sheet, row, column, *number);
            else
                PlainForm::money(sheet, row, column, *number);
            return;
        }
    }
    WriteListText(sheet, row, column, text, true);
}

// Sheet rows are laid out as title in 1, a free line in 2, column captions in 3, data from 4 and,
// for a store journal, the total right below the data. Cells are written at their full positions
// before any column is deleted, since a deletion moves everything to its right.
void FillListSheet(sheets::Worksheet& sheet, const ListSheet& list)
{
    const WindowState code = list.code;
    // The shift from a data column to its sheet column: 1 when column 1 holds the row numbers, 0
    // otherwise.
    const int n = list.entry.numbered ? 1 : 0;
    int columns = list.entry.columnCount;

    // Physiological norms: the vitamin columns follow the fixed ones where the template keeps column 7.
    if (code == W::PhysiologicalNorms) {
        // The number and the five fixed columns take sheet columns 1 to 6, so the vitamins begin
        // at 7. With three vitamins the count grows from 5 to 8 and the last one stands in sheet
        // column 9.
        if (list.vitaminCaptions.isEmpty())
            static_cast<void>(sheet.deleteColumns(7)); // nothing stands there to move
        else
            columns += static_cast<int>(list.vitaminCaptions.size());
    }

    int printed = 0;
    for (const QStringList& cells : list.rows) {
        ++printed;
        const int r = printed + 3;
        if (n == 1)
            sheet.setValue(r, 1, printed);
        // A row with fewer texts than the printed columns leaves its remaining cells untouched.
        for (int j = 1; j <= columns && j <= cells.size(); ++j) {
            const QString& s = cells.at(j - 1);
            // Data column 6 takes the first vitamin caption and puts it in sheet column 7, row 3.
            // The captions are set along with the rows, each row writing the same ones again.
            if (code == W::PhysiologicalNorms && j >= 6 && j - 6 < list.vitaminCaptions.size())
                sheet.setValue(3, j + 1, list.vitaminCaptions.at(j - 6));
            if (code == W::NutrientDistributionShares) {
                // Each value takes a merged pair of sheet columns: data column 1 goes to columns 2
                // and 3, data column 2 to columns 4 and 5. The values are written as text, so
                // their figures are not converted.
                const int t = j == 1 ? 2 : j + 2;
                sheet.merge(span(r, t, r, t + 1));
                WriteListText(sheet, r, t, s, false);
            } else {
                // Figure kinds are matched by position, j - 1 in the list's data columns, before
                // any column is taken away.
                WriteListFigure(sheet, r, j + n, s, list.figures.value(j - 1, ListFigure::Plain));
            }
        }
    }
    // The line above the captions is joined over the vitamin columns: three vitamins make 8
    // columns, so the merge runs from 7 to 9.
    if (code == W::PhysiologicalNorms && columns > 5)
        sheet.merge(span(2, 7, 2, columns + 1));

    // Each list keeps its own choice; a choice is applied to the printed columns only, so that no
    // column of the template beyond them is taken away.
    int deleted = 0;
    if (list.choice) {
        const QString choice = NormalisedColumnChoice(*list.choice, list.dataColumns);
        for (int p = 1; p <= choice.size() && p <= columns; ++p) {
            if (choice.at(p - 1) != u'0')
                continue;
            // Every deleted column moves the rest one to the left, hence the subtraction. With
            // numbering and the choice "10101", p = 2 deletes sheet column 3, then p = 4 deletes 4
            // + 1 - 1 = 4, which stood fifth before. Counting successful deletions alone keeps the
            // later positions right when one is refused.
            if (sheet.deleteColumns(p + n - deleted))
                ++deleted;
        }
    }
    // The sheet columns left, numbering included: 5 printed, 2 deleted and numbered gives 4. It
    // can reach 0 in an unnumbered list with every column deselected, which is why the merges and
    // frames below test it.
    const int width = columns - deleted + n;

    if (width >= 1)
        sheet.merge(span(1, 1, 1, width));
    if (printed > 0 && width >= 1) {
        // The paired columns of this list reach further than its column count: 2 + 2 + 1 = 5, the
        // end of the second pair.
        const int right = code == W::NutrientDistributionShares ? columns + 2 + n : width;
        sheets::ExcelBorders(sheet, span(4, 1, printed + 3, right));
        if (code == W::PhysiologicalNorms) {
            // The fixed columns 3 to 6 keep the template's widths; the fitting covers column 2 and
            // the vitamins from column 7.
            sheet.autoFitColumns(2, 2);
            if (width >= 7)
                sheet.autoFitColumns(7, width);
        } else if (width >= 2) {
            sheet.autoFitColumns(2, width);
        }
        // A long text wraps within a column the page holds, its row raised as the list is saved.
        sheets::KeepColumnsWithinPage(sheet, 1, width);
    }
    if (width >= 1)
        sheets::ExcelBorders(sheet, span(3, 1, 3, width));

    if (!isJournal(code)) {
        const QString title
            = code == W::VitaminContents ? u"Содержание витаминов и минералов"_s : QString(list.caption).remove(u':');
        sheet.setValue(1, 1, QString(u'\'' + title));
        sheet.setBold(sheets::Range::cell(1, 1), true);
        sheet.setFontSize(sheets::Range::cell(1, 1), 14);
        sheet.setRowHeight(1, 50);
        // At least one column, so the range stays valid when no printed column is left.
        const sheets::Range row1 = span(1, 1, 1, std::max(width, 1));
        sheet.setVerticalAlignment(row1, sheets::VAlign::Center);
        // These lists are just two and three sheet columns wide, numbering included, so their
        // title is spread over five columns and set to the left.
        if (code == W::CulinaryKinds || code == W::FixedPlannedCosts) {
            sheet.merge(span(1, 1, 1, 5));
            sheet.setHorizontalAlignment(span(1, 1, 1, 5), sheets::HAlign::Left);
            if (code == W::FixedPlannedCosts)
                sheet.setFontSize(sheets::Range::cell(1, 1), 11);
        } else {
            sheet.setHorizontalAlignment(row1, sheets::HAlign::Center);
        }
    }

    if (isStoreJournal(code)) {
        // The amount's sheet column, numbering counted: data column 5 for orders, 4 for the
        // others. It does not follow deleted columns, so a store journal must come without a
        // column choice.
        const int k = code == W::Orders ? 6 : 5;
        // The row right after the data: six printed rows fill 4 to 9 and the total stands in 10.
        const int total = printed + 4;
        sheet.merge(span(total, 1, total, k - 1));
        sheet.setValue(total, 1, u"ИТОГО"_s);
        sheet.setHorizontalAlignment(sheets::Range::cell(total, 1), sheets::HAlign::Right);
        sheet.setVerticalAlignment(sheets::Range::cell(total, 1), sheets::VAlign::Center);
        sheet.setBold(sheets::Range::cell(total, 1), true);
        // Any setting other than 2 or 3 gives four decimals. With 3 the format is "#0.000",
        // applied to the amounts and the total alike.
        const QString zeros = list.roundingDigits == 2 ? u"00"_s : list.roundingDigits == 3 ? u"000"_s : u"0000"_s;
        sheet.setNumberFormat(span(4, k, total, k), u"#0."_s + zeros);
        // With no printed row the total is a plain zero rather than a sum over its own cell.
        if (printed > 0) {
            // The formula is in the local notation, with the Russian function name and row-column
            // references: six rows summed in column 5 give =СУММ(R4C5:R9C5).
            if (!sheet.setFormulaLocal(total, k,
                    u"=СУММ(R4C"_s + QString::number(k) + u":R"_s + QString::number(printed + 3) + u"C"_s
                        + QString::number(k) + u")"_s))
                sheet.setValue(total, k, 0.0);
        } else {
            sheet.setValue(total, k, 0.0);
        }
        sheet.setBold(sheets::Range::cell(total, k), true);
        if (width >= 1)
            sheets::ExcelBorders(sheet, span(total, 1, total, width));
    }
}

namespace {
// Declared ahead because PrintReferenceList calls it before its body; both unnamed namespaces are
// one within a source file, so the two signatures must stay the same.
void fillBody(Session& session, const ListPrintRequest& request, const PrintedList& list, const ListPrintEntry& entry,
    const std::optional<QString>& choice, sheets::Worksheet& sheet);
} // namespace

// The codes named besides the table have no row in it, so PrintReferenceList does nothing for them
// and the caller must lead them to their own printouts.
bool ListPrintAvailable(WindowState code)
{
    // These books print forms of their own.
    return ListPrintEntryFor(code).has_value() || code == W::Norms || code == W::SeasonalLosses || code == W::Dishes
        || code == W::Recipes || code == W::TechCards || code == W::VitaminJournal || code == W::RoomEquipment
        || code == W::StockLots;
}

QString PrintReferenceList(Session& session, const ListPrintRequest& request, const ColumnChooser& chooser)
{
    // The session must carry a prompt, as it is used without a test; the settings and the database
    // are tested where they are needed.
    Prompt& prompt = *session.prompt;
    const WindowState code = request.code;
    const auto entry = ListPrintEntryFor(code);
    if (!entry)
        return {};
    // In these two windows the main list is the products and the detail list is what prints; the
    // product selected in the main list is named in row 2 further down.
    const bool detailPrinted = code == W::VitaminContents || code == W::Substitutions;
    const PrintedList& list = detailPrinted ? request.detail : request.main;
    // The remaining lists may print with no rows, which leaves a sheet with its header.
    // FixedPlannedCosts is tested separately, after its question.
    const bool mustHaveRows = code == W::PhysiologicalNorms || code == W::DayMenus || code == W::Stores
        || isStoreJournal(code) || code == W::NutrientDistributionShares || code == W::Rooms || code == W::Equipment
        || detailPrinted;
    if (mustHaveRows && list.rows.isEmpty()) {
        prompt.message(EmptyBookText, Prompt::Icon::Warning);
        return {};
    }

    const ReportKind kind = ReportKindForWindow(code);
    const ReportWords words = ReportWordsFor(kind);
    const QString baseName = words.file + entry->title + u" (шаблон)"_s;
    const bool catalogue = code == W::Products;
    bool allGroups = false;
    if (catalogue) {
        const Prompt::Answer answer = prompt.ask(u"Печатать справочник "_s + entry->title
                + u" по группам продуктов? \"Да\" - по всем, \"Нет\" - по выбранной, \"Отмена\" - не печатать."_s,
            Prompt::Buttons::YesNoCancel, Prompt::Icon::Question, {}, Prompt::Answer::No);
        // Cancel, or any answer other than yes and no, ends the print before a template is looked
        // for.
        if (answer != Prompt::Answer::Yes && answer != Prompt::Answer::No)
            return {};
        allGroups = answer == Prompt::Answer::Yes;
    }
    // The suffix becomes part of the template's name, so the whole catalogue and a single group
    // each have a template of their own.
    const QString suffix = !catalogue ? QString() : allGroups ? u" все"_s : u" по выбранной группе"_s;
    std::optional<QString> choice;
    if (!isStoreJournal(code) && !catalogue) {
        // The chooser offers the printed list's own columns and keeps its own choice.
        if (list.captions.size() + 1 <= 4) {
            // Three captions, the key among them, mean two data columns at most: a plain question
            // replaces the chooser, and the choice stays unset so that every column prints.
            if (prompt.ask(u"Печатать "_s + words.question + entry->title + u"?"_s, Prompt::Buttons::YesNo,
                    Prompt::Icon::Question, {}, Prompt::Answer::No)
                != Prompt::Answer::Yes)
                return {};
        } else {
            // The last caption is the key column, which is never printed and so is not offered.
            const QStringList offered = list.captions.mid(0, list.captions.size() - 1);
            if (!chooser || !chooser(offered, ColumnChoiceKey(code))) {
                prompt.status(u"Печатная форма не создана."_s);
                return {};
            }
            // The choice is read after the chooser has confirmed, so that it includes what was
            // just ticked. Without settings it is empty, which later expands to every column.
            choice = session.settings ? session.settings->text(Settings::User, ColumnChoiceKey(code)) : QString();
        }
    }
    if (code == W::FixedPlannedCosts && list.rows.isEmpty()) {
        prompt.message(EmptyBookText, Prompt::Icon::Warning);
        return {};
    }

    const TemplateCheck check = CheckReportTemplate(prompt, session.folder, baseName, suffix, kind);
    if (check == TemplateCheck::Cancelled)
        return {};
    // Without a template the path stays empty, and StartReportWorkbook is called all the same.
    const QString templatePath
        = check == TemplateCheck::Found ? ReportTemplatePath(session.folder, baseName, suffix) : QString();
    std::unique_ptr<sheets::Workbook> book = StartReportWorkbook(prompt, templatePath, kind);
    if (!book)
        return {};
    NameReportSheet(prompt, book,
        code == W::VitaminContents ? u"Содержание витаминов"_s
                                   : QString(TableRegistry::TableListCaptions(code)).remove(u':'));
    // The sheet belongs to the workbook, so this reference holds while book lives, up to the save
    // at the end.
    sheets::Worksheet& sheet = book->activeSheet();

    // The lines above the captions are set before the body is filled. A leading apostrophe marks
    // the content as text, so a filter text made of digits is not taken for a number.
    switch (code) {
    case W::FixedPlannedCosts:
        if (request.filterChosen)
            sheet.setValue(2, 1, QString(u'\'' + request.filterText));
        break;
    case W::DishDiets:
        sheet.merge({ 2, 1, 2, 4 });
        sheet.setBold(sheets::Range::cell(2, 1), true);
        if (request.filterChosen)
            sheet.setValue(2, 1, QString(u'\'' + request.filterText));
        break;
    case W::DayMenus:
    case W::Expenses:
    case W::Receipts:
    case W::WriteOffs:
    case W::Orders:
        sheet.setValue(
            2, 1, request.periodStart.toString(u"dd.MM.yy"_s) + u" - "_s + request.periodEnd.toString(u"dd.MM.yyyy"_s));
        break;
    case W::VitaminContents:
    case W::Substitutions:
        if (request.main.selected.size() >= 1) {
            // value() gives an empty list for a row out of range, so a stale selection yields a
            // line without a product name instead of a failed access.
            const QStringList& row = request.main.rows.value(request.main.selected.first());
            sheet.setValue(2, 1, QString(u"'Продукт: "_s + row.value(0)));
        }
        break;
    case W::Products:
        if (!allGroups && request.filterChosen)
            sheet.setValue(1, 1, QString(u"'Группа продуктов: "_s + request.filterText));
        break;
    default:
        break;
    }

    QString resultName = words.file + entry->title;
    if (catalogue) {
        // Without a chosen group there is no group to print: the catalogue stays empty.
        const std::optional<qint64> group
            = allGroups ? std::nullopt : std::optional<qint64>(request.filterChosen ? request.filterKey : -1);
        if (!session.db() || !FillProductCatalogue(*session.db(), prompt, sheet, group))
            return PrintReadFailed(prompt, kind, u"справочник продуктов"_s);
        // The filter's caption may hold a colon, which a Windows file name cannot contain.
        resultName += allGroups ? u" все"_s : u" по группе "_s + QString(request.filterText).remove(u':');
    } else {
        fillBody(session, request, list, *entry, choice, sheet);
    }
    // The title stands on the first page only: a page further down is named by its header, unless the
    // person's own template names its pages already.
    if (sheet.pageSetup().header.isEmpty())
        sheets::NameEveryPage(sheet, words.file + entry->title);

    const QString folder = ReportResultsFolder(session.folder);
    const QString fileName = FirstFreeResultName(folder, resultName);
    // The path is returned after a successful save, so a caller may take a non-empty result of
    // this step as a written file.
    if (!SaveReport(prompt, *book, folder, fileName, kind))
        return {};
    return QDir(folder).filePath(fileName);
}

namespace {

void fillBody(Session& session, const ListPrintRequest& request, const PrintedList& list, const ListPrintEntry& entry,
    const std::optional<QString>& choice, sheets::Worksheet& sheet)
{
    const WindowState code = request.code;
    ListSheet body;
    body.code = code;
    body.entry = entry;
    // PrintedRows drops every index outside the list, which is what makes the unchecked at() below
    // valid.
    for (int row : PrintedRows(static_cast<int>(list.rows.size()), list.selected))
        body.rows << list.rows.at(row);
    body.dataColumns = static_cast<int>(list.captions.size()) - 1;
    body.choice = choice;
    body.caption = TableRegistry::TableListCaptions(code);
    // Five fixed captions come first and the key last: nine captions give three vitamins, at
    // indexes 5 to 7.
    if (code == W::PhysiologicalNorms)
        body.vitaminCaptions = list.captions.mid(5, std::max<qsizetype>(0, list.captions.size() - 6));
    body.roundingDigits = session.startup.RoundingDigits;
    // The list's columns are the layout's, in its order: each prints its figures by its field.
    const ReferenceLayout layout = LayoutFor(code, ReadLayoutContext(session));
    // The address tells which list is printed, so the caller must pass a member of the request
    // itself; a copy of the detail list would take the main list's figure kinds.
    const bool detailPrinted = &list == &request.detail;
    for (const ColumnSpec& column : detailPrinted ? layout.detail.columns : layout.main.columns)
        body.figures << ListFigureOf(column.field);
    FillListSheet(sheet, body);
}

} // namespace

bool ListPrintOpening(Prompt& prompt, WindowState code, const std::function<void()>& closeFindCard)
{
    // The journal tells before the find card is touched; the outputs after it.
    if (code == W::MenuRequirements) {
        prompt.message(u"Для того, чтобы распечатать меню-требование выберите необходимый документ и откройте его."_s,
            Prompt::Icon::Information);
        return false;
    }
    // The outputs window also has its find card closed, although its print ends just below. An
    // empty callback is passed over.
    if (code != W::RoomEquipment && closeFindCard)
        closeFindCard();
    if (code == W::Outputs) {
        prompt.message(u"Данные печатаются из справочника \"Блюда\"."_s, Prompt::Icon::Information);
        return false;
    }
    return true;
}

PrintStep PrintWayStep(Prompt& prompt, PrintWay way, WindowState code, qint64 recordId)
{
    // The print command does not look at the selected row, so it goes on with an empty list too
    // and leaves that to the checks of the print itself.
    if (way == PrintWay::Command)
        return code == W::Norms ? PrintStep::Norms : PrintStep::PrintCommand;
    if (recordId < 0) {
        prompt.message(u"Справочник пуст. Сначала заполните справочник, после чего можно будет распечатать документ."_s,
            Prompt::Icon::Warning);
        return PrintStep::Nothing;
    }
    if (way == PrintWay::Key) {
        // A row without an id has nothing behind it to print.
        if (recordId == 0)
            return PrintStep::Nothing;
        return code == W::Norms ? PrintStep::Norms : PrintStep::PrintCommand;
    }
    // Only the menu item gets this far. For a row without an id it goes straight to the print
    // command, where the print key stops.
    if (recordId == 0)
        return PrintStep::PrintCommand;
    if (code == W::Norms) {
        // Either answer prints the norms: the print command of this window is the norms printout too.
        const Prompt::Answer answer
            = prompt.ask(u"Печатать нормы питания в Excel?"_s, Prompt::Buttons::YesNo, Prompt::Icon::Question);
        return answer == Prompt::Answer::Yes ? PrintStep::Norms : PrintStep::PrintCommand;
    }
    // The vitaminisation journal prints through its own print key only.
    if (code == W::VitaminJournal)
        return PrintStep::Nothing;
    return PrintStep::PrintCommand;
}
