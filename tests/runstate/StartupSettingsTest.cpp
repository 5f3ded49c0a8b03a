// Rounding precision read at start-up.
#include "runstate/StartupSettings.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Runs a table of stored texts through the rounding-digits read, with a fresh environment for each
// row so that no row sees another's value.
TEST(StartupSettingsTest, RoundingDigitsFromTochOkrugl)
{
    struct Case {
        const char* stored; // nullptr: absent
        int expected;
    };
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4. Out-of-range 99 and -2 give the
    // default 3, but unreadable "abc" gives 0.
    const Case cases[] = { { nullptr, 3 }, { "2", 2 }, { "2.5", 2 }, { "3.5", 4 }, { "3,5", 4 }, { "abc", 0 },
        { "x2", 0 }, { "4 знака", 4 }, { "", 3 }, { "99", 3 }, { "-2", 3 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(absent)");
        TestEnvironment env;
        if (c.stored)
            env.settings().setValue(Settings::Main, QStringLiteral("tochOkrugl"), QString::fromUtf8(c.stored));
        EXPECT_EQ(StartupSettings::roundingDigits(env.settings()), c.expected);
    }
}

} // namespace
