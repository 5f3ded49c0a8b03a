/*
 * Turns the dishes of a day menu into one draft expense document. The steps depend on their order:
 * the day comes from the refill, the document header needs that day, and the issue needs the
 * header's id. Needs are gathered for all types of eaters first and then issued in a single call.
 * Each failure before the commit leaves through fail(), which tells the reason and returns
 * nullopt. The session must have both a database and a prompt.
 */
#include "posting/DayMenuExpense.h"

#include "common/Prompt.h"
#include "nutrition/QuantityRounding.h"
#include "nutrition/RecipeExpansion.h"
#include "runstate/Session.h"
#include "runstate/StartupSettings.h"
#include "sql/Database.h"
#include "sql/FailureReason.h"
#include "sql/Sql.h"
#include "store/DocumentNumbers.h"
#include "store/DocumentSum.h"
#include "store/RepostScope.h"

#include <QHash>
#include <QSqlQuery>
#include <map>

std::optional<DayMenuExpenseResult> DayMenuExpense(Session& session, qint64 dayMenu, qint64 menuType)
{
    Database& db = *session.db();
    const Sql::FailureWatch watch(db);
    auto fail = [&]() -> std::optional<DayMenuExpenseResult> {
        session.prompt->message(watch.told(QStringLiteral("Расход не выполнен: не удалось записать документ расхода.")),
            Prompt::Icon::Warning);
        return std::nullopt;
    };
    TransactionGuard guard(db);
    // Executed, the document re-posts every approved menu-requirement from its day: their expenses come
    // after it and hold nothing back from it. The day is the day menu's, which the document takes.
    const auto refilled = guard.active() ? RefilledAfterIssue(db, { dayMenu, DayMenuIssue::By::Dishes }) : std::nullopt;
    // Also covers a transaction that could not be started, since the refill is then not attempted.
    if (!refilled)
        return fail();
    const QDate date = refilled->day();
    const auto number = DocumentNumbers(db).next(DocumentNumbers::Kind::Expense, date);
    if (!number
        || !Sql::execute(db,
            QStringLiteral("INSERT INTO expence_docum (\"№docum\", ddate, dtime, status) VALUES (?, ?, ?, 0)"),
            { *number, Sql::dateValue(date), Sql::dateTimeValue(session.now()) }))
        return fail();
    DayMenuExpenseResult result;
    // Read right after the insert, before another insert can replace the value.
    result.documentId = Sql::lastInsertId(db);
    struct Unit {
        double koef = 0;
        std::optional<int> rule;
    };
    QHash<qint64, Unit> units;
    QList<qint64> types;
    if (!Sql::forEachRow(db,
            QStringLiteral(
                "SELECT p.id, e.koef, p.rule_okr FROM products p LEFT JOIN ed_izmer e ON e.id = p.id_ed_izmer"),
            {},
            [&](const QSqlQuery& q) {
                units.insert(q.value(0).toLongLong(),
                    { q.value(1).toDouble(),
                        q.value(2).isNull() ? std::nullopt : std::optional<int>(q.value(2).toInt()) });
            })
        || !Sql::forEachRow(db,
            QStringLiteral("SELECT id FROM type_eating WHERE status <> 0 AND id_type_menu = ? ORDER BY shname, id"),
            { menuType }, [&](const QSqlQuery& q) { types << q.value(0).toLongLong(); }))
        return fail();
    RecipeExpansion expansion(db, session.prompt);
    QList<IssueNeed> needs;
    for (const qint64 type : types) {
        const auto lines = expansion.AttendanceProducts(dayMenu, type);
        if (!lines)
            return fail();
        // Adds up the rows that share a product, so each type of eaters yields one need per
        // product, in order of product id.
        std::map<qint64, double> grams;
        // Each row is rounded before it is added. With koef 1000, a row of 50 for 30 eaters is
        // 1500 / 1000 = 1.5 units; if the rule leaves that as it is, 1500 is added.
        for (const AttendanceProductLine& line : *lines) {
            const Unit unit = units.value(line.id);
            // A product that is unknown or has no unit gets koef 0 and is left out, which also
            // prevents a division by zero.
            if (unit.koef <= 0)
                continue;
            // The need of all the eaters of the row, in the product's unit rounded by its rule.
            grams[line.id] += RoundQtyByRule(line.kol1 * double(line.quantity) / unit.koef, unit.rule) * unit.koef;
        }
        for (const auto& [product, need] : grams)
            needs.append({ type, product, need });
    }
    const int defaultDigits = session.settings ? StartupSettings::roundingDigits(*session.settings) : 3;
    const auto notIssued = IssueToExpense(db, result.documentId, std::nullopt, needs, defaultDigits, *refilled);
    // The sum is stored after the issue has written the lines, and the commit comes last, so a
    // failure in either keeps the document from being stored.
    if (!notIssued || !SaveDocumentSum(db, WindowState::Expenses, result.documentId, session.startup.RoundingDigits)
        || !guard.commit())
        return fail();
    result.notIssued = *notIssued;
    // Shown after the commit, so the transaction is not held open while the user reads.
    ShowNotIssued(db, *session.prompt, result.notIssued);
    return result;
}
