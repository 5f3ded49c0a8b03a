/*
 * Works out what nutrients one person of each type of eaters got per day from the issued food, and
 * prints a table per type. PrintChemicalComposition loads the issued rations, passes them to
 * ChemicalComposition and lays the result out on a sheet. The vitamin list is read first, because
 * a vitamin's position in it is its index in the vitamins vector of products, norms, days and
 * averages, and its column offset on the sheet. Days are rounded before they are averaged, and the
 * deviation from the norm uses that rounded average. A failed read yields nullopt, which the
 * printing side reports.
 */
#include "reports/ChemicalComposition.h"

#include "common/Rounding.h"
#include "nutrition/VitaminColumns.h"
#include "printing/PlainForm.h"
#include "reports/ReportSheets.h"
#include "runstate/Session.h"
#include "sheets/ExcelBorders.h"
#include "sheets/PageLayout.h"
#include "sheets/RowPages.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace reports {

namespace {

using Rounding::roundEven;

// Sizes the vitamins to the shared list, so that later code can index them without checking.
// Amounts that are added together must come from the same list.
NutrientAmounts zero(qsizetype vitamins)
{
    NutrientAmounts a;
    a.vitamins.assign(size_t(vitamins), 0.0);
    return a;
}

// Adds the content of `grams` of a product: 250 g at 3.2 g of protein per 100 g adds 8.0 g.
// `per100` must have at least as many vitamins as `to`, whose size drives the loop.
void addScaled(NutrientAmounts& to, const NutrientAmounts& per100, double grams)
{
    const double f = grams / 100.0;
    to.protein += per100.protein * f;
    to.fat += per100.fat * f;
    to.carbohyd += per100.carbohyd * f;
    to.calories += per100.calories * f;
    for (size_t v = 0; v < to.vitamins.size(); ++v)
        to.vitamins[v] += per100.vitamins[v] * f;
}

// Divides and then rounds to 2 decimals. A divisor of 1 only rounds, the number of days gives an
// average, and a divisor of 0 gives zeros instead of a division by zero.
NutrientAmounts rounded(const NutrientAmounts& a, double divisor)
{
    NutrientAmounts r = a;
    auto round = [&](double x) { return divisor > 0 ? roundEven(x / divisor, 2) : 0.0; };
    r.protein = round(a.protein);
    r.fat = round(a.fat);
    r.carbohyd = round(a.carbohyd);
    r.calories = round(a.calories);
    for (size_t i = 0; i < a.vitamins.size(); ++i)
        r.vitamins[i] = round(a.vitamins[i]);
    return r;
}

// The composition of every product per 100 g, the card vitamins in the shared order.
std::optional<QHash<qint64, NutrientAmounts>> compositions(Database& db, const QList<VitaminInfo>& vitamins)
{
    // Maps a vitamin's id to its index in the shared order; an id missing here is not on the card
    // and its rows are skipped below.
    QHash<qint64, qsizetype> position;
    for (qsizetype i = 0; i < vitamins.size(); ++i)
        position.insert(vitamins.at(i).id, i);
    // Each product gets an entry, with nulls as 0, before the vitamins are read, since the second
    // query only fills entries that exist.
    QHash<qint64, NutrientAmounts> out;
    const bool read = Sql::forEachRow(db,
        u"SELECT id, ifnull(protein, 0), ifnull(fat, 0), ifnull(carbohyd, 0), ifnull(calories, 0) FROM products"_s, {},
        [&](const QSqlQuery& q) {
            NutrientAmounts a = zero(vitamins.size());
            a.protein = q.value(1).toDouble();
            a.fat = q.value(2).toDouble();
            a.carbohyd = q.value(3).toDouble();
            a.calories = q.value(4).toDouble();
            out.insert(q.value(0).toLongLong(), a);
        });
    if (!read)
        return std::nullopt;
    // A separate set is needed because a stored 0 looks the same as the initial 0: without it a
    // later duplicate would replace a first row whose quantity is 0.
    QSet<QPair<qint64, qint64>> seen;
    // The first row of a product and vitamin counts, as in the nutrient calculation of the cards.
    if (!Sql::forEachRow(db, u"SELECT id_product, id_vitamin, ifnull(quantity, 0) FROM vitamin_quantity ORDER BY id"_s,
            {}, [&](const QSqlQuery& q) {
                const qint64 product = q.value(0).toLongLong();
                const qint64 vitamin = q.value(1).toLongLong();
                if (!position.contains(vitamin) || !out.contains(product) || seen.contains({ product, vitamin }))
                    return;
                seen.insert({ product, vitamin });
                out[product].vitamins[size_t(position.value(vitamin))] = q.value(2).toDouble();
            }))
        return std::nullopt;
    return out;
}

// The physiological norms of each type: its first FNORMS row with that row's vitamin norms.
std::optional<QHash<qint64, NutrientAmounts>> physiologicalNorms(Database& db, const QList<VitaminInfo>& vitamins)
{
    QHash<qint64, qsizetype> position;
    for (qsizetype i = 0; i < vitamins.size(); ++i)
        position.insert(vitamins.at(i).id, i);
    QHash<qint64, NutrientAmounts> out;
    // Holds only the rows that were taken as their type's norms. If rows 4 and 9 both belong to
    // type 2, only 4 is entered, so the vitamin norms of row 9 find no type below and are dropped.
    QHash<qint64, qint64> typeOfRow;
    if (!Sql::forEachRow(db,
            u"SELECT IDF, id_type_eating, ifnull(nprotein, 0), ifnull(nfat, 0), ifnull(ncarbohyd, 0), "
            u"ifnull(ncalories, 0) FROM fnorms ORDER BY IDF"_s,
            {}, [&](const QSqlQuery& q) {
                const qint64 type = q.value(1).toLongLong();
                // The rows come in IDF order, so the lowest IDF of a type wins and later ones are
                // ignored.
                if (out.contains(type))
                    return;
                NutrientAmounts a = zero(vitamins.size());
                a.protein = q.value(2).toDouble();
                a.fat = q.value(3).toDouble();
                a.carbohyd = q.value(4).toDouble();
                a.calories = q.value(5).toDouble();
                out.insert(type, a);
                typeOfRow.insert(q.value(0).toLongLong(), type);
            }))
        return std::nullopt;
    QSet<QPair<qint64, qint64>> seen;
    if (!Sql::forEachRow(
            db, u"SELECT idf, id_vitamin, ifnull(kol, 0) FROM fnorms_vit ORDER BY idfv"_s, {}, [&](const QSqlQuery& q) {
                const auto type = typeOfRow.constFind(q.value(0).toLongLong());
                const qint64 vitamin = q.value(1).toLongLong();
                if (type == typeOfRow.cend() || !position.contains(vitamin) || seen.contains({ *type, vitamin }))
                    return;
                // Again the first row counts, here the one with the lowest idfv for a type and
                // vitamin.
                seen.insert({ *type, vitamin });
                out[*type].vitamins[size_t(position.value(vitamin))] = q.value(2).toDouble();
            }))
        return std::nullopt;
    return out;
}

} // namespace

std::optional<CompositionReport> ChemicalComposition(Database& db, const IssuedRations& issued, bool ReportByNetto)
{
    CompositionReport out;
    const auto vitamins = CardVitamins(db);
    if (!vitamins)
        return std::nullopt;
    out.vitamins = *vitamins;
    // Both tables are sized by out.vitamins, so the list has to be in place before these calls.
    const auto per100 = compositions(db, out.vitamins);
    const auto norms = physiologicalNorms(db, out.vitamins);
    const auto names = EaterTypeNames(db);
    if (!per100 || !norms || !names)
        return std::nullopt;
    for (const qint64 type : issued.types()) {
        CompositionType t;
        t.type = type;
        // A type without a name entry still gets its table, under an empty name.
        t.name = names->count(type) ? names->at(type) : EaterTypeName {};
        if (norms->contains(type))
            t.norm = norms->value(type);
        NutrientAmounts sum = zero(out.vitamins.size());
        for (const QDate& day : issued.days(type)) {
            CompositionDay d;
            d.date = day;
            // at() throws on a missing key, so issued.eaters must have an entry for each day that
            // issued.days lists.
            d.eaters = issued.eaters.at({ type, day });
            // What one person eats: each dish by its own portions, not the day's grams over its most eaters.
            NutrientAmounts one = zero(out.vitamins.size());
            const auto lines = issued.perEater.find({ type, day });
            // A day without issued lines keeps its zeros but is still added to the days, and so
            // lowers the average.
            if (lines != issued.perEater.end())
                for (const auto& [product, grams] : lines->second) {
                    // A product with no composition entry contributes nothing; the rest of the day
                    // still counts.
                    const auto c = per100->constFind(product);
                    if (c != per100->cend())
                        addScaled(one, *c, ReportByNetto ? grams.net : grams.gross);
                }
            d.perPerson = rounded(one, 1);
            // 100 grams make the factor 1, so this is a plain sum. It adds the rounded day
            // figures, so the average agrees with the printed rows: 80.10 and 90.30 give 170.40 /
            // 2 = 85.20.
            addScaled(sum, d.perPerson, 100);
            t.days.push_back(d);
        }
        t.average = rounded(sum, double(t.days.size()));
        out.types.push_back(std::move(t));
    }
    return out;
}

QString PrintChemicalComposition(Session& session, const QDate& from, const QDate& to, bool ReportByNetto)
{
    Database* db = session.db();
    if (!db || !session.prompt)
        return {};
    const QString kind = ReportByNetto ? u"нетто"_s : u"брутто"_s;
    const QString title = u"Отчет о химическом составе ("_s + kind + u")"_s;
    const auto issued = LoadIssuedRations(*db, from, to, false);
    // A failed load and a failed calculation both end up as an empty report and share one message.
    const auto report = issued ? ChemicalComposition(*db, *issued, ReportByNetto) : std::nullopt;
    if (!report)
        return PrintReadFailed(*session.prompt, ReportKind::StockReport, u"данные отчета"_s);
    if (report->types.empty())
        return NothingToPrint(session, u"За период "_s + PeriodText(from, to) + u" нет меню-требований."_s);

    PlainForm::Statement frame(session, true);
    sheets::Worksheet& sheet = frame.sheet();
    const int vitamins = int(report->vitamins.size());
    // Date, eaters and four main figures take columns 1 to 6, and vitamin v stands in column 7 +
    // v. With 10 vitamins the table is 16 columns wide.
    const int width = 6 + vitamins;
    sheet.setColumnWidth(1, 12);
    sheet.setColumnWidth(2, 16);
    for (int c = 3; c <= width; ++c)
        sheet.setColumnWidth(c, 11);
    int row = frame.heading(
        width, title, { PlainForm::periodText(from, to), u"На одного человека в день по данным меню-требований"_s });
    // The order must match the columns that writeAmounts fills, and the vitamins follow in the
    // order of the report's list.
    QStringList captions { u"Дата"_s, u"Количество довольствующихся"_s, u"Белки, г"_s, u"Жиры, г"_s, u"Углеводы, г"_s,
        u"Энергетическая ценность, ккал"_s };
    for (const VitaminInfo& v : report->vitamins)
        captions << VitaminCaption(v.shortName);
    auto writeAmounts = [&](int r, const NutrientAmounts& a) {
        Number(sheet, r, 3, a.protein, 2);
        Number(sheet, r, 4, a.fat, 2);
        Number(sheet, r, 5, a.carbohyd, 2);
        Number(sheet, r, 6, a.calories, 2);
        for (int v = 0; v < vitamins; ++v)
            Number(sheet, r, 7 + v, a.vitamins.at(size_t(v)), 2);
    };
    const int first = row;
    std::vector<sheets::TableSection> parts;
    for (const CompositionType& t : report->types) {
        // From the captions on, `row` is the last row written, so each step advances it before
        // writing. With the type line in row 5 and three days, captions are in 6, days in 7 to 9,
        // the average in 10, the norm in 11 and the deviation in 12.
        PlainForm::line(sheet, row++, width, u"Тип довольствующихся: "_s + t.name.name, true);
        const int top = row;
        PlainForm::captions(sheet, top, 1, captions);
        sheets::FitCaptions(sheet, { top, 1, top, width });
        for (const CompositionDay& d : t.days) {
            ++row;
            sheet.setValue(row, 1, d.date);
            Number(sheet, row, 2, d.eaters, 0);
            writeAmounts(row, d.perPerson);
        }
        ++row;
        PlainForm::text(sheet, row, 1, u"В среднем за период"_s);
        sheet.merge({ row, 1, row, 2 });
        sheet.setBold({ row, 1, row, width }, true);
        writeAmounts(row, t.average);
        if (t.norm) {
            ++row;
            PlainForm::text(sheet, row, 1, u"Физиологическая норма"_s);
            sheet.merge({ row, 1, row, 2 });
            NutrientAmounts shown = *t.norm;
            writeAmounts(row, shown);
            // A vitamin without a norm shows none.
            for (int v = 0; v < vitamins; ++v)
                if (shown.vitamins.at(size_t(v)) <= 0)
                    sheet.setValue(row, 7 + v, QVariant());
            ++row;
            PlainForm::text(sheet, row, 1, u"Отклонение от нормы, %"_s);
            sheet.merge({ row, 1, row, 2 });
            // An average of 72 against a norm of 80 gives (72 - 80) / 80 * 100 = -10. Without a
            // positive norm there is no percentage, which also avoids dividing by zero.
            auto percent = [](double value, double norm) -> std::optional<double> {
                if (norm <= 0)
                    return std::nullopt;
                return roundEven((value - norm) / norm * 100, 2);
            };
            Number(sheet, row, 3, percent(t.average.protein, shown.protein), 2);
            Number(sheet, row, 4, percent(t.average.fat, shown.fat), 2);
            Number(sheet, row, 5, percent(t.average.carbohyd, shown.carbohyd), 2);
            Number(sheet, row, 6, percent(t.average.calories, shown.calories), 2);
            for (int v = 0; v < vitamins; ++v)
                Number(sheet, row, 7 + v, percent(t.average.vitamins.at(size_t(v)), shown.vitamins.at(size_t(v))), 2);
        }
        sheets::ExcelBorders(sheet, { top, 1, row, width });
        // The section starts at the type line, one row above the captions, while the borders begin
        // at the captions. In the example above it is 5, 6, 12.
        parts.push_back({ top - 1, top, row });
        // Leaves one blank row between the tables: after a table ending in row 12 the next type
        // line is in row 14.
        row += 2;
    }
    const int end = frame.sign(row, width, { PlainForm::Signer::Dietitian });
    // A type's table that fits a page keeps to one; one that runs on names its type again with the captions
    // on the next page; the signature goes over with the last rows, never alone.
    frame.wrapNow();
    sheets::BreakSectionsDown(sheet, parts, first, end - 1, width, PlainForm::LineHeight);
    return frame.save(title + u" "_s + PeriodText(from, to));
}

} // namespace reports
