// The door of a sum the program computes before it stores it: within its column's range it passes, to
// the kopeck at the cap; past it, below it or no number at all, it is refused with its reason.
#include "common/ColumnRanges.h"

#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

TEST(ColumnRangesTest, AComputedSumPassesWithinItsColumnsRangeAndIsRefusedPastIt)
{
    const QString tail = u" не корректно: больше 100000000000. Уменьшите количество или цену."_s;
    const struct {
        QString table, column;
        double value;
        QString refusal; // empty: passes
    } cases[] = {
        { u"day_menu"_s, u"sum"_s, 0, {} },
        { u"day_menu"_s, u"SUM"_s, 1e11, {} },
        { u"menutr"_s, u"STOIM"_s, 99999999999.99, {} },
        { u"day_menu"_s, u"sum"_s, 100000000000.01, u"Значение 100000000000,01 поля \"Итого\""_s + tail },
        { u"menutr"_s, u"STOIM"_s, 3.2767e15, u"Значение 3276700000000000 поля \"Итого\""_s + tail },
        { u"menutr"_s, u"STOIM"_s, -0.01,
            u"Значение -0,01 поля \"Итого\" не корректно: меньше 0. Уменьшите количество или цену."_s },
        { u"menutr"_s, u"STOIM"_s, std::numeric_limits<double>::infinity(), u"*"_s },
        { u"menutr"_s, u"STOIM"_s, std::numeric_limits<double>::quiet_NaN(), u"*"_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column.toStdString() + " " + std::to_string(c.value));
        const std::optional<QString> refusal = ColumnRanges::refuseComputed(c.table, c.column, u"Итого"_s, c.value);
        if (c.refusal.isEmpty())
            EXPECT_FALSE(refusal.has_value()) << refusal->toStdString();
        else if (c.refusal == u"*"_s)
            EXPECT_TRUE(refusal.has_value());
        else
            EXPECT_EQ(refusal.value_or(QString()), c.refusal);
    }
}

} // namespace
