#include "planmenu/PlanMenuTablet.h"

#include "common/Prompt.h"
#include "common/Rounding.h"
#include "common/TypedNumbers.h"
#include "planmenu/DishRepetition.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/FailureReason.h"
#include "sql/Sql.h"

#include <QMap>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString num(double v)
{
    return TypedNumbers::regionalText(v);
}

double round1(double v)
{
    return Rounding::roundEven(v, 1);
}

struct PlannedDish {
    qint64 row = 0;
    qint64 day = 0;
    qint64 meal = 0;
    qint64 card = 0; // 0 when the card is gone
    QString text;
    std::optional<qint64> output;
    // Energy of the portion for the type of eaters; nullopt when it gives none.
    std::optional<double> energy;
};

// A norm of a meal: its lower bound and, when it is a range, its upper bound; nullopt without a norm row.
struct Bounds {
    double lower = 0;
    double upper = 0;
    bool ranged = false;
};

// The norm as the footer names it: the bound, or both ends of a range, with the unit; said in words
// where the type of eaters has none, so that an unmarked total is not taken for one within its norm.
QString boundsText(const std::optional<Bounds>& norm, const QString& unit)
{
    if (!norm)
        return u"норма не задана"_s;
    return num(norm->lower) + (norm->ranged && norm->upper != 0 ? u"-"_s + num(norm->upper) : QString()) + unit;
}

// Out of the norm. A missing norm marks nothing, nor does an upper bound of 0 (no bound was entered).
bool outside(double value, const std::optional<Bounds>& norm, bool exact)
{
    if (!norm)
        return false;
    if (norm->ranged)
        return value < norm->lower || (norm->upper != 0 && value > norm->upper);
    return exact ? value != norm->lower : value < norm->lower;
}

} // namespace

std::optional<QPair<int, int>> PlanMenuTablet::cellOfPlanRow(qint64 planRow) const
{
    if (planRow <= 0)
        return std::nullopt;
    std::optional<QPair<int, int>> found;
    for (auto it = cellKeys.cbegin(); it != cellKeys.cend(); ++it) {
        if (it.value().planRow != planRow)
            continue;
        // The dish column is the first of the two columns that hold the key.
        if (!found || it.key().second < found->second)
            found = it.key();
    }
    return found;
}

namespace {

// What the tablet is laid out from: the planned days, every planned dish of the menu type with its
// output for the type of eaters, the meals and the norms they are checked against.
struct TabletSource {
    QList<QPair<qint64, QString>> days;
    QList<PlannedDish> planned;
    QMap<qint64, QString> meals;
    // The dish volumes of the type of eaters and the shares of the day's energy, by meal.
    QHash<qint64, Bounds> volumes;
    QHash<qint64, Bounds> shares;
    // The share of the daily need the menu type gives, in per cent.
    double share = 100;
    // The planned dishes by day and meal, in plan order, and the slots of each meal: the most dishes
    // one day has in it.
    QHash<QPair<qint64, qint64>, QList<const PlannedDish*>> byCell;
    QMap<qint64, int> slots;
};

// The planned days and every planned row of the menu type in one query, with the dish's output for the
// type of eaters (its energy only while the type of eaters is active). False when they cannot be read.
[[nodiscard]] bool readPlannedDishes(Database& db, qint64 menuType, qint64 eaterType, TabletSource& source)
{
    if (!Sql::forEachRow(db, u"SELECT id, dname FROM days WHERE id_type_menu = ? ORDER BY id"_s, { menuType },
            [&](const QSqlQuery& q) {
                source.days.append({ q.value(0).toLongLong(), q.value(1).toString() });
            }))
        return false;
    const auto active = CountRows(&db,
        u"SELECT id FROM type_eating WHERE id = ? AND id_type_menu = ? AND status <> 0"_s, { eaterType, menuType });
    if (!active)
        return false;
    return Sql::forEachRow(db,
        u"SELECT pl.id, pl.id_day, pl.id_eating, e.ename, c.id, c.cname || ' - ' || ifnull(c.number, '') || "
        "CASE WHEN ifnull(c.numrec, '') <> '' THEN ' (' || c.numrec || ')' ELSE '' END, c.calories, "
        "o.output1, pl.id_card_recipes "
        "FROM plan_menu AS pl JOIN days AS d ON d.id = pl.id_day JOIN eating AS e ON e.id = pl.id_eating "
        "LEFT JOIN card_recipes AS c ON c.id = pl.id_card_recipes "
        // The first output row of each dish for the type of eaters, read in one pass.
        "LEFT JOIN (SELECT id_card_recipe, output1, min(id) FROM output WHERE id_type_eating = ? "
        "GROUP BY id_card_recipe) AS o ON o.id_card_recipe = c.id "
        "WHERE d.id_type_menu = ? ORDER BY pl.id"_s,
        { eaterType, menuType }, [&](const QSqlQuery& q) {
            PlannedDish p;
            p.row = q.value(0).toLongLong();
            p.day = q.value(1).toLongLong();
            p.meal = q.value(2).toLongLong();
            source.meals.insert(p.meal, q.value(3).toString());
            if (q.value(8).isNull())
                return; // no dish: no slot either
            p.card = q.value(4).toLongLong();
            p.text = q.value(5).toString();
            if (!q.value(7).isNull())
                p.output = q.value(7).toLongLong();
            if (*active > 0 && p.output && !q.value(6).isNull())
                p.energy = static_cast<double>(*p.output) * q.value(6).toDouble() / 100;
            source.planned.append(p);
        });
}

// The norms of the type of eaters and of the meals, the first row of each meal counting, and the menu
// type's share of the daily need. False when they cannot be read.
[[nodiscard]] bool readTabletNorms(Database& db, qint64 menuType, qint64 eaterType, TabletSource& source)
{
    const auto boundsByMeal = [&](const QString& sql, const QVariantList& params) {
        QHash<qint64, Bounds> bounds;
        const bool read = Sql::forEachRow(db, sql, params, [&](const QSqlQuery& q) {
            const qint64 meal = q.value(0).toLongLong();
            const bool ranged = Sql::toBool(q.value(3));
            if (!bounds.contains(meal))
                bounds.insert(meal, { q.value(1).toDouble(), ranged ? q.value(2).toDouble() : 0, ranged });
        });
        return read ? std::optional(bounds) : std::nullopt;
    };
    const auto volumeNorms = boundsByMeal(
        u"SELECT id_eating, objemMin, objemMax, status FROM SOBBLUD WHERE id_type_eating = ? ORDER BY idSO"_s,
        { eaterType });
    const auto shareNorms = boundsByMeal(u"SELECT id_eating, proz1, proz2, status FROM RASPS_CALL ORDER BY IDRC"_s, {});
    if (!volumeNorms || !shareNorms)
        return false;
    source.volumes = *volumeNorms;
    source.shares = *shareNorms;
    const LookupResult dailyShare
        = LookupValue(&db, u"SELECT sumdolpotr FROM type_menu WHERE id = ?"_s, u"sumdolpotr"_s, { menuType });
    if (dailyShare.failed())
        return false;
    source.share = dailyShare.number(0);
    if (source.share == 0)
        source.share = 100;
    return true;
}

// The dishes by day and meal and the slots of each meal.
void countSlots(TabletSource& source)
{
    for (const PlannedDish& p : source.planned)
        source.byCell[{ p.day, p.meal }].append(&p);
    for (auto it = source.meals.cbegin(); it != source.meals.cend(); ++it)
        source.slots.insert(it.key(), 0);
    for (auto it = source.byCell.cbegin(); it != source.byCell.cend(); ++it)
        source.slots[it.key().second]
            = std::max(source.slots.value(it.key().second), static_cast<int>(it.value().size()));
}

// The grid's size, its row heights and column widths; the corner cell.
void sizeTablet(PlanMenuTablet& tablet, const TabletSource& source)
{
    const int n = static_cast<int>(source.days.size());
    int rows = 1;
    for (auto it = source.slots.cbegin(); it != source.slots.cend(); ++it)
        rows += 2 * it.value() + 3;
    tablet.rowCount = std::max(rows, 2);
    tablet.columnCount = 1 + 3 * n;
    tablet.cells.resize(tablet.rowCount * tablet.columnCount);
    tablet.rowHeights = QList<int>(tablet.rowCount, -1);
    tablet.columnWidths = QList<int>(tablet.columnCount, PlanMenuTablet::NarrowWidth);
    tablet.at(0, 0).face = true;
}

// One meal of one day from row `t` in the day's columns c and c + 1: the title row, the dish slots, the
// volume row and the energy row, each checked against its norm. The row after the meal.
int layOutMeal(
    PlanMenuTablet& tablet, const TabletSource& source, int t, int c, qint64 day, qint64 meal, double dayEnergy)
{
    const int k = source.slots.value(meal);
    for (const int col : { c, c + 1 }) {
        tablet.at(t, col).text = source.meals.value(meal);
        tablet.mealHeaders.insert({ t, col }, meal);
    }
    TabletCell& title = tablet.at(t, c);
    title.centred = title.bold = title.face = title.spansTwo = true;
    tablet.rowHeights[t] = PlanMenuTablet::TitleHeight;
    tablet.at(t, 0).face = true;
    // Every slot is a dish row with its spacer row hidden, filled or not.
    for (int slot = 0; slot < k; ++slot) {
        tablet.rowHeights[t + 2 * slot + 1] = PlanMenuTablet::DishHeight;
        tablet.rowHeights[t + 2 * slot + 2] = 0;
    }
    // The dishes of the day and meal in plan order.
    const QList<const PlannedDish*> dishes = source.byCell.value({ day, meal });
    qint64 volume = 0;
    std::optional<double> energy;
    int r = t;
    int j = 1;
    for (const PlannedDish* p : dishes) {
        if (p->energy)
            energy = energy.value_or(0) + *p->energy;
        if (p->card == 0)
            continue; // its card is gone: the slot stays empty
        ++r;
        tablet.at(r, c).text = p->text;
        const TabletCellIds ids { p->card, meal, day, p->row };
        tablet.cellKeys.insert({ r, c }, ids);
        tablet.cellKeys.insert({ r, c + 1 }, ids);
        tablet.at(r, 0) = { QString::number(j++), false, false, true, true, false };
        TabletCell& output = tablet.at(r, c + 1);
        output.centred = true;
        if (p->output) {
            output.text = QString::number(*p->output);
            volume += *p->output;
        }
        ++r;
    }
    const int v = t + 2 * k + 1;
    bool miss = false;
    // The volume of the meal against the dish volumes of the type of eaters.
    const std::optional<Bounds> vnorm
        = source.volumes.contains(meal) ? std::optional<Bounds>(source.volumes.value(meal)) : std::nullopt;
    tablet.at(v, c) = { u"Суммарный объем ("_s + boundsText(vnorm, u"г"_s) + u")"_s, false, false, true, false, false };
    tablet.at(v, c + 1) = { QString::number(volume), false, false, true, true, false };
    if (outside(static_cast<double>(volume), vnorm, false)) {
        tablet.at(v, c + 1).red = true;
        miss = true;
    }
    tablet.at(v, 0).face = true;
    // The meal's share of the day's energy against the distribution of energy by meals.
    const std::optional<Bounds> enorm
        = source.shares.contains(meal) ? std::optional<Bounds>(source.shares.value(meal)) : std::nullopt;
    tablet.at(v + 1, c)
        = { u"Калорийность ("_s + boundsText(enorm, u"%"_s) + u")"_s, false, false, true, false, false };
    double part = 0;
    if (energy && dayEnergy != 0)
        part = round1(round1(*energy) / dayEnergy * source.share);
    part = std::min(part, 100.0);
    tablet.at(v + 1, c + 1) = { num(part), false, false, true, true, false };
    if (outside(part, enorm, true)) {
        tablet.at(v + 1, c + 1).red = true;
        miss = true;
    }
    tablet.at(v + 1, 0).face = true;
    for (const int row : { v, v + 1 }) {
        tablet.rowHeights[row] = PlanMenuTablet::TitleHeight;
        for (const int col : { c, c + 1 })
            tablet.mealHeaders.insert({ row, col }, meal);
    }
    if (miss) {
        tablet.at(0, c).red = true;
        tablet.at(t, c).red = true;
    }
    return v + 2;
}

// The `d`-th planned day: its three columns (the dish, the output, a hidden separator), its caption and
// its meals one under the other.
void layOutDay(PlanMenuTablet& tablet, const TabletSource& source, int d)
{
    const int c = 1 + 3 * d;
    const qint64 day = source.days.at(d).first;
    tablet.columnWidths[c] = PlanMenuTablet::SectionWidth;
    tablet.columnWidths[c + 2] = 0;
    tablet.columnDays.insert(c, day);
    tablet.columnDays.insert(c + 1, day);
    for (const int col : { c, c + 1 })
        tablet.at(0, col).text = source.days.at(d).second;
    tablet.at(0, c).centred = true;
    tablet.at(0, c).face = true;
    tablet.at(0, c).spansTwo = true;
    // The day's energy, to which each meal's share is set.
    double dayEnergy = 0;
    for (const PlannedDish& p : source.planned)
        if (p.day == day && p.energy)
            dayEnergy += *p.energy;
    dayEnergy = round1(dayEnergy);
    int t = 1;
    for (auto m = source.slots.cbegin(); m != source.slots.cend(); ++m)
        t = layOutMeal(tablet, source, t, c, day, m.key(), dayEnergy);
}

} // namespace

std::optional<PlanMenuTablet> PMTablet(Session& session, qint64 menuType, qint64 eaterType)
{
    Database* db = session.db();
    if (!db)
        return std::nullopt;
    TabletSource source;
    if (!readPlannedDishes(*db, menuType, eaterType, source) || !readTabletNorms(*db, menuType, eaterType, source))
        return std::nullopt;
    countSlots(source);
    PlanMenuTablet tablet;
    if (source.days.isEmpty()) {
        tablet.cells.resize(1);
        tablet.cells[0].face = true;
        tablet.rowHeights = { -1 };
        tablet.columnWidths = { PlanMenuTablet::NarrowWidth };
        return tablet;
    }
    sizeTablet(tablet, source);
    for (int d = 0; d < source.days.size(); ++d)
        layOutDay(tablet, source, d);
    return tablet;
}

TabletCellIds ReadTabletCell(const PlanMenuTablet& tablet, int row, int column)
{
    TabletCellIds ids = tablet.cellKeys.value({ row, column });
    if (tablet.columnDays.contains(column))
        ids.day = tablet.columnDays.value(column);
    if (tablet.mealHeaders.contains({ row, column })) {
        ids.meal = tablet.mealHeaders.value({ row, column });
        ids.day = tablet.columnDays.value(column);
        return ids;
    }
    if (row > 0 && ids.meal == 0) {
        for (int r = row - 1; r >= 1; --r) {
            if (tablet.mealHeaders.contains({ r, column })) {
                ids.meal = tablet.mealHeaders.value({ r, column });
                break;
            }
        }
    }
    return ids;
}

std::optional<IngredientsTip> DishIngredients(Session& session, qint64 dish, qint64 eaterType)
{
    Database* db = session.db();
    if (!db)
        return std::nullopt;
    // The portion's output scales the net weights; without a type of eaters they stay per 100 g.
    const QString portion = eaterType != 0 ? u" * o.output1 / 100"_s : QString();
    const QString output = eaterType != 0
        ? u" JOIN output AS o ON o.id_card_recipe = r.id_card_recipes AND o.id_type_eating = ?"_s
        : QString();
    const QString lines = u"r.id_card_recipes = ? AND r.isCard = %1 AND ifnull(r.isVariant, 0) = 0 "
                          "AND ifnull(r.isComment, 0) = 0"_s;
    const QString sql = u"SELECT p.pname, r.netto"_s + portion + u", 0 AS part, r.id FROM recipes AS r"_s + output
        + u" JOIN products AS p ON p.id = r.id_product WHERE "_s + lines.arg(0)
        + u" UNION ALL SELECT c.cname || ' №' || ifnull(c.number, '') || CASE WHEN c.numrec IS NULL THEN '' "
          "ELSE ' (' || c.numrec || ')' END, r.netto"_s
        + portion + u", 1, r.id FROM recipes AS r"_s + output
        + u" JOIN card_recipes AS c ON c.id = r.id_product WHERE "_s + lines.arg(-1) + u" ORDER BY 3, 4"_s;
    QVariantList params;
    for (int i = 0; i < 2; ++i) {
        if (eaterType != 0)
            params.append(eaterType);
        params.append(dish);
    }
    IngredientsTip tip { u"Ингредиенты:"_s, 1 };
    if (!Sql::forEachRow(*db, sql, params, [&](const QSqlQuery& q) {
            const QString line
                = q.value(0).toString() + u" - "_s + num(Rounding::roundEven(q.value(1).toDouble(), 2)) + u" г"_s;
            tip.text += u"\r\n"_s + line;
            // A long line wraps in the tip's width of about 27 characters.
            tip.lines += line.size() <= 27 ? 1 : static_cast<int>(Rounding::roundEven(line.size() / 27.0, 0)) + 1;
        }))
        return std::nullopt;
    return tip;
}

// ---- Changes --------------------------------------------------------------------------------------

TabletSourceKind SourceKind(const TabletCellIds& source)
{
    if (source.planRow != 0)
        return TabletSourceKind::Dish;
    if (source.meal != 0)
        return TabletSourceKind::Meal;
    if (source.day != 0)
        return TabletSourceKind::Day;
    return TabletSourceKind::None;
}

namespace {

const QString RepeatQuestion
    = u"Блюдо включено в План-меню в предыдущие или последующие два дня. Все равно добавить?"_s;

void warn(Session& session, const QString& text, Prompt::Icon icon = Prompt::Icon::Warning)
{
    if (session.prompt)
        session.prompt->message(text, icon);
}

// The question about the dish on the neighbouring days; false when the person declines or the check
// could not run (reported).
bool repetitionAccepted(Session& session, qint64 menuType, qint64 dish, qint64 day, bool noExclusion, qint64 row)
{
    Database& db = *session.db();
    const auto days = FindAdjacentDays(db, menuType, day);
    const auto repeated
        = days ? DishOnAdjacentDays(db, menuType, *days, dish, day, noExclusion, false, row) : std::nullopt;
    if (!repeated) {
        warn(session, u"Не удалось проверить повтор блюда в соседних днях. Блюдо не добавлено."_s);
        return false;
    }
    if (!*repeated || !session.prompt)
        return true;
    return session.prompt->ask(RepeatQuestion, Prompt::Buttons::YesNo, Prompt::Icon::Question, {}, Prompt::Answer::No)
        == Prompt::Answer::Yes;
}

bool insertRow(Database& db, qint64 day, qint64 meal, qint64 dish, qint64* id = nullptr)
{
    if (!Sql::execute(
            db, u"INSERT INTO plan_menu (id_day, id_eating, id_card_recipes) VALUES (?, ?, ?)"_s, { day, meal, dish }))
        return false;
    if (id)
        *id = Sql::lastInsertId(db);
    return true;
}

void reportWriteFailure(Session& session, const Sql::FailureWatch& watch)
{
    warn(session, watch.told(u"Не удалось записать изменение плана-меню. Ничего не изменено."_s));
}

} // namespace

TabletChange PasteCopiedCell(
    Session& session, qint64 menuType, const TabletCellIds& source, const TabletCellIds& target, bool repeatCheck)
{
    TabletChange change;
    Database* db = session.db();
    if (!db)
        return change;
    const Sql::FailureWatch watch(*db);
    // A cell without a planned day (the separator column) has nowhere to put the rows.
    if (target.day == 0) {
        warn(session, u"Невозможно выполнить операцию. Выберите ячейку с блюдом, приемом пищи или плановым днем."_s,
            Prompt::Icon::Information);
        return change;
    }
    const TabletSourceKind kind = SourceKind(source);
    if (kind == TabletSourceKind::None)
        return change;
    const qint64 meal = target.meal != 0 ? target.meal : source.meal;
    if (kind == TabletSourceKind::Dish) {
        // The check is made for the meal the row is written with.
        DishPlacement placement;
        placement.day = target.day;
        placement.card = source.dish;
        placement.meal = meal;
        placement.copyMode = true;
        if (CheckDishInDay(session, placement) != DishInDayAnswer::Allowed)
            return change;
        if (repeatCheck && !repetitionAccepted(session, menuType, source.dish, target.day, true, source.planRow))
            return change;
        qint64 id = 0;
        TransactionGuard transaction(*db);
        if (!transaction.active() || !insertRow(*db, target.day, meal, source.dish, &id) || !transaction.commit()) {
            reportWriteFailure(session, watch);
            return change;
        }
        change.written = true;
        change.planRow = id;
        return change;
    }
    // A meal or a day: every dish of the source, after the target's own.
    QList<QPair<qint64, qint64>> rows;
    const bool read = kind == TabletSourceKind::Meal
        ? Sql::forEachRow(*db,
            u"SELECT id_eating, id_card_recipes FROM plan_menu WHERE id_day = ? AND id_eating = ? ORDER BY id"_s,
            { source.day, source.meal },
            [&](const QSqlQuery& q) {
                rows.append({ meal, q.value(1).toLongLong() });
            })
        : Sql::forEachRow(*db, u"SELECT id_eating, id_card_recipes FROM plan_menu WHERE id_day = ? ORDER BY id"_s,
            { source.day }, [&](const QSqlQuery& q) {
                rows.append({ q.value(0).toLongLong(), q.value(1).toLongLong() });
            });
    if (!read) {
        reportWriteFailure(session, watch);
        return change;
    }
    TransactionGuard transaction(*db);
    bool ok = transaction.active();
    for (const auto& [rowMeal, dish] : rows)
        ok = ok && insertRow(*db, target.day, rowMeal, dish);
    if (!ok || !transaction.commit()) {
        reportWriteFailure(session, watch);
        return change;
    }
    change.written = !rows.isEmpty();
    // The cursor goes to the first dish of the target meal (or day).
    const LookupResult first = kind == TabletSourceKind::Meal
        ? LookupValue(db, u"SELECT id FROM plan_menu WHERE id_day = ? AND id_eating = ? ORDER BY id"_s, u"id"_s,
            { target.day, target.meal })
        : LookupValue(db, u"SELECT id FROM plan_menu WHERE id_day = ? ORDER BY id"_s, u"id"_s, { target.day });
    change.planRow = first.id();
    return change;
}

TabletChange MoveTabletDish(Session& session, qint64 menuType, const TabletCellIds& source, const TabletCellIds& target,
    bool repeatCheck, bool cut)
{
    TabletChange change;
    Database* db = session.db();
    if (!db || source.planRow == 0 || target.day == 0 || target.planRow == source.planRow)
        return change;
    const qint64 meal = target.meal != 0 ? target.meal : source.meal;
    DishPlacement placement;
    placement.day = target.day;
    placement.card = source.dish;
    placement.meal = meal;
    placement.recordId = source.planRow;
    if (CheckDishInDay(session, placement) != DishInDayAnswer::Allowed)
        return change;
    if (repeatCheck && !repetitionAccepted(session, menuType, source.dish, target.day, cut, source.planRow))
        return change;
    const Sql::FailureWatch watch(*db);
    TransactionGuard transaction(*db);
    bool ok = transaction.active();
    if (target.dish != 0 && target.planRow != 0 && target.planRow < source.planRow) {
        // Onto a dish of an earlier row: the moved dish takes that row's place, that dish comes after it.
        auto q = Sql::select(
            *db, u"SELECT id_eating, id_card_recipes, id_day FROM plan_menu WHERE id = ?"_s, { target.planRow });
        ok = ok && q && q->next();
        if (ok) {
            const QVariantList targetRow { q->value(0), q->value(1), q->value(2) };
            ok = Sql::execute(*db,
                     u"UPDATE plan_menu SET id_eating = ?, id_card_recipes = ?, id_day = ? WHERE id = ?"_s,
                     { targetRow.at(0), targetRow.at(1), targetRow.at(2), source.planRow })
                && Sql::execute(*db,
                    u"UPDATE plan_menu SET id_eating = ?, id_card_recipes = ?, id_day = ? WHERE id = ?"_s,
                    { target.meal, source.dish, target.day, target.planRow });
        }
        change.planRow = target.planRow;
    } else {
        ok = ok
            && Sql::execute(*db, u"UPDATE plan_menu SET id_day = ?, id_eating = ? WHERE id = ?"_s,
                { target.day, meal, source.planRow });
        change.planRow = source.planRow;
    }
    if (!ok || !transaction.commit()) {
        reportWriteFailure(session, watch);
        change.planRow = 0;
        return change;
    }
    change.written = true;
    return change;
}

bool PMDeleteCell(Session& session, const TabletCellIds& cell, const QString& cellText)
{
    Database* db = session.db();
    Prompt* prompt = session.prompt;
    if (!db || !prompt)
        return false;
    const bool footer = cellText.contains(u"Суммарный объем"_s) || cellText.contains(u"Калорийность"_s);
    if ((cellText.isEmpty() && cell.dish == 0) || (cell.day == 0 && cell.meal == 0 && cell.dish == 0)
        || (footer && cell.dish == 0) || cell.day == 0) {
        prompt->message(u"Невозможно выполнить операцию. Для удаления выделите ячейку с блюдом, приемом пищи или "
                        "плановым днем."_s,
            Prompt::Icon::Information);
        return false;
    }
    QString question;
    QString sql;
    QVariantList params;
    if (cell.planRow != 0) {
        question = u"Удалить выбранное блюдо?"_s;
        sql = u"DELETE FROM plan_menu WHERE id = ?"_s;
        params = { cell.planRow };
    } else if (cell.meal != 0) {
        question = u"Удалить все блюда из выбранного приема пищи?"_s;
        sql = u"DELETE FROM plan_menu WHERE id_day = ? AND id_eating = ?"_s;
        params = { cell.day, cell.meal };
    } else {
        question = u"Удалить все блюда из выбранного дня?"_s;
        sql = u"DELETE FROM plan_menu WHERE id_day = ?"_s;
        params = { cell.day };
    }
    if (prompt->ask(question, Prompt::Buttons::YesNo, Prompt::Icon::Question, {}, Prompt::Answer::No)
        != Prompt::Answer::Yes) {
        prompt->status(u"Отменено пользователем"_s);
        return false;
    }
    const Sql::FailureWatch watch(*db);
    TransactionGuard transaction(*db);
    if (!transaction.active() || !Sql::execute(*db, sql, params) || !transaction.commit()) {
        prompt->message(
            watch.told(u"Не удалось удалить блюда из плана-меню. Ничего не удалено."_s), Prompt::Icon::Warning);
        return false;
    }
    prompt->status(u"Удаление выполнено"_s);
    return true;
}
