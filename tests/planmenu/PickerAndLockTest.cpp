// The dish picker's lists and search, and the edit lock of the plan-menu.
#include "planmenu/DishPicker.h"
#include "planmenu/PlanMenuLock.h"
#include "runstate/Settings.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class DishPickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &env.createDatabase();
        for (const char* table : { "type_menu", "card_recipes", "complect", "output", "recipes", "products" })
            exec(u"DELETE FROM "_s + QString::fromLatin1(table));
        exec(u"INSERT INTO type_menu (id, tname, status, status_diet, sezon) VALUES (1, 'Основное*', 2, 0, 3), "
             "(2, 'Диета', 2, -1, 0)"_s);
        exec(u"INSERT INTO card_recipes (id, cname, number, numrec, protein, fat, carbohyd, calories) VALUES "
             "(1, 'Сок 100% яблочный', '12', NULL, 1, 0, 10, 40), (2, 'Сок 1000 яблочный', '13', '7', 2, 0, 20, 80), "
             "(3, 'Салат_весенний', '14', NULL, 1, 5, 3, 60), (4, 'Салат весенний', '15', NULL, 1, 5, 3, 60)"_s);
        exec(u"INSERT INTO products (id, pname) VALUES (1, 'Яблоко'), (2, 'Капуста')"_s);
        exec(u"INSERT INTO recipes (id_card_recipes, id_product, isCard) VALUES (1, 1, 0), (2, 1, 0), (3, 2, 0), "
             "(4, 2, 0), (4, 1, -1)"_s);
        exec(u"INSERT INTO complect (id_card_recipes, id_type_menu) VALUES (1, 2), (3, 2)"_s);
        exec(u"INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (1, 7, 200)"_s);
    }
    void exec(const QString& sql, const QVariantList& params = {})
    {
        ASSERT_TRUE(Sql::execute(*db, sql, params)) << sql.toStdString();
    }
    QList<qint64> found(const DishPickerRequest& request, const DishQuery& query)
    {
        const auto rows = PickerDishes(*db, request, query);
        EXPECT_TRUE(rows.has_value());
        QList<qint64> cards;
        for (const PickerDish& row : rows.value_or(QList<PickerDish>()))
            cards.append(row.card);
        return cards;
    }

    TestEnvironment env;
    Database* db = nullptr;
};

TEST_F(DishPickerTest, TheSearchTakesTheTextAsTyped)
{
    DishPickerRequest request;
    request.AnalysisMenuType = 1;
    const auto search = [&](const QString& text, bool byProduct = false) {
        return found(request, { DishQueryKind::Search, 0, 0, text, byProduct });
    };
    EXPECT_EQ(search(u"100%"_s), QList<qint64>({ 1 }));
    EXPECT_EQ(search(u"_"_s), QList<qint64>({ 3 }));
    EXPECT_EQ(search(u"САЛАТ"_s), QList<qint64>({ 4, 3 }));
    EXPECT_EQ(search(u"\\"_s), QList<qint64>());
    // By product: each dish once; a nested card's line is no product.
    EXPECT_EQ(search(u"ябл"_s, true), QList<qint64>({ 1, 2 }));
    EXPECT_EQ(found(request, { DishQueryKind::All, 0, 0, {}, false }).size(), 4);
}

TEST_F(DishPickerTest, ADietOffersItsOwnDishesAndPortionsFollowTheTypeOfEaters)
{
    DishPickerRequest request;
    request.AnalysisMenuType = 2;
    EXPECT_EQ(found(request, { DishQueryKind::All, 0, 0, {}, false }), QList<qint64>({ 3, 1 }));
    request.PlanCellEaterType = 7;
    // With a type of eaters a diet lists only the dishes with an output for it.
    EXPECT_EQ(found(request, { DishQueryKind::All, 0, 0, {}, false }), QList<qint64>({ 1 }));
    const auto chosen = PickerDishes(*db, request, { DishQueryKind::Chosen, 1, 0, {}, false });
    ASSERT_TRUE(chosen && chosen->size() == 1);
    EXPECT_EQ(chosen->at(0).label, u"Сок 100% яблочный - 12"_s);
    EXPECT_EQ(chosen->at(0).calories.toDouble(), 80.0);
    EXPECT_EQ(chosen->at(0).output.toInt(), 200);
    const auto typed = PickerDishes(*db, request, { DishQueryKind::ChosenWithOutput, 1, 150, {}, false });
    ASSERT_TRUE(typed && typed->size() == 1);
    EXPECT_EQ(typed->at(0).calories.toDouble(), 60.0);
    EXPECT_EQ(typed->at(0).output.toInt(), 150);
    // Without a type of eaters: the values per 100 g, no output.
    request.PlanCellEaterType = 0;
    const auto plain = PickerDishes(*db, request, { DishQueryKind::Chosen, 2, 0, {}, false });
    ASSERT_TRUE(plain && plain->size() == 1);
    EXPECT_EQ(plain->at(0).label, u"Сок 1000 яблочный - 13 (7)"_s);
    EXPECT_EQ(plain->at(0).calories.toDouble(), 80.0);
    EXPECT_TRUE(plain->at(0).output.isNull());
    EXPECT_EQ(PickerCaption(*db, 1), u"Основное (весенний)"_s);
    EXPECT_EQ(PickerEaterLabel(*db, 0), u"Тип довольствующихся: не определен"_s);
}

TEST_F(DishPickerTest, DishesOfNoDietLeftOutAreCountedWithWhereToAttachThem)
{
    DishPickerRequest request;
    request.AnalysisMenuType = 2;
    // Cards 2 and 4 belong to no diet.
    const auto note = PickerLeftOutNote(*db, request);
    ASSERT_TRUE(note);
    EXPECT_EQ(*note,
        u"Не показаны блюда, не привязанные ни к одной диете: 2. Чтобы блюдо появилось в плане-меню, привяжите его "
        "к диете: Справочники - Технологические карты - Блюда - Диеты."_s);
    // A dish of another diet is no dish of no diet; a menu type that lists every dish leaves none out.
    exec(u"INSERT INTO type_menu (id, tname, status, status_diet, sezon) VALUES (3, 'Другая', 2, -1, 0)"_s);
    exec(u"INSERT INTO complect (id_card_recipes, id_type_menu) VALUES (2, 3), (4, 3)"_s);
    EXPECT_EQ(PickerLeftOutNote(*db, request), QString());
    exec(u"DELETE FROM complect WHERE id_card_recipes = 4"_s);
    request.AnalysisMenuType = 1;
    EXPECT_EQ(PickerLeftOutNote(*db, request), QString());
}

TEST(PlanMenuLockTest, OneReadingOfTheLock)
{
    struct Case {
        const char* stored; // nullptr: not stored
        bool locked;
    } cases[] = { { nullptr, false }, { "0", false }, { "1", true }, { "2", true }, { "", true }, { "да", true } };
    for (const Case& c : cases) {
        TestEnvironment env;
        if (c.stored)
            env.settings().setValue(Settings::User, u"zapretPlM"_s, QString::fromUtf8(c.stored));
        EXPECT_EQ(PlanMenuLocked(env.settings()), c.locked) << (c.stored ? c.stored : "missing");
    }
}

// Read as every typed number: group spaces of any kind pass, an exponent does not (it read "1 000" as
// no number and "1e3" as 1000). A negative output reads, for the picker to refuse it by its own message.
TEST(PickerOutputTest, TypedOutputsAreWholeGramsHalvesToEven)
{
    const struct {
        QString typed;
        std::optional<qint64> grams;
    } cases[] = {
        { u"150,5"_s, 150 },
        { u"151.5"_s, 152 },
        { u" 180 "_s, 180 },
        { u"1\u00A0000"_s, 1000 },
        { u"1\u202F000,5"_s, 1000 },
        { u"-5"_s, -5 },
        { u"сто"_s, std::nullopt },
        { u"1e3"_s, std::nullopt },
        { u"99999999999"_s, std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(TypedOutput(c.typed), c.grams) << c.typed.toStdString();
}

} // namespace
