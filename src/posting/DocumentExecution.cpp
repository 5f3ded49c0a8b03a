#include "posting/DocumentExecution.h"
#include "store/DocumentSum.h"

#include "common/Prompt.h"
#include "menureq/MenuReqMoney.h"
#include "posting/Repost.h"
#include "posting/RepostCheck.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/FailureReason.h"
#include "sql/Sql.h"
#include "sql/SqlCache.h"
#include "store/ExpiryDate.h"
#include "store/RepostPending.h"

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>

namespace {

struct Header {
    QString table;
    QString dateField;
    // The table of its lines, which name the header by id_<table>.
    QString lines;
    // "<Kind> не выполнен(о)" / "не утвержден", as its refusals begin.
    QString notDone;
};

std::optional<Header> headerOf(WindowState kind)
{
    switch (kind) {
    case WindowState::Expenses:
        return Header { QStringLiteral("expence_docum"), QStringLiteral("ddate"), QStringLiteral("expense"),
            QStringLiteral("Расход не выполнен") };
    case WindowState::Receipts:
        return Header { QStringLiteral("receipt"), QStringLiteral("rdate"), QStringLiteral("storage"),
            QStringLiteral("Приход не выполнен") };
    case WindowState::WriteOffs:
        return Header { QStringLiteral("spisanie"), QStringLiteral("wdate"), QStringLiteral("spisanie_point"),
            QStringLiteral("Списание не выполнено") };
    case WindowState::Orders:
        return Header { QStringLiteral("orders"), QStringLiteral("odate"), QStringLiteral("order_point"),
            QStringLiteral("Заказ не утвержден") };
    default:
        return std::nullopt;
    }
}

// The day menu of an expense's menu-requirement (its first link); 0 for none.
LookupResult expenseDayMenu(Database& db, qint64 expense)
{
    return LookupValue(&db,
        QStringLiteral("SELECT m.ID_day_menu FROM menutr r JOIN menutm m ON m.IDM = r.IDM WHERE r.id_ex = ? "
                       "ORDER BY m.IDTM"),
        QStringLiteral("ID_day_menu"), { expense });
}

// A store that failed and was undone whole, with its reason in Russian.
QString savingFailedText(const QString& reason)
{
    return QStringLiteral("Возникла ошибка при сохранении данных: %1. Данные остались прежними.").arg(reason);
}

} // namespace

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

QString EmptyDocumentRefusal(WindowState kind)
{
    const auto header = headerOf(kind);
    return header ? header->notDone
            + QStringLiteral(": в документе нет ни одной строки. Добавьте строки или сохраните документ как черновик.")
                  : QString();
}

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
        const LookupResult day = expenseDayMenu(db, documentId);
        ok = !day.failed();
        change.dayMenu = day.id(0);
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
        if (ok && change.dayMenu > 0)
            ok = Sql::execute(
                db, QStringLiteral("UPDATE day_menu SET status = ? WHERE id = ?"), { status, change.dayMenu }, error);
    }
    if (ok && kind != WindowState::Orders) {
        const LookupResult date
            = LookupValue(&db, QStringLiteral("SELECT %1 FROM %2 WHERE id = ?").arg(header->dateField, header->table),
                header->dateField, { documentId });
        ok = !date.failed();
        change.repostFrom = Sql::toDate(date.value());
        if (ok && change.repostFrom.isValid())
            ok = RepostPending::record(db, change.repostFrom);
    }
    if (!ok || !guard.commit()) {
        if (error && error->isEmpty())
            *error = db.connection().lastError().text();
        return std::nullopt;
    }
    return change;
}

namespace {

// The totals that a status change moves, of the document and of the day menu's other expenses made drafts
// with it, with those of the documents on their lots but `totalled`, which a re-posting after the change
// worked out already. False when they cannot be stored, or a menu-requirement's money is refused (the
// reason in `refusal`).
bool refreshTotals(
    Session& session, const ExecuteRequest& request, qint64 dayMenu, const QList<qint64>& totalled, QString& refusal)
{
    Database& db = *session.db();
    if (request.kind == WindowState::Orders)
        return true;
    QList<qint64> documents { request.documentId };
    if (request.kind == WindowState::Expenses && dayMenu > 0
        && !Sql::forEachRow(db,
            QStringLiteral("SELECT DISTINCT r.id_ex FROM menutr r JOIN menutm m ON m.IDM = r.IDM "
                           "WHERE m.ID_day_menu = ? AND r.id_ex IS NOT NULL AND r.id_ex <> ?"),
            { dayMenu, request.documentId }, [&](const QSqlQuery& q) { documents << q.value(0).toLongLong(); }))
        return false;
    if (!RefreshTotalsAfterStatus(db, request.kind, documents, session.startup.RoundingDigits, totalled))
        return false;
    // The menu-requirements priced at the lots cost what their expenses now issue, as those totals say.
    if (request.kind == WindowState::Expenses)
        for (const qint64 document : std::as_const(documents))
            if (!RefreshSavedLotCosts(db, document, MenuReqIssueDigits(session), refusal))
                return false;
    return true;
}

} // namespace

bool ExecuteDocument(Session& session, const ExecuteRequest& request)
{
    Database& db = *session.db();
    Prompt& prompt = *session.prompt;
    const quint64 failuresBefore = Sql::statementFailures(db);
    const auto failed = [&](const QString& error, const QString& otherwise) {
        prompt.message(
            savingFailedText(Sql::failureReason(db, failuresBefore, error, otherwise)), Prompt::Icon::Warning);
        return false;
    };
    const QString unread = QStringLiteral("не удалось прочитать документ");
    const QString unwritten = QStringLiteral("ошибка записи в базу данных");
    const QString notChanged = QStringLiteral("Документ не изменен");
    // Why a menu-requirement's money the change moves was refused, told in place of a failure.
    QString refusedMoney;
    const auto header = headerOf(request.kind);
    // A document without lines is never executed (or approved): it would stand in the journal for nothing.
    if (header && request.execute) {
        const LookupResult line = LookupValue(&db,
            QStringLiteral("SELECT id FROM %1 WHERE id_%2 = ? LIMIT 1").arg(header->lines, header->table),
            QStringLiteral("id"), { request.documentId });
        if (line.failed())
            return failed({}, unread);
        if (!line.hasValue()) {
            prompt.message(EmptyDocumentRefusal(request.kind), Prompt::Icon::Warning);
            return false;
        }
    }
    // An order moves no stock; neither does a document without a date, which no re-posting reaches.
    const LookupResult dated = header
        ? LookupValue(&db, QStringLiteral("SELECT %1 FROM %2 WHERE id = ?").arg(header->dateField, header->table),
            header->dateField, { request.documentId })
        : LookupResult();
    if (dated.failed())
        return failed({}, unread);
    if (!header || request.kind == WindowState::Orders || !Sql::toDate(dated.value()).isValid()) {
        // The status and the totals it moves are stored together or not at all.
        TransactionGuard guard(db);
        QString error;
        if (guard.active() && SetDocumentStatus(db, request.kind, request.documentId, request.execute, &error)) {
            const LookupResult day
                = request.kind == WindowState::Expenses ? expenseDayMenu(db, request.documentId) : LookupResult();
            if (!day.failed() && refreshTotals(session, request, day.id(0), {}, refusedMoney) && guard.commit())
                return true;
        }
        guard.rollback();
        if (!refusedMoney.isEmpty()) {
            prompt.message(RefusedMoneyText(notChanged, refusedMoney), Prompt::Icon::Warning);
            return false;
        }
        return failed(error, unwritten);
    }
    // Whatever the outcome, the open windows show the store as it now stands.
    const auto refresh = qScopeGuard([&request] {
        if (request.refreshWindows)
            request.refreshWindows();
    });
    auto stored = Sql::select(db,
        QStringLiteral("SELECT status, %1 FROM %2 WHERE id = ?").arg(header->dateField, header->table),
        { request.documentId });
    const LookupResult dayMenu
        = request.kind == WindowState::Expenses ? expenseDayMenu(db, request.documentId) : LookupResult();
    const auto pending = RepostPending::earliest(db);
    if (!stored || !stored->next() || dayMenu.failed() || !pending)
        return failed({}, unread);
    const bool wasPosted = Sql::toBool(stored->value(0));
    const QDate day = Sql::toDate(stored->value(1));
    // A posted document whose date the OK has just moved re-posts from the earlier of its two days:
    // what it moved between them is issued anew.
    const bool moved = wasPosted && request.previousDate.isValid() && day.isValid() && request.previousDate != day;
    RepostRequest repost;
    for (const QDate& d : { day, moved ? request.previousDate : QDate(), pending->isValid() ? *pending : QDate() })
        if (d.isValid() && (!repost.from.isValid() || d < repost.from))
            repost.from = d;
    if (request.fromMenuReq && dayMenu.id() > 0)
        repost.excludedDayMenu = dayMenu.id();
    repost.closeWindows = request.closeWindows;
    // Asked, and the windows closed, before anything is written.
    auto asked = AskRepost(session, repost);
    if (!asked)
        return false;

    const auto restoreDate = [&] {
        return !moved
            || Sql::execute(db,
                QStringLiteral("UPDATE %1 SET %2 = ? WHERE id = ?").arg(header->table, header->dateField),
                { Sql::dateValue(request.previousDate), request.documentId });
    };
    TransactionGuard guard(db);
    RepostLotCheck check(request.kind, request.documentId);
    bool ok = guard.active();
    if (ok) {
        // The lots as they stood before the OK, at the document's former date.
        TransactionGuard former(db);
        ok = former.active() && restoreDate() && check.before(db, *asked);
        former.rollback();
    }
    QString error;
    ok = ok && SetDocumentStatus(db, request.kind, request.documentId, request.execute, &error);
    // The lots of a receipt take its new date and time.
    if (ok && moved && request.kind == WindowState::Receipts)
        ok = ReceiptLotsFollowDate(db, request.documentId);
    if (ok && request.recalcSaleBy && request.kind == WindowState::Receipts)
        ok = RecalcReceiptSaleByDates(db, request.documentId, day);
    if (!ok) {
        guard.rollback();
        return failed(error, unwritten);
    }
    const auto reposted = RepostChecked(session, *asked, check, notChanged);
    const quint64 failures = Sql::statementFailures(db);
    // Every journal shows the total its document now has.
    const bool totalled = reposted && refreshTotals(session, request, dayMenu.id(0), reposted->totalled, refusedMoney);
    if (!totalled || !guard.commit()) {
        guard.rollback();
        // The date the OK stored goes back with the rest.
        if (!restoreDate())
            qWarning() << "the former date of" << header->table << request.documentId << "was not restored";
        if (reposted)
            prompt.message(
                refusedMoney.isEmpty() ? RepostFailedText(db, failures) : RefusedMoneyText(notChanged, refusedMoney),
                Prompt::Icon::Warning);
        return false;
    }
    TellRepost(session, *asked, *reposted, false);
    return true;
}

bool ReceiptLotsFollowDate(Database& db, qint64 receiptId)
{
    return Sql::execute(db,
        QStringLiteral("UPDATE storage SET rddate = (SELECT rdate FROM receipt WHERE id = ?), rdtime = (SELECT rtime "
                       "FROM receipt WHERE id = ?) WHERE id_receipt = ?"),
        { receiptId, receiptId, receiptId });
}
