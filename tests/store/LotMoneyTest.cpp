// The money of a lot and its lines: each line its quantity x price to the kopeck, the line that leaves the
// lot at zero what remains of the lot's amount; and the documents' stored totals that follow those amounts
// when a lot's price changes or a later-dated line comes to end a lot.
#include "store/LotMoney.h"
#include "common/WindowState.h"
#include "money/Money.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "store/DocumentSum.h"
#include "support/ReferenceData.h"
#include "support/StoreFixture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numeric>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct AssignCase {
    const char* name;
    double quantity;
    double cost;
    std::vector<LotMoney::Line> lines; // as read, in no particular order
    std::vector<qint64> expected; // kopecks, by line id 1, 2, 3, ...
};

// Money is made from a quantity and a price in one place, and money that does not fit is no money at all,
// never a wrapped count.
TEST(LotMoneyTest, MoneyOfAQuantityAtAPriceFitsOrIsRefused)
{
    EXPECT_EQ(MoneyOf(0.117, 248.3), Kopecks::whole(2905)); // 29,0511
    EXPECT_EQ(MoneyOf(1, 0.125), Kopecks::whole(13)); // half a kopeck up
    EXPECT_EQ(MoneyOf(-1, 0.125), Kopecks::whole(-13));
    EXPECT_EQ(MoneyOf(1e9, 100), Kopecks::whole(10'000'000'000'000));
    for (const auto& [quantity, price] : { std::pair { 1e15, 10.0 }, std::pair { 1e9, 100.01 },
             std::pair { std::nan(""), 1.0 }, std::pair { 1.0, HUGE_VAL } })
        EXPECT_FALSE(MoneyOf(quantity, price)) << quantity << " x " << price;
    EXPECT_EQ(LotMoney::kopecks(1e15, 10), 0);
    EXPECT_EQ(KopecksOf(9.22e16).kopecks, 0);
    EXPECT_EQ((Kopecks::whole(37) + Kopecks::whole(13) - Kopecks::whole(100)).text(), u"-0,50"_s);
    EXPECT_EQ(Kopecks::ofSum(3653.35).count(), 365335);
}

TEST(LotMoneyTest, TheLineThatEndsALotTakesWhatRemains)
{
    using L = LotMoney::Line;
    constexpr int I = LotMoney::Issue, W = LotMoney::WriteOff;
    // 3 x 0.335 = 1.005, the lot's amount 1.01; a line of 1 is 0.335, 0.34.
    const std::vector<AssignCase> cases {
        { "in date order", 3, 0.335,
            { L { I, 1, 0, "2026-12-01", 1 }, L { I, 2, 0, "2026-12-02", 1 }, L { I, 3, 0, "2026-12-03", 1 } },
            { 34, 34, 33 } },
        { "the last by date, not by id", 3, 0.335,
            { L { I, 1, 0, "2026-12-09", 1 }, L { I, 2, 0, "2026-12-02", 1 }, L { I, 3, 0, "2026-12-03", 1 } },
            { 33, 34, 34 } },
        { "a lot not used up keeps each line's own amount", 3, 0.335,
            { L { I, 1, 0, "2026-12-01", 1 }, L { I, 2, 0, "2026-12-02", 1.5 } }, { 34, 50 } },
        { "a write-off after the day's issues ends it", 3, 0.335,
            { L { W, 1, 0, "2026-12-02", 1 }, L { I, 2, 0, "2026-12-02", 1 }, L { I, 3, 0, "2026-12-01", 1 } },
            { 33, 34, 34 } },
        { "binary sums that leave a tiny leftover still end it", 0.3, 3.35,
            { L { I, 1, 0, "2026-12-01", 0.1 }, L { I, 2, 0, "2026-12-02", 0.2 } }, { 34, 67 } },
        { "a line of the whole lot is the lot's amount", 2.5, 12.345, { L { I, 1, 0, "2026-12-01", 2.5 } }, { 3086 } },
    };
    for (const AssignCase& c : cases) {
        LotMoney::Lot lot { c.quantity, c.cost, c.lines };
        LotMoney::assign(lot);
        std::vector<qint64> byId(c.expected.size());
        qint64 drawn = 0;
        for (const LotMoney::Line& line : lot.lines) {
            byId[static_cast<std::size_t>(line.id - 1)] = line.amount;
            drawn += line.amount;
        }
        EXPECT_EQ(byId, c.expected) << c.name;
        const double left = c.quantity
            - std::accumulate(c.lines.begin(), c.lines.end(), 0.0, [](double s, const L& l) { return s + l.quantity; });
        if (std::abs(left) < 1e-9)
            EXPECT_EQ(drawn, lot.amount()) << c.name << ": a used-up lot is worth 0.00";
        else
            EXPECT_EQ(LotMoney::valueAfter(lot), lot.amount() - drawn) << c.name;
    }
}

class DocumentTotalsTest : public ::testing::Test, public StoreFixture {
protected:
    qint64 writeOff(const QDate& date, qint64 lotId, double quantity)
    {
        const qint64 id = InsertRow(*db, u"spisanie"_s, { { u"wdate"_s, Sql::dateValue(date) }, { u"status"_s, -1 } });
        InsertRow(*db, u"spisanie_point"_s,
            { { u"id_spisanie"_s, id }, { u"id_storage"_s, lotId }, { u"quantity"_s, quantity } });
        return id;
    }
    double total(const QString& table, qint64 id)
    {
        return value(u"SELECT \"SUM\" FROM "_s + table + u" WHERE id = ?"_s, { id }).toDouble();
    }
};

TEST_F(DocumentTotalsTest, APriceCorrectionRefreshesTheTotalsOfTheDocumentsDrawingOnTheLot)
{
    // Milk 2 kg at 80.55 (161.10): a write-off of 1.5 kg on the 5th (120.825, 120.83).
    const qint64 receiptId = receipt(QDate(2026, 12, 1), true);
    const qint64 milkLot = lot(milk, 2, {}, receiptId, 80.55);
    const qint64 w = writeOff(QDate(2026, 12, 5), milkLot, 1.5);
    ASSERT_TRUE(SaveDocumentSum(*db, WindowState::WriteOffs, w, 2));
    EXPECT_DOUBLE_EQ(total(u"spisanie"_s, w), 120.83);

    // An expense dated before it, posted later, of the last 0.5 kg (40.275, 40.28): the write-off is now
    // the line that ends the lot, and its total follows in the same step: 161.10 - 40.28.
    const qint64 e = expenseDocument(QDate(2026, 12, 2), true);
    expenseLine(e, milkLot, 0.5);
    ASSERT_TRUE(SaveDocumentSum(*db, WindowState::Expenses, e, 2));
    EXPECT_DOUBLE_EQ(total(u"expence_docum"_s, e), 40.28);
    EXPECT_DOUBLE_EQ(total(u"spisanie"_s, w), 120.82);

    // The lot's price raised to 82.40 (164.80): the receipt's total and both documents' follow.
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE storage SET cost = 82.4 WHERE id = ?"_s, { milkLot }));
    ASSERT_TRUE(SaveDocumentSum(*db, WindowState::Receipts, receiptId, 2));
    EXPECT_DOUBLE_EQ(total(u"receipt"_s, receiptId), 164.80);
    EXPECT_DOUBLE_EQ(total(u"expence_docum"_s, e), 41.20);
    EXPECT_DOUBLE_EQ(total(u"spisanie"_s, w), 123.60);

    // An opening lot has no receipt: its lines' documents are refreshed by the lot.
    const qint64 opening = lot(potato, 3, {}, 0, 0.335, QDate(2026, 11, 1));
    const qint64 e2 = expenseDocument(QDate(2026, 12, 3), true);
    expenseLine(e2, opening, 3);
    ASSERT_TRUE(SaveDocumentSum(*db, WindowState::Expenses, e2, 2));
    EXPECT_DOUBLE_EQ(total(u"expence_docum"_s, e2), 1.01);
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE storage SET cost = 0.5 WHERE id = ?"_s, { opening }));
    ASSERT_TRUE(RefreshDocumentSumsOnLots(*db, { opening }, 2));
    EXPECT_DOUBLE_EQ(total(u"expence_docum"_s, e2), 1.50);
}

// The read for many lots (each kind's lines once, by the documents' dates) gives every lot asked for that
// has lines, in the order of ids, with the same lines and amounts as the read by lot, at a day and without.
TEST_F(DocumentTotalsTest, ManyLotsReadOnceGiveWhatTheReadByLotGives)
{
    const qint64 receiptId = receipt(QDate(2026, 12, 1), true);
    // Potato 3 at 0.335: ended on the 4th by a write-off after the day's issue; milk not used up; a draft's
    // line and a lot with none.
    const qint64 potatoLot = lot(potato, 3, {}, receiptId, 0.335);
    const qint64 milkLot = lot(milk, 2, {}, receiptId, 80.55);
    const qint64 idle = lot(milk, 1, {}, receiptId, 80.55);
    const qint64 e1 = expenseDocument(QDate(2026, 12, 2), true);
    expenseLine(e1, potatoLot, 1);
    expenseLine(e1, milkLot, 0.5);
    const qint64 e2 = expenseDocument(QDate(2026, 12, 4), true);
    expenseLine(e2, potatoLot, 1);
    writeOff(QDate(2026, 12, 4), potatoLot, 1);
    writeOff(QDate(2026, 12, 9), milkLot, 0.25);
    expenseLine(expenseDocument(QDate(2026, 12, 3), false), milkLot, 1);
    const std::vector<qint64> asked { milkLot, 999999, idle, potatoLot };
    // The lots' own columns as a caller read them; a lot not in the store, one asked twice, and one id far past
    // the others (a table by id would take gigabytes for it).
    const std::vector<LotMoney::LotColumns> columns { { milkLot, 2, 80.55 }, { 999999, 5, 1 }, { idle, 1, 80.55 },
        { potatoLot, 3, 0.335 }, { milkLot, 2, 80.55 }, { qint64(6'000'000'000), 1, 1 } };
    for (const std::optional<QDate>& upTo : { std::optional<QDate>(), std::optional(QDate(2026, 12, 3)) }) {
        const auto byLot = LotMoney::read(*db, { upTo, {}, {}, QList<qint64>(asked.cbegin(), asked.cend()) });
        ASSERT_TRUE(byLot);
        std::vector<qint64> met;
        ASSERT_TRUE(LotMoney::forEachLot(*db, upTo, columns, [&](qint64 id, const LotMoney::Lot& lot) {
            met.push_back(id);
            const LotMoney::Lot expected = byLot->value(id);
            EXPECT_EQ(lot.amount(), expected.amount()) << id;
            ASSERT_EQ(lot.lines.size(), expected.lines.size()) << id;
            for (std::size_t i = 0; i < lot.lines.size(); ++i) {
                const LotMoney::Line& a = lot.lines[i];
                const LotMoney::Line& b = expected.lines[i];
                EXPECT_TRUE(a.kind == b.kind && a.id == b.id && a.document == b.document && a.day == b.day
                    && a.quantity == b.quantity && a.amount == b.amount && a.ending == b.ending)
                    << id << " line " << i;
            }
        }));
        std::vector<qint64> expectedIds(byLot->keyBegin(), byLot->keyEnd());
        std::sort(expectedIds.begin(), expectedIds.end());
        EXPECT_EQ(met, expectedIds);
        EXPECT_EQ(met.size(), 2u);
    }
}

// Lines the caller knows (a re-posting's held documents, all their lines) give the amounts the file's
// lines give: the lot each ends, the rest of what it held, and a lot whose only lines are the known ones.
TEST_F(DocumentTotalsTest, LinesKnownToTheCallerGiveTheAmountsTheFileGives)
{
    const qint64 receiptId = receipt(QDate(2026, 12, 1), true);
    // Potato 3 at 0.335 (1.01): 1 issued by another document first, then the known ones end it.
    const qint64 potatoLot = lot(potato, 3, {}, receiptId, 0.335);
    const qint64 milkLot = lot(milk, 2, {}, receiptId, 80.55);
    const qint64 onlyKnown = lot(milk, 0.75, {}, receiptId, 80.55);
    const qint64 other = expenseDocument(QDate(2026, 12, 2), true);
    expenseLine(other, potatoLot, 1);
    writeOff(QDate(2026, 12, 3), milkLot, 0.5);
    const qint64 e1 = expenseDocument(QDate(2026, 12, 3), true);
    const qint64 e2 = expenseDocument(QDate(2026, 12, 4), true);
    struct Held {
        qint64 document;
        qint64 lot;
        double quantity;
        const char* day;
    };
    const Held held[] = { { e1, potatoLot, 1, "2026-12-03" }, { e1, milkLot, 0.5, "2026-12-03" },
        { e1, onlyKnown, 0.75, "2026-12-03" }, { e2, potatoLot, 1, "2026-12-04" }, { e2, milkLot, 1, "2026-12-04" } };
    std::vector<LotMoney::DraftLine> drafts;
    std::vector<LotMoney::KnownLine> known;
    for (const Held& h : held) {
        const qint64 id = expenseLine(h.document, h.lot, h.quantity);
        drafts.push_back({ id, h.lot, h.quantity, 0 });
        known.push_back({ h.lot, { LotMoney::Issue, id, h.document, h.day, h.quantity } });
    }
    const auto read = LotMoney::lineAmounts(*db, LotMoney::Issue, drafts);
    const auto given = LotMoney::lineAmounts(*db, LotMoney::Issue, drafts, { e1, e2 }, known);
    ASSERT_TRUE(read && given);
    EXPECT_EQ(*given, *read);
    // The potato's last line takes what is left (1.01 - 0.34 - 0.34), the lot issued whole its amount.
    EXPECT_EQ(given->value(drafts[3].id), 33);
    EXPECT_EQ(given->value(drafts[2].id), LotMoney::kopecks(0.75, 80.55));
}

} // namespace
