// Totals of store documents.
#include "store/DocumentSum.h"
#include "NutritionFixture.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <gtest/gtest.h>

namespace {

// Fixture whose helpers write rows straight into the tables, so a test decides exactly which lines
// belong to a document before SaveDocumentSum computes and stores its total.
class DocumentSumTest : public ::testing::Test {
protected:
    // Returns the stored total as a QVariant rather than a double, so that a NULL total can be
    // told from 0. The table name goes in by arg() because SQL cannot bind an identifier.
    QVariant sum(const QString& table, qint64 id)
    {
        return data.value(QStringLiteral("SELECT \"SUM\" FROM %1 WHERE id = ?").arg(table), { id });
    }
    // The receipt id is written as given and need not belong to an existing receipt: tests pass 0,
    // or a neighbouring id, on purpose.
    qint64 lot(qint64 receipt, double quantity, double cost)
    {
        return data.insert(QStringLiteral("storage"),
            { { QStringLiteral("id_receipt"), receipt }, { QStringLiteral("quantity"), quantity },
                { QStringLiteral("cost"), cost } });
    }
    TestEnvironment env;
    // Must stay declared after env: members are constructed in declaration order, and data opens
    // its database through env.
    NutritionDb data { env };
};

TEST_F(DocumentSumTest, ReceiptSumsItsLots)
{
    const qint64 receipt = data.insert(QStringLiteral("receipt"), { { QStringLiteral("status"), 0 } });
    lot(receipt, 2, 10.5);
    lot(receipt, 3, 1.25);
    // A lot of another receipt: without the filter by receipt the total would grow by 10000.
    lot(receipt + 1, 100, 100);
    ASSERT_TRUE(SaveDocumentSum(data.db(), WindowState::Receipts, receipt, 3));
    // 2 * 10.5 = 21 and 3 * 1.25 = 3.75, together 24.75.
    EXPECT_DOUBLE_EQ(sum(QStringLiteral("receipt"), receipt).toDouble(), 24.75);
}

TEST_F(DocumentSumTest, ExpenseAndWriteOffTakeTheLotsPrices)
{
    // The lot hangs on receipt 0, so the lines below can reach its price through id_storage alone.
    const qint64 lotId = lot(0, 10, 12.3456);
    const qint64 expense = data.insert(QStringLiteral("expence_docum"), { { QStringLiteral("status"), 0 } });
    data.insert(QStringLiteral("expense"),
        { { QStringLiteral("id_expence_docum"), expense }, { QStringLiteral("id_storage"), lotId },
            { QStringLiteral("quantity"), 4 } });
    ASSERT_TRUE(SaveDocumentSum(data.db(), WindowState::Expenses, expense, 3));
    // 4 * 12.3456 = 49.3824, stored as 49.38. The quantity comes from the expense line, not from
    // the 10 in the lot.
    EXPECT_DOUBLE_EQ(sum(QStringLiteral("expence_docum"), expense).toDouble(), 49.38);

    const qint64 writeOff = data.insert(QStringLiteral("spisanie"), { { QStringLiteral("status"), 0 } });
    data.insert(QStringLiteral("spisanie_point"),
        { { QStringLiteral("id_spisanie"), writeOff }, { QStringLiteral("id_storage"), lotId },
            { QStringLiteral("quantity"), 2 } });
    ASSERT_TRUE(SaveDocumentSum(data.db(), WindowState::WriteOffs, writeOff, 2));
    // 2 * 12.3456 = 24.6912, stored as 24.69; the same lot serves both kinds of document.
    EXPECT_DOUBLE_EQ(sum(QStringLiteral("spisanie"), writeOff).toDouble(), 24.69);
}

// The total is money: each line to the kopeck, then added, so that the journal's two decimals are
// the sum of the lines the document shows (three lines of 0,335 are 0,34 each: 1,02, not 1,01).
TEST_F(DocumentSumTest, TheTotalIsTheSumOfTheLinesRoundedToTheKopeck)
{
    const qint64 receipt = data.insert(QStringLiteral("receipt"), { { QStringLiteral("status"), 0 } });
    for (int i = 0; i < 3; ++i)
        lot(receipt, 1, 0.335);
    const struct {
        int digits;
        double total;
    } cases[] = { { 3, 1.02 }, { 2, 1.02 }, { 0, 1 } };
    // The same receipt is saved again for each case, so a save must replace the earlier total.
    // With 0 digits the lines are still rounded to 0.34 first and their sum 1.02 then becomes 1;
    // rounding the lines themselves to whole numbers would give 0.
    for (const auto& c : cases) {
        ASSERT_TRUE(SaveDocumentSum(data.db(), WindowState::Receipts, receipt, c.digits));
        EXPECT_DOUBLE_EQ(sum(QStringLiteral("receipt"), receipt).toDouble(), c.total) << c.digits;
    }
}

TEST_F(DocumentSumTest, OrderTakesItsLinesPrices)
{
    const qint64 order = data.insert(QStringLiteral("orders"), { { QStringLiteral("status"), 0 } });
    // An order line carries its own cost and refers to no lot: 1.5 * 3 = 4.5.
    data.insert(QStringLiteral("order_point"),
        { { QStringLiteral("id_orders"), order }, { QStringLiteral("quantity"), 1.5 }, { QStringLiteral("cost"), 3 } });
    ASSERT_TRUE(SaveDocumentSum(data.db(), WindowState::Orders, order, 3));
    EXPECT_DOUBLE_EQ(sum(QStringLiteral("orders"), order).toDouble(), 4.5);
}

TEST_F(DocumentSumTest, EmptyDocumentDayMenuAndUnknownKind)
{
    // The total starts at 7, so the NULL expected below proves that saving a document without
    // lines clears the old value instead of skipping the row.
    const qint64 receipt = data.insert(QStringLiteral("receipt"), { { QStringLiteral("SUM"), 7 } });
    ASSERT_TRUE(SaveDocumentSum(data.db(), WindowState::Receipts, receipt, 3));
    EXPECT_TRUE(sum(QStringLiteral("receipt"), receipt).isNull());

    // A day menu is accepted, but its total is left alone: the call succeeds and the 7 stays.
    const qint64 menu = data.insert(QStringLiteral("day_menu"), { { QStringLiteral("SUM"), 7 } });
    EXPECT_TRUE(SaveDocumentSum(data.db(), WindowState::DayMenus, menu, 3));
    EXPECT_DOUBLE_EQ(sum(QStringLiteral("day_menu"), menu).toDouble(), 7);

    // A kind of window that has no total to save is reported by false, unlike the day menu above.
    EXPECT_FALSE(SaveDocumentSum(data.db(), WindowState::Outputs, receipt, 3));
}

} // namespace
