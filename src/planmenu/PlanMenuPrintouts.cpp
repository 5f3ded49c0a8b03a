#include "planmenu/PlanMenuPrintouts.h"

#include "common/Prompt.h"
#include "common/Rounding.h"
#include "money/Money.h"
#include "nutrition/DishCost.h"
#include "planmenu/PlanMenuPrint.h"
#include "planmenu/PlanMenuTablet.h"
#include "printing/PlainForm.h"
#include "printing/ReportConvention.h"
#include "printing/SignatureSource.h"
#include "runstate/Session.h"
#include "sheets/ExcelBorders.h"
#include "sheets/PageLayout.h"
#include "sheets/RowPages.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using namespace PlainForm;
using sheets::Range;

const QString Decimals = u"0.00"_s;

void number(sheets::Worksheet& sheet, int row, int column, double value, const QString& format = Decimals)
{
    sheet.setValue(row, column, value);
    if (!format.isEmpty())
        sheet.setNumberFormat(Range::cell(row, column), format);
}

// The sheet's head over the columns 1..width: the organisation, the title and the lines; the next free row
// after a blank one. Made once the columns have their widths, so that long lines wrap within them.
int head(sheets::Worksheet& sheet, Database& db, int width, const QString& title, const QStringList& lines)
{
    int row = heading(sheet, db, width, title);
    wrapOver(sheet, 1, 1, width);
    wrapOver(sheet, 3, 1, width);
    for (const QString& value : lines) {
        line(sheet, row, width, value);
        wrapOver(sheet, row++, 1, width);
    }
    return row + 1;
}

// The organisation, the title and the lines over columns first..last, as head() writes them over the
// first ones: the head of a page across; the next free row after a blank one.
int headOver(sheets::Worksheet& sheet, int first, int last, const QString& organisationName, const QString& title,
    const QStringList& lines)
{
    const auto put = [&](int row, const QString& value, bool bold = false) {
        const Range cell = Range::cell(row, first);
        text(sheet, row, first, value);
        if (last > first)
            sheet.merge({ row, first, row, last });
        if (bold) {
            sheet.setBold(cell, true);
            sheet.setFontSize(cell, 14);
            sheet.setHorizontalAlignment(cell, sheets::HAlign::Center);
        }
        wrapOver(sheet, row, first, last);
    };
    put(1, organisationName);
    put(3, title, true);
    int row = 5;
    for (const QString& value : lines)
        put(row++, value);
    return row + 1;
}

// The figures of a plan-menu, or nothing when there is nothing to print (said).
std::optional<PlanMenuPrint> readFigures(
    Session& session, qint64 menuType, const std::optional<CalculationCosting>& costing)
{
    if (!session.db() || !session.prompt)
        return std::nullopt;
    Prompt& prompt = *session.prompt;
    auto figures = ReadPlanMenuPrint(session, menuType, costing);
    if (!figures) {
        static_cast<void>(PrintReadFailed(prompt, ReportKind::ReferenceBook, u"план-меню"_s)); // said there
        return std::nullopt;
    }
    if (figures->types.isEmpty()) {
        prompt.message(
            u"У типа меню \""_s + figures->menuName + u"\" нет активных типов довольствующихся. Печать невозможна."_s,
            Prompt::Icon::Warning);
        return std::nullopt;
    }
    if (figures->types.first().days.isEmpty()) {
        prompt.message(u"В плане-меню нет плановых дней. Печать невозможна."_s, Prompt::Icon::Warning);
        return std::nullopt;
    }
    return figures;
}

QString lowerFirst(const QString& text)
{
    return text.isEmpty() ? text : text.left(1).toLower() + text.mid(1);
}

// The signers of a plan-menu under the table from `row`; the next free row.
int sign(sheets::Worksheet& sheet, Database& db, int row, int width)
{
    const auto names = ReadSignerNames(&db);
    return signatures(sheet, row, std::max(width, 4),
        { { u"Диетсестра"_s, names ? names->dietitian : QString() }, { u"Руководитель"_s, directorName(db) } });
}

// The sheet of a type of eaters, on A4.
sheets::Worksheet& typeSheet(sheets::Workbook& book, const PrintedEaters& type, bool first, bool landscape)
{
    sheets::Worksheet& sheet
        = formSheet(book, type.shortName.isEmpty() ? type.name : type.shortName, first, u"План-меню"_s);
    setupPage(sheet, landscape);
    return sheet;
}

// The lines under the title: the menu type, the type of eaters and, priced, how.
QStringList headLines(const PlanMenuPrint& figures, const PrintedEaters& type)
{
    QStringList lines { u"Тип меню: "_s + figures.menuName, u"Тип довольствующихся: "_s + type.name };
    if (figures.priced)
        lines << figures.pricingLine;
    return lines;
}

// The heading's width: the columns the first page across holds, the whole table when it fits one.
int headWidth(sheets::Worksheet& sheet, int width, int repeated)
{
    static_cast<void>(sheets::LayOutPagesAcross(sheet, 1, width, 1, repeated)); // the pages across it needs
    return sheets::FirstPageLastColumn(sheet, 1, width);
}

// The scale the sheet's columns 1..width print at, the repeated columns counted on every page across.
double printScale(const sheets::Worksheet& sheet, int width)
{
    const sheets::PageSetup& page = sheet.pageSetup();
    double points = 0, titles = 0;
    for (int c = 1; c <= width; ++c) {
        const double w = sheets::ColumnPoints(sheet.columnWidth(c));
        points += w;
        if (page.titleFirstColumn > 0 && c >= page.titleFirstColumn && c <= page.titleLastColumn)
            titles += w;
    }
    return sheets::PrintScale(page, points + titles * (std::max(page.fitWidth, 1) - 1));
}

// A table's rows down the pages. `captionsFirst`..`captionsLast`: the column heads, repeated at the top
// of every page; `end`: the table's last row; the rows after it up to `last` (the signatures) keep to
// the page of the table's last rows. `sections`: the rows that name a part of the table (a day, a norm
// group), their name in column `namedColumn`; where a page begins inside a part, a row naming it again is
// put first. The pages break where the rows run over, with a little room left, so that the spreadsheet
// program's own breaks never come first.
struct TablePages {
    int captionsFirst = 0;
    int captionsLast = 0;
    int end = 0;
    int last = 0;
    int width = 0;
    QList<int> sections;
    // Rows that head the rows below them (the weeks): kept with them, naming no part.
    QList<int> heads = {};
    int namedColumn = 1;
};

void breakPages(sheets::Worksheet& sheet, const TablePages& t)
{
    sheets::PageSetup& page = sheet.pageSetup();
    page.titleFirstRow = t.captionsFirst;
    page.titleLastRow = t.captionsLast;
    const auto heading = [&](int row) { return t.sections.contains(row) || t.heads.contains(row); };
    // The tail never stands on a page of its own: it goes over with the last part of the table when that
    // fits a page, else with the table's last row.
    const int lastPart
        = t.sections.isEmpty() ? t.end : std::max(t.sections.last(), t.heads.isEmpty() ? 0 : t.heads.last());
    sheets::RowPages rows;
    rows.first = t.captionsLast + 1;
    rows.last = t.last;
    rows.width = t.width;
    rows.room = sheets::PrintableAreaOf(page).height / printScale(sheet, t.width) * 0.95;
    rows.lineHeight = LineHeight;
    rows.keepsWithNext = [&](int row) { return heading(row) || (row >= t.end && row < t.last); };
    rows.blockEnd = [&](int row) { return row == lastPart ? t.last : row; };
    rows.carried = [&](int row) {
        sheets::CarriedRows carried;
        if (heading(row) || row > t.end)
            return carried;
        const auto part = std::find_if(t.sections.crbegin(), t.sections.crend(), [&](int s) { return s < row; });
        if (part != t.sections.crend())
            carried = { { *part }, *part, t.namedColumn };
        return carried;
    };
    sheets::BreakRowsDown(sheet, rows);
}

// The rows of wrapped texts in rows first..last, columns 1..width, made as tall as their lines.
void fitRows(sheets::Worksheet& sheet, int first, int last, int width)
{
    for (int r = first; r <= last; ++r)
        for (int c = 1; c <= width; ++c)
            if (sheet.format(r, c).wrap && !sheet.text(r, c).trimmed().isEmpty())
                sheets::FitCaptions(sheet, sheets::Range::cell(r, c));
}

// The products that no price was found for, by name.
QStringList unpricedNames(const PlanMenuPrint& figures, const QList<qint64>& products)
{
    QStringList names;
    for (const qint64 product : products)
        if (!figures.perGram.contains(product) && !names.contains(figures.productNames.value(product)))
            names << figures.productNames.value(product);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
    return names;
}

// A cost that lacks a product shows a mark after its figure; the sheet says what the mark means.
const QString MarkedMoneyFormat = MoneyFormat + u"\"*\""_s;
const QString MarkNote = u"* в стоимость не вошли продукты без цены"_s;

} // namespace

QString PrintPlanMenuByDishes(
    Session& session, qint64 menuType, bool sanPin, const std::optional<CalculationCosting>& costing)
{
    const auto figures = readFigures(session, menuType, costing);
    if (!figures)
        return {};
    Database* db = session.db();
    const bool priced = figures->priced;
    const bool byMeals = figures->status == MenuComposition::ByMeals;
    const QString title = sanPin ? u"Примерное меню и пищевая ценность приготавливаемых блюд"_s
                                 : u"План-меню по блюдам с калькуляцией"_s;
    // Columns: the meal, the dish, its output; the nutrients and the recipe number; the price.
    const int outputColumn = 3;
    const int nutrients = sanPin ? 4 : 0;
    const int recipeColumn = sanPin ? 8 : 0;
    const int priceColumn = priced ? (sanPin ? 9 : 4) : 0;
    const int width = std::max({ outputColumn, recipeColumn, priceColumn });

    auto book = newForm(*session.prompt, ReportKind::ReferenceBook);
    bool first = true;
    for (const PrintedEaters& type : figures->types) {
        sheets::Worksheet& sheet = typeSheet(*book, type, first, sanPin);
        first = false;
        sheet.setColumnWidth(1, 14);
        sheet.setColumnWidth(2, 34);
        sheet.setColumnWidth(outputColumn, 9);
        if (sanPin) {
            for (int c = nutrients; c < nutrients + 3; ++c)
                sheet.setColumnWidth(c, 9);
            sheet.setColumnWidth(nutrients + 3, 13);
            sheet.setColumnWidth(recipeColumn, 10);
        }
        if (priced)
            sheet.setColumnWidth(priceColumn, 11);
        QStringList lines = headLines(*figures, type);
        // The published form names the season of the cycle, where its type of menu has one.
        if (sanPin && !figures->season.isEmpty())
            lines.insert(1, u"Сезон: "_s + figures->season);
        int row = head(sheet, *db, headWidth(sheet, width, 2), title, lines);

        const int top = row;
        const QString groupCaption = byMeals ? u"Прием пищи"_s : u"Категория блюд"_s;
        if (sanPin) {
            captions(sheet, top, 1,
                { groupCaption, u"Наименование блюда"_s, u"Вес блюда (г)"_s, u"Пищевые вещества (г)"_s, QString(),
                    QString(), u"Энергетическая ценность (ккал)"_s, u"№ рецептуры"_s });
            captions(sheet, top + 1, nutrients, { u"Белки"_s, u"Жиры"_s, u"Углеводы"_s });
            sheet.merge({ top, nutrients, top, nutrients + 2 });
            for (const int c : { 1, 2, outputColumn, nutrients + 3, recipeColumn, priceColumn })
                if (c > 0)
                    sheet.merge({ top, c, top + 1, c });
            if (priced)
                captions(sheet, top, priceColumn, { u"Цена порции, руб."_s });
            row = top + 2;
        } else {
            captions(sheet, top, 1, { groupCaption, u"Наименование блюда"_s, u"Выход, г"_s, u"Цена порции, руб."_s });
            row = top + 1;
        }
        sheets::FitCaptions(sheet, { top, 1, row - 1, width });
        const int captionsLast = row - 1;

        bool marked = false;
        const auto figuresAt = [&](int at, const PrintedFigures& f, bool bold, bool lacking) {
            sheet.setValue(at, outputColumn, f.output);
            if (sanPin) {
                number(sheet, at, nutrients, f.protein);
                number(sheet, at, nutrients + 1, f.fat);
                number(sheet, at, nutrients + 2, f.carbohyd);
                number(sheet, at, nutrients + 3, f.calories);
            }
            if (priced) {
                number(sheet, at, priceColumn, f.price, lacking ? MarkedMoneyFormat : MoneyFormat);
                marked = marked || lacking;
            }
            sheet.setBold({ at, 1, at, width }, bold);
        };
        const auto totalRow = [&](const QString& caption, const PrintedFigures& f, bool lacking) {
            text(sheet, row, 1, caption);
            sheet.merge({ row, 1, row, 2 });
            figuresAt(row++, f, true, lacking);
        };
        const auto wideRow = [&](const QString& value, bool bold) {
            text(sheet, row, 1, value);
            sheet.merge({ row, 1, row, width });
            sheet.setBold(Range::cell(row, 1), bold);
            if (bold)
                sheet.setHorizontalAlignment(Range::cell(row, 1), sheets::HAlign::Center);
            else
                wrapOver(sheet, row, 1, width);
            ++row;
        };
        QList<int> dayRows;
        QList<int> weekRows;
        QList<qint64> sheetProducts;
        for (int d = 0; d < type.days.size(); ++d) {
            const PrintedDay& day = type.days.at(d);
            // The week of the cycle's day, as the published form heads its days.
            if (sanPin && d % 7 == 0) {
                weekRows << row;
                wideRow(u"Неделя "_s + QString::number(d / 7 + 1), true);
            }
            dayRows << row;
            wideRow(day.name, true);
            const QStringList dayUnpriced = priced ? unpricedNames(*figures, day.products.keys()) : QStringList();
            for (const PrintedMeal& meal : day.meals) {
                bool firstDish = true;
                bool mealLacking = false;
                for (const PrintedDish& dish : meal.dishes) {
                    if (firstDish)
                        text(sheet, row, 1, meal.name);
                    firstDish = false;
                    text(sheet, row, 2, dish.name);
                    if (sanPin)
                        text(sheet, row, recipeColumn, dish.recipeNumber);
                    const bool lacking = priced && !unpricedNames(*figures, dish.products).isEmpty();
                    mealLacking = mealLacking || lacking;
                    figuresAt(row++, dish.figures, false, lacking);
                }
                totalRow(u"Итого за "_s + lowerFirst(meal.name), meal.total, mealLacking);
            }
            totalRow(u"Итого за день"_s, day.total, !dayUnpriced.isEmpty());
            if (!dayUnpriced.isEmpty())
                wideRow(UnpricedProductsText(dayUnpriced), false);
            sheetProducts << day.products.keys();
        }
        const QStringList sheetUnpriced = priced ? unpricedNames(*figures, sheetProducts) : QStringList();
        totalRow(u"Среднее значение за период"_s, type.average, !sheetUnpriced.isEmpty());
        const int end = row - 1;
        sheets::ExcelBorders(sheet, { top, 1, end, width });
        sheet.setWrap({ captionsLast + 1, 1, end, 2 }, true);
        fitRows(sheet, captionsLast + 1, end, width);
        row = end + 1;
        if (!sheetUnpriced.isEmpty()) {
            line(sheet, row, width, UnpricedProductsText(sheetUnpriced));
            wrapOver(sheet, row++, 1, width);
        }
        if (marked)
            line(sheet, row++, width, MarkNote);
        const int last = sign(sheet, *db, row + 1, width) - 2;
        breakPages(sheet, { top, captionsLast, end, last, width, dayRows, weekRows });
    }
    const QString name = sanPin
        ? (priced ? u"План-меню по блюдам с калькуляцией (по СанПиН) "_s : u"План-меню по блюдам (по СанПиН) "_s)
        : u"План-меню по блюдам (с калькуляцией) "_s;
    return save(session, *book, name + figures->menuName);
}

QString PrintPlanMenuByProducts(
    Session& session, qint64 menuType, bool sanPin, const std::optional<CalculationCosting>& costing)
{
    const auto figures = readFigures(session, menuType, costing);
    if (!figures)
        return {};
    Database* db = session.db();
    const bool priced = figures->priced;
    // Columns: the number, the name; the norm; the price per kilogram; a column per day, the average; the
    // deviation of the average from the norm.
    const int days = static_cast<int>(figures->types.first().days.size());
    int column = 3;
    const int normColumn = sanPin ? column++ : 0;
    const int priceColumn = priced ? column++ : 0;
    const int firstDay = column;
    column += days;
    const int averageColumn = column++;
    const int deviationColumn = sanPin ? column++ : 0;
    const int width = column - 1;
    const int leading = firstDay - 1;
    const QString amount = sanPin ? u"нетто"_s : u"брутто"_s;
    const QString title = sanPin ? u"План-меню по продуктам"_s : u"План-меню по продуктам с калькуляцией"_s;

    auto book = newForm(*session.prompt, ReportKind::ReferenceBook);
    bool first = true;
    for (const PrintedEaters& type : figures->types) {
        sheets::Worksheet& sheet = typeSheet(*book, type, first, true);
        first = false;
        sheet.setColumnWidth(1, 5);
        sheet.setColumnWidth(2, 34);
        if (sanPin)
            sheet.setColumnWidth(normColumn, 16);
        if (priced)
            sheet.setColumnWidth(priceColumn, 10);
        for (int d = 0; d < days; ++d)
            sheet.setColumnWidth(firstDay + d, 9);
        sheet.setColumnWidth(averageColumn, 10);
        if (sanPin)
            sheet.setColumnWidth(deviationColumn, 11);
        int row = head(sheet, *db, headWidth(sheet, width, leading), title, headLines(*figures, type));

        const int top = row;
        captions(sheet, top, 1,
            { u"п/п"_s, sanPin ? u"Наименование группы пищевой продукции, продукта"_s : u"Наименование продукта"_s });
        if (sanPin)
            captions(sheet, top, normColumn, { u"Норма продукции в граммах (нетто)"_s });
        if (priced)
            captions(sheet, top, priceColumn, { u"Цена за 1 кг, руб."_s });
        captions(sheet, top, firstDay,
            { u"Количество пищевой продукции в "_s + amount + u" по дням в граммах на одного человека"_s });
        if (days > 1)
            sheet.merge({ top, firstDay, top, firstDay + days - 1 });
        for (int d = 0; d < days; ++d)
            captions(sheet, top + 1, firstDay + d, { type.days.at(d).name });
        captions(sheet, top, averageColumn, { u"В среднем за день"_s });
        if (sanPin)
            captions(sheet, top, deviationColumn, { u"Отклонение от нормы в % (+/-)"_s });
        for (int c = 1; c <= width; ++c)
            if (c < firstDay || c > firstDay + days - 1)
                sheet.merge({ top, c, top + 1, c });
        sheets::FitCaptions(sheet, { top, 1, top + 1, width });
        row = top + 2;

        const auto productRow = [&](qint64 product, const QString& name, bool gross) {
            text(sheet, row, 2, name);
            if (priced && figures->perGram.contains(product))
                number(sheet, row, priceColumn, RoundToKopeck(figures->perGram.value(product) * 1000), MoneyFormat);
            for (int d = 0; d < days; ++d) {
                const PrintedAmount a = type.days.at(d).products.value(product);
                number(sheet, row, firstDay + d, gross ? a.gross : a.net);
            }
            number(sheet, row, averageColumn, AverageAmount(type, product, gross));
            ++row;
        };
        int counted = 0;
        QList<int> groupRows;
        if (sanPin) {
            for (const PrintedNormGroup& group : type.groups) {
                groupRows << row;
                sheet.setValue(row, 1, ++counted);
                text(sheet, row, 2, group.name);
                if (group.norm)
                    number(sheet, row, normColumn, *group.norm);
                else
                    text(sheet, row, normColumn, u"норма не задана"_s);
                for (int d = 0; d < days; ++d)
                    number(sheet, row, firstDay + d, GroupNet(type.days.at(d), group));
                const double average = AverageGroupNet(type, group);
                number(sheet, row, averageColumn, average);
                if (group.norm)
                    number(sheet, row, deviationColumn,
                        Rounding::roundEven((average - *group.norm) / *group.norm * 100, 2));
                sheet.setBold({ row, 1, row, width }, true);
                ++row;
                for (const qint64 product : group.products)
                    if (AverageAmount(type, product, false) > 0 || AverageAmount(type, product, true) > 0)
                        productRow(product, u"   "_s + figures->productNames.value(product), false);
            }
        } else {
            QList<qint64> products;
            for (const PrintedNormGroup& group : type.groups)
                for (const qint64 product : group.products)
                    if (AverageAmount(type, product, true) > 0)
                        products << product;
            std::sort(products.begin(), products.end(), [&](qint64 a, qint64 b) {
                return std::pair(figures->productNames.value(a).toLower(), a)
                    < std::pair(figures->productNames.value(b).toLower(), b);
            });
            for (const qint64 product : products) {
                sheet.setValue(row, 1, ++counted);
                productRow(product, figures->productNames.value(product), true);
            }
        }
        bool marked = false;
        QStringList dayNotes;
        QList<qint64> sheetProducts;
        if (priced) {
            text(sheet, row, 1,
                sanPin ? u"Стоимость продуктов на одного человека (по массе брутто), руб."_s
                       : u"Стоимость продуктов на одного человека, руб."_s);
            sheet.merge({ row, 1, row, leading });
            for (int d = 0; d < days; ++d) {
                const PrintedDay& day = type.days.at(d);
                const QStringList unpriced = unpricedNames(*figures, day.products.keys());
                number(sheet, row, firstDay + d, day.productCost, unpriced.isEmpty() ? MoneyFormat : MarkedMoneyFormat);
                if (!unpriced.isEmpty()) {
                    marked = true;
                    dayNotes << day.name + u": "_s + unpriced.join(u", "_s) + u'.';
                }
                sheetProducts << day.products.keys();
            }
            const bool lacking = !unpricedNames(*figures, sheetProducts).isEmpty();
            number(sheet, row, averageColumn, AverageProductCost(type), lacking ? MarkedMoneyFormat : MoneyFormat);
            sheet.setBold({ row, 1, row, width }, true);
            ++row;
        }
        const int end = row - 1;
        sheets::ExcelBorders(sheet, { top, 1, end, width });
        sheet.setWrap({ top + 2, 2, end, 2 }, true);
        fitRows(sheet, top + 2, end, 2);
        row = end + 1;
        // The products the costs lack, for the sheet and for each day whose cost lacks them.
        const QStringList sheetUnpriced = unpricedNames(*figures, sheetProducts);
        const int noteWidth = sheets::FirstPageLastColumn(sheet, 1, width);
        if (!sheetUnpriced.isEmpty()) {
            line(sheet, row, noteWidth, UnpricedProductsText(sheetUnpriced));
            wrapOver(sheet, row++, 1, noteWidth);
            for (const QString& note : dayNotes) {
                line(sheet, row, noteWidth, note);
                wrapOver(sheet, row++, 1, noteWidth);
            }
        }
        if (marked)
            line(sheet, row++, noteWidth, MarkNote);
        const int last = sign(sheet, *db, row + 1, leading) - 2;
        // A group that runs on to the next page is named again there.
        breakPages(sheet, { top, top + 1, end, last, width, groupRows, {}, 2 });
    }
    const QString name = sanPin
        ? (priced ? u"План-меню по продуктам с калькуляцией (по СанПиН) "_s : u"План-меню по продуктам (по СанПиН) "_s)
        : u"План-меню по продуктам (с калькуляцией) "_s;
    return save(session, *book, name + figures->menuName);
}

QString PrintPlanMenuTablet(Session& session, qint64 menuType, qint64 eaterType)
{
    Database* db = session.db();
    if (!db || !session.prompt)
        return {};
    Prompt& prompt = *session.prompt;
    const auto tablet = PMTablet(session, menuType, eaterType);
    const LookupResult menu = LookupValue(db, u"SELECT tname FROM type_menu WHERE id = ?"_s, u"tname"_s, { menuType });
    const LookupResult eaters
        = LookupValue(db, u"SELECT ename FROM type_eating WHERE id = ?"_s, u"ename"_s, { eaterType });
    if (!tablet || menu.failed() || eaters.failed())
        return PrintReadFailed(prompt, ReportKind::ReferenceBook, u"план-меню"_s);
    // The rows and columns the window shows; the hidden ones (no height, no width) are left out.
    QList<int> rows;
    QList<int> columns;
    for (int r = 0; r < tablet->rowCount; ++r)
        if (tablet->rowHeights.value(r, -1) != 0)
            rows << r;
    for (int c = 0; c < tablet->columnCount; ++c)
        if (tablet->columnWidths.value(c, -1) != 0)
            columns << c;
    if (rows.size() < 2 || columns.size() < 2) {
        prompt.message(u"В плане-меню нет плановых дней. Печать невозможна."_s, Prompt::Icon::Warning);
        return {};
    }

    auto book = newForm(prompt, ReportKind::ReferenceBook);
    sheets::Worksheet& sheet = formSheet(*book, u"План-меню (планшет)"_s, true, u"План-меню"_s);
    setupPage(sheet, true);
    const int width = static_cast<int>(columns.size());
    // A day's columns end where the next day's begin; the numbers' column goes with the first day.
    std::vector<int> dayEnds;
    for (int i = 0; i < width; ++i) {
        const int w = tablet->columnWidths.value(columns.at(i), -1);
        sheet.setColumnWidth(i + 1, i == 0 ? 4 : w == PlanMenuTablet::NarrowWidth ? 7 : 28);
        if (i > 0
            && (i + 1 == width
                || tablet->columnDays.value(columns.at(i + 1)) != tablet->columnDays.value(columns.at(i))))
            dayEnds.push_back(i + 1);
    }
    if (dayEnds.empty() || dayEnds.back() != width)
        dayEnds.push_back(width);
    // The days run over pages across whole: a page's edge never falls between a dish and its output.
    static_cast<void>(sheets::BreakPagesAcross(sheet, 1, dayEnds, 0, 0)); // the pages across it needs
    QStringList lines { u"Тип меню: "_s + menu.text() };
    if (eaterType > 0)
        lines << u"Тип довольствующихся: "_s + eaters.text();
    // Every page across carries the whole head over its own columns.
    int top = 0;
    int pageFirst = 1;
    std::vector<int> pageEnds = sheet.pageSetup().columnBreaks;
    pageEnds.push_back(width);
    const QString organisationName = organisation(*db);
    for (const int pageLast : pageEnds) {
        top = headOver(sheet, pageFirst, pageLast, organisationName, u"План-меню (планшет)"_s, lines);
        pageFirst = pageLast + 1;
    }
    for (int i = 0; i < rows.size(); ++i) {
        const int row = top + i;
        for (int j = 0; j < width; ++j) {
            const TabletCell& cell = tablet->at(rows.at(i), columns.at(j));
            if (cell.text.isEmpty())
                continue;
            text(sheet, row, j + 1, cell.text);
            sheet.setBold(Range::cell(row, j + 1), cell.bold);
            if (cell.centred || cell.spansTwo)
                sheet.setHorizontalAlignment(Range::cell(row, j + 1), sheets::HAlign::Center);
            if (cell.spansTwo && j + 1 < width)
                sheet.merge({ row, j + 1, row, j + 2 });
        }
    }
    const int last = top + static_cast<int>(rows.size()) - 1;
    sheet.setWrap({ top, 1, last, width }, true);
    sheets::ExcelBorders(sheet, { top, 1, last, width });
    // A wrapped dish name makes its row as tall as its lines, never running over the row above.
    fitRows(sheet, top, last, width);
    const int signLast = sign(sheet, *db, last + 2, std::min(width, 4)) - 2;
    // The head and the days' names head every page down.
    breakPages(sheet, { 1, top, last, signLast, width, {} });
    return save(session, *book, u"План-меню (планшет) "_s + menu.text());
}
