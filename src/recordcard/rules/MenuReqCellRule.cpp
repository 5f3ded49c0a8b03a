/*
 * Writes a changed cell of the menu-requirement into its rows of menutr_point1. The mode picks the
 * path: a typed dish output rescales the amounts of the lines found, while typed product amounts
 * go into one line or, when no type of eaters is set, are spread over the lines by percentage
 * shares. Both paths build a condition, read the lines through readLines and write them back
 * through writeAmounts. Lines that give no basis for the calculation are collected and named in
 * one message at the end, and the save still succeeds.
 */
#include "recordcard/rules/MenuReqCellRule.h"

#include "common/Prompt.h"
#include "common/Rounding.h"
#include "common/TypedNumbers.h"
#include "common/WindowState.h"
#include "nutrition/QuantityRounding.h"
#include "recordcard/CardModel.h"
#include "recordcard/rules/RuleSupport.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;
using namespace RuleSupport;

namespace {

// The decimals of a product: its rounding rule less one, the configured precision for rule 0. An
// empty rule takes the precision or, where the cell spreads a total, whole units.
int productDigits(const QVariant& rule, int precision, bool emptyTakesPrecision)
{
    if (rule.isNull() || rule.toString().trimmed().isEmpty())
        return emptyTakesPrecision ? precision : 0;
    // Rule 3 is read as 03 and gives 2 decimals, rule 1 gives 0, and rule 0 gives -1, which stands
    // for the precision.
    const int digits = static_cast<int>(TypedNumbers::leadingNumber(u"0"_s + rule.toString())) - 1;
    return digits == -1 ? precision : digits;
}

struct CellLine {
    qint64 id = 0;
    QString product;
    QVariant rule;
    double output = 0, kol = 0, kolv = 0, kolN = 0, kolNv = 0, koef = 0;
};

std::optional<QList<CellLine>> readLines(Database& db, const QString& where, const QVariantList& params)
{
    QList<CellLine> lines;
    // The left joins keep a line whose product or unit is missing; its koef then reads as 0. The
    // fixed order by IDMP1 matters to saveProductCell, which pairs lines with shares by position.
    const bool ok = Sql::forEachRow(db,
        u"SELECT m.IDMP1, p.pname, p.rule_okr, m.output, m.kol, m.kolv, m.kolN, m.kolNv, e.koef FROM menutr_point1 m "
        "LEFT JOIN products p ON p.id = m.id_product LEFT JOIN ed_izmer e ON e.id = p.id_ed_izmer WHERE "_s
            + where + u" ORDER BY m.IDMP1"_s,
        params, [&](const QSqlQuery& q) {
            lines << CellLine { q.value(0).toLongLong(), q.value(1).toString(), q.value(2), q.value(3).toDouble(),
                q.value(4).toDouble(), q.value(5).toDouble(), q.value(6).toDouble(), q.value(7).toDouble(),
                q.value(8).toDouble() };
        });
    if (!ok)
        return std::nullopt;
    return lines;
}

[[nodiscard]] bool writeAmounts(Database& db, qint64 id, double kol, double kolv, double kolN, double kolNv,
    std::optional<double> output = std::nullopt)
{
    QString sql = u"UPDATE menutr_point1 SET kol = ?, kolv = ?, kolN = ?, kolNv = ?"_s;
    QVariantList params { kol, kolv, kolN, kolNv };
    // The output column is touched only when a value is passed. Its placeholder stands before that
    // of the id, so the id has to be bound last.
    if (output) {
        sql += u", output = ?"_s;
        params << *output;
    }
    params << id;
    return Sql::execute(db, sql + u" WHERE IDMP1 = ?"_s, params);
}

// Lines whose amounts cannot follow the new values are left as they are, and the person is told which.
void tellSkipped(SaveContext& ctx, const QStringList& products)
{
    if (products.isEmpty())
        return;
    QStringList names;
    for (const QString& p : products)
        names << quoted(p);
    prompt(ctx).message(u"Количества продуктов "_s + names.join(u", "_s)
            + u" не пересчитаны: в строках требования нет выхода или количества, от которого можно пересчитать."_s,
        Prompt::Icon::Information);
}

bool saveOutputCell(SaveContext& ctx)
{
    const CardRequest& r = ctx.model.request;
    QString where = u"m.id_type_eating = ? AND m.id_card = ?"_s;
    QVariantList params { r.MenuReqCellEaterType, r.MenuReqCellCard };
    // Meal 0 drops this condition, so the dish's lines are taken whatever their meal. Each value
    // must be appended in the order its placeholder joins the text.
    if (r.MenuReqCellMeal != 0) {
        where += u" AND m.id_eating = ?"_s;
        params << r.MenuReqCellMeal;
    }
    where += u" AND m.idm1 = ?"_s;
    params << r.MenuReqLineId;
    const auto lines = readLines(ctx.db, where, params);
    if (!lines)
        return checkFailed(ctx);
    const double output = number(ctx.model, u"output"_s);
    const int precision = ctx.session.startup.RoundingDigits;
    QStringList skipped;
    for (const CellLine& line : *lines) {
        // A stored output of 0 gives no ratio to scale by and would be a division by zero.
        if (line.output == 0) {
            skipped << line.product;
            continue;
        }
        // The amounts follow the output in full proportion (300 to 200 is two thirds, not 0,67).
        const double w = output / line.output;
        const int d = productDigits(line.rule, precision, true);
        // With a stored output of 200 and a typed 150, w is 0.75 and a kol of 40 becomes 30. The
        // new output goes into the same update, so the next change scales from it.
        if (!writeAmounts(ctx.db, line.id, RoundQty(w * line.kol, d, precision), RoundQty(w * line.kolv, d, precision),
                RoundQty(w * line.kolN, d, precision), RoundQty(w * line.kolNv, d, precision), output))
            return checkFailed(ctx);
    }
    tellSkipped(ctx, skipped);
    return true;
}

bool saveProductCell(SaveContext& ctx)
{
    const CardModel& m = ctx.model;
    const CardRequest& r = m.request;
    const bool byCategories = r.CurrentMenuTypeStatus == MenuComposition::ByDishCategories;
    const bool allTypes = r.MenuReqCellEaterType == 0;
    QString where;
    QVariantList params;
    if (!allTypes) {
        where = u"m.id_type_eating = ? AND "_s;
        params << r.MenuReqCellEaterType;
    }
    // In a menu by dish categories, a set type of eaters and meal select by the meal alone,
    // without the card.
    if (byCategories && !allTypes && r.MenuReqCellMeal > 0) {
        where += u"m.id_eating = ?"_s;
        params << r.MenuReqCellMeal;
    } else {
        where += u"m.id_card = ?"_s;
        params << r.MenuReqCellCard;
        // The lines of all types of eaters are read as the card read them for their shares, so that
        // each share meets its own line.
        if (allTypes ? r.MenuReqCellMeal != 0 : !byCategories) {
            where += u" AND m.id_eating = ?"_s;
            params << r.MenuReqCellMeal;
        }
    }
    where += u" AND m.id_product = ? AND m.idm1 = ?"_s;
    params << r.MenuReqCellProduct << r.MenuReqLineId;
    const auto lines = readLines(ctx.db, where, params);
    if (!lines)
        return checkFailed(ctx);
    if (lines->isEmpty())
        return true;

    // For a single type of eaters the four typed amounts go in as typed, without rounding, into
    // the line with the lowest IDMP1.
    if (!allTypes) {
        const CellLine& first = lines->first();
        if (!writeAmounts(
                ctx.db, first.id, number(m, u"k"_s), number(m, u"kv"_s), number(m, u"n"_s), number(m, u"nv"_s)))
            return checkFailed(ctx);
        return true;
    }

    // The new totals are spread over the lines in the shares they had when the card opened.
    const double gross = number(m, u"kv"_s);
    const double net = number(m, u"nv"_s);
    const int precision = ctx.session.startup.RoundingDigits;
    QStringList skipped;
    // Counting starts at 1 because the shares do: the first line takes element 1, and element 0 is
    // not read. A line beyond either share list keeps its amounts.
    for (int i = 1; i <= lines->size(); ++i) {
        const CellLine& line = lines->at(i - 1);
        if (i >= m.CellShareKolv.size() || i >= m.CellShareKolNv.size())
            continue;
        // Recovers the portions from the stored ratio: koef 1000, kolv 5 and kol 50 give 100. The
        // result is 0 when kol, kolv or koef is 0, and such a line is skipped, since the amounts
        // below are divided by it.
        const double portions = line.kol == 0 ? 0 : Rounding::roundEven(line.koef * line.kolv / line.kol, 0);
        if (portions == 0) {
            skipped << line.product;
            continue;
        }
        const int d = productDigits(line.rule, precision, false);
        const double g
            = RoundQty(gross * TypedNumbers::leadingNumberCommaAsPoint(m.CellShareKolv[i]) / 100, d, precision);
        const double h
            = RoundQty(net * TypedNumbers::leadingNumberCommaAsPoint(m.CellShareKolNv[i]) / 100, d, precision);
        // The per-portion amounts come from the already rounded totals, so both agree within the
        // line: g of 2 with koef 1000 and 100 portions gives a kol of 20.
        if (!writeAmounts(ctx.db, line.id, RoundQty(line.koef * g / portions, d, precision), g,
                RoundQty(line.koef * h / portions, d, precision), h))
            return checkFailed(ctx);
    }
    tellSkipped(ctx, skipped);
    return true;
}

} // namespace

bool MenuReqCellRule::checkBeforeWrite(SaveContext& ctx)
{
    // An unchanged card must not reach the calculations, which would round and rewrite stored
    // amounts.
    if (!ctx.model.CardChanged)
        return true;
    return ctx.mode == WindowState::MenuReqEaterTypes ? saveOutputCell(ctx) : saveProductCell(ctx);
}

void MenuReqCellRule::handBack(SaveContext& ctx)
{
    // The change is read from the asterisk that ends the window caption, not from the CardChanged
    // flag tested before the write.
    ctx.result.SubstituteDialogState = ctx.model.windowCaption().endsWith(u'*');
}
