#include "store/LotTotals.h"

#include "sql/Database.h"
#include "sql/Sql.h"
#include "store/LotRule.h"

#include <QLoggingCategory>
#include <QSqlQuery>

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

// The lot's columns under names that are not taken for link fields, so that the open gives the
// table no indexes: every write of a lot or a line would have to keep them.
const QStringList Kept { QStringLiteral("product"), QStringLiteral("store"), QStringLiteral("unit"),
    QStringLiteral("quantity"), QStringLiteral("opening"), QStringLiteral("lot_date") };

const QString Table = QStringLiteral("CREATE TABLE lot_totals (id INTEGER PRIMARY KEY, issued DOUBLE NOT NULL "
                                     "DEFAULT 0, written_off DOUBLE NOT NULL DEFAULT 0, product INTEGER, store "
                                     "INTEGER, unit INTEGER, quantity FLOAT, opening INTEGER, lot_date TEXT)");

// Writes the lot columns of the lots chosen by `where` (over storage s joined with its receipt r),
// keeping their totals.
QString refreshLots(const QString& where)
{
    QStringList updates;
    for (const QString& name : Kept)
        updates << QStringLiteral("%1 = excluded.%1").arg(name);
    return QStringLiteral("INSERT INTO lot_totals (id, %1) SELECT s.id, %2 FROM storage s LEFT JOIN receipt r "
                          "ON r.id = s.id_receipt WHERE %3 ON CONFLICT(id) DO UPDATE SET %4;")
        .arg(Kept.join(QStringLiteral(", ")), LotRule::lotColumns().join(QStringLiteral(", ")), where,
            updates.join(QStringLiteral(", ")));
}

// Empties the lot columns of a lot whose row is gone; its totals stay, as its lines may.
QString clearLot(const QString& id)
{
    QStringList nulls;
    for (const QString& name : Kept)
        nulls << name + QStringLiteral(" = NULL");
    return QStringLiteral("UPDATE lot_totals SET %1 WHERE id = %2;").arg(nulls.join(QStringLiteral(", ")), id);
}

QStringList triggerStatements()
{
    QStringList statements {
        QStringLiteral("CREATE TRIGGER lot_totals_storage_insert AFTER INSERT ON storage BEGIN %1 END")
            .arg(refreshLots(QStringLiteral("s.id = NEW.id"))),
        QStringLiteral("CREATE TRIGGER lot_totals_storage_delete AFTER DELETE ON storage BEGIN %1 END")
            .arg(clearLot(QStringLiteral("OLD.id"))),
        QStringLiteral("CREATE TRIGGER lot_totals_storage_update AFTER UPDATE OF id, id_product, IDSS, id_ed_izmer, "
                       "quantity, status, rddate, id_receipt ON storage BEGIN %1 %2 END")
            .arg(clearLot(QStringLiteral("OLD.id")), refreshLots(QStringLiteral("s.id = NEW.id"))),
        QStringLiteral("CREATE TRIGGER lot_totals_receipt_insert AFTER INSERT ON receipt BEGIN %1 END")
            .arg(refreshLots(QStringLiteral("s.id_receipt = NEW.id"))),
        QStringLiteral("CREATE TRIGGER lot_totals_receipt_delete AFTER DELETE ON receipt BEGIN %1 END")
            .arg(refreshLots(QStringLiteral("s.id_receipt = OLD.id"))),
        QStringLiteral("CREATE TRIGGER lot_totals_receipt_update AFTER UPDATE OF id, status, rdate ON receipt "
                       "BEGIN %1 %2 END")
            .arg(refreshLots(QStringLiteral("s.id_receipt = OLD.id")),
                refreshLots(QStringLiteral("s.id_receipt = NEW.id"))),
    };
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

QString lotColumns(const QString& alias)
{
    const QStringList names = LotRule::lotColumnNames();
    QStringList columns;
    for (qsizetype i = 0; i < names.size(); ++i)
        columns << QStringLiteral("%1.%2 AS %3").arg(alias, Kept[i], names[i]);
    return columns.join(QStringLiteral(", "));
}

bool rebuild(Database& db)
{
    QString sql = QStringLiteral(
        "INSERT INTO lot_totals (id, issued, written_off) SELECT id_storage, total(i), total(w) FROM (");
    const QString lots = refreshLots(QStringLiteral("1"));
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
    sql += QStringLiteral(") GROUP BY id_storage ON CONFLICT(id) DO UPDATE SET issued = excluded.issued, "
                          "written_off = excluded.written_off");
    TransactionGuard guard(db);
    return guard.active() && run(db, QStringLiteral("DELETE FROM lot_totals")) && run(db, lots) && run(db, sql)
        && guard.commit();
}

bool ensure(Database& db)
{
    const QStringList triggers = triggerStatements();
    const QString listed = QStringLiteral("SELECT type, sql FROM sqlite_master WHERE (type = 'trigger' AND "
                                          "substr(name, 1, 11) = 'lot_totals_') OR (type = 'table' AND name = "
                                          "'lot_totals')");
    QStringList present;
    bool tableRight = false;
    if (!Sql::forEachRow(db, listed, {}, [&](const QSqlQuery& row) {
            if (row.value(0).toString() == QLatin1String("table"))
                tableRight = row.value(1).toString() == Table;
            else
                present << row.value(1).toString();
        }))
        return false;
    // Compared by their text: a file made by an earlier version, or with some of them missing or
    // changed, cannot be trusted, and the table is made afresh as a whole.
    QStringList expected = triggers;
    expected.sort();
    present.sort();
    if (tableRight && present == expected)
        return true;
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
    if (!run(db, QStringLiteral("DROP TABLE IF EXISTS lot_totals")) || !run(db, Table))
        return false;
    for (const QString& sql : triggers)
        if (!run(db, sql))
            return false;
    return rebuild(db) && guard.commit();
}

} // namespace LotTotals
