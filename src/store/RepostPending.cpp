#include "store/RepostPending.h"

#include "sql/Sql.h"
#include "store/LotRule.h"

namespace RepostPending {

namespace {

// Made on first use, so that files of every age take a record without a structure step.
bool ensureTable(Database& db)
{
    return Sql::execute(db,
        QStringLiteral("CREATE TABLE IF NOT EXISTS repost_pending (id INTEGER PRIMARY KEY CHECK (id = 1), "
                       "day VARCHAR(10) NOT NULL)"));
}

// Keeps the earlier of the stored day and the new one (ISO days compare as text).
const QString kKeepEarlier = QStringLiteral(" ON CONFLICT (id) DO UPDATE SET day = min(day, excluded.day)");

} // namespace

bool record(Database& db, const QDate& day)
{
    if (!day.isValid())
        return false;
    return ensureTable(db)
        && Sql::execute(db, QStringLiteral("INSERT INTO repost_pending (id, day) VALUES (1, ?)") + kKeepEarlier,
            { Sql::dateValue(day) });
}

bool recordLotDay(Database& db, qint64 lotId)
{
    return ensureTable(db)
        && Sql::execute(db,
            QStringLiteral("INSERT INTO repost_pending (id, day) SELECT 1, d FROM (SELECT %1 AS d FROM storage s "
                           "LEFT JOIN receipt r ON r.id = s.id_receipt WHERE s.id = ?) WHERE d IS NOT NULL")
                    .arg(LotRule::dayExpression())
                + kKeepEarlier,
            { lotId });
}

bool clearFrom(Database& db, const QDate& day)
{
    if (!day.isValid())
        return false;
    return ensureTable(db)
        && Sql::execute(db, QStringLiteral("DELETE FROM repost_pending WHERE day >= ?"), { Sql::dateValue(day) });
}

std::optional<QDate> earliest(Database& db)
{
    const auto tables = CountRows(
        &db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'repost_pending'"));
    if (!tables)
        return std::nullopt;
    if (*tables == 0)
        return QDate();
    const LookupResult day
        = LookupValue(&db, QStringLiteral("SELECT day FROM repost_pending WHERE id = 1"), QStringLiteral("day"));
    if (day.failed())
        return std::nullopt;
    return day.hasValue() ? Sql::toDate(day.value()) : QDate();
}

} // namespace RepostPending
