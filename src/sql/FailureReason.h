// Why a write to the database failed, said in Russian: the one way every message of a failed write
// names its reason (a full disk as such, never the engine's English).
#pragma once

#include <QString>
#include <QtGlobal>

class Database;

namespace Sql {

// The engine's failure met on `db` since `failuresBefore` (statementFailures, taken before the
// operation began), else the words of `error` (a failure's text the caller was given), else
// `otherwise`.
[[nodiscard]] QString failureReason(
    const Database& db, quint64 failuresBefore, const QString& error = {}, const QString& otherwise = {});

// `message` with `reason` in brackets at the end of its first sentence; the message as it is when
// the reason is empty.
[[nodiscard]] QString withReason(const QString& message, const QString& reason);

// Notes the failures of `db` when an operation begins, and tells its failure afterwards.
class FailureWatch {
public:
    explicit FailureWatch(const Database& db);
    // failureReason since the watch began; `otherwise` when no failure of the engine is known (a
    // refusal of the program's own, told where it was made).
    [[nodiscard]] QString reason(const QString& error = {}, const QString& otherwise = {}) const;
    // withReason(message, reason(error)).
    [[nodiscard]] QString told(const QString& message, const QString& error = {}) const;

private:
    const Database& m_db;
    quint64 m_before = 0;
};

} // namespace Sql
