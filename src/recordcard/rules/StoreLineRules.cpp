/*
 * Checks the lines of store documents and of the day menu, and brings the data that depends on
 * them up to date. Before a store line is stored its money must fit, an expense must be covered by
 * its lot or confirmed by the person, and the document may not already hold the same line;
 * afterwards the document's sum is stored again. A menu line is checked for duplicates, outputs
 * and a recipe, and its count of eaters then goes to quantity_eating, a table of its own. Checks
 * that lack a chosen key mostly pass, while a failed query refuses the row.
 */
#include "recordcard/rules/StoreLineRules.h"

#include "common/Prompt.h"
#include "common/TypedNumbers.h"
#include "common/WindowState.h"
#include "recordcard/CardModel.h"
#include "recordcard/rules/RuleSupport.h"
#include "runstate/Session.h"
#include "sql/Sql.h"
#include "store/DocumentSum.h"
#include "store/ExpenseStock.h"

#include <QSqlQuery>
#include <algorithm>

using namespace Qt::StringLiterals;
using namespace RuleSupport;

namespace {

bool is(const SaveContext& ctx, WindowState state)
{
    return ctx.mode == state;
}

// The balance of the lot of an expense line at the document's date: the lines of this document are
// taken off once each, whatever its status, the edited line not at all.
bool checkExpenseBalance(SaveContext& ctx)
{
    const CardModel& m = ctx.model;
    const auto lot = key(m, u"id_storage"_s);
    if (!lot)
        return refuseNoLotChosen(ctx);
    // The balance is taken at the document's own date; the request's start date stands in only
    // when the card holds no valid one.
    const QDate day = m.CardDocumentDate.isValid() ? m.CardDocumentDate : m.request.DateFrom;
    const LotAvailability stock = ExpenseLotAvailable(ctx.db, *lot, day, m.request.DocumentId, ownRow(ctx));
    if (stock.failed)
        return checkFailed(ctx);
    if (!stock.inStock)
        return refuseNoStock(ctx, day);
    // With 5 available, a quantity of 5 passes without a word and 5.5 brings the question.
    if (number(m, u"quantity"_s) <= stock.available)
        return true;
    const Prompt::Answer answer = prompt(ctx).ask(
        ShortageQuestion(stock.available), Prompt::Buttons::YesNo, Prompt::Icon::Warning, {}, Prompt::Answer::No);
    if (answer == Prompt::Answer::Yes)
        return true;
    // The person has just answered the question, so no second message follows; only the focus
    // moves to the quantity.
    ctx.focusField = field(m, u"quantity"_s);
    return false;
}

bool checkEaterTypeOnAllowance(SaveContext& ctx)
{
    const auto type = key(ctx.model, u"id_type_eating"_s);
    if (!type)
        return true;
    const LookupResult status
        = LookupValue(&ctx.db, u"SELECT status FROM type_eating WHERE id = ?"_s, u"status"_s, { *type });
    if (status.failed())
        return checkFailed(ctx);
    // Only a stored status of 0 leads to the question; a type without a value passes.
    if (!status.hasValue() || status.number(1) != 0)
        return true;
    return prompt(ctx).ask(u"Выбранный тип "_s + quoted(text(ctx.model, u"id_type_eating"_s))
                   + u" не стоит на довольствии! Продолжить?"_s,
               Prompt::Buttons::YesNo, Prompt::Icon::Warning, {}, Prompt::Answer::Yes)
        == Prompt::Answer::Yes;
}

} // namespace

bool StoreLineRule::checkBeforeWrite(SaveContext& ctx)
{
    // A line whose money does not fit is refused before anything else: never stored to wrap in a total.
    if (is(ctx, WindowState::Receipts) || is(ctx, WindowState::Orders)) {
        if (!checkLineMoney(ctx))
            return false;
    } else if (const auto lot = key(ctx.model, u"id_storage"_s)) {
        // A line drawn on a lot is priced by the cost stored with that lot, not by the card.
        // Without a chosen lot there is no price to check; for an expense, checkExpenseBalance
        // below then refuses the row.
        const LookupResult cost = LookupValue(&ctx.db, u"SELECT cost FROM storage WHERE id = ?"_s, u"cost"_s, { *lot });
        if (cost.failed())
            return checkFailed(ctx);
        if (!checkLineMoney(ctx, cost.number(0)))
            return false;
    }
    if (!is(ctx, WindowState::Expenses))
        return true;
    // The order matters to the person: the question about the eaters' type comes up only once the
    // balance has passed or its shortage was accepted.
    return checkExpenseBalance(ctx) && checkEaterTypeOnAllowance(ctx);
}

// Looks for the same line already in the document, where "the same" depends on the mode. Receipts
// and orders compare product, unit, price and store, write-offs the lot alone, expenses the lot
// with the type of eaters. A key that is not chosen ends the check with a pass, since there is
// nothing to compare.
bool StoreLineRule::checkAfterOpen(SaveContext& ctx)
{
    const CardModel& m = ctx.model;
    const qint64 document = m.request.DocumentId;
    const qint64 own = ownRow(ctx);
    if (is(ctx, WindowState::Receipts) || is(ctx, WindowState::Orders)) {
        const bool receipt = is(ctx, WindowState::Receipts);
        const auto product = key(m, u"id_product"_s);
        const auto unit = key(m, u"id_ed_izmer"_s);
        const auto store = key(m, u"IDSS"_s);
        if (!product || !unit || !store)
            return true;
        // The price is compared as a number: 12,5 and 12,50 are one price.
        const double price = number(m, u"cost"_s);
        // One query serves both books, with only the table and its document column swapped. Every
        // condition must match, so the same product at 12.5 and at 13 may stand as two lines of
        // one document.
        return refuseWhenFound(ctx,
            u"SELECT id FROM %1 WHERE %2 = ? AND id <> ? AND id_product = ? AND id_ed_izmer = ? AND cost = ? "
            "AND IDSS = ?"_s.arg(receipt ? u"storage"_s : u"order_point"_s, receipt ? u"id_receipt"_s : u"id_orders"_s),
            { document, own, *product, *unit, price, *store },
            u"Продукт "_s + quoted(text(m, u"id_product"_s)) + u" в единицах измерения "_s
                + quoted(text(m, u"id_ed_izmer"_s)) + u" с ценой за единицу измерения "_s + text(m, u"cost"_s) + u" "_s
                + LookupValue(&ctx.db, u"SELECT shnamev FROM valuta WHERE status = -1"_s, u"shnamev"_s).text()
                + u" уже добавлен на склад "_s + quoted(text(m, u"IDSS"_s)) + u" в текущем "_s
                + (receipt ? u"приходе"_s : u"заказе"_s) + u". Измените введенное значение."_s,
            u"id_product"_s);
    }
    const auto lot = key(m, u"id_storage"_s);
    if (!lot)
        return true;
    if (is(ctx, WindowState::WriteOffs))
        return refuseWhenFound(ctx,
            u"SELECT id FROM spisanie_point WHERE id_spisanie = ? AND id <> ? AND id_storage = ?"_s,
            { document, own, *lot },
            u"Продукт "_s + quoted(text(m, u"id_storage"_s))
                + u" уже добавлен в текущем списании. Измените введенное значение."_s,
            u"id_storage"_s);
    if (is(ctx, WindowState::Expenses)) {
        const auto type = key(m, u"id_type_eating"_s);
        if (!type)
            return true;
        // The type is part of the comparison, so one lot may be issued to two types of eaters as
        // two lines of the same expense.
        return refuseWhenFound(ctx,
            u"SELECT id FROM expense WHERE id_expence_docum = ? AND id <> ? AND id_storage = ? "
            "AND id_type_eating = ?"_s,
            { document, own, *lot, *type },
            u"Продукт "_s + quoted(text(m, u"id_storage"_s)) + u" для типа довольствующихся "_s
                + quoted(text(m, u"id_type_eating"_s))
                + u" уже добавлен в текущем расходе. Измените введенное значение."_s,
            u"id_storage"_s);
    }
    return true;
}

bool StoreLineRule::afterStore(SaveContext& ctx)
{
    const qint64 document = ctx.model.request.DocumentId;
    // Without a document there is no sum to store.
    if (document == 0)
        return true;
    if (!SaveDocumentSum(ctx.db, ctx.mode, document, ctx.session.startup.RoundingDigits))
        return refuseFailed(ctx, u"Не удалось пересчитать сумму документа."_s);
    return true;
}

// Refuses a dish that the menu already holds for the same department and type of eaters. In a menu
// composed by meals the meal counts as well, so there the same dish may appear at breakfast and at
// dinner; other compositions than the two tested here are not checked.
bool DayMenuLineRule::checkBeforeWrite(SaveContext& ctx)
{
    const CardModel& m = ctx.model;
    const MenuComposition status = m.request.CurrentMenuTypeStatus;
    if (status != MenuComposition::ByDishCategories && status != MenuComposition::ByMeals)
        return true;
    const auto meal = key(m, u"id_eating"_s);
    const auto dish = key(m, u"id_card_recipe"_s);
    const auto department = key(m, u"ido"_s);
    const auto type = key(m, u"id_type_eating"_s);
    if (!dish || !department || !type || (status == MenuComposition::ByMeals && !meal))
        return true;
    const bool byMeals = status == MenuComposition::ByMeals;
    // Department and type are held in quantity_eating, hence the join; a menu line without a row
    // there is never found as a duplicate.
    QString sql = u"SELECT p.id FROM day_menu_point p JOIN quantity_eating q ON q.id_day_menu_point = p.id "
                  "WHERE p.id_day_menu = ?"_s;
    QVariantList params { m.request.DocumentId };
    if (byMeals) {
        sql += u" AND p.id_eating = ?"_s;
        params << *meal;
    }
    sql += u" AND p.id_card_recipe = ? AND q.ido = ? AND q.id_type_eating = ? AND p.id <> ?"_s;
    // The values must keep the order of the question marks: menu, meal if used, dish, department,
    // type, own row. A condition added to the text needs its value at the same place.
    params << *dish << *department << *type << ownRow(ctx);
    QString message = u"В текущее меню уже добавлено блюдо "_s + quoted(text(m, u"id_card_recipe"_s));
    if (byMeals)
        message += u" с параметрами: Прием пищи: "_s + quoted(text(m, u"id_eating"_s)) + u"; Отделение: "_s;
    else
        message += u" с параметрами:  Отделение: "_s;
    message += quoted(text(m, u"ido"_s)) + u"; Тип довольствующегося: "_s + quoted(text(m, u"id_type_eating"_s))
        + u". Измените выбранные значения."_s;
    return refuseWhenFound(ctx, sql, params, message, u"id_card_recipe"_s);
}

// A dish can go on the menu only when it has an output for the chosen type of eaters and at least
// one recipe row. The recipe is looked up by dish alone, whatever the type.
bool DayMenuLineRule::checkAfterOpen(SaveContext& ctx)
{
    const CardModel& m = ctx.model;
    const auto dish = key(m, u"id_card_recipe"_s);
    const auto type = key(m, u"id_type_eating"_s);
    if (!dish || !type)
        return true;
    const QString head = u"Блюдо не добавлено. На блюдо "_s + quoted(text(m, u"id_card_recipe"_s));
    const auto outputs = CountRows(
        &ctx.db, u"SELECT id FROM output WHERE id_card_recipe = ? AND id_type_eating = ?"_s, { *dish, *type });
    // No count at all means the query failed, which is different from a count of 0: the first
    // refuses as a failed check, the second tells the person what to enter.
    if (!outputs)
        return checkFailed(ctx);
    if (*outputs == 0)
        return refuse(ctx,
            head
                + u" не введены выходы по типам довольствующихся. Необходимо ввести выходы для корректной работы "
                  "программы."_s,
            u"id_card_recipe"_s);
    const auto recipe = CountRows(&ctx.db, u"SELECT id FROM recipes WHERE id_card_recipes = ?"_s, { *dish });
    if (!recipe)
        return checkFailed(ctx);
    if (*recipe == 0)
        return refuse(ctx,
            head + u" не введена рецептура. Необходимо ввести ингредиенты для корректной работы программы."_s,
            u"id_card_recipe"_s);
    return true;
}

// Stores the count of eaters for the line's pair of type and department. It looks for the row of
// the chosen pair, then, for an edited line, for the row of the pair the card was loaded with; a
// row found is updated, otherwise one is inserted.
bool DayMenuLineRule::afterStore(SaveContext& ctx)
{
    // A new line confirmed without any change stored no line to count eaters for.
    if (ctx.recordId <= 0)
        return true;
    const CardModel& m = ctx.model;
    const auto type = key(m, u"id_type_eating"_s);
    const auto department = key(m, u"ido"_s);
    if (!type || !department)
        return true;
    // The count the save's checks read, a whole number of eaters; none when no count was typed.
    const std::optional<qint64> typed = TypedNumbers::typedWhole(text(m, u"quantity"_s));
    const bool isNumber = typed.has_value();
    const QVariant quantity = isNumber ? QVariant(*typed) : QVariant();

    const auto rowOf = [&](qint64 t, qint64 d) {
        return LookupValue(&ctx.db,
            u"SELECT id FROM quantity_eating WHERE id_day_menu_point = ? AND id_type_eating = ? AND ido = ? ORDER BY id"_s,
            u"id"_s, { ctx.recordId, t, d });
    };
    // The chosen pair is tried first, so a row it already has is the one updated.
    LookupResult row = rowOf(*type, *department);
    if (row.failed())
        return checkFailed(ctx);
    if (row.noRow() && editing(ctx)) {
        // A line moved to another department or type of eaters takes its former pair's row along, so
        // its eaters are not counted twice.
        const auto formerType = loadedKey(m, u"id_type_eating"_s);
        const auto formerDepartment = loadedKey(m, u"ido"_s);
        // For example, a line moved from department 2 to 3 finds no row for 3, finds the one for
        // 2, and the UPDATE below sets its ido to 3.
        if (formerType && formerDepartment && (*formerType != *type || *formerDepartment != *department)) {
            row = rowOf(*formerType, *formerDepartment);
            if (row.failed())
                return checkFailed(ctx);
        }
    }
    bool ok = false;
    if (row.hasValue()) {
        QString sql = u"UPDATE quantity_eating SET id_type_eating = ?, ido = ?"_s;
        QVariantList params { *type, *department };
        // A number the column cannot take leaves the stored one.
        if (isNumber) {
            sql += u", quantity = ?"_s;
            params << quantity;
        }
        params << row.id();
        ok = Sql::execute(ctx.db, sql + u" WHERE id = ?"_s, params);
    } else {
        // A new row has no earlier count to keep, so without a typed whole number its quantity is
        // stored as NULL.
        ok = Sql::execute(ctx.db,
            u"INSERT INTO quantity_eating (id_day_menu_point, quantity, id_type_eating, ido) VALUES (?, ?, ?, ?)"_s,
            { ctx.recordId, quantity, *type, *department });
    }
    if (!ok)
        return refuseFailed(ctx, u"Не удалось сохранить количество довольствующихся."_s);
    return true;
}
