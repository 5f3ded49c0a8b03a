/*
 * Words the reason of a failed write for FailureWatch, which notes the connection's failure count
 * when it is made and later asks for a failure newer than that count, so a watch has to exist
 * before the first statement it is to explain.
 */
#include "sql/FailureReason.h"

#include "common/SystemErrors.h"
#include "sql/SqlCache.h"

namespace Sql {

QString failureReason(const Database& db, quint64 failuresBefore, const QString& error, const QString& otherwise)
{
    if (const auto failure = statementFailureSince(db, failuresBefore))
        return SystemErrors::engineReason(failure->code, failure->text);
    return error.isEmpty() ? otherwise : SystemErrors::reasonIn(error, otherwise);
}

QString withReason(const QString& message, const QString& reason)
{
    if (reason.isEmpty())
        return message;
    // The reason closes the first sentence, the one that says what failed.
    const QString note = QStringLiteral(" (%1)").arg(reason);
    // Only a full stop with a blank after it ends the first sentence: "Не записано. Повторите."
    // with the reason "диск полон" becomes "Не записано (диск полон). Повторите."
    qsizetype end = message.indexOf(QStringLiteral(". "));
    if (end < 0)
        end = message.endsWith(QLatin1Char('.')) ? message.size() - 1 : message.size();
    return message.left(end) + note + message.mid(end);
}

FailureWatch::FailureWatch(const Database& db)
    : m_db(db)
    , m_before(statementFailures(db))
{
}

QString FailureWatch::reason(const QString& error, const QString& otherwise) const
{
    return failureReason(m_db, m_before, error, otherwise);
}

QString FailureWatch::told(const QString& message, const QString& error) const
{
    return withReason(message, reason(error));
}

} // namespace Sql
