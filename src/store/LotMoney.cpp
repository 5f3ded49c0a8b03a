#include "store/LotMoney.h"

#include "money/Money.h"
#include "sql/Sql.h"
#include "sql/SqlRows.h"
#include "store/LotBalances.h"
#include "store/LotRule.h"
#include "store/PostedLines.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace LotMoney {

qint64 kopecks(double quantity, double cost)
{
    // Money that does not fit is refused where it is typed or imported; an older file's is worth nothing.
    return MoneyOf(quantity, cost).value_or(Kopecks()).count();
}

double money(qint64 kopecks)
{
    return static_cast<double>(kopecks) / 100.0;
}

std::optional<qint64> ownAmount(bool isNull, double stored)
{
    if (isNull || !std::isfinite(stored))
        return std::nullopt;
    return Kopecks::ofSum(stored).count();
}

bool hasOwnAmounts(Database& db)
{
    bool has = false;
    static_cast<void>(
        Sql::forEachRawRow(db, u"SELECT 1 FROM pragma_table_info('storage') WHERE lower(name) = lower(?)"_s,
            { OwnAmountColumn }, [&](const Sql::RowReader&) { has = true; }));
    return has;
}

QString ownAmountOf(Database& db, const QString& alias)
{
    return hasOwnAmounts(db) ? alias + u'.' + OwnAmountColumn : u"NULL"_s;
}

namespace {

// The order a lot is drawn on: day, kind and row id tell every line apart, so no stable sort is needed.
bool drawnBefore(const Line& a, const Line& b)
{
    return std::tie(a.day, a.kind, a.id) < std::tie(b.day, b.kind, b.id);
}

// Gives the amounts to a lot's lines, `first` to `last` in the order it is drawn on (`line(it)` the line at
// an iterator).
template <typename It, typename LineAt> void giveAmounts(const Lot& lot, It first, It last, LineAt line)
{
    const qint64 whole = lot.amount();
    qint64 drawn = 0;
    double issued = 0, writtenOff = 0;
    bool ended = false;
    for (It it = first; it != last; ++it) {
        Line& l = line(it);
        (l.kind == WriteOff ? writtenOff : issued) += l.quantity;
        // The balance as every form reads it: the line after which it is nothing takes the rest.
        if (!ended && l.quantity > 0 && LotBalances::balanceOf(lot.quantity, issued, writtenOff) == 0) {
            l.amount = whole - drawn;
            l.ending = true;
            ended = true;
        } else {
            l.amount = kopecks(l.quantity, lot.cost);
        }
        drawn += l.amount;
    }
}

} // namespace

void assign(Lot& lot)
{
    // Most lots come in order.
    if (!std::is_sorted(lot.lines.begin(), lot.lines.end(), drawnBefore))
        std::sort(lot.lines.begin(), lot.lines.end(), drawnBefore);
    giveAmounts(lot, lot.lines.begin(), lot.lines.end(), [](auto it) -> Line& { return *it; });
}

qint64 drawn(const Lot& lot, int kind, std::string_view day)
{
    double quantity = 0;
    qint64 amount = 0;
    for (const Line& line : lot.lines)
        if (line.kind == kind && (day.empty() || line.day < day)) {
            quantity += line.quantity;
            amount += line.amount;
        }
    return quantity > 0 ? amount : 0;
}

qint64 valueBefore(const Lot& lot, std::string_view day)
{
    return lot.amount() - drawn(lot, Issue, day) - drawn(lot, WriteOff, day);
}

qint64 valueAfter(const Lot& lot)
{
    return valueBefore(lot, {});
}

namespace {

// Bound parameters per query when lots are named: well under the engine's limit.
constexpr qsizetype kLotsPerRead = 500;

// The lot columns every line takes, with the filter's store and product, over "storage s".
QString lotFilter(const LineFilter& filter, QVariantList& params)
{
    QString sql;
    if (filter.store) {
        sql += u" AND s.IDSS = ?"_s;
        params << *filter.store;
    }
    if (filter.product) {
        sql += u" AND s.id_product = ?"_s;
        params << *filter.product;
    }
    return sql;
}

bool readChunk(Database& db, const LineFilter& filter, const QList<qint64>& lots, QHash<qint64, Lot>& out)
{
    const QString own = ownAmountOf(db, u"s"_s);
    // Named lots are read once each, their lines through the index by lot with no look at the lot per line.
    QHash<qint64, Lot> named;
    if (!lots.isEmpty()) {
        QVariantList params;
        // The marks' values first: the filter's follow them in the text.
        QString sql
            = u"SELECT s.id, ifnull(s.quantity, 0), ifnull(s.cost, 0), %1 FROM storage s WHERE s.id IN (%2)"_s.arg(
                own, Sql::idMarks(lots, params));
        sql += lotFilter(filter, params);
        if (!Sql::forEachRawRow(db, sql, params, [&](const Sql::RowReader& row) {
                named.insert(row.int64(0), { row.real(1), row.real(2), {}, ownAmount(row.isNull(3), row.real(3)) });
            }))
            return false;
    }
    const QList<LotRule::Movement>& kinds = LotRule::movements();
    for (int k = 0; k < kinds.size(); ++k) {
        const LotRule::Movement& m = kinds.at(k);
        const QString columns = u"l.id_storage, l.id, d.id, substr(d.%1, 1, 10), ifnull(l.quantity, 0)"_s.arg(m.date);
        PostedLines lines(m, lots.isEmpty() ? PostedLines::Lead::Documents : PostedLines::Lead::Lines);
        if (lots.isEmpty()) {
            // Without named lots the documents are found by their date first, as the statements do.
            lines.join(u"CROSS JOIN storage s ON s.id = l.id_storage"_s).where(u"typeof(l.id_storage) = 'integer'"_s);
        } else {
            // The lines first, through their index by lot; their documents after.
            lines.lotsIn(lots);
        }
        // Through the index by lot, which holds the document: the lines left out cost no look at theirs.
        if (k + 1 == Issue && !filter.exceptIssueDocuments.isEmpty()) {
            QVariantList except;
            const QString marks = Sql::idMarks(filter.exceptIssueDocuments, except);
            lines.where(u"l.%1 NOT IN (%2)"_s.arg(m.link, marks), except);
        }
        if (filter.upTo)
            lines.before(Sql::dateValue(filter.upTo->addDays(1)));
        else if (filter.dated)
            lines.datedOnly();
        PostedLines::Query q = lines.select(
            lots.isEmpty() ? columns + u", ifnull(s.quantity, 0), ifnull(s.cost, 0), "_s + own : columns);
        if (lots.isEmpty())
            q.sql += lotFilter(filter, q.params);
        const QString& sql = q.sql;
        const QVariantList& params = q.params;
        if (!Sql::forEachRawRow(db, sql, params, [&](const Sql::RowReader& row) {
                const qint64 id = row.int64(0);
                const auto it = lots.isEmpty() ? named.cend() : named.constFind(id);
                if (!lots.isEmpty() && it == named.cend())
                    return;
                Lot& lot = out[id];
                if (lots.isEmpty()) {
                    lot.quantity = row.real(5);
                    lot.cost = row.real(6);
                    lot.own = ownAmount(row.isNull(7), row.real(7));
                } else {
                    lot.quantity = it->quantity;
                    lot.cost = it->cost;
                    lot.own = it->own;
                }
                lot.lines.push_back({ k + 1, row.int64(1), row.int64(2),
                    std::string(row.utf8View(3).value_or(std::string_view())), row.real(4), 0, false });
            }))
            return false;
    }
    if (filter.everyLot)
        for (auto it = named.cbegin(); it != named.cend(); ++it)
            if (!out.contains(it.key()))
                out.insert(it.key(), *it);
    return true;
}

} // namespace

std::optional<QHash<qint64, Lot>> read(Database& db, const LineFilter& filter)
{
    QHash<qint64, Lot> lots;
    lots.reserve(filter.lots.size());
    if (filter.lots.isEmpty()) {
        if (!readChunk(db, filter, {}, lots))
            return std::nullopt;
    } else {
        for (qsizetype i = 0; i < filter.lots.size(); i += kLotsPerRead)
            if (!readChunk(db, filter, filter.lots.mid(i, kLotsPerRead), lots))
                return std::nullopt;
    }
    for (Lot& lot : lots)
        assign(lot);
    return lots;
}

namespace {

// Each lot's slot, by its id: through a table by id when the ids are not too spread out for one (a file
// may hold one id far past the others), else through a hash.
class LotSlots {
public:
    LotSlots(qint64 highest, std::size_t lots)
        : m_highest(highest)
        , m_dense(highest >= 0 && static_cast<std::size_t>(highest) <= 4 * lots + (1 << 20))
        , m_table(m_dense ? static_cast<std::size_t>(highest) + 1 : 0, -1)
    {
    }
    void set(qint64 id, int slot)
    {
        if (m_dense)
            m_table[static_cast<std::size_t>(id)] = slot;
        else
            m_sparse.insert(id, slot);
    }
    // -1 for a lot that has none.
    int operator()(qint64 id) const
    {
        if (id < 0 || id > m_highest)
            return -1;
        return m_dense ? m_table[static_cast<std::size_t>(id)] : m_sparse.value(id, -1);
    }

private:
    qint64 m_highest;
    bool m_dense;
    std::vector<int> m_table;
    QHash<qint64, int> m_sparse;
};

// The first `count` characters of UTF-8 text.
std::string_view firstCharacters(std::string_view text, std::size_t count)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters++ == count)
            return text.substr(0, i);
    return text;
}

} // namespace

bool forEachLot(Database& db, const std::optional<QDate>& upTo, const std::vector<LotColumns>& lots,
    const std::function<void(qint64 id, const Lot& lot)>& each, bool dated)
{
    // The given lots in id order, each once, by a slot of their own.
    std::vector<LotColumns> given;
    given.reserve(lots.size());
    for (const LotColumns& lot : lots)
        if (lot.id >= 0)
            given.push_back(lot);
    if (given.empty())
        return true;
    std::stable_sort(given.begin(), given.end(), [](const LotColumns& a, const LotColumns& b) { return a.id < b.id; });
    given.erase(
        std::unique(given.begin(), given.end(), [](const LotColumns& a, const LotColumns& b) { return a.id == b.id; }),
        given.end());
    LotSlots slot(given.back().id, given.size());
    for (std::size_t i = 0; i < given.size(); ++i)
        slot.set(given[i].id, static_cast<int>(i));

    // The lines of the lots, compact; their days (few, and mostly the same as the line before) apart.
    struct Row {
        int slot;
        int day;
        int kind;
        qint64 id;
        qint64 document;
        double quantity;
    };
    std::vector<Row> rows;
    std::vector<std::string> days;
    std::unordered_map<std::string, int> dayIndex;
    int lastDay = -1;
    const QList<LotRule::Movement>& kinds = LotRule::movements();
    // Room for every line there is (the highest row ids, read from the tables' ends): growing the list
    // copied it over and over; the room never filled costs nothing.
    std::size_t room = 0;
    for (const LotRule::Movement& m : kinds)
        if (!Sql::forEachRawRow(
                db, u"SELECT ifnull(max(rowid), 0) FROM %1"_s.arg(m.lines), {}, [&](const Sql::RowReader& row) {
                    room += static_cast<std::size_t>(std::max<qint64>(row.int64(0), 0));
                }))
            return false;
    rows.reserve(room);
    for (int k = 0; k < kinds.size(); ++k) {
        const LotRule::Movement& m = kinds.at(k);
        // The documents found by their date first: a day early in the data reads few.
        PostedLines lines(m);
        lines.where(u"typeof(l.id_storage) = 'integer'"_s);
        if (upTo)
            lines.before(Sql::dateValue(upTo->addDays(1)));
        else if (dated)
            lines.datedOnly();
        const PostedLines::Query q
            = lines.select(u"l.id_storage, l.id, d.id, %1, ifnull(l.quantity, 0)"_s.arg(lines.date()));
        if (!Sql::forEachRawRow(db, q.sql, q.params, [&](const Sql::RowReader& row) {
                const int s = slot(row.int64(0));
                if (s < 0)
                    return;
                // The date's day, its first ten characters as substr() takes them, cut here: the engine
                // made a copy of every date for it.
                std::string text;
                std::string_view day = row.utf8View(3).value_or(std::string_view());
                if (day.empty() && !row.isNull(3))
                    day = text = row.utf8(3);
                day = firstCharacters(day, 10);
                if (lastDay < 0 || days[static_cast<std::size_t>(lastDay)] != day) {
                    const auto [it, added] = dayIndex.try_emplace(std::string(day), static_cast<int>(days.size()));
                    if (added)
                        days.emplace_back(day);
                    lastDay = it->second;
                }
                rows.push_back({ s, lastDay, k + 1, row.int64(1), row.int64(2), row.real(4) });
            }))
            return false;
    }
    if (rows.empty())
        return true;

    // The rows put by slot, each lot's in the order they came (a stable counting pass).
    std::vector<std::size_t> first(given.size() + 1, 0);
    for (const Row& row : rows)
        ++first[static_cast<std::size_t>(row.slot) + 1];
    for (std::size_t i = 1; i < first.size(); ++i)
        first[i] += first[i - 1];
    // Left unfilled until each row is put in its place: zeroing it first was a pass over it all.
    const std::unique_ptr<Row[]> bySlot(new Row[rows.size()]);
    {
        std::vector<std::size_t> next(first.cbegin(), first.cend() - 1);
        for (const Row& row : rows)
            bySlot[next[static_cast<std::size_t>(row.slot)]++] = row;
    }
    rows = {};
    Lot lot;
    for (std::size_t s = 0; s < given.size(); ++s) {
        if (first[s] == first[s + 1])
            continue;
        lot.quantity = given[s].quantity;
        lot.cost = given[s].cost;
        lot.own = given[s].own;
        lot.lines.clear();
        for (std::size_t i = first[s]; i < first[s + 1]; ++i) {
            const Row& row = bySlot[i];
            lot.lines.push_back(
                { row.kind, row.id, row.document, days[static_cast<std::size_t>(row.day)], row.quantity, 0, false });
        }
        assign(lot);
        each(given[s].id, lot);
    }
    return true;
}

bool assignPeriodLines(
    Database& db, const QDate& from, const QDate& to, const bool (&known)[3], std::vector<LotLine>& lines)
{
    // The lots by a slot of their own.
    qint64 highest = -1;
    for (const LotLine& l : lines)
        highest = std::max(highest, l.lot);
    if (highest < 0)
        return true;
    LotSlots slot(highest, lines.size());
    QList<qint64> ids;
    for (const LotLine& l : lines)
        if (l.lot >= 0 && slot(l.lot) < 0) {
            slot.set(l.lot, static_cast<int>(ids.size()));
            ids.push_back(l.lot);
        }

    std::vector<LotLine> others;
    const QList<LotRule::Movement>& kinds = LotRule::movements();
    const QString fromDay = Sql::dateValue(from);
    const QString nextDay = Sql::dateValue(to.addDays(1));
    for (qsizetype i = 0; i < ids.size(); i += kLotsPerRead) {
        QVariantList params;
        const QString marks = Sql::idMarks(ids.mid(i, kLotsPerRead), params);
        for (int k = 0; k < kinds.size(); ++k) {
            const LotRule::Movement& m = kinds.at(k);
            // The lines through their index by lot; the period's own documents are told by the index that holds
            // their ids, and only the other lines' documents are looked at.
            PostedLines posted(m, PostedLines::Lead::Lines);
            posted.lotsIn(marks, params);
            if (known[k + 1])
                posted.where(
                    u"l.%1 NOT IN (SELECT id FROM %2 WHERE ifnull(status, 0) <> 0 AND %3 >= ? AND %3 < ?)"_s.arg(
                        m.link, m.document, m.date),
                    { fromDay, nextDay });
            posted.before(nextDay);
            const PostedLines::Query q
                = posted.select(u"l.id_storage, l.id, d.id, %1, ifnull(l.quantity, 0)"_s.arg(posted.date()));
            if (!Sql::forEachRawRow(db, q.sql, q.params, [&](const Sql::RowReader& row) {
                    // The date's day, its first ten characters as substr() takes them.
                    std::string text;
                    std::string_view day = row.utf8View(3).value_or(std::string_view());
                    if (day.empty() && !row.isNull(3))
                        day = text = row.utf8(3);
                    others.push_back({ row.int64(0), 0, 0,
                        { k + 1, row.int64(1), row.int64(2), std::string(firstCharacters(day, 10)), row.real(4), 0,
                            false } });
                }))
                return false;
        }
    }

    // Each lot's lines together (a counting pass), then in the order it is drawn on.
    std::vector<std::size_t> first(static_cast<std::size_t>(ids.size()) + 1, 0);
    for (const std::vector<LotLine>* list : { &lines, &others })
        for (const LotLine& l : *list)
            if (const int s = slot(l.lot); s >= 0)
                ++first[static_cast<std::size_t>(s) + 1];
    for (std::size_t i = 1; i < first.size(); ++i)
        first[i] += first[i - 1];
    std::vector<Line*> bySlot(first.back());
    {
        std::vector<std::size_t> next(first.cbegin(), first.cend() - 1);
        for (std::vector<LotLine>* list : { &lines, &others })
            for (LotLine& l : *list)
                if (const int s = slot(l.lot); s >= 0)
                    bySlot[next[static_cast<std::size_t>(s)]++] = &l.line;
    }
    // The lots' own columns, from their first lines read.
    std::vector<Lot> lots(static_cast<std::size_t>(ids.size()));
    for (auto l = lines.crbegin(); l != lines.crend(); ++l)
        if (const int s = slot(l->lot); s >= 0) {
            lots[static_cast<std::size_t>(s)].quantity = l->lotQuantity;
            lots[static_cast<std::size_t>(s)].cost = l->lotCost;
            lots[static_cast<std::size_t>(s)].own = l->lotOwn;
        }
    const auto before = [](const Line* a, const Line* b) { return drawnBefore(*a, *b); };
    for (std::size_t s = 0; s + 1 < first.size(); ++s) {
        const auto begin = bySlot.begin() + static_cast<std::ptrdiff_t>(first[s]);
        const auto end = bySlot.begin() + static_cast<std::ptrdiff_t>(first[s + 1]);
        if (!std::is_sorted(begin, end, before))
            std::sort(begin, end, before);
        giveAmounts(lots[s], begin, end, [](auto it) -> Line& { return **it; });
    }
    return true;
}

namespace {

// The lots the lines draw on, each once.
QList<qint64> lotsOfLines(const std::vector<DraftLine>& lines)
{
    QList<qint64> lots;
    QSet<qint64> seen;
    for (const DraftLine& line : lines)
        if (line.lot > 0 && !seen.contains(line.lot)) {
            seen.insert(line.lot);
            lots << line.lot;
        }
    return lots;
}

} // namespace

std::optional<QHash<qint64, qint64>> lineAmounts(Database& db, int kind, const std::vector<DraftLine>& lines)
{
    const QList<qint64> lots = lotsOfLines(lines);
    if (lots.isEmpty())
        return lineAmounts(QHash<qint64, Lot>(), kind, lines);
    const auto read = LotMoney::read(db, { std::nullopt, std::nullopt, std::nullopt, lots });
    if (!read)
        return std::nullopt;
    return lineAmounts(*read, kind, lines);
}

std::optional<QHash<qint64, qint64>> lineAmounts(Database& db, int kind, const std::vector<DraftLine>& lines,
    const QList<qint64>& knownDocuments, const std::vector<KnownLine>& known)
{
    const QList<qint64> lots = lotsOfLines(lines);
    if (lots.isEmpty())
        return lineAmounts(QHash<qint64, Lot>(), kind, lines);
    // Every lot of the lines, with or without other lines: the known ones may be all it has.
    LineFilter filter { std::nullopt, std::nullopt, std::nullopt, {}, true };
    filter.exceptIssueDocuments = knownDocuments;
    QHash<qint64, Lot> read;
    read.reserve(lots.size());
    for (qsizetype i = 0; i < lots.size(); i += kLotsPerRead)
        if (!readChunk(db, filter, lots.mid(i, kLotsPerRead), read))
            return std::nullopt;
    for (const KnownLine& line : known)
        if (const auto lot = read.find(line.lot); lot != read.end())
            lot->lines.push_back(line.line);
    for (Lot& lot : read)
        assign(lot);
    return lineAmounts(read, kind, lines);
}

QHash<qint64, qint64> lineAmounts(const QHash<qint64, Lot>& lots, int kind, const std::vector<DraftLine>& lines)
{
    QHash<qint64, qint64> posted;
    for (const Lot& lot : lots)
        for (const Line& line : lot.lines)
            if (line.kind == kind)
                posted.insert(line.id, line.amount);
    QHash<qint64, qint64> amounts;
    for (const DraftLine& line : lines) {
        const auto it = posted.constFind(line.id);
        amounts.insert(line.id, it != posted.cend() ? *it : kopecks(line.quantity, line.cost));
    }
    return amounts;
}

} // namespace LotMoney
