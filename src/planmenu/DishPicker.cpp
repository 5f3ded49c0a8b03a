/*
 * Reads the dishes offered for a plan-menu cell and stores the chosen one. PickerDishes assembles
 * one SELECT from parts that keep the same seven result columns in all forms. DishPickerOk checks
 * the choice, asks about repeats and then writes the cell and, where given, the portion in one
 * transaction. PickerDishes and PickerLeftOutNote share dietFilter, so the note about hidden
 * dishes appears for the same menu types whose list is narrowed; JoinNewCardToMenuType links a new
 * card so that it passes that filter.
 */
#include "planmenu/DishPicker.h"

#include "common/Prompt.h"
#include "common/Rounding.h"
#include "common/TypedNumbers.h"
#include "planmenu/DishRepetition.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/FailureReason.h"
#include "sql/InfSwitch.h"
#include "sql/ListCodes.h"
#include "sql/Sql.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The menu type lists only its own dishes; a menu type that cannot be read counts as one.
bool dietFilter(Database& db, qint64 menuType)
{
    // A failed read or a missing row narrows the list; a row that exists without a value does not.
    const LookupResult diet
        = LookupValue(&db, u"SELECT status_diet FROM type_menu WHERE id = ?"_s, u"status_diet"_s, { menuType });
    if (diet.failed() || diet.noRow())
        return true;
    return diet.hasValue() && Sql::toBool(diet.value());
}

// Replaces a typed SQL null by an invalid QVariant, so a missing figure has one form and is not
// mistaken for 0.
QVariant cell(const QVariant& v)
{
    return v.isNull() ? QVariant() : v;
}

} // namespace

std::optional<QList<PickerDish>> PickerDishes(Database& db, const DishPickerRequest& request, const DishQuery& query)
{
    const bool eaters = request.PlanCellEaterType != 0;
    const bool chosen = query.kind == DishQueryKind::Chosen || query.kind == DishQueryKind::ChosenWithOutput;
    // The placeholders are positional, so values must be appended in the order the marks stand in
    // the final text: select, join, where. For ChosenWithOutput with an eater type that is the
    // output five times, then the eater type, then the dish.
    QVariantList params;
    QString select = u"SELECT c.id, c.cname || ' - ' || ifnull(c.number, '') || CASE WHEN ifnull(c.numrec, '') <> '' "
                     "THEN ' (' || c.numrec || ')' ELSE '' END"_s;
    QString from = u" FROM card_recipes AS c"_s;
    if (!eaters) {
        select += u", c.protein, c.fat, c.carbohyd, c.calories, NULL"_s;
    } else {
        const bool typed = query.kind == DishQueryKind::ChosenWithOutput;
        const QString portion = typed ? u"?"_s : u"d.output1"_s;
        for (const QString& field : { u"protein"_s, u"fat"_s, u"carbohyd"_s, u"calories"_s }) {
            // Card figures are per 100 grams: 3.2 of protein at a portion of 150 gives 150 * 3.2 /
            // 100 = 4.8.
            select += u", round_even(%1 * c.%2 / 100.0, 2)"_s.arg(portion, field);
            if (typed)
                params.append(query.output);
        }
        select += typed ? u", ?"_s : u", d.output1"_s;
        // Grouping by card with max() leaves one row per dish, so duplicate outputs of 150 and 200
        // list the dish once, with 200.
        if (typed)
            params.append(query.output);
        // The outputs of the one type of eaters, read once rather than searched per dish.
        from += u" LEFT JOIN (SELECT id_card_recipe, max(output1) AS output1 FROM output WHERE id_type_eating = ? "
                "GROUP BY id_card_recipe) AS d ON d.id_card_recipe = c.id"_s;
        params.append(request.PlanCellEaterType);
    }
    QStringList where;
    // A chosen dish is fetched by id alone, past the diet and output conditions, so a dish already
    // placed is still shown when the list would leave it out.
    if (chosen) {
        where.append(u"c.id = ?"_s);
        params.append(query.dish);
    } else if (dietFilter(db, request.AnalysisMenuType)) {
        where.append(u"c.id IN (SELECT id_card_recipes FROM complect WHERE id_type_menu = ?)"_s);
        params.append(request.AnalysisMenuType);
        // Only a narrowed list drops dishes without an output for this eater type; otherwise the
        // LEFT JOIN keeps them with an empty output.
        if (eaters)
            where.append(u"d.id_card_recipe IS NOT NULL"_s);
    }
    // The search is added to the diet condition, not put in its place. By product it looks at the
    // card's own product lines, leaving out nested cards, and IN keeps a dish single when several
    // of its products match.
    if (query.kind == DishQueryKind::Search) {
        // The text is searched as typed: its pattern characters are escaped.
        if (query.byProduct)
            where.append(u"c.id IN (SELECT r.id_card_recipes FROM recipes AS r JOIN products AS pr ON pr.id = "
                         "r.id_product WHERE ifnull(r.isCard, 0) = 0 AND lower(pr.pname) LIKE ? ESCAPE '\\')"_s);
        else
            where.append(u"lower(c.cname) LIKE ? ESCAPE '\\'"_s);
        params.append(LikeContainsPattern(query.search.toLower()));
    }
    QString sql = select + from;
    if (!where.isEmpty())
        sql += u" WHERE "_s + where.join(u" AND "_s);
    // The id settles equal names, so the order is the same at each reading. The NAMES collation
    // must be registered on the connection or the query fails.
    sql += u" ORDER BY c.cname COLLATE NAMES, c.id"_s;
    QList<PickerDish> rows;
    if (!Sql::forEachRow(db, sql, params, [&](const QSqlQuery& q) {
            PickerDish row;
            row.card = q.value(0).toLongLong();
            row.label = q.value(1).toString().replace(u"\r\n"_s, u" "_s);
            row.protein = cell(q.value(2));
            row.fat = cell(q.value(3));
            row.carbohydrates = cell(q.value(4));
            row.calories = cell(q.value(5));
            row.output = cell(q.value(6));
            rows.append(row);
        }))
        return std::nullopt;
    return rows;
}

// Nullopt means the count failed, an empty text that there is nothing to tell.
std::optional<QString> PickerLeftOutNote(Database& db, const DishPickerRequest& request)
{
    if (!dietFilter(db, request.AnalysisMenuType))
        return QString();
    // Counts cards without a link to any menu type, where a link to 0 or NULL is no link. Dishes
    // tied only to other diets are not counted.
    const std::optional<qint64> count = CountRows(&db,
        u"SELECT 1 FROM card_recipes AS c WHERE NOT EXISTS (SELECT 1 FROM complect AS k WHERE k.id_card_recipes = "
        "c.id AND ifnull(k.id_type_menu, 0) <> 0)"_s);
    if (!count)
        return std::nullopt;
    if (*count == 0)
        return QString();
    return u"Не показаны блюда, не привязанные ни к одной диете: %1. Чтобы блюдо появилось в плане-меню, привяжите "
           "его к диете: Справочники - Технологические карты - Блюда - Диеты."_s.arg(*count);
}

bool JoinNewCardToMenuType(Database& db, qint64 menuType, qint64 card)
{
    // True also stands for "nothing to do": without a saved card or a menu type there is no link
    // to make.
    if (card <= 0 || menuType <= 0)
        return true;
    const LookupResult diet
        = LookupValue(&db, u"SELECT status_diet FROM type_menu WHERE id = ?"_s, u"status_diet"_s, { menuType });
    if (diet.failed())
        return false;
    // Unlike dietFilter, a missing menu type row counts here as no diet, so no link to a type that
    // does not exist is written.
    if (!diet.hasValue() || !Sql::toBool(diet.value()))
        return true;
    // NOT EXISTS makes a repeated call harmless: the second one inserts nothing and still
    // succeeds.
    return Sql::execute(db,
        u"INSERT INTO complect (id_card_recipes, id_type_menu) SELECT ?, ? WHERE NOT EXISTS (SELECT 1 FROM complect "
        "WHERE id_card_recipes = ? AND id_type_menu = ?)"_s,
        { card, menuType, card, menuType });
}

QString PickerCaption(Database& db, qint64 menuType)
{
    return LookupValue(
        &db, u"SELECT "_s + MenuTypeLabelSql() + u" AS ttname FROM type_menu WHERE id = ?"_s, u"ttname"_s, { menuType })
        .text()
        .remove(u'*');
}

QString PickerEaterLabel(Database& db, qint64 eaterType)
{
    const QString head = u"Тип довольствующихся: "_s;
    if (eaterType == 0)
        return head + u"не определен"_s;
    // An unreadable switch falls back to the short name alone. In the longer form ifnull is needed
    // because joining text with NULL gives NULL, which would lose the whole label when the eater
    // type has no menu type.
    const bool withMenu = InfSwitch(&db, u"tipAndtip"_s).value_or(false);
    const QString name = withMenu ? u"te.shname || '. ' || ifnull(tm.tname, '')"_s : u"te.shname"_s;
    return head
        + LookupValue(&db,
            u"SELECT "_s + name
                + u" AS label FROM type_eating AS te LEFT JOIN type_menu AS tm ON tm.id = te.id_type_menu "
                  "WHERE te.id = ?"_s,
            u"label"_s, { eaterType })
              .text();
}

// Negative numbers pass through so that the caller can refuse them with a message of their own.
std::optional<qint64> TypedOutput(const QString& text)
{
    // Read as every typed number is: group spaces of any kind pass, an exponent does not.
    const std::optional<double> n = TypedNumbers::typedNumber(text);
    // The picker shows and works out an output in whole grams of an int; a larger one is no output.
    if (!n || std::abs(*n) > std::numeric_limits<int>::max())
        return std::nullopt;
    // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. The range check above
    // keeps the conversion within bounds.
    return static_cast<qint64>(Rounding::roundEven(*n, 0));
}

// Ends in one of three ways: the picker stays open, usually with a focus to go to; it closes
// without a result because the row is gone; or it closes with the stored row. Checks and questions
// come before the transaction, so none is held open while the person answers.
PickerOkOutcome DishPickerOk(Session& session, const DishPickerRequest& request, const PickerChoice& choice)
{
    PickerOkOutcome outcome;
    Database* db = session.db();
    Prompt* prompt = session.prompt;
    if (!db || !prompt)
        return outcome;
    const auto refuse = [&](const QString& text, PickerFocus focus) {
        prompt->message(text, Prompt::Icon::Warning);
        outcome.focus = focus;
        return outcome;
    };
    if (!choice.dish)
        return refuse(u"Таблица \"Выбранное блюдо\" не заполнена. Выделите необходимую технологическую карту в списке "
                      "блюд и нажмите \"Выбрать\"."_s,
            PickerFocus::DishList);
    if (!choice.day)
        return refuse(u"Необходимо обязательно выбрать день."_s, PickerFocus::Day);
    if (!choice.meal)
        return refuse(u"Необходимо обязательно выбрать прием пищи."_s, PickerFocus::Meal);

    // The output to keep: one typed into the box counts even when "Изменить" was not pressed.
    std::optional<qint64> output;
    if (request.PlanCellEaterType != 0) {
        // A typed "180" wins over a cell showing "150". When both are blank the output stays unset
        // and the output table is not touched.
        const QString typed = choice.typedOutput.trimmed();
        const QString shown = typed.isEmpty() ? choice.outputCell.trimmed() : typed;
        if (!shown.isEmpty()) {
            output = TypedOutput(shown);
            if (!output)
                return refuse(u"Введите целое число. Здесь можно вводить только цифры!"_s, PickerFocus::Output);
            if (*output < 0)
                return refuse(u"Вы ввели отрицательное значение! Измените значение."_s, PickerFocus::Output);
        }
    }

    // The three values can be dereferenced because the refusals above returned for a missing dish,
    // day or meal.
    const qint64 day = *choice.day;
    const qint64 meal = *choice.meal;
    const qint64 dish = *choice.dish;
    DishPlacement placement;
    placement.day = day;
    placement.card = dish;
    placement.meal = meal;
    placement.status = request.CurrentMenuTypeStatus;
    placement.copyMode = request.CopyMode;
    placement.recordId = request.PlanCellRowId;
    // No message is given here for a refused placement; the picker stays open with the focus on
    // the meal.
    if (CheckDishInDay(session, placement) != DishInDayAnswer::Allowed) {
        outcome.focus = PickerFocus::Meal;
        return outcome;
    }
    if (request.PlanCellRepeatCheck) {
        // Failing to find the neighbouring days and failing to read their dishes both end as
        // nullopt, which refuses the save instead of passing for "no repeat".
        const auto days = FindAdjacentDays(*db, request.AnalysisMenuType, day);
        const auto repeats = days ? DishOnAdjacentDays(*db, request.AnalysisMenuType, *days, dish, day,
                                 request.PlanCellRowId == 0 || request.CopyMode, false, request.PlanCellRowId)
                                  : std::nullopt;
        if (!repeats)
            return refuse(
                u"Не удалось проверить повтор блюда в соседние дни. Блюдо не сохранено."_s, PickerFocus::None);
        // No is the default answer, and anything but Yes leaves the picker open with nothing
        // written.
        if (*repeats
            && prompt->ask(RepeatSaveQuestion, Prompt::Buttons::YesNo, Prompt::Icon::Question, {}, Prompt::Answer::No)
                != Prompt::Answer::Yes)
            return outcome;
    }

    // Created before the transaction so that a failure to begin it falls within the watch too.
    const Sql::FailureWatch watch(*db);
    const QString failed = u"Не удалось сохранить блюдо в план-меню. План-меню не изменено."_s;
    TransactionGuard transaction(*db);
    if (!transaction.active())
        return refuse(watch.told(failed), PickerFocus::None);
    qint64 row = 0;
    // A copy carries the id of its source row, so the id alone does not mean an edit; in copy mode
    // a new row is inserted.
    if (request.PlanCellRowId != 0 && !request.CopyMode) {
        // An UPDATE that matches no row succeeds in SQL, so the row's presence has to be checked
        // separately.
        const auto present = CountRows(db, u"SELECT id FROM plan_menu WHERE id = ?"_s, { request.PlanCellRowId });
        if (!present)
            return refuse(watch.told(failed), PickerFocus::None);
        if (*present == 0) {
            // The cell's row was deleted meanwhile: nothing is written and the picker closes without a result.
            outcome.close = true;
            return outcome;
        }
        row = request.PlanCellRowId;
        if (!Sql::execute(*db, u"UPDATE plan_menu SET id_day = ?, id_eating = ?, id_card_recipes = ? WHERE id = ?"_s,
                { day, meal, dish, row }))
            return refuse(watch.told(failed), PickerFocus::None);
    } else {
        if (!Sql::execute(*db, u"INSERT INTO plan_menu (id_day, id_eating, id_card_recipes) VALUES (?, ?, ?)"_s,
                { day, meal, dish }))
            return refuse(watch.told(failed), PickerFocus::None);
        // Must be read before the output is written below, since an INSERT there would replace the
        // last id.
        row = Sql::lastInsertId(*db);
    }
    if (request.PlanCellEaterType != 0 && output) {
        // The portion is kept per dish and eater type, not per cell, so a new value holds for the
        // dish wherever that eater type's output is read.
        const auto present = CountRows(db, u"SELECT id FROM output WHERE id_card_recipe = ? AND id_type_eating = ?"_s,
            { dish, request.PlanCellEaterType });
        // A failed count makes this false without trying a write, and the save is refused.
        const bool written = present
            && (*present > 0 ? Sql::execute(*db,
                    u"UPDATE output SET output1 = ? WHERE id_card_recipe = ? AND id_type_eating = ?"_s,
                    { *output, dish, request.PlanCellEaterType })
                             : Sql::execute(*db,
                                 u"INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?, ?, ?)"_s,
                                 { dish, request.PlanCellEaterType, *output }));
        if (!written)
            return refuse(watch.told(failed), PickerFocus::None);
    }
    if (!transaction.commit())
        return refuse(watch.told(failed), PickerFocus::None);
    outcome.close = true;
    // Filled only after the commit. The order is row, dish, meal, day; the values share one type,
    // so the compiler would not notice a swap.
    outcome.result = { true, row, dish, meal, day };
    return outcome;
}
