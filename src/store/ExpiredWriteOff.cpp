/*
 * Finds lots past their sale-by date that still hold stock and writes them off. candidates() joins
 * the balances with the sale-by dates and feeds both the list of lots and the test whether to
 * offer a write-off. WriteOffExpiredBatches asks the person and creates the document itself, while
 * FillExpiredWriteOff fills one that exists. Both insert the lines before asking for the total,
 * since it is summed from them, and commit last.
 */
#include "store/ExpiredWriteOff.h"

#include "common/Prompt.h"
#include "common/Rounding.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/FailureReason.h"
#include "sql/Sql.h"
#include "store/DocumentNumbers.h"
#include "store/DocumentSum.h"
#include "store/LotBalances.h"
#include "store/LotIssue.h"
#include "store/RepostPending.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace {

const QString kReason = QStringLiteral("Истек срок реализации");

// A lot with what only the selection needs: the name to sort by and the date for
// ExpiredStockPresent.
struct Candidate {
    ExpiredLot lot;
    QString name;
    QDate saleBy;
};

// The counted lots of the known stores with a sale-by date on or before today and a balance above 0.
std::optional<QList<Candidate>> candidates(Database& db, const QDate& today)
{
    LotBalanceOptions options;
    options.date = today;
    options.existingStoresOnly = true;
    const auto lots = LotBalances(db).lots(options);
    if (!lots)
        return std::nullopt;
    QHash<qint64, std::pair<QDate, QString>> details;
    // Only the first ten characters, the day, are compared: as text, a date followed by a time
    // sorts after the same date alone, and a lot ending today would be missed.
    if (!Sql::forEachRow(db,
            QStringLiteral("SELECT s.id, s.date_realization, p.pname FROM storage s LEFT JOIN products p "
                           "ON p.id = s.id_product WHERE s.date_realization IS NOT NULL AND "
                           "substr(s.date_realization, 1, 10) <= ?"),
            { Sql::dateValue(today) }, [&](const QSqlQuery& q) {
                details.insert(q.value(0).toLongLong(), { Sql::toDate(q.value(1)), q.value(2).toString() });
            }))
        return std::nullopt;
    QList<Candidate> out;
    for (const LotBalance& lot : *lots) {
        const auto detail = details.find(lot.lotId);
        // A lot absent from `details` has no sale-by date or a later one. The balance is tested at
        // 3 decimals, so a remainder of 0.0004 counts as nothing.
        if (detail == details.end() || Rounding::roundEven(lot.balance, 3) <= 0)
            continue;
        out.append({ { lot.lotId, lot.productId, lot.balance }, detail->second, detail->first });
    }
    // Stable, so lots with the same product name keep the order in which the balances gave them.
    std::stable_sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) { return a.name < b.name; });
    return out;
}

// Stops at the first line that fails and leaves the earlier ones in place, so it has to run inside
// the caller's transaction.
bool writeLines(
    Database& db, qint64 document, const QList<ExpiredLot>& lots, const QHash<qint64, int>& digits, int defaultDigits)
{
    for (const ExpiredLot& lot : lots) {
        // The quantity goes through notAbove because plain rounding could exceed the stock: 1.2346
        // at 3 digits would become 1.235.
        if (!Sql::execute(db,
                QStringLiteral(
                    "INSERT INTO spisanie_point (id_spisanie, id_storage, quantity, why) VALUES (?, ?, ?, ?)"),
                { document, lot.lotId, LotIssue::notAbove(lot.balance, digits.value(lot.productId, defaultDigits)),
                    kReason }))
            return false;
    }
    return true;
}

} // namespace

std::optional<QList<ExpiredLot>> ExpiredLots(Database& db, const QDate& today)
{
    const auto found = candidates(db, today);
    if (!found)
        return std::nullopt;
    QList<ExpiredLot> out;
    for (const Candidate& c : *found)
        out << c.lot;
    return out;
}

std::optional<bool> ExpiredStockPresent(Database& db, const QDate& today)
{
    const auto found = candidates(db, today);
    if (!found)
        return std::nullopt;
    // Strictly before today, unlike the list itself. If on 10 May only lots ending that day are
    // left, the answer is false; with one of 9 May beside them it is true, and ExpiredLots then
    // gives them all.
    return std::any_of(found->cbegin(), found->cend(), [&](const Candidate& c) { return c.saleBy < today; });
}

ExpiredWriteOffResult WriteOffExpiredBatches(Session& session)
{
    Database& db = *session.db();
    Prompt& prompt = *session.prompt;
    const QDate today = session.today();
    const QString failed = QStringLiteral("Списание не выполнено: не удалось записать документ списания.");
    const Sql::FailureWatch watch(db);
    const auto present = ExpiredStockPresent(db, today);
    if (!present) {
        prompt.message(watch.told(failed), Prompt::Icon::Warning);
        return { true, 0 };
    }
    if (!*present)
        return {};
    if (prompt.ask(QStringLiteral("На складе имеются продукты, у которых вышел срок годности. Необходимо утвердить "
                                  "документ списания! \"Да\" - выполнить, \"Нет\" - не выполнять списание."),
            Prompt::Buttons::YesNo, Prompt::Icon::Question)
        != Prompt::Answer::Yes)
        return {};
    // Opened only after the answer, so no transaction is held while the question waits on the
    // screen. The lots are read again inside it, as the stock may have changed meanwhile.
    TransactionGuard guard(db);
    const auto lots = ExpiredLots(db, today);
    const auto number = DocumentNumbers(db).next(DocumentNumbers::Kind::WriteOff, today);
    bool ok = guard.active() && lots && number
        && Sql::execute(db,
            QStringLiteral("INSERT INTO spisanie (wdate, wtime, \"№docum\", status) VALUES (?, ?, ?, -1)"),
            { Sql::dateValue(today), Sql::dateTimeValue(session.now()), *number });
    // Has to be read before writeLines, whose own inserts change the last id.
    const qint64 document = ok ? Sql::lastInsertId(db) : 0;
    // The empty table of digits makes the default of 3 apply to every lot. Each step runs only if
    // the one before succeeded, so a failed total or pending day keeps the commit from being
    // reached.
    ok = ok && writeLines(db, document, *lots, {}, 3)
        && SaveDocumentSum(db, WindowState::WriteOffs, document, session.startup.RoundingDigits)
        && RepostPending::record(db, today) && guard.commit();
    if (!ok) {
        prompt.message(watch.told(failed), Prompt::Icon::Warning);
        return { true, 0 };
    }
    return { false, document };
}

bool FillExpiredWriteOff(Database& db, qint64 documentId, const QDate& today, int defaultDigits, int roundingDigits)
{
    TransactionGuard guard(db);
    if (!guard.active())
        return false;
    const auto lots = ExpiredLots(db, today);
    const auto digits = LotIssue::productDigits(db, defaultDigits);
    if (!lots || !digits)
        return false;
    // Here the digits are the product's own, where the automatic write-off uses 3 for every lot.
    return writeLines(db, documentId, *lots, *digits, defaultDigits)
        && SaveDocumentSum(db, WindowState::WriteOffs, documentId, roundingDigits) && guard.commit();
}
