#include "store/RepostScope.h"

#include "sql/Database.h"
#include "sql/Sql.h"

#include <QDebug>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

std::optional<QList<ApprovedMenuReq>> ApprovedMenuReqsFrom(
    Database& db, const QDate& from, std::optional<qint64> excludedDayMenu)
{
    QString sql = u"SELECT r.IDM, ifnull(m.ID_day_menu, 0), ifnull(m.IDSkl, 0), ifnull(r.id_ex, 0) FROM menutr r "_s;
    QVariantList params;
    if (excludedDayMenu) {
        sql += u"JOIN menutm m ON m.IDM = r.IDM AND m.ID_day_menu <> ? "_s;
        params << *excludedDayMenu;
    } else {
        sql += u"LEFT JOIN menutm m ON m.IDTM = (SELECT min(IDTM) FROM menutm WHERE IDM = r.IDM) "_s;
    }
    sql += u"WHERE r.date >= ? AND r.status <> 0 ORDER BY r.date, r.IDM"_s;
    params << Sql::dateValue(from);
    QList<ApprovedMenuReq> found;
    if (!Sql::forEachRow(db, sql, params, [&](const QSqlQuery& q) {
            found.append(
                { q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(), q.value(3).toLongLong() });
        }))
        return std::nullopt;
    return found;
}

std::optional<RefilledLater> RefilledAfterIssue(Database& db, const DayMenuIssue& issue)
{
    const LookupResult date
        = LookupValue(&db, u"SELECT ddate FROM day_menu WHERE id = ?"_s, u"ddate"_s, { issue.dayMenu });
    if (date.failed())
        return std::nullopt;
    RefilledLater refilled;
    refilled.m_day = Sql::toDate(date.value());
    if (!refilled.m_day.isValid()) {
        qWarning() << "day menu" << issue.dayMenu << "has no date to issue at";
        return std::nullopt;
    }
    // The menu-requirement's execution leaves its own day menu out of the re-posting; the day menu's own
    // expense, whose execution knows no day menu, re-posts every one.
    const auto approved = ApprovedMenuReqsFrom(db, refilled.m_day,
        issue.by == DayMenuIssue::By::MenuRequirement ? std::optional<qint64>(issue.dayMenu) : std::nullopt);
    if (!approved)
        return std::nullopt;
    for (const ApprovedMenuReq& m : *approved)
        if (m.dayMenu > 0 && m.expense > 0 && !refilled.m_documents.contains(m.expense))
            refilled.m_documents << m.expense;
    // A day menu keeps one executed expense: executing the menu-requirement's issue makes the day menu's
    // other expenses drafts before the re-posting, so the stock they hold now is the issue's to take.
    if (issue.by == DayMenuIssue::By::MenuRequirement
        && !Sql::forEachRow(db,
            u"SELECT DISTINCT r.id_ex FROM menutr r JOIN menutm m ON m.IDM = r.IDM WHERE m.ID_day_menu = ? AND "
            u"r.id_ex > 0 ORDER BY r.id_ex"_s,
            { issue.dayMenu }, [&](const QSqlQuery& q) {
                if (const qint64 withdrawn = q.value(0).toLongLong(); !refilled.m_documents.contains(withdrawn))
                    refilled.m_documents << withdrawn;
            }))
        return std::nullopt;
    return refilled;
}
