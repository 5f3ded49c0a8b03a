#include "store/LotTotals.h"

#include "sql/Database.h"
#include "sql/Sql.h"
#include "sql/SqlRows.h"
#include "store/LotMoney.h"
#include "store/LotRule.h"
#include "store/PostedLines.h"

#include <QLoggingCategory>
#include <QSqlQuery>
#include <algorithm>
#include <vector>

Q_LOGGING_CATEGORY(lcLotTotals, "edokron.lots")

namespace {

// The partial index of the lots whose money is not known (issued_sum null).
const QString UnsettledIndex = QStringLiteral("lot_totals.unsettled");

using LotRule::Movement;

// A document counts while it exists and is posted; a line whose lot id is not a whole number
// belongs to no lot.
QString posted(const Movement& m, const QString& documentId)
{
    return QStringLiteral("ifnull((SELECT status FROM %1 WHERE id = %2), 0) <> 0").arg(m.document, documentId);
}

// Adds `quantity` of line row `row` (NEW or OLD) with `sign` when its document counts; the lot's money is
// then counted again (a new row's is empty already).
QString addLine(const Movement& m, const QString& row, const QString& sign)
{
    return QStringLiteral("INSERT INTO lot_totals (id, %1) SELECT %2.id_storage, %3ifnull(%2.quantity, 0) "
                          "WHERE typeof(%2.id_storage) = 'integer' AND %4 "
                          "ON CONFLICT(id) DO UPDATE SET %1 = %1 + excluded.%1, issued_sum = NULL;")
        .arg(m.total, row, sign, posted(m, row + QStringLiteral(".") + m.link));
}

// Adds the lines of document row `row` with `sign` when the document is posted, their lots' money to be
// counted again.
QString addDocument(const Movement& m, const QString& row, const QString& sign)
{
    return QStringLiteral("INSERT INTO lot_totals (id, %1) SELECT id_storage, %2total(quantity) FROM %3 "
                          "WHERE %4 = %5.id AND typeof(id_storage) = 'integer' AND ifnull(%5.status, 0) <> 0 "
                          "GROUP BY id_storage ON CONFLICT(id) DO UPDATE SET %1 = %1 + excluded.%1, "
                          "issued_sum = NULL;")
        .arg(m.total, sign, m.lines, m.link, row);
}

// The lots chosen by `where` (a condition on lot_totals' id) have their money counted again.
QString unsettle(const QString& where)
{
    return QStringLiteral("UPDATE lot_totals SET issued_sum = NULL WHERE %1;").arg(where);
}

// The lot's columns under names that are not taken for link fields, so that the open gives the
// table no indexes: every write of a lot or a line would have to keep them.
const QStringList Kept { QStringLiteral("product"), QStringLiteral("store"), QStringLiteral("unit"),
    QStringLiteral("quantity"), QStringLiteral("opening"), QStringLiteral("lot_date") };

const QString Table = QStringLiteral("CREATE TABLE lot_totals (id INTEGER PRIMARY KEY, issued DOUBLE NOT NULL "
                                     "DEFAULT 0, written_off DOUBLE NOT NULL DEFAULT 0, product INTEGER, store "
                                     "INTEGER, unit INTEGER, quantity FLOAT, opening INTEGER, lot_date TEXT, "
                                     "issued_sum INTEGER, written_off_sum INTEGER, ending_kind INTEGER, ending_line "
                                     "INTEGER, ending_amount INTEGER)");

// Writes the lot columns of the lots chosen by `where` (over storage s joined with its receipt r),
// keeping their totals; with `unsettled`, their money is counted again.
QString refreshLots(const QString& where, bool unsettled = false)
{
    QStringList updates;
    for (const QString& name : Kept)
        updates << QStringLiteral("%1 = excluded.%1").arg(name);
    if (unsettled)
        updates << QStringLiteral("issued_sum = NULL");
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
            .arg(refreshLots(QStringLiteral("s.id = NEW.id"), true)),
        // A lot's amount is its quantity x price, or its own amount where it keeps one.
        QStringLiteral("CREATE TRIGGER lot_totals_storage_money AFTER UPDATE OF id, quantity, cost, %1 ON storage "
                       "BEGIN %2 END")
            .arg(LotMoney::OwnAmountColumn, unsettle(QStringLiteral("id IN (OLD.id, NEW.id)"))),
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
        statements
            << QStringLiteral("CREATE TRIGGER %1_insert AFTER INSERT ON %2 BEGIN %3 END")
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
                       addDocument(m, QStringLiteral("NEW"), QString()))
            // The day orders a lot's lines, and so tells which of them empties it.
            << QStringLiteral("CREATE TRIGGER %1_date AFTER UPDATE OF %3 ON %2 WHEN ifnull(NEW.status, 0) "
                              "<> 0 AND NEW.%3 IS NOT OLD.%3 BEGIN %4 END")
                   .arg(doc, m.document, m.date,
                       unsettle(
                           QStringLiteral("id IN (SELECT id_storage FROM %1 WHERE %2 = NEW.id)").arg(m.lines, m.link)))
            // So does a line's row id among the lines of one day.
            << QStringLiteral("CREATE TRIGGER %1_line AFTER UPDATE OF id ON %2 WHEN NEW.id IS NOT OLD.id "
                              "BEGIN %3 END")
                   .arg(name, m.lines, unsettle(QStringLiteral("id IN (OLD.id_storage, NEW.id_storage)")));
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
        sql += PostedLines(m, PostedLines::Lead::Lines, PostedLines::Order::Free)
                   .where(QStringLiteral("typeof(l.id_storage) = 'integer'"))
                   .select(QStringLiteral("l.id_storage, %1 AS i, %2 AS w")
                               .arg(issue ? QStringLiteral("l.quantity") : QStringLiteral("0"),
                                   issue ? QStringLiteral("0") : QStringLiteral("l.quantity")))
                   .sql;
    }
    sql += QStringLiteral(") GROUP BY id_storage ON CONFLICT(id) DO UPDATE SET issued = excluded.issued, "
                          "written_off = excluded.written_off");
    TransactionGuard guard(db);
    return guard.active() && run(db, QStringLiteral("DELETE FROM lot_totals")) && run(db, lots) && run(db, sql)
        && settle(db) && guard.commit();
}

bool settle(Database& db)
{
    // The lots whose money is not known; those whose row is gone draw on nothing that is read. When there
    // are none, as after a re-posting that moved nothing, nothing is written: the table is not read again.
    std::vector<LotMoney::LotColumns> lots;
    bool anyGone = false;
    // Through the index of the lots to count where the file has it: statistics the engine took while
    // most lots were to be counted would have it read every lot instead, on every re-posting.
    const std::optional<bool> indexed = HasIndex(db, UnsettledIndex);
    if (!indexed)
        return false;
    const bool read = Sql::forEachRawRow(db,
        QStringLiteral("SELECT b.id, s.id IS NULL, ifnull(s.quantity, 0), ifnull(s.cost, 0), %1 FROM lot_totals b "
                       "%2 LEFT JOIN storage s ON s.id = b.id WHERE b.issued_sum IS NULL")
            .arg(LotMoney::ownAmountOf(db, QStringLiteral("s")),
                *indexed ? QStringLiteral("INDEXED BY \"%1\"").arg(UnsettledIndex) : QString()),
        {}, [&](const Sql::RowReader& row) {
            if (row.int64(1) != 0) {
                anyGone = true;
                return;
            }
            lots.push_back({ row.int64(0), row.real(2), row.real(3), LotMoney::ownAmount(row.isNull(4), row.real(4)) });
        });
    if (!read) {
        qCWarning(lcLotTotals).noquote() << "cannot read the lots whose money is to be counted";
        return false;
    }
    if (lots.empty() && !anyGone)
        return true;
    TransactionGuard guard(db);
    if (!guard.active())
        return false;
    bool written = true;
    const QString update = QStringLiteral("UPDATE lot_totals SET issued_sum = ?, written_off_sum = ?, ending_kind = ?, "
                                          "ending_line = ?, ending_amount = ? WHERE id = ?");
    // The money of every dated posted line, as a day past every date reads it.
    const auto write = [&](qint64 id, const LotMoney::Lot& lot) {
        qint64 sums[3] = { 0, 0, 0 };
        QVariant kind, line, amount;
        for (const LotMoney::Line& l : lot.lines) {
            sums[l.kind == LotMoney::WriteOff ? 2 : 1] += l.amount;
            if (l.ending) {
                kind = l.kind;
                line = l.id;
                amount = l.amount;
            }
        }
        written = written
            && Sql::forEachRawRow(
                db, update, { sums[1], sums[2], kind, line, amount, id }, [](const Sql::RowReader&) {});
    };
    if (lots.size() > 2000) {
        // Many lots: every line read once by its document.
        if (!LotMoney::forEachLot(db, std::nullopt, lots, write, true))
            return false;
    } else {
        for (std::size_t i = 0; i < lots.size(); i += 500) {
            QList<qint64> ids;
            for (std::size_t j = i; j < std::min(lots.size(), i + 500); ++j)
                ids << lots[j].id;
            LotMoney::LineFilter filter;
            filter.lots = ids;
            filter.dated = true;
            const auto drawn = LotMoney::read(db, filter);
            if (!drawn)
                return false;
            for (auto it = drawn->cbegin(); it != drawn->cend() && written; ++it)
                write(it.key(), *it);
        }
    }
    // The rest draw nothing. Found through the same index: the engine would walk every lot.
    return written
        && run(db,
            QStringLiteral("UPDATE lot_totals %1 SET issued_sum = 0, written_off_sum = 0, ending_kind = NULL, "
                           "ending_line = NULL, ending_amount = NULL WHERE issued_sum IS NULL")
                .arg(*indexed ? QStringLiteral("INDEXED BY \"%1\"").arg(UnsettledIndex) : QString()))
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
    // Compared by their text: a file whose triggers have an earlier form, or some of them missing or
    // changed, cannot be trusted, and the table is made afresh as a whole.
    QStringList expected = triggers;
    expected.sort();
    present.sort();
    if (tableRight && present == expected)
        return settle(db);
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
