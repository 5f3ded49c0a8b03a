/*
 * Asks the person what to recalculate after a recipe edit or for a whole category, then computes
 * and stores the results. AfterRecipeChange takes one card through two independent steps,
 * nutrients and then cost, and reports them in its result. RecalcCardCosts collects the card ids,
 * preloads the recipe graph and hands a single DishCosts to StoreCardCosts, so dish costs cached
 * there serve the whole run. Both paths write through storeCosts, the single card as a batch of
 * one.
 */
#include "nutrition/CardRecalculation.h"

#include "common/Prompt.h"
#include "common/Rounding.h"
#include "nutrition/CardNutrients.h"
#include "nutrition/DishCost.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "sql/BatchWrite.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "sql/SqlRows.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcRecalc, "edokron.nutrition.recalc")

namespace {

bool automaticRecalculationOn(const Settings* settings)
{
    // Without settings nothing can switch the recalculation off, so it stays on.
    if (!settings)
        return true;
    double value = 0;
    // Absent, empty or not a number counts as switched on; only another number switches it off.
    if (!Settings::parseNumber(settings->text(Settings::User, QStringLiteral("ispAvtRas")), &value))
        return true;
    // 1 gives true; 0 or 2 gives false, and AfterRecipeChange then returns before asking anything.
    return value == 1;
}

// The costs of cards from..to-1 of `costs` (card, cost) stored by one statement: a statement per card made
// most of the storing of a run over every card.
bool storeCosts(Database& db, const QList<std::pair<qint64, double>>& costs, qsizetype from, qsizetype to)
{
    // The range must hold at least one card, since an empty VALUES list is not valid SQL. Two
    // cards give "(?, ?),(?, ?)" with the parameters in the order id, cost, which the update reads
    // back as column1 and column2.
    QStringList rows;
    QVariantList params;
    for (qsizetype i = from; i < to; ++i) {
        rows.append(QStringLiteral("(?, ?)"));
        params << costs[i].first << costs[i].second;
    }
    return Sql::forEachRawRow(db,
        QStringLiteral("UPDATE card_recipes SET cost = v.column2 FROM (VALUES %1) AS v WHERE card_recipes.id = "
                       "v.column1")
            .arg(rows.join(QLatin1Char(','))),
        params, [](const Sql::RowReader&) {});
}

bool storeCost(Database& db, qint64 card, double cost)
{
    return storeCosts(db, { { card, cost } }, 0, 1);
}

} // namespace

RecipeChangeResult AfterRecipeChange(Session& session, const QString& cardName, qint64 idCard, bool flag)
{
    RecipeChangeResult result;
    Database* db = session.db();
    if (!automaticRecalculationOn(session.settings) || !db || !session.prompt)
        return result;
    Prompt& prompt = *session.prompt;
    // The calculation applies the composition to the net weight, which is already the edible part, so the
    // question names the net weight and not the inedible share.
    const QString nutrientsQuestion
        = QStringLiteral("Вы изменили рецептуру. Пересчитать пищевую ценность технологической карты \"") + cardName
        + QStringLiteral("\" по массе нетто с учетом химического состава продуктов из справочника \"Продукты\", "
                         "а также с учетом \"Потери при тепловой обработке, %\"?");
    if (prompt.ask(nutrientsQuestion, Prompt::Buttons::YesNo, Prompt::Icon::Question, {}, Prompt::Answer::No)
        == Prompt::Answer::Yes) {
        const auto values = CalcCardNutrients(*db, &prompt, idCard);
        if (values) {
            // A card without a card_recipes row gives values with `stored` false, so neither
            // nutrientsRecalculated nor failed is set for it.
            result.nutrientsRecalculated = values->stored;
            if (flag)
                result.CardNutrientArrays = values->CardNutrientArrays();
        } else {
            // There is no return here: the cost is still offered after a nutrient failure, and
            // `failed` stays set even if the cost then succeeds.
            result.failed = true;
        }
    }
    // A null plpris does not satisfy <> 0, so such products are not counted either. With no priced
    // product there is nothing to build a cost from, and the question is skipped.
    const auto priced = CountRows(db, QStringLiteral("SELECT * FROM products WHERE plpris <> 0"));
    if (!priced) {
        result.failed = true;
        return result;
    }
    if (*priced == 0)
        return result;
    const QString costQuestion = QStringLiteral("Вы изменили рецептуру, пересчитать стоимость технологической карты \"")
        + cardName + QStringLiteral("\"?");
    if (prompt.ask(costQuestion, Prompt::Buttons::YesNo, Prompt::Icon::Question, {}, Prompt::Answer::No)
        != Prompt::Answer::Yes)
        return result;
    // The update in storeCosts matches no row for a missing card and that is not an error, so
    // without this check costRecalculated would be set although nothing was written.
    const auto exists = CountRows(db, QStringLiteral("SELECT id FROM card_recipes WHERE id = ?"), { idCard });
    if (!exists) {
        result.failed = true;
        return result;
    }
    if (*exists == 0)
        return result;
    const auto cost = CardCostByPlannedPrices(session, idCard);
    if (cost && storeCost(*db, idCard, Rounding::roundEven(*cost, session.startup.RoundingDigits)))
        result.costRecalculated = true;
    else
        result.failed = true;
    return result;
}

void RecalcCardCosts(Session& session, qint64 category)
{
    Database* db = session.db();
    if (!db || !session.prompt)
        return;
    Prompt& prompt = *session.prompt;
    const QString name = LookupValue(
        db, QStringLiteral("SELECT tname FROM type_meal WHERE id = ?"), QStringLiteral("tname"), { category })
                             .text();
    const Prompt::Answer answer
        = prompt.ask(QStringLiteral("Пересчитать стоимость технологических карт категории \"") + name
                + QStringLiteral("\"? \"Да\" - пересчет стоимости карт только выбранной категории, \"Нет\" - пересчет "
                                 "стоимости всех технологических карт, \"Отмена\" - не пересчитывать."),
            Prompt::Buttons::YesNoCancel, Prompt::Icon::Question);
    if (answer != Prompt::Answer::Yes && answer != Prompt::Answer::No)
        return;
    // No is not a refusal here: it widens the run from the chosen category to every card. Only Yes
    // binds the category.
    auto q = answer == Prompt::Answer::Yes
        ? Sql::select(
            *db, QStringLiteral("SELECT id FROM card_recipes WHERE id_type_meal = ? ORDER BY id"), { category })
        : Sql::select(*db, QStringLiteral("SELECT id FROM card_recipes ORDER BY id"));
    QList<qint64> dishes;
    DishCosts costs(session);
    // The graph is preloaded before StoreCardCosts opens its transaction, and not at all for an
    // empty list. A failed read of the ids or the graph ends the run before any cost is written.
    if (!q || !Sql::forEachRow(*q, [&](const QSqlQuery& row) { dishes.append(row.value(0).toLongLong()); })
        || (!dishes.isEmpty() && !costs.expansion().graph().preload())) {
        prompt.message(QStringLiteral("Не удалось прочитать технологические карты. Стоимость не пересчитана."),
            Prompt::Icon::Warning);
        return;
    }
    if (dishes.isEmpty())
        return;

    const int total = static_cast<int>(dishes.size());
    const int failed = StoreCardCosts(*db, costs, dishes, session.startup.RoundingDigits,
        [&](int done) { prompt.status(QStringLiteral("Пересчитана стоимость карт %1 из %2").arg(done).arg(total)); });
    // A count equal to `total` can also mean that the stored costs could not be read or the
    // transaction did not open or commit, not only that each dish failed by itself.
    if (failed == 0) {
        prompt.message(QStringLiteral("Пересчет выполнен."), Prompt::Icon::Information);
        prompt.status(QStringLiteral("Готово."));
    } else {
        prompt.message(QStringLiteral("Стоимость пересчитана не для всех карт: не удалось пересчитать %1 из %2.")
                           .arg(failed)
                           .arg(total),
            Prompt::Icon::Warning);
    }
}

int StoreCardCosts(
    Database& db, DishCosts& costs, const QList<qint64>& dishes, int digits, const std::function<void(int)>& done)
{
    const int total = static_cast<int>(dishes.size());
    QHash<qint64, std::optional<double>> stored;
    if (!Sql::forEachRawRow(db, QStringLiteral("SELECT id, cost FROM card_recipes"), {},
            [&](const Sql::RowReader& row) { stored.insert(row.int64(0), row.number(1)); }))
        return total;
    // One transaction spans the computing and all batches. If it cannot be opened or committed,
    // every dish is counted as failed, whatever the batches reported.
    TransactionGuard tx(db);
    if (!tx.active())
        return total;
    int failed = 0;
    QList<std::pair<qint64, double>> changed;
    for (qsizetype i = 0; i < dishes.size(); ++i) {
        const qint64 dish = dishes[i];
        const auto cost = costs.CardCostByPlannedPrices(dish);
        if (cost) {
            // Rounding comes before the comparison because the stored cost is a rounded one: with
            // 2 digits a computed 12.3471 becomes 12.35 and leaves a stored 12.35 alone.
            const double rounded = Rounding::roundEven(*cost, digits);
            // A dish without a card is written as before: the update finds no row.
            const auto had = stored.constFind(dish);
            // An empty optional is unequal to any number, so a card whose cost is not set is
            // written too.
            if (had == stored.constEnd() || *had != rounded)
                changed.append({ dish, rounded });
        } else {
            ++failed;
            qCWarning(lcRecalc) << "cost of dish" << dish << "not computed";
        }
        // Called for failed dishes as well, so the progress reaches the total. It counts computed
        // dishes; the writing starts after the last call.
        if (done)
            done(static_cast<int>(i) + 1);
    }
    const QList<bool> written = WriteInBatches(
        db, static_cast<int>(changed.size()), 100, [&](int from, int to) { return storeCosts(db, changed, from, to); });
    // `written` runs parallel to `changed`, not to `dishes`, so the dish id has to be taken from
    // `changed`.
    for (qsizetype i = 0; i < changed.size(); ++i) {
        if (!written[i]) {
            ++failed;
            qCWarning(lcRecalc) << "cost of dish" << changed[i].first << "not stored";
        }
    }
    if (!tx.commit())
        return total;
    return failed;
}
