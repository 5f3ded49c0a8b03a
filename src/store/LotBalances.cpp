#include "store/LotBalances.h"

#include "common/IdSlots.h"
#include "common/Rounding.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "sql/SqlCache.h"
#include "sql/SqlRows.h"
#include "sql/TableChanges.h"
#include "store/LotRule.h"
#include "store/LotTotals.h"
#include "store/PostedLines.h"

#include <QHash>
#include <QLoggingCategory>
#include <QMap>
#include <QSqlQuery>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcLots, "edokron.lots")

namespace {

// Without a date no lot would pass the date test, and an empty stock would pass for the real one.
bool hasDate(const LotBalanceOptions& options)
{
    if (options.date.isValid())
        return true;
    qCWarning(lcLots) << "lot balances asked without a date";
    return false;
}

// One kind of movement as one balance query reads it.
struct Movement : LotRule::Movement {
    QString cte;
    std::optional<qint64> excludedDocument;
    std::optional<qint64> excludedLine;
};

QList<Movement> movements(const LotBalanceOptions& options)
{
    const QList<LotRule::Movement>& kinds = LotRule::movements();
    return {
        { kinds[0], QStringLiteral("lot_issued"), options.excludedExpenseDocument, options.excludedExpenseLine },
        { kinds[1], QStringLiteral("lot_written_off"), std::nullopt, options.excludedWriteOffLine },
    };
}

// The lines that count at D: of a posted document dated before the next day (its time plays no
// part), less the excluded document and line.
PostedLines countedLines(const Movement& m, const QString& nextDay,
    PostedLines::Lead lead = PostedLines::Lead::Documents, PostedLines::Order order = PostedLines::Order::Kept)
{
    PostedLines lines(m, lead, order);
    lines.before(nextDay);
    if (m.excludedDocument)
        lines.exceptDocument(*m.excludedDocument);
    if (m.excludedLine)
        lines.exceptLine(*m.excludedLine);
    return lines;
}

// The sum of the lines of lot b.id that count at D, read from the index by lot: for a few lots.
QString perLotSum(const Movement& m, const QString& nextDay, QVariantList& params)
{
    const PostedLines::Query q = countedLines(m, nextDay, PostedLines::Lead::Lines, PostedLines::Order::Free)
                                     .lot(QStringLiteral("b.id"))
                                     .select(QStringLiteral("sum(l.quantity)"));
    params += q.params;
    return QStringLiteral("ifnull((") + q.sql + QStringLiteral("), 0)");
}

// What the running total holds and does not count at D, as rows (id_storage, quantity): the lines
// of posted documents dated later (or not dated), and the excluded document and line when they count.
// With `laterNextDay`, the day after a later day L (no line or document excluded), a third column
// tells whether the line is not counted at L either.
// With `byRow` (for a read row by row, which keeps only the lines whose lot id is a whole number), the
// later and the undated documents are read one after the other, in the order the engine gives them
// for the two at once but without its merge of the two index searches.
QString heldNotCounted(const Movement& m, const QString& nextDay, QVariantList& params,
    const std::optional<QString>& laterNextDay = std::nullopt, bool byRow = false)
{
    auto held = [&](PostedLines& lines) {
        QString columns = QStringLiteral("l.id_storage, l.quantity");
        QVariantList columnParams;
        if (laterNextDay) {
            columns += QStringLiteral(", (%1 >= ? OR %1 IS NULL)").arg(lines.date());
            columnParams << *laterNextDay;
        }
        const PostedLines::Query q = lines.select(columns, columnParams);
        params += q.params;
        return q.sql;
    };
    QString sql;
    if (byRow) {
        // One after the other: each adds its values to `params`.
        PostedLines later(m);
        sql = held(later.from(nextDay, PostedLines::Undated::Left));
        PostedLines undated(m);
        sql += QStringLiteral(" UNION ALL ") + held(undated.undatedOnly());
    } else {
        PostedLines notCounted(m);
        sql = held(notCounted.from(nextDay, PostedLines::Undated::Counted));
    }
    if (m.excludedDocument) {
        const PostedLines::Query q = PostedLines(m)
                                         .document(*m.excludedDocument)
                                         .before(nextDay)
                                         .select(QStringLiteral("l.id_storage, l.quantity"));
        sql += QStringLiteral(" UNION ALL ") + q.sql;
        params += q.params;
    }
    if (m.excludedLine) {
        PostedLines line(m, PostedLines::Lead::Lines, PostedLines::Order::Free);
        line.line(*m.excludedLine).before(nextDay);
        if (m.excludedDocument)
            line.exceptDocument(*m.excludedDocument);
        const PostedLines::Query q = line.select(QStringLiteral("l.id_storage, l.quantity"));
        sql += QStringLiteral(" UNION ALL ") + q.sql;
        params += q.params;
    }
    return sql;
}

// The sums of the lines per lot, as the CTE <m.cte>(id_storage, q), for every lot at once.
QString lineSums(const Movement& m, LotBalances::LineSums form, const QString& nextDay, QVariantList& params)
{
    QString sql = m.cte + QStringLiteral(" AS (");
    if (form == LotBalances::LineSums::UpToDate) {
        // The documents up to D from the index by date, and their lines from the index by document.
        const PostedLines::Query q
            = countedLines(m, nextDay).select(QStringLiteral("l.id_storage, sum(l.quantity) AS q"));
        sql += q.sql;
        params += q.params;
    } else {
        sql += QStringLiteral("SELECT l.id_storage, sum(l.quantity) AS q FROM (") + heldNotCounted(m, nextDay, params)
            + QStringLiteral(") l");
    }
    return sql + QStringLiteral(" GROUP BY l.id_storage)");
}

// The filters of the options other than the date, over the lot's store and product columns.
QString lotFilters(const LotBalanceOptions& options, const QString& store, const QString& product, QVariantList& params)
{
    QString sql;
    if (options.store) {
        // A store holds many lots and a product a few: the unary plus keeps the engine from reaching the
        // lots of a product through every lot of its store.
        const bool byProduct = options.product || !options.products.isEmpty();
        sql += (byProduct ? QStringLiteral(" AND +%1 = ?") : QStringLiteral(" AND %1 = ?")).arg(store);
        params << *options.store;
    }
    if (options.product) {
        sql += QStringLiteral(" AND %1 = ?").arg(product);
        params << *options.product;
    }
    if (!options.products.isEmpty()) {
        QStringList marks;
        for (const qint64 id : options.products) {
            marks << QStringLiteral("?");
            params << id;
        }
        sql += QStringLiteral(" AND %1 IN (%2)").arg(product, marks.join(QLatin1Char(',')));
    }
    return sql;
}

// How the running totals are reached: every row in id order, or the few counted at an early date
// through an index by lot date: the one of the date alone, or, for a read of the lot's own columns
// without its totals, the one that carries those columns, read without a look at the table per lot.
enum class LotReach { Scan, ByDate, LotsByDate };

const QString kByDateIndex = QStringLiteral("lot_totals.by_date");
const QString kLotsByDateIndex = QStringLiteral("lot_totals.lots_by_date");
// The term the index of the lot's columns is partial on, stated by the reads that take it: no other
// read implies it, so the engine never scans that index in place of the table, which would give
// their rows in another order.
const QString kLotsByDateTerm = QStringLiteral(" AND b.opening IS NOT NULL");

// The CTE lot_base: one row per lot that counts at D, with the columns of LotRule::lotColumns.
// With `kept`, read from the running totals, which hold the same columns and add the lot's totals
// (total_issued, total_written_off); otherwise from the lots and their receipts.
// Which lots of the options' products lotBase reads: every one, those that may still hold stock
// (through the partial index by product), or the listed ones.
struct LotSet {
    enum Kind { All, InStock, Listed } kind = All;
    QList<qint64> ids;
};

const QString kInStockIndex = QStringLiteral("lot_totals.stocked");

QString lotBase(const LotBalanceOptions& options, QVariantList& params, bool kept, LotReach reach = LotReach::Scan,
    const LotSet& set = {})
{
    if (kept) {
        // The unary plus keeps the engine from taking the date index on its own: it cannot tell how
        // many lots lie before a date, and through the index every lot of a late date costs a search.
        QString sql
            = QStringLiteral("lot_base AS (SELECT b.id, %1, b.issued AS total_issued, b.written_off AS "
                             "total_written_off FROM lot_totals b %2 WHERE %3b.lot_date <= ?")
                  .arg(LotTotals::lotColumns(QStringLiteral("b")),
                      reach == LotReach::ByDate           ? QStringLiteral("INDEXED BY \"%1\"").arg(kByDateIndex)
                          : reach == LotReach::LotsByDate ? QStringLiteral("INDEXED BY \"%1\"").arg(kLotsByDateIndex)
                          : set.kind == LotSet::InStock   ? QStringLiteral("INDEXED BY \"%1\"").arg(kInStockIndex)
                                                          : QString(),
                      reach == LotReach::Scan ? QStringLiteral("+") : QString());
        params << Sql::dateValue(options.date);
        // Every lot whose date is known has its opening flag.
        if (reach == LotReach::LotsByDate)
            sql += kLotsByDateTerm;
        if (options.existingStoresOnly && options.store) {
            // One look at the stores for the whole read, not one per lot.
            sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM storages WHERE IDSS = ?)");
            params << *options.store;
        } else if (options.existingStoresOnly) {
            sql += QStringLiteral(" AND b.store IN (SELECT IDSS FROM storages)");
        }
        if (set.kind == LotSet::InStock) {
            // The term of the partial index, word for word, so that the engine may take it.
            sql += QStringLiteral(" AND abs(b.quantity - max(b.issued, 0) - max(b.written_off, 0)) >= 5e-10");
        } else if (set.kind == LotSet::Listed) {
            QStringList marks;
            for (const qint64 id : set.ids) {
                marks << QStringLiteral("?");
                params << id;
            }
            sql += QStringLiteral(" AND b.id IN (%1)").arg(marks.join(QLatin1Char(',')));
        } else if (!options.products.isEmpty()) {
            // The table keeps no index by product: the lots of a few products are found through the
            // lots' own index and then by id, instead of a scan of every lot.
            QStringList marks;
            for (const qint64 id : options.products) {
                marks << QStringLiteral("?");
                params << id;
            }
            sql += QStringLiteral(" AND b.id IN (SELECT id FROM storage WHERE id_product IN (%1))")
                       .arg(marks.join(QLatin1Char(',')));
        }
        return sql + lotFilters(options, QStringLiteral("b.store"), QStringLiteral("b.product"), params)
            + QStringLiteral(")");
    }
    QString sql
        = QStringLiteral("lot_base AS (SELECT s.id, %1 FROM storage s LEFT JOIN receipt r ON s.id_receipt = r.id ")
              .arg(LotRule::lotColumns().join(QStringLiteral(", ")));
    if (options.existingStoresOnly)
        sql += QStringLiteral("JOIN storages st ON st.IDSS = s.IDSS ");
    sql += QStringLiteral("WHERE %1 AND %2 <= ?").arg(LotRule::countedCondition(), LotRule::dayExpression());
    params << Sql::dateValue(options.date);
    return sql + lotFilters(options, QStringLiteral("s.IDSS"), QStringLiteral("s.id_product"), params)
        + QStringLiteral(")");
}

// Below this a balance is what is left of adding decimal quantities in binary (0.7 + 0.2 + 0.1 issued
// from 1 leaves 1e-16), far below anything a user can type: it is 0, or a lot emptied to the gram
// would still count as stock. Written into the SQL form with every digit, so both forms agree.
constexpr double kLeftover = 1e-9;

// The first two whole numbers of the one row of a query asked at every read, from the connection's
// prepared statements; nullopt when it fails (logged) or gives no row.
std::optional<std::pair<qint64, qint64>> twoNumbers(Database& db, const QString& sql, const QVariantList& params)
{
    std::optional<std::pair<qint64, qint64>> numbers;
    if (!Sql::forEachRawRow(
            db, sql, params, [&](const Sql::RowReader& row) { numbers = std::pair(row.int64(0), row.int64(1)); }))
        return std::nullopt;
    return numbers;
}

// The first whole number of the one row of such a query; nullopt as for twoNumbers.
std::optional<qint64> oneNumber(Database& db, const QString& sql)
{
    std::optional<qint64> number;
    if (!Sql::forEachRawRow(db, sql, {}, [&](const Sql::RowReader& row) { number = row.int64(0); }))
        return std::nullopt;
    return number;
}

// The indexes by lot date a file holds. The index by date pays when few lots count at D (an early
// date): each lot it finds costs a search in the table, while the scan reads every lot in order; it is
// taken below a sixteenth of all lots. The index that carries the lot's own columns costs no search:
// it reads only the lots counted at D, each a narrower entry than the table's row, and then puts them
// in id order, so it pays while what it leaves unread outweighs that sort (coveringBound).
struct DateIndexes {
    qint64 bound = 0; // the number of counted lots below which an index pays; 0 when there is none
    bool ofDate = false; // kByDateIndex
    bool ofLots = false; // kLotsByDateIndex
    qint64 lots = 0; // the lots' largest id: about how many there are

    // The number of counted lots below which a read through the index of the lot's own columns costs
    // less than the scan: its entries take about three quarters of a row's reading, and the sort by id
    // about a quarter more of each entry read, so the two meet near all the lots; kept below, at four
    // fifths, for the file whose ids are sparser than its lots.
    qint64 coveringBound() const { return ofLots ? lots / 5 * 4 : 0; }

    // The index for a read of the running totals, or of the lot's own columns alone; Scan when the
    // file lacks it.
    LotReach reach(bool lotColumnsOnly) const
    {
        if (bound == 0)
            return LotReach::Scan;
        if (lotColumnsOnly && ofLots)
            return LotReach::LotsByDate;
        return ofDate ? LotReach::ByDate : LotReach::Scan;
    }
};

// Which of the indexes by lot date the file held at a version of its structure.
struct HeldDateIndexes {
    qint64 schemaVersion = 0;
    bool ofDate = false;
    bool ofLots = false;
};

const QString kHeldDateIndexes = QStringLiteral("lot_totals.date_indexes");

// nullopt when a query fails (logged).
std::optional<DateIndexes> dateIndexes(Database& db)
{
    // The indexes a file holds change only with its structure: they are looked up once per version of
    // it and kept on the connection, as the look-up by name prepares a statement of its own each time.
    const auto schema = oneNumber(db, QStringLiteral("PRAGMA main.schema_version"));
    if (!schema)
        return std::nullopt;
    auto held = std::static_pointer_cast<const HeldDateIndexes>(TableChanges::findKept(db, kHeldDateIndexes));
    if (!held || held->schemaVersion != *schema) {
        std::optional<HeldDateIndexes> found;
        if (!Sql::forEachRawRow(db,
                // An index's columns are found by its name in the engine's schema, where the schema table
                // would be scanned.
                QStringLiteral("SELECT EXISTS (SELECT 1 FROM pragma_index_info(?1)), EXISTS (SELECT 1 FROM "
                               "pragma_index_info(?2))"),
                { kByDateIndex, kLotsByDateIndex }, [&](const Sql::RowReader& row) {
                    found = HeldDateIndexes { *schema, row.int64(0) != 0, row.int64(1) != 0 };
                }))
            return std::nullopt;
        if (!found)
            return std::nullopt;
        held = std::make_shared<const HeldDateIndexes>(*found);
        // Inside a transaction the structure may yet be rolled back to an earlier version with other
        // indexes: kept only outside one.
        if (TableChanges::mayKeep(db))
            TableChanges::storeKept(db, kHeldDateIndexes, held);
    }
    DateIndexes indexes { 0, held->ofDate, held->ofLots };
    if (!indexes.ofDate && !indexes.ofLots)
        return indexes;
    const auto last = oneNumber(db, QStringLiteral("SELECT ifnull((SELECT max(id) FROM lot_totals), 0)"));
    if (!last)
        return std::nullopt;
    indexes.bound = *last / 16;
    indexes.lots = *last;
    return indexes;
}

// How many lots a list is made room for at once: the room told by the largest id holds only while the
// ids are dense, and a file may hold an id billions past the others.
qsizetype reservedRoom(qint64 room)
{
    constexpr qint64 kMostReserved = qint64(1) << 20;
    return static_cast<qsizetype>(std::clamp<qint64>(room, 0, kMostReserved));
}

// Whether the index of `reach` pays at D, told by counting the lots up to D through it as far as its
// bound; a file without the index, or a read of a few products (found by their own index), scans.
// `lotColumnsOnly` for a read that needs no totals. With `room`, how many lots the read may give at
// the most, for the list to be made that large at once (0 when not known).
LotReach lotReach(Database& db, const LotBalanceOptions& options, qint64* room = nullptr, bool lotColumnsOnly = false)
{
    if (room)
        *room = 0;
    if (!options.products.isEmpty())
        return LotReach::Scan;
    const auto indexes = dateIndexes(db);
    if (!indexes)
        return LotReach::Scan;
    const LotReach through = indexes->reach(lotColumnsOnly);
    if (through == LotReach::Scan)
        return LotReach::Scan;
    const qint64 bound = indexes->bound;
    if (room)
        *room = bound * 16;
    const bool ofLots = through == LotReach::LotsByDate;
    const auto counted = twoNumbers(db,
        QStringLiteral("SELECT count(*), 0 FROM (SELECT 1 FROM lot_totals b INDEXED BY \"%1\" WHERE b.lot_date <= ?%2 "
                       "LIMIT ?)")
            .arg(ofLots ? kLotsByDateIndex : kByDateIndex, ofLots ? kLotsByDateTerm : QString()),
        { Sql::dateValue(options.date), bound });
    if (!counted)
        return LotReach::Scan;
    if (counted->first < bound) {
        if (room)
            *room = counted->first;
        return through;
    }
    return LotReach::Scan;
}

// What a lot has left once its sums are known. Sums at or below 0 (lines with negative quantities)
// subtract nothing. The SQL form of withClause computes the same, in the same order.
double balanceOf(double quantity, double issued, double writtenOff)
{
    const double balance = quantity - std::max(issued, 0.0) - std::max(writtenOff, 0.0);
    return std::abs(balance) < kLeftover ? 0.0 : balance;
}

// The days of lots read one after another. Lots come by the thousand and most share their day with the
// lot before (through the index by date, or received together): a day stored as text is made a date
// once for each run of the same text.
class LotDayReader {
public:
    QDate read(const Sql::RowReader& row, int column)
    {
        const std::optional<std::string_view> text = row.utf8View(column);
        if (text && m_known && *text == m_text)
            return m_day;
        m_day = row.date(column);
        m_known = text.has_value();
        if (m_known)
            m_text.assign(*text);
        return m_day;
    }

private:
    bool m_known = false;
    std::string m_text;
    QDate m_day;
};

// The lot's own columns, the first seven of a row of lot_balance.
LotBalance lotColumns(const Sql::RowReader& row, LotDayReader& days)
{
    LotBalance lot;
    lot.lotId = row.int64(0);
    lot.productId = row.int64(1);
    lot.store = row.int64(2);
    lot.unitId = row.int64(3);
    lot.lotDate = days.read(row, 4);
    lot.opening = row.int64(5) != 0;
    lot.quantity = row.real(6);
    return lot;
}

// Sums of lines by lot in `Columns` columns, added to once per line. Each column is a table by lot id
// of its own (ids are small whole numbers): lines come at lots at random, and one column of doubles
// stays in the processor's cache where a row of every column would not. Other ids are hashed. With
// `listLots`, the lots met are listed in the order they were first met.
template <size_t Columns> class LotSums {
public:
    explicit LotSums(bool listLots = false)
        : m_listLots(listLots)
    {
    }
    void add(qint64 lot, size_t column, double quantity)
    {
        ++m_lines;
        if (lot >= 0 && lot < kTableIds) {
            const auto at = static_cast<size_t>(lot);
            std::vector<double>& table = m_tables[column];
            if (at >= table.size())
                table.resize(std::max(at + 1, table.size() * 2), 0.0);
            table[at] += quantity;
            if (m_listLots) {
                if (at >= m_met.size())
                    m_met.resize(std::max(at + 1, m_met.size() * 2), false);
                if (!m_met[at]) {
                    m_met[at] = true;
                    m_lots.push_back(lot);
                }
            }
            return;
        }
        auto it = m_other.find(lot);
        if (it == m_other.end()) {
            it = m_other.insert(lot, {});
            m_lots.push_back(lot);
        }
        (*it)[column] += quantity;
    }
    // The sum of a lot in a column; 0 when none of its lines was added.
    double of(qint64 lot, size_t column) const
    {
        if (lot >= 0 && lot < kTableIds) {
            const std::vector<double>& table = m_tables[column];
            return static_cast<size_t>(lot) < table.size() ? table[static_cast<size_t>(lot)] : 0.0;
        }
        const auto it = m_other.constFind(lot);
        return it == m_other.cend() ? 0.0 : (*it)[column];
    }
    // The lots met (when listed).
    const std::vector<qint64>& lots() const { return m_lots; }
    // No line was added.
    bool isEmpty() const { return m_lines == 0; }

private:
    static constexpr qint64 kTableIds = 1 << 24;
    bool m_listLots;
    qint64 m_lines = 0;
    std::array<std::vector<double>, Columns> m_tables;
    std::vector<bool> m_met;
    QHash<qint64, std::array<double, Columns>> m_other;
    std::vector<qint64> m_lots;
};

// What the running totals of each lot hold and do not count at D, and of that what does not count at
// a later day either, by column.
enum HeldColumn : size_t { HeldIssued, HeldWrittenOff, HeldIssuedLater, HeldWrittenOffLater };
using HeldByLot = LotSums<4>;

// The lines held in the running totals and not counted at D (see heldNotCounted), summed per lot in
// the order the engine gives them, from a plain join. With `later`, also those not counted at that
// day. The lots met are listed when `listLots`. nullopt when a query fails (logged).
std::optional<HeldByLot> heldNotCountedByLot(
    Database& db, const LotBalanceOptions& options, const std::optional<QDate>& later, bool listLots = false)
{
    const QString nextDay = Sql::dateValue(options.date.addDays(1));
    const std::optional<QString> laterNextDay
        = later ? std::optional<QString>(Sql::dateValue(later->addDays(1))) : std::nullopt;
    HeldByLot held(listLots);
    for (const Movement& m : movements(options)) {
        const bool issue = m.total == QLatin1String("issued");
        const size_t column = issue ? HeldIssued : HeldWrittenOff;
        const size_t laterColumn = issue ? HeldIssuedLater : HeldWrittenOffLater;
        QVariantList params;
        const QString sql = heldNotCounted(m, nextDay, params, laterNextDay, true);
        // Only whole-number lot ids can name a lot, as in the join of the SQL form: told here, row by
        // row, cheaper than by the engine's function.
        const bool read = laterNextDay ? Sql::forEachRawRow(db, sql, params,
                              [&](const Sql::RowReader& row) {
                                  if (!row.isInteger(0))
                                      return;
                                  const qint64 lot = row.int64(0);
                                  const double quantity = row.real(1);
                                  held.add(lot, column, quantity);
                                  if (row.int64(2) != 0)
                                      held.add(lot, laterColumn, quantity);
                              })
                                       : Sql::forEachRawRow(db, sql, params, [&](const Sql::RowReader& row) {
                                             if (row.isInteger(0))
                                                 held.add(row.int64(0), column, row.real(1));
                                         });
        if (!read)
            return std::nullopt;
    }
    return held;
}

// The sums of the posted lines up to D by lot, for every lot at once.
class CountedSums {
public:
    void add(qint64 lot, bool issue, double quantity) { m_sums.add(lot, issue ? 0 : 1, quantity); }
    double issued(qint64 lot) const { return m_sums.of(lot, 0); }
    double writtenOff(qint64 lot) const { return m_sums.of(lot, 1); }
    // No line counts.
    bool isEmpty() const { return m_sums.isEmpty(); }

private:
    LotSums<2> m_sums;
};

// The lines that count at D summed by lot, in one pass over the documents up to D and their lines.
// nullopt when a query fails (logged).
std::optional<CountedSums> countedByLot(Database& db, const LotBalanceOptions& options)
{
    const QString nextDay = Sql::dateValue(options.date.addDays(1));
    CountedSums sums;
    for (const Movement& m : movements(options)) {
        const bool issue = m.total == QLatin1String("issued");
        const PostedLines::Query q = countedLines(m, nextDay).select(QStringLiteral("l.id_storage, l.quantity"));
        // Only whole-number lot ids can name a lot, as in the join of the SQL form.
        if (!Sql::forEachRawRow(db, q.sql, q.params, [&](const Sql::RowReader& row) {
                if (row.isInteger(0))
                    sums.add(row.int64(0), issue, row.real(1));
            }))
            return std::nullopt;
    }
    return sums;
}

// Sums by product and unit, added to once per lot: a product is found by its id in a table (ids are
// small whole numbers), anything else by hashing, and the few units of a product along a chain.
class UnitSums {
public:
    double& of(qint64 product, qint64 unit)
    {
        int* link = &m_slots[product];
        while (*link >= 0) {
            Entry& e = m_entries[static_cast<size_t>(*link)];
            if (e.stock.unitId == unit)
                return e.stock.balance;
            link = &e.next;
        }
        *link = static_cast<int>(m_entries.size());
        // The link may point into the entries, which the new entry may move: it is set first.
        m_entries.push_back({ { product, unit, 0.0 }, -1 });
        return m_entries.back().stock.balance;
    }

    // By product and unit.
    QList<UnitStock> sorted() const
    {
        QList<UnitStock> result;
        result.reserve(static_cast<qsizetype>(m_entries.size()));
        for (const Entry& e : m_entries)
            result.append(e.stock);
        std::sort(result.begin(), result.end(), [](const UnitStock& a, const UnitStock& b) {
            return std::tie(a.productId, a.unitId) < std::tie(b.productId, b.unitId);
        });
        return result;
    }

private:
    struct Entry {
        UnitStock stock;
        int next; // the next unit of the product, -1 at the end
    };

    IdSlots m_slots;
    std::vector<Entry> m_entries;
};

// The lots in id order, put in the order they entered the store (by lot day as text, as ORDER BY
// lot_date, id would) when the options ask it; `days` holds the lots' days in id order.
QList<LotBalance> inLotOrder(
    const LotBalanceOptions& options, QList<LotBalance> byId, const std::vector<std::string>& days)
{
    if (!options.orderByLotDate)
        return byId;
    std::vector<qsizetype> order(static_cast<size_t>(byId.size()));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<qsizetype>(i);
    std::stable_sort(order.begin(), order.end(),
        [&](qsizetype a, qsizetype b) { return days[static_cast<size_t>(a)] < days[static_cast<size_t>(b)]; });
    QList<LotBalance> sorted;
    sorted.reserve(byId.size());
    for (const qsizetype i : order)
        sorted.append(byId[i]);
    return sorted;
}

// The places of the lots in ascending order of id. Ids read in no order would make a sort by
// comparisons mispredict a branch at nearly every step: they are sorted by their digits instead, a
// few bits at a time from the lowest, in a few passes without a comparison. Each id is taken as its
// distance from the lowest, with the lot's place beside it in the same whole number; a few lots, or
// ids further apart than 32 bits hold, are sorted by comparisons.
std::vector<qsizetype> idOrder(const QList<LotBalance>& lots)
{
    const auto n = static_cast<size_t>(lots.size());
    std::vector<qsizetype> order(n);
    if (n == 0)
        return order;
    const auto [lowest, highest] = std::minmax_element(
        lots.cbegin(), lots.cend(), [](const LotBalance& a, const LotBalance& b) { return a.lotId < b.lotId; });
    const quint64 low = static_cast<quint64>(lowest->lotId);
    const quint64 span = static_cast<quint64>(highest->lotId) - low;
    constexpr quint64 kPlaces = quint64(1) << 32;
    constexpr size_t kFew = 256;
    if (n < kFew || span >= kPlaces || n >= kPlaces) {
        for (size_t i = 0; i < n; ++i)
            order[i] = static_cast<qsizetype>(i);
        std::sort(order.begin(), order.end(),
            [&](qsizetype a, qsizetype b) { return std::pair(lots.at(a).lotId, a) < std::pair(lots.at(b).lotId, b); });
        return order;
    }
    std::vector<quint64> items(n);
    std::vector<quint64> spare(n);
    for (size_t i = 0; i < n; ++i)
        items[i] = ((static_cast<quint64>(lots.at(static_cast<qsizetype>(i)).lotId) - low) << 32) | i;
    constexpr int kDigitBits = 11;
    constexpr quint64 kDigits = quint64(1) << kDigitBits;
    std::vector<size_t> start(kDigits);
    for (int shift = 32; shift < 64 && (span >> (shift - 32)) != 0; shift += kDigitBits) {
        std::fill(start.begin(), start.end(), 0);
        for (const quint64 item : items)
            ++start[(item >> shift) & (kDigits - 1)];
        size_t sum = 0;
        for (size_t& at : start)
            sum += std::exchange(at, sum);
        for (const quint64 item : items)
            spare[start[(item >> shift) & (kDigits - 1)]++] = item;
        items.swap(spare);
    }
    for (size_t i = 0; i < n; ++i)
        order[i] = static_cast<qsizetype>(items[i] & (kPlaces - 1));
    return order;
}

// Puts `values` in the order `from` gives (the place each item comes from), item by item along the
// cycles of the order, without a second list; `from` is used up.
template <typename Values> void reorder(Values& values, std::vector<qsizetype>& from)
{
    for (size_t first = 0; first < from.size(); ++first) {
        if (from[first] < 0)
            continue;
        auto held = std::move(values[static_cast<qsizetype>(first)]);
        size_t at = first;
        while (true) {
            const auto source = static_cast<size_t>(from[at]);
            from[at] = -1;
            if (source == first) {
                values[static_cast<qsizetype>(at)] = std::move(held);
                break;
            }
            values[static_cast<qsizetype>(at)] = std::move(values[static_cast<qsizetype>(source)]);
            at = source;
        }
    }
}

// Lots read through the date index come by date: put in id order here, with the days and the later
// balances read beside them, which is cheaper than the engine's sorter.
void sortById(QList<LotBalance>& lots, std::vector<std::string>& days, std::vector<double>* later = nullptr)
{
    // Lots of one day come through the index by date in id order already (the day before the documents,
    // when every lot counted is an opening one of the same day): one look tells it, where the sort
    // would pass over them all a few times.
    if (std::is_sorted(
            lots.cbegin(), lots.cend(), [](const LotBalance& a, const LotBalance& b) { return a.lotId < b.lotId; }))
        return;
    std::vector<qsizetype> order = idOrder(lots);
    auto put = [&](auto& values) {
        if (values.empty())
            return;
        std::vector<qsizetype> from = order;
        reorder(values, from);
    };
    put(days);
    if (later)
        put(*later);
    reorder(lots, order);
}

// " ORDER BY id" where the engine gives the lots in id order anyway; nothing for a date index.
QString inIdOrder(LotReach reach)
{
    return reach == LotReach::Scan ? QStringLiteral(" ORDER BY id") : QString();
}

// The same balances as withClause's UpToDate form, with the sums made here: one pass over the posted
// lines dated up to D into a table by lot, and one ordered scan of the running totals for the lots,
// where SQLite would group the lines through a sorter and join them lot by lot.
// With `noLineCounts` (no document is dated up to D), no line is read.
std::optional<QList<LotBalance>> lotsUpToDate(Database& db, const LotBalanceOptions& options, bool noLineCounts = false)
{
    const auto counted = noLineCounts ? std::optional<CountedSums>(CountedSums {}) : countedByLot(db, options);
    if (!counted)
        return std::nullopt;
    QList<LotBalance> result;
    std::vector<std::string> days;
    // Reads the lots reached so, at most `limit` of them (none: every one); false when the query fails.
    auto read = [&](LotReach reach, std::optional<qint64> limit, qint64 room) {
        QVariantList params;
        QString sql = QStringLiteral("WITH ") + lotBase(options, params, true, reach)
            + QStringLiteral(" SELECT id, id_product, IDSS, id_ed_izmer, lot_date, opening, quantity FROM lot_base")
            + inIdOrder(reach);
        if (limit) {
            sql += QStringLiteral(" LIMIT ?");
            params << *limit;
        }
        result.clear();
        result.reserve(reservedRoom(room));
        days.clear();
        LotDayReader lotDays;
        return Sql::forEachRawRow(db, sql, params, [&](const Sql::RowReader& row) {
            LotBalance& lot = result.emplaceBack(lotColumns(row, lotDays));
            lot.issued = counted->issued(lot.lotId);
            lot.writtenOff = counted->writtenOff(lot.lotId);
            lot.balance = balanceOf(lot.quantity, lot.issued, lot.writtenOff);
            if (options.orderByLotDate)
                days.push_back(row.utf8(4));
        });
    };
    std::optional<LotReach> reached;
    if (options.products.isEmpty()) {
        // The lots that count are read through a date index at once, up to as many as the index pays
        // for, in place of a count of them first; only when there are more are they scanned. The index
        // of the lot's own columns pays for most of them; the index by date only when no line counts at
        // D (a day before the documents, when the lots that count are few as a rule).
        const auto indexes = dateIndexes(db);
        if (!indexes)
            return std::nullopt;
        const LotReach through = indexes->reach(true);
        const qint64 limit = through == LotReach::LotsByDate ? indexes->coveringBound()
            : counted->isEmpty()                             ? indexes->bound
                                                             : 0;
        if (through != LotReach::Scan && limit > 0) {
            if (!read(through, limit, limit))
                return std::nullopt;
            reached = result.size() < limit ? through : LotReach::Scan;
            // Past the index's bound: a count through the index would tell no more.
            if (*reached == LotReach::Scan && !read(LotReach::Scan, std::nullopt, indexes->lots))
                return std::nullopt;
        }
    }
    if (!reached) {
        qint64 room = 0;
        reached = lotReach(db, options, &room, true);
        if (!read(*reached, std::nullopt, room))
            return std::nullopt;
    }
    if (*reached != LotReach::Scan)
        sortById(result, days);
    return inLotOrder(options, std::move(result), days);
}

// Only the stocked lots of a few products are read: the held lots are then listed (stockedSets).
bool listsStocked(const LotBalanceOptions& options)
{
    return options.stockedLotsOnly && !options.products.isEmpty();
}

// The reads of lotBase that give the lots of the options: one of every lot, or, for the stocked
// lots of a few products, two. A lot none of whose posted lines is held back from D (dated later,
// undated, or excluded) has at D the balance its running totals give, and so at every later day; when
// that is 0 it holds nothing from D on and is left out. The lots that the running totals may not tell
// are the held ones, read by id. Every lot is read when the held ones are many (an early date), or
// the file lacks the partial index.
std::optional<QList<LotSet>> stockedSets(Database& db, const LotBalanceOptions& options, const HeldByLot& held)
{
    constexpr size_t kFewHeld = 500;
    if (!listsStocked(options) || held.lots().size() > kFewHeld)
        return QList<LotSet> { LotSet {} };
    const std::optional<bool> present = HasIndex(db, kInStockIndex);
    if (!present)
        return std::nullopt;
    if (!*present)
        return QList<LotSet> { LotSet {} };
    QList<LotSet> sets { LotSet { LotSet::InStock, {} } };
    LotSet listed { LotSet::Listed, {} };
    for (const qint64 lot : held.lots())
        listed.ids << lot;
    if (listed.ids.isEmpty())
        return sets;
    // A held lot that the partial index gives as well is read once, by the first read.
    std::sort(listed.ids.begin(), listed.ids.end());
    QStringList marks;
    QVariantList params;
    for (const qint64 id : std::as_const(listed.ids)) {
        marks << QStringLiteral("?");
        params << id;
    }
    QList<qint64> unstocked;
    if (!Sql::forEachRawRow(db,
            QStringLiteral("SELECT id FROM lot_totals WHERE id IN (%1) AND NOT ifnull(abs(quantity - max(issued, 0) - "
                           "max(written_off, 0)) >= 5e-10, 0)")
                .arg(marks.join(QLatin1Char(','))),
            params, [&](const Sql::RowReader& row) { unstocked << row.int64(0); }))
        return std::nullopt;
    if (!unstocked.isEmpty())
        sets << LotSet { LotSet::Listed, unstocked };
    return sets;
}

// The stock of one product is asked per line by the record checks, where building its statement anew
// cost about a fifth of the read. Its text depends only on which options are set, and names each value
// by its slot (?1 ...): it is built once per connection and shape of the options and bound by slot,
// whatever the values. Its lots come in id order, each with its sums read through its own lines.
enum OneProductSlot : int {
    SlotDay = 1,
    SlotNextDay,
    SlotProduct,
    SlotStore,
    SlotExcludedDocument,
    SlotExcludedLine,
    SlotExcludedWriteOffLine,
};

struct OneProductText {
    QString sql;
    // The highest slot the text names: as many values are bound.
    int slots = 0;
};

// The options that shape the text, a bit each: the kept texts are told apart by it.
constexpr unsigned kOneProductShapes = 32;
unsigned oneProductShape(const LotBalanceOptions& options)
{
    return (options.existingStoresOnly ? 1U : 0U) | (options.store ? 2U : 0U)
        | (options.excludedExpenseDocument ? 4U : 0U) | (options.excludedExpenseLine ? 8U : 0U)
        | (options.excludedWriteOffLine ? 16U : 0U);
}

// The text for the shape of `options`: per lot of the product counted at D, its quantity, its two sums
// up to D, the grams of its unit, whether the product exists and the grams of the product's own unit.
OneProductText oneProductText(const LotBalanceOptions& options)
{
    int highest = SlotProduct;
    auto mark = [&](OneProductSlot slot) {
        highest = std::max<int>(highest, slot);
        return QStringLiteral("?%1").arg(static_cast<int>(slot));
    };
    QStringList sums;
    const QList<Movement> kinds = movements(options);
    for (qsizetype kind = 0; kind < kinds.size(); ++kind) {
        const Movement& m = kinds[kind];
        // As countedLines, for the lot of the row.
        PostedLines lines(m, PostedLines::Lead::Lines, PostedLines::Order::Free);
        lines.where(QStringLiteral("%1 < %2").arg(lines.date(), mark(SlotNextDay)));
        if (m.excludedDocument)
            lines.where(QStringLiteral("d.id <> ") + mark(SlotExcludedDocument));
        if (m.excludedLine)
            lines.where(QStringLiteral("l.id <> ") + mark(kind == 0 ? SlotExcludedLine : SlotExcludedWriteOffLine));
        lines.lot(QStringLiteral("s.id"));
        sums << QStringLiteral("ifnull((") + lines.select(QStringLiteral("sum(l.quantity)")).sql
                + QStringLiteral("), 0)");
    }
    QString sql = QStringLiteral("SELECT ifnull(s.quantity, 0), %1, %2, e.koef, EXISTS (SELECT 1 FROM products WHERE "
                                 "id = %3), (SELECT pe.koef FROM products p LEFT JOIN ed_izmer pe ON pe.id = "
                                 "p.id_ed_izmer WHERE p.id = %3) FROM storage s LEFT JOIN receipt r ON s.id_receipt = "
                                 "r.id ")
                      .arg(sums[0], sums[1], mark(SlotProduct));
    // As lotBase's read of the lots and their receipts, and lotFilters.
    if (options.existingStoresOnly)
        sql += QStringLiteral("JOIN storages st ON st.IDSS = s.IDSS ");
    sql += QStringLiteral("JOIN ed_izmer e ON e.id = s.id_ed_izmer WHERE %1 AND %2 <= %3 AND s.id_product = %4")
               .arg(LotRule::countedCondition(), LotRule::dayExpression(), mark(SlotDay), mark(SlotProduct));
    if (options.store)
        sql += QStringLiteral(" AND +s.IDSS = ") + mark(SlotStore);
    return { sql + QStringLiteral(" ORDER BY s.id"), highest };
}

// The kept text for the shape of `options` on the connection, built on its first use there.
std::shared_ptr<const OneProductText> keptOneProductText(Database& db, const LotBalanceOptions& options)
{
    static const std::array<QString, kOneProductShapes> names = [] {
        std::array<QString, kOneProductShapes> made;
        for (unsigned shape = 0; shape < kOneProductShapes; ++shape)
            made[shape] = QStringLiteral("lot_balances.one_product.%1").arg(shape);
        return made;
    }();
    const QString& name = names[oneProductShape(options)];
    auto kept = std::static_pointer_cast<const OneProductText>(TableChanges::findKept(db, name));
    if (!kept) {
        // A text holds no data of the file: kept inside a transaction as well.
        kept = std::make_shared<const OneProductText>(oneProductText(options));
        TableChanges::storeKept(db, name, kept);
    }
    return kept;
}

// LotBalances::products for one product (options.product, no list): the product's grams are its lots'
// balances times the grams of their units, added in id order as the SQL form's sum adds them; listed when
// some lot of it with a known unit counts at D and the product exists.
std::optional<QList<ProductStock>> oneProductStock(
    Database& db, const LotBalanceOptions& options, std::optional<int> gramDigits)
{
    const std::shared_ptr<const OneProductText> text = keptOneProductText(db, options);
    QVariantList params(text->slots);
    auto bind = [&](OneProductSlot slot, const QVariant& value) {
        if (slot <= text->slots)
            params[slot - 1] = value;
    };
    bind(SlotDay, Sql::dateValue(options.date));
    bind(SlotNextDay, Sql::dateValue(options.date.addDays(1)));
    bind(SlotProduct, *options.product);
    if (options.store)
        bind(SlotStore, *options.store);
    if (options.excludedExpenseDocument)
        bind(SlotExcludedDocument, *options.excludedExpenseDocument);
    if (options.excludedExpenseLine)
        bind(SlotExcludedLine, *options.excludedExpenseLine);
    if (options.excludedWriteOffLine)
        bind(SlotExcludedWriteOffLine, *options.excludedWriteOffLine);
    std::optional<ProductStock> stock;
    bool exists = false;
    std::optional<double> own;
    if (!Sql::forEachRawRow(db, text->sql, params, [&](const Sql::RowReader& row) {
            if (!stock) {
                stock = ProductStock { *options.product, 0, std::nullopt };
                exists = row.int64(4) != 0;
                own = row.optionalReal(5);
            }
            // A unit without a weight adds nothing, as a null adds nothing to the SQL form's sum.
            if (!row.isNull(3))
                stock->grams += balanceOf(row.real(0), row.real(1), row.real(2)) * row.real(3);
        }))
        return std::nullopt;
    QList<ProductStock> result;
    if (!stock || !exists)
        return result;
    if (gramDigits)
        stock->grams = Rounding::roundEven(stock->grams, *gramDigits);
    if (own && *own != 0)
        stock->ownUnit = stock->grams / *own;
    result.append(*stock);
    return result;
}

} // namespace

double LotBalances::balanceOf(double quantity, double issued, double writtenOff)
{
    return ::balanceOf(quantity, issued, writtenOff);
}

QString LotBalances::withClause(const LotBalanceOptions& options, QVariantList& params)
{
    return withClause(
        options, params, options.product || !options.products.isEmpty() ? LineSums::PerLot : LineSums::TotalLessLater);
}

QString LotBalances::withClause(const LotBalanceOptions& options, QVariantList& params, LineSums form)
{
    const QString nextDay = Sql::dateValue(options.date.addDays(1));
    // Every lot is read from the running totals' one table, but for the few lots of one product.
    QString sql = QStringLiteral("WITH ") + lotBase(options, params, form != LineSums::PerLot) + QStringLiteral(", ");
    const QList<Movement> kinds = movements(options);
    if (form != LineSums::PerLot)
        for (const Movement& m : kinds)
            sql += lineSums(m, form, nextDay, params) + QStringLiteral(", ");
    QStringList sums;
    for (const Movement& m : kinds) {
        if (form == LineSums::PerLot)
            sums << perLotSum(m, nextDay, params);
        else if (form == LineSums::UpToDate)
            sums << QStringLiteral("ifnull(%1.q, 0)").arg(m.cte);
        else
            sums << QStringLiteral("b.total_%1 - ifnull(%2.q, 0)").arg(m.total, m.cte);
    }
    // Kept as rows where each sum is a query of its own, so that it runs once per lot.
    sql += QStringLiteral("lot_sums AS %1(SELECT b.*, %2 AS issued, %3 AS written_off FROM lot_base b ")
               .arg(form == LineSums::PerLot ? QStringLiteral("MATERIALIZED ") : QString(), sums[0], sums[1]);
    if (form != LineSums::PerLot)
        for (const Movement& m : kinds)
            sql += QStringLiteral("LEFT JOIN %1 ON %1.id_storage = b.id ").arg(m.cte);
    // As balanceOf.
    sql += QStringLiteral("), lot_balance AS (SELECT id, id_product, IDSS, id_ed_izmer, lot_date, opening, quantity, "
                          "issued, written_off, CASE WHEN abs(raw) < %1 THEN 0.0 ELSE raw END AS ostatok FROM "
                          "(SELECT *, quantity - max(issued, 0) - max(written_off, 0) AS raw FROM lot_sums)) ")
               .arg(QString::number(kLeftover, 'g', 17));
    return sql;
}

QString LotBalances::inExistingStores(const QDate& date, QVariantList& params)
{
    LotBalanceOptions options;
    options.date = date;
    options.existingStoresOnly = true;
    return withClause(options, params);
}

LotBalances::LineSums LotBalances::chooseLineSums(const LotBalanceOptions& options, bool* noneUpToDate) const
{
    if (noneUpToDate)
        *noneUpToDate = false;
    if (options.product)
        return LineSums::PerLot;
    // Whichever side of D holds fewer documents is read; the running totals stand for the rest. Each
    // side is counted through the index by date only as far as the choice needs: a date before or
    // after most documents is told from a few of them.
    const QString nextDay = Sql::dateValue(options.date.addDays(1));
    auto sides = [&](qint64 limit) -> std::optional<std::pair<qint64, qint64>> {
        if (limit < 0) {
            // In full: the earlier documents by a plain range of the index, which the engine counts
            // without reading its rows (a limit or an OR makes it step through them), and the later
            // (or undated) ones as the rest of all, which it counts from the pages alone.
            const auto counted = twoNumbers(m_db,
                QStringLiteral("SELECT (SELECT count(*) FROM expence_docum WHERE ddate < ?) + (SELECT count(*) FROM "
                               "spisanie WHERE wdate < ?), (SELECT count(*) FROM expence_docum) + (SELECT count(*) "
                               "FROM spisanie)"),
                { nextDay, nextDay });
            if (!counted)
                return std::nullopt;
            return std::pair(counted->first, counted->second - counted->first);
        }
        // Each range counted as far as the limit: a side below it is counted whole, one at it or above
        // holds at least that many. With no earlier document and every lot asked, the later side
        // decides nothing and is not counted (0).
        return twoNumbers(m_db,
            QStringLiteral("SELECT earlier, CASE WHEN earlier = 0 AND ?3 THEN 0 ELSE "
                           "(SELECT count(*) FROM (SELECT 1 FROM expence_docum WHERE ddate >= ?1 LIMIT ?2)) "
                           "+ (SELECT count(*) FROM (SELECT 1 FROM expence_docum WHERE ddate IS NULL LIMIT ?2)) "
                           "+ (SELECT count(*) FROM (SELECT 1 FROM spisanie WHERE wdate >= ?1 LIMIT ?2)) "
                           "+ (SELECT count(*) FROM (SELECT 1 FROM spisanie WHERE wdate IS NULL LIMIT ?2)) END "
                           "FROM (SELECT (SELECT count(*) FROM (SELECT 1 FROM expence_docum WHERE ddate < ?1 LIMIT "
                           "?2)) + (SELECT count(*) FROM (SELECT 1 FROM spisanie WHERE wdate < ?1 LIMIT ?2)) AS "
                           "earlier)"),
            { nextDay, limit, Sql::boolValue(options.products.isEmpty()) });
    };
    constexpr qint64 kGlance = 256;
    auto counted = sides(kGlance);
    // Neither side is small: counted in full.
    if (counted && counted->first >= kGlance && counted->second >= kGlance)
        counted = sides(-1);
    if (!counted)
        return LineSums::UpToDate;
    // No line counts at D: the lines up to it are none to read.
    if (counted->first == 0 && options.products.isEmpty()) {
        if (noneUpToDate)
            *noneUpToDate = true;
        return LineSums::UpToDate;
    }
    const auto [earlier, later] = *counted;
    const qint64 all = earlier + later;
    if (noneUpToDate)
        *noneUpToDate = earlier == 0;
    // A few products: lot by lot, unless the running totals need only a few later lines.
    if (!options.products.isEmpty())
        return later * 2 <= all ? LineSums::TotalLessLater : LineSums::PerLot;
    return later * 2 <= all ? LineSums::TotalLessLater : LineSums::UpToDate;
}

std::optional<QList<LotBalance>> LotBalances::lots(const LotBalanceOptions& options) const
{
    if (!hasDate(options))
        return std::nullopt;
    bool noneUpToDate = false;
    const LineSums form = chooseLineSums(options, &noneUpToDate);
    // No document dated up to D: no line counts, and none need be read.
    if (form == LineSums::UpToDate && noneUpToDate)
        return lotsUpToDate(m_db, options, true);
    return lots(options, form);
}

std::optional<QList<LotBalance>> LotBalances::lots(const LotBalanceOptions& options, LineSums form) const
{
    if (!hasDate(options))
        return std::nullopt;
    if (form == LineSums::TotalLessLater)
        return lotsLessLater(options);
    if (form == LineSums::UpToDate)
        return lotsUpToDate(m_db, options);
    QVariantList params;
    QString sql = withClause(options, params, form)
        + QStringLiteral("SELECT id, id_product, IDSS, id_ed_izmer, lot_date, opening, quantity, issued, "
                         "written_off, ostatok FROM lot_balance ORDER BY ");
    sql += options.orderByLotDate ? QStringLiteral("lot_date, id") : QStringLiteral("id");
    QList<LotBalance> result;
    LotDayReader lotDays;
    // Every lot of the store: read straight from the engine.
    const bool read = Sql::forEachRawRow(m_db, sql, params, [&](const Sql::RowReader& row) {
        LotBalance& lot = result.emplaceBack(lotColumns(row, lotDays));
        lot.issued = row.real(7);
        lot.writtenOff = row.real(8);
        lot.balance = row.real(9);
    });
    if (!read)
        return std::nullopt;
    return result;
}

std::optional<QList<LotBalance>> LotBalances::lotsAndLater(
    const LotBalanceOptions& options, const QDate& later, std::vector<double>& atLater) const
{
    // An excluded line would have to be told apart at each day; no caller needs that.
    if (!hasDate(options) || !later.isValid() || later < options.date || options.excludedExpenseDocument
        || options.excludedExpenseLine || options.excludedWriteOffLine) {
        qCWarning(lcLots) << "lot balances at a later day asked with an earlier day or an excluded line";
        return std::nullopt;
    }
    return lotsLessLater(options, later, &atLater);
}

// The same balances as withClause's TotalLessLater form, with the later lines subtracted here:
// SQLite would look up both later sums of every lot one by one, while here they come from one pass
// over the few later lines and one ordered scan of the running totals. With `later`, the balances
// at that day come from the same pass.
std::optional<QList<LotBalance>> LotBalances::lotsLessLater(
    const LotBalanceOptions& options, const std::optional<QDate>& later, std::vector<double>* atLater) const
{
    const auto held = heldNotCountedByLot(m_db, options, later, listsStocked(options));
    if (!held)
        return std::nullopt;
    const auto sets = stockedSets(m_db, options, *held);
    if (!sets)
        return std::nullopt;
    const bool stockedOnly = sets->front().kind != LotSet::All;
    qint64 room = 0;
    const LotReach reach = stockedOnly ? LotReach::Scan : lotReach(m_db, options, &room);
    QList<LotBalance> result;
    result.reserve(reservedRoom(room));
    std::vector<std::string> days;
    std::vector<double> balancesLater;
    LotDayReader lotDays;
    for (const LotSet& set : *sets) {
        QVariantList params;
        const QString sql = QStringLiteral("WITH ") + lotBase(options, params, true, reach, set)
            + QStringLiteral(" SELECT id, id_product, IDSS, id_ed_izmer, lot_date, opening, quantity, total_issued, "
                             "total_written_off FROM lot_base")
            + (set.kind == LotSet::All ? inIdOrder(reach) : QString());
        if (!Sql::forEachRawRow(m_db, sql, params, [&](const Sql::RowReader& row) {
                LotBalance& lot = result.emplaceBack(lotColumns(row, lotDays));
                lot.issued = row.real(7) - held->of(lot.lotId, HeldIssued);
                lot.writtenOff = row.real(8) - held->of(lot.lotId, HeldWrittenOff);
                lot.balance = balanceOf(lot.quantity, lot.issued, lot.writtenOff);
                if (later)
                    balancesLater.push_back(balanceOf(lot.quantity, row.real(7) - held->of(lot.lotId, HeldIssuedLater),
                        row.real(8) - held->of(lot.lotId, HeldWrittenOffLater)));
                if (options.orderByLotDate)
                    days.push_back(row.utf8(4));
            }))
            return std::nullopt;
    }
    // The stocked lots come by product: put in id order like the rest.
    if (reach != LotReach::Scan || stockedOnly)
        sortById(result, days, &balancesLater);
    if (atLater)
        *atLater = std::move(balancesLater);
    if (!options.orderByLotDate)
        return result;
    // By lot day as text, as ORDER BY lot_date, id would; the lots are already in id order.
    std::vector<qsizetype> order(static_cast<size_t>(result.size()));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<qsizetype>(i);
    std::stable_sort(order.begin(), order.end(),
        [&](qsizetype a, qsizetype b) { return days[static_cast<size_t>(a)] < days[static_cast<size_t>(b)]; });
    QList<LotBalance> sorted;
    sorted.reserve(result.size());
    for (const qsizetype i : order)
        sorted.append(result[i]);
    if (atLater) {
        std::vector<double> byId;
        byId.swap(*atLater);
        for (const qsizetype i : order)
            atLater->push_back(byId[static_cast<size_t>(i)]);
    }
    return sorted;
}

std::optional<QList<UnitStock>> LotBalances::unitStock(const LotBalanceOptions& options) const
{
    if (!hasDate(options))
        return std::nullopt;
    return unitStock(options, chooseLineSums(options));
}

std::optional<QList<UnitStock>> LotBalances::unitStock(const LotBalanceOptions& options, LineSums form) const
{
    if (!hasDate(options))
        return std::nullopt;
    UnitSums sums;
    if (form == LineSums::TotalLessLater) {
        // The stock of a whole store is read often and is the largest read: each lot is added as it
        // comes, with only the columns the sum needs.
        const auto held = heldNotCountedByLot(m_db, options, std::nullopt);
        if (!held)
            return std::nullopt;
        QVariantList params;
        // The lot's id is read only when some lot has lines to take back.
        const bool anyHeld = !held->isEmpty();
        const QString sql = QStringLiteral("WITH ") + lotBase(options, params, true, lotReach(m_db, options))
            + QStringLiteral(" SELECT id_product, id_ed_izmer, quantity, total_issued, total_written_off%1 FROM "
                             "lot_base ORDER BY id")
                  .arg(anyHeld ? QStringLiteral(", id") : QString());
        if (!Sql::forEachRawRow(m_db, sql, params, [&](const Sql::RowReader& row) {
                const qint64 lot = anyHeld ? row.int64(5) : 0;
                sums.of(row.int64(0), row.int64(1))
                    += balanceOf(row.real(2), row.real(3) - (anyHeld ? held->of(lot, HeldIssued) : 0.0),
                        row.real(4) - (anyHeld ? held->of(lot, HeldWrittenOff) : 0.0));
            }))
            return std::nullopt;
    } else {
        LotBalanceOptions byId = options;
        byId.orderByLotDate = false;
        const auto lots = this->lots(byId, form);
        if (!lots)
            return std::nullopt;
        for (const LotBalance& lot : *lots)
            sums.of(lot.productId, lot.unitId) += lot.balance;
    }
    return sums.sorted();
}

std::optional<QList<ProductStock>> LotBalances::products(
    const LotBalanceOptions& options, std::optional<int> gramDigits) const
{
    if (!hasDate(options))
        return std::nullopt;
    if (options.product && options.products.isEmpty())
        return oneProductStock(m_db, options, gramDigits);
    const LineSums form = chooseLineSums(options);
    if (options.stockedLotsOnly && !options.products.isEmpty() && form == LineSums::TotalLessLater)
        return stockedProducts(options, gramDigits);
    QVariantList params;
    // A lot whose unit has no weight in grams adds nothing to the grams of its product.
    const QString sql = withClause(options, params, form)
        + QStringLiteral("SELECT g.id_product, g.grams, pe.koef FROM "
                         "(SELECT b.id_product, sum(b.ostatok * e.koef) AS grams FROM lot_balance b "
                         "JOIN ed_izmer e ON e.id = b.id_ed_izmer GROUP BY b.id_product) g "
                         "JOIN products p ON p.id = g.id_product LEFT JOIN ed_izmer pe ON pe.id = p.id_ed_izmer "
                         "ORDER BY g.id_product");
    QList<ProductStock> result;
    const bool read = Sql::forEachRawRow(m_db, sql, params, [&](const Sql::RowReader& row) {
        ProductStock stock;
        stock.productId = row.int64(0);
        stock.grams = row.real(1);
        if (gramDigits)
            stock.grams = Rounding::roundEven(stock.grams, *gramDigits);
        const double koef = row.real(2);
        if (!row.isNull(2) && koef != 0)
            stock.ownUnit = stock.grams / koef;
        result.append(stock);
    });
    if (!read)
        return std::nullopt;
    return result;
}

// As products' SQL form gives it, from the stocked lots only: the grams of each product summed over its
// lots in id order, a product listed when some lot of it with a known unit counts at D.
std::optional<QList<ProductStock>> LotBalances::stockedProducts(
    const LotBalanceOptions& options, std::optional<int> gramDigits) const
{
    LotBalanceOptions byId = options;
    byId.orderByLotDate = false;
    const auto lots = lotsLessLater(byId);
    if (!lots)
        return std::nullopt;
    // The weight of each unit (null when it has none) and the unit of each product.
    QHash<qint64, std::optional<double>> koef;
    if (!Sql::forEachRawRow(m_db, QStringLiteral("SELECT id, koef FROM ed_izmer"), {}, [&](const Sql::RowReader& row) {
            koef.insert(row.int64(0), row.isNull(1) ? std::nullopt : std::optional<double>(row.real(1)));
        }))
        return std::nullopt;
    QStringList marks;
    QVariantList params;
    for (const qint64 id : options.products) {
        marks << QStringLiteral("?");
        params << id;
    }
    QHash<qint64, qint64> productUnit;
    if (!Sql::forEachRawRow(m_db,
            QStringLiteral("SELECT id, id_ed_izmer FROM products WHERE id IN (%1)").arg(marks.join(QLatin1Char(','))),
            params, [&](const Sql::RowReader& row) { productUnit.insert(row.int64(0), row.int64(1)); }))
        return std::nullopt;
    QMap<qint64, double> grams;
    for (const LotBalance& lot : *lots) {
        const auto unit = koef.constFind(lot.unitId);
        if (unit == koef.cend() || !productUnit.contains(lot.productId))
            continue;
        double& g = grams[lot.productId];
        // A unit without a weight adds nothing, as a null product adds nothing to the SQL form's sum.
        if (*unit)
            g += lot.balance * **unit;
    }
    QList<ProductStock> result;
    for (auto it = grams.cbegin(); it != grams.cend(); ++it) {
        ProductStock stock;
        stock.productId = it.key();
        stock.grams = it.value();
        if (gramDigits)
            stock.grams = Rounding::roundEven(stock.grams, *gramDigits);
        const std::optional<double> own = koef.value(productUnit.value(it.key()));
        if (own && *own != 0)
            stock.ownUnit = stock.grams / *own;
        result.append(stock);
    }
    return result;
}

std::optional<LotLowest> LotBalances::lowestFrom(const LotBalanceOptions& options, qint64 lotId) const
{
    if (!hasDate(options))
        return std::nullopt;
    // Read for the lot's product only: the cheap form for a few lots.
    const LookupResult product = LookupValue(
        &m_db, QStringLiteral("SELECT id_product FROM storage WHERE id = ?"), QStringLiteral("id_product"), { lotId });
    if (product.failed())
        return std::nullopt;
    if (product.noRow())
        return LotLowest {};
    QList<QDate> days { options.date };
    const QString nextDay = Sql::dateValue(options.date.addDays(1));
    for (const LotRule::Movement& m : LotRule::movements()) {
        PostedLines lines(m, PostedLines::Lead::Lines, PostedLines::Order::Free);
        const PostedLines::Query later = lines.lot(QStringLiteral("?"), { lotId })
                                             .from(nextDay, PostedLines::Undated::Left)
                                             .select(QStringLiteral("DISTINCT substr(%1, 1, 10)").arg(lines.date()));
        if (!Sql::forEachRow(m_db, later.sql, later.params, [&](const QSqlQuery& q) {
                const QDate day = Sql::toDate(q.value(0));
                if (day.isValid() && !days.contains(day))
                    days << day;
            }))
            return std::nullopt;
    }
    LotBalanceOptions at = options;
    at.product = product.isNull() ? std::nullopt : std::optional<qint64>(product.id());
    LotLowest lowest;
    for (const QDate& day : std::as_const(days)) {
        at.date = day;
        const auto balances = lots(at);
        if (!balances)
            return std::nullopt;
        const auto lot
            = std::find_if(balances->cbegin(), balances->cend(), [&](const LotBalance& b) { return b.lotId == lotId; });
        if (lot == balances->cend()) {
            // A lot that does not count at the date has nothing to give, whatever later days hold.
            if (day == options.date)
                return LotLowest {};
            continue;
        }
        if (!lowest.counted || lot->balance < lowest.balance)
            lowest.balance = lot->balance;
        lowest.counted = true;
    }
    return lowest;
}
