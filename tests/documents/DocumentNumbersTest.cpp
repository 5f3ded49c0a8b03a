// The next number of a document within its year, on a database made by the structure code.
#include "store/DocumentNumbers.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Inserts documents by plain SQL and checks which number is offered next. The number of the year's
// last created document is increased by one, then increased again while that year already holds
// the result. The order of insertion in a test therefore matters as much as the dates, and the
// date passed in serves to pick the year. Each test starts on its own new database.
class DocumentNumbersTest : public ::testing::Test {
protected:
    void SetUp() override { db = &env.createDatabase(); }

    // ASSERT_TRUE needs a function returning void, and its failure leaves only this helper: the
    // calling test runs on.
    void receipt(const QString& number, const QDate& date)
    {
        // The column name is quoted for its № sign, and the number is bound, so a quote within it
        // arrives unchanged.
        ASSERT_TRUE(Sql::execute(
            *db, QStringLiteral("INSERT INTO receipt (\"№docum\", rdate, status) VALUES (?, ?, 0)"), { number, date }));
    }
    std::optional<QString> nextReceipt(const QDate& date) { return NextDocNumber(*db, WindowState::Receipts, date); }

    TestEnvironment env;
    Database* db = nullptr;
};

TEST_F(DocumentNumbersTest, FollowsTheLatestDocumentOfTheDocumentsYear)
{
    EXPECT_EQ(nextReceipt(QDate(2026, 3, 1)), QStringLiteral("1"));

    receipt(QStringLiteral("0099"), QDate(2026, 2, 1));
    receipt(QStringLiteral("15/А"), QDate(2026, 1, 15)); // created last, dated earlier: it leads
    EXPECT_EQ(nextReceipt(QDate(2026, 3, 1)), QStringLiteral("16/А"));

    // A new year starts again at 1, and a back-dated document continues its own year.
    receipt(QStringLiteral("7"), QDate(2025, 12, 30));
    // No receipt is dated 2027, so the count starts afresh.
    EXPECT_EQ(nextReceipt(QDate(2027, 1, 1)), QStringLiteral("1"));
    EXPECT_EQ(nextReceipt(QDate(2025, 12, 31)), QStringLiteral("8"));
    // The receipt numbered 7 was created last of all but belongs to 2025, so 15/А still leads
    // 2026.
    EXPECT_EQ(nextReceipt(QDate(2026, 12, 31)), QStringLiteral("16/А"));
}

TEST_F(DocumentNumbersTest, SkipsNumbersTakenInTheYearOnly)
{
    receipt(QStringLiteral("8"), QDate(2026, 5, 1));
    receipt(QStringLiteral("7"), QDate(2026, 5, 2));
    receipt(QStringLiteral("9"), QDate(2025, 5, 2)); // another year does not block 9
    receipt(QStringLiteral("7"), QDate(2026, 5, 3)); // latest of the year again
    // The latest 7 gives 8, which is taken in 2026, and then 9, which only 2025 holds.
    EXPECT_EQ(nextReceipt(QDate(2026, 6, 1)), QStringLiteral("9"));

    // Numbers with a different letter case are the same number; a quote is only a character.
    receipt(QStringLiteral("2\"а"), QDate(2026, 7, 2));
    // Its increment 2"А clashes with 2"а above, so the search moves on to 3"А, keeping the letter
    // case of the latest number.
    receipt(QStringLiteral("1\"А"), QDate(2026, 7, 3));
    EXPECT_EQ(nextReceipt(QDate(2026, 8, 1)), QStringLiteral("3\"А"));
}

TEST_F(DocumentNumbersTest, EachKindReadsItsOwnTable)
{
    ASSERT_TRUE(
        Sql::execute(*db, QStringLiteral("INSERT INTO expence_docum (\"№docum\", ddate, status) VALUES ('41', ?, 0)"),
            { QDate(2026, 1, 1) }));
    ASSERT_TRUE(Sql::execute(*db, QStringLiteral("INSERT INTO spisanie (\"№docum\", wdate, status) VALUES ('5', ?, 0)"),
        { QDate(2026, 1, 1) }));
    ASSERT_TRUE(Sql::execute(*db, QStringLiteral("INSERT INTO orders (\"№docum\", odate, status) VALUES ('099', ?, 0)"),
        { QDate(2026, 1, 1) }));
    const QDate day(2026, 2, 2);
    EXPECT_EQ(NextDocNumber(*db, WindowState::Expenses, day), QStringLiteral("42"));
    // Both window states number from expence_docum, so they share one sequence.
    EXPECT_EQ(NextDocNumber(*db, WindowState::ExpenseDocuments, day), QStringLiteral("42"));
    EXPECT_EQ(NextDocNumber(*db, WindowState::WriteOffs, day), QStringLiteral("6"));
    EXPECT_EQ(NextDocNumber(*db, WindowState::Orders, day), QStringLiteral("100"));
    EXPECT_EQ(NextDocNumber(*db, WindowState::Receipts, day), QStringLiteral("1"));
    // Products have no document number, which gives std::nullopt and not a first number of 1.
    EXPECT_EQ(NextDocNumber(*db, WindowState::Products, day), std::nullopt);
}

TEST_F(DocumentNumbersTest, NoFreeNumberOrUnreadableDatabaseIsAFailure)
{
    {
        // The thousand and one inserts share one transaction, and the block ends the guard before
        // the reads below.
        TransactionGuard tx(*db);
        for (int n = 2; n <= 1001; ++n)
            receipt(QString::number(n), QDate(2026, 4, 1));
        // Created last, so the search starts from 1 and meets 2 to 1001 all taken. 1002 is free,
        // yet std::nullopt is expected: the search gives up after at most 1000 candidates.
        receipt(QStringLiteral("1"), QDate(2026, 4, 2));
        ASSERT_TRUE(tx.commit());
    }
    EXPECT_EQ(nextReceipt(QDate(2026, 5, 1)), std::nullopt);
    EXPECT_EQ(nextReceipt(QDate(2025, 5, 1)), QStringLiteral("1"));

    // A failed read also gives std::nullopt, so a caller cannot tell it from a year without a free
    // number.
    ASSERT_TRUE(Sql::execute(*db, QStringLiteral("DROP TABLE receipt")));
    EXPECT_EQ(nextReceipt(QDate(2026, 5, 1)), std::nullopt);
}

TEST_F(DocumentNumbersTest, IsTakenLeavesOutTheDocumentItself)
{
    receipt(QStringLiteral("12"), QDate(2026, 3, 3));
    // Has to follow the insert directly, before another one changes the last id.
    const qint64 id = Sql::lastInsertId(*db);
    DocumentNumbers numbers(*db);
    EXPECT_EQ(numbers.isTaken(DocumentNumbers::Kind::Receipt, QStringLiteral("12"), QDate(2026, 1, 1)), true);
    // Passing the document's own id keeps its stored number from counting as a clash with itself.
    EXPECT_EQ(numbers.isTaken(DocumentNumbers::Kind::Receipt, QStringLiteral("12"), QDate(2026, 1, 1), id), false);
    EXPECT_EQ(numbers.isTaken(DocumentNumbers::Kind::Receipt, QStringLiteral("12"), QDate(2025, 1, 1)), false);
}

TEST_F(DocumentNumbersTest, DayMenusHaveTheirOwnSequence)
{
    const QString menu = QStringLiteral("INSERT INTO day_menu (nom, ddate) VALUES (?, ?)");
    ASSERT_TRUE(Sql::execute(*db, menu, { QStringLiteral("9"), QDate(2026, 5, 4) }));
    ASSERT_TRUE(Sql::execute(*db, menu, { QStringLiteral("10"), QDate(2026, 5, 5) }));
    receipt(QStringLiteral("40"), QDate(2026, 5, 5));
    // The latest day menu has 10, so 11 follows; the receipt numbered 40 in the same year has no
    // effect.
    EXPECT_EQ(NextDayMenuNumber(*db, QDate(2026, 5, 6)), QStringLiteral("11"));
    EXPECT_EQ(NextDayMenuNumber(*db, QDate(2027, 1, 1)), QStringLiteral("1"));
    // Day menus are numbered by their own function; this one refuses them even though the table
    // has rows.
    EXPECT_EQ(NextDocNumber(*db, WindowState::DayMenus, QDate(2026, 5, 6)), std::nullopt);
}

} // namespace
