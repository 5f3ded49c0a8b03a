#include "posting/StockLotChange.h"

#include "common/Prompt.h"
#include "common/WindowState.h"
#include "posting/Repost.h"
#include "posting/RepostAfterChange.h"
#include "posting/RepostCheck.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/FailureReason.h"
#include "sql/Sql.h"
#include "sql/SqlCache.h"
#include "store/DocumentSum.h"
#include "store/LotRule.h"
#include "store/RepostPending.h"

#include <QScopeGuard>
#include <QSqlRecord>

namespace {

const QString kUnread
    = QStringLiteral("Партия не сохранена: не удалось прочитать ее остатки. Данные остались прежними.");
const QString kUnwritten
    = QStringLiteral("Партия не сохранена: не удалось записать ее данные. Данные остались прежними.");

// The columns of a lot that only describe it: changing them moves nothing in the store.
bool describesOnly(const QString& column)
{
    for (const char* name : { "izg", "date_izg", "nom_sert", "tempHr", "OrgOc" })
        if (column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A lot's stored row, column by column; empty when there is none; nullopt on failure (logged).
using LotRow = QList<std::pair<QString, QVariant>>;

std::optional<LotRow> lotRow(Database& db, qint64 lot)
{
    const Sql::RowRead read = Sql::firstRow(db, QStringLiteral("SELECT * FROM storage WHERE id = ?"), { lot });
    if (read.failed)
        return std::nullopt;
    LotRow row;
    if (read.row)
        for (int i = 0; i < read.row->count(); ++i)
            row.append({ read.row->fieldName(i), read.row->value(i) });
    return row;
}

// Whether a column keeps its value: an empty text is no value, a number is compared as a number and
// a day written with a midnight time is that day, so that a card that writes a value back in its own
// form changes nothing.
bool sameValue(const QVariant& was, const QVariant& is)
{
    const QString a = was.isNull() ? QString() : was.toString().trimmed();
    const QString b = is.isNull() ? QString() : is.toString().trimmed();
    if (a == b)
        return true;
    bool numberA = false;
    bool numberB = false;
    const double x = a.toDouble(&numberA);
    const double y = b.toDouble(&numberB);
    if (numberA && numberB)
        return x == y;
    const auto day = [](const QString& text) {
        return text.size() == 19 && text.endsWith(QLatin1String("00:00:00")) ? text.left(10) : text;
    };
    return day(a) == day(b);
}

// Whether the saved row moves anything in the store: its product, unit, store, quantity, price, days.
bool movesStock(const LotRow& before, const LotRow& after)
{
    if (before.size() != after.size())
        return true;
    for (qsizetype i = 0; i < before.size(); ++i)
        if (!describesOnly(before[i].first) && !sameValue(before[i].second, after[i].second))
            return true;
    return false;
}

// The day the lot counts from, as the lot rule reads it.
LookupResult lotDay(Database& db, qint64 lot)
{
    return LookupValue(&db,
        QStringLiteral("SELECT %1 AS d FROM storage s LEFT JOIN receipt r ON r.id = s.id_receipt WHERE s.id = ?")
            .arg(LotRule::dayExpression()),
        QStringLiteral("d"), { lot });
}

// Writes what the card changed of the row, and the totals that follow a lot's quantity and price:
// its receipt's, or those of the documents drawn on an opening lot.
bool writeLot(Session& session, qint64 lot, const LotRow& before, const LotRow& after, bool moved)
{
    Database& db = *session.db();
    QStringList sets;
    QVariantList values;
    for (qsizetype i = 0; i < after.size(); ++i) {
        const auto& [column, value] = after[i];
        if (column.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0
            || (i < before.size() && sameValue(before[i].second, value)))
            continue;
        sets << QStringLiteral("\"%1\" = ?").arg(column);
        values << value;
    }
    values << lot;
    if (!sets.isEmpty()
        && !Sql::execute(
            db, QStringLiteral("UPDATE storage SET %1 WHERE id = ?").arg(sets.join(QStringLiteral(", "))), values))
        return false;
    if (!moved)
        return true;
    const Sql::RowRead read
        = Sql::firstRow(db, QStringLiteral("SELECT ifnull(status, 0), id_receipt FROM storage WHERE id = ?"), { lot });
    if (read.failed || !read.row)
        return false;
    const int digits = session.startup.RoundingDigits;
    if (Sql::toBool(read.row->value(0)) || read.row->value(1).toLongLong() <= 0)
        return RefreshDocumentSumsOnLots(db, { lot }, digits);
    return SaveDocumentSum(db, WindowState::Receipts, read.row->value(1).toLongLong(), digits);
}

// The re-posting of a day the save left pending before the day just re-posted (or of any day, for
// `from` invalid): told as RepostAfterChange tells it.
void repostEarlierPending(Session& session, const StockLotChangeRequest& request, const QDate& from)
{
    Database& db = *session.db();
    const quint64 failures = Sql::statementFailures(db);
    const auto pending = RepostPending::earliest(db);
    if (pending && pending->isValid() && (!from.isValid() || *pending < from))
        static_cast<void>(RepostPendingChanges(session, request.closeWindows)); // told
    else if (!pending)
        session.prompt->message(RepostFailedText(db, failures), Prompt::Icon::Warning);
}

// A save that moved nothing in the store (or nothing a re-posting reaches): the row is written and
// nothing is re-posted on its account.
// A day still pending is re-posted as a re-posting of its own; otherwise the questions are asked all
// the same, and their answer is told, nothing left pending.
bool keepDescription(Session& session, const StockLotChangeRequest& request, const LotRow& before, const LotRow& after,
    bool moved, const QDate& day, const QDate& pending)
{
    Database& db = *session.db();
    const Sql::FailureWatch watch(db);
    TransactionGuard guard(db);
    if (!guard.active() || !writeLot(session, request.lot, before, after, moved) || !guard.commit()) {
        session.prompt->message(watch.told(kUnwritten), Prompt::Icon::Warning);
        return false;
    }
    if (pending.isValid()) {
        static_cast<void>(RepostPendingChanges(session, request.closeWindows)); // told
        return true;
    }
    if (!day.isValid())
        return true;
    // Nothing is to be issued anew, so no window need close.
    const RepostRequest repost { day, std::nullopt, {} };
    if (auto asked = AskRepost(session, repost))
        TellRepost(session, *asked, RepostedExpenses {}, false);
    return true;
}

} // namespace

bool ChangeStockLot(Session& session, const StockLotChangeRequest& request, const std::function<bool()>& save)
{
    // Whatever the outcome, the open stock list shows the store as it now stands.
    const auto refresh = qScopeGuard([&request] {
        if (request.refreshWindows)
            request.refreshWindows();
    });
    Database& db = *session.db();
    Prompt& prompt = *session.prompt;
    const Sql::FailureWatch watch(db);
    if (request.lot <= 0) {
        if (!save())
            return false;
        repostEarlierPending(session, request, QDate());
        return true;
    }
    const LookupResult day = lotDay(db, request.lot);
    const auto pending = RepostPending::earliest(db);
    const auto before = lotRow(db, request.lot);
    if (day.failed() || !pending || !before) {
        prompt.message(watch.told(kUnread), Prompt::Icon::Warning);
        return false;
    }
    // A lot gone meanwhile: the card tells it.
    if (before->isEmpty())
        return save();

    // The card is looked at and saved with nothing asked: its save is taken back at once and written
    // again below, once the questions are answered and the windows closed, with no transaction open
    // meanwhile. A card closed unsaved leaves nothing written.
    std::optional<LotRow> after;
    LookupResult newDay;
    {
        TransactionGuard probe(db);
        if (!probe.active()) {
            prompt.message(watch.told(kUnread), Prompt::Icon::Warning);
            return false;
        }
        if (!save())
            return false;
        after = lotRow(db, request.lot);
        newDay = lotDay(db, request.lot);
        probe.rollback();
    }
    if (!after || after->isEmpty() || newDay.failed()) {
        prompt.message(watch.told(kUnwritten), Prompt::Icon::Warning);
        return false;
    }
    const QDate oldDay = Sql::toDate(day.value());
    if (!movesStock(*before, *after))
        return keepDescription(session, request, *before, *after, false, oldDay, *pending);

    RepostRequest repost;
    for (const QDate& d : { oldDay, Sql::toDate(newDay.value()), pending->isValid() ? *pending : QDate() })
        if (d.isValid() && (!repost.from.isValid() || d < repost.from))
            repost.from = d;
    // A lot counted on no day moves nothing that a re-posting could issue anew.
    if (!repost.from.isValid())
        return keepDescription(session, request, *before, *after, true, QDate(), QDate());
    repost.closeWindows = request.closeWindows;
    // Asked after the card's OK, and the windows closed, before anything is written.
    auto asked = AskRepost(session, repost);
    if (!asked)
        return false;

    TransactionGuard guard(db);
    RepostLotCheck check(WindowState::StockLots, request.lot);
    // A day left pending may have left the lots the re-posting touches below zero: it mends them or is
    // refused. With none, a lot stands as low as the documents the re-posting does not refill left it.
    if (pending->isValid())
        check.keepTouchedAtZero();
    if (!guard.active() || !check.before(db, *asked) || !KeepLotsBefore(db, *asked, { request.lot })) {
        prompt.message(watch.told(kUnread), Prompt::Icon::Warning);
        return false;
    }
    if (!writeLot(session, request.lot, *before, *after, true)) {
        guard.rollback();
        prompt.message(watch.told(kUnwritten), Prompt::Icon::Warning);
        return false;
    }
    const auto reposted = RepostChecked(session, *asked, check, QStringLiteral("Партия не сохранена"));
    if (!reposted) {
        guard.rollback();
        return false;
    }
    const quint64 failures = Sql::statementFailures(db);
    if (!guard.commit()) {
        prompt.message(RepostFailedText(db, failures), Prompt::Icon::Warning);
        return false;
    }
    TellRepost(session, *asked, *reposted, false);
    return true;
}
