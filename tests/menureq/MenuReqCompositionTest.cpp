// A menu type of every stored status: the menu-requirement computed, shown, saved and printed by one
// reading of its composition, so that a form never groups by meals the lines built without them.
#include "menureq/MenuReqExpense.h"
#include "menureq/MenuReqPrintFixture.h"
#include "menureq/MenuReqSheet.h"
#include "sheets/Workbook.h"
#include "sql/MenuTypeComposition.h"

using namespace Qt::StringLiterals;

namespace {

// Runs one day's menu through computing, the window, saving, issuing and printing, once for each
// menu type status, and checks that every stage agrees on grouping by meals or by categories. The
// test is parameterised by the status and the expected grouping. Each stage feeds the next: the
// computed copy gives the work id, the window decides how to save, and the saved id goes to the
// expense and the form. Two counting helpers compare the lines tied to breakfast with all lines.
struct CompositionCase {
    int status; // type_menu.status
    bool byMeals;
};

// gtest finds this by argument type and uses it to name the case in failure messages.
void PrintTo(const CompositionCase& c, std::ostream* os)
{
    *os << "status " << c.status;
}

class MenuReqCompositionTest : public MenuReqPrintTest, public testing::WithParamInterface<CompositionCase> {
protected:
    int linesWithBreakfast(const QString& table, const QString& idColumn, qint64 id)
    {
        // Table and column names cannot be bound as parameters, so they are put into the text; the
        // values are bound.
        return value(
            u"SELECT count(*) FROM %1 WHERE %2 = ? AND id_eating = ?"_s.arg(table, idColumn), { id, breakfast })
            .toInt();
    }
    int lines(const QString& table, const QString& idColumn, qint64 id)
    {
        return value(u"SELECT count(*) FROM %1 WHERE %2 = ?"_s.arg(table, idColumn), { id }).toInt();
    }
};

TEST_P(MenuReqCompositionTest, TheCopyTheWindowTheSaveAndTheFormReadTheMenuTypeAlike)
{
    const CompositionCase& c = GetParam();
    const qint64 garnish = InsertRow(*db, u"type_meal"_s, { { u"tname"_s, u"Гарниры"_s } });
    // There is no WHERE, so every recipe falls into the new category and the form's group heading
    // is known in advance.
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE card_recipes SET id_type_meal = ?"_s, { garnish }));
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE type_menu SET status = ?"_s, { c.status }));
    const qint64 r = receipt(D.addDays(-5), true);
    for (const qint64 product : { potato, milk, egg })
        lot(product, 100, D.addDays(3), r);
    const qint64 menu = dayMenu(D, 10, 4);

    const auto copy = ComputeMenuRequirement(env.session(), menu);
    ASSERT_TRUE(copy);
    const int all = lines(u"menutr_point1"_s, u"IDM1"_s, copy->workId);
    // With no lines at all, the comparison below would hold as 0 = 0 for either grouping.
    ASSERT_GT(all, 0);
    EXPECT_EQ(linesWithBreakfast(u"menutr_point1"_s, u"IDM1"_s, copy->workId), c.byMeals ? all : 0);

    MenuReqSheet window(env.session(), menu, copy->workId, copy->expenseId);
    ASSERT_TRUE(window.readDayMenu());
    // The window states the opposite sense, so status 1 must give true here.
    EXPECT_EQ(window.byCategories(), !c.byMeals);

    MenuReqSaveRequest save;
    save.dayMenuId = menu;
    save.workId = copy->workId;
    // Taken from the window and not from the test case, so a wrong reading there would show up in
    // the saved lines.
    save.byMeals = !window.byCategories();
    QString refusal;
    const auto idm = SaveMenuRequirement(*db, save, refusal);
    ASSERT_TRUE(idm);
    EXPECT_EQ(linesWithBreakfast(u"menutr_point"_s, u"IDM"_s, *idm), c.byMeals ? all : 0);
    // The expense saves the menu-requirement again, by its own reading.
    MenuReqExpenseRequest expense;
    expense.dayMenuId = menu;
    expense.workId = copy->workId;
    expense.menuReqId = *idm;
    // The request carries no grouping flag, so issuing has to work it out itself and must not undo
    // what was saved.
    const auto issued = PerformMenuReqExpense(env.session(), expense);
    ASSERT_TRUE(issued && issued->performed);
    EXPECT_EQ(linesWithBreakfast(u"menutr_point"_s, u"IDM"_s, *idm), c.byMeals ? all : 0);

    // The form groups the dish under its meal or its category, with the kids' 10 portions either way.
    const auto composition = ReadDayMenuComposition(db, menu);
    ASSERT_TRUE(composition);
    MenuReqPrintRequest print = request(menu, *idm, true);
    print.composition = *composition;
    const auto book = form(print);
    const sheets::Worksheet& s = book->sheet(0);
    const QString group = c.byMeals ? u"Завтрак"_s : u"Гарниры"_s;
    int row = 1;
    // Looks for the group heading in column 3; reaching row 60 means it was not printed.
    while (row < 60 && s.value(row, 3).toString() != group)
        ++row;
    ASSERT_LT(row, 60) << group.toStdString() << " is not printed";
    EXPECT_EQ(number(s, row, 6), 10.0);
}

// Status 2 groups by meals just as 0 does, so code that merely tests for a non-zero status fails
// the third case.
INSTANTIATE_TEST_SUITE_P(Statuses, MenuReqCompositionTest,
    testing::Values(CompositionCase { 0, true }, CompositionCase { 1, false }, CompositionCase { 2, true }));

} // namespace
