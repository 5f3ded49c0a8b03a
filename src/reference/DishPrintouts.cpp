#include "reference/DishPrintouts.h"

#include "common/Prompt.h"
#include "common/Rounding.h"
#include "common/TypedNumbers.h"
#include "money/Money.h"
#include "nutrition/CalculationPrices.h"
#include "nutrition/DishCost.h"
#include "nutrition/RecipeExpansion.h"
#include "printing/PlainForm.h"
#include "printing/ReportConvention.h"
#include "printing/SignatureSource.h"
#include "reference/ListPrint.h"
#include "reference/ListedLines.h"
#include "reference/ReferenceRowModel.h"
#include "runstate/Session.h"
#include "sheets/ExcelBorders.h"
#include "sheets/PageLayout.h"
#include "sheets/RowPages.h"
#include "sheets/SignatureBlock.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <QDir>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using sheets::Range;
using namespace PlainForm;

double r2(double x)
{
    return Rounding::roundEven(x, 2);
}

struct Dish {
    qint64 id = 0;
    QString name;
    QString number;
    QString collectionNumber;
    QString technology;
    QString quality;
    double markup = 0;
    double protein = 0, fat = 0, carbohyd = 0, calories = 0;
    double b1 = 0, b2 = 0, c = 0, ca = 0, fe = 0;
};

// False when it cannot be read; `dish` stays empty when there is no such dish.
[[nodiscard]] bool readDish(Database& db, qint64 id, std::optional<Dish>& dish)
{
    dish.reset();
    return Sql::forEachRow(db,
        u"SELECT cname, number, numRec, description, orgOc, ifnull(nacenka, 0), ifnull(protein, 0), ifnull(fat, 0), "
        u"ifnull(carbohyd, 0), ifnull(calories, 0), ifnull(b1, 0), ifnull(b2, 0), ifnull(c, 0), ifnull(ca, 0), "
        u"ifnull(fe, 0) FROM card_recipes WHERE id = ?"_s,
        { id }, [&](const QSqlQuery& q) {
            Dish d;
            d.id = id;
            d.name = q.value(0).toString();
            d.number = q.value(1).toString();
            d.collectionNumber = q.value(2).toString();
            d.technology = q.value(3).toString();
            d.quality = q.value(4).toString();
            d.markup = q.value(5).toDouble();
            d.protein = q.value(6).toDouble();
            d.fat = q.value(7).toDouble();
            d.carbohyd = q.value(8).toDouble();
            d.calories = q.value(9).toDouble();
            d.b1 = q.value(10).toDouble();
            d.b2 = q.value(11).toDouble();
            d.c = q.value(12).toDouble();
            d.ca = q.value(13).toDouble();
            d.fe = q.value(14).toDouble();
            dish = d;
        });
}

// A portion the card is laid out for: 100 g of output, or the output of a type of eaters.
struct Portion {
    QString caption;
    double grams = 100;
    QString outputText;
};

// The portions of the dish's active types of eaters (of `menuType` alone when it is not 0), in the order
// the dishes book shows them.
std::optional<QList<Portion>> typePortions(Database& db, qint64 dish, qint64 menuType = 0)
{
    QList<Portion> portions;
    const bool read = Sql::forEachRow(db,
        u"SELECT t.shname, ifnull(o.output1, 0), ifnull(o.output2, 0), ifnull(o.output3, 0) FROM output o "
        u"JOIN type_eating t ON t.id = o.id_type_eating WHERE o.id_card_recipe = ? AND t.status <> 0 "
        u"AND (? = 0 OR t.id_type_menu = ?) ORDER BY t.id, o.id"_s,
        { dish, menuType, menuType }, [&](const QSqlQuery& q) {
            Portion p;
            p.caption = q.value(0).toString();
            p.grams = q.value(1).toDouble();
            QStringList parts;
            for (int i = 1; i <= 3; ++i)
                if (q.value(i).toDouble() > 0)
                    parts << ReferenceRowModel::cellText(q.value(i).toDouble());
            p.outputText = parts.join(u'/');
            if (p.grams > 0)
                portions << p;
        });
    if (!read)
        return std::nullopt;
    return portions;
}

// The products of `grams` of the dish through its nested dishes, gross grams by product.
std::optional<QMap<qint64, double>> productGrams(RecipeExpansion& expansion, qint64 dish, double grams)
{
    auto lines = expansion.ExpandCard(dish, grams, dish);
    if (!lines)
        return std::nullopt;
    QMap<qint64, double> byProduct;
    for (const ExpandedLine& l : *lines)
        byProduct[l.id_product] += l.bruttto;
    return byProduct;
}

} // namespace

QString PrintCalculationCard(Session& session, qint64 dish, bool per100g, const CalculationCosting& costing)
{
    Prompt& prompt = *session.prompt;
    Database* db = session.db();
    if (!db || dish <= 0)
        return {};
    std::optional<Dish> card;
    const bool cardRead = readDish(*db, dish, card);
    const auto portions = per100g ? std::optional<QList<Portion>>(QList<Portion> { { u"На 100 г"_s, 100, u"100"_s } })
                                  : typePortions(*db, dish);
    if (!cardRead || !card || !portions)
        return PrintReadFailed(prompt, ReportKind::ReferenceBook, u"блюдо"_s);
    if (portions->isEmpty()) {
        prompt.message(u"У блюда нет выходов для типов довольствующихся. Печать невозможна."_s, Prompt::Icon::Warning);
        return {};
    }
    const Dish& d = *card;
    RecipeExpansion expansion(*db, &prompt);
    QList<QMap<qint64, double>> grams;
    QSet<qint64> products;
    for (const Portion& p : *portions) {
        auto byProduct = productGrams(expansion, dish, p.grams);
        if (!byProduct) {
            return PrintReadFailed(prompt, ReportKind::ReferenceBook, u"рецептуру блюда"_s);
        }
        for (auto it = byProduct->cbegin(); it != byProduct->cend(); ++it)
            products.insert(it.key());
        grams << *byProduct;
    }
    const auto prices = CalculationPrices::load(*db, costing, products);
    if (!prices)
        return PrintReadFailed(prompt, ReportKind::ReferenceBook, u"цены продуктов"_s);
    // Products in the order of their names.
    QList<qint64> order(products.cbegin(), products.cend());
    const auto name = [&](qint64 id) {
        const ProductInfo* info = expansion.graph().product(id);
        return info ? info->pname : QString();
    };
    std::sort(order.begin(), order.end(),
        [&](qint64 a, qint64 b) { return std::pair(name(a).toLower(), a) < std::pair(name(b).toLower(), b); });

    auto book = newForm(prompt, ReportKind::ReferenceBook);
    NameReportSheet(prompt, book, u"Калькуляционная карточка"_s);
    sheets::Worksheet& sheet = book->activeSheet();
    setupPage(sheet, portions->size() > 2);
    const int groups = static_cast<int>(portions->size());
    const int width = 3 + 2 * groups;
    // Every page names the card and its dish: its selling price may stand on a second one.
    sheets::NameEveryPage(sheet,
        u"Калькуляционная карточка"_s + (d.number.trimmed().isEmpty() ? QString() : u" № "_s + d.number.trimmed())
            + u", блюдо: "_s + d.name.simplified());
    int row = heading(sheet, *db, width,
        u"КАЛЬКУЛЯЦИОННАЯ КАРТОЧКА"_s + (d.number.trimmed().isEmpty() ? QString() : u" № "_s + d.number.trimmed()));
    line(sheet, row++, width, u"Блюдо: "_s + d.name, true);
    if (!d.collectionNumber.trimmed().isEmpty())
        line(sheet, row++, width, u"Номер рецептуры по сборнику: "_s + d.collectionNumber.trimmed());
    line(sheet, row++, width, u"Дата: "_s + costing.date.toString(u"dd.MM.yyyy"_s));
    line(sheet, row++, width, CalculationPricingLine(*db, costing));
    ++row;

    // Two caption rows: the portions over their columns, then the columns.
    const int top = row;
    captions(sheet, top, 1, { u"№ п/п"_s, u"Наименование продукта"_s, u"Цена за 1 кг, руб."_s });
    for (int c = 1; c <= 3; ++c)
        sheet.merge({ top, c, top + 1, c });
    for (int g = 0; g < groups; ++g) {
        const Portion& p = portions->at(g);
        const int column = 4 + 2 * g;
        captions(sheet, top, column,
            { per100g ? p.caption : p.caption + u", выход "_s + p.outputText + u" г"_s, QString() });
        sheet.merge({ top, column, top, column + 1 });
        captions(sheet, top + 1, column, { u"Норма, г"_s, u"Сумма, руб."_s });
    }
    row = top + 2;
    // Each line's sum to the kopeck, as printed; the set's cost is the sum of the printed lines.
    QList<MoneyTotal> totals(groups);
    QStringList unpriced;
    int number = 0;
    for (const qint64 product : order) {
        const ProductInfo* info = expansion.graph().product(product);
        const auto price = prices->perGram(product, info);
        sheet.setValue(row, 1, ++number);
        text(sheet, row, 2, name(product));
        if (price)
            sheet.setValue(row, 3, Rounding::roundEven(*price * 1000, session.startup.RoundingDigits));
        else
            unpriced << name(product);
        for (int g = 0; g < groups; ++g) {
            const double gross = r2(grams.at(g).value(product));
            sheet.setValue(row, 4 + 2 * g, gross);
            if (price)
                sheet.setValue(row, 5 + 2 * g, totals[g].add(gross * *price));
        }
        ++row;
    }
    const int lastLine = row - 1;
    const auto footer
        = [&](const QString& caption, const std::function<QVariant(int)>& value, const QString& format = QString()) {
              text(sheet, row, 1, caption);
              sheet.merge({ row, 1, row, 3 });
              sheet.setBold(Range::cell(row, 1), true);
              for (int g = 0; g < groups; ++g) {
                  sheet.setValue(row, 4 + 2 * g, value(g));
                  sheet.merge({ row, 4 + 2 * g, row, 5 + 2 * g });
              }
              if (!format.isEmpty())
                  sheet.setNumberFormat({ row, 4, row, width }, format);
              ++row;
          };
    footer(
        u"Общая стоимость сырьевого набора, руб."_s, [&](int g) { return totals.at(g).value(); }, MoneyFormat);
    footer(u"Наценка, %"_s, [&](int) { return d.markup; });
    footer(
        u"Продажная цена блюда, руб."_s,
        [&](int g) { return RoundToKopeck(totals.at(g).value() * (1 + d.markup / 100)); }, MoneyFormat);
    footer(u"Выход блюда в готовом виде, г"_s, [&](int g) { return QVariant(u'\'' + portions->at(g).outputText); });
    sheets::ExcelBorders(sheet, { top, 1, row - 1, width });
    if (lastLine >= top + 2) {
        sheet.setNumberFormat({ top + 2, 3, lastLine, 3 }, PriceFormat);
        for (int g = 0; g < groups; ++g) {
            sheet.setNumberFormat({ top + 2, 4 + 2 * g, lastLine, 4 + 2 * g }, u"0.00"_s);
            sheet.setNumberFormat({ top + 2, 5 + 2 * g, lastLine, 5 + 2 * g }, MoneyFormat);
        }
    }
    sheet.setColumnWidth(1, 6);
    sheet.setColumnWidth(2, 34);
    sheet.setColumnWidth(3, 11);
    for (int c = 4; c <= width; ++c)
        sheet.setColumnWidth(c, 11);
    // Many types of eaters run over pages across, the products on each; the captions head every page. The
    // program breaks the pages after whole types, never between a type's gross weight and its sum.
    std::vector<int> ends { 3 };
    for (int g = 0; g < groups; ++g)
        ends.push_back(5 + 2 * g);
    sheets::BreakPagesAcross(sheet, 1, ends, 1, 3);
    sheet.pageSetup().titleFirstRow = top;
    sheet.pageSetup().titleLastRow = top + 1;
    sheet.setWrap({ top + 2, 2, row - 1, 2 }, true);
    // The organisation's name with its address wraps over the card's width rather than being cut at it; over
    // pages across, within the columns every page repeats, so that it prints whole on each page, never cut at
    // the first page's edge or drawn again in part over the next.
    const int organisationEnd = sheet.pageSetup().columnBreaks.empty() || sheet.pageSetup().titleLastColumn < 1
        ? width
        : std::min(width, sheet.pageSetup().titleLastColumn);
    sheet.unmerge(Range::cell(1, 1));
    wrapOver(sheet, 1, 1, organisationEnd);
    // A product without a price adds nothing: the card says so rather than show a cost short of it.
    if (!unpriced.isEmpty()) {
        text(sheet, row, 1, UnpricedProductsText(unpriced));
        wrapOver(sheet, row, 1, width);
        ++row;
    }

    const auto names = ReadSignerNames(db);
    const int end = signatures(sheet, row + 1, width,
        { { u"Калькуляцию составил"_s, names ? names->accountant : QString() },
            { u"Заведующий производством"_s, names ? names->cook : QString() },
            { u"Руководитель"_s, directorName(*db) } });
    // A card a little taller than a page prints smaller, still readable, on one.
    sheets::FewestPagesDown(sheet, width, top + 2, end - 1, sheets::ReadableScale + 0.01, LineHeight);
    // The card's sums, its note and the signatures go over with its last products, never a page of their own.
    breakTable(
        sheet, { .headFirst = top, .headLast = top + 1, .last = end - 1, .width = width, .closing = lastLine + 1 });
    return save(
        session, *book, u"Калькуляционная карточка "_s + d.name + (per100g ? u" на 100 г"_s : u" по выходам"_s));
}

namespace {

// The card's columns, down the page: the number, the name, then four figures (gross and net of a
// recipe; the nutrients of section 7).
constexpr int CardWidth = 6;

// Where a card's parts stand, for its pages: the rows naming it, the headings that keep to what they
// head, its tables (each with its caption, 0 for none, and its column heads) and the blocks kept whole.
struct CardRows {
    struct Table {
        int caption = 0;
        int heads = 0;
        int last = 0;
    };
    int title = 0;
    int name = 0;
    QSet<int> headings;
    QList<Table> tables;
    QHash<int, int> blocks;

    void heading(int row) { headings.insert(row); }
    // A table from its caption (or heads) to its last row, kept whole on a page when it fits one. The card's
    // first table begins under its head instead, running on where it does not fit there, so that the first
    // page holds rows of it: its heads with its first two rows, and its last two rows, kept together.
    void table(int caption, int heads, int last)
    {
        const bool first = tables.isEmpty();
        tables << Table { caption, heads, last };
        for (int r = caption > 0 ? caption : heads; r <= heads; ++r)
            headings.insert(r);
        if (!first) {
            blocks.insert(caption > 0 ? caption : heads, last);
            return;
        }
        if (heads + 1 < last)
            headings.insert(heads + 1);
        if (last - 1 > heads)
            headings.insert(last - 1);
    }
};

// The card's pages: a heading or a table's heads never end a page, a table that fits a page is never
// split (but the first, begun on the first page), section 7 with the signature stays together; each later
// page names the card again, with the heads of the table it continues.
void breakCardPages(sheets::Worksheet& sheet, const CardRows& card, int last)
{
    double points = 0;
    for (int c = 1; c <= CardWidth; ++c)
        points += sheets::ColumnPoints(sheet.columnWidth(c));
    const sheets::PageSetup& page = sheet.pageSetup();
    sheets::RowPages rows;
    rows.first = card.name + 1;
    rows.last = last;
    rows.width = CardWidth;
    // A little room is left for the printing programs' rounding of the heights.
    rows.room = 0.97 * sheets::PrintableAreaOf(page).height / sheets::PrintScale(page, points);
    rows.lineHeight = LineHeight;
    rows.keepsWithNext = [&](int row) { return card.headings.contains(row); };
    rows.blockEnd = [&](int row) { return card.blocks.value(row, row); };
    rows.carried = [&](int row) {
        sheets::CarriedRows carried { { card.title, card.name }, card.title, 1 };
        for (const CardRows::Table& t : card.tables)
            if (row > t.heads && row <= t.last) {
                if (t.caption > 0)
                    carried.rows << t.caption;
                carried.rows << t.heads;
            }
        return carried;
    };
    sheets::BreakRowsDown(sheet, rows);
}

// The card's head and its sections 1 and 2 (scope, raw materials); the next free row.
int writeCardHead(sheets::Worksheet& sheet, CardRows& card, const Dish& d, const QList<ListedLine>& own,
    const QString& org, const QString& director)
{
    text(sheet, 1, 1, org);
    wrapOver(sheet, 1, 1, 2);
    text(sheet, 1, 3, u"УТВЕРЖДАЮ"_s);
    sheet.merge({ 1, 3, 1, CardWidth });
    text(sheet, 2, 3, u"Руководитель ________ "_s + director);
    sheet.merge({ 2, 3, 2, CardWidth });
    int row = 4;
    card.title = row;
    line(sheet, row++, CardWidth,
        u"ТЕХНОЛОГИЧЕСКАЯ КАРТА"_s + (d.number.trimmed().isEmpty() ? QString() : u" № "_s + d.number.trimmed()), true,
        14);
    sheet.setHorizontalAlignment(Range::cell(row - 1, 1), sheets::HAlign::Center);
    card.name = row;
    line(sheet, row, CardWidth, u"Наименование изделия: "_s + d.name, true);
    wrapOver(sheet, row++, 1, CardWidth);
    if (!d.collectionNumber.trimmed().isEmpty())
        line(sheet, row++, CardWidth, u"Номер рецептуры по сборнику: "_s + d.collectionNumber.trimmed());
    ++row;
    card.heading(row);
    line(sheet, row++, CardWidth, u"1. Область применения"_s, true);
    line(sheet, row, CardWidth,
        u"Настоящая технологическая карта распространяется на "_s + d.name + u", вырабатываемое "_s + org + u"."_s);
    wrapOver(sheet, row++, 1, CardWidth);
    ++row;

    QStringList raw;
    for (const ListedLine& l : own)
        if (!l.comment && !l.variant && !raw.contains(l.name))
            raw << l.name;
    card.heading(row);
    line(sheet, row++, CardWidth, u"2. Перечень сырья"_s, true);
    line(sheet, row, CardWidth,
        u"Для приготовления изделия используют: "_s + raw.join(u", "_s)
            + u". Сырье должно соответствовать требованиям нормативных и технических документов и иметь "
              u"документы, подтверждающие его безопасность и качество."_s);
    wrapOver(sheet, row++, 1, CardWidth);
    return row + 1;
}

// The caption of a portion's table: per 100 g, or the type of eaters with its output.
QString portionCaption(const Portion& p, bool per100g)
{
    return per100g ? u"Расход сырья на 100 г выхода"_s : p.caption + u", выход "_s + p.outputText + u" г"_s;
}

// A table of a portion, one under another: its caption over the four columns, the column captions, and
// the next free row.
int tableHead(sheets::Worksheet& sheet, int row, const QString& caption, const QString& nameCaption)
{
    text(sheet, row, 1, caption);
    sheet.merge({ row, 1, row, 4 });
    sheet.setBold(Range::cell(row, 1), true);
    captions(sheet, row + 1, 1, { u"№ п/п"_s, nameCaption, u"Брутто, г"_s, u"Нетто, г"_s });
    sheets::FitCaptions(sheet, { row + 1, 1, row + 1, 4 });
    return row + 2;
}

// Section 3: the recipe, a table for each portion one under another (per 100 g, or per the output of each
// type of eaters), gross and net, and the output; the next free row.
int writeRecipe(sheets::Worksheet& sheet, CardRows& card, int row, const QList<ListedLine>& own,
    const QList<Portion>& portions, bool per100g)
{
    card.heading(row);
    line(sheet, row++, CardWidth, u"3. Рецептура"_s, true);
    for (const Portion& p : portions) {
        const int top = row;
        row = tableHead(sheet, row, portionCaption(p, per100g), u"Наименование сырья"_s);
        const double factor = p.grams / 100;
        int number = 0;
        for (const ListedLine& l : own) {
            if (l.comment) {
                text(sheet, row, 2, l.commentText);
                ++row;
                continue;
            }
            if (!l.variant)
                sheet.setValue(row, 1, ++number);
            text(sheet, row, 2, (l.variant ? u"или "_s : QString()) + l.name);
            if (!l.nested)
                sheet.setValue(row, 3, r2(l.brutto * factor));
            sheet.setValue(row, 4, r2(l.netto * factor));
            ++row;
        }
        text(sheet, row, 2, u"Выход"_s);
        sheet.setBold(Range::cell(row, 2), true);
        text(sheet, row, 3, p.outputText);
        sheet.merge({ row, 3, row, 4 });
        sheet.setHorizontalAlignment(Range::cell(row, 3), sheets::HAlign::Center);
        sheets::ExcelBorders(sheet, { top + 1, 1, row, 4 });
        sheet.setWrap({ top + 2, 2, row, 2 }, true);
        card.table(top, top + 1, row);
        row += 2;
    }
    return row;
}

// The products of the dish through its nested dishes for each portion, by product name: gross and net
// grams; nullopt when the recipes cannot be read.
struct ProductUse {
    QString name;
    double gross = 0;
    double net = 0;
};
std::optional<QList<QList<ProductUse>>> productUse(
    RecipeExpansion& expansion, qint64 dish, const QList<Portion>& portions)
{
    QList<QList<ProductUse>> all;
    for (const Portion& p : portions) {
        const auto lines = expansion.ExpandCard(dish, p.grams, dish);
        if (!lines)
            return std::nullopt;
        QMap<qint64, ProductUse> byProduct;
        for (const ExpandedLine& l : *lines) {
            ProductUse& use = byProduct[l.id_product];
            const ProductInfo* info = expansion.graph().product(l.id_product);
            use.name = info ? info->pname : QString();
            use.gross += l.bruttto;
            use.net += l.nettto;
        }
        QList<ProductUse> uses = byProduct.values();
        std::stable_sort(uses.begin(), uses.end(),
            [](const ProductUse& a, const ProductUse& b) { return a.name.toLower() < b.name.toLower(); });
        all << uses;
    }
    return all;
}

// The dish's total use of every product through its nested dishes, a table for each portion; the next
// free row.
int writeTotalUse(sheets::Worksheet& sheet, CardRows& card, int row, const QList<Portion>& portions,
    const QList<QList<ProductUse>>& uses, bool per100g)
{
    card.heading(row);
    line(sheet, row, CardWidth, u"Общий расход продуктов на блюдо с учетом вложенных блюд"_s, true);
    wrapOver(sheet, row++, 1, CardWidth);
    for (int i = 0; i < portions.size(); ++i) {
        const int top = row;
        row = tableHead(sheet, row, portionCaption(portions.at(i), per100g), u"Наименование продукта"_s);
        int number = 0;
        for (const ProductUse& use : uses.at(i)) {
            sheet.setValue(row, 1, ++number);
            text(sheet, row, 2, use.name);
            sheet.setValue(row, 3, r2(use.gross));
            sheet.setValue(row, 4, r2(use.net));
            ++row;
        }
        sheets::ExcelBorders(sheet, { top + 1, 1, row - 1, 4 });
        sheet.setWrap({ top + 2, 2, row - 1, 2 }, true);
        card.table(top, top + 1, row - 1);
        ++row;
    }
    return row + 1;
}

// Sections 4 to 7 (process, requirements, quality, nutritional value per portion) and the signature line,
// signed by `responsible`; the signature's row.
int writeCardEnd(sheets::Worksheet& sheet, CardRows& card, int row, const Dish& d, const QList<Portion>& portions,
    bool per100g, const QString& responsible)
{
    card.heading(row);
    line(sheet, row++, CardWidth, u"4. Технологический процесс"_s, true);
    line(sheet, row, CardWidth, d.technology.simplified());
    wrapOver(sheet, row++, 1, CardWidth);
    ++row;
    // Section 5 is a heading over a blank line to fill in: it goes over with section 6.
    for (int r = row; r <= row + 3; ++r)
        card.heading(r);
    line(sheet, row++, CardWidth, u"5. Требования к оформлению, реализации и хранению"_s, true);
    line(sheet, row++, CardWidth, QString());
    ++row;
    line(sheet, row++, CardWidth, u"6. Показатели качества и безопасности"_s, true);
    line(sheet, row, CardWidth, u"Органолептические показатели: "_s + d.quality.simplified());
    wrapOver(sheet, row++, 1, CardWidth);
    ++row;

    const int valueHeading = row;
    line(sheet, row++, CardWidth, u"7. Пищевая ценность"_s, true);
    const int valueTop = row;
    captions(sheet, valueTop, 1,
        { u"Выход, г"_s, QString(), u"Белки, г"_s, u"Жиры, г"_s, u"Углеводы, г"_s,
            u"Энергетическая ценность, ккал"_s });
    sheet.merge({ valueTop, 1, valueTop, 2 });
    row = valueTop + 1;
    for (const Portion& p : portions) {
        const double f = p.grams / 100;
        text(sheet, row, 1, per100g ? u"100"_s : p.caption + u' ' + p.outputText);
        sheet.merge({ row, 1, row, 2 });
        sheet.setValue(row, 3, r2(d.protein * f));
        sheet.setValue(row, 4, r2(d.fat * f));
        sheet.setValue(row, 5, r2(d.carbohyd * f));
        sheet.setValue(row, 6, r2(d.calories * f));
        ++row;
    }
    sheets::ExcelBorders(sheet, { valueTop, 1, row - 1, CardWidth });
    sheets::FitCaptions(sheet, { valueTop, 1, valueTop, CardWidth });
    card.table(0, valueTop, row - 1);
    // The section with the signature under it stays together.
    card.heading(valueHeading);
    card.blocks.insert(valueHeading, row + 1);
    signatures(sheet, row + 1, CardWidth, { { u"Ответственный за оформление технологической карты"_s, responsible } });
    return row + 1;
}

// The dishes in the order their cards print: each dish, then (with `nested`) the dishes nested in it at
// any depth, each printed once, after the first dish that holds it.
std::optional<QList<qint64>> cardOrder(Database& db, const QList<qint64>& dishes, bool nested)
{
    if (!nested)
        return dishes;
    QList<qint64> order;
    QSet<qint64> placed;
    QHash<qint64, QList<qint64>> inside;
    std::function<bool(qint64)> place = [&](qint64 dish) {
        if (placed.contains(dish))
            return true;
        placed.insert(dish);
        order << dish;
        if (!inside.contains(dish)) {
            QList<qint64> held;
            if (!Sql::forEachRow(db,
                    u"SELECT id_product FROM recipes WHERE id_card_recipes = ? AND ifnull(isCard, 0) <> 0 ORDER BY id"_s,
                    { dish }, [&](const QSqlQuery& q) { held << q.value(0).toLongLong(); }))
                return false;
            inside.insert(dish, held);
        }
        for (const qint64 held : inside.value(dish))
            if (!place(held))
                return false;
        return true;
    };
    for (const qint64 dish : dishes)
        if (!place(dish))
            return std::nullopt;
    return order;
}

} // namespace

std::optional<TechCardOptions> ReadTechCardOptions(Database& db)
{
    const Sql::RowRead read = Sql::firstRow(db, u"SELECT out, vloj, genVloj FROM inf WHERE idlu = 1"_s);
    if (read.failed)
        return std::nullopt;
    TechCardOptions options;
    if (read.row) {
        options.per100g = read.row->value(0).toInt() != 2;
        options.nested = read.row->value(1).toInt() != 0;
        options.totalUse = read.row->value(2).toInt() != 0;
    }
    return options;
}

QString PrintTechnologicalCards(Session& session, const QList<qint64>& dishes, qint64 menuType)
{
    Prompt& prompt = *session.prompt;
    Database* db = session.db();
    if (!db)
        return {};
    if (dishes.isEmpty()) {
        prompt.message(u"Выберите блюда, технологические карты которых нужно распечатать."_s, Prompt::Icon::Warning);
        return {};
    }
    const auto options = ReadTechCardOptions(*db);
    const auto order = options ? cardOrder(*db, dishes, options->nested) : std::nullopt;
    const auto lines = order ? ReadListedLines(*db, IdList(*order), {}, LineLevel::Own) : std::nullopt;
    if (!lines) {
        return PrintReadFailed(prompt, ReportKind::ReferenceBook, u"рецептуры блюд"_s);
    }
    RecipeExpansion expansion(*db, &prompt);
    auto book = newForm(prompt, ReportKind::ReferenceBook);
    const QString org = organisation(*db);
    const QString director = directorName(*db);
    // The organisation's responsible person signs every card, as the store's forms name them.
    const auto signers = ReadSignerNames(db);
    const QString responsible = signers ? signers->responsible : QString();
    bool first = true;
    QString firstName;
    for (const qint64 id : *order) {
        std::optional<Dish> card;
        const bool cardRead = readDish(*db, id, card);
        const auto types
            = options->per100g ? std::optional<QList<Portion>>(QList<Portion>()) : typePortions(*db, id, menuType);
        if (!cardRead || !types) {
            return PrintReadFailed(prompt, ReportKind::ReferenceBook, u"блюдо"_s);
        }
        if (!card)
            continue;
        const Dish& d = *card;
        // A dish without outputs for the types prints per 100 g, so that its card still shows the recipe.
        const bool per100g = options->per100g || types->isEmpty();
        const QList<Portion> portions = per100g ? QList<Portion> { { u"На 100 г"_s, 100, u"100"_s } } : *types;
        QList<ListedLine> own = lines->value(id);
        OrderListedLines(own, false);
        const bool holdsDishes = std::any_of(own.cbegin(), own.cend(), [](const ListedLine& l) { return l.nested; });
        std::optional<QList<QList<ProductUse>>> uses;
        if (options->totalUse && holdsDishes) {
            uses = productUse(expansion, id, portions);
            if (!uses)
                return PrintReadFailed(prompt, ReportKind::ReferenceBook, u"рецептуры блюд"_s);
        }
        sheets::Worksheet& sheet = formSheet(*book, d.name, first, u"Блюдо"_s);
        if (first)
            firstName = d.name;
        first = false;
        setupPage(sheet, false);
        sheet.setColumnWidth(1, 6);
        sheet.setColumnWidth(2, 34);
        for (int c = 3; c <= CardWidth; ++c)
            sheet.setColumnWidth(c, 11);
        CardRows rows;
        int row = writeCardHead(sheet, rows, d, own, org, director);
        row = writeRecipe(sheet, rows, row, own, portions, per100g);
        if (uses)
            row = writeTotalUse(sheet, rows, row, portions, *uses, per100g);
        breakCardPages(sheet, rows, writeCardEnd(sheet, rows, row, d, portions, per100g, responsible));
    }
    if (first) {
        prompt.message(u"Выбранные блюда не найдены. Обновите окно (F5)."_s, Prompt::Icon::Warning);
        return {};
    }
    return save(
        session, *book, order->size() == 1 ? u"Технологическая карта "_s + firstName : u"Технологические карты блюд"_s);
}

QString PrintChemicalComposition(Session& session, const QList<qint64>& dishes)
{
    Prompt& prompt = *session.prompt;
    Database* db = session.db();
    if (!db)
        return {};
    if (dishes.isEmpty()) {
        prompt.message(u"Выберите блюда, химический состав которых нужно распечатать."_s, Prompt::Icon::Warning);
        return {};
    }
    QList<Dish> read;
    for (const qint64 id : dishes) {
        std::optional<Dish> card;
        if (!readDish(*db, id, card)) {
            return PrintReadFailed(prompt, ReportKind::ReferenceBook, u"блюдо"_s);
        }
        if (card)
            read << *card;
    }
    auto book = newForm(prompt, ReportKind::ReferenceBook);
    NameReportSheet(prompt, book, u"Химический состав блюд"_s);
    sheets::Worksheet& sheet = book->activeSheet();
    setupPage(sheet, true);
    const QStringList columns { u"№ п/п"_s, u"Блюдо"_s, u"Белки, г"_s, u"Жиры, г"_s, u"Углеводы, г"_s,
        u"Энергетическая ценность, ккал"_s, u"B1, мг"_s, u"B2, мг"_s, u"C, мг"_s, u"Ca, мг"_s, u"Fe, мг"_s };
    const int width = static_cast<int>(columns.size());
    int row = heading(sheet, *db, width, u"Химический состав блюд (на 100 г)"_s);
    const int top = row;
    captions(sheet, top, 1, columns);
    // The captions head every page of a long list of dishes.
    sheet.pageSetup().titleFirstRow = top;
    sheet.pageSetup().titleLastRow = top;
    int number = 0;
    for (const Dish& d : read) {
        ++row;
        sheet.setValue(row, 1, ++number);
        text(sheet, row, 2, d.name);
        int c = 3;
        for (const double v : { d.protein, d.fat, d.carbohyd, d.calories, d.b1, d.b2, d.c, d.ca, d.fe })
            sheet.setValue(row, c++, r2(v));
    }
    sheets::ExcelBorders(sheet, { top, 1, row, width });
    sheet.setWrap({ top, 2, row, 2 }, true);
    sheet.setColumnWidth(1, 6);
    sheet.setColumnWidth(2, 40);
    for (int c = 3; c <= width; ++c)
        sheet.setColumnWidth(c, 11);
    sheets::FitCaptions(sheet, { top, 1, top, width });
    const auto signers = ReadSignerNames(db);
    const int end
        = signatures(sheet, row + 2, width, { { u"Ответственный"_s, signers ? signers->responsible : QString() } });
    // The signature goes over with the last dishes, never a page of its own.
    breakTable(sheet, { .headFirst = top, .headLast = top, .last = end - 1, .width = width, .closing = row });
    return save(session, *book, u"Химический состав блюд"_s);
}

ShownList ShownListOf(const QAbstractItemModel& model, const QList<ColumnSpec>& columns, const QString& heading)
{
    ShownList shown;
    shown.heading = heading;
    QList<int> kept;
    for (int column = 0; column + 1 < model.columnCount(); ++column)
        if (column >= columns.size() || !columns.at(column).hidden())
            kept << column;
    for (const int column : kept) {
        shown.captions << model.headerData(column, Qt::Horizontal).toString();
        shown.figures << (column < columns.size() ? ListFigureOf(columns.at(column).field) : ListFigure::Plain);
    }
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (const int column : kept)
            cells << model.index(row, column).data().toString();
        shown.rows << cells;
    }
    return shown;
}

QString RecipeHeading(const QAbstractItemModel& model, const QList<ColumnSpec>& columns, int row)
{
    if (row < 0 || row >= model.rowCount())
        return {};
    const auto fieldText = [&](const QString& field) {
        for (int column = 0; column < columns.size() && column < model.columnCount(); ++column)
            if (columns.at(column).field == field)
                return model.index(row, column).data().toString().trimmed();
        return QString();
    };
    const QString name = fieldText(u"cname"_s);
    if (name.isEmpty())
        return {};
    const QString number = fieldText(u"number"_s);
    return u"Рецептура блюда: "_s + name + (number.isEmpty() ? QString() : u" (№ "_s + number + u')');
}

QString PrintShownLists(Session& session, const QString& title, const QList<ShownList>& lists)
{
    Prompt& prompt = *session.prompt;
    Database* db = session.db();
    if (!db)
        return {};
    int width = 1;
    for (const ShownList& list : lists)
        width = std::max(width, static_cast<int>(list.captions.size()));
    auto book = newForm(prompt, ReportKind::ReferenceBook);
    NameReportSheet(prompt, book, title);
    sheets::Worksheet& sheet = book->activeSheet();
    setupPage(sheet, width > 6);
    int row = heading(sheet, *db, width, title);
    const int first = row;
    // Where each list printed stands: its heading (0: none), its captions and its last row.
    struct Placed {
        int heading = 0;
        int top = 0;
        int last = 0;
    };
    QList<Placed> placed;
    // The rows naming a group of the rows under them (a type of eaters of a recipe): the first cell alone.
    QSet<int> groups;
    for (const ShownList& list : lists) {
        if (list.rows.isEmpty())
            continue;
        Placed at;
        if (!list.heading.isEmpty()) {
            at.heading = row;
            line(sheet, row++, width, list.heading, true);
        }
        at.top = row;
        captions(sheet, at.top, 1, list.captions);
        for (const QStringList& cells : list.rows) {
            ++row;
            for (int c = 0; c < cells.size() && c < list.captions.size(); ++c)
                WriteListFigure(sheet, row, c + 1, cells.at(c), list.figures.value(c, ListFigure::Plain));
            if (cells.size() > 1 && std::all_of(cells.cbegin() + 1, cells.cend(), [](const QString& t) {
                    return t.trimmed().isEmpty();
                }))
                groups.insert(row);
        }
        sheets::ExcelBorders(sheet, { at.top, 1, row, static_cast<int>(list.captions.size()) });
        at.last = row;
        placed << at;
        row += 2;
    }
    sheet.autoFitColumns(1, width);
    for (int c = 1; c <= width; ++c)
        if (sheet.columnWidth(c) > 45)
            sheet.setColumnWidth(c, 45);
    // The lists share their columns, each as wide as the wider text of either: the widest are narrowed,
    // their texts wrapping, until the page holds them all at a readable size; a list of more columns than a
    // page holds so (a recipe's every nutrient) runs over pages across, its first column (the product) on each.
    QHash<int, double> narrowest;
    for (const ShownList& list : lists)
        for (int c = 0; c < list.captions.size(); ++c)
            narrowest[c + 1] = std::max(narrowest.value(c + 1), captionedColumnFloor(list.captions.at(c)));
    fitListColumns(sheet, width, [&](int column) { return narrowest.value(column, captionedColumnFloor({})); });
    sheets::WrapToHold(sheet, { 5, 1, row, width });
    // The pages: a list's heading and its captions go over with its first row, its last two rows keep together,
    // and so does a group's name with its first row; a page that continues a list begins with its heading
    // (continued) and its captions.
    const auto listOf = [&](int r) -> const Placed* {
        for (const Placed& at : placed)
            if (r >= (at.heading > 0 ? at.heading : at.top) && r <= at.last)
                return &at;
        return nullptr;
    };
    if (!placed.isEmpty())
        breakTable(sheet,
            { .first = first,
                .last = placed.last().last,
                .width = width,
                .keepsWithNext =
                    [&](int r) {
                        const Placed* at = listOf(r);
                        return groups.contains(r) || (at && (r == at->heading || r == at->top || r + 1 == at->last));
                    },
                .carried =
                    [&](int r) {
                        const Placed* at = listOf(r);
                        if (!at || r <= at->top)
                            return sheets::CarriedRows {};
                        return at->heading > 0 ? sheets::CarriedRows { { at->heading, at->top }, at->heading, 1 }
                                               : sheets::CarriedRows { { at->top }, 0, 1 };
                    } });
    return save(session, *book, u"Справочник "_s + title);
}

QString PrintParentsMenu(
    Session& session, const QDate& date, const QList<QStringList>& lines, const QList<Kopecks>& prices, bool withCost)
{
    Prompt& prompt = *session.prompt;
    Database* db = session.db();
    if (!db)
        return {};
    // The types of eaters in the order they first appear, each with its dishes once (the lines' places).
    QStringList types;
    QHash<QString, QList<int>> byType;
    QHash<QString, QSet<QString>> seen;
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList& cells = lines.at(i);
        const QString type = cells.value(2);
        const QString key = cells.value(4) + u'\n' + cells.value(5) + u'\n' + cells.value(6);
        if (!types.contains(type))
            types << type;
        if (seen[type].contains(key))
            continue;
        seen[type].insert(key);
        byType[type] << i;
    }
    auto book = newForm(prompt, ReportKind::StoreDocument);
    NameReportSheet(prompt, book, u"Меню"_s);
    sheets::Worksheet& sheet = book->activeSheet();
    setupPage(sheet, false);
    QStringList columns { u"Прием пищи"_s, u"Блюдо"_s, u"Выход, г"_s };
    if (withCost)
        columns << u"Цена, руб."_s;
    columns << u"Белки, г"_s << u"Жиры, г"_s << u"Углеводы, г"_s << u"Энергетическая ценность, ккал"_s;
    const int width = static_cast<int>(columns.size());
    constexpr int values = 4; // the first column of figures, after the output
    int row = heading(sheet, *db, width, u"Меню на "_s + date.toString(u"dd.MM.yyyy"_s));
    const int first = row;
    std::vector<sheets::TableSection> parts;
    for (const QString& type : types) {
        line(sheet, row++, width, u"Тип довольствующихся: "_s + type, true);
        const int top = row;
        captions(sheet, top, 1, columns);
        QList<double> totals(width, 0);
        // The day's price is money: the sum of the printed prices, kopeck by kopeck.
        Kopecks dayPrice;
        QString meal;
        for (const int line : byType.value(type)) {
            const QStringList& cells = lines.at(line);
            ++row;
            if (cells.value(4) != meal) {
                meal = cells.value(4);
                text(sheet, row, 1, meal);
            }
            text(sheet, row, 2, cells.value(5));
            text(sheet, row, 3, cells.value(6));
            int column = values;
            if (withCost) {
                const Kopecks price = prices.value(line);
                money(sheet, row, column++, price);
                dayPrice += price;
            }
            // Protein before fat, as the nutritional value is read.
            for (const QString& figure : { cells.value(10), cells.value(9), cells.value(11), cells.value(12) }) {
                const double v = TypedNumbers::leadingNumberCommaAsPoint(figure);
                WriteListText(sheet, row, column, figure, true);
                totals[column - 1] += v;
                ++column;
            }
        }
        ++row;
        text(sheet, row, 1, u"Итого за день"_s);
        sheet.merge({ row, 1, row, 3 });
        sheet.setBold({ row, 1, row, width }, true);
        if (withCost)
            money(sheet, row, values, dayPrice);
        for (int column = withCost ? values + 1 : values; column <= width; ++column)
            sheet.setValue(row, column, r2(totals.at(column - 1)));
        sheets::ExcelBorders(sheet, { top, 1, row, width });
        sheet.setWrap({ top + 1, 1, row, 2 }, true);
        parts.push_back({ top - 1, top, row });
        row += 2;
    }
    // Narrow enough that the menu with its prices reads on an upright page at a readable size.
    sheet.setColumnWidth(1, 12);
    sheet.setColumnWidth(2, 32);
    for (int c = 3; c < width; ++c)
        sheet.setColumnWidth(c, 10);
    sheet.setColumnWidth(width, 11);
    const auto names = ReadSignerNames(db);
    const int end = signatures(sheet, row, width,
        { { u"Повар"_s, names ? names->cook : QString() },
            { u"Врач (диетсестра)"_s, names ? names->dietitian : QString() } });
    // Each row as tall as its wrapped dish; a page that continues a type's table names the type again with
    // the table's heads; every page names the day.
    sheet.pageSetup().header = u"Меню на "_s + date.toString(u"dd.MM.yyyy"_s);
    sheets::BreakSectionsDown(sheet, parts, first, end - 1, width, LineHeight);
    return save(
        session, *book, u"Меню для родителей на "_s + date.toString(u"dd.MM.yyyy"_s), ReportKind::StoreDocument);
}

QList<qint64> PrintedDishes(const QList<qint64>& rowKeys, const QList<int>& selectedRows)
{
    QList<qint64> keys;
    for (const int row : PrintedRows(static_cast<int>(rowKeys.size()), selectedRows))
        if (rowKeys.at(row) > 0)
            keys << rowKeys.at(row);
    return keys;
}
