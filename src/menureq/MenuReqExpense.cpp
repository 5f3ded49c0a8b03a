#include "menureq/MenuReqExpense.h"

#include "common/Prompt.h"
#include "common/Rounding.h"
#include "menureq/MenuReqMoney.h"
#include "menureq/MenuReqSheet.h"
#include "menureq/MenuRequirement.h"
#include "runstate/Session.h"
#include "runstate/StartupSettings.h"
#include "sql/Database.h"
#include "sql/InfSwitch.h"
#include "sql/MenuTypeComposition.h"
#include "sql/Sql.h"
#include "sql/SqlRows.h"
#include "store/DocumentNumbers.h"
#include "store/DocumentSum.h"
#include "store/LotIssue.h"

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

// The needs of the lines of `table` (the working copy menutr_point1 by IDM1, or a saved
// menu-requirement's menutr_point by IDM) of each (day menu, id) per type of eaters with eaters on the
// day menu, in grams of the product's own unit; the types in the order of their short names.
std::optional<QList<QList<IssueNeed>>> summedNeeds(
    Database& db, const QString& table, const QList<std::pair<qint64, qint64>>& dayMenusAndMenuReqs)
{
    const QString key = table == QLatin1String("menutr_point1") ? QStringLiteral("IDM1") : QStringLiteral("IDM");
    // The types of eaters each day menu has eaters of, then every menu-requirement's lines summed as the
    // engine would group them, in the order of its types and products; a few hundred ids to a read.
    constexpr qsizetype kIdsPerRead = 500;
    QList<qint64> dayMenus, menuReqs;
    QSet<qint64> seenMenus, seenReqs;
    for (const auto& [dayMenu, menuReq] : dayMenusAndMenuReqs) {
        if (!seenMenus.contains(dayMenu)) {
            seenMenus.insert(dayMenu);
            dayMenus << dayMenu;
        }
        if (!seenReqs.contains(menuReq)) {
            seenReqs.insert(menuReq);
            menuReqs << menuReq;
        }
    }
    // `sql`, whose last mark takes the list of ids, read for every id of `ids`.
    const auto readByIds
        = [&](const QList<qint64>& ids, const QString& sql, const std::function<void(const Sql::RowReader&)>& row) {
              for (qsizetype i = 0; i < ids.size(); i += kIdsPerRead) {
                  QVariantList params;
                  const QString marks = Sql::idMarks(ids.mid(i, kIdsPerRead), params);
                  if (!Sql::forEachRawRow(db, QString(sql).arg(marks), params, row))
                      return false;
              }
              return true;
          };
    QSet<std::pair<qint64, qint64>> served; // (day menu, type of eaters)
    if (!readByIds(dayMenus,
            QStringLiteral("SELECT d.id_day_menu, q.id_type_eating FROM day_menu_point d JOIN quantity_eating q ON "
                           "q.id_day_menu_point = d.id WHERE d.id_day_menu IN (%1) AND q.quantity > 0"),
            [&](const Sql::RowReader& row) {
                served.insert({ row.int64(0), row.int64(1) });
            }))
        return std::nullopt;
    // The lines are read as they stand and summed here: grouped and ordered by the engine, a month's
    // lines went through its sorter, which took longer than the whole issue, and even one copy's lines
    // took longer than their read. Summed per menu-requirement, type of eaters and product in the order
    // the lines are read, then each times the grams of its product's unit; the types in the order of their
    // short names (a line of a type that is gone counts for none), the products by id.
    QHash<qint64, int> typeRank;
    {
        std::vector<std::tuple<bool, std::string, qint64>> types; // has a short name, the name, id
        if (!Sql::forEachRawRow(
                db, QStringLiteral("SELECT id, shname FROM type_eating"), {}, [&](const Sql::RowReader& row) {
                    types.emplace_back(!row.isNull(1), row.isNull(1) ? std::string() : row.utf8(1), row.int64(0));
                }))
            return std::nullopt;
        std::sort(types.begin(), types.end());
        for (std::size_t i = 0; i < types.size(); ++i)
            typeRank.insert(std::get<2>(types[i]), static_cast<int>(i));
    }
    // Each menu-requirement's sums in the order of its types' ranks and products (a line without a product
    // first, as the engine orders a null): the lines are put in that order, those of one sum in the order
    // they were read, and each run of them added up. A hash of the sums cost more than the read.
    struct Read {
        qint64 menuReq = 0;
        int rank = 0;
        bool hasProduct = false;
        bool hasKolv = false;
        qint64 product = 0;
        qint64 typeEating = 0;
        double kolv = 0;
    };
    std::vector<Read> read;
    qint64 lastType = 0;
    auto lastRank = typeRank.cend();
    if (!readByIds(menuReqs,
            QStringLiteral("SELECT %1, id_type_eating, id_product, kolv FROM %2 WHERE %1 IN (%3)").arg(key, table),
            [&](const Sql::RowReader& row) {
                if (row.isNull(1))
                    return;
                // The lines of a type mostly come together.
                const qint64 type = row.int64(1);
                if (lastRank == typeRank.cend() || type != lastType) {
                    lastRank = typeRank.constFind(type);
                    lastType = type;
                }
                if (lastRank == typeRank.cend())
                    return;
                const bool hasProduct = !row.isNull(2);
                const bool hasKolv = !row.isNull(3);
                read.push_back({ row.int64(0), *lastRank, hasProduct, hasKolv, hasProduct ? row.int64(2) : 0, type,
                    hasKolv ? row.real(3) : 0 });
            }))
        return std::nullopt;
    // The grams of the unit of each product the lines name.
    QHash<qint64, double> productGrams;
    QList<qint64> products;
    for (const Read& line : read)
        if (line.hasProduct && !productGrams.contains(line.product)) {
            productGrams.insert(line.product, 0);
            products << line.product;
        }
    if (!readByIds(products,
            QStringLiteral(
                "SELECT p.id, e.koef FROM products p LEFT JOIN ed_izmer e ON e.id = p.id_ed_izmer WHERE p.id IN (%1)"),
            [&](const Sql::RowReader& row) { productGrams.insert(row.int64(0), row.real(1)); }))
        return std::nullopt;
    const auto sumKey = [](const Read& r) { return std::tie(r.menuReq, r.rank, r.hasProduct, r.product); };
    std::stable_sort(read.begin(), read.end(), [&](const Read& a, const Read& b) { return sumKey(a) < sumKey(b); });
    struct Summed {
        qint64 menuReq = 0;
        bool hasProduct = false;
        qint64 product = 0;
        qint64 typeEating = 0;
        double kolv = 0;
    };
    std::vector<Summed> summed;
    for (std::size_t i = 0; i < read.size();) {
        const Read& first = read[i];
        Summed sum { first.menuReq, first.hasProduct, first.product, first.typeEating, 0 };
        for (; i < read.size() && sumKey(read[i]) == sumKey(first); ++i)
            if (read[i].hasKolv)
                sum.kolv += read[i].kolv;
        summed.push_back(sum);
    }
    QHash<qint64, std::vector<IssueNeed>> ofMenuReq;
    for (const Summed& line : summed)
        ofMenuReq[line.menuReq].push_back(
            { line.typeEating, line.product, line.kolv * (line.hasProduct ? productGrams.value(line.product, 0) : 0) });
    QList<QList<IssueNeed>> needs;
    needs.reserve(dayMenusAndMenuReqs.size());
    for (const auto& [dayMenu, menuReq] : dayMenusAndMenuReqs) {
        QList<IssueNeed>& of = needs.emplaceBack();
        const auto lines = ofMenuReq.constFind(menuReq);
        if (lines == ofMenuReq.cend())
            continue;
        for (const IssueNeed& line : *lines)
            if (served.contains({ dayMenu, line.typeEating }))
                of.append(line);
    }
    return needs;
}

std::optional<QList<IssueNeed>> linesNeeds(Database& db, qint64 dayMenu, const QString& table, qint64 id)
{
    auto needs = summedNeeds(db, table, { { dayMenu, id } });
    if (!needs)
        return std::nullopt;
    return needs->takeFirst();
}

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
std::optional<Filled> fillExpense(Session& session, Database& db, qint64 linked, const QDate& day, qint64 store,
    std::optional<int> status, const QList<IssueNeed>& needs, LotLedger* ledger = nullptr)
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
    const auto notIssued = IssueToExpense(db, filled.document, day,
        store > 0 ? std::optional<qint64>(store) : std::nullopt, needs, defaultDigits, ledger);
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
    auto fail = [&]() -> std::optional<MenuReqExpenseResult> {
        if (prompt)
            prompt->message(
                QStringLiteral("Расход не выполнен: не удалось записать документ расхода."), Prompt::Icon::Warning);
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
    const auto needs = linesNeeds(db, r.dayMenuId, QStringLiteral("menutr_point1"), r.workId);
    if (!needs)
        return fail();
    const auto filled = fillExpense(
        session, db, linked.id(0), day, r.store, r.keepStatuses ? std::nullopt : std::optional<int>(status), *needs);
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
    const auto saved = SaveMenuRequirement(db, save);
    if (!saved)
        return fail();
    // Priced at the lots, the menu-requirement costs what the expense just filled issues and what it
    // could not: the window's figure was worked out before the issue. Its saved lines are its working
    // copy's, whose needs the expense issued.
    if (const auto lotCost = SavedMenuReqCost(db, r.dayMenuId, *saved, r.store, MenuReqIssueDigits(session), &*needs);
        lotCost && !Sql::execute(db, QStringLiteral("UPDATE menutr SET STOIM = ? WHERE IDM = ?"), { *lotCost, *saved }))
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
    Session& session, const MenuReqSaveRequest& save, MenuReqExpenseRequest expense)
{
    Database& db = *session.db();
    TransactionGuard action(db);
    if (!action.active())
        return std::nullopt;
    const auto saved = SaveMenuRequirement(db, save);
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

std::optional<QList<IssueNeed>> RepostNeeds(Database& db, qint64 dayMenu, qint64 menuReqId)
{
    return linesNeeds(db, dayMenu, QStringLiteral("menutr_point"), menuReqId);
}

std::optional<QList<IssueNeed>> WorkingCopyNeeds(Database& db, qint64 dayMenu, qint64 workId)
{
    return linesNeeds(db, dayMenu, QStringLiteral("menutr_point1"), workId);
}

std::optional<QList<QList<IssueNeed>>> RepostNeeds(
    Database& db, const QList<std::pair<qint64, qint64>>& dayMenusAndMenuReqs)
{
    return summedNeeds(db, QStringLiteral("menutr_point"), dayMenusAndMenuReqs);
}

std::optional<MenuReqExpenseResult> RepostMenuReqExpense(
    Session& session, qint64 dayMenu, qint64 menuReqId, qint64 store, LotLedger* ledger, const QList<IssueNeed>* given)
{
    Database& db = *session.db();
    TransactionGuard guard(db);
    if (!guard.active())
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
    const auto filled = fillExpense(session, db, linked.id(0), day, store, std::nullopt, *needs, ledger);
    // The menu-requirement keeps its lines; it follows its expense document and its day menu's date.
    if (!filled
        || !Sql::execute(db,
            QStringLiteral(
                "UPDATE menutr SET id_ex = ?, date_m = ? WHERE IDM = ? AND (id_ex IS NOT ? OR date_m IS NOT ?)"),
            { filled->document, menuDate.value(), menuReqId, filled->document, menuDate.value() })
        || !guard.commit())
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
