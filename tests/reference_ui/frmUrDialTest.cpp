// The column chooser offscreen: boxes from the stored choice, paging by columns of fifteen, the choice
// stored on OK and kept on Cancel.
#include "reference/ui/frmUrDial.h"
#include "runstate/Settings.h"
#include "support/TestEnvironment.h"
#include "support/ui/CaptionCheck.h"

#include <QCheckBox>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Drives the dialog without a user and checks what it leaves behind. Each test builds its own
// environment, opens the dialog on that session and calls univers with the captions and a settings
// key before touching boxes or pages. Results are read from the dialog itself or from the user
// setting under the same key, the only state the dialog and the test share.
QStringList captions(int count)
{
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list << u"Графа %1"_s.arg(i);
    return list;
}

TEST(frmUrDial, BoxesFollowTheStoredChoiceAndOkStoresIt)
{
    struct Case {
        const char* stored;
        const char* afterOk;
    };
    // With four boxes, a longer choice is cut to four characters (10101 gives 1010), a shorter or
    // absent one ticks all four, and a 2 comes back from OK unchanged.
    const Case cases[] = { { "10101", "1010" }, { "10", "1111" }, { "", "1111" }, { "0201", "0201" } };
    for (const Case& c : cases) {
        TestEnvironment env;
        if (*c.stored)
            env.session().settings->setValue(Settings::User, u"Spr29"_s, QString::fromUtf8(c.stored));
        frmUrDial dialog(env.session());
        dialog.univers(captions(4), u"Spr29"_s);
        ASSERT_EQ(dialog.boxes().size(), 4);
        dialog.OKButton_Click();
        EXPECT_EQ(dialog.DialogResult, -1);
        EXPECT_EQ(env.session().settings->text(Settings::User, u"Spr29"_s), QString::fromUtf8(c.afterOk)) << c.stored;
    }
}

// The books' long column names stand whole beside their boxes, in both columns of a page.
TEST(frmUrDial, LongColumnNamesAreShownWhole)
{
    TestEnvironment env;
    frmUrDial dialog(env.session());
    QStringList names;
    for (int i = 1; i <= 20; ++i)
        names << u"Содержание пищевых веществ и энергии в продукте %1"_s.arg(i);
    dialog.univers(names, u"Spr30"_s);
    dialog.show();
    EXPECT_EQ(CutCaptions(dialog), "");
}

TEST(frmUrDial, CancelKeepsTheOldChoice)
{
    TestEnvironment env;
    env.session().settings->setValue(Settings::User, u"Spr3"_s, u"111"_s);
    frmUrDial dialog(env.session());
    dialog.univers(captions(3), u"Spr3"_s);
    // Unticks the second box, so a reject that saved would leave 101 instead of 111.
    dialog.boxes().at(1)->click();
    dialog.reject();
    EXPECT_EQ(dialog.DialogResult, 0);
    EXPECT_EQ(env.session().settings->text(Settings::User, u"Spr3"_s), u"111"_s);
}

TEST(frmUrDial, PagesMoveByAColumnOfFifteen)
{
    TestEnvironment env;
    frmUrDial dialog(env.session());
    dialog.univers(captions(31), u"Spr12"_s);
    // Until the dialog is shown, isVisible is false for every box.
    dialog.show();
    EXPECT_TRUE(dialog.boxes().at(29)->isVisible());
    EXPECT_FALSE(dialog.boxes().at(30)->isVisible());
    dialog.pageForward();
    EXPECT_EQ(dialog.page(), 1);
    // Page 1 starts at index 15: one column is shared with page 0, and index 30 comes into view.
    EXPECT_FALSE(dialog.boxes().at(14)->isVisible());
    EXPECT_TRUE(dialog.boxes().at(30)->isVisible());
    // Already on the last page, so the number stays 1.
    dialog.pageForward();
    EXPECT_EQ(dialog.page(), 1);
    dialog.pageBack();
    EXPECT_EQ(dialog.page(), 0);

    frmUrDial few(env.session());
    few.univers(captions(12), u"Spr13"_s);
    // Twelve boxes fit one column, leaving nothing to page to.
    few.pageForward();
    EXPECT_EQ(few.page(), 0);
}

} // namespace
