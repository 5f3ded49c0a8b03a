// The turnover read from the money the lots' lines have drawn, kept beside their running totals, against
// the same figures summed from every line by the lots' money rule, through a history of receipts, issues,
// the issue that empties a lot, a correction, an unposting, a re-dating, a deletion and a change of price.
#include "sql/Database.h"
#include "sql/Sql.h"
#include "statements/StatementData.h"
#include "store/LotTotals.h"
#include "support/TestEnvironment.h"

#include <QSqlRecord>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

namespace {

class KeptMoney : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &env.createDatabase();
        run("INSERT OR IGNORE INTO STORAGES (IDSS, name) VALUES (1, 'Основной')");
        run("INSERT INTO receipt (id, rdate, status) VALUES (1, '2026-11-20', -1)");
        // Prices of odd kopecks: the line that empties a lot takes less than its quantity x price.
        run("INSERT INTO storage (id, id_product, id_ed_izmer, quantity, cost, IDSS, id_receipt, status) VALUES "
            "(1, 1, 1, 10, 12.345, 1, 1, 0), (2, 2, 1, 4, 7.777, 1, 1, 0)");
        run("INSERT INTO expence_docum (id, ddate, status) VALUES (1, '2026-11-25', -1), (2, '2026-12-05', -1), "
            "(3, '2026-12-10', -1), (4, '2026-12-20', 0)");
        run("INSERT INTO expense (id, id_expence_docum, id_storage, quantity) VALUES (1, 1, 1, 3), (2, 1, 2, 1), "
            "(3, 2, 1, 2.5), (4, 3, 1, 3.5), (5, 4, 2, 3)");
        run("INSERT INTO spisanie (id, wdate, status) VALUES (1, '2026-12-07', -1)");
        run("INSERT INTO spisanie_point (id, id_spisanie, id_storage, quantity) VALUES (1, 1, 1, 1)");
    }

    void run(const char* sql) { ASSERT_TRUE(Sql::execute(*db, QString::fromUtf8(sql))) << sql; }

    std::vector<LotTurnover> turnover(const QDate& from, const QDate& to)
    {
        const auto lots = ReadLotTurnover(*db, { from, to, std::nullopt, std::nullopt });
        EXPECT_TRUE(lots.has_value());
        return lots.value_or(std::vector<LotTurnover>());
    }

    // Every period and day read from the kept money (once counted, and before, when some is to be counted)
    // gives what the rule gives from the lines.
    void expectKeptAsTheRule()
    {
        const std::pair<QDate, QDate> periods[] = { { QDate(2026, 11, 1), QDate(2026, 11, 30) },
            { QDate(2026, 12, 1), QDate(2026, 12, 31) }, { QDate(2026, 11, 1), QDate(2026, 12, 31) },
            { QDate(2026, 12, 8), QDate(2026, 12, 8) }, { QDate(2027, 1, 1), QDate(2027, 1, 31) } };
        std::vector<std::vector<LotTurnover>> before;
        for (const auto& [from, to] : periods)
            before.push_back(turnover(from, to));
        ASSERT_TRUE(LotTotals::settle(*db));
        std::vector<std::vector<LotTurnover>> kept;
        for (const auto& [from, to] : periods)
            kept.push_back(turnover(from, to));
        run("UPDATE lot_totals SET issued_sum = NULL");
        for (std::size_t p = 0; p < std::size(periods); ++p) {
            SCOPED_TRACE(periods[p].first.toString(Qt::ISODate).toStdString());
            const std::vector<LotTurnover> rule = turnover(periods[p].first, periods[p].second);
            for (const std::vector<LotTurnover>* read : { &before[p], &kept[p] }) {
                ASSERT_EQ(read->size(), rule.size());
                for (std::size_t i = 0; i < rule.size(); ++i) {
                    const LotTurnover& a = (*read)[i];
                    const LotTurnover& b = rule[i];
                    EXPECT_EQ(std::tie(a.lot, a.openingSum, a.receivedSum, a.issuedSum, a.writtenOffSum, a.closingSum),
                        std::tie(b.lot, b.openingSum, b.receivedSum, b.issuedSum, b.writtenOffSum, b.closingSum));
                }
            }
        }
        ASSERT_TRUE(LotTotals::settle(*db));
    }

    TestEnvironment env;
    Database* db = nullptr;
};

TEST_F(KeptMoney, TheIssueThatEmptiesALotTakesTheRestThroughEveryChange)
{
    ASSERT_TRUE(LotTotals::settle(*db));
    // December: lot 1 holds 7 (123.45 less 37.04), gives 2.5 and 3.5 and writes off 1; its last issue takes
    // the 43.20 left, not 3.5 x 12.345 = 43.21.
    const std::vector<LotTurnover> december = turnover(QDate(2026, 12, 1), QDate(2026, 12, 31));
    ASSERT_EQ(december.size(), 2u);
    const LotTurnover& emptied = december[0];
    EXPECT_EQ(std::tie(emptied.openingSum, emptied.issuedSum, emptied.writtenOffSum, emptied.closingSum),
        std::make_tuple(86.41, 74.06, 12.35, 0.0));
    EXPECT_EQ(emptied.closing, 0);
    ASSERT_NO_FATAL_FAILURE(expectKeptAsTheRule());

    // The draft issue of the rest of lot 2 posted: it now empties the lot.
    run("UPDATE expence_docum SET status = -1 WHERE id = 4");
    ASSERT_NO_FATAL_FAILURE(expectKeptAsTheRule());
    // A correction of a line: lot 1 no longer runs out.
    run("UPDATE expense SET quantity = 2 WHERE id = 3");
    ASSERT_NO_FATAL_FAILURE(expectKeptAsTheRule());
    // And back, then the write-off moved before the first issue.
    run("UPDATE expense SET quantity = 2.5 WHERE id = 3");
    run("UPDATE spisanie SET wdate = '2026-11-21' WHERE id = 1");
    ASSERT_NO_FATAL_FAILURE(expectKeptAsTheRule());
    // The emptying issue made a draft, then a line deleted.
    run("UPDATE expence_docum SET status = 0 WHERE id = 3");
    ASSERT_NO_FATAL_FAILURE(expectKeptAsTheRule());
    run("UPDATE expence_docum SET status = -1 WHERE id = 3");
    run("DELETE FROM expense WHERE id = 1");
    ASSERT_NO_FATAL_FAILURE(expectKeptAsTheRule());
    // Lot 1 issued whole again by a new line, then its price corrected.
    run("INSERT INTO expense (id, id_expence_docum, id_storage, quantity) VALUES (6, 2, 1, 3)");
    ASSERT_NO_FATAL_FAILURE(expectKeptAsTheRule());
    run("UPDATE storage SET cost = 11.115 WHERE id = 1");
    ASSERT_NO_FATAL_FAILURE(expectKeptAsTheRule());
    // A whole document deleted.
    run("DELETE FROM expence_docum WHERE id = 2");
    ASSERT_NO_FATAL_FAILURE(expectKeptAsTheRule());
}

// A file whose running totals have an earlier form, without the money, gets it counted on
// its open.
TEST_F(KeptMoney, AnEarlierFileGetsTheMoneyCountedWhenOpened)
{
    run("DROP TABLE lot_totals");
    run("CREATE TABLE lot_totals (id INTEGER PRIMARY KEY, issued DOUBLE NOT NULL DEFAULT 0, written_off DOUBLE NOT "
        "NULL DEFAULT 0, product INTEGER, store INTEGER, unit INTEGER, quantity FLOAT, opening INTEGER, lot_date "
        "TEXT)");
    ASSERT_TRUE(LotTotals::ensure(*db));
    const auto kept = Sql::firstRow(*db,
        QStringLiteral("SELECT issued_sum, written_off_sum, ending_kind, ending_line, ending_amount FROM lot_totals "
                       "WHERE id = 1"));
    ASSERT_FALSE(kept.failed);
    ASSERT_TRUE(kept.row.has_value());
    std::vector<qint64> values;
    for (int i = 0; i < 5; ++i)
        values.push_back(kept.row->value(i).toLongLong());
    // 37.04 + 30.86 + 43.20 issued, 12.35 written off, the last issue (line 4) taking the 43.20 left.
    EXPECT_EQ(values, (std::vector<qint64> { 11110, 1235, 1, 4, 4320 }));
    ASSERT_NO_FATAL_FAILURE(expectKeptAsTheRule());
}

} // namespace
