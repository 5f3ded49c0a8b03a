/*
 * Fills a benchmark's database with plain inserts and, for daily requirements, hands the rows to
 * the program's own menu-requirement and expense functions. The calls build on each other:
 * products come first, because dishes and lots draw product ids from 1 up to a given count, which
 * relies on numbering that starts at 1 in an empty table. Day menus then take the dish ids that
 * were returned, and lots take the unit id. The caller's random generator is shared by the dish
 * and lot functions, so changing the order or number of draws changes the data that follows.
 */
#include "BenchStore.h"

#include "BenchDatabase.h"
#include "menureq/MenuReqExpense.h"
#include "menureq/MenuReqWorkingCopy.h"
#include "menureq/MenuRequirement.h"
#include "posting/DocumentExecution.h"
#include "runstate/ProgramFolder.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <QtGlobal>
#include <cstdlib>

BenchSession::BenchSession(const QString& name, const QDate& today)
{
    // The members are already built here, so the folder exists before the database is created in
    // it. Members are destroyed in reverse order, so the folder is removed after the session that
    // has its database there.
    session.CurrentDatabase = CreateBenchDatabase(dir.filePath(name));
    session.prompt = &yes;
    session.clock = [today] { return today; };
}

BenchProgramSession::BenchProgramSession(const QString& name, const QDate& today)
    : BenchSession(name, today)
{
    // The base constructor has finished by now, so the folder and the session can be used.
    session.folder = ProgramFolder(dir.filePath(QStringLiteral("program")));
}

int BenchLotCount()
{
    // An unset variable or one that is not a number reads as 0, so both take the default, as does
    // a negative count.
    const int fromEnvironment = qEnvironmentVariableIntValue("EDOKRON_BENCH_LOTS");
    return fromEnvironment > 0 ? fromEnvironment : 100000;
}

qint64 BenchProducts(Database& db, int count, const std::function<int()>& rule)
{
    // One unit is 1000 grams: the needs analysis divides grams by koef to get units.
    const qint64 kg = BenchInsert(db, QStringLiteral("INSERT INTO ed_izmer (ename, koef) VALUES ('кг', 1000)"));
    for (int p = 0; p < count; ++p)
        BenchRun(db, QStringLiteral("INSERT INTO products (pname, id_ed_izmer, rule_okr) VALUES (?, ?, ?)"),
            { QStringLiteral("Продукт %1").arg(p), kg, rule() });
    return kg;
}

QList<qint64> BenchDishes(Database& db, int count, int products, const QList<qint64>& eaterTypes, std::mt19937& random)
{
    // Both ends are included. The draws below stand in a braced list, which C++ evaluates left to
    // right, so one generator state gives one set of rows.
    auto uniform = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    QList<qint64> dishes;
    for (int d = 0; d < count; ++d) {
        const qint64 dish = BenchInsert(
            db, QStringLiteral("INSERT INTO card_recipes (cname) VALUES (?)"), { QStringLiteral("Блюдо %1").arg(d) });
        dishes << dish;
        // The eight draws are independent, so a dish can hold the same product twice.
        for (int i = 0; i < 8; ++i)
            BenchRun(db,
                QStringLiteral("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isCard, isVariant, "
                               "isComment) VALUES (?, ?, ?, ?, 0, 0, 0)"),
                { dish, uniform(1, products), uniform(5, 60), uniform(5, 50) });
        for (const qint64 type : eaterTypes)
            BenchRun(db,
                QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?, ?, 200)"),
                { dish, type });
    }
    return dishes;
}

qint64 BenchDayMenu(Database& db, qint64 menuType, const QDate& day, const QList<qint64>& dishes,
    const QList<qint64>& eaterTypes, int eatersPerType, const std::function<qint64(qint64)>& meal)
{
    const qint64 menu
        = BenchInsert(db, QStringLiteral("INSERT INTO day_menu (ddate, status, id_type_menu, nom) VALUES (?, 0, ?, ?)"),
            { Sql::dateValue(day), menuType, day.toString(Qt::ISODate) });
    for (const qint64 dish : dishes) {
        // The id of each menu point is needed at once, as the eater counts hang on the point and
        // not on the menu.
        const qint64 point = BenchInsert(db,
            QStringLiteral("INSERT INTO day_menu_point (id_card_recipe, id_day_menu, id_eating) VALUES (?, ?, ?)"),
            { dish, menu, meal(dish) });
        for (const qint64 type : eaterTypes)
            BenchRun(db,
                QStringLiteral(
                    "INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?, ?, ?)"),
                { point, type, eatersPerType });
    }
    return menu;
}

void BenchAddReceiptLots(Database& db, const BenchReceiptLots& shape, std::mt19937& random)
{
    auto uniform = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    const QString receipt = shape.documented
        ? QStringLiteral("INSERT INTO receipt (rdate, status, id_supplier, rtime) VALUES (?, -1, 1, "
                         "'1899-12-30 08:00:00')")
        : QStringLiteral("INSERT INTO receipt (rdate, status) VALUES (?, -1)");
    // Selecting from the receipt lets SQLite work out the lot's dates from the receipt's own date,
    // so the two cannot drift apart.
    const QString lot = shape.documented
        ? QStringLiteral("INSERT INTO storage (id_product, id_ed_izmer, quantity, cost, IDSS, id_receipt, status, "
                         "date_realization, izg, date_izg, nom_sert) SELECT ?, ?, ?, ?, 1, id, 0, date(rdate, ?), "
                         "'Изготовитель', date(rdate, '-1 days'), 'Декларация' FROM receipt WHERE id = ?")
        : QStringLiteral("INSERT INTO storage (id_product, id_ed_izmer, quantity, cost, IDSS, id_receipt, status, "
                         "date_realization) SELECT ?, ?, ?, ?, 1, id, 0, date(rdate, ?) FROM receipt WHERE id = ?");
    QList<qint64> receipts;
    // Whole division: 25 lots make 2 receipts. When there are lots at all, there must be at least
    // 10, or there is no receipt to draw from below.
    for (int r = 0; r < shape.lots / 10; ++r)
        receipts << BenchInsert(db, receipt, { Sql::dateValue(shape.firstDay.addDays(uniform(0, shape.days - 1))) });
    for (int l = 0; l < shape.lots; ++l) {
        const qint64 from = receipts[uniform(0, int(receipts.size()) - 1)];
        // A draw of -1, one in 62, binds null as the modifier, and SQLite's date() then gives
        // null: a lot without a sale-by date. A draw of 0 lets the lot expire on the day of its
        // receipt.
        const int life = uniform(-1, 60);
        BenchRun(db, lot,
            { uniform(1, shape.products), shape.unit, uniform(10, 500) / 10.0, uniform(20, 900),
                life < 0 ? QVariant() : QVariant(QStringLiteral("+%1 days").arg(life)), from });
    }
}

void BenchExpensedDays(
    Session& session, const QDate& first, int days, const std::function<qint64(const QDate&)>& addMenu)
{
    Database& db = *session.db();
    for (int day = 0; day < days; ++day) {
        const qint64 menu = addMenu(first.addDays(day));
        // Each step needs the result of the one before: the working copy gives workId, and the
        // expense gives documentId. A day is finished before the next menu is made.
        const auto copy = ComputeMenuRequirement(session, menu);
        MenuReqExpenseRequest request;
        request.dayMenuId = menu;
        request.workId = copy ? copy->workId : 0;
        request.silent = true;
        const auto done = copy ? PerformMenuReqExpense(session, request) : std::nullopt;
        // A result in done implies that copy was set, so testing done first makes both
        // dereferences valid. Aborting also works in builds without assertions and keeps a
        // benchmark from running on a half-filled store.
        if (!done || !ClearMenuReqWorkingCopy(db, copy->workId)
            || !SetDocumentStatus(db, WindowState::Expenses, done->documentId, true))
            std::abort();
    }
}
