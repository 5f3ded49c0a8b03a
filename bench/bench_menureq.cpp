// The menu-requirement and its expense on a generated store of 100,000 lots over 2,000 products
// (EDOKRON_BENCH_LOTS for another number), with 40 dishes of 8 products each and 5 types of eaters; the lots'
// prices run to tenths of a kopeck (a lot in 40 keeps an amount of its own), so that most lines' quantity x
// price rounds, and ten days of expensed menu-requirements before a month of them draw on the lots the month
// empties: the line that empties a lot takes other money than its own quantity x price. Their day menus are
// priced at the lots, as the day menu's dialog makes them with store accounting on, so that saving or
// re-posting a menu-requirement works out and stores its money.
//  - BM_MenuReqBuildSaveExpense: a day menu of the 40 dishes for 500 eaters (100 of each type), priced at the lots as
//    the others, built into a working copy, then saved and expensed from the lots in one action, as the window's save
//    answered to perform the expense does it (one transaction after the build's), the save storing the
//    menu-requirement's money. Goal: under 150 ms, however large the store (its stock column reads the lots of the
//    day's products only), and no more than 1.2 times its floor: the day menu's dishes, their recipes' products and
//    outputs read once each and expanded in memory to the products' needs; the later lines summed by lot, the sale-by
//    dates of the products' lots, their stocked lots from the running totals (each read once), the stock summed and the
//    needs issued earliest sale-by first; the prices of the lots issued from read once for the document's total by the
//    lots' money rule (the expense is a draft: each line of a document not posted takes its own quantity x price); the
//    menu-requirement's money from these in memory: the issued lines' amounts, and what no lot gives of a need (its
//    grams less its issued lines', to the product's digits) at the product's latest delivery price, read plainly for
//    the products still short (many needs of the month's emptied lots are short): for each, one statement over the
//    running totals' lots through their index of counted lots by product and day, newest day first, stopped at the
//    first lot of a day before the last delivery day on or before the day, the highest cost over the grams of the lot's
//    own unit (the units read once) among that day's lots; then the rows the build leaves written, its money in the
//    saved menu-requirement's head, by prepared inserts through SQLite's own statements, but for the saved
//    menu-requirement's lines, copied from its working copy's by one INSERT … SELECT as the save copies them (no line
//    goes through the program: the least a copy can take). Its stock, needs, issued lines, saved lines and total are
//    checked to be the build's and the expense's, its money to be the saved menu-requirement's cost to the kopeck
//    (money; short_needs: the needs priced short). Both start from the same file (the rows either wrote removed outside
//    the timings), so neither deletes what the other wrote.
//  - BM_MenuReqSheetOpen: the window's opening on such a copy: the stock of its lines, the product
//    list, the three grids and the total. Goal: under 150 ms.
//  - BM_MenuReqCellEdit: the total of one product in one dish for all eaters changed in the
//    cell's card and saved, then the window's recount (product list, the edited product's rows of the
//    grid and the grid's totals, panel, and the total with the edited product's money priced again; the
//    stock stays as the modal card found it). Goal: under 20 ms.
//  - BM_RepostMonth/0: a month of daily approved menu-requirements with executed expenses re-posted
//    from its first day, nothing changed since it was posted. Goal: under 1 s and no more than 1.5
//    times its floor, taken in turn. The floor reads plainly, once each, the month's menu-requirements with
//    their documents and days, the types of eaters their day menus serve, their lines (summed in memory per
//    type of eaters and product), the types, products (units and digits) and units, the lots of their
//    products still stocked at the end (the running totals through their covering index of stocked lots by
//    product, each lot's sale-by date, price and own amount from its row by id), the posted lines dated from
//    the first day on, and by id the lots those lines name that are empty at the end (no other lot can give
//    on a day from the first on); it issues each day's needs from each product's own lots in issue order until
//    the need is met, compares the issue with the stored lines and heads, checks the lots to end each day at
//    zero or above, and works out and writes every document's total by the lots' money rule (each line its
//    quantity x price, the line that empties a lot what remains of the lot's amount after every line before
//    it, for which the lines before the first day of the lots the month empties are read by lot), and each
//    menu-requirement's money from these in memory: its document's lines' amounts by that rule, and what no
//    lot gives of a need (its grams less the grams its document's lines issued for its type of eaters and
//    product, to the product's digits) at the product's latest delivery price at the day, read plainly as
//    BM_MenuReqBuildSaveExpense's floor reads it, for the products still short that day; it writes the
//    totals and each menu-requirement's money in its head; no line written. That is the least: a
//    re-posting must see each of these to know that nothing changed and to write the totals and the money
//    it writes.
//  - BM_RepostMonth/1: the same with every document changed (its lines' type of eaters moved, outside
//    the timings), so that each is written anew. Goal: no more than 1.2 times its floor (no time of its
//    own: the floor alone takes 1-1.5 s on a quiet machine, most of it the lots' running totals kept
//    up on every line deleted and inserted):
//    the same read, the month's lines deleted, issued in memory, checked, inserted through SQLite's
//    own statements, and the heads written (each document's date and total by the money rule, each
//    menu-requirement's link, date and money). Each floor is checked to give the re-posting's lines, heads
//    and totals, and each menu-requirement's money to the kopeck (money: the month's; short_needs: the
//    needs priced short); the month's lines that leave a lot at zero are counted (ending_lines), and those
//    of them whose money is not their own quantity x price (odd_ending_lines; none is an error).
//  - BM_RepostMonth/2: as /0 with three years of emptied lots of the dishes' products before the store's
//    first day (131,400 lots, each emptied by a posted line; emptied_history_lots). Goal: no more than 1.5
//    times its floor, which reads none of them; history_ratio gives its median over that of /0 in the same
//    run, before those years were added: the re-posting does not grow with them.
// Each prints its median beside its goal (median_ms, goal_ms) and its floor of the same run
// (floor_ms, ratio); BM_MenuReqBuildSaveExpense and BM_RepostMonth also the ratio of their processor times
// (cpu_ratio), which a machine busy with other work moves much less.
#include "BenchDatabase.h"
#include "BenchGoal.h"
#include "BenchPlanMenu.h"
#include "BenchRepostFloor.h"
#include "BenchRows.h"
#include "BenchStore.h"
#include "common/Prompt.h"
#include "common/Rounding.h"
#include "menureq/MenuReqExpense.h"
#include "menureq/MenuReqMoney.h"
#include "menureq/MenuReqSheet.h"
#include "menureq/MenuReqWorkingCopy.h"
#include "menureq/MenuRequirement.h"
#include "nutrition/QuantityRounding.h"
#include "posting/DocumentExecution.h"
#include "posting/RepostAfterChange.h"
#include "recordcard/CardLoader.h"
#include "recordcard/FieldEvents.h"
#include "recordcard/RecordSaveService.h"
#include "runstate/Session.h"
#include "runstate/StartupSettings.h"
#include "sql/Database.h"
#include "sql/MenuTypeComposition.h"
#include "sql/Sql.h"
#include "sql/SqlRows.h"
#include "store/DeliveryPrices.h"
#include "store/ExpenseIssue.h"
#include "store/LotBalances.h"
#include "store/LotIssue.h"
#include "store/LotMoney.h"
#include "store/LotTotals.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

const QDate kFirstDay(2025, 1, 1);
constexpr int kDays = 400;
constexpr int kProducts = 2000;
constexpr int kDishes = 40;
constexpr int kTypes = 5;
const QDate kMonth = kFirstDay.addDays(kDays - 60);

struct Fixture : BenchSession {
    Fixture()
        : BenchSession(QStringLiteral("menureq.db"), kMonth)
    {
    }
    qint64 menuType = 0;
    QList<qint64> types, dishes;
    // The years of emptied lots of BM_RepostMonth/2 are in the file (they stay: no benchmark runs after it).
    bool emptiedHistory = false;
    // The median of BM_RepostMonth/0 in this run, when it ran: the same re-posting without those years.
    double repostWithoutHistoryMs = 0;
};

qint64 addDayMenu(Fixture& f, const QDate& day, int eatersPerType)
{
    return BenchDayMenu(
        *f.session.db(), f.menuType, day, f.dishes, f.types, eatersPerType, [](qint64) { return qint64(1); });
}

// A day menu priced at the lots, as the day menu's dialog makes it with store accounting on: saving or
// re-posting its menu-requirement works out and stores the menu-requirement's money.
qint64 addPricedDayMenu(Fixture& f, const QDate& day, int eatersPerType)
{
    const qint64 menu = addDayMenu(f, day, eatersPerType);
    BenchRun(*f.session.db(), QStringLiteral("UPDATE day_menu SET filtr = 0 WHERE id = ?"), { menu });
    return menu;
}

void generate(Fixture& f)
{
    Database& db = *f.session.db();
    std::mt19937 random(20261213);
    const int lots = BenchLotCount();
    TransactionGuard tx(db);
    BenchRun(db, QStringLiteral("INSERT INTO STORAGES (name) VALUES ('Склад')"));
    const qint64 kg = BenchProducts(db, kProducts, [] { return 4; });
    BenchPlanMenuShape shape;
    shape.eaterTypes = kTypes;
    const BenchPlanMenu menuType = BenchMenuType(db, shape);
    f.menuType = menuType.menu;
    f.types = menuType.eaterTypes;
    BenchRun(db, QStringLiteral("INSERT INTO eating (ename) VALUES ('Обед')"));
    f.dishes = BenchDishes(db, kDishes, kProducts, f.types, random);
    BenchAddReceiptLots(db, { lots, kProducts, kg, kFirstDay, kDays, false }, random);
    // Prices in tenths of a kopeck, so that most lines' quantity x price rounds: the line that empties a lot
    // then takes other money than its own quantity x price, and a lot's lines priced as one sum part from
    // the lines priced each by a kopeck here and there. A lot in 40 keeps an amount of its own.
    BenchRun(db, QStringLiteral("UPDATE storage SET cost = cost + (id % 997) / 1000.0"));
    BenchRun(db,
        QStringLiteral("UPDATE storage SET %1 = round(quantity * cost, 2) - 0.07 WHERE id % 40 = 0")
            .arg(LotMoney::OwnAmountColumn));
    if (!tx.commit())
        std::abort();
    BenchRun(db, QStringLiteral("ANALYZE"));
    // Ten days before the month and the month itself of daily menu-requirements, expensed and executed: the
    // month empties lots that the days before it drew on.
    BenchExpensedDays(
        f.session, kMonth.addDays(-10), 40, [&f](const QDate& day) { return addPricedDayMenu(f, day, 20); });
    BenchReopen(f.session.CurrentDatabase);
}

Fixture& fixture()
{
    return BenchFixture<Fixture>(generate);
}

// The processor time of this thread so far, in milliseconds.
double threadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Milliseconds of `work` in one transaction, committed.
template <typename Work> double committedMs(Database& db, Work work)
{
    QElapsedTimer timer;
    timer.start();
    TransactionGuard tx(db);
    work();
    if (!tx.commit())
        std::abort();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// What the build and the expense of a day menu work out, done plainly: the needs of the day's dishes
// by type of eaters and product, the stock column, the issue's lines and the document's total.
struct MenuFloor {
    QList<IssueNeed> needs; // per type of eaters (in the order of their short names) and product, in grams
    QHash<qint64, double> stock; // grams of each product at the day
    QList<std::tuple<qint64, double, qint64>> lines; // lot, quantity, type of eaters
    double total = 0;
    // The menu-requirement's money by the lots' rule, in kopecks: its issued lines' and what no lot gives.
    qint64 money = 0;
    int shortNeeds = 0; // the needs no lot meets by the product's digits
};

// The day menu expanded in memory from one read each of its dishes by type of eaters and meal, of
// their recipes' products (with the products' rules and units), of their outputs and of the order of
// the types of eaters: each line's amount rounded as the build rounds it, summed per type and product.
void expandMenu(Database& db, qint64 menu, int precision, int defaultDigits, MenuFloor& floor,
    QHash<qint64, int>& digits, QHash<qint64, double>& koef)
{
    struct Row {
        qint64 type, dish;
        double eaters;
    };
    std::vector<Row> rows;
    struct Part {
        qint64 product;
        double brutto;
    };
    QHash<qint64, std::vector<Part>> recipes;
    QHash<qint64, std::pair<int, double>> rules; // the product's digits and whole grams of its unit
    QHash<std::pair<qint64, qint64>, double> outputs;
    std::vector<qint64> typeOrder;
    const bool read
        = Sql::forEachRawRow(db,
              QStringLiteral("SELECT q.id_type_eating, d.id_card_recipe, sum(q.quantity) FROM day_menu_point "
                             "d JOIN quantity_eating q ON q.id_day_menu_point = d.id WHERE d.id_day_menu = ? "
                             "GROUP BY q.id_type_eating, d.id_eating, d.id_card_recipe HAVING "
                             "sum(q.quantity) > 0"),
              { menu },
              [&](const Sql::RowReader& row) {
                  rows.push_back({ row.int64(0), row.int64(1), row.real(2) });
              })
        && Sql::forEachRawRow(db,
            QStringLiteral("SELECT r.id_card_recipes, r.id_product, r.brutto, p.rule_okr, e.koef FROM recipes r JOIN "
                           "products p ON p.id = r.id_product JOIN ed_izmer e ON e.id = p.id_ed_izmer WHERE "
                           "r.id_card_recipes IN (SELECT id_card_recipe FROM day_menu_point WHERE id_day_menu = ?) AND "
                           "ifnull(r.isCard, 0) = 0 AND ifnull(r.isComment, 0) = 0 AND ifnull(r.isVariant, 0) = 0 "
                           "ORDER BY r.id_card_recipes, r.id"),
            { menu },
            [&](const Sql::RowReader& row) {
                const qint64 product = row.int64(1);
                recipes[row.int64(0)].push_back({ product, row.real(2) });
                const int rule = row.value(3).toInt();
                rules.insert(
                    product, { rule > 0 ? rule - 1 : 3, row.isNull(4) ? 1 : Rounding::roundEven(row.real(4), 0) });
                digits.insert(product, rule > 0 ? rule - 1 : defaultDigits);
                koef.insert(product, row.real(4));
            })
        && Sql::forEachRawRow(db,
            QStringLiteral("SELECT id_card_recipe, id_type_eating, output1 FROM output WHERE id_card_recipe IN (SELECT "
                           "id_card_recipe FROM day_menu_point WHERE id_day_menu = ?) ORDER BY id"),
            { menu },
            [&](const Sql::RowReader& row) {
                outputs.insert({ row.int64(0), row.int64(1) }, row.real(2)); // the first of each stays
            })
        && Sql::forEachRawRow(db, QStringLiteral("SELECT id FROM type_eating ORDER BY shname, id"), {},
            [&](const Sql::RowReader& row) { typeOrder.push_back(row.int64(0)); });
    if (!read)
        std::abort();
    std::map<std::pair<qint64, qint64>, double> amounts; // (type, product): the lines' amounts in units
    for (const Row& row : rows) {
        const auto output = outputs.constFind({ row.dish, row.type });
        if (output == outputs.cend())
            continue;
        std::map<qint64, double> gross;
        for (const Part& part : recipes.value(row.dish))
            gross[part.product] += part.brutto * *output / 100;
        for (const auto& [product, grams] : gross) {
            const auto rule = rules.value(product);
            amounts[{ row.type, product }] += RoundQty(row.eaters * grams / rule.second, rule.first, precision);
        }
    }
    floor.needs.clear();
    for (const qint64 type : typeOrder)
        for (auto it = amounts.lower_bound({ type, 0 }); it != amounts.end() && it->first.first == type; ++it)
            floor.needs.append({ type, it->first.second, it->second * koef.value(it->first.second) });
}

// The floor's reads and work in memory: the day menu expanded, then the lots of its products read once
// with their sale-by dates and prices (the posted lines dated after the day or not dated read once and
// summed by lot, the lots from the running totals found through the lots' index by product), the stock
// summed, and the needs issued earliest sale-by first with the document's total.
MenuFloor menuFloor(Database& db, qint64 menu, const QDate& day, int precision, int defaultDigits, int sumDigits)
{
    MenuFloor floor;
    QHash<qint64, int> digits;
    QHash<qint64, double> productGrams;
    expandMenu(db, menu, precision, defaultDigits, floor, digits, productGrams);
    const QString nextDay = Sql::dateValue(day.addDays(1));
    QHash<qint64, std::pair<double, double>> later;
    const char* const kinds[][4] = { { "expence_docum", "expense", "id_expence_docum", "ddate" },
        { "spisanie", "spisanie_point", "id_spisanie", "wdate" } };
    for (int k = 0; k < 2; ++k) {
        const QString sql = QStringLiteral("SELECT l.id_storage, l.quantity FROM %1 d CROSS JOIN %2 l ON l.%3 = d.id "
                                           "WHERE d.status <> 0 AND (d.%4 >= ? OR d.%4 IS NULL)")
                                .arg(QString::fromLatin1(kinds[k][0]), QString::fromLatin1(kinds[k][1]),
                                    QString::fromLatin1(kinds[k][2]), QString::fromLatin1(kinds[k][3]));
        if (!Sql::forEachRawRow(db, sql, { nextDay }, [&](const Sql::RowReader& row) {
                auto& sums = later[row.int64(0)];
                (k == 0 ? sums.first : sums.second) += row.real(1);
            }))
            std::abort();
    }
    QHash<qint64, double> koef;
    if (!Sql::forEachRawRow(db, QStringLiteral("SELECT id, koef FROM ed_izmer"), {},
            [&](const Sql::RowReader& row) { koef.insert(row.int64(0), row.real(1)); }))
        std::abort();
    QList<qint64> products;
    for (const IssueNeed& need : std::as_const(floor.needs))
        if (!products.contains(need.productId))
            products << need.productId;
    QVariantList params;
    const QString marks = Sql::idMarks(products, params);
    // The sale-by dates through the lots' index by product and sale-by date, then the lots stocked at the
    // end through the running totals' index of stocked lots by product and date.
    QHash<qint64, QDate> saleBy;
    if (!Sql::forEachRawRow(db,
            QStringLiteral("SELECT id, date_realization FROM storage WHERE id_product IN (%1) AND date_realization IS "
                           "NOT NULL")
                .arg(marks),
            params, [&](const Sql::RowReader& row) { saleBy.insert(row.int64(0), row.date(1)); }))
        std::abort();
    params << Sql::dateValue(day);
    QHash<qint64, QList<IssueLot>> lots;
    if (!Sql::forEachRawRow(db,
            QStringLiteral("SELECT id, product, unit, quantity, issued, written_off, lot_date FROM lot_totals WHERE "
                           "product IN (%1) AND lot_date <= ? AND abs(quantity - max(issued, 0) - max(written_off, 0)) "
                           ">= 5e-10")
                .arg(marks),
            params, [&](const Sql::RowReader& row) {
                const qint64 id = row.int64(0);
                const auto held = later.value(id);
                const double balance
                    = LotBalances::balanceOf(row.real(3), row.real(4) - held.first, row.real(5) - held.second);
                const auto unit = koef.constFind(row.int64(2));
                if (unit != koef.cend())
                    floor.stock[row.int64(1)] += balance * *unit;
                // Nothing a later line needs is given.
                const double available
                    = std::min(balance, LotBalances::balanceOf(row.real(3), row.real(4), row.real(5)));
                if (available > 0)
                    lots[row.int64(1)].append({ id, row.int64(1), available, unit != koef.cend() ? *unit : 0,
                        saleBy.value(id), row.date(6) });
            }))
        std::abort();
    for (auto it = lots.begin(); it != lots.end(); ++it)
        *it = LotIssue::issueOrder(*it, day);
    QHash<qint64, double> lotGrams;
    for (const QList<IssueLot>& ofProduct : std::as_const(lots))
        for (const IssueLot& lot : ofProduct)
            lotGrams.insert(lot.lotId, lot.koef);
    QList<qint64> issuedLots;
    // What no lot gives of a need (type of eaters, product, grams), as the money counts it: the need less
    // the grams of its issued lines.
    QList<std::tuple<qint64, qint64, double>> shortages;
    for (const IssueNeed& need : std::as_const(floor.needs)) {
        double shortGrams = 0;
        double issuedGrams = 0;
        for (const IssueLine& line :
            LotIssue::take(lots[need.productId], need.grams, digits.value(need.productId, defaultDigits), shortGrams)) {
            floor.lines.append({ line.lotId, line.quantity, need.typeEating });
            issuedLots << line.lotId;
            issuedGrams += line.quantity * lotGrams.value(line.lotId);
        }
        if (need.grams - issuedGrams > 0)
            shortages.append({ need.typeEating, need.productId, need.grams - issuedGrams });
    }
    // The prices of the lots issued from, and the total by the lots' money rule: the expense is a draft, and a
    // line of a document not posted takes its own quantity x price to the kopeck, whatever it leaves its lot at.
    QHash<qint64, double> cost;
    QVariantList lotParams;
    const QString lotMarks = Sql::idMarks(issuedLots, lotParams);
    if (!issuedLots.isEmpty()
        && !Sql::forEachRawRow(db,
            QStringLiteral("SELECT id, ifnull(cost, 0) FROM storage WHERE id IN (%1)").arg(lotMarks), lotParams,
            [&](const Sql::RowReader& row) { cost.insert(row.int64(0), row.real(1)); }))
        std::abort();
    qint64 kopecks = 0;
    for (const auto& [lotId, quantity, typeEating] : std::as_const(floor.lines))
        kopecks += LotMoney::kopecks(quantity, cost.value(lotId));
    const double sum = LotMoney::money(kopecks);
    floor.total = sumDigits < 2 ? Rounding::roundEven(sum, sumDigits) : sum;
    // The menu-requirement's money: the draft's lines are its issue (each its own quantity x price, as the
    // total), and what no lot gives, to the product's digits, at its latest delivery price.
    floor.money = kopecks;
    // A need the issue leaves short by less than the product's digits was met: the expense rounds to them.
    std::vector<std::pair<qint64, double>> shortQuantities; // product, quantity in its unit
    QList<qint64> shortProducts;
    QSet<qint64> shortSeen;
    for (const auto& [type, product, grams] : std::as_const(shortages)) {
        const double unit = productGrams.value(product);
        const double quantity
            = unit > 0 ? Rounding::roundEven(grams / unit, digits.value(product, defaultDigits)) : 0.0;
        if (quantity > 0) {
            shortQuantities.emplace_back(product, quantity);
            if (!shortSeen.contains(product)) {
                shortSeen.insert(product);
                shortProducts << product;
            }
        }
    }
    floor.shortNeeds = static_cast<int>(shortQuantities.size());
    const QHash<qint64, double> prices = BenchLatestDeliveryPrices(db, day, 0, shortProducts, koef);
    for (const auto& [product, quantity] : shortQuantities)
        if (const auto perGram = prices.constFind(product); perGram != prices.cend())
            floor.money += LotMoney::kopecks(quantity, *perGram * productGrams.value(product));
    return floor;
}

// The products of the dishes of a day menu.
QList<qint64> menuProducts(Database& db, qint64 menu)
{
    QList<qint64> products;
    if (!Sql::forEachRow(db,
            QStringLiteral("SELECT DISTINCT r.id_product FROM day_menu_point p JOIN recipes r ON r.id_card_recipes = "
                           "p.id_card_recipe WHERE p.id_day_menu = ? ORDER BY 1"),
            { menu }, [&](const QSqlQuery& q) { products << q.value(0).toLongLong(); }))
        std::abort();
    return products;
}

// Builds, saves and expenses the menu-requirement of `menu`; gives its working copy, which stays.
qint64 buildSaveExpense(Fixture& f, qint64 menu)
{
    const auto copy = ComputeMenuRequirement(f.session, menu);
    if (!copy)
        std::abort();
    MenuReqSaveRequest save;
    save.dayMenuId = menu;
    save.workId = copy->workId;
    // As the window saves it: a menu arranged by meals keeps its lines' meals (the expense saves them so).
    save.byMeals = MenuReqByMeals(copy->composition);
    MenuReqExpenseRequest request;
    request.silent = true;
    // Saved and expensed as the window's save answered to perform the expense: one action.
    QString refusal;
    const auto done = SaveMenuReqWithExpense(f.session, save, request, refusal);
    if (!done || !done->expense)
        std::abort();
    return copy->workId;
}

void BM_MenuReqBuildSaveExpense(benchmark::State& state)
{
    Fixture& f = fixture();
    Database& db = *f.session.db();
    const QDate day = kMonth.addDays(35);
    const qint64 menu = addPricedDayMenu(f, day, 100);
    if (const auto atLots = MenuReqPricedAtLots(db, menu); !atLots || !*atLots)
        return state.SkipWithError("the day menu is not priced at the lots");
    const QList<qint64> products = menuProducts(db, menu);
    const int precision = f.session.settings ? StartupSettings::roundingDigits(*f.session.settings) : 3;
    const int sumDigits = f.session.startup.RoundingDigits;
    auto floorWork = [&] { return menuFloor(db, menu, day, precision, precision, sumDigits); };
    const MenuFloor plain = floorWork();
    // The floor's stock is the build's, product by product (to the gram, which the build rounds to).
    LotBalanceOptions options;
    options.date = day;
    options.products = products;
    options.stockedLotsOnly = true;
    const auto stock = LotBalances(db).products(options);
    if (!stock)
        std::abort();
    for (const ProductStock& p : *stock)
        if (std::abs(plain.stock.value(p.productId) - p.grams) > 1e-6)
            return state.SkipWithError("the floor's stock differs from the build's");
    for (auto it = plain.stock.cbegin(); it != plain.stock.cend(); ++it)
        if (std::abs(it.value()) > 1e-6 && std::none_of(stock->cbegin(), stock->cend(), [&](const ProductStock& p) {
                return p.productId == it.key();
            }))
            return state.SkipWithError("the floor's stock differs from the build's");
    // The floor: what one build leaves (its working copy included), written again; the saved
    // menu-requirement's lines copied from its working copy's by one INSERT … SELECT, as the save copies
    // them (the quickest plain way: no row goes through the program), the rest by prepared inserts.
    const BenchRowMark mark = BenchMarkRows(db);
    const qint64 workId = buildSaveExpense(f, menu);
    QList<BenchAddedRows> written = BenchRowsAfter(db, mark);
    const auto savedAt = std::find_if(written.cbegin(), written.cend(), [](const BenchAddedRows& rows) {
        return rows.table.compare(QStringLiteral("menutr_point"), Qt::CaseInsensitive) == 0;
    });
    if (savedAt == written.cend())
        std::abort();
    const BenchAddedRows savedLines = *savedAt;
    written.removeAt(savedAt - written.cbegin());
    const qsizetype idmColumn = savedLines.columns.indexOf(QStringLiteral("IDM"));
    const qsizetype mealColumn = savedLines.columns.indexOf(QStringLiteral("id_eating"));
    if (idmColumn < 0 || mealColumn < 0 || savedLines.rows.isEmpty())
        std::abort();
    const qint64 savedId = savedLines.rows.first().at(idmColumn).toLongLong();
    // A menu arranged by meals keeps its lines' meals (buildSaveExpense).
    const bool byMeals = std::any_of(savedLines.rows.cbegin(), savedLines.rows.cend(),
        [&](const QVariantList& row) { return !row.at(mealColumn).isNull(); });
    // The saved menu-requirement's head takes the floor's money.
    const auto headAt = std::find_if(written.begin(), written.end(), [](const BenchAddedRows& rows) {
        return rows.table.compare(QStringLiteral("menutr"), Qt::CaseInsensitive) == 0;
    });
    const qsizetype costColumn = headAt == written.end() ? -1 : headAt->columns.indexOf(QStringLiteral("STOIM"));
    if (costColumn < 0 || headAt->rows.size() != 1)
        std::abort();
    auto writeFloor = [&](qint64 money) {
        headAt->rows.first()[costColumn] = LotMoney::money(money);
        BenchInsertRowsRaw(db, written);
        BenchRun(db,
            QStringLiteral("INSERT INTO menutr_point (id_product, id_type_eating, id_eating, id_card, kol, kolv, kolN, "
                           "kolNv, output, IDM) SELECT id_product, id_type_eating, CASE WHEN ? THEN id_eating END, "
                           "id_card, kol, kolv, kolN, kolNv, output, ? FROM menutr_point1 WHERE IDM1 = ? ORDER BY "
                           "IDMP1"),
            { byMeals ? 1 : 0, savedId, workId });
    };
    {
        // The floor's needs, issued lines and total are those the build and the expense left.
        QList<IssueNeed> needs;
        QList<std::tuple<qint64, double, qint64>> lines;
        QVariant total;
        const LookupResult document = LookupValue(&db,
            QStringLiteral("SELECT r.id_ex FROM menutr r JOIN menutm m ON m.IDM = r.IDM WHERE m.ID_day_menu = ? "
                           "ORDER BY r.IDM DESC"),
            QStringLiteral("id_ex"), { menu });
        if (document.failed() || document.noRow()
            || !Sql::forEachRawRow(db,
                QStringLiteral("SELECT m.id_type_eating, m.id_product, sum(m.kolv) * ifnull(e.koef, 0) FROM "
                               "menutr_point1 m CROSS JOIN type_eating t ON t.id = m.id_type_eating LEFT JOIN products "
                               "p ON p.id = m.id_product LEFT JOIN ed_izmer e ON e.id = p.id_ed_izmer WHERE m.IDM1 = ? "
                               "GROUP BY m.id_type_eating, m.id_product ORDER BY t.shname, t.id, m.id_product"),
                { workId },
                [&](const Sql::RowReader& row) {
                    needs.append({ row.int64(0), row.int64(1), row.real(2) });
                })
            || !Sql::forEachRawRow(db,
                QStringLiteral("SELECT id_storage, quantity, id_type_eating FROM expense WHERE id_expence_docum = ? "
                               "ORDER BY id"),
                { document.id(0) },
                [&](const Sql::RowReader& row) {
                    lines.append({ row.int64(0), row.real(1), row.int64(2) });
                })
            || !Sql::forEachRow(db, QStringLiteral("SELECT \"SUM\" FROM expence_docum WHERE id = ?"),
                { document.id(0) }, [&](const QSqlQuery& q) { total = q.value(0); }))
            std::abort();
        const bool sameNeeds = needs.size() == plain.needs.size()
            && std::equal(
                needs.cbegin(), needs.cend(), plain.needs.cbegin(), [](const IssueNeed& a, const IssueNeed& b) {
                    return a.typeEating == b.typeEating && a.productId == b.productId
                        && std::abs(a.grams - b.grams) <= 1e-9 * std::max(1.0, std::abs(a.grams));
                });
        if (!sameNeeds)
            return state.SkipWithError("the floor's needs differ from the build's");
        if (lines != plain.lines)
            return state.SkipWithError("the floor's issued lines differ from the expense's");
        if (std::abs(total.toDouble() - plain.total) > 1e-9)
            return state.SkipWithError("the floor's total differs from the expense's");
        const LookupResult cost = LookupValue(
            &db, QStringLiteral("SELECT STOIM FROM menutr WHERE IDM = ?"), QStringLiteral("STOIM"), { savedId });
        if (!cost.hasValue() || std::llround(cost.value().toDouble() * 100) != plain.money)
            return state.SkipWithError("the floor's money differs from the saved menu-requirement's cost");
        state.counters["short_needs"] = plain.shortNeeds;
        state.counters["money"] = LotMoney::money(plain.money);
    }
    // Back to the file as it was before the build, outside the timings: the floor and the build each
    // start from it and write the same rows, deleting nothing of the other's.
    auto restore = [&] {
        TransactionGuard tx(db);
        BenchRemoveRowsAfter(db, mark);
        if (!tx.commit())
            std::abort();
    };
    // The floor writes the build's rows: its saved lines are the build's, column by column.
    restore();
    committedMs(db, [&] { writeFloor(plain.money); });
    {
        // Their own keys left aside.
        const qsizetype key = savedLines.columns.indexOf(QStringLiteral("IDMP"));
        auto withoutKey = [key](QList<QVariantList> rows) {
            for (QVariantList& row : rows)
                if (key >= 0)
                    row.removeAt(key);
            return rows;
        };
        const QList<BenchAddedRows> again = BenchRowsAfter(db, mark);
        const auto lines = std::find_if(
            again.cbegin(), again.cend(), [&](const BenchAddedRows& rows) { return rows.table == savedLines.table; });
        if (lines == again.cend() || withoutKey(lines->rows) != withoutKey(savedLines.rows))
            return state.SkipWithError("the floor's saved lines differ from the build's");
    }
    std::vector<double> floorTimes, floorCpu, workCpu;
    BenchGoalTimer timer(150);
    // The floor and the build take turns, so that a machine busier in one moment than the next moves both.
    for (auto _ : state) {
        state.PauseTiming();
        restore();
        const double floorStart = threadCpuMs();
        floorTimes.push_back(committedMs(db, [&] {
            const MenuFloor done = floorWork();
            benchmark::DoNotOptimize(done);
            writeFloor(done.money);
        }));
        floorCpu.push_back(threadCpuMs() - floorStart);
        restore();
        state.ResumeTiming();
        const double workStart = threadCpuMs();
        timer.start();
        buildSaveExpense(f, menu);
        timer.stop();
        workCpu.push_back(threadCpuMs() - workStart);
    }
    restore();
    timer.report(state, BenchMedianMs(floorTimes), 1.2);
    state.counters["cpu_ratio"] = BenchMedianMs(workCpu) / BenchMedianMs(floorCpu);
}
BENCHMARK(BM_MenuReqBuildSaveExpense)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

void BM_MenuReqSheetOpen(benchmark::State& state)
{
    Fixture& f = fixture();
    const qint64 menu = addDayMenu(f, kMonth.addDays(36), 100);
    const auto copy = ComputeMenuRequirement(f.session, menu);
    if (!copy)
        std::abort();
    BenchGoalTimer timer(150);
    for (auto _ : state) {
        timer.start();
        MenuReqSheet sheet(f.session, menu, copy->workId, copy->expenseId);
        if (!sheet.readDayMenu() || !sheet.refreshStock(0))
            std::abort();
        const auto products = sheet.products(ProductFilter::All);
        if (!products || products->isEmpty())
            std::abort();
        const qint64 product = products->first().id;
        const auto all = sheet.ShowByProducts(QuantityDisplay::Gross);
        const auto byTypes = sheet.ShowByEaterTypes(product, true, QuantityDisplay::Gross);
        const auto one
            = sheet.ShowDishesWithProduct(f.types.first(), QStringLiteral("1"), product, true, QuantityDisplay::Gross);
        const auto total = sheet.money(0);
        timer.stop();
        if (!all || !byTypes || !one || !total)
            std::abort();
    }
    timer.report(state);
    if (!ClearMenuReqWorkingCopy(*f.session.db(), copy->workId))
        std::abort();
}
BENCHMARK(BM_MenuReqSheetOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_MenuReqCellEdit(benchmark::State& state)
{
    Fixture& f = fixture();
    const qint64 menu = addDayMenu(f, kMonth.addDays(37), 100);
    const auto copy = ComputeMenuRequirement(f.session, menu);
    if (!copy)
        std::abort();
    MenuReqSheet sheet(f.session, menu, copy->workId, copy->expenseId);
    auto opened
        = sheet.readDayMenu() && sheet.refreshStock(0) ? sheet.ShowByProducts(QuantityDisplay::Gross) : std::nullopt;
    if (!opened || !sheet.money(0))
        std::abort();
    // The first quantity of the first dish in the grid of all eaters.
    int row = 0;
    while (row < opened->rowCount() && (!opened->isDataRow(row) || opened->text(row, 1).isEmpty()))
        ++row;
    if (row == opened->rowCount())
        std::abort();
    CardRequest request;
    request.CurrentWindowState = WindowState::MenuReqLines;
    request.CurrentMenuTypeStatus = MenuComposition::ByMeals;
    request.MenuReqLineId = copy->workId;
    request.MenuReqCellCard = opened->columnDish.value(1);
    request.MenuReqCellMeal = opened->columnMeal.value(1);
    request.MenuReqCellProduct = opened->rowProduct.value(row);
    RecordSaveService saver(f.session);
    int edit = 0;
    BenchGoalTimer timer(20);
    for (auto _ : state) {
        timer.start();
        CardModel card;
        if (LoadCard(f.session, request, card) != CardLoadStatus::Loaded)
            std::abort();
        ComputeCellShares(f.session, card);
        // A new total for all eaters, its amount per portion recounted (the question answered yes).
        FieldEvents::textChanged(card, 2, QString::number(2 + ++edit % 2) + QStringLiteral(",5"));
        static_cast<void>(FieldEvents::textLeft(f.session, card, 2)); // nothing to refocus here
        if (!saver.save(card).saved)
            std::abort();
        const QSet<qint64> edited { request.MenuReqCellProduct };
        sheet.linesEdited(edited);
        if (!sheet.readDayMenu())
            std::abort();
        const auto products = sheet.products(ProductFilter::All);
        const bool grid = sheet.refreshProductRows(*opened, edited);
        const auto total = sheet.money(0);
        if (!products || !grid || !total)
            std::abort();
        benchmark::DoNotOptimize(sheet.cellInfo(*opened, row, 1, 0, -1, QStringLiteral("Все довольствующиеся")));
        timer.stop();
    }
    timer.report(state);
    // The recount leaves what a reopening shows: the grid and the money read whole.
    const auto whole = sheet.ShowByProducts(QuantityDisplay::Gross);
    const auto wholeMoney = MenuReqCopyCost(f.session, *f.session.db(), menu, copy->workId, 0);
    if (!whole || !wholeMoney)
        std::abort();
    if (whole->cells.size() != opened->cells.size() || *wholeMoney != sheet.money(0))
        state.SkipWithError("the recount after an edit differs from a reopening");
    for (int r = 0; r < whole->rowCount() && r < opened->rowCount(); ++r)
        for (int c = 0; c < whole->columnCount(); ++c)
            if (whole->text(r, c) != opened->text(r, c))
                state.SkipWithError("the grid after an edit differs from a reopening");
    if (!ClearMenuReqWorkingCopy(*f.session.db(), copy->workId))
        std::abort();
}
BENCHMARK(BM_MenuReqCellEdit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// The month's expense lines (document, lot, quantity, type of eaters) in id order, and the heads of
// its documents and menu-requirements (with their money): what a re-posting leaves.
QList<QVariantList> monthState(Database& db, const QString& from)
{
    QList<QVariantList> rows;
    for (const QString& sql :
        { QStringLiteral("SELECT id_expence_docum, id_storage, quantity, id_type_eating FROM expense WHERE "
                         "id_expence_docum IN (SELECT id_ex FROM menutr WHERE date >= ? AND status <> 0) ORDER BY id"),
            QStringLiteral(
                "SELECT d.id, d.ddate, d.\"SUM\", r.IDM, r.id_ex, r.date_m, r.STOIM FROM menutr r JOIN expence_docum "
                "d ON d.id = r.id_ex WHERE r.date >= ? AND r.status <> 0 ORDER BY r.IDM") })
        if (!Sql::forEachRow(db, sql, { from }, [&](const QSqlQuery& q) {
                QVariantList row;
                for (int i = 0; i < q.record().count(); ++i)
                    row << q.value(i);
                rows << row;
            }))
            std::abort();
    return rows;
}

// Every document of the month made to differ from what a re-posting gives (the type of eaters of its
// lines moved), so that the re-posting writes each anew; the lots' balances stay.
void changeEveryDocument(Database& db, const QString& from)
{
    TransactionGuard tx(db);
    BenchRun(db,
        QStringLiteral("UPDATE expense SET id_type_eating = id_type_eating + 1000000 WHERE id_expence_docum IN "
                       "(SELECT id_ex FROM menutr WHERE date >= ? AND status <> 0)"),
        { from });
    if (!tx.commit())
        std::abort();
}

// Years of lots before the store's first day, each of a product the dishes need, with a sale-by date,
// and emptied by a posted expense the day after it came: history that a re-posting of the month has no use
// for, kept by a file used for years. Their money counted, as the statements leave it.
constexpr int kHistoryDays = 3 * 365;
constexpr int kHistoryLotsPerDay = 120;

void addEmptiedHistory(Fixture& f)
{
    Database& db = *f.session.db();
    TransactionGuard tx(db);
    const auto lastId = [&](const QString& table) {
        const LookupResult last = LookupValue(
            &db, QStringLiteral("SELECT ifnull(max(id), 0) AS last FROM %1").arg(table), QStringLiteral("last"));
        if (last.failed())
            std::abort();
        return last.id(0);
    };
    const qint64 lastReceipt = lastId(QStringLiteral("receipt"));
    const qint64 lastDocument = lastId(QStringLiteral("expence_docum"));
    BenchRun(db,
        QStringLiteral("CREATE TEMP TABLE bench_needed AS SELECT row_number() OVER (ORDER BY id_product) - 1 AS k, "
                       "id_product FROM (SELECT DISTINCT id_product FROM recipes)"));
    BenchRun(db,
        QStringLiteral("CREATE TEMP TABLE bench_numbers AS WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 "
                       "FROM n WHERE i + 1 < ?) SELECT i FROM n"),
        { kHistoryDays });
    BenchRun(db,
        QStringLiteral("INSERT INTO receipt (rdate, status) SELECT date(?, '+' || i || ' days'), -1 FROM bench_numbers "
                       "ORDER BY i"),
        { Sql::dateValue(kFirstDay.addDays(-kHistoryDays - 1)) });
    BenchRun(db,
        QStringLiteral("INSERT INTO storage (id_product, id_ed_izmer, quantity, cost, IDSS, id_receipt, status, "
                       "date_realization) SELECT p.id_product, (SELECT id_ed_izmer FROM products WHERE id = "
                       "p.id_product), 1 + (r.id * 7 + n.i * 13) % 50, 20 + (r.id + n.i * 3) % 800 + (n.i % 997) / "
                       "1000.0, 1, r.id, 0, date(r.rdate, '+30 days') FROM receipt r CROSS JOIN bench_numbers n CROSS "
                       "JOIN bench_needed p ON p.k = (r.id * 31 + n.i * 7) % (SELECT count(*) FROM bench_needed) "
                       "WHERE r.id > ? AND n.i < ? ORDER BY r.id, n.i"),
        { lastReceipt, kHistoryLotsPerDay });
    BenchRun(db,
        QStringLiteral("INSERT INTO expence_docum (\"№docum\", ddate, status) SELECT 'И' || id, date(rdate, '+1 "
                       "days'), -1 FROM receipt WHERE id > ? ORDER BY id"),
        { lastReceipt });
    BenchRun(db,
        QStringLiteral(
            "INSERT INTO expense (id_storage, quantity, id_expence_docum) SELECT s.id, s.quantity, d.id FROM "
            "receipt r CROSS JOIN storage s ON s.id_receipt = r.id CROSS JOIN expence_docum d ON d.id > ? AND "
            "d.ddate = date(r.rdate, '+1 days') WHERE r.id > ? ORDER BY s.id"),
        { lastDocument, lastReceipt });
    BenchRun(db, QStringLiteral("DROP TABLE bench_needed"));
    BenchRun(db, QStringLiteral("DROP TABLE bench_numbers"));
    if (!tx.commit() || !LotTotals::settle(db))
        std::abort();
    BenchRun(db, QStringLiteral("ANALYZE"));
    f.emptiedHistory = true;
}

void BM_RepostMonth(benchmark::State& state)
{
    Fixture& f = fixture();
    Database& db = *f.session.db();
    const bool everyChanged = state.range(0) == 1;
    const bool history = state.range(0) == 2;
    if (history && !f.emptiedHistory)
        addEmptiedHistory(f);
    state.counters["emptied_history_lots"] = f.emptiedHistory ? kHistoryDays * kHistoryLotsPerDay : 0;
    const QString from = Sql::dateValue(kMonth);
    const int defaultDigits = f.session.settings ? StartupSettings::roundingDigits(*f.session.settings) : 3;
    const int sumDigits = f.session.startup.RoundingDigits;
    // The month as a re-posting leaves it.
    if (RepostAfterChange(f.session, { kMonth, std::nullopt, {} }) != RepostOutcome::Reposted)
        std::abort();
    const QList<QVariantList> reposted = monthState(db, from);
    // Each menu-requirement's money as the re-posting stored it, in kopecks.
    QHash<qint64, qint64> repostedMoney;
    if (!Sql::forEachRawRow(db, QStringLiteral("SELECT IDM, STOIM FROM menutr WHERE date >= ? AND status <> 0"),
            { from }, [&](const Sql::RowReader& row) {
                // None stored (a price method not at the lots) is told from every sum of money.
                repostedMoney.insert(
                    row.int64(0), row.isNull(1) ? std::numeric_limits<qint64>::min() : std::llround(row.real(1) * 100));
            }))
        std::abort();
    RepostFloor plain;
    RepostMoney money;
    RepostMenuReqMoney menuReqMoney;
    // Each document's total written, as the re-posting writes every one it refills or keeps, and each
    // menu-requirement's money, as it writes every one priced at the lots.
    auto writeTotals = [&] {
        QSqlQuery sum(db.connection()), cost(db.connection());
        if (!sum.prepare(QStringLiteral("UPDATE expence_docum SET \"SUM\" = ? WHERE id = ?"))
            || !cost.prepare(QStringLiteral("UPDATE menutr SET STOIM = ? WHERE IDM = ?")))
            std::abort();
        for (const RepostFloor::Item& item : std::as_const(plain.items)) {
            cost.addBindValue(LotMoney::money(menuReqMoney.byMenuReq.value(item.menuReq)));
            cost.addBindValue(item.menuReq);
            if (!cost.exec())
                std::abort();
            const auto total = money.totals.constFind(item.document);
            const double value = total == money.totals.cend() ? 0 : LotMoney::money(*total);
            sum.addBindValue(total == money.totals.cend() ? QVariant()
                    : sumDigits < 2                       ? QVariant(Rounding::roundEven(value, sumDigits))
                                                          : QVariant(value));
            sum.addBindValue(item.document);
            if (!sum.exec())
                std::abort();
        }
    };
    // Nothing changed: read, issued in memory, compared with the stored lines and heads, the lots
    // checked to stay at zero or above, each document's total worked out by the money rule and
    // written, with each menu-requirement's money; no line written. The floor's issue is the
    // re-posting's, line for line.
    auto unchangedFloor = [&] {
        BenchReadRepostFloor(db, kMonth, defaultDigits, plain);
        BenchIssueRepostFloor(plain);
        money = BenchRepostMoney(db, plain);
        if (money.belowZero)
            return -1;
        menuReqMoney = BenchRepostMenuReqMoney(db, plain, money);
        writeTotals();
        return BenchChangedDocuments(plain) + plain.headsToWrite;
    };
    // Every document changed: the month's lines deleted, issued in memory, inserted, and the heads of
    // the documents and menu-requirements written (the latter with their money).
    auto changedFloor = [&] {
        BenchRewriteRepostFloor(db, kMonth, defaultDigits, sumDigits, plain, money, menuReqMoney);
        return 0;
    };
    // Each floor gives the re-posting's lines, heads and totals (to the kopeck, by the money rule), and
    // each menu-requirement's money.
    if (unchangedFloor() != 0) {
        state.SkipWithError("the floor's issue differs from the re-posting's, or a lot goes below zero");
        return;
    }
    if (menuReqMoney.byMenuReq != repostedMoney) {
        state.SkipWithError("the floor's money of a menu-requirement differs from the re-posting's");
        return;
    }
    if (monthState(db, from) != reposted) {
        state.SkipWithError("the floor's totals differ from the re-posting's");
        return;
    }
    if (everyChanged) {
        changeEveryDocument(db, from);
        if (committedMs(db, changedFloor) < 0 || monthState(db, from) != reposted) {
            state.SkipWithError("the floor's lines, heads or totals differ from the re-posting's");
            return;
        }
    }
    // How many of the month's lines leave a lot at zero (take the rest of its amount), and of them how many
    // take other money than their quantity x price: without those the check of the totals would not tell
    // a floor or a re-posting that prices the lots wrongly.
    state.counters["short_needs"] = menuReqMoney.shortNeeds;
    qint64 monthMoney = 0;
    for (const qint64 kopecks : std::as_const(menuReqMoney.byMenuReq))
        monthMoney += kopecks;
    state.counters["money"] = LotMoney::money(monthMoney);
    state.counters["ending_lines"] = money.endingLines;
    state.counters["odd_ending_lines"] = money.oddEndingLines;
    if (money.oddEndingLines == 0) {
        state.SkipWithError("no line of the month takes other money than its quantity x price");
        return;
    }
    const std::function<int()> floor = everyChanged ? std::function<int()>(changedFloor) : unchangedFloor;
    std::vector<double> floorTimes;
    BenchGoalTimer timer(everyChanged ? 0 : 1000);
    // The floor and the re-posting take turns, each from the same file, so that a machine busier in one
    // moment than the next moves both.
    // Beside the times, the processor time of each (cpu_ratio): on a machine shared with other work the
    // times move with it, the processor time much less.
    std::vector<double> floorCpu, workCpu;
    for (auto _ : state) {
        state.PauseTiming();
        if (everyChanged)
            changeEveryDocument(db, from);
        const double floorStart = threadCpuMs();
        floorTimes.push_back(committedMs(db, floor));
        floorCpu.push_back(threadCpuMs() - floorStart);
        if (everyChanged)
            changeEveryDocument(db, from);
        state.ResumeTiming();
        const double workStart = threadCpuMs();
        timer.start();
        const RepostOutcome outcome = RepostAfterChange(f.session, { kMonth, std::nullopt, {} });
        timer.stop();
        workCpu.push_back(threadCpuMs() - workStart);
        if (outcome != RepostOutcome::Reposted)
            std::abort();
    }
    if (monthState(db, from) != reposted)
        std::abort();
    timer.report(state, BenchMedianMs(floorTimes), everyChanged ? 1.2 : 1.5);
    state.counters["cpu_ratio"] = BenchMedianMs(workCpu) / BenchMedianMs(floorCpu);
    if (state.range(0) == 0 && !f.emptiedHistory)
        f.repostWithoutHistoryMs = timer.median();
    // The same re-posting without the years of emptied lots, when it ran before: its time does not grow
    // with them.
    if (history && f.repostWithoutHistoryMs > 0)
        state.counters["history_ratio"] = timer.median() / f.repostWithoutHistoryMs;
}
// 0: nothing changed since the month was posted; 1: every document changed; 2: nothing changed, the file
// keeping years of emptied lots of the same products. A single run of any moves by a fifth from one to the
// next (the file's writes), so the medians take 15 of each.
BENCHMARK(BM_RepostMonth)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);

} // namespace
