// Where the main window opens.
#include "mainwindow/WindowPlacement.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using namespace WindowPlacement;

// One monitor of 1920 x 1040 pixels of work area at 15 twips per pixel.
const TwipRect kArea { 0, 0, 28800, 15600 };

// Stands for a machine with one monitor: the lookup passed in answers kArea whatever rectangle it
// is asked about, so a window that is moved back lands on the same area it was checked against.
// The test with a second monitor calls RestoreWindowPlacement itself, with a lookup of its own.
Placement restore(const Settings& settings)
{
    return RestoreWindowPlacement(settings, kArea, [](const TwipRect&) { return kArea; });
}

// Takes the numbers as texts, so that a row can store what is no number at all, or one written
// with a decimal comma. In the rows below state 0 is normal, 1 minimized and 2 maximized.
void store(Settings& settings, const QString& left, const QString& top, const QString& width, const QString& height,
    const QString& state = QStringLiteral("0"))
{
    settings.setValue(Settings::Main, QStringLiteral("MainLeft"), left);
    settings.setValue(Settings::Main, QStringLiteral("MainTop"), top);
    settings.setValue(Settings::Main, QStringLiteral("MainWidth"), width);
    settings.setValue(Settings::Main, QStringLiteral("MainHeight"), height);
    settings.setValue(Settings::Main, QStringLiteral("MainState"), state);
}

TEST(WindowPlacementTest, RectInsideAreaAllowsOneHundredTwentyTwips)
{
    // A rectangle is left, top, right, bottom, not a width and a height. The last value allowed
    // and the first refused stand side by side: on the right 28800 + 120 = 28920 passes and 28921
    // does not, at the bottom 15600 + 120 = 15720 passes and 15721 does not.
    const struct {
        const char* name;
        TwipRect window;
        bool inside;
    } cases[] = {
        { "well inside", { 1000, 1000, 20000, 12000 }, true },
        { "left edge 120 out", { -120, 0, 1000, 1000 }, true },
        { "left edge 121 out", { -121, 0, 1000, 1000 }, false },
        { "right edge 120 out", { 0, 0, 28920, 1000 }, true },
        { "right edge 121 out", { 0, 0, 28921, 1000 }, false },
        { "top edge 121 out", { 0, -121, 1000, 1000 }, false },
        { "bottom edge 120 out", { 0, 0, 1000, 15720 }, true },
        { "bottom edge 121 out", { 0, 0, 1000, 15721 }, false },
        { "on a monitor to the right", { 30000, 0, 40000, 8000 }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RectInsideArea(c.window, kArea), c.inside);
    }
}

TEST(WindowPlacementTest, PixelsToTwipsPerDirection)
{
    // The far edges are position plus size: (10 + 100) * 15 = 1650 and (20 + 50) * 15 = 1050.
    // QRect::right() is one pixel less and would give 1635.
    EXPECT_EQ(PixelsToTwips(QRect(10, 20, 100, 50), 15, 15), (TwipRect { 150, 300, 1650, 1050 }));
    // Each direction has its own factor, and halves round up: 1 * 12.5 becomes 13, while the right
    // edge is 2 * 12.5 = 25, converted from the pixels and not from the rounded left edge.
    EXPECT_EQ(PixelsToTwips(QRect(1, 1, 1, 1), 12.5, 10), (TwipRect { 13, 10, 25, 20 }));
}

TEST(WindowPlacementTest, Restore)
{
    // A tenth of the area as margin and eight tenths as size: 2880 and 23040 of 28800, 1560 and
    // 12480 of 15600. Rows whose stored values cannot be used expect the fixed 1000, 1000, 10000,
    // 7000 instead.
    const Placement byDefault { 2880, 1560, 23040, 12480, Normal };
    const struct {
        const char* name;
        // left, top, width, height, state; an empty list: nothing stored
        QStringList stored;
        // Left, top, width and height, unlike TwipRect. The limit is on the computed edge too:
        // 2147483000 + 15000 passes the largest 32-bit number, 2147483647, although the left value
        // alone fits, whereas 2000000000 + 15000 still fits and is only moved.
        Placement expected;
    } cases[] = {
        { "first start", {}, byDefault },
        { "stored inside", { "1500", "900", "15000", "9000", "0" }, { 1500, 900, 15000, 9000, Normal } },
        { "decimal comma", { "1500,5", "900", "15000", "9000", "0" }, { 1500.5, 900, 15000, 9000, Normal } },
        { "minimized opens normal", { "1500", "900", "15000", "9000", "1" }, { 1500, 900, 15000, 9000, Normal } },
        { "maximized kept", { "1500", "900", "15000", "9000", "2" }, { 1500, 900, 15000, 9000, Maximized } },
        { "edge 120 out passes", { "-120", "0", "15000", "9000", "0" }, { -120, 0, 15000, 9000, Normal } },
        { "edge 121 out moves back", { "-121", "0", "15000", "9000", "0" }, byDefault },
        { "monitor no longer attached", { "30000", "500", "15000", "9000", "0" }, byDefault },
        // Every state is checked: a maximized window left on a detached monitor comes back normal.
        { "maximized off screen moves back", { "30000", "500", "15000", "9000", "2" }, byDefault },
        { "not a number", { "abc", "900", "15000", "9000", "0" }, { 1000, 1000, 10000, 7000, Normal } },
        { "unknown state", { "1500", "900", "15000", "9000", "5" }, { 1000, 1000, 10000, 7000, Normal } },
        // Beyond what a window rectangle can hold: never converted, the fixed placement.
        { "huge left", { "1e308", "900", "15000", "9000", "0" }, { 1000, 1000, 10000, 7000, Normal } },
        { "huge negative top", { "1500", "-1e308", "15000", "9000", "0" }, { 1000, 1000, 10000, 7000, Normal } },
        { "huge width", { "1500", "900", "1e308", "9000", "2" }, { 1000, 1000, 10000, 7000, Normal } },
        { "right edge past 32 bits", { "2147483000", "900", "15000", "9000", "0" },
            { 1000, 1000, 10000, 7000, Normal } },
        { "negative height", { "1500", "900", "15000", "-1", "0" }, { 1000, 1000, 10000, 7000, Normal } },
        // Far off but representable: moved back onto the monitor.
        { "far off", { "2000000000", "900", "15000", "9000", "0" }, byDefault },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // New settings for each row, so that nothing stored by the row before is read, above all
        // in the first start.
        TestEnvironment env;
        if (!c.stored.isEmpty())
            store(env.settings(), c.stored[0], c.stored[1], c.stored[2], c.stored[3], c.stored[4]);
        EXPECT_EQ(restore(env.settings()), c.expected);
    }
}

TEST(WindowPlacementTest, MovedBackOntoTheNearestMonitor)
{
    TestEnvironment env;
    store(env.settings(), QStringLiteral("40000"), QStringLiteral("500"), QStringLiteral("15000"),
        QStringLiteral("9000"));
    // 14400 wide and 12000 high, so its tenths differ from those of kArea and the result shows
    // which area was used: margins 1440 and 1200, size 11520 by 9600, with the left margin counted
    // from the monitor's own edge at 28800.
    const TwipRect second { 28800, 0, 43200, 12000 };
    const Placement p = RestoreWindowPlacement(env.settings(), kArea, [&](const TwipRect&) { return second; });
    EXPECT_EQ(p, (Placement { 28800 + 1440, 1200, 11520, 9600, Normal }));
}

TEST(WindowPlacementTest, SaveKeepsThePositionOfAMinimizedWindow)
{
    TestEnvironment env;
    Settings& s = env.settings();
    SaveWindowPlacement(s, { 1500, 900, 15000, 9000, Normal });
    // The position of a minimized window is far off the screen. Storing it would lose the place
    // saved just before, so only the state may change.
    SaveWindowPlacement(s, { -32000, -32000, 2400, 400, Minimized });
    EXPECT_EQ(s.text(Settings::Main, QStringLiteral("MainLeft")), QStringLiteral("1500"));
    EXPECT_EQ(s.text(Settings::Main, QStringLiteral("MainWidth")), QStringLiteral("15000"));
    EXPECT_EQ(s.text(Settings::Main, QStringLiteral("MainState")), QStringLiteral("1"));
    // ... so the next start opens normal at the previous place.
    EXPECT_EQ(restore(s), (Placement { 1500, 900, 15000, 9000, Normal }));
}

} // namespace
