// Rounding of product quantities: RoundQty and the form of the rule that queries apply.
#include "nutrition/QuantityRounding.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

TEST(RoundQtyTest, WidensZerosAndRoundsWholeUnitsUp)
{
    struct Case {
        const char* name;
        double x;
        int digits;
        int precision;
        double expected;
    };
    // For 0 digits the number is first taken at the given precision, and a fraction still visible
    // there rounds it up: 2.0006 is 2.001 at three decimals and gives 3, while 2.0004 is 2.000 and
    // gives 2. For more digits a result of zero is retried with up to three extra decimals:
    // 0.00004 at 2 digits needs five and is kept, 0.000004 would need six and becomes 0. Negative
    // digits or precision give 0.
    const Case cases[] = {
        { "whole units, a half goes up", 2.5, 0, 3, 3 },
        { "whole units, no fraction", 2, 0, 3, 2 },
        { "whole units, below one", 0.3, 0, 3, 1 },
        { "whole units, fraction hidden at precision", 0.0004, 0, 3, 0 },
        { "whole units, 2.0004 shows no fraction", 2.0004, 0, 3, 2 },
        { "whole units, 2.0006 shows one", 2.0006, 0, 3, 3 },
        { "whole units, coarser precision hides more", 2.04, 0, 1, 2 },
        { "tie goes to the even digit", 1.25, 1, 3, 1.2 },
        { "zero widened by one decimal", 0.04, 1, 3, 0.04 },
        { "zero widened by two decimals", 0.0004, 2, 3, 0.0004 },
        { "zero widened by three decimals", 0.00004, 2, 3, 0.00004 },
        { "never more than three decimals added", 0.000004, 2, 3, 0 },
        { "negative digits", 5.5, -1, 3, 0 },
        { "negative precision for whole units", 2.5, 0, -1, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(RoundQty(c.x, c.digits, c.precision), c.expected);
    }
}

TEST(RoundQtyTest, ReadsThePrecisionSettingAtEveryCall)
{
    TestEnvironment env;
    EXPECT_DOUBLE_EQ(RoundQty(2.04, 0, env.settings()), 3); // default precision 3
    // The value changes between two calls on the same settings object, so a precision remembered
    // from the first call would give 3 again.
    env.settings().setValue(Settings::Main, QStringLiteral("tochOkrugl"), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(RoundQty(2.04, 0, env.settings()), 2);
}

// Runs each case through the C++ function and the SQL expression, so a change to one that is not
// made in the other fails here.
TEST(RoundQtyTest, QueryFormInCppAndSqlAgree)
{
    struct Case {
        const char* name;
        double x;
        std::optional<int> rule;
        double expected;
    };
    // A rule is the number of decimals plus one: 1 whole units, 2 tenths, 3 hundredths. Unlike
    // RoundQty, whole units leave 0.3 as it is and round up even 2.0000001. A zero may gain five
    // decimals: under rule 2, 0.000004 needs six in all and is kept, 0.0000004 needs seven and
    // becomes 0.
    const Case cases[] = {
        { "whole units keep a quantity below one", 0.3, 1, 0.3 },
        { "whole units round any fraction up", 2.1, 1, 3 },
        { "whole units, no fraction", 2, 1, 2 },
        { "whole units, the smallest fraction counts", 2.0000001, 1, 3 },
        { "no rule: four decimals", 0.123456, std::nullopt, 0.1235 },
        { "rule 0 is no rule", 0.123456, 0, 0.1235 },
        { "tenths, tie to even", 1.25, 2, 1.2 },
        { "hundredths widened", 0.004, 3, 0.004 },
        { "widened by up to five decimals", 0.000004, 2, 0.000004 },
        { "beyond five decimals stays zero", 0.0000004, 2, 0 },
    };
    TestEnvironment env;
    Database& db = env.openEmptyDatabase();
    ASSERT_TRUE(Sql::execute(db, QStringLiteral("CREATE TABLE q (x DOUBLE, r INTEGER)")));
    // The expression takes column names, so one query text serves all the cases and the values
    // come from the row.
    const QString sql
        = QStringLiteral("SELECT %1 FROM q").arg(RoundQtyByRuleSql(QStringLiteral("x"), QStringLiteral("r")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(RoundQtyByRule(c.x, c.rule), c.expected);
        // Leaves a single row in the table; otherwise the query could return the row of an earlier
        // case.
        ASSERT_TRUE(Sql::execute(db, QStringLiteral("DELETE FROM q")));
        // A missing rule is stored as NULL, the SQL counterpart of std::nullopt.
        ASSERT_TRUE(Sql::execute(
            db, QStringLiteral("INSERT INTO q VALUES (?, ?)"), { c.x, c.rule ? QVariant(*c.rule) : QVariant() }));
        auto q = Sql::select(db, sql);
        ASSERT_TRUE(q && q->next());
        EXPECT_DOUBLE_EQ(q->value(0).toDouble(), c.expected);
    }
}

} // namespace
