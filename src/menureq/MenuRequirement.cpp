/*
 * Turns a day menu or a saved menu-requirement into a working copy, and a working copy back into a
 * saved menu-requirement. A computed copy gets its lines by expanding each dish for each type of
 * eaters; a loaded one takes the saved lines as they are. Both land in the same scratch tables
 * under a new IDM1, which is the key the saving later reads them by. The steps share no state in
 * memory: what passes between them is the IDM1 and the rows. Each of the three works inside a
 * transaction guard and returns nullopt on failure before its commit.
 */
#include "menureq/MenuRequirement.h"

#include "common/ColumnRanges.h"
#include "common/Prompt.h"
#include "common/Rounding.h"
#include "nutrition/QuantityRounding.h"
#include "nutrition/RecipeExpansion.h"
#include "nutrition/Season.h"
#include "runstate/Session.h"
#include "runstate/StartupSettings.h"
#include "sql/Database.h"
#include "sql/InfSwitch.h"
#include "sql/MenuTypeComposition.h"
#include "sql/Sql.h"
#include "sql/SqlRows.h"
#include "store/LotBalances.h"

#include <QHash>
#include <QLoggingCategory>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>
#include <vector>

Q_LOGGING_CATEGORY(lcMenuReq, "edokron.menureq")

namespace {

const QString kBuilding = QStringLiteral("Идет расчет данных для меню-требования...");
const QString kBuildingWait = QStringLiteral("Идет расчет данных для меню-требования... Подождите...");

// The defaults are used as they stand for a product that productRules did not find: 3 digits and a
// factor of 1, so its quantities are not converted.
struct ProductRule {
    int digits = 3;
    // The unit's grams as a whole number; 0 when the unit has no weight.
    double factor = 1;
};

// Digits and unit factor of `products`: digits rule_okr - 1, 3 for an unset rule.
std::optional<QHash<qint64, ProductRule>> productRules(Database& db, const QList<qint64>& products)
{
    QHash<qint64, ProductRule> rules;
    // Straight from the engine, the day's products only, a few hundred to a read.
    constexpr qsizetype kIdsPerRead = 500;
    // 1200 products are read as 500, 500 and 200; an empty list makes no read and gives empty
    // rules.
    for (qsizetype i = 0; i < products.size(); i += kIdsPerRead) {
        QVariantList params;
        const QString marks = Sql::idMarks(products.mid(i, kIdsPerRead), params);
        const bool read = Sql::forEachRawRow(db,
            QStringLiteral("SELECT p.id, p.rule_okr, e.koef FROM products p LEFT JOIN ed_izmer e ON e.id = "
                           "p.id_ed_izmer WHERE p.id IN (%1)")
                .arg(marks),
            params, [&](const Sql::RowReader& row) {
                const int rule = row.value(1).toInt();
                // A rule_okr of 3 gives 2 digits, 1 gives whole numbers, and null or 0 gives 3
                // digits. A missing koef counts as 1, while a koef of 0.4 rounds to 0 and so marks
                // a unit that cannot hold a quantity.
                rules.insert(row.int64(0),
                    { rule > 0 ? rule - 1 : 3, row.isNull(2) ? 1 : Rounding::roundEven(row.value(2).toDouble(), 0) });
            });
        if (!read)
            return std::nullopt;
    }
    return rules;
}

// The stock of `products` in their own unit at `date` (grams rounded to whole grams first): only the
// lots of the requirement's products are read, however large the store.
std::optional<QHash<qint64, double>> productStock(
    Database& db, const QDate& date, std::optional<qint64> store, qint64 excludedExpense, const QList<qint64>& products)
{
    if (products.isEmpty())
        return QHash<qint64, double>();
    LotBalanceOptions options;
    options.date = date;
    options.store = store;
    options.products = products;
    options.stockedLotsOnly = true;
    // An id of 0 means there is no expense document. A real one is left out because the
    // requirement's own issue would otherwise lower the very stock its need is compared with.
    if (excludedExpense > 0)
        options.excludedExpenseDocument = excludedExpense;
    const auto stock = LotBalances(db).products(options, 0);
    if (!stock)
        return std::nullopt;
    QHash<qint64, double> out;
    // A product without a quantity in its own unit is kept as 0. One the lots do not mention is
    // absent from the hash, so the callers read it with a default of 0.
    for (const ProductStock& p : *stock)
        out.insert(p.productId, p.ownUnit.value_or(0));
    return out;
}

// The copy number: one more than the greatest in MENUTR1.
std::optional<qint64> nextCopyNumber(Database& db)
{
    const LookupResult max = LookupValue(&db, QStringLiteral("SELECT max(nk) AS k FROM menutr1"), QStringLiteral("k"));
    if (max.failed())
        return std::nullopt;
    // max() over an empty table gives one row holding null, not no row; with the fallback of 0 the
    // first copy gets number 1.
    return max.id(0) + 1;
}

// Adds the head and the link of a copy; the new IDM1, or nullopt.
std::optional<qint64> addCopy(Database& db, const QVariant& date, const QVariant& cost, bool status,
    const QVariant& expense, const QVariant& number, qint64 dayMenu, qint64 store)
{
    // The number is taken and used inside the caller's transaction. The same date is written to
    // both date and date_m.
    const auto nk = nextCopyNumber(db);
    if (!nk
        || !Sql::execute(db,
            QStringLiteral("INSERT INTO menutr1 (date, stoim, status, id_ex, nom_m, date_m, nk) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            { date, cost, Sql::boolValue(status), expense, number, date, *nk }))
        return std::nullopt;
    // Read before the link is inserted, since that insert produces a newer id of its own.
    const qint64 workId = Sql::lastInsertId(db);
    if (!Sql::execute(db, QStringLiteral("INSERT INTO menutm1 (IDM1, ID_day_menu, IDSkl) VALUES (?, ?, ?)"),
            { workId, dayMenu, store }))
        return std::nullopt;
    return workId;
}

// The columns of a saved line as the saving writes them from a working line, read from either table.
const QString kSavedColumns = QStringLiteral("id_product, id_type_eating, %1, id_card, kol, kolv, kolN, kolNv, output");
// Must equal the number of names in kSavedColumns: storedLines reads this many values from every
// row. A column added to the saved lines belongs here, in kSavedColumns and in the insert of
// SaveMenuRequirement, or a change in it would go unnoticed.
constexpr int kSavedColumnCount = 9;

// A stored value told apart by its type: a null, a whole number or a real (kind 0, 1, 2); anything
// else (a text, a blob) is kind 3 and never taken for another value.
struct StoredValue {
    int kind = 0;
    qint64 whole = 0;
    double real = 0;
    // Stricter than a comparison of numbers: whole 1 and real 1.0 differ by kind, and 0.0 and -0.0
    // differ by sign. A value of kind 3 is not even equal to itself, so a line holding one is
    // written again.
    bool operator==(const StoredValue& o) const
    {
        return kind == o.kind && kind != 3 && whole == o.whole && real == o.real
            && std::signbit(real) == std::signbit(o.real);
    }
};

// The lines of a table, in the order `from` gives, each value as stored.
std::optional<std::vector<StoredValue>> storedLines(
    Database& db, const QString& eating, const QString& from, const QVariantList& params)
{
    // The lines are laid end to end without separators: two lines make 18 values. As every line
    // adds the same count, vectors of equal length mean equal numbers of lines.
    std::vector<StoredValue> values;
    const bool read = Sql::forEachRawRow(
        db, QStringLiteral("SELECT ") + kSavedColumns.arg(eating) + from, params, [&](const Sql::RowReader& row) {
            for (int i = 0; i < kSavedColumnCount; ++i) {
                StoredValue v;
                // Null and integer are tested before number, so kind 2 gets just what neither of
                // them claimed.
                if (row.isNull(i))
                    v.kind = 0;
                else if (row.isInteger(i))
                    v = { 1, row.int64(i), 0 };
                else if (const auto number = row.number(i))
                    v = { 2, 0, *number };
                else
                    v.kind = 3;
                values.push_back(v);
            }
        });
    if (!read)
        return std::nullopt;
    return values;
}

// Whether menu-requirement `id` holds the lines the saving would write from working copy `workId`:
// the same number, in the same order, each value of the same type and value (the tables' columns
// take values alike, so the same values would be stored again). nullopt when they cannot be read.
std::optional<bool> sameSavedLines(Database& db, qint64 id, qint64 workId, bool byMeals)
{
    const auto saved = storedLines(
        db, QStringLiteral("id_eating"), QStringLiteral(" FROM menutr_point WHERE IDM = ? ORDER BY IDMP"), { id });
    if (!saved)
        return std::nullopt;
    // With nothing saved there is nothing to keep, so the working lines are not read. A head that
    // was just inserted ends here too.
    if (saved->empty())
        return false;
    // When the menu is arranged by dish categories the CASE gives null for the meal, exactly as
    // the saving writes it; comparing the raw id_eating would report a difference the save does
    // not make. The mark in the CASE comes before the one in WHERE, hence the order of the
    // parameters.
    const auto working = storedLines(db, QStringLiteral("CASE WHEN ? THEN id_eating END"),
        QStringLiteral(" FROM menutr_point1 WHERE IDM1 = ? ORDER BY IDMP1"), { byMeals ? 1 : 0, workId });
    if (!working)
        return std::nullopt;
    return *working == *saved;
}

} // namespace

std::optional<MenuReqCopy> ComputeMenuRequirement(Session& session, qint64 dayMenu)
{
    // Needs a session with an open database, as the pointer is dereferenced unchecked.
    return ComputeMenuRequirement(session, *session.db(), dayMenu);
}

// The head and link are written first because every line carries their IDM1. The dishes are then
// expanded, the rounding rules and stock read for the products found, and all lines inserted in
// one go. The database may be another than the session's, which then supplies just the prompt, the
// settings and the seeding flag.
std::optional<MenuReqCopy> ComputeMenuRequirement(Session& session, Database& db, qint64 dayMenu)
{
    // Silent while a database is being seeded and when the session has no prompt.
    auto status = [&](const QString& text) {
        if (!session.databaseLife.SeedingDatabase && session.prompt)
            session.prompt->status(text);
    };
    status(kBuilding);
    // RemakeMenuRequirement calls this while holding a guard on the same database, so the guards
    // have to nest.
    TransactionGuard guard(db);
    if (!guard.active())
        return std::nullopt;
    const std::optional<bool> seasonal = SeasonalLossesEnabled(db);
    auto head = Sql::select(
        db, QStringLiteral("SELECT d.ddate, d.\"SUM\", d.nom FROM day_menu d WHERE d.id = ?"), { dayMenu });
    const auto composition = ReadDayMenuComposition(&db, dayMenu);
    if (!seasonal || !head || !composition)
        return std::nullopt;
    QVariant date, cost, number;
    MenuReqCopy copy;
    copy.dayMenuId = dayMenu;
    copy.justBuilt = true;
    copy.composition = *composition;
    // A day menu without a row leaves these values null, and the copy is still made; its null date
    // then gives every line a stock of 0.
    if (head->next()) {
        date = head->value(0);
        cost = head->value(1);
        number = head->value(2);
    }
    // A new copy starts as a draft with no expense and no store; RemakeMenuRequirement puts the
    // saved expense and status in afterwards.
    const auto workId = addCopy(db, date, cost, false, 0, number, dayMenu, 0);
    if (!workId)
        return std::nullopt;
    copy.workId = *workId;
    status(kBuildingWait);

    // If the day already has an approved menu-requirement, its expense has taken these products
    // out of stock. The id goes into the returned copy, to be left out of the stock below, and not
    // into the copy's head. Of several approved ones the lowest IDM counts.
    const LookupResult approvedExpense = LookupValue(&db,
        QStringLiteral("SELECT r.id_ex FROM menutr r JOIN menutm m ON m.IDM = r.IDM "
                       "WHERE m.ID_day_menu = ? AND r.status <> 0 ORDER BY r.IDM"),
        QStringLiteral("id_ex"), { dayMenu });
    if (approvedExpense.failed())
        return std::nullopt;
    if (!approvedExpense.noRow())
        copy.expenseId = approvedExpense.id(0);

    const QDate day = Sql::toDate(date);
    std::optional<SeasonLosses> losses;
    if (*seasonal)
        losses = SeasonLosses::load(db);
    // Tells a failed load from losses that are switched off: a build without the losses would look
    // complete but hold wrong gross quantities.
    if (*seasonal && !losses)
        return std::nullopt;

    struct DishRow {
        qint64 dish, eating, type;
        qint64 eaters;
    };
    // One row per dish, meal and type of eaters. The same dish entered twice at one meal for 20
    // and 15 eaters becomes a single row for 35, and groups without eaters are dropped.
    QList<DishRow> rows;
    if (!Sql::forEachRow(db,
            QStringLiteral("SELECT d.id_card_recipe, d.id_eating, q.id_type_eating, sum(q.quantity) AS s "
                           "FROM day_menu_point d JOIN quantity_eating q ON q.id_day_menu_point = d.id "
                           "WHERE d.id_day_menu = ? GROUP BY q.id_type_eating, d.id_eating, d.id_card_recipe "
                           "HAVING sum(q.quantity) > 0 ORDER BY q.id_type_eating, d.id_eating, d.id_card_recipe"),
            { dayMenu }, [&](const QSqlQuery& q) {
                rows.append({ q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(),
                    q.value(3).toLongLong() });
            }))
        return std::nullopt;

    const int precision = session.settings ? StartupSettings::roundingDigits(*session.settings) : 3;
    const bool byMeals = MenuReqByMeals(copy.composition);
    RecipeExpansion expansion(db, session.prompt);
    // The dishes are expanded first, so that the rules and the stock are read for their products only.
    std::vector<CardProductsResult> expanded;
    // Runs parallel to rows: expanded[i] belongs to rows[i], and the loop that makes the lines
    // depends on it. Every row must therefore add exactly one entry or end the build.
    expanded.reserve(static_cast<size_t>(rows.size()));
    QList<qint64> lineProducts;
    QSet<qint64> seen;
    int shown = 0;
    for (const DishRow& row : rows) {
        status(++shown % 2 ? kBuildingWait : kBuilding);
        auto products = expansion.CardProducts(row.dish, row.type, double(row.eaters));
        if (!products)
            return std::nullopt;
        // A product met in several dishes is listed once, so its rule and stock are read once.
        for (const CardProductSum& p : products->summary)
            if (!seen.contains(p.id)) {
                seen.insert(p.id);
                lineProducts << p.id;
            }
        expanded.push_back(std::move(*products));
    }
    const auto rules = productRules(db, lineProducts);
    if (!rules)
        return std::nullopt;
    struct Line {
        QVariantList values;
        qint64 product = 0;
        int digits = 0;
    };
    QList<Line> lines;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const DishRow& row = rows[i];
        const CardProductsResult* products = &expanded[static_cast<size_t>(i)];
        const double s = double(row.eaters);
        for (const CardProductSum& p : products->summary) {
            const ProductRule rule = rules->value(p.id, ProductRule {});
            // The seasonal losses change the gross quantity alone; the net one is taken from the
            // recipe as it is.
            const double q = losses ? losses->quantity(day, p.id, p.ww) : p.ww;
            QVariant kolv, kolNv;
            // A unit without weight cannot hold a quantity: the lines keep their grams per portion only.
            if (rule.factor != 0) {
                // The total for all eaters is worked out from the unrounded portion, so the
                // portion's rounding is not multiplied. For 30 eaters at 50 grams and a factor of
                // 1000 it is 30 * 50 / 1000 = 1.5 before rounding, while the line's kol stays in
                // grams at 50.
                kolv = RoundQty(s * q / rule.factor, rule.digits, precision);
                kolNv = RoundQty(s * p.nn / rule.factor, rule.digits, precision);
            }
            // These ten values follow the column order of the insert below; the eleventh, ost, is
            // added once the stock is known. By dish categories the meal is stored as null.
            lines.append({ { p.id, row.type, byMeals ? QVariant(row.eating) : QVariant(), row.dish,
                               RoundQty(q, rule.digits, precision), RoundQty(p.nn, rule.digits, precision), kolv, kolNv,
                               Rounding::roundEven(products->output, 0), copy.workId },
                p.id, rule.digits });
        }
    }
    // The stock is taken over every store. Without a valid date there is no day to take it at, so
    // an empty hash stands in, which is not the same as a failed read.
    const auto stock = day.isValid() ? productStock(db, day, std::nullopt, copy.expenseId, lineProducts)
                                     : std::optional<QHash<qint64, double>>(QHash<qint64, double>());
    if (!stock)
        return std::nullopt;
    QVariantList values;
    values.reserve(lines.size() * 11);
    // Ten values of the line and its stock make the 11 that insertRows expects per row; 40 lines
    // give 440. The stock is rounded to the product's own digits, like the quantities beside it.
    for (const Line& line : std::as_const(lines))
        values << line.values << Rounding::roundEven(stock->value(line.product, 0), line.digits);
    if (!Sql::insertRows(db,
            QStringLiteral(
                "INSERT INTO menutr_point1 (id_product, id_type_eating, id_eating, id_card, kol, kolN, kolv, "
                "kolNv, output, IDM1, ost) VALUES "),
            11, values)) {
        qCWarning(lcMenuReq) << "the menu-requirement's lines were not written";
        return std::nullopt;
    }
    if (!guard.commit())
        return std::nullopt;
    return copy;
}

// Computes the copy anew from the day menu but keeps the saved menu-requirement's expense and
// approval. The outer guard spans both the build and the relinking, so a copy without its link is
// not committed.
std::optional<MenuReqCopy> RemakeMenuRequirement(Session& session, qint64 dayMenu, qint64 menuReqId)
{
    Database& db = *session.db();
    TransactionGuard guard(db);
    if (!guard.active())
        return std::nullopt;
    // The menu-requirement must belong to this day menu; if it does not, nothing is replaced and
    // the result is an ordinary new copy with no menuReqId.
    auto saved = Sql::select(db,
        QStringLiteral("SELECT r.id_ex, r.status FROM menutr r WHERE r.IDM = ? AND EXISTS (SELECT 1 FROM menutm m "
                       "WHERE m.IDM = r.IDM AND m.ID_day_menu = ?)"),
        { menuReqId, dayMenu });
    if (!saved)
        return std::nullopt;
    const bool replaces = saved->next();
    const QVariant expense = replaces ? saved->value(0) : QVariant();
    const bool approved = replaces && Sql::toBool(saved->value(1));
    auto copy = ComputeMenuRequirement(session, db, dayMenu);
    if (!copy)
        return std::nullopt;
    if (replaces) {
        // Without the link the copy's expense would make a second document beside the posted one,
        // and the day would be issued twice.
        if (!Sql::execute(db, QStringLiteral("UPDATE menutr1 SET id_ex = ?, status = ? WHERE IDM1 = ?"),
                { expense, Sql::boolValue(approved), copy->workId }))
            return std::nullopt;
        copy->menuReqId = menuReqId;
    }
    if (!guard.commit())
        return std::nullopt;
    return copy;
}

// The saved quantities are copied, not computed again, so later changes to recipes or eaters do
// not show in them; just the stock is read afresh.
std::optional<MenuReqCopy> LoadMenuRequirement(Session& session, qint64 dayMenu, qint64 menuReqId, bool withStock)
{
    Database& db = *session.db();
    if (session.prompt)
        session.prompt->status(QStringLiteral("Идет заполнение меню-требования..."));
    TransactionGuard guard(db);
    if (!guard.active())
        return std::nullopt;
    // With several links the one with the lowest IDTM gives the store, the same one
    // SaveMenuRequirement updates. When no row matches, the head gets null values, draft status
    // and store 0.
    auto source = Sql::select(db,
        QStringLiteral("SELECT r.STOIM, r.status, r.id_ex, r.nom_m, ifnull(m.IDSkl, 0) FROM menutr r "
                       "JOIN menutm m ON m.IDM = r.IDM WHERE m.ID_day_menu = ? AND r.IDM = ? ORDER BY m.IDTM"),
        { dayMenu, menuReqId });
    auto menu = Sql::select(db, QStringLiteral("SELECT d.ddate, d.nom FROM day_menu d WHERE d.id = ?"), { dayMenu });
    const auto composition = ReadDayMenuComposition(&db, dayMenu);
    if (!source || !menu || !composition)
        return std::nullopt;
    MenuReqCopy copy;
    copy.menuReqId = menuReqId;
    copy.dayMenuId = dayMenu;
    copy.composition = *composition;
    QVariant date, nom;
    if (menu->next()) {
        date = menu->value(0);
        nom = menu->value(1);
    }
    QVariant cost, expense, number;
    bool approved = false;
    qint64 store = 0;
    if (source->next()) {
        cost = source->value(0);
        approved = Sql::toBool(source->value(1));
        expense = source->value(2);
        number = source->value(3);
        store = source->value(4).toLongLong();
    }
    const auto workId = addCopy(db, date, cost, approved, expense, number, dayMenu, store);
    if (!workId)
        return std::nullopt;
    copy.workId = *workId;
    const LookupResult own
        = LookupValue(&db, QStringLiteral("SELECT id_ex FROM menutr WHERE nom_m = ? AND status <> 0 ORDER BY IDM"),
            QStringLiteral("id_ex"), { nom });
    if (own.failed())
        return std::nullopt;
    if (!own.noRow())
        copy.expenseId = own.id(0);
    const QDate day = Sql::toDate(date);
    QList<qint64> products;
    // Without withStock both this read and that of the lots are skipped, and every line gets a
    // stock of 0.
    if (day.isValid() && withStock
        && !Sql::forEachRow(db, QStringLiteral("SELECT DISTINCT id_product FROM menutr_point WHERE IDM = ?"),
            { menuReqId }, [&](const QSqlQuery& q) { products << q.value(0).toLongLong(); }))
        return std::nullopt;
    // A store of 0 means none was chosen, so the lots of every store count.
    const auto stock = day.isValid() && withStock
        ? productStock(db, day, store > 0 ? std::optional<qint64>(store) : std::nullopt, copy.expenseId, products)
        : std::optional<QHash<qint64, double>>(QHash<qint64, double>());
    if (!stock)
        return std::nullopt;
    QVariantList lines;
    // The order by IDMP has to be kept: sameSavedLines compares the copy with the saved lines
    // position by position. A net quantity saved as null becomes 0 in the copy and so counts as a
    // difference there.
    const bool read = Sql::forEachRow(db,
        QStringLiteral("SELECT id_product, id_type_eating, id_eating, id_card, kol, kolv, output, ifnull(kolN, 0), "
                       "ifnull(kolNv, 0) FROM menutr_point WHERE IDM = ? ORDER BY IDMP"),
        { menuReqId }, [&](const QSqlQuery& q) {
            // Nine columns as selected, then the copy's id and the stock, fill the 11 columns of
            // the insert. The select lists kolv and output before kolN, unlike the order
            // ComputeMenuRequirement uses, so the two inserts are not interchangeable.
            for (int i = 0; i < 9; ++i)
                lines << q.value(i);
            lines << copy.workId << stock->value(q.value(0).toLongLong(), 0);
        });
    const bool written = read
        && Sql::insertRows(db,
            QStringLiteral(
                "INSERT INTO menutr_point1 (id_product, id_type_eating, id_eating, id_card, kol, kolv, output, "
                "kolN, kolNv, IDM1, ost) VALUES "),
            11, lines);
    if (read && !written)
        qCWarning(lcMenuReq) << "the menu-requirement's lines were not copied";
    if (!read || !written || !guard.commit())
        return std::nullopt;
    return copy;
}

// Sets `refusal` just when the amount does not fit the column. A failed update also returns false
// but leaves the text alone, which lets the caller tell the two apart.
bool StoreMenuReqCost(Database& db, qint64 menuReqId, double cost, QString& refusal)
{
    // A price near the money cap for many eaters works out money past it, whichever way it is priced.
    if (const std::optional<QString> refused = ColumnRanges::refuseComputed(
            QStringLiteral("menutr"), QStringLiteral("STOIM"), QStringLiteral("Сумма"), cost)) {
        qCWarning(lcMenuReq) << "the money of menu-requirement" << menuReqId << "refused:" << *refused;
        refusal = *refused;
        return false;
    }
    return Sql::execute(db, QStringLiteral("UPDATE menutr SET STOIM = ? WHERE IDM = ?"), { cost, menuReqId });
}

// Writes the head, money, statuses, link, lines and day menu's status in one transaction. The
// returned id differs from the requested one when a new head had to be inserted.
std::optional<qint64> SaveMenuRequirement(Database& db, const MenuReqSaveRequest& r, QString& refusal)
{
    TransactionGuard guard(db);
    if (!guard.active())
        return std::nullopt;
    auto wc = Sql::select(
        db, QStringLiteral("SELECT date, id_ex, nom_m, date_m FROM menutr1 WHERE IDM1 = ?"), { r.workId });
    if (!wc)
        return std::nullopt;
    QVariant date, expense, number, menuDate;
    if (wc->next()) {
        date = wc->value(0);
        expense = wc->value(1);
        number = wc->value(2);
        menuDate = wc->value(3);
    }
    const auto existing = CountRows(&db,
        QStringLiteral("SELECT 1 FROM menutr WHERE IDM = ? AND EXISTS (SELECT 1 FROM menutm WHERE ID_day_menu = ?)"),
        { r.menuReqId, r.dayMenuId });
    if (!existing)
        return std::nullopt;
    qint64 id = r.menuReqId;
    const int status = Sql::boolValue(r.approved);
    bool ok = true;
    if (*existing > 0) {
        // With keepStatuses the stored status is not touched, and a new head starts as a draft.
        // The date column is written at insertion alone; an update changes date_m.
        ok = r.keepStatuses
            ? Sql::execute(db, QStringLiteral("UPDATE menutr SET id_ex = ?, nom_m = ?, date_m = ? WHERE IDM = ?"),
                { expense, number, menuDate, id })
            : Sql::execute(db,
                QStringLiteral("UPDATE menutr SET status = ?, id_ex = ?, nom_m = ?, "
                               "date_m = ? WHERE IDM = ?"),
                { status, expense, number, menuDate, id });
    } else {
        ok = Sql::execute(db,
            QStringLiteral("INSERT INTO menutr (date, status, id_ex, nom_m, date_m) VALUES (?, ?, ?, ?, ?)"),
            { date, r.keepStatuses ? 0 : status, expense, number, menuDate });
        id = Sql::lastInsertId(db);
    }
    // The money goes through its door like every other write of it; a refusal rolls the save back.
    if (!ok || !StoreMenuReqCost(db, id, r.cost, refusal))
        return std::nullopt;

    if (!r.keepStatuses) {
        if (r.approved) {
            // One approved menu-requirement per day menu: the others and their expenses become drafts.
            ok = Sql::execute(db,
                     QStringLiteral("UPDATE expence_docum SET status = 0 WHERE id IN (SELECT r.id_ex FROM menutr r "
                                    "JOIN menutm m ON m.IDM = r.IDM WHERE m.ID_day_menu = ? AND r.IDM <> ?)"),
                     { r.dayMenuId, id })
                && Sql::execute(db,
                    QStringLiteral("UPDATE menutr SET status = 0 WHERE IDM IN (SELECT IDM FROM menutm "
                                   "WHERE ID_day_menu = ? AND IDM <> ?)"),
                    { r.dayMenuId, id });
        } else if (expense.toLongLong() != 0) {
            // A draft must not leave its own expense posted. A null or 0 id_ex means there is no
            // document to change.
            ok = Sql::execute(db, QStringLiteral("UPDATE expence_docum SET status = 0 WHERE id = ?"), { expense });
        }
    }
    // A negative store is saved as 0, no store.
    const qint64 store = r.store < 0 ? 0 : r.store;
    const auto linked = CountRows(&db, QStringLiteral("SELECT 1 FROM menutm WHERE IDM = ?"), { id });
    if (!ok || !linked)
        return std::nullopt;
    if (*linked == 0) {
        // A head without a link takes its day menu from the working copy's link, and null if that
        // copy has none.
        const LookupResult day = LookupValue(&db, QStringLiteral("SELECT ID_day_menu FROM menutm1 WHERE IDM1 = ?"),
            QStringLiteral("ID_day_menu"), { r.workId });
        if (day.failed())
            return std::nullopt;
        ok = Sql::execute(db, QStringLiteral("INSERT INTO menutm (IDM, ID_day_menu, IDSkl) VALUES (?, ?, ?)"),
            { id, day.hasValue() ? day.value() : QVariant(), store });
    } else {
        // Just the first link is changed, the one LoadMenuRequirement reads the store from.
        ok = Sql::execute(db,
            QStringLiteral("UPDATE menutm SET IDSkl = ? WHERE IDTM = (SELECT min(IDTM) FROM menutm WHERE IDM = ?)"),
            { store, id });
    }
    if (!ok)
        return std::nullopt;
    // Every working line is saved as a line of its own, two lines of one key included. Lines saved
    // already as they stand (the copy saved, then expensed) are kept.
    const auto same
        = r.linesSaved && id == r.menuReqId ? std::optional<bool>(true) : sameSavedLines(db, id, r.workId, r.byMeals);
    if (!same)
        return std::nullopt;
    // Inserting in the order of IDMP1 gives the saved lines the copy's order, without which the
    // next comparison would find equal lines different. The delete comes first, or the old lines
    // would stay beside the new.
    ok = *same
        || (Sql::execute(db, QStringLiteral("DELETE FROM menutr_point WHERE IDM = ?"), { id })
            && Sql::execute(db,
                QStringLiteral(
                    "INSERT INTO menutr_point (id_product, id_type_eating, id_eating, id_card, kol, kolv, kolN, "
                    "kolNv, output, IDM) SELECT id_product, id_type_eating, CASE WHEN ? THEN id_eating END, "
                    "id_card, kol, kolv, kolN, kolNv, output, ? FROM menutr_point1 WHERE IDM1 = ? ORDER BY IDMP1"),
                { r.byMeals ? 1 : 0, id, r.workId }));
    if (!ok)
        return std::nullopt;

    if (!r.keepStatuses && r.updateDayMenu) {
        const auto dayStatus = LookupValue(
            &db, QStringLiteral("SELECT status FROM day_menu WHERE id = ?"), QStringLiteral("status"), { r.dayMenuId });
        if (dayStatus.failed())
            return std::nullopt;
        // A draft day menu, or an approved requirement, takes the new status directly. What
        // remains is an approved day menu whose requirement is being saved as a draft.
        bool setIt = !Sql::toBool(dayStatus.value()) || r.approved;
        if (!setIt) {
            // An approved day menu stays approved while another of its menu-requirements holds it.
            QList<std::pair<bool, QVariant>> pairs;
            if (!Sql::forEachRow(db,
                    QStringLiteral("SELECT DISTINCT r.status, r.id_ex FROM menutr r JOIN menutm m ON m.IDM = r.IDM "
                                   "WHERE m.ID_day_menu = ? AND r.IDM <> ?"),
                    { r.dayMenuId, id }, [&](const QSqlQuery& q) {
                        pairs.append({ Sql::toBool(q.value(0)), q.value(1) });
                    }))
                return std::nullopt;
            setIt = true;
            if (pairs.size() > 1) {
                const std::optional<bool> storeOn = InfSwitch(&db, QStringLiteral("VestSkl"));
                if (!storeOn)
                    return std::nullopt;
                for (const auto& [approved, expenseId] : pairs) {
                    if (!approved)
                        continue;
                    // With the VestSkl switch off, approval alone is enough to hold the day menu.
                    // With it on, the expense counts as well: one whose status is 0 does not hold
                    // it and the search goes on, while one with no status to be found does.
                    if (!*storeOn) {
                        setIt = false;
                        break;
                    }
                    const LookupResult posted
                        = LookupValue(&db, QStringLiteral("SELECT status FROM expence_docum WHERE id = ?"),
                            QStringLiteral("status"), { expenseId });
                    if (posted.failed())
                        return std::nullopt;
                    if (!posted.hasValue() || Sql::toBool(posted.value())) {
                        setIt = false;
                        break;
                    }
                }
            }
        }
        if (setIt
            && !Sql::execute(
                db, QStringLiteral("UPDATE day_menu SET status = ? WHERE id = ?"), { status, r.dayMenuId }))
            return std::nullopt;
    }
    if (!guard.commit())
        return std::nullopt;
    // Reached after the commit, so the caller does not get the id of a head that was rolled back.
    return id;
}
