// Rows a wheel turn scrolls a grid by.
#include "widgets/WheelRows.h"

#include <gtest/gtest.h>

namespace {

// Runs WheelRows over a table of wheel turns and checks both the rows to scroll and the rotation
// left over for the next event. A notch is 120 units, and a positive rotation gives negative rows.
TEST(WheelRowsTest, Cases)
{
    struct Case {
        const char* name;
        int rotation, carried, lines;
        bool shiftAlone;
        int rows, remainder;
    };
    const Case cases[] = {
        { "a notch away from the user moves up", 120, 0, 3, false, -3, 0 },
        { "a notch toward the user moves down", -120, 0, 3, false, 3, 0 },
        { "a notch with Shift alone moves ten times as far", -120, 0, 3, true, 30, 0 },
        { "two notches in one event with Shift move by 6, not 60", -240, 0, 3, true, 6, 0 },
        { "a fine step alone moves nothing and is kept", 40, 0, 3, false, 0, 40 },
        { "the third fine step makes a notch", 40, 80, 3, false, -3, 0 },
        { "carried and turned back", -40, 80, 3, false, 0, 40 },
        { "more than a notch keeps the rest", -150, 0, 1, false, 1, -30 },
    };
    for (const Case& c : cases) {
        // Rotation and carry are added before whole notches are taken out: 40 + 80 = 120 gives 3
        // rows up and no rest, while -150 gives one row down and carries -30.
        const WheelStep step = WheelRows(c.rotation, c.carried, c.lines, c.shiftAlone);
        EXPECT_EQ(step.rows, c.rows) << c.name;
        EXPECT_EQ(step.remainder, c.remainder) << c.name;
    }
}

} // namespace
