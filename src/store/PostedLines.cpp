#include "store/PostedLines.h"

#include "sql/Sql.h"

PostedLines::PostedLines(const LotRule::Movement& m, Lead lead, Order order)
    : m_movement(m)
    , m_lead(lead)
    , m_order(order)
{
    // A line of a deleted document finds no document and drops out of the inner join.
    m_conditions << postedDocument();
}

QString PostedLines::postedDocument(const QString& document)
{
    return document + QStringLiteral(".status <> 0");
}

PostedLines& PostedLines::add(const QString& condition, const QVariantList& params)
{
    m_conditions << condition;
    m_params += params;
    return *this;
}

QString PostedLines::date() const
{
    return QStringLiteral("d.") + m_movement.date;
}

PostedLines& PostedLines::from(const QString& day, Undated undated)
{
    return add(undated == Undated::Counted ? QStringLiteral("(%1 >= ? OR %1 IS NULL)").arg(date())
                                           : QStringLiteral("%1 >= ?").arg(date()),
        { day });
}

PostedLines& PostedLines::before(const QString& day)
{
    return add(QStringLiteral("%1 < ?").arg(date()), { day });
}

PostedLines& PostedLines::upTo(const QString& day)
{
    return add(QStringLiteral("substr(%1, 1, 10) <= ?").arg(date()), { day });
}

PostedLines& PostedLines::daysBetween(const QString& first, const QString& last)
{
    return add(QStringLiteral("substr(%1, 1, 10) BETWEEN ? AND ?").arg(date()), { first, last });
}

PostedLines& PostedLines::undatedOnly()
{
    return add(QStringLiteral("%1 IS NULL").arg(date()));
}

PostedLines& PostedLines::datedOnly()
{
    return add(QStringLiteral("%1 IS NOT NULL").arg(date()));
}

PostedLines& PostedLines::lotsIn(const QString& in, const QVariantList& params)
{
    return add(QStringLiteral("l.id_storage IN (%1)").arg(in), params);
}

PostedLines& PostedLines::lotsIn(const QList<qint64>& lots)
{
    QVariantList params;
    const QString marks = Sql::idMarks(lots, params);
    return lotsIn(marks, params);
}

PostedLines& PostedLines::lot(const QString& expression, const QVariantList& params)
{
    return add(QStringLiteral("l.id_storage = ") + expression, params);
}

PostedLines& PostedLines::document(qint64 id)
{
    return add(QStringLiteral("d.id = ?"), { id });
}

PostedLines& PostedLines::line(qint64 id)
{
    return add(QStringLiteral("l.id = ?"), { id });
}

PostedLines& PostedLines::exceptDocument(qint64 id)
{
    return add(QStringLiteral("d.id <> ?"), { id });
}

PostedLines& PostedLines::exceptDocuments(const QList<qint64>& ids)
{
    if (ids.isEmpty())
        return *this;
    QVariantList params;
    const QString marks = Sql::idMarks(ids, params);
    return add(QStringLiteral("d.id NOT IN (%1)").arg(marks), params);
}

PostedLines& PostedLines::exceptLine(qint64 id)
{
    return add(QStringLiteral("l.id <> ?"), { id });
}

PostedLines& PostedLines::join(const QString& tables)
{
    m_joins += QStringLiteral(" ") + tables;
    return *this;
}

PostedLines& PostedLines::where(const QString& condition, const QVariantList& params)
{
    return add(condition, params);
}

PostedLines::Query PostedLines::select(const QString& columns, const QVariantList& columnParams) const
{
    const LotRule::Movement& m = m_movement;
    const QString join = m_order == Order::Kept ? QStringLiteral("CROSS JOIN") : QStringLiteral("JOIN");
    QString from;
    switch (m_lead) {
    case Lead::Documents:
        from = QStringLiteral("%1 d %2 %3 l ON l.%4 = d.id").arg(m.document, join, m.lines, m.link);
        break;
    case Lead::Lines:
        from = QStringLiteral("%1 l %2 %3 d ON d.id = l.%4").arg(m.lines, join, m.document, m.link);
        break;
    case Lead::Lots:
        from = QStringLiteral("storage s %1 %2 l ON l.id_storage = s.id %1 %3 d ON d.id = l.%4")
                   .arg(join, m.lines, m.document, m.link);
        break;
    }
    Query q { QStringLiteral("SELECT %1 FROM %2%3 WHERE %4")
                  .arg(columns, from, m_joins, m_conditions.join(QStringLiteral(" AND "))),
        columnParams };
    q.params += m_params;
    return q;
}

PostedLines::Query PostedLines::count() const
{
    return select(QStringLiteral("count(*)"));
}
