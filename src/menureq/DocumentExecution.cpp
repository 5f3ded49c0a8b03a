/*
 * Marks a document as executed or returns it to draft, then re-posts the store from the day this
 * affects. SetDocumentStatus does all its writes in one transaction: the document's status, for an
 * expense also the statuses of its menu rows and day menu, and the day to re-post from.
 * ExecuteDocument calls it and starts the re-posting only after the commit, so a re-posting that
 * is declined or fails does not undo the new status.
 */
#include "menureq/DocumentExecution.h"

#include "common/Database.h"
#include "common/Prompt.h"
#include "common/Session.h"
#include "common/Sql.h"
#include "menureq/Repost.h"
#include "store/RepostPending.h"

#include <QSqlError>

namespace {

// Both names are spliced into SQL text with arg(), not bound as parameters, so they must stay
// fixed literals.
struct Header {
    QString table;
    QString dateField;
};

// A kind without a header here is turned away by SetDocumentStatus before it opens a transaction.
std::optional<Header> headerOf(WindowState kind)
{
    switch (kind) {
    case WindowState::Expenses:
        return Header { QStringLiteral("expence_docum"), QStringLiteral("ddate") };
    case WindowState::Receipts:
        return Header { QStringLiteral("receipt"), QStringLiteral("rdate") };
    case WindowState::WriteOffs:
        return Header { QStringLiteral("spisanie"), QStringLiteral("wdate") };
    case WindowState::Orders:
        return Header { QStringLiteral("orders"), QStringLiteral("odate") };
    default:
        return std::nullopt;
    }
}

} // namespace

// Covers the same four kinds as headerOf; for other kinds the text is empty.
QString ExecuteQuestion(WindowState kind)
{
    switch (kind) {
    case WindowState::Expenses:
        return QStringLiteral("Выполнить расход? \"Да\" - выполнить, \"Нет\" - сохранить как черновик, \"Отмена\" - "
                              "вернуться.");
    case WindowState::Receipts:
        return QStringLiteral("Выполнить приход? \"Да\" - выполнить, \"Нет\" - сохранить как черновик, \"Отмена\" - "
                              "вернуться.");
    case WindowState::WriteOffs:
        return QStringLiteral("Выполнить списание? \"Да\" - выполнить, \"Нет\" - сохранить как черновик, \"Отмена\" - "
                              "вернуться.");
    case WindowState::Orders:
        return QStringLiteral("Утвердить заказ? \"Да\" - утвердить, \"Нет\" - сохранить как черновик, \"Отмена\" - "
                              "вернуться.");
    default:
        return {};
    }
}

// Any failed step skips the ones after it through `ok`, and nullopt then means that nothing was
// committed. In the result, dayMenu stays 0 for a document with no day menu, and repostFrom stays
// invalid for an order.
std::optional<StatusChange> SetDocumentStatus(
    Database& db, WindowState kind, qint64 documentId, bool execute, QString* error)
{
    const auto header = headerOf(kind);
    if (!header)
        return std::nullopt;
    TransactionGuard guard(db);
    if (!guard.active())
        return std::nullopt;
    StatusChange change;
    const int status = Sql::boolValue(execute);
    bool ok = Sql::execute(
        db, QStringLiteral("UPDATE %1 SET status = ? WHERE id = ?").arg(header->table), { status, documentId }, error);
    if (ok && kind == WindowState::Expenses) {
        // When several menu-requirements link to the document, the first by IDTM decides the day
        // menu.
        const LookupResult day = LookupValue(&db,
            QStringLiteral("SELECT m.ID_day_menu FROM menutr r JOIN menutm m ON m.IDM = r.IDM WHERE r.id_ex = ? "
                           "ORDER BY m.IDTM"),
            QStringLiteral("ID_day_menu"), { documentId });
        // Only a failed query is an error here: an expense linked to no menu-requirement goes on
        // with day menu 0, which skips the day menu's updates.
        ok = !day.failed();
        change.dayMenu = day.id(0);
        // Returning a document to draft leaves the day's other expenses as they are. The ifnull in
        // the second update matters: NULL <> ? is not true in SQL, so menu rows without an expense
        // document would otherwise keep their status.
        if (ok && execute && change.dayMenu > 0) {
            // At most one executed expense per day menu.
            ok = Sql::execute(db,
                     QStringLiteral("UPDATE expence_docum SET status = 0 WHERE id <> ? AND id IN (SELECT r.id_ex "
                                    "FROM menutr r JOIN menutm m ON m.IDM = r.IDM WHERE m.ID_day_menu = ?)"),
                     { documentId, change.dayMenu }, error)
                && Sql::execute(db,
                    QStringLiteral("UPDATE menutr SET status = 0 WHERE ifnull(id_ex, 0) <> ? AND IDM IN "
                                   "(SELECT IDM FROM menutm WHERE ID_day_menu = ?)"),
                    { documentId, change.dayMenu }, error);
        }
        ok = ok
            && Sql::execute(
                db, QStringLiteral("UPDATE menutr SET status = ? WHERE id_ex = ?"), { status, documentId }, error);
        // The day menu follows the document both ways, so a return to draft clears its status too.
        if (ok && change.dayMenu > 0)
            ok = Sql::execute(
                db, QStringLiteral("UPDATE day_menu SET status = ? WHERE id = ?"), { status, change.dayMenu }, error);
    }
    // Orders record no day, so ExecuteDocument starts no re-posting for them.
    if (ok && kind != WindowState::Orders) {
        const LookupResult date
            = LookupValue(&db, QStringLiteral("SELECT %1 FROM %2 WHERE id = ?").arg(header->dateField, header->table),
                header->dateField, { documentId });
        ok = !date.failed();
        change.repostFrom = Sql::toDate(date.value());
        // Recorded before the commit, so that a changed status and its pending day are stored
        // together or not at all.
        if (ok && change.repostFrom.isValid())
            ok = RepostPending::record(db, change.repostFrom);
    }
    // A failed commit may leave no text from the statements above, so the connection's last error
    // fills an empty `error`.
    if (!ok || !guard.commit()) {
        if (error && error->isEmpty())
            *error = db.connection().lastError().text();
        return std::nullopt;
    }
    return change;
}

// False means the status was not changed and the person has been told; true says nothing about how
// the re-posting went.
bool ExecuteDocument(Session& session, const ExecuteRequest& request)
{
    QString error;
    const auto change = SetDocumentStatus(*session.db(), request.kind, request.documentId, request.execute, &error);
    if (!change) {
        session.prompt->message(QStringLiteral("Возникла ошибка при сохранении данных. Проверьте, изменились ли данные "
                                               "в документе. Ошибка: ")
                + error,
            Prompt::Icon::Warning);
        return false;
    }
    if (change->repostFrom.isValid()) {
        RepostRequest repost;
        // From the earliest day still pending (a lot saved in the stock list, a declined re-posting),
        // which the document's own day has just joined.
        const auto pending = RepostPending::earliest(*session.db());
        // With a document of the 10th and a day pending since the 3rd, re-posting starts from the
        // 3rd. The document's own day serves when no valid pending day is found.
        repost.from = pending && pending->isValid() ? *pending : change->repostFrom;
        if (request.fromMenuReq && change->dayMenu > 0)
            repost.excludedDayMenu = change->dayMenu;
        repost.closeWindows = request.closeWindows;
        repost.refreshWindows = request.refreshWindows;
        static_cast<void>(RepostAfterChange(session, repost)); // it tells its own outcome
    }
    return true;
}

// Both columns come from the same value, the day alone and the day with its time, so they cannot
// disagree. No transaction is opened here; one that must cover the receipt too is up to the
// caller.
bool ReceiptLotsFollowDate(Database& db, qint64 receiptId, const QDateTime& dateTime)
{
    return Sql::execute(db, QStringLiteral("UPDATE storage SET rddate = ?, rdtime = ? WHERE id_receipt = ?"),
        { Sql::dateValue(dateTime.date()), Sql::dateTimeValue(dateTime), receiptId });
}
