/*
 * Runs a change of a document's lines and, when the document is posted, re-posts the store in the
 * same transaction. A posted document goes through three stages: reads and refusals that write
 * nothing, then the questions, then the writes between the guard and the commit. The selection
 * `asked` links them: it gives the expense documents to be refilled, takes the person's answer and
 * steers the re-posting. `check` has to see the store before the change, because RepostChecked
 * judges the result with it.
 */
#include "documents/PostedCorrection.h"

#include "common/Prompt.h"
#include "documents/DocumentLayout.h"
#include "documents/DocumentLines.h"
#include "posting/Repost.h"
#include "posting/RepostCheck.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/FailureReason.h"
#include "sql/Sql.h"
#include "store/RepostPending.h"

#include <QScopeGuard>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace {

// Says that the data stayed as it was, so it fits only a failure before the first write or one
// whose writes are taken back.
const QString kFailed = QStringLiteral("Строки документа не изменены: не удалось перепровести склад. Данные остались "
                                       "прежними.");

} // namespace

bool ChangeDocumentLines(Session& session, const LineChangeRequest& request, const std::function<bool()>& change)
{
    if (!Documents::MovesStock(request.kind) || request.documentId <= 0)
        return change();
    Database& db = *session.db();
    Prompt& prompt = *session.prompt;
    const Sql::FailureWatch watch(db);
    const Documents::Layout layout = Documents::LayoutOf(request.kind, QString());
    auto header = Sql::select(db,
        QStringLiteral("SELECT status, %1 FROM %2 WHERE id = ?").arg(layout.dateField, layout.headerTable),
        { request.documentId });
    if (!header) {
        prompt.message(watch.told(QStringLiteral("Не удалось прочитать состояние документа.")), Prompt::Icon::Warning);
        return false;
    }
    // No header row or a draft: there is no posted stock to correct. The return stands before the
    // refresh guard, so the windows are not refreshed on this path.
    if (!header->next() || !Sql::toBool(header->value(0)))
        return change();
    // Whatever the outcome, the open stock list and journals show the store as it now stands.
    const auto refresh = qScopeGuard([&request] {
        if (request.refreshWindows)
            request.refreshWindows();
    });
    const QDate day = Sql::toDate(header->value(1));
    const auto pending = RepostPending::earliest(db);
    LookupResult ownDayMenu;
    if (request.kind == WindowState::Expenses)
        ownDayMenu = LookupValue(&db,
            QStringLiteral("SELECT m.ID_day_menu FROM menutr r JOIN menutm m ON m.IDM = r.IDM WHERE r.id_ex = ? "
                           "ORDER BY m.IDTM"),
            QStringLiteral("ID_day_menu"), { request.documentId });
    if (!day.isValid() || !pending || ownDayMenu.failed()) {
        prompt.message(watch.told(QStringLiteral("Не удалось прочитать состояние документа.")), Prompt::Icon::Warning);
        return false;
    }

    RepostRequest repost;
    // `pending` is null when the read failed and holds an invalid date when no day is pending. The
    // earlier day wins: for a document of 10 May with 3 May pending the re-posting starts on 3
    // May; with 20 May pending, or no day, it starts on 10 May.
    repost.from = pending->isValid() && *pending < day ? *pending : day;
    if (ownDayMenu.id() > 0)
        repost.excludedDayMenu = ownDayMenu.id();
    repost.closeWindows = request.closeWindows;
    auto asked = SelectRepost(session, repost);
    if (!asked)
        return false;
    const auto refilled = RepostCheck::RefilledDocuments(db, *asked);
    if (!refilled) {
        prompt.message(watch.told(kFailed), Prompt::Icon::Warning);
        return false;
    }
    // Deleted lots: a line the re-posting does not fill anew is refused before anything is asked;
    // the re-posted expenses' lines go with the lots, and come back on other lots.
    QList<qint64> deleted = request.deletedLots;
    // The flag wins over the list: `deletedLots` is replaced by the lots the document has now.
    if (request.deletesEveryLot) {
        const auto every = RepostCheck::DocumentLots(db, request.kind, request.documentId);
        if (!every) {
            prompt.message(watch.told(kFailed), Prompt::Icon::Warning);
            return false;
        }
        deleted = *every;
    }
    bool deletedDrawnOn = false;
    if (!deleted.isEmpty()) {
        if (Documents::RefuseUsedLots(session, deleted, *refilled))
            return false;
        if (!refilled->isEmpty()) {
            // Both calls add to one `params`, so their order must follow the marks in the query:
            // with 2 lots and 3 documents the first two values belong to %1 and the next three to
            // %2.
            QVariantList params;
            const QString lots = Sql::idMarks(deleted, params);
            const QString documents = Sql::idMarks(*refilled, params);
            const auto drawn = CountRows(&db,
                QStringLiteral("SELECT 1 FROM expense WHERE id_storage IN (%1) AND id_expence_docum IN (%2) LIMIT 1")
                    .arg(lots, documents),
                params);
            if (!drawn) {
                prompt.message(watch.told(kFailed), Prompt::Icon::Warning);
                return false;
            }
            // Expense lines of other documents on these lots were refused above, so a hit here is
            // a line that the re-posting can fill from other lots.
            deletedDrawnOn = *drawn > 0;
        }
    }

    // Asked, and the windows closed, before anything is written: a window closing may save its own
    // work, which a refused correction must not take back with it.
    AskRepostQuestions(session, repost, *asked);
    if (deletedDrawnOn && !asked->agreed) {
        prompt.message(QStringLiteral("Строки документа не удалены: по партиям есть расход меню-требований, который "
                                      "без перерасчета партий остался бы на удаленных партиях. Данные остались "
                                      "прежними."),
            Prompt::Icon::Warning);
        return false;
    }

    TransactionGuard guard(db);
    RepostLotCheck check(request.kind, request.documentId);
    // This stands ahead of the writes below: run after change(), it would take the changed lines
    // for the earlier state.
    if (!guard.active() || !check.before(db, *asked)) {
        prompt.message(watch.told(kFailed), Prompt::Icon::Warning);
        return false;
    }
    // A corrected receipt line may give its lot another product, unit or store: the days that lose
    // what the lot issued them are told against what it issued.
    if (asked->agreed && request.kind == WindowState::Receipts) {
        const auto lots = RepostCheck::DocumentLots(db, request.kind, request.documentId);
        if (!lots || !KeepLotsBefore(db, *asked, *lots)) {
            guard.rollback();
            prompt.message(watch.told(kFailed), Prompt::Icon::Warning);
            return false;
        }
    }
    if (deletedDrawnOn) {
        // The days the deletion leaves short are told against what they issued before it.
        if (!KeepIssuedBefore(db, *asked)) {
            guard.rollback();
            prompt.message(watch.told(kFailed), Prompt::Icon::Warning);
            return false;
        }
        QVariantList params;
        const QString lotMarks = Sql::idMarks(deleted, params);
        const QString documents = Sql::idMarks(*refilled, params);
        // These lines are removed before change() runs, while the lots they point to still exist;
        // the agreed re-posting then issues the expenses anew.
        if (!Sql::execute(db,
                QStringLiteral("DELETE FROM expense WHERE id_storage IN (%1) AND id_expence_docum IN (%2)")
                    .arg(lotMarks, documents),
                params)) {
            guard.rollback();
            prompt.message(watch.told(kFailed), Prompt::Icon::Warning);
            return false;
        }
    }
    if (!change())
        return false;
    const auto reposted = RepostChecked(session, *asked, check, QStringLiteral("Строки документа не изменены"));
    // Without a result the rollback takes back change() and the expense deletion above together
    // with the re-posting.
    if (!reposted) {
        guard.rollback();
        return false;
    }
    if (!guard.commit()) {
        prompt.message(watch.told(kFailed), Prompt::Icon::Warning);
        return false;
    }
    // Told only after the commit, so that the person does not hear of a re-posting that was not
    // kept.
    TellRepost(session, *asked, *reposted, true);
    return true;
}
