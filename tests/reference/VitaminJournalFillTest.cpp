// The vitaminisation journal filled from approved menu-requirements: one row per preparation, dish,
// date and meal, rewritten by a second fill.
#include "reference/VitaminJournalFill.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/ReferenceData.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Checks FillVitaminJournal against a real database: helpers write a day menu and the
// menu-requirement linked to it straight into the tables, the fill runs over a range of dates, and
// the tests read back vitamin_report and the prompt's messages. preparation() comes before
// approvedRequirement(), which needs the key of the product it issues. Both dated records carry
// this one day, so a fill from Day to Day covers them.
const QDate Day(2026, 11, 20);

class VitaminJournalFillTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &env.createDatabase();
        d = ReferenceData::fill(*db);
        // The tests count and compare rows of the whole journal, so it has to start empty whatever
        // the reference data put there.
        ASSERT_TRUE(Sql::execute(*db, u"DELETE FROM vitamin_report"_s));
    }

    // An approved menu-requirement of Day whose day menu serves borsch at breakfast (10 eaters, or the
    // eaters of `breakfast` in departments 1, 2, ...) and at lunch (4 eaters), with `preparation` issued
    // for both.
    void approvedRequirement(qint64 preparation, const QList<int>& breakfast = { 10 })
    {
        const qint64 menu = InsertRow(*db, u"day_menu"_s, { { u"ddate"_s, Sql::dateValue(Day) }, { u"status"_s, -1 } });
        // Both pairs must have the same type for the braced list to compile, hence the explicit
        // QList around lunch's single count.
        for (const auto& [meal, eaters] : { std::pair { d.breakfast, breakfast }, { d.lunch, QList<int> { 4 } } }) {
            const qint64 point = InsertRow(*db, u"day_menu_point"_s,
                { { u"id_card_recipe"_s, d.borsch }, { u"id_eating"_s, meal }, { u"id_day_menu"_s, menu } });
            // One row per department under the same menu point, with ido counted from 1: { 16384,
            // 16383 } gives departments 1 and 2.
            for (qsizetype department = 0; department < eaters.size(); ++department)
                InsertRow(*db, u"quantity_eating"_s,
                    { { u"id_day_menu_point"_s, point }, { u"id_type_eating"_s, d.kids },
                        { u"quantity"_s, eaters[department] }, { u"ido"_s, department + 1 } });
        }
        const qint64 requirement
            = InsertRow(*db, u"MENUTR"_s, { { u"date"_s, Sql::dateValue(Day) }, { u"status"_s, -1 } });
        // This row is the only link between the requirement and the day menu that holds the
        // eaters.
        InsertRow(*db, u"MENUTM"_s, { { u"IDM"_s, requirement }, { u"ID_day_menu"_s, menu } });
        for (const auto& [meal, quantity] : { std::pair { d.breakfast, 0.5 }, { d.lunch, 0.3 } })
            InsertRow(*db, u"MENUTR_POINT"_s,
                { { u"IDM"_s, requirement }, { u"id_product"_s, preparation }, { u"id_eating"_s, meal },
                    { u"id_card"_s, d.borsch }, { u"kolv"_s, quantity } });
    }

    // Each call adds another group and product, so a test calls it once and keeps the key.
    qint64 preparation()
    {
        const qint64 group = InsertRow(*db, u"product_group"_s, { { u"pname"_s, u"витамины"_s } });
        return InsertRow(
            *db, u"products"_s, { { u"pname"_s, u"Аскорбиновая кислота"_s }, { u"id_product_group"_s, group } });
    }

    TestEnvironment env;
    Database* db = nullptr;
    ReferenceData d;
};

TEST_F(VitaminJournalFillTest, EachMealOfADishHasItsOwnRowAndASecondFillRewritesIt)
{
    const qint64 vitamin = preparation();
    approvedRequirement(vitamin);
    ASSERT_TRUE(FillVitaminJournal(env.session(), Day, Day));
    // The note is written between the two fills, so finding it afterwards shows that the second
    // fill kept the rows' notes.
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE vitamin_report SET notes = 'проверено'"_s));
    // The range starts a day earlier but still takes in Day, so the same two meals are met again.
    ASSERT_TRUE(FillVitaminJournal(env.session(), Day.addDays(-1), Day));
    // Sorting by time puts breakfast before lunch, the order the expected list relies on.
    auto q = Sql::select(*db,
        u"SELECT quantity_eatings, qv, quantity_vita, time1, notes, pro FROM vitamin_report WHERE id_vitamin = ? AND "
        "id_cards_recipes = ? ORDER BY time1"_s,
        { vitamin, d.borsch });
    ASSERT_TRUE(q);
    QStringList rows;
    while (q->next())
        rows << u"%1 %2 %3 %4 %5 %6"_s.arg(q->value(0).toString(), QString::number(q->value(1).toDouble()),
            QString::number(q->value(2).toDouble()), q->value(3).toString(), q->value(4).toString(),
            q->value(5).toString());
    // The third figure is the quantity issued divided by the eaters of that meal: 0.5 / 10 = 0.05
    // and 0.3 / 4 = 0.075. Exactly two rows also means the second fill added none.
    EXPECT_EQ(rows, (QStringList { u"10 0.5 0.05 08:30:00 проверено -1"_s, u"4 0.3 0.075 13:05:00 проверено -1"_s }));
}

// The eaters of a dish at a meal, summed over its departments, are one count of eaters: within the
// range every count of eaters keeps to they are written, past it the fill is refused with the range and
// nothing is written.
TEST_F(VitaminJournalFillTest, TheEatersOfADishKeepToTheRangeOfACountOfEaters)
{
    const qint64 vitamin = preparation();
    // The sums are 32767, the last one accepted, 32768, one too many, and 65534, where each
    // department alone is still within the range.
    const struct {
        QList<int> breakfast;
        std::optional<int> stored; // none: refused
    } cases[] = {
        { { 16384, 16383 }, 32767 },
        { { 16384, 16384 }, std::nullopt },
        { { 32767, 32767 }, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.breakfast.size());
        ASSERT_TRUE(Sql::execute(*db, u"DELETE FROM vitamin_report"_s));
        // The day menus of earlier cases stay, but without their MENUTM rows no requirement leads
        // to them, so their eaters do not mix into this case.
        for (const QString& table : { u"MENUTR"_s, u"MENUTM"_s, u"MENUTR_POINT"_s })
            ASSERT_TRUE(Sql::execute(*db, u"DELETE FROM "_s + table));
        env.prompt().messages.clear();
        approvedRequirement(vitamin, c.breakfast);
        const bool filled = FillVitaminJournal(env.session(), Day, Day);
        if (!c.stored) {
            EXPECT_FALSE(filled);
            const int sum = c.breakfast[0] + c.breakfast[1];
            EXPECT_EQ(env.prompt().messageTexts(),
                QStringList { u"Не удалось заполнить журнал витаминизации. Значение %1 поля \"Количество "
                              "питающихся\" не корректно: больше 32767."_s.arg(sum) });
            // The lunch of 4 eaters is within the range, so zero rows shows that one bad meal
            // stops the whole fill.
            EXPECT_EQ(CountRows(db, u"SELECT id FROM vitamin_report"_s), 0);
            continue;
        }
        ASSERT_TRUE(filled) << env.prompt().messageTexts().join(u" | "_s).toStdString();
        // The maximum picks the breakfast row, as lunch has only 4 eaters.
        EXPECT_EQ(
            LookupValue(db, u"SELECT max(quantity_eatings) AS n FROM vitamin_report"_s, u"n"_s).number(), *c.stored);
    }
}

TEST_F(VitaminJournalFillTest, MissingDataIsReportedAndNothingIsWritten)
{
    struct Case {
        bool group, requirement;
        QString message;
    };
    // The order matters: both cases share one database, and the group added for the second would
    // hide the message expected by the first.
    const Case cases[] = {
        { false, false, u"Нет группы продуктов \"Витамины\". Для корректного расчета внесите данную информацию."_s },
        { true, false,
            u"Нет ни одного утвержденного меню-требования на выбранный период 20 ноября 2026 - 20 ноября 2026."_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        env.prompt().messages.clear();
        if (c.group)
            preparation();
        EXPECT_FALSE(FillVitaminJournal(env.session(), Day, Day));
        EXPECT_EQ(env.prompt().messageTexts(), QStringList { c.message });
    }
    EXPECT_EQ(CountRows(db, u"SELECT id FROM vitamin_report"_s), 0);
}

} // namespace
