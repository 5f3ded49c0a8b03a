// The running totals that the triggers keep, and the balances read through them, against a plain
// computation of the rule after thousands of random writes of lots, lines and documents; the money the
// lots' lines have drawn, kept beside them, against the lots' money rule.
#include "store/LotTotals.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "store/LotBalances.h"
#include "store/LotMoney.h"
#include "support/TestEnvironment.h"

#include <QMap>
#include <QSet>
#include <QSqlRecord>
#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <tuple>
#include <vector>

namespace {

const QDate kFirst(2026, 3, 1);
constexpr int kDays = 20;

// Every row of a query, as lists of values.
QList<QVariantList> rows(Database& db, const QString& sql, const QVariantList& params = {})
{
    QList<QVariantList> out;
    auto q = Sql::select(db, sql, params);
    EXPECT_TRUE(q.has_value()) << sql.toStdString();
    if (!q)
        return out;
    const int columns = q->record().count();
    while (q->next()) {
        QVariantList row;
        for (int i = 0; i < columns; ++i)
            row << q->value(i);
        out << row;
    }
    return out;
}

struct Sums {
    double issued = 0;
    double writtenOff = 0;
    double balance = 0;
};

// The rule read plainly from the rows: which lots count at D and what is subtracted from them.
QMap<qint64, Sums> reference(Database& db, const LotBalanceOptions& o)
{
    const QString day = Sql::dateValue(o.date);
    auto dayOf = [](const QVariant& v) { return v.isNull() ? QString() : v.toString().left(10); };
    QMap<qint64, std::pair<bool, QString>> receipts; // posted, day
    for (const QVariantList& r : rows(db, QStringLiteral("SELECT id, status, rdate FROM receipt")))
        receipts.insert(r[0].toLongLong(), { r[1].toDouble() != 0, dayOf(r[2]) });
    QSet<qint64> stores;
    for (const QVariantList& r : rows(db, QStringLiteral("SELECT IDSS FROM storages")))
        stores.insert(r[0].toLongLong());
    QMap<qint64, Sums> result;
    QMap<qint64, double> quantity;
    for (const QVariantList& r :
        rows(db, QStringLiteral("SELECT id, status, rddate, id_receipt, IDSS, id_product, quantity FROM storage"))) {
        const qint64 id = r[0].toLongLong();
        QString lotDay;
        if (!r[1].isNull() && r[1].toDouble() != 0) {
            lotDay = r[2].isNull() || r[2].toString().isEmpty() ? QStringLiteral("1990-01-01") : dayOf(r[2]);
        } else {
            const auto receipt = receipts.constFind(r[3].toLongLong());
            // A receipt without a date is dated on or before no day: its lots count at none.
            if (r[3].isNull() || receipt == receipts.constEnd() || !receipt->first || receipt->second.isEmpty())
                continue;
            lotDay = receipt->second;
        }
        if (lotDay > day || (o.existingStoresOnly && !stores.contains(r[4].toLongLong()))
            || (o.store && r[4].toLongLong() != *o.store) || (o.product && r[5].toLongLong() != *o.product))
            continue;
        result.insert(id, {});
        quantity.insert(id, r[6].toDouble());
    }
    auto subtract = [&](const QString& lines, const QString& link, const QString& document, const QString& date,
                        std::optional<qint64> excludedDocument, std::optional<qint64> excludedLine, bool issue) {
        QMap<qint64, std::pair<bool, QString>> documents;
        for (const QVariantList& r : rows(db, QStringLiteral("SELECT id, status, %1 FROM %2").arg(date, document)))
            documents.insert(r[0].toLongLong(), { !r[1].isNull() && r[1].toDouble() != 0, dayOf(r[2]) });
        for (const QVariantList& r :
            rows(db, QStringLiteral("SELECT id, id_storage, quantity, %1 FROM %2").arg(link, lines))) {
            const auto doc = documents.constFind(r[3].toLongLong());
            if (r[3].isNull() || doc == documents.constEnd() || !doc->first || doc->second.isEmpty()
                || doc->second > day || r[2].isNull() || r[1].isNull())
                continue;
            if ((excludedDocument && doc.key() == *excludedDocument)
                || (excludedLine && r[0].toLongLong() == *excludedLine))
                continue;
            const auto lot = result.find(r[1].toLongLong());
            if (lot != result.end())
                (issue ? lot->issued : lot->writtenOff) += r[2].toDouble();
        }
    };
    subtract(QStringLiteral("expense"), QStringLiteral("id_expence_docum"), QStringLiteral("expence_docum"),
        QStringLiteral("ddate"), o.excludedExpenseDocument, o.excludedExpenseLine, true);
    subtract(QStringLiteral("spisanie_point"), QStringLiteral("id_spisanie"), QStringLiteral("spisanie"),
        QStringLiteral("wdate"), std::nullopt, o.excludedWriteOffLine, false);
    for (auto it = result.begin(); it != result.end(); ++it)
        it->balance = quantity.value(it.key()) - std::max(it->issued, 0.0) - std::max(it->writtenOff, 0.0);
    return result;
}

QMap<qint64, Sums> read(Database& db, const LotBalanceOptions& o, LotBalances::LineSums form)
{
    QVariantList params;
    const QString sql = LotBalances::withClause(o, params, form)
        + QStringLiteral("SELECT id, issued, written_off, ostatok FROM lot_balance");
    QMap<qint64, Sums> result;
    for (const QVariantList& r : rows(db, sql, params))
        result.insert(r[0].toLongLong(), { r[1].toDouble(), r[2].toDouble(), r[3].toDouble() });
    return result;
}

class Writer {
public:
    explicit Writer(Database& db)
        : m_db(db)
    {
        // A local hunt over other histories sets its own seeds, or draws the prices from the writes' own
        // sequence; the defaults stay those below.
        bool ok = false;
        if (const unsigned seed = qEnvironmentVariable("EDOKRON_LOT_SEED").toUInt(&ok); ok)
            m_random.seed(seed);
        if (const unsigned seed = qEnvironmentVariable("EDOKRON_LOT_PRICE_SEED").toUInt(&ok); ok)
            m_prices.seed(seed);
        m_samePrices = qEnvironmentVariableIsSet("EDOKRON_LOT_PRICES_FROM_RANDOM");
    }

    int pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(m_random); }
    bool chance(int percent) { return pick(1, 100) <= percent; }

    // A date over the period, sometimes with a time, sometimes missing.
    QVariant date()
    {
        if (chance(3))
            return QVariant();
        const QString day = Sql::dateValue(kFirst.addDays(pick(0, kDays)));
        return chance(30) ? QVariant(day + QStringLiteral(" 18:30:00")) : QVariant(day);
    }
    QVariant status() { return chance(25) ? (chance(10) ? QVariant() : QVariant(0)) : QVariant(-1); }
    QVariant quantity() { return chance(3) ? QVariant() : QVariant(pick(-2, 40) / 4.0); }
    // Prices of odd kopecks, so that a line's quantity x price rounds: drawn apart, so that the writes
    // stay those drawn before prices were.
    QVariant cost() { return std::uniform_int_distribution<int>(1, 9000)(prices()) / 100.0 + 0.005; }
    std::mt19937& prices() { return m_samePrices ? m_random : m_prices; }

    qint64 any(const QString& table)
    {
        const QList<QVariantList> ids = rows(m_db, QStringLiteral("SELECT id FROM %1").arg(table));
        // Now and then an id with no row behind it.
        if (ids.isEmpty() || chance(3))
            return 9000 + pick(0, 5);
        return ids[pick(0, static_cast<int>(ids.size()) - 1)][0].toLongLong();
    }

    void run(const QString& sql, const QVariantList& params = {})
    {
        ASSERT_TRUE(Sql::execute(m_db, sql, params)) << sql.toStdString();
    }

    void lot()
    {
        const bool opening = chance(25);
        QVariant ownDate = opening ? date() : QVariant();
        if (opening && chance(20))
            ownDate = QStringLiteral("");
        run(QStringLiteral("INSERT INTO storage (id_product, id_ed_izmer, quantity, IDSS, id_receipt, status, rddate, "
                           "cost) VALUES (?, 1, ?, ?, ?, ?, ?, ?)"),
            { pick(1, 3), pick(1, 100), pick(1, 3), opening ? 0 : any(QStringLiteral("receipt")), opening ? -1 : 0,
                ownDate, cost() });
    }

    // One random write of a line or a document of either kind.
    void step()
    {
        const bool issue = chance(70);
        const QString lines = issue ? QStringLiteral("expense") : QStringLiteral("spisanie_point");
        const QString link = issue ? QStringLiteral("id_expence_docum") : QStringLiteral("id_spisanie");
        const QString document = issue ? QStringLiteral("expence_docum") : QStringLiteral("spisanie");
        const QString dateField = issue ? QStringLiteral("ddate") : QStringLiteral("wdate");
        switch (pick(0, 13)) {
        case 0:
        case 1:
        case 2:
            run(QStringLiteral("INSERT INTO %1 (%2, id_storage, quantity) VALUES (?, ?, ?)").arg(lines, link),
                { any(document), any(QStringLiteral("storage")), quantity() });
            break;
        case 3:
            run(QStringLiteral("UPDATE %1 SET quantity = ? WHERE id = ?").arg(lines), { quantity(), any(lines) });
            break;
        case 4:
            run(QStringLiteral("UPDATE %1 SET id_storage = ?, %2 = ? WHERE id = ?").arg(lines, link),
                { any(QStringLiteral("storage")), any(document), any(lines) });
            break;
        case 5:
            run(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(lines), { any(lines) });
            break;
        case 6:
            run(QStringLiteral("INSERT OR REPLACE INTO %1 (id, %2, id_storage, quantity) VALUES (?, ?, ?, ?)")
                    .arg(lines, link),
                { any(lines), any(document), any(QStringLiteral("storage")), quantity() });
            break;
        case 7:
            run(QStringLiteral("INSERT INTO %1 (%2, status) VALUES (?, ?)").arg(document, dateField),
                { date(), status() });
            break;
        case 8:
            run(QStringLiteral("UPDATE %1 SET status = ? WHERE id = ?").arg(document), { status(), any(document) });
            break;
        case 9:
            run(QStringLiteral("UPDATE %1 SET %2 = ? WHERE id = ?").arg(document, dateField),
                { date(), any(document) });
            break;
        case 10:
            run(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(document), { any(document) });
            break;
        case 11:
            if (chance(30))
                run(QStringLiteral("UPDATE OR IGNORE %1 SET id = ? WHERE id = ?").arg(document),
                    { 9000 + pick(0, 5), any(document) });
            else
                lot();
            break;
        case 12:
            lotChange();
            break;
        case 13:
            receiptChange();
            break;
        }
    }

    // A lot written otherwise than by its first insert: every column the rule reads, and the row itself.
    void lotChange()
    {
        const qint64 id = any(QStringLiteral("storage"));
        // Now and then its price or its own amount, which move its money alone.
        switch (std::uniform_int_distribution<int>(0, 5)(prices())) {
        case 0:
            run(QStringLiteral("UPDATE storage SET cost = ? WHERE id = ?"), { cost(), id });
            break;
        case 1:
            run(QStringLiteral("UPDATE storage SET sum_ost = ? WHERE id = ?"),
                { std::uniform_int_distribution<int>(0, 1)(prices()) ? QVariant() : QVariant(cost().toDouble() * 3),
                    id });
            break;
        default:
            break;
        }
        switch (pick(0, 7)) {
        case 0:
            run(QStringLiteral("UPDATE storage SET quantity = ? WHERE id = ?"), { quantity(), id });
            break;
        case 1:
            run(QStringLiteral("UPDATE storage SET status = ? WHERE id = ?"), { status(), id });
            break;
        case 2:
            run(QStringLiteral("UPDATE storage SET rddate = ? WHERE id = ?"), { date(), id });
            break;
        case 3:
            run(QStringLiteral("UPDATE storage SET id_receipt = ? WHERE id = ?"),
                { any(QStringLiteral("receipt")), id });
            break;
        case 4:
            run(QStringLiteral("UPDATE storage SET IDSS = ?, id_product = ?, id_ed_izmer = ? WHERE id = ?"),
                { pick(1, 3), pick(1, 3), pick(1, 2), id });
            break;
        case 5:
            run(QStringLiteral("DELETE FROM storage WHERE id = ?"), { id });
            break;
        case 6:
            run(QStringLiteral("UPDATE OR IGNORE storage SET id = ? WHERE id = ?"), { 9000 + pick(0, 5), id });
            break;
        case 7:
            run(QStringLiteral("INSERT OR REPLACE INTO storage (id, id_product, id_ed_izmer, quantity, IDSS, "
                               "id_receipt, status) VALUES (?, 2, 1, ?, 1, ?, 0)"),
                { id, pick(1, 100), any(QStringLiteral("receipt")) });
            break;
        }
    }

    // A receipt posted, moved, re-dated, renumbered, deleted or added (perhaps under an id lots already name).
    void receiptChange()
    {
        const qint64 id = any(QStringLiteral("receipt"));
        switch (pick(0, 4)) {
        case 0:
            run(QStringLiteral("UPDATE receipt SET status = ? WHERE id = ?"), { status(), id });
            break;
        case 1:
            run(QStringLiteral("UPDATE receipt SET rdate = ? WHERE id = ?"), { date(), id });
            break;
        case 2:
            run(QStringLiteral("UPDATE OR IGNORE receipt SET id = ? WHERE id = ?"), { 9000 + pick(0, 5), id });
            break;
        case 3:
            run(QStringLiteral("DELETE FROM receipt WHERE id = ?"), { id });
            break;
        case 4:
            run(QStringLiteral("INSERT OR IGNORE INTO receipt (id, rdate, status) VALUES (?, ?, ?)"),
                { chance(50) ? QVariant(9000 + pick(0, 5)) : QVariant(), date(), status() });
            break;
        }
    }

private:
    Database& m_db;
    std::mt19937 m_random { 20261213 };
    std::mt19937 m_prices { 20261231 };
    bool m_samePrices = false;
};

// A lot's money as kept beside its totals, or as its lines give it by the lots' money rule: each kind's
// amounts added, and the line that empties it (kind, row id, amount; all 0 when none does).
struct DrawnMoney {
    qint64 issued = 0;
    qint64 writtenOff = 0;
    qint64 ending[3] = { 0, 0, 0 };
    bool operator==(const DrawnMoney& o) const
    {
        return std::tie(issued, writtenOff, ending[0], ending[1], ending[2])
            == std::tie(o.issued, o.writtenOff, o.ending[0], o.ending[1], o.ending[2]);
    }
};

// The kept money of the lots that have a row, those not yet counted left out.
QMap<qint64, DrawnMoney> keptMoney(Database& db)
{
    QMap<qint64, DrawnMoney> kept;
    for (const QVariantList& r : rows(db,
             QStringLiteral("SELECT b.id, b.issued_sum, b.written_off_sum, b.ending_kind, b.ending_line, "
                            "b.ending_amount FROM lot_totals b JOIN storage s ON s.id = b.id "
                            "WHERE b.issued_sum IS NOT NULL")))
        kept.insert(r[0].toLongLong(),
            { r[1].toLongLong(), r[2].toLongLong(), { r[3].toLongLong(), r[4].toLongLong(), r[5].toLongLong() } });
    return kept;
}

// The rule's money of every lot that has a row, from its lines of documents dated up to `upTo` (past every
// date the lines have).
QMap<qint64, DrawnMoney> ruleMoney(Database& db, const QDate& upTo)
{
    QList<qint64> ids;
    for (const QVariantList& r : rows(db, QStringLiteral("SELECT id FROM storage")))
        ids << r[0].toLongLong();
    LotMoney::LineFilter filter;
    filter.upTo = upTo;
    filter.lots = ids;
    filter.everyLot = true;
    const auto lots = LotMoney::read(db, filter);
    EXPECT_TRUE(lots.has_value());
    QMap<qint64, DrawnMoney> money;
    for (auto it = lots->cbegin(); lots && it != lots->cend(); ++it) {
        DrawnMoney m;
        for (const LotMoney::Line& line : it->lines) {
            (line.kind == LotMoney::Issue ? m.issued : m.writtenOff) += line.amount;
            if (line.ending) {
                m.ending[0] = line.kind;
                m.ending[1] = line.id;
                m.ending[2] = line.amount;
            }
        }
        money.insert(it.key(), m);
    }
    return money;
}

// Every lot whose money is kept keeps what the rule gives.
void expectKeptAsTheRule(Database& db, const QDate& upTo, bool everyLot)
{
    const QMap<qint64, DrawnMoney> kept = keptMoney(db);
    const QMap<qint64, DrawnMoney> rule = ruleMoney(db, upTo);
    if (everyLot) {
        EXPECT_EQ(kept.keys(), rule.keys());
    }
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        SCOPED_TRACE(it.key());
        ASSERT_TRUE(rule.contains(it.key()));
        const DrawnMoney& r = rule[it.key()];
        EXPECT_TRUE(*it == r) << it->issued << ' ' << it->writtenOff << ' ' << it->ending[1] << " against " << r.issued
                              << ' ' << r.writtenOff << ' ' << r.ending[1];
    }
}

void expectSame(const QMap<qint64, Sums>& expected, const QMap<qint64, Sums>& actual)
{
    ASSERT_EQ(expected.keys(), actual.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        SCOPED_TRACE(it.key());
        EXPECT_NEAR(it->issued, actual[it.key()].issued, 1e-6);
        EXPECT_NEAR(it->writtenOff, actual[it.key()].writtenOff, 1e-6);
        EXPECT_NEAR(it->balance, actual[it.key()].balance, 1e-6);
    }
}

TEST(LotTotalsTest, EveryFormEqualsThePlainRuleAfterRandomWrites)
{
    TestEnvironment env;
    Database& db = env.createDatabase();
    Writer w(db);
    w.run(QStringLiteral("INSERT INTO STORAGES (name) VALUES ('Основной'), ('Овощной')"));
    for (int i = 0; i < 30; ++i)
        w.run(QStringLiteral("INSERT INTO receipt (rdate, status) VALUES (?, ?)"), { w.date(), w.status() });
    for (int i = 0; i < 5; ++i) {
        w.run(QStringLiteral("INSERT INTO expence_docum (ddate, status) VALUES (?, ?)"), { w.date(), w.status() });
        w.run(QStringLiteral("INSERT INTO spisanie (wdate, status) VALUES (?, ?)"), { w.date(), w.status() });
    }
    for (int i = 0; i < 60; ++i)
        w.lot();

    const LotBalances::LineSums forms[]
        = { LotBalances::LineSums::PerLot, LotBalances::LineSums::UpToDate, LotBalances::LineSums::TotalLessLater };
    for (int round = 0; round < 10; ++round) {
        {
            // One transaction per round: the writes need not reach the disk one by one.
            TransactionGuard tx(db);
            for (int i = 0; i < 300; ++i)
                ASSERT_NO_FATAL_FAILURE(w.step());
            ASSERT_TRUE(tx.commit());
        }
        SCOPED_TRACE(round);

        // The money kept is the rule's wherever a write left it standing, and that of every lot once the
        // others are counted.
        const QDate past = kFirst.addDays(kDays + 5);
        ASSERT_NO_FATAL_FAILURE(expectKeptAsTheRule(db, past, false));
        // A file without the index of the lots to count finds them all the same.
        if (round == 5)
            w.run(QStringLiteral("DROP INDEX \"lot_totals.unsettled\""));
        ASSERT_TRUE(LotTotals::settle(db));
        ASSERT_NO_FATAL_FAILURE(expectKeptAsTheRule(db, past, true));

        // The maintained table is what a fresh count gives: totals and the lots' own columns.
        const QString all = QStringLiteral(
            "SELECT id, issued, written_off, quote(product), quote(store), quote(unit), quote(quantity), "
            "quote(opening), quote(lot_date) FROM lot_totals WHERE issued <> 0 OR written_off <> 0 OR "
            "product IS NOT NULL ORDER BY id");
        const QList<QVariantList> kept = rows(db, all);
        ASSERT_TRUE(LotTotals::rebuild(db));
        const QList<QVariantList> counted = rows(db, all);
        ASSERT_EQ(kept.size(), counted.size());
        for (qsizetype i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(kept[i][0], counted[i][0]);
            EXPECT_NEAR(kept[i][1].toDouble(), counted[i][1].toDouble(), 1e-6);
            EXPECT_NEAR(kept[i][2].toDouble(), counted[i][2].toDouble(), 1e-6);
            EXPECT_EQ(kept[i].mid(3), counted[i].mid(3)) << kept[i][0].toLongLong();
        }

        LotBalanceOptions o;
        o.date = kFirst.addDays(w.pick(-1, kDays + 1));
        switch (round % 5) {
        case 1:
            o.existingStoresOnly = true;
            o.product = w.pick(1, 3);
            break;
        case 2:
            o.store = w.pick(1, 3);
            o.existingStoresOnly = round >= 5;
            o.excludedExpenseDocument = w.any(QStringLiteral("expence_docum"));
            break;
        case 3:
            o.excludedExpenseLine = w.any(QStringLiteral("expense"));
            o.excludedWriteOffLine = w.any(QStringLiteral("spisanie_point"));
            break;
        case 4:
            o.excludedExpenseDocument = w.any(QStringLiteral("expence_docum"));
            o.excludedExpenseLine = w.any(QStringLiteral("expense"));
            break;
        default:
            break;
        }
        o.orderByLotDate = round % 2 == 0;
        const QMap<qint64, Sums> expected = reference(db, o);
        const auto plain = LotBalances(db).lots(o, LotBalances::LineSums::PerLot);
        ASSERT_TRUE(plain);
        for (LotBalances::LineSums form : forms) {
            SCOPED_TRACE(static_cast<int>(form));
            expectSame(expected, read(db, o, form));
            // The lists of lots, whose busiest form is read apart from the SQL one.
            const auto listed = LotBalances(db).lots(o, form);
            ASSERT_TRUE(listed);
            QMap<qint64, Sums> sums;
            for (const LotBalance& lot : *listed)
                sums.insert(lot.lotId, { lot.issued, lot.writtenOff, lot.balance });
            expectSame(expected, sums);
            ASSERT_EQ(listed->size(), plain->size());
            for (qsizetype i = 0; i < listed->size(); ++i) {
                const LotBalance& a = (*listed)[i];
                const LotBalance& b = (*plain)[i];
                EXPECT_EQ(std::tie(a.lotId, a.productId, a.store, a.unitId, a.lotDate, a.opening),
                    std::tie(b.lotId, b.productId, b.store, b.unitId, b.lotDate, b.opening));
                EXPECT_DOUBLE_EQ(a.quantity, b.quantity);
            }
            // The stock per product and unit is the listed lots' balances added in id order, to the bit.
            LotBalanceOptions byId = o;
            byId.orderByLotDate = false;
            const auto lotsById = LotBalances(db).lots(byId, form);
            const auto stock = LotBalances(db).unitStock(o, form);
            ASSERT_TRUE(lotsById && stock);
            QMap<std::pair<qint64, qint64>, double> added;
            for (const LotBalance& lot : *lotsById)
                added[{ lot.productId, lot.unitId }] += lot.balance;
            ASSERT_EQ(stock->size(), added.size());
            auto expectedStock = added.cbegin();
            for (const UnitStock& unitStock : *stock) {
                EXPECT_EQ(std::tie(unitStock.productId, unitStock.unitId, unitStock.balance),
                    std::tie(expectedStock.key().first, expectedStock.key().second, expectedStock.value()));
                ++expectedStock;
            }
        }
        // Two days in one read give what each day gives alone.
        if (!o.excludedExpenseDocument && !o.excludedExpenseLine && !o.excludedWriteOffLine) {
            LotBalanceOptions at = o;
            at.date = o.date.addDays(round * 7);
            std::vector<double> atLater;
            const auto both = LotBalances(db).lotsAndLater(o, at.date, atLater);
            const auto later = LotBalances(db).lots(at, LotBalances::LineSums::PerLot);
            ASSERT_TRUE(both && later);
            QMap<qint64, Sums> sums;
            for (const LotBalance& lot : *both)
                sums.insert(lot.lotId, { lot.issued, lot.writtenOff, lot.balance });
            expectSame(expected, sums);
            ASSERT_EQ(atLater.size(), size_t(both->size()));
            for (qsizetype i = 0; i < both->size(); ++i) {
                const qint64 id = (*both)[i].lotId;
                const auto it = std::find_if(
                    later->cbegin(), later->cend(), [&](const LotBalance& lot) { return lot.lotId == id; });
                ASSERT_NE(it, later->cend()) << id;
                EXPECT_NEAR(atLater[size_t(i)], it->balance, 1e-6) << id;
            }
        }
    }
}

// Which received lots count at a day, by their receipt: the plain computation and every form of the
// program alike. A posted receipt without a date is dated on or before no day, until it is given one.
TEST(LotTotalsTest, AReceivedLotCountsFromItsPostedReceiptsDay)
{
    struct Case {
        QVariant rdate;
        int status;
        bool counted;
    };
    const Case cases[] = {
        { QStringLiteral("2026-03-10"), -1, true },
        { QStringLiteral("2026-03-10 18:30:00"), -1, true },
        { QStringLiteral("2026-03-11"), -1, false },
        { QVariant(), -1, false },
        { QStringLiteral("2026-03-01"), 0, false },
    };
    TestEnvironment env;
    Database& db = env.createDatabase();
    Writer w(db);
    QList<qint64> counted;
    qint64 id = 0;
    for (const Case& c : cases) {
        ++id;
        w.run(QStringLiteral("INSERT INTO receipt (id, rdate, status) VALUES (?, ?, ?)"), { id, c.rdate, c.status });
        w.run(QStringLiteral("INSERT INTO storage (id, id_product, id_ed_izmer, quantity, IDSS, id_receipt, status) "
                             "VALUES (?, 1, 1, 10, 1, ?, 0)"),
            { id, id });
        if (c.counted)
            counted << id;
    }
    // And a lot whose receipt is gone.
    w.run(QStringLiteral("INSERT INTO storage (id, id_product, id_ed_izmer, quantity, IDSS, id_receipt, status) "
                         "VALUES (?, 1, 1, 10, 1, 99, 0)"),
        { id + 1 });

    LotBalanceOptions o;
    o.date = QDate(2026, 3, 10);
    auto expectCounted = [&](const QList<qint64>& lots) {
        EXPECT_EQ(reference(db, o).keys(), lots);
        for (const LotBalances::LineSums form :
            { LotBalances::LineSums::PerLot, LotBalances::LineSums::UpToDate, LotBalances::LineSums::TotalLessLater }) {
            SCOPED_TRACE(static_cast<int>(form));
            EXPECT_EQ(read(db, o, form).keys(), lots);
            const auto listed = LotBalances(db).lots(o, form);
            ASSERT_TRUE(listed);
            QList<qint64> ids;
            for (const LotBalance& lot : *listed)
                ids << lot.lotId;
            EXPECT_EQ(ids, lots);
        }
    };
    expectCounted(counted);
    // The undated receipt given its day.
    w.run(QStringLiteral("UPDATE receipt SET rdate = '2026-03-02' WHERE id = 4"));
    expectCounted({ 1, 2, 4 });
}

// An up-to-date file keeps its table as it is at the open (no count afresh on every start), and a
// file whose table has an earlier form gets the present one, filled.
TEST(LotTotalsTest, EnsureKeepsAnUpToDateTableAndRemakesAnEarlierOne)
{
    TestEnvironment env;
    Database& db = env.createDatabase();
    Writer w(db);
    w.run(QStringLiteral("INSERT INTO receipt (id, rdate, status) VALUES (1, '2026-03-02', -1)"));
    w.run(QStringLiteral("INSERT INTO storage (id, id_product, id_ed_izmer, quantity, IDSS, id_receipt, status) "
                         "VALUES (1, 2, 1, 10, 1, 1, 0)"));
    w.run(QStringLiteral("INSERT INTO expence_docum (id, ddate, status) VALUES (1, '2026-03-03', -1)"));
    w.run(QStringLiteral("INSERT INTO expense (id_expence_docum, id_storage, quantity) VALUES (1, 1, 4)"));
    const QString kept = QStringLiteral("SELECT id, issued, product, quantity, lot_date FROM lot_totals");
    const QList<QVariantList> right = rows(db, kept);
    ASSERT_EQ(right, (QList<QVariantList> { { 1, 4.0, 2, 10.0, QStringLiteral("2026-03-02") } }));

    w.run(QStringLiteral("UPDATE lot_totals SET issued = 99"));
    ASSERT_TRUE(LotTotals::ensure(db));
    EXPECT_EQ(rows(db, QStringLiteral("SELECT issued FROM lot_totals")), (QList<QVariantList> { { 99.0 } }));

    for (const QString& name :
        { QStringLiteral("storage_insert"), QStringLiteral("storage_delete"), QStringLiteral("storage_update"),
            QStringLiteral("receipt_insert"), QStringLiteral("receipt_delete"), QStringLiteral("receipt_update") })
        w.run(QStringLiteral("DROP TRIGGER lot_totals_%1").arg(name));
    w.run(QStringLiteral("DROP TABLE lot_totals"));
    w.run(QStringLiteral("CREATE TABLE lot_totals (id INTEGER PRIMARY KEY, issued DOUBLE NOT NULL DEFAULT 0, "
                         "written_off DOUBLE NOT NULL DEFAULT 0)"));
    ASSERT_TRUE(LotTotals::ensure(db));
    EXPECT_EQ(rows(db, kept), right);
    // And it is kept from then on.
    w.run(QStringLiteral("UPDATE receipt SET rdate = '2026-03-01'"));
    EXPECT_EQ(rows(db, QStringLiteral("SELECT lot_date FROM lot_totals")),
        (QList<QVariantList> { { QStringLiteral("2026-03-01") } }));
}

} // namespace
