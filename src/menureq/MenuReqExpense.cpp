#include "menureq/MenuReqExpense.h"

#include "common/Prompt.h"
#include "common/Rounding.h"
#include "menureq/MenuReqMoney.h"
#include "menureq/MenuReqNeeds.h"
#include "menureq/MenuRequirement.h"
#include "runstate/Session.h"
#include "runstate/StartupSettings.h"
#include "sql/Database.h"
#include "sql/FailureReason.h"
#include "sql/InfSwitch.h"
#include "sql/MenuTypeComposition.h"
#include "sql/Sql.h"
#include "store/DocumentNumbers.h"
#include "store/DocumentSum.h"
#include "store/LotIssue.h"
#include "store/RepostScope.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace {

// The expense document of a menu-requirement filled anew.
struct Filled {
    qint64 document = 0;
    // No document `linked` existed: a new draft one was made.
    bool created = false;
    QList<NotIssued> notIssued;
};

// Refills the expense document `linked` (its old lines deleted, its date set to `day`, its status set
// when given) or, when it does not exist, makes a new draft one dated `day`; then issues `needs` at
// `day` from the lots of `store` (0: every store) and stores the document's total (a run with a
// `ledger` stores it at its end). Inside the caller's transaction; nullopt on failure (logged).
std::optional<Filled> fillExpense(Session& session, Database& db, qint64 dayMenu, qint64 linked, const QDate& day,
    qint64 store, std::optional<int> status, const QList<IssueNeed>& needs, LotLedger* ledger = nullptr)
{
    const auto exists = CountRows(&db, QStringLiteral("SELECT 1 FROM expence_docum WHERE id = ?"), { linked });
    if (!exists)
        return std::nullopt;
    Filled filled;
    filled.document = linked;
    if (*exists > 0) {
        // The document follows the day menu's date, so its lines and the balances they were taken
        // from are of the same day. Lines a re-posting holds are its issue's to keep or delete.
        // A head that already holds the values is left unwritten: a re-posting in which nothing
        // changed writes nothing.
        const bool held = ledger && ledger->heldLines(linked);
        if ((!held && !Sql::execute(db, QStringLiteral("DELETE FROM expense WHERE id_expence_docum = ?"), { linked }))
            || !Sql::execute(db, QStringLiteral("UPDATE expence_docum SET ddate = ? WHERE id = ? AND ddate IS NOT ?"),
                { Sql::dateValue(day), linked, Sql::dateValue(day) })
            || (status
                && !Sql::execute(db,
                    QStringLiteral("UPDATE expence_docum SET status = ? WHERE id = ? AND status IS NOT ?"),
                    { *status, linked, *status })))
            return std::nullopt;
    } else {
        const auto number = DocumentNumbers(db).next(DocumentNumbers::Kind::Expense, day);
        if (!number
            || !Sql::execute(db,
                QStringLiteral("INSERT INTO expence_docum (\"№docum\", ddate, dtime, status) VALUES (?, ?, ?, 0)"),
                { *number, Sql::dateValue(day), Sql::dateTimeValue(session.now()) }))
            return std::nullopt;
        filled.document = Sql::lastInsertId(db);
        filled.created = true;
    }
    const int defaultDigits = session.settings ? StartupSettings::roundingDigits(*session.settings) : 3;
    const std::optional<qint64> from = store > 0 ? std::optional<qint64>(store) : std::nullopt;
    // A new issue comes before the later days that the re-posting after its execution fills anew.
    std::optional<QList<NotIssued>> notIssued;
    if (ledger) {
        notIssued = IssueToExpense(db, filled.document, day, from, needs, defaultDigits, *ledger);
    } else if (const auto refilled = RefilledAfterIssue(db, { dayMenu, DayMenuIssue::By::MenuRequirement })) {
        notIssued = IssueToExpense(db, filled.document, from, needs, defaultDigits, *refilled);
    }
    // A run with a ledger (a re-posting) stores the totals of all its documents at its end, at once. A
    // document just made is a draft: no other document's total follows from its lines.
    if (!notIssued
        || (!ledger
            && !(filled.created
                    ? SaveUnpostedDocumentSum(
                        db, WindowState::Expenses, filled.document, session.startup.RoundingDigits)
                    : SaveDocumentSum(db, WindowState::Expenses, filled.document, session.startup.RoundingDigits))))
        return std::nullopt;
    filled.notIssued = *notIssued;
    return filled;
}

// Some product of the copy needs more than the store holds.
std::optional<bool> anyShort(Database& db, qint64 workId)
{
    bool found = false;
    if (!Sql::forEachRow(db,
            QStringLiteral("SELECT ost - sum(kolv) FROM menutr_point1 WHERE IDM1 = ? GROUP BY id_product, ost"),
            { workId },
            [&](const QSqlQuery& q) { found = found || Rounding::roundEven(q.value(0).toDouble(), 5) < 0; }))
        return std::nullopt;
    return found;
}

} // namespace

std::optional<MenuReqExpenseResult> PerformMenuReqExpense(Session& session, const MenuReqExpenseRequest& r)
{
    return PerformMenuReqExpense(session, *session.db(), r);
}

std::optional<MenuReqExpenseResult> PerformMenuReqExpense(
    Session& session, Database& db, const MenuReqExpenseRequest& r)
{
    Prompt* prompt = r.silent ? nullptr : session.prompt;
    const Sql::FailureWatch watch(db);
    // Why the menu-requirement's money was refused, told in place of a failure.
    QString refusal;
    auto fail = [&]() -> std::optional<MenuReqExpenseResult> {
        if (prompt)
            prompt->message(refusal.isEmpty()
                    ? watch.told(QStringLiteral("Расход не выполнен: не удалось записать документ расхода."))
                    : refusal,
                Prompt::Icon::Warning);
        return std::nullopt;
    };
    MenuReqExpenseResult result;
    if (prompt) {
        const auto isShort = anyShort(db, r.workId);
        if (!isShort)
            return fail();
        if (*isShort
            && prompt->ask(QStringLiteral("В меню-требовании используются продукты, которых либо нет на складе, либо "
                                          "нет необходимого количества. Выполнить расход?"),
                   Prompt::Buttons::YesNo, Prompt::Icon::Question)
                != Prompt::Answer::Yes)
            return result;
    }
    TransactionGuard guard(db);
    if (!guard.active())
        return fail();
    auto menu = Sql::select(db, QStringLiteral("SELECT d.ddate FROM day_menu d WHERE d.id = ?"), { r.dayMenuId });
    const auto composition = ReadDayMenuComposition(&db, r.dayMenuId);
    if (!menu || !composition)
        return fail();
    QDate day;
    if (menu->next())
        day = Sql::toDate(menu->value(0));
    const bool byMeals = MenuReqByMeals(*composition);
    if (!day.isValid())
        return fail();
    const LookupResult linked = LookupValue(
        &db, QStringLiteral("SELECT id_ex FROM menutr1 WHERE IDM1 = ?"), QStringLiteral("id_ex"), { r.workId });
    if (linked.failed())
        return fail();
    // A status is written only where the statuses are not kept: posted when re-posting, else a draft.
    const int status = Sql::boolValue(r.silent);
    const auto needs = WorkingCopyNeeds(db, r.dayMenuId, r.workId);
    if (!needs)
        return fail();
    const auto filled = fillExpense(session, db, r.dayMenuId, linked.id(0), day, r.store,
        r.keepStatuses ? std::nullopt : std::optional<int>(status), *needs);
    if (!filled)
        return fail();
    if (filled->created
        && (!Sql::execute(
                db, QStringLiteral("UPDATE menutr1 SET id_ex = ? WHERE IDM1 = ?"), { filled->document, r.workId })
            || (!r.keepStatuses
                && !Sql::execute(
                    db, QStringLiteral("UPDATE menutr1 SET status = ? WHERE IDM1 = ?"), { status, r.workId }))))
        return fail();
    const qint64 document = filled->document;
    const QList<NotIssued>& notIssued = filled->notIssued;
    const std::optional<bool> storeOn = InfSwitch(&db, QStringLiteral("VestSkl"));
    if (!storeOn)
        return fail();
    MenuReqSaveRequest save;
    save.dayMenuId = r.dayMenuId;
    save.menuReqId = r.menuReqId;
    save.workId = r.workId;
    save.cost = r.cost;
    save.approved = false;
    save.updateDayMenu = !*storeOn;
    save.keepStatuses = r.keepStatuses;
    save.store = r.store;
    save.byMeals = byMeals;
    save.linesSaved = r.savedByMeals == byMeals;
    const auto saved = SaveMenuRequirement(db, save, refusal);
    if (!saved)
        return fail();
    // Priced at the lots, the menu-requirement costs what the expense just filled issues and what it
    // could not: the window's figure was worked out before the issue. Its saved lines are its working
    // copy's, whose needs the expense issued.
    if (const auto lotCost = SavedMenuReqCost(db, r.dayMenuId, *saved, r.store, MenuReqIssueDigits(session), &*needs);
        lotCost && !StoreMenuReqCost(db, *saved, *lotCost, refusal))
        return fail();
    if (!guard.commit())
        return fail();
    result.performed = true;
    result.documentId = document;
    result.menuReqId = *saved;
    result.notIssued = notIssued;
    if (prompt)
        ShowNotIssued(db, *prompt, result.notIssued);
    return result;
}

std::optional<MenuReqSavedWithExpense> SaveMenuReqWithExpense(
    Session& session, const MenuReqSaveRequest& save, MenuReqExpenseRequest expense, QString& refusal)
{
    Database& db = *session.db();
    TransactionGuard action(db);
    if (!action.active())
        return std::nullopt;
    const auto saved = SaveMenuRequirement(db, save, refusal);
    if (!saved)
        return std::nullopt;
    expense.dayMenuId = save.dayMenuId;
    expense.menuReqId = *saved;
    expense.workId = save.workId;
    expense.savedByMeals = save.byMeals;
    // The expense's own transaction nests in this one: a failed expense leaves the save.
    MenuReqSavedWithExpense result { *saved, PerformMenuReqExpense(session, db, expense) };
    if (!action.commit())
        return std::nullopt;
    return result;
}

std::optional<MenuReqExpenseResult> RepostMenuReqExpense(
    Session& session, qint64 dayMenu, qint64 menuReqId, qint64 store)
{
    return RepostMenuReqExpense(session, dayMenu, menuReqId, store, nullptr);
}

std::optional<MenuReqExpenseResult> RepostMenuReqExpense(
    Session& session, qint64 dayMenu, qint64 menuReqId, qint64 store, LotLedger* ledger, const QList<IssueNeed>* given)
{
    Database& db = *session.db();
    // A run with a ledger writes every day inside its own transaction and rolls it back whole when a day
    // fails: a savepoint of each day's own would have the engine keep again every page the day changes, in
    // a journal it walks at the end of every statement after, so that each day would cost more than the last.
    std::optional<TransactionGuard> guard;
    if (!ledger)
        guard.emplace(db);
    if (guard && !guard->active())
        return std::nullopt;
    const LookupResult menuDate = LookupValue(
        &db, QStringLiteral("SELECT ddate FROM day_menu WHERE id = ?"), QStringLiteral("ddate"), { dayMenu });
    const QDate day = menuDate.hasValue() ? Sql::toDate(menuDate.value()) : QDate();
    const LookupResult linked = LookupValue(&db,
        QStringLiteral("SELECT r.id_ex FROM menutr r JOIN menutm m ON m.IDM = r.IDM WHERE m.ID_day_menu = ? AND "
                       "r.IDM = ? ORDER BY m.IDTM"),
        QStringLiteral("id_ex"), { dayMenu, menuReqId });
    if (!day.isValid() || linked.failed())
        return std::nullopt;
    const auto needs = given ? std::optional<QList<IssueNeed>>(*given) : RepostNeeds(db, dayMenu, menuReqId);
    if (!needs)
        return std::nullopt;
    const auto filled = fillExpense(session, db, dayMenu, linked.id(0), day, store, std::nullopt, *needs, ledger);
    // The menu-requirement keeps its lines; it follows its expense document and its day menu's date.
    if (!filled
        || !Sql::execute(db,
            QStringLiteral(
                "UPDATE menutr SET id_ex = ?, date_m = ? WHERE IDM = ? AND (id_ex IS NOT ? OR date_m IS NOT ?)"),
            { filled->document, menuDate.value(), menuReqId, filled->document, menuDate.value() })
        || (guard && !guard->commit()))
        return std::nullopt;
    return MenuReqExpenseResult { true, filled->document, menuReqId, filled->notIssued };
}

std::optional<QString> DraftExpenseText(Database& db, qint64 document)
{
    auto q = Sql::select(
        db, QStringLiteral("SELECT \"№docum\", ddate, status FROM expence_docum WHERE id = ?"), { document });
    if (!q)
        return std::nullopt;
    if (!q->next())
        return q->lastError().isValid() ? std::nullopt : std::optional<QString>(QString());
    if (Sql::toBool(q->value(2)))
        return QString();
    const QString number = q->value(0).toString().trimmed();
    const QDate date = Sql::toDate(q->value(1));
    return QStringLiteral("Расход%1%2 не выполнен: документ остался черновиком, остатки на складе не уменьшены. "
                          "Выполнить расход можно в журнале \"Склад - Операции - Расход\": откройте этот документ, "
                          "нажмите \"OK\" и ответьте \"Да\" на вопрос \"Выполнить расход?\".")
        .arg(number.isEmpty() ? QString() : QStringLiteral(" № ") + number,
            date.isValid() ? QStringLiteral(" от ") + date.toString(QStringLiteral("dd.MM.yyyy")) : QString());
}
