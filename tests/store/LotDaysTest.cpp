// The course of lots from a day on: what a correction checks before it is kept.
#include "store/LotDays.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

namespace {

// One row of a lot's course in comparable form, with each document reduced to its id so that
// expected rows can be written as literals.
struct Day {
    QDate day;
    double balance;
    QList<qint64> documents;
};

// A failed read is recorded as a test failure here. A lot missing from the result gives the same
// empty vector as a lot without days, so comparing with {} does not tell the two apart.
std::vector<Day> course(StoreFixture& f, qint64 lot, const QDate& from)
{
    const auto courses = LotDays::from(*f.db, { lot }, from);
    EXPECT_TRUE(courses.has_value());
    std::vector<Day> out;
    if (!courses || !courses->contains(lot))
        return out;
    for (const LotDayBalance& d : courses->value(lot).days) {
        QList<qint64> documents;
        for (const LotDocument& document : d.documents)
            documents << document.id;
        out.push_back({ d.day, d.balance, documents });
    }
    return out;
}

void expectCourse(const std::vector<Day>& got, const std::vector<Day>& want, const char* name)
{
    // A size mismatch leaves this helper before the loop could index past the end of want; the
    // calling test still goes on.
    ASSERT_EQ(got.size(), want.size()) << name;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].day, want[i].day) << name << " day " << i;
        EXPECT_NEAR(got[i].balance, want[i].balance, 1e-9) << name << " day " << i;
        EXPECT_EQ(got[i].documents, want[i].documents) << name << " day " << i;
    }
}

const QDate Dec(int day)
{
    return QDate(2026, 12, day);
}

TEST(LotDays, LinesBeforeTheFirstDayMakeItsBalanceLaterDaysEachAddOne)
{
    StoreFixture f;
    const qint64 lot = f.lot(f.potato, 10, {}, f.receipt(Dec(1), true));
    const qint64 early = f.expenseDocument(Dec(2), true);
    f.expenseLine(early, lot, 3);
    const qint64 later = f.expenseDocument(Dec(8), true);
    f.expenseLine(later, lot, 4);
    const qint64 draft = f.expenseDocument(Dec(9), false);
    f.expenseLine(draft, lot, 100); // a draft moves nothing

    // The 3 taken on the 2nd is folded into the opening row: 10 - 3 = 7 on the 5th, with no
    // documents. The 8th then gives 7 - 4 = 3.
    expectCourse(course(f, lot, Dec(5)), { { Dec(5), 7, {} }, { Dec(8), 3, { later } } }, "from the 5th");
    expectCourse(course(f, lot, Dec(1)), { { Dec(1), 10, {} }, { Dec(2), 7, { early } }, { Dec(8), 3, { later } } },
        "from the lot's own day");
    EXPECT_DOUBLE_EQ(LotDays::from(*f.db, { lot }, Dec(1))->value(lot).lowest(), 3);
}

TEST(LotDays, ALineBeforeItsLotCountsTakesItBelowZeroUntilTheLotCounts)
{
    StoreFixture f;
    const qint64 lot = f.lot(f.potato, 10, {}, f.receipt(Dec(10), true));
    const qint64 early = f.expenseDocument(Dec(5), true);
    f.expenseLine(early, lot, 4);

    const auto days = course(f, lot, Dec(1));
    // Nothing precedes the 5th, so the 1st gets no row. The line gives 0 - 4 = -4, and the
    // receipt's day adds 10 to reach 6, naming no document.
    expectCourse(days, { { Dec(5), -4, { early } }, { Dec(10), 6, {} } }, "below zero and back");
    EXPECT_DOUBLE_EQ(LotDays::from(*f.db, { lot }, Dec(1))->value(lot).lowest(), -4);
}

TEST(LotDays, ALotThatNeverCountsHasOnlyTheDaysOfItsLines)
{
    StoreFixture f;
    const qint64 lot = f.lot(f.potato, 10, {}, f.receipt(Dec(1), false)); // its receipt a draft
    const qint64 expense = f.expenseDocument(Dec(3), true);
    f.expenseLine(expense, lot, 2);
    const qint64 unused = f.lot(f.milk, 5, {}, f.receipt(Dec(1), false));

    // The draft receipt never adds its 10, so the balance is 0 - 2 = -2.
    expectCourse(course(f, lot, Dec(1)), { { Dec(3), -2, { expense } } }, "drawn on");
    expectCourse(course(f, unused, Dec(1)), {}, "never drawn on");
    // Asked of the result directly, since course() would return empty either way.
    EXPECT_FALSE(LotDays::from(*f.db, { 999999 }, Dec(1))->contains(999999)) << "a lot that does not exist";
}

} // namespace
