/*
 * Prepares the menu-requirement of a day menu and moves that day menu and its linked documents
 * between draft and dated states. Both Enter functions take the same path: the expired write-off
 * first, then a working copy built or loaded through the shared Session, with std::nullopt as the
 * sign that there is nothing to open. The day menu is linked to its menu-requirements through
 * menutm, and these to their expenses through menutr.id_ex, so the statements here reach documents
 * by subqueries over those two tables. AgreeDayMenuDate and KeepDayMenuAsDraft write to several
 * tables and therefore work under a TransactionGuard, while the Enter functions open none.
 */
#include "menureq/MenuReqFromDayMenu.h"

#include "common/Prompt.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/FailureReason.h"
#include "sql/InfSwitch.h"
#include "sql/ListCodes.h"
#include "sql/Sql.h"
#include "store/ExpiredWriteOff.h"
#include "store/RepostPending.h"

#include <QSqlQuery>

bool OfferExpiredWriteOff(Session& session, const std::function<void(qint64 writeOff)>& showWriteOff)
{
    // The switch set turns the automatic write-off off.
    const std::optional<bool> writeOffOff = InfSwitch(session.db(), QStringLiteral("AvtSpis"));
    // An unreadable switch is not taken for "off": the callers treat this false as a failure and
    // stop before any copy is made.
    if (!writeOffOff)
        return false;
    if (!*writeOffOff) {
        const ExpiredWriteOffResult writeOff = WriteOffExpiredBatches(session);
        // A documentId of 0 or less means there is no document to show, and an empty callback is
        // allowed. Either way the function still returns true, so the caller goes on.
        if (writeOff.documentId > 0 && showWriteOff)
            showWriteOff(writeOff.documentId);
    }
    return true;
}

std::optional<MenuReqCopy> EnterSavedMenuRequirement(
    Session& session, qint64 menuReqId, const std::function<void(qint64 writeOff)>& showWriteOff)
{
    const QString failed = QStringLiteral("Не удалось подготовить меню-требование.");
    const Sql::FailureWatch watch(*session.db());
    const LookupResult dayMenu
        = LookupValue(session.db(), QStringLiteral("SELECT ID_day_menu FROM menutm WHERE IDM = ? ORDER BY IDTM"),
            QStringLiteral("ID_day_menu"), { menuReqId });
    std::optional<MenuReqCopy> copy;
    // The && order matters: a failed lookup skips the write-off, and a failed write-off step skips
    // the load. In each case copy stays empty, so the single message below serves all three
    // failures.
    if (!dayMenu.failed() && OfferExpiredWriteOff(session, showWriteOff))
        copy = LoadMenuRequirement(session, static_cast<qint64>(dayMenu.number(0)), menuReqId);
    if (!copy)
        session.prompt->message(watch.told(failed), Prompt::Icon::Warning);
    return copy;
}

std::optional<MenuReqCopy> EnterMenuRequirement(
    Session& session, qint64 dayMenu, const std::function<void(qint64 writeOff)>& showWriteOff, DayMenuStatus status)
{
    Database& db = *session.db();
    Prompt& prompt = *session.prompt;
    const QString failed = QStringLiteral("Не удалось подготовить меню-требование.");
    const Sql::FailureWatch watch(db);
    if (status == DayMenuStatus::ToDraft) {
        // These checks come before the status update, so a refusal leaves the day menu's status as
        // it was. A write-off already made by then is not taken back here.
        if (!OfferExpiredWriteOff(session, showWriteOff)) {
            prompt.message(watch.told(failed), Prompt::Icon::Warning);
            return std::nullopt;
        }
        const std::optional<bool> eaters = DayMenuHasEaters(db, dayMenu);
        // Three outcomes are kept apart: nullopt is a read failure, false is a day menu without
        // eaters and gets its own message, true goes on.
        if (!eaters) {
            prompt.message(watch.told(failed), Prompt::Icon::Warning);
            return std::nullopt;
        }
        if (!*eaters) {
            prompt.message(QStringLiteral("Сначала введите количество питающихся."), Prompt::Icon::Warning);
            return std::nullopt;
        }
    }
    QList<qint64> saved;
    // With Unchanged the first operand is false at once, so the UPDATE is skipped and the list is
    // still read. With ToDraft a failed UPDATE stops before the read. The new status is not
    // restored if the person later cancels the choice.
    if ((status == DayMenuStatus::ToDraft
            && !Sql::execute(db, QStringLiteral("UPDATE day_menu SET status = 0 WHERE id = ?"), { dayMenu }))
        || !Sql::forEachRow(db, QStringLiteral("SELECT IDM FROM menutm WHERE ID_day_menu = ? ORDER BY IDTM"),
            { dayMenu }, [&](const QSqlQuery& q) { saved << q.value(0).toLongLong(); })) {
        prompt.message(watch.told(failed), Prompt::Icon::Warning);
        return std::nullopt;
    }
    std::optional<MenuReqCopy> copy;
    // With nothing saved the question is skipped and a new document is computed. Otherwise an
    // answer other than Yes leads to loading a saved one.
    if (saved.isEmpty()
        || prompt.ask(QStringLiteral("Уже есть составленные меню-требования. Создать новый документ меню-требования?"),
               Prompt::Buttons::YesNo, Prompt::Icon::Question, {}, Prompt::Answer::Yes)
            == Prompt::Answer::Yes) {
        copy = ComputeMenuRequirement(session, dayMenu);
    } else {
        // One saved menu-requirement is taken without asking; the list appears from two on.
        qint64 chosen = saved.first();
        if (saved.size() > 1) {
            ListFilters filters;
            filters.CurrentDayMenuId = dayMenu;
            const ListResult items = ListItems(&db, ListCode::ListMenuReqsOfDayMenu, filters);
            if (items.failed) {
                prompt.message(ListReadFailedText(QStringLiteral("меню-требований")), Prompt::Icon::Warning);
                return std::nullopt;
            }
            const std::optional<qint64> choice = prompt.chooseItem(
                QStringLiteral("Выберите меню-требование"), QStringLiteral("Меню-требования"), items.items);
            if (!choice)
                return std::nullopt;
            // A choice of -1 is told to the person, unlike the empty choice above, which ends
            // silently.
            if (*choice == -1) {
                prompt.message(QStringLiteral("Не был выбран документ меню-требования."), Prompt::Icon::Warning);
                return std::nullopt;
            }
            chosen = *choice;
        }
        copy = LoadMenuRequirement(session, dayMenu, chosen);
    }
    // The earlier failures have returned with their own messages, so this one speaks just for a
    // failed compute or load and nothing is told twice.
    if (!copy)
        prompt.message(watch.told(failed), Prompt::Icon::Warning);
    return copy;
}

std::optional<bool> DayMenuHasEaters(Database& db, qint64 dayMenu)
{
    const LookupResult eaters = LookupValue(&db,
        QStringLiteral("SELECT sum(q.quantity) AS q FROM day_menu_point d JOIN quantity_eating q "
                       "ON q.id_day_menu_point = d.id WHERE d.id_day_menu = ?"),
        QStringLiteral("q"), { dayMenu });
    if (eaters.failed())
        return std::nullopt;
    // The total over all points of the day menu decides: quantities 0, 12 and 3 give 15 and so
    // true, although one of them is zero.
    return eaters.number(0) != 0;
}

bool AgreeDayMenuDate(Session& session, qint64 dayMenu)
{
    Database& db = *session.db();
    Prompt& prompt = *session.prompt;
    const Sql::FailureWatch watch(db);
    // The LEFT JOIN keeps the row when the expense document is missing; its date is then NULL and
    // is caught below.
    auto q = Sql::select(db,
        QStringLiteral("SELECT d.ddate, e.ddate, r.id_ex FROM day_menu d JOIN menutm t ON t.ID_day_menu = d.id "
                       "JOIN menutr r ON r.IDM = t.IDM LEFT JOIN expence_docum e ON e.id = r.id_ex WHERE d.id = ? "
                       "ORDER BY t.IDTM LIMIT 1"),
        { dayMenu });
    if (!q) {
        prompt.message(QStringLiteral("Не удалось прочитать документы меню на день."), Prompt::Icon::Warning);
        return false;
    }
    // Nothing to compare counts as agreement: no linked row, no expense number (NULL converts to
    // 0, which is below 1), or an expense without a date.
    if (!q->next() || q->value(2).toLongLong() < 1 || q->value(1).isNull())
        return true;
    const QDate menuDate = Sql::toDate(q->value(0));
    const QDate expenseDate = Sql::toDate(q->value(1));
    if (menuDate == expenseDate)
        return true;
    // Whatever is not Yes counts as "Нет". With the menu on the 10th and the expense on the 12th,
    // Yes moves the documents to the 10th; otherwise the menu moves to the 12th.
    const bool redate
        = prompt.ask(QStringLiteral("Дата утвержденного документа меню на день должна соответствовать дате "
                                    "утвержденного документа расхода. Изменить дату у всех связанных "
                                    "документов? \"Да\" - изменить, \"Нет\" - оставить прежней."),
              Prompt::Buttons::YesNo, Prompt::Icon::Question)
        == Prompt::Answer::Yes;
    // The transaction starts after the answer, so it is not held open while the question waits.
    TransactionGuard guard(db);
    bool ok = guard.active();
    if (ok && redate) {
        const QString date = Sql::dateValue(menuDate);
        ok = Sql::execute(db,
                 QStringLiteral("UPDATE expence_docum SET ddate = ? WHERE id IN (SELECT r.id_ex FROM menutr r JOIN "
                                "menutm t ON t.IDM = r.IDM WHERE t.ID_day_menu = ?)"),
                 { date, dayMenu })
            && Sql::execute(db,
                QStringLiteral("UPDATE menutr SET date = ?, date_m = ? WHERE IDM IN (SELECT IDM FROM menutm "
                               "WHERE ID_day_menu = ?)"),
                { date, date, dayMenu });
    } else if (ok) {
        ok = Sql::execute(
            db, QStringLiteral("UPDATE day_menu SET ddate = ? WHERE id = ?"), { Sql::dateValue(expenseDate), dayMenu });
    }
    // The commit is attempted only when the updates succeeded, and its own failure is reported
    // like theirs.
    if (!ok || !guard.commit()) {
        prompt.message(watch.told(QStringLiteral("Не удалось изменить дату документов.")), Prompt::Icon::Warning);
        return false;
    }
    return true;
}

std::optional<bool> KeepDayMenuAsDraft(Session& session, qint64 dayMenu)
{
    Database& db = *session.db();
    const Sql::FailureWatch watch(db);
    TransactionGuard guard(db);
    // An executed expense turned into a draft gives its lots back: the approved menu-requirements
    // from its day on are issued from stale balances until the store is re-posted from that day.
    bool marked = true;
    bool executed = false;
    // This read must precede the updates below: it picks expenses whose status is not 0, and once
    // they are reset it would find none, leaving no day marked and executed false.
    const bool read = guard.active()
        && Sql::forEachRow(db,
            QStringLiteral("SELECT ddate FROM expence_docum WHERE status <> 0 AND id IN (SELECT r.id_ex FROM menutr r "
                           "JOIN menutm t ON t.IDM = r.IDM WHERE t.ID_day_menu = ?)"),
            { dayMenu }, [&](const QSqlQuery& q) {
                // Set before the date is checked, so an executed expense without a valid date
                // still counts in the result.
                executed = true;
                if (const QDate day = Sql::toDate(q.value(0)); day.isValid())
                    marked = RepostPending::record(db, day) && marked;
            });
    // The chain stops at the first failure and ends with the commit, so ok is true only when the
    // marks, the three status updates and the commit all succeeded.
    const bool ok = read && marked
        && Sql::execute(db,
            QStringLiteral("UPDATE expence_docum SET status = 0 WHERE id IN (SELECT r.id_ex FROM menutr r JOIN "
                           "menutm t ON t.IDM = r.IDM WHERE t.ID_day_menu = ?)"),
            { dayMenu })
        && Sql::execute(db,
            QStringLiteral("UPDATE menutr SET status = 0 WHERE IDM IN (SELECT IDM FROM menutm WHERE ID_day_menu = ?)"),
            { dayMenu })
        && Sql::execute(db, QStringLiteral("UPDATE day_menu SET status = 0 WHERE id = ?"), { dayMenu })
        && guard.commit();
    if (!ok) {
        session.prompt->message(
            watch.told(QStringLiteral("Не удалось сохранить меню на день как черновик.")), Prompt::Icon::Warning);
        return std::nullopt;
    }
    return executed;
}
