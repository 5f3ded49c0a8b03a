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

const QDate Day(2026, 11, 20);

class VitaminJournalFillTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &env.createDatabase();
        d = ReferenceData::fill(*db);
        ASSERT_TRUE(Sql::execute(*db, u"DELETE FROM vitamin_report"_s));
    }

    // An approved menu-requirement of Day whose day menu serves borsch at breakfast (10 eaters) and
    // at lunch (4 eaters), with `preparation` issued for both.
    void approvedRequirement(qint64 preparation)
    {
        const qint64 menu = InsertRow(*db, u"day_menu"_s, { { u"ddate"_s, Sql::dateValue(Day) }, { u"status"_s, -1 } });
        for (const auto& [meal, eaters] : { std::pair { d.breakfast, 10 }, { d.lunch, 4 } }) {
            const qint64 point = InsertRow(*db, u"day_menu_point"_s,
                { { u"id_card_recipe"_s, d.borsch }, { u"id_eating"_s, meal }, { u"id_day_menu"_s, menu } });
            InsertRow(*db, u"quantity_eating"_s,
                { { u"id_day_menu_point"_s, point }, { u"id_type_eating"_s, d.kids }, { u"quantity"_s, eaters },
                    { u"ido"_s, 1 } });
        }
        const qint64 requirement
            = InsertRow(*db, u"MENUTR"_s, { { u"date"_s, Sql::dateValue(Day) }, { u"status"_s, -1 } });
        InsertRow(*db, u"MENUTM"_s, { { u"IDM"_s, requirement }, { u"ID_day_menu"_s, menu } });
        for (const auto& [meal, quantity] : { std::pair { d.breakfast, 0.5 }, { d.lunch, 0.3 } })
            InsertRow(*db, u"MENUTR_POINT"_s,
                { { u"IDM"_s, requirement }, { u"id_product"_s, preparation }, { u"id_eating"_s, meal },
                    { u"id_card"_s, d.borsch }, { u"kolv"_s, quantity } });
    }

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
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE vitamin_report SET notes = 'проверено'"_s));
    ASSERT_TRUE(FillVitaminJournal(env.session(), Day.addDays(-1), Day));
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
    EXPECT_EQ(rows, (QStringList { u"10 0.5 0.05 08:30:00 проверено -1"_s, u"4 0.3 0.075 13:05:00 проверено -1"_s }));
}

TEST_F(VitaminJournalFillTest, MissingDataIsReportedAndNothingIsWritten)
{
    struct Case {
        bool group, requirement;
        QString message;
    };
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
