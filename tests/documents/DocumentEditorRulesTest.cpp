// The reads the document editor asks of the core: a document's stored date, whether a menu-requirement
// made an expense, what a day menu's line card opens with, and a norm's group, group norm and meal sum.
#include "documents/DocumentHeader.h"
#include "documents/DocumentLines.h"
#include "nutrition/NormGroups.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/ReferenceData.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace Documents;
using namespace Qt::StringLiterals;

namespace {

// Gives each test its own database with reference rows, adds the rows one question needs, and
// compares the answers of the read functions with literal values. The ids kept in the fixture link
// the added rows to the reference ones, so SetUp has to fill them before a test body runs. Since
// the tests share no rows, one may empty or rename tables without upsetting another. A read that
// fails or finds no value is expected as std::nullopt, distinct from false or zero.
class DocumentEditorRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &env.createDatabase();
        d = ReferenceData::fill(*db);
    }
    TestEnvironment env;
    Database* db = nullptr;
    ReferenceData d;
};

TEST_F(DocumentEditorRulesTest, AnExpenseKnowsItsDateAndWhetherAMenuRequirementMadeIt)
{
    const Layout expenses = LayoutOf(WindowState::Expenses, {});
    const qint64 own = InsertRow(*db, u"expence_docum"_s, { { u"ddate"_s, u"2026-03-09"_s }, { u"status"_s, 0 } });
    // The stored text carries a time here and none in the row above; both have to read back as a
    // plain date.
    const qint64 made = InsertRow(*db, u"expence_docum"_s, { { u"ddate"_s, u"2026-03-10 08:00:00"_s } });
    // The link is held on this side: id_ex names the expense, and nothing in the expense's own row
    // marks it as made.
    InsertRow(*db, u"menutr"_s, { { u"id_ex"_s, made }, { u"status"_s, -1 } });
    EXPECT_EQ(StoredDocumentDate(*db, expenses, own), QDate(2026, 3, 9));
    EXPECT_EQ(StoredDocumentDate(*db, expenses, made), QDate(2026, 3, 10));
    EXPECT_FALSE(StoredDocumentDate(*db, expenses, 999).isValid());
    EXPECT_EQ(MadeByMenuRequirement(*db, own), false);
    EXPECT_EQ(MadeByMenuRequirement(*db, made), true);
    // With the table gone the query itself fails, which must differ from the false of an expense
    // without a link. It comes last because the table is not restored.
    ASSERT_TRUE(Sql::execute(*db, u"ALTER TABLE menutr RENAME TO gone"_s));
    EXPECT_EQ(MadeByMenuRequirement(*db, made), std::nullopt);
}

// A day menu's line opens with the menu types of the day menu and the composition of its own type of
// eaters' menu type: the kids' by dish categories, the staff's diet by neither.
TEST_F(DocumentEditorRulesTest, ADayMenuLineOpensWithItsTypeOfEatersMenuType)
{
    const qint64 dayMenu = InsertRow(*db, u"day_menu"_s,
        { { u"ddate"_s, u"2026-03-10"_s }, { u"id_type_menu"_s, d.menuType }, { u"idd_tm"_s, u"1*1"_s } });
    const struct {
        const char* name;
        // 0 stands for a line whose type of eaters is not chosen yet, so the day menu's own menu
        // type is expected back.
        qint64 eaterType;
        qint64 menuType;
        MenuComposition composition;
    } cases[] = {
        { "a new line: the day menu's own", 0, d.menuType, MenuComposition::ByDishCategories },
        { "the kids", d.kids, d.menuType, MenuComposition::ByDishCategories },
        { "the staff on a diet", d.staff, d.dietType, MenuComposition::None },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DayMenuLineContext line = ReadDayMenuLineContext(*db, dayMenu, c.eaterType, d.menuType);
        EXPECT_EQ(line.menuTypes, u"1*1"_s);
        EXPECT_EQ(line.menuType, c.menuType);
        EXPECT_EQ(line.composition, c.composition);
    }
}

TEST_F(DocumentEditorRulesTest, ANormsGroupItsFirstNormAndItsMealsSum)
{
    // The norms per meal go before the norms they refer to by id_norms.
    ASSERT_TRUE(Sql::execute(*db, u"DELETE FROM norms_point"_s));
    ASSERT_TRUE(Sql::execute(*db, u"DELETE FROM norms"_s));
    // The value is a QVariant so that a null norm can be stored too.
    const auto norm = [&](qint64 type, qint64 product, const QVariant& value) {
        return InsertRow(*db, u"norms"_s,
            { { u"id_type_eating"_s, type }, { u"id_product"_s, product }, { u"gname"_s, u"Овощи"_s },
                { u"norm"_s, value } });
    };
    const qint64 first = norm(d.kids, d.carrot, 300);
    norm(d.kids, d.potato, 250);
    const qint64 unset = norm(d.staff, d.carrot, QVariant());
    // 120 + 180.5 gives 300.5, unlike the stored norm of 300, so the sum can only come from these
    // rows.
    InsertRow(*db, u"norms_point"_s, { { u"id_norms"_s, first }, { u"id_eating"_s, d.breakfast }, { u"kol"_s, 120 } });
    InsertRow(*db, u"norms_point"_s, { { u"id_norms"_s, first }, { u"id_eating"_s, d.lunch }, { u"kol"_s, 180.5 } });

    EXPECT_EQ(StoredNormGroup(*db, first), u"Овощи"_s);
    EXPECT_EQ(StoredNormGroup(*db, 999), QString());
    // The kids have 300 and then 250 in this group; the first is expected, neither the last nor
    // the total of 550.
    EXPECT_EQ(FirstGroupNorm(*db, u"Овощи"_s, d.kids), 300);
    EXPECT_EQ(FirstGroupNorm(*db, u"Овощи"_s, d.staff), std::nullopt) << "a norm not set";
    EXPECT_EQ(FirstGroupNorm(*db, u"Молоко"_s, d.kids), std::nullopt) << "a group without rows";
    EXPECT_EQ(MealNormsSum(*db, first), 300.5);
    EXPECT_EQ(MealNormsSum(*db, unset), std::nullopt) << "no norms per meal";
}

} // namespace
