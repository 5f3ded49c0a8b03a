#include "store/LotIssue.h"

#include "common/Rounding.h"
#include "sql/Sql.h"
#include "sql/SqlRows.h"
#include "store/LotBalances.h"
#include "store/LotRule.h"
#include "store/LotTotals.h"
#include "store/PostedLines.h"
#include "store/RepostScope.h"

#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace {

// Quantities closer than this to zero are noise of the binary arithmetic, not stock.
constexpr double kNoise = 1e-9;

// Reading the balances of two days through the running totals costs a pass over every posted line
// dated after the first; past this many, each lot's own lines are read instead.
constexpr int kFewLaterLines = 20000;

// The running totals' partial index of the lots that hold something (or less than nothing) at the end.
const QString kStockedIndex = QStringLiteral("lot_totals.stocked");

// Whether the posted lines dated after `day` (or not dated) are few; nullopt when they cannot be
// counted (logged).
std::optional<bool> fewLinesAfter(Database& db, const QDate& day)
{
    const QString nextDay = Sql::dateValue(day.addDays(1));
    QStringList parts;
    QVariantList params;
    for (const LotRule::Movement& m : LotRule::movements()) {
        const PostedLines::Query q
            = PostedLines(m).from(nextDay, PostedLines::Undated::Counted).select(QStringLiteral("1"));
        parts << q.sql;
        params += q.params;
    }
    params << kFewLaterLines + 1;
    qint64 count = 0;
    if (!Sql::forEachRawRow(db,
            QStringLiteral("SELECT count(*) FROM (%1 LIMIT ?)").arg(parts.join(QStringLiteral(" UNION ALL "))), params,
            [&](const Sql::RowReader& row) { count = row.int64(0); }))
        return std::nullopt;
    return count <= kFewLaterLines;
}

} // namespace

namespace LotIssue {

double notAbove(double x, int digits)
{
    const double rounded = Rounding::roundEven(x, digits);
    if (rounded <= x)
        return rounded;
    // Cut on the decimal text, so that a balance of 2.3 is not taken as 2.2999.
    const double scale = std::pow(10.0, digits);
    return std::floor(x * scale + kNoise * scale) / scale;
}

std::optional<QHash<qint64, int>> productDigits(Database& db, int defaultDigits)
{
    QHash<qint64, int> digits;
    // Straight from the engine: every product is read for each issue.
    if (!Sql::forEachRawRow(
            db, QStringLiteral("SELECT id, rule_okr FROM products"), {}, [&](const Sql::RowReader& row) {
                const int rule = row.value(1).toInt();
                digits.insert(row.int64(0), rule > 0 ? rule - 1 : defaultDigits);
            }))
        return std::nullopt;
    return digits;
}

bool issuedBefore(const QDate& saleBy, const QDate& lotDate, qint64 lotId, const QDate& otherSaleBy,
    const QDate& otherLotDate, qint64 otherLotId)
{
    if (saleBy.isValid() != otherSaleBy.isValid())
        return saleBy.isValid();
    if (saleBy != otherSaleBy)
        return saleBy < otherSaleBy;
    if (lotDate != otherLotDate)
        return lotDate < otherLotDate;
    return lotId < otherLotId;
}

QList<IssueLot> issueOrder(QList<IssueLot> lots, const QDate& day)
{
    lots.erase(std::remove_if(lots.begin(), lots.end(),
                   [&](const IssueLot& lot) { return lot.saleBy.isValid() && lot.saleBy < day; }),
        lots.end());
    std::stable_sort(lots.begin(), lots.end(), [](const IssueLot& a, const IssueLot& b) {
        return issuedBefore(a.saleBy, a.lotDate, a.lotId, b.saleBy, b.lotDate, b.lotId);
    });
    return lots;
}

QList<IssueLine> take(QList<IssueLot>& ordered, double grams, int digits, double& shortGrams)
{
    QList<IssueLine> lines;
    double need = std::max(grams, 0.0);
    for (IssueLot& lot : ordered) {
        if (need <= kNoise)
            break;
        if (lot.koef <= 0 || lot.available <= kNoise)
            continue;
        double quantity = Rounding::roundEven(need / lot.koef, digits);
        if (quantity > lot.available)
            quantity = notAbove(lot.available, digits);
        if (quantity <= 0)
            continue;
        lines.append({ lot.lotId, quantity });
        lot.available -= quantity;
        need -= quantity * lot.koef;
    }
    shortGrams = need > kNoise ? need : 0;
    return lines;
}

} // namespace LotIssue

namespace {

// What the posted lines of expense documents `documents` issued of each lot: all of them (`all`) and
// those dated on or before `day` (`upToDay`). False on failure (logged).
bool refilledIssues(Database& db, const QList<qint64>& documents, const QDate& day, QHash<qint64, double>& all,
    QHash<qint64, double>& upToDay)
{
    const auto expense = std::find_if(LotRule::movements().cbegin(), LotRule::movements().cend(),
        [](const LotRule::Movement& m) { return m.lines == QLatin1String("expense"); });
    if (expense == LotRule::movements().cend())
        return false;
    const std::string last = Sql::dateValue(day).toStdString();
    return Sql::forEachIdChunk(documents, [&](const QString& marks, const QVariantList& ids) {
        PostedLines lines(*expense);
        const PostedLines::Query q
            = lines.where(QStringLiteral("d.id IN (%1)").arg(marks), ids)
                  .select(QStringLiteral("l.id_storage, substr(%1, 1, 10), l.quantity").arg(lines.date()));
        return Sql::forEachRawRow(db, q.sql, q.params, [&](const Sql::RowReader& row) {
            // An undated line counts on no day.
            if (row.isNull(1))
                return;
            const qint64 lot = row.int64(0);
            all[lot] += row.real(2);
            if (row.utf8(1) <= last)
                upToDay[lot] += row.real(2);
        });
    });
}

} // namespace

std::optional<LotStock> LotStock::read(
    Database& db, std::optional<qint64> store, const QList<qint64>& products, const RefilledLater& refilled)
{
    return read(db, refilled.day(), store, products, false, refilled.documents());
}

std::optional<LotStock> LotStock::readAtDay(
    Database& db, const QDate& day, std::optional<qint64> store, const QList<qint64>& products)
{
    return read(db, day, store, products, true, {});
}

std::optional<LotStock> LotStock::read(Database& db, const QDate& day, std::optional<qint64> store,
    const QList<qint64>& products, bool atDayOnly, const QList<qint64>& refilled)
{
    LotStock stock;
    QList<qint64> wanted;
    for (const qint64 product : products) {
        if (!wanted.contains(product))
            wanted << product;
        stock.m_lots.insert(product, {});
    }
    if (wanted.isEmpty())
        return stock;
    LotBalances balances(db);
    LotBalanceOptions options;
    options.date = day;
    options.store = store;
    options.products = wanted;
    // A lot empty on the day and after has nothing to give.
    options.stockedLotsOnly = true;
    // The balance on a day far ahead holds every posted line of every later day.
    const QDate end(9000, 1, 1);
    const bool leaving = !atDayOnly && !refilled.isEmpty();
    const auto fewLater = atDayOnly || leaving ? std::optional<bool>(false) : fewLinesAfter(db, day);
    if (!fewLater)
        return std::nullopt;
    std::optional<QList<LotBalance>> atDay;
    // What each lot holds at the end: by its place in atDay when both days come from one read, else by id.
    std::vector<double> atEnd;
    QHash<qint64, double> lowest;
    if (leaving) {
        // The lines of the refilled documents are taken back out of both days' sums: a lot they empty
        // may hold something, so every lot is read.
        QHash<qint64, double> all, upToDay;
        if (!refilledIssues(db, refilled, day, all, upToDay))
            return std::nullopt;
        options.stockedLotsOnly = false;
        atDay = balances.lots(options);
        options.date = end;
        const auto allAtEnd = balances.lots(options);
        if (!atDay || !allAtEnd)
            return std::nullopt;
        for (LotBalance& lot : *atDay)
            lot.balance = LotBalances::balanceOf(lot.quantity, lot.issued - upToDay.value(lot.lotId), lot.writtenOff);
        for (const LotBalance& lot : *allAtEnd)
            lowest.insert(
                lot.lotId, LotBalances::balanceOf(lot.quantity, lot.issued - all.value(lot.lotId), lot.writtenOff));
    } else if (atDayOnly) {
        atDay = balances.lots(options);
        if (!atDay)
            return std::nullopt;
    } else if (*fewLater) {
        // Both days in one read of the running totals, less the few later lines.
        atDay = balances.lotsAndLater(options, end, atEnd);
        if (!atDay || atEnd.size() != static_cast<size_t>(atDay->size()))
            return std::nullopt;
    } else {
        atDay = balances.lots(options);
        // Every lot at the end: a lot missing there would be taken for one that keeps its balance.
        options.stockedLotsOnly = false;
        options.date = end;
        const auto allAtEnd = balances.lots(options);
        if (!atDay || !allAtEnd)
            return std::nullopt;
        for (const LotBalance& lot : *allAtEnd)
            lowest.insert(lot.lotId, lot.balance);
    }
    // The grams of each unit, and the sale-by date of every lot of the products, read straight from
    // the engine.
    QHash<qint64, double> grams;
    if (!Sql::forEachRawRow(db, QStringLiteral("SELECT id, koef FROM ed_izmer"), {},
            [&](const Sql::RowReader& row) { grams.insert(row.int64(0), row.real(1)); }))
        return std::nullopt;
    QHash<qint64, QDate> saleBy;
    saleBy.reserve(atDay->size());
    QStringList marks;
    QVariantList params;
    for (const qint64 product : std::as_const(wanted)) {
        marks << QStringLiteral("?");
        params << product;
    }
    if (!Sql::forEachRawRow(db,
            QStringLiteral("SELECT id, date_realization FROM storage WHERE id_product IN (%1) AND date_realization "
                           "IS NOT NULL")
                .arg(marks.join(QLatin1Char(','))),
            params, [&](const Sql::RowReader& row) { saleBy.insert(row.int64(0), row.date(1)); }))
        return std::nullopt;
    QHash<qint64, QList<IssueLot>> lots;
    for (qsizetype i = 0; i < atDay->size(); ++i) {
        const LotBalance& lot = (*atDay)[i];
        const double then = atEnd.empty() ? lowest.value(lot.lotId, lot.balance) : atEnd[static_cast<size_t>(i)];
        const double available = std::min(lot.balance, then);
        if (available > 0)
            lots[lot.productId].append({ lot.lotId, lot.productId, available, grams.value(lot.unitId, 0),
                saleBy.value(lot.lotId), lot.lotDate });
    }
    for (auto it = lots.cbegin(); it != lots.cend(); ++it)
        stock.m_lots.insert(it.key(), LotIssue::issueOrder(it.value(), day));
    return stock;
}

LotLedger::LotLedger(Database& db, const QDate& from, int defaultDigits)
    : m_db(db)
    , m_from(from)
    , m_defaultDigits(defaultDigits)
{
}

bool LotLedger::prepare(const QList<qint64>& products)
{
    return load(products);
}

std::optional<std::pair<qint64, double>> LotLedger::productGrams(qint64 lot) const
{
    const auto found = m_lots.find(lot);
    if (found == m_lots.end() || !m_gramsRead)
        return std::nullopt;
    return std::pair(found->second.product, m_grams.value(found->second.unit, 0));
}

const QHash<qint64, int>* LotLedger::digits()
{
    if (!m_digits)
        m_digits = LotIssue::productDigits(m_db, m_defaultDigits);
    return m_digits ? &*m_digits : nullptr;
}

std::optional<double> LotLedger::plainPrice(qint64 lot) const
{
    // Lines that only take from a lot leave its balance falling line by line: when it is still well above
    // a trace after the last of them (the figures of the totals may part from a sum line by line in the
    // last digits, far below this), none of them left it at zero.
    constexpr double kWellAboveZero = 1e-6;
    const auto found = m_lots.find(lot);
    if (found == m_lots.end())
        return std::nullopt;
    const Lot& it = found->second;
    if (std::any_of(it.lines.cbegin(), it.lines.cend(), [](const Line& line) { return line.quantity <= 0; })
        || LotBalances::balanceOf(it.quantity, it.issued, it.writtenOff) <= kWellAboveZero)
        return std::nullopt;
    return it.cost;
}

bool LotLedger::load(const QList<qint64>& products)
{
    QList<qint64> missing;
    for (const qint64 product : products)
        if (!m_lotsOf.contains(product) && !missing.contains(product))
            missing << product;
    if (missing.isEmpty())
        return true;
    QStringList marks;
    QVariantList ids;
    for (const qint64 product : std::as_const(missing)) {
        marks << QStringLiteral("?");
        ids << product;
        m_lotsOf.insert(product, {});
    }
    if (!m_stockedIndex) {
        const std::optional<bool> present = HasIndex(m_db, kStockedIndex);
        if (!present)
            return false;
        m_stockedIndex = *present;
    }
    const QSet<qint64> wanted(missing.cbegin(), missing.cend());
    // A lot's row with its running totals, its sale-by date and its price.
    const auto addLot = [&](const Sql::RowReader& row) {
        Lot lot;
        lot.id = row.int64(0);
        lot.product = row.int64(1);
        lot.store = row.int64(2);
        lot.unit = row.int64(3);
        lot.quantity = row.real(4);
        if (row.isNull(6) || !wanted.contains(lot.product))
            return; // not counted on any day, or of another product
        lot.lotDate = row.utf8(6);
        lot.lotDay = row.date(6);
        lot.issued = row.real(7);
        lot.writtenOff = row.real(8);
        lot.saleBy = row.isNull(9) ? QDate() : row.date(9);
        lot.cost = row.real(10);
        const qint64 id = lot.id, product = lot.product;
        const auto [placed, added] = m_lots.insert_or_assign(id, std::move(lot));
        if (added)
            m_lotsOf[product].push_back(&placed->second);
    };
    const QString columns = QStringLiteral("b.id, %1, b.issued, b.written_off, s.date_realization, ifnull(s.cost, 0)")
                                .arg(LotTotals::lotColumns(QStringLiteral("b")));
    // A lot that holds nothing at the end and none of whose posted lines is dated after the first day (or
    // undated) or held holds nothing on any day from the first on: only the lots still stocked (through the
    // totals' partial index by product) and those such lines name are read, however many emptied lots the
    // file keeps. A file without that index reads every lot of the products, found through the lots' index
    // by product and its totals by its id.
    const bool stockedOnly = *m_stockedIndex;
    if (!Sql::forEachRawRow(m_db,
            stockedOnly
                ? QStringLiteral("SELECT %1 FROM lot_totals b INDEXED BY \"%2\" CROSS JOIN storage s ON s.id = b.id "
                                 "WHERE b.product IN (%3) AND abs(b.quantity - max(b.issued, 0) - max(b.written_off, "
                                 "0)) >= 5e-10")
                      .arg(columns, kStockedIndex, marks.join(QLatin1Char(',')))
                : QStringLiteral("SELECT %1 FROM storage s CROSS JOIN lot_totals b ON b.id = s.id WHERE s.id_product "
                                 "IN (%2)")
                      .arg(columns, marks.join(QLatin1Char(','))),
            ids, addLot))
        return false;
    // The posted lines that a day from the first on may not count yet; the earlier ones count on every day.
    // The held lines are left out once these are read. They are read by their documents' dates and
    // kept for the lots just read (the engine would otherwise look every document's lines up lot by
    // lot), then put in each lot's order: the issues before the write-offs, each by day, document, line.
    const QString firstNextDay = Sql::dateValue(m_from.addDays(1));
    struct ReadLine {
        qint64 lot = 0;
        int kind = 0;
        std::string day;
        qint64 document = 0;
        qint64 id = 0;
        double quantity = 0;
        bool issue = true;
    };
    std::vector<ReadLine> read;
    // The lots such lines or the held ones name that were not read with the stocked ones.
    QSet<qint64> named;
    if (stockedOnly)
        for (auto it = m_heldOnLot.cbegin(); it != m_heldOnLot.cend(); ++it)
            if (m_lots.find(it.key()) == m_lots.end())
                named.insert(it.key());
    const QList<LotRule::Movement>& kinds = LotRule::movements();
    for (int kind = 0; kind < kinds.size(); ++kind) {
        const LotRule::Movement& m = kinds.at(kind);
        const bool issue = m.total == QLatin1String("issued");
        const bool expense = m.lines == QLatin1String("expense");
        PostedLines lines(m);
        const PostedLines::Query q
            = lines.from(firstNextDay, PostedLines::Undated::Counted)
                  .select(QStringLiteral("l.id_storage, %1, l.quantity, d.id, l.id").arg(lines.date()));
        if (!Sql::forEachRawRow(m_db, q.sql, q.params, [&](const Sql::RowReader& row) {
                const qint64 lotId = row.int64(0);
                const auto found = m_lots.find(lotId);
                if (found != m_lots.end() && !wanted.contains(found->second.product))
                    return;
                if (found == m_lots.end()) {
                    if (!stockedOnly)
                        return;
                    named.insert(lotId);
                }
                // A held line the file still holds is left out of the later lines here (leaveOutHeld
                // takes it out of the totals): a re-posting holds most of the lines it reads.
                const qint64 document = row.int64(3), id = row.int64(4);
                if (expense && !m_deleted.contains(document)) {
                    const auto held = m_heldLines.constFind(id);
                    if (held != m_heldLines.cend() && *held == document)
                        return;
                }
                read.push_back(
                    { lotId, kind, row.isNull(1) ? std::string() : row.utf8(1), document, id, row.real(2), issue });
            }))
            return false;
    }
    // The named lots by id, those of the products asked for kept.
    if (!named.isEmpty()) {
        QList<qint64> listed(named.cbegin(), named.cend());
        std::sort(listed.begin(), listed.end());
        if (!Sql::forEachIdChunk(listed, [&](const QString& in, const QVariantList& params) {
                return Sql::forEachRawRow(m_db,
                    QStringLiteral("SELECT %1 FROM lot_totals b CROSS JOIN storage s ON s.id = b.id WHERE b.id IN (%2)")
                        .arg(columns, in),
                    params, addLot);
            }))
            return false;
        // The lines of lots of other products, or of none read, go.
        read.erase(std::remove_if(read.begin(), read.end(),
                       [&](const ReadLine& line) {
                           const auto found = m_lots.find(line.lot);
                           return found == m_lots.end() || !wanted.contains(found->second.product);
                       }),
            read.end());
    }
    std::sort(read.begin(), read.end(), [](const ReadLine& a, const ReadLine& b) {
        return std::tie(a.lot, a.kind, a.day, a.document, a.id) < std::tie(b.lot, b.kind, b.day, b.document, b.id);
    });
    for (ReadLine& line : read)
        m_lots[line.lot].lines.push_back({ std::move(line.day), line.quantity, line.issue });
    if (!m_heldOnLot.isEmpty())
        for (const qint64 product : std::as_const(missing))
            for (Lot* lot : m_lotsOf.value(product))
                leaveOutHeld(*lot);
    // Each product's lots in the order of the issue, which no day changes: a day's stock leaves out
    // those it does not count and keeps the order.
    for (const qint64 product : std::as_const(missing)) {
        std::vector<Lot*>& ofProduct = m_lotsOf[product];
        std::sort(ofProduct.begin(), ofProduct.end(), [](const Lot* a, const Lot* b) {
            const Lot& x = *a;
            const Lot& y = *b;
            return LotIssue::issuedBefore(x.saleBy, x.lotDay, x.id, y.saleBy, y.lotDay, y.id);
        });
    }
    return true;
}

void LotLedger::leaveOutHeld(Lot& lot) const
{
    const auto held = m_heldOnLot.constFind(lot.id);
    if (held == m_heldOnLot.cend())
        return;
    // As the totals' trigger takes a deleted line out, one line after the other; the lines of a
    // document the run has deleted already are out of what was just read. The later lines were read
    // without the held ones.
    for (const HeldOnLot& line : *held) {
        if (!line.posted || m_deleted.contains(line.document))
            continue;
        lot.issued += -line.quantity;
    }
}

bool LotLedger::hold(const std::vector<HeldExpenseLine>& lines)
{
    QList<qint64> documents;
    for (const HeldExpenseLine& line : lines) {
        auto it = m_held.find(line.document);
        if (it == m_held.end()) {
            it = m_held.insert(line.document, {});
            documents << line.document;
        }
        it->push_back(line);
    }
    m_heldOrder += documents;
    if (documents.isEmpty())
        return true;
    // Whether each document counts, and its day, as the totals' trigger and load() read them.
    QVariantList params;
    const QString marks = Sql::idMarks(documents, params);
    QHash<qint64, HeldOnLot> ofDocument;
    if (!Sql::forEachRawRow(m_db,
            QStringLiteral("SELECT id, ifnull(status, 0) <> 0, ddate FROM expence_docum WHERE id IN (%1)").arg(marks),
            params, [&](const Sql::RowReader& row) {
                ofDocument.insert(row.int64(0),
                    { row.int64(0), row.int64(1) != 0, row.isNull(2) ? std::string() : row.utf8(2), 0.0 });
            }))
        return false;
    for (auto it = ofDocument.cbegin(); it != ofDocument.cend(); ++it)
        if (it->posted)
            m_postedHeld.insert(it.key());
    for (const HeldExpenseLine& line : lines) {
        if (!line.wholeLot)
            continue;
        HeldOnLot onLot = ofDocument.value(line.document);
        onLot.document = line.document;
        onLot.quantity = line.quantity;
        if (onLot.posted)
            m_heldLines.insert(line.id, line.document);
        m_heldOnLot[line.lot].push_back(std::move(onLot));
    }
    return true;
}

const std::vector<HeldExpenseLine>* LotLedger::heldLines(qint64 document) const
{
    const auto it = m_held.constFind(document);
    return it == m_held.cend() ? nullptr : &*it;
}

bool LotLedger::mayKeep(qint64 document) const
{
    const auto it = m_held.constFind(document);
    return m_keeping && it != m_held.cend() && !it->empty() && it->front().id > m_lastKept;
}

void LotLedger::release(qint64 document, bool kept)
{
    const auto it = m_held.find(document);
    if (it == m_held.end())
        return;
    if (kept && !it->empty())
        m_lastKept = it->back().id;
    if (!kept)
        forgetDeleted(document, *it);
    else if (m_postedHeld.contains(document)
        && std::all_of(it->cbegin(), it->cend(), [](const HeldExpenseLine& line) { return line.wholeLot; })) {
        QList<qint64>& lots = m_keptOnLots[document];
        for (const HeldExpenseLine& line : *it)
            if (!lots.contains(line.lot))
                lots << line.lot;
    }
    m_keeping = m_keeping && kept;
    m_held.erase(it);
}

bool LotLedger::deleteHeld()
{
    for (const qint64 document : std::as_const(m_heldOrder)) {
        if (!m_held.contains(document))
            continue;
        if (!Sql::execute(m_db, QStringLiteral("DELETE FROM expense WHERE id_expence_docum = ?"), { document }))
            return false;
        forgetDeleted(document, m_held.value(document));
        m_held.remove(document);
    }
    return true;
}

void LotLedger::forgetDeleted(qint64 document, const std::vector<HeldExpenseLine>& lines)
{
    m_deleted.insert(document);
    for (const HeldExpenseLine& line : lines)
        if (line.wholeLot)
            m_moved.insert(line.lot);
}

QList<qint64> LotLedger::documentsToTotal() const
{
    QList<qint64> documents = m_heldOrder;
    QSet<qint64> listed(m_heldOrder.cbegin(), m_heldOrder.cend());
    for (const qint64 document : m_issuedInto)
        if (!listed.contains(document)) {
            listed.insert(document);
            documents << document;
        }
    return documents;
}

QList<qint64> LotLedger::movedLots() const
{
    QList<qint64> lots(m_moved.cbegin(), m_moved.cend());
    std::sort(lots.begin(), lots.end());
    return lots;
}

std::optional<LotLedger::DocumentState> LotLedger::documentState(qint64 document)
{
    const auto known = m_documents.constFind(document);
    if (known != m_documents.cend())
        return *known;
    DocumentState state;
    if (!Sql::forEachRawRow(m_db, QStringLiteral("SELECT status, ddate FROM expence_docum WHERE id = ?"), { document },
            [&](const Sql::RowReader& row) {
                state.posted = row.int64(0) != 0;
                state.day = row.isNull(1) ? std::string() : row.utf8(1);
            }))
        return std::nullopt;
    m_documents.insert(document, state);
    return state;
}

std::optional<LotStock> LotLedger::stock(
    const QDate& day, std::optional<qint64> store, const QList<qint64>& products, qint64 document)
{
    // A day before the first is read from the file, which then must no longer hold the held lines.
    if (!day.isValid() || day < m_from)
        return deleteHeld() ? LotStock::readAtDay(m_db, day, store, products) : std::nullopt;
    const auto state = documentState(document);
    if (!state || !load(products))
        return std::nullopt;
    // A draft's issue leaves what the run's earlier drafts took, as a posted one leaves what the posted
    // documents took: the drafts of one run claim no lot twice.
    const bool draft = !state->posted;
    if (!m_gramsRead) {
        if (!Sql::forEachRawRow(m_db, QStringLiteral("SELECT id, koef FROM ed_izmer"), {},
                [&](const Sql::RowReader& row) { m_grams.insert(row.int64(0), row.real(1)); }))
            return std::nullopt;
        m_gramsRead = true;
    }
    const std::string dayText = Sql::dateValue(day).toStdString();
    const std::string nextDay = Sql::dateValue(day.addDays(1)).toStdString();
    LotStock result;
    for (const qint64 product : products) {
        if (result.m_lots.contains(product))
            continue;
        QList<IssueLot> lots;
        const auto ofProduct = m_lotsOf.constFind(product);
        if (ofProduct == m_lotsOf.cend()) {
            result.m_lots.insert(product, {});
            continue;
        }
        for (const Lot* read : *ofProduct) {
            const Lot& lot = *read;
            // Past its sale-by date (as issueOrder leaves it out), of another store, or not counted yet.
            if ((lot.saleBy.isValid() && lot.saleBy < day) || (store && lot.store != *store) || lot.lotDate > dayText)
                continue;
            // What the running totals hold and the day does not count: the later and the undated lines.
            double heldIssued = 0, heldWrittenOff = 0;
            for (const Line& line : lot.lines)
                if (line.day.empty() || line.day >= nextDay)
                    (line.issue ? heldIssued : heldWrittenOff) += line.quantity;
            if (draft)
                for (const Line& line : lot.drafts)
                    if (!line.day.empty() && line.day < nextDay)
                        heldIssued -= line.quantity;
            // The later days are issued after this one: what they need does not hold the lot back.
            const double available
                = LotBalances::balanceOf(lot.quantity, lot.issued - heldIssued, lot.writtenOff - heldWrittenOff);
            if (available > 0)
                lots.append({ lot.id, lot.product, available, m_grams.value(lot.unit, 0), lot.saleBy, lot.lotDay });
        }
        result.m_lots.insert(product, lots);
    }
    return result;
}

bool LotLedger::written(qint64 document, const QList<IssueLine>& lines, bool rewritten)
{
    m_issuedInto << document;
    if (rewritten) {
        // A document kept earlier in the run and issued into again no longer holds only its kept lines.
        m_keptOnLots.remove(document);
        for (const IssueLine& line : lines)
            m_moved.insert(line.lotId);
    }
    if (lines.isEmpty())
        return true;
    const auto state = documentState(document);
    if (!state)
        return false;
    for (const IssueLine& line : lines) {
        const auto lot = m_lots.find(line.lotId);
        if (lot == m_lots.end())
            continue;
        if (!state->posted) {
            lot->second.drafts.push_back({ state->day, line.quantity, true });
            continue;
        }
        lot->second.issued += line.quantity;
        lot->second.lines.push_back({ state->day, line.quantity, true });
    }
    return true;
}
