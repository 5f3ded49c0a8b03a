#include "store/LotTotals.h"

#include "common/Database.h"
#include "common/Sql.h"
#include "store/LotRule.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLotTotals, "edokron.lots")

namespace {

using LotRule::Movement;

// A document counts while it exists and is posted; a line whose lot id is not a whole number
// belongs to no lot.
QString posted(const Movement& m, const QString& documentId)
{
    return QStringLiteral("ifnull((SELECT status FROM %1 WHERE id = %2), 0) <> 0").arg(m.document, documentId);
}

// Adds `quantity` of line row `row` (NEW or OLD) with `sign` when its document counts.
QString addLine(const Movement& m, const QString& row, const QString& sign)
{
    return QStringLiteral("INSERT INTO lot_totals (id, %1) SELECT %2.id_storage, %3ifnull(%2.quantity, 0) "
                          "WHERE typeof(%2.id_storage) = 'integer' AND %4 "
                          "ON CONFLICT(id) DO UPDATE SET %1 = %1 + excluded.%1;")
        .arg(m.total, row, sign, posted(m, row + QStringLiteral(".") + m.link));
}

// Adds the lines of document row `row` with `sign` when the document is posted.
QString addDocument(const Movement& m, const QString& row, const QString& sign)
{
    return QStringLiteral("INSERT INTO lot_totals (id, %1) SELECT id_storage, %2total(quantity) FROM %3 "
                          "WHERE %4 = %5.id AND typeof(id_storage) = 'integer' AND ifnull(%5.status, 0) <> 0 "
                          "GROUP BY id_storage ON CONFLICT(id) DO UPDATE SET %1 = %1 + excluded.%1;")
        .arg(m.total, sign, m.lines, m.link, row);
}

QStringList triggerStatements()
{
    QStringList statements;
    for (const Movement& m : LotRule::movements()) {
        const QString name = QStringLiteral("lot_totals_") + m.lines;
        const QString doc = QStringLiteral("lot_totals_") + m.document;
        statements << QStringLiteral("CREATE TRIGGER %1_insert AFTER INSERT ON %2 BEGIN %3 END")
                          .arg(name, m.lines, addLine(m, QStringLiteral("NEW"), QString()))
                   << QStringLiteral("CREATE TRIGGER %1_delete AFTER DELETE ON %2 BEGIN %3 END")
                          .arg(name, m.lines, addLine(m, QStringLiteral("OLD"), QStringLiteral("-")))
                   << QStringLiteral("CREATE TRIGGER %1_update AFTER UPDATE OF id_storage, quantity, %2 ON %3 "
                                     "BEGIN %4 %5 END")
                          .arg(name, m.link, m.lines, addLine(m, QStringLiteral("OLD"), QStringLiteral("-")),
                              addLine(m, QStringLiteral("NEW"), QString()))
                   << QStringLiteral("CREATE TRIGGER %1_insert AFTER INSERT ON %2 BEGIN %3 END")
                          .arg(doc, m.document, addDocument(m, QStringLiteral("NEW"), QString()))
                   << QStringLiteral("CREATE TRIGGER %1_delete AFTER DELETE ON %2 BEGIN %3 END")
                          .arg(doc, m.document, addDocument(m, QStringLiteral("OLD"), QStringLiteral("-")))
                   << QStringLiteral("CREATE TRIGGER %1_update AFTER UPDATE OF id, status ON %2 BEGIN %3 %4 END")
                          .arg(doc, m.document, addDocument(m, QStringLiteral("OLD"), QStringLiteral("-")),
                              addDocument(m, QStringLiteral("NEW"), QString()));
    }
    return statements;
}

bool run(Database& db, const QString& sql)
{
    if (Sql::execute(db, sql))
        return true;
    qCWarning(lcLotTotals).noquote() << "cannot keep the lot totals";
    return false;
}

} // namespace

namespace LotTotals {

bool rebuild(Database& db)
{
    QString sql = QStringLiteral(
        "INSERT INTO lot_totals (id, issued, written_off) SELECT id_storage, total(i), total(w) FROM (");
    bool first = true;
    for (const Movement& m : LotRule::movements()) {
        if (!first)
            sql += QStringLiteral(" UNION ALL ");
        first = false;
        const bool issue = m.total == QLatin1String("issued");
        sql += QStringLiteral("SELECT l.id_storage, %1 AS i, %2 AS w FROM %3 l JOIN %4 d ON d.id = l.%5 "
                              "WHERE ifnull(d.status, 0) <> 0 AND typeof(l.id_storage) = 'integer'")
                   .arg(issue ? QStringLiteral("l.quantity") : QStringLiteral("0"),
                       issue ? QStringLiteral("0") : QStringLiteral("l.quantity"), m.lines, m.document, m.link);
    }
    sql += QStringLiteral(") GROUP BY id_storage");
    TransactionGuard guard(db);
    return guard.active() && run(db, QStringLiteral("DELETE FROM lot_totals")) && run(db, sql) && guard.commit();
}

bool ensure(Database& db)
{
    const QStringList triggers = triggerStatements();
    const auto present = CountRows(&db,
        QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'trigger' AND substr(name, 1, 11) = 'lot_totals_'"));
    if (!present)
        return false;
    if (*present == triggers.size())
        return true;
    // Made afresh as one: a file some of whose triggers are missing cannot be trusted.
    TransactionGuard guard(db);
    if (!guard.active())
        return false;
    QStringList names;
    if (!Sql::forEachRow(db,
            QStringLiteral(
                "SELECT name FROM sqlite_master WHERE type = 'trigger' AND substr(name, 1, 11) = 'lot_totals_'"),
            {}, [&](const QSqlQuery& row) { names << row.value(0).toString(); }))
        return false;
    for (const QString& name : names)
        if (!run(db, QStringLiteral("DROP TRIGGER \"%1\"").arg(SqlText(name))))
            return false;
    if (!run(db,
            QStringLiteral("CREATE TABLE IF NOT EXISTS lot_totals (id INTEGER PRIMARY KEY, issued DOUBLE NOT NULL "
                           "DEFAULT 0, written_off DOUBLE NOT NULL DEFAULT 0)")))
        return false;
    for (const QString& sql : triggers)
        if (!run(db, sql))
            return false;
    return rebuild(db) && guard.commit();
}

} // namespace LotTotals
