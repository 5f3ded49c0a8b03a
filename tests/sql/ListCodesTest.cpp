// List codes: the fixed lists and the database lists, on a database made by the structure code.
#include "sql/ListCodes.h"
#include "sql/Database.h"
#include "sql/PriceMethod.h"
#include "sql/Sql.h"
#include "store/LotBalances.h"
#include "support/TestEnvironment.h"

#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Items show as their text and data when a comparison fails.
inline void PrintTo(const ListItem& item, std::ostream* out)
{
    *out << '{' << item.text.toStdString() << ", " << item.data << '}';
}

namespace {

// Checks ListItems, which turns a list code, filters and arguments into items of text and key, or
// marks the result as failed. The tests write rows with the fixture's insert, set the filters a
// list depends on, and read it through the fixture's list. Small builders fill one argument each,
// and textsOf and keysOf reduce a result to one side of its items. Filters stay set for the rest
// of a test, so the order of its steps matters. The last test ties the price-method list to the
// functions that read and store a day menu's choice.
ListArguments param(qint64 value)
{
    ListArguments a;
    a.param = value;
    return a;
}

ListArguments extraId(qint64 value)
{
    ListArguments a;
    a.extraId = value;
    return a;
}

// An empty list of ids puts no limit on the rows, as the eater type test shows; it does not mean
// "no menu types".
ListArguments menuTypes(const QList<qint64>& ids)
{
    ListArguments a;
    a.menuTypes = ids;
    return a;
}

// Keeps the order of the items, so a comparison with the result checks sorting too. The failed
// flag is lost here and must be checked apart.
QStringList textsOf(const ListResult& list)
{
    QStringList out;
    for (const ListItem& item : list.items)
        out.append(item.text);
    return out;
}

// The keys in list order, for tests where the label does not matter.
QList<qint64> keysOf(const ListResult& list)
{
    QList<qint64> out;
    for (const ListItem& item : list.items)
        out.append(item.data);
    return out;
}

class ListCodesTest : public ::testing::Test {
protected:
    // Every test starts from a new database with the program's structure. The date and the lot
    // balances are set because the list of stock lots fails without either of them.
    void SetUp() override
    {
        db = &env.createDatabase();
        filters.today = env.session().today();
        filters.lotBalances = LotBalances::inExistingStores;
    }

    // Runs any statement, also UPDATE, DELETE and DROP; the returned key means something only
    // after an INSERT. A failed statement is reported but does not stop the test, so later
    // failures may follow from it.
    qint64 insert(const QString& sql, const QVariantList& values = {})
    {
        EXPECT_TRUE(Sql::execute(*db, sql, values)) << sql.toStdString();
        return Sql::lastInsertId(*db);
    }
    // Passes the filters as they stand at the moment of the call, so a test changes a filter and
    // simply asks again.
    ListResult list(ListCode kind, const ListArguments& arguments = {})
    {
        return ListItems(db, kind, filters, arguments);
    }

    // Owns the database that db points to, so the pointer is good for as long as the fixture
    // lives.
    TestEnvironment env;
    Database* db = nullptr;
    ListFilters filters;
};

TEST_F(ListCodesTest, FixedListsGiveTheirItemsAndData)
{
    // The codes are written as numbers, so giving an enumerator another value shows up here. Keys
    // need not follow the order of the items: list 101 shows keys 1, 0, 2, 3.
    struct Case {
        int kind;
        QList<ListItem> items;
    } cases[] = {
        { 5, { { "час.", 1 }, { "сут.", 2 }, { "нед.", 3 }, { "мес.", 4 }, { "г.", 5 } } },
        { 16, { { "Администратор", 0 }, { "Оператор", 1 }, { "Пользователь", 2 } } },
        { 20, { { "категориям блюд", 1 } } },
        { 25, { { "целых (1)", 1 }, { "десятых (1,5)", 2 }, { "сотых (1,55)", 3 }, { "тысячных (1,555)", 4 } } },
        { 29, { { "Вперед", 0 }, { "Назад", 1 } } },
        { 32, { { "Основная", 1 } } },
        { 40, { { "Все", 0 }, { "Недостаток", 1 }, { "В достатке", 2 } } },
        { 44, { { "По приемам пищи", 0 }, { "По категориям блюд", 1 } } },
        { 101,
            { { "Меню-требование №299", 1 }, { "Меню-требование №299-мех", 0 },
                { "Меню-требование по ОКУД 0504202", 2 }, { "Требование №45-МЗ", 3 } } },
        { 250, { { "СанПиН 2.3/2.4.3590-20", 3 }, { "СанПиН 2.3/2.4.3590-20 (ред. 23г)", 4 } } },
        { 251, { { "Детский сад", 0 }, { "Школа", 1 } } },
        { 253,
            { { "Осенне-зимний", 1 }, { "Весенне-летний", 2 }, { "Весенний", 3 }, { "Летний", 4 }, { "Зимний", 5 },
                { "Осенний", 6 }, { "Зимне-весенний", 7 }, { "Летне-осенний", 8 } } },
        { 255, { { "Брутто", 0 }, { "Нетто", 1 }, { "Брутто/Нетто", 2 } } },
        // No list, unknown codes and database codes without a query give nothing.
        { -1, {} },
        { 63, {} },
        { 100, {} },
        { 104, {} },
        { 249, {} },
        { 31, {} },
        { 47, {} },
        { 48, {} },
        { 50, {} },
    };
    for (const Case& c : cases) {
        const ListResult result = list(toListCode(c.kind));
        EXPECT_EQ(result.items, c.items) << "list " << c.kind;
        // A code without a list is empty but not failed; failure is kept for a list that could not
        // be read.
        EXPECT_FALSE(result.failed) << "list " << c.kind;
    }

    // The key of a day equals the day, 1 to 31, while the months below count from zero: January is
    // 0 and December 11. Code that turns a key into a date must treat the two differently.
    const ListResult days = list(ListCode::ListMonthDays);
    ASSERT_EQ(days.items.size(), 31);
    EXPECT_EQ(days.items.front(), (ListItem { QStringLiteral("1"), 1 }));
    EXPECT_EQ(days.items.back(), (ListItem { QStringLiteral("31"), 31 }));
    const ListResult months = list(ListCode::ListMonths);
    ASSERT_EQ(months.items.size(), 12);
    EXPECT_EQ(months.items.front(), (ListItem { QStringLiteral("Январь"), 0 }));
    EXPECT_EQ(months.items.back(), (ListItem { QStringLiteral("Декабрь"), 11 }));
}

TEST_F(ListCodesTest, MenuGroupingFollowsTheMealsSwitch)
{
    insert(QStringLiteral("UPDATE INF SET eatings = -1"));
    EXPECT_EQ(list(ListCode::ListMenuGrouping).items,
        (QList<ListItem> { { QStringLiteral("категориям блюд"), 1 }, { QStringLiteral("приемам пищи"), 2 } }));
    // With no organisation row the switch reads as off, so only the grouping by dish category
    // remains.
    insert(QStringLiteral("DELETE FROM INF"));
    EXPECT_EQ(list(ListCode::ListMenuGrouping).items, (QList<ListItem> { { QStringLiteral("категориям блюд"), 1 } }));
}

TEST_F(ListCodesTest, StoresBeginWithAllStoresWhileTheMenuRequirementLoads)
{
    // The first store is the one every new file gets.
    const qint64 first
        = LookupValue(db, QStringLiteral("SELECT IDSS FROM STORAGES WHERE name = 'Склад №1'"), QStringLiteral("IDSS"))
              .id();
    // Key 0 belongs to the "Все склады" item below, so a real store must have a positive key for
    // the two to be told apart.
    ASSERT_GT(first, 0);
    const qint64 second = insert(QStringLiteral("INSERT INTO STORAGES (name) VALUES ('Овощной')"));
    EXPECT_EQ(list(ListCode::ListStores).items,
        (QList<ListItem> { { QStringLiteral("Склад №1"), first }, { QStringLiteral("Овощной"), second } }));

    // The extra item goes before the stores and does not take part in their order.
    filters.MenuReqLoading = true;
    EXPECT_EQ(textsOf(list(ListCode::ListStores)),
        (QStringList { QStringLiteral("Все склады"), QStringLiteral("Склад №1"), QStringLiteral("Овощной") }));
    EXPECT_EQ(list(ListCode::ListStores).items.front().data, 0);

    // A failing query leaves the extra item and says so.
    insert(QStringLiteral("DROP TABLE STORAGES"));
    // The extra item does not depend on the query, so a list that is not empty may still have
    // failed; callers must look at the flag.
    const ListResult broken = list(ListCode::ListStores);
    EXPECT_TRUE(broken.failed);
    EXPECT_EQ(textsOf(broken), QStringList { QStringLiteral("Все склады") });
}

TEST_F(ListCodesTest, MissingTableIsAFailureNotAnEmptyList)
{
    // A new file has no table for the kinds of fat, so the query itself fails.
    const ListResult fats = list(ListCode::ListFatKinds);
    EXPECT_TRUE(fats.failed);
    EXPECT_TRUE(fats.items.isEmpty());
    // A null database gives a failed result instead of a crash.
    EXPECT_TRUE(ListItems(nullptr, ListCode::ListDishCategories, filters).failed);
    // An invalid date makes the list of lots fail rather than show lots as of no particular day.
    filters.today = QDate();
    EXPECT_TRUE(list(ListCode::ListStockLots).failed);
    // The date is put back so that the missing lot balances are the only possible cause of the
    // next failure.
    filters.today = env.session().today();
    filters.lotBalances = nullptr;
    EXPECT_TRUE(list(ListCode::ListStockLots).failed);
}

// A window that shows a list tells a failed read in one wording, and says nothing of a list it read.
TEST_F(ListCodesTest, AFailedListIsToldAReadOneIsNot)
{
    EXPECT_TRUE(ItemsOrTell(list(ListCode::ListFatKinds), &env.prompt(), QStringLiteral("жиров")).isEmpty());
    // The items are wrapped in a ListResult again, with false as its failed flag, only so that
    // textsOf can take them.
    EXPECT_EQ(textsOf({ ItemsOrTell(list(ListCode::ListStores), &env.prompt(), QStringLiteral("складов")), false }),
        textsOf(list(ListCode::ListStores)));
    // Two lists were read and one message was given, so the successful read added none. The last
    // argument of the call supplies the end of the sentence.
    EXPECT_EQ(env.prompt().messageTexts(), QStringList { QStringLiteral("Не удалось прочитать список жиров.") });
}

TEST_F(ListCodesTest, KeysThatAreNotNumbersGiveTheirLeadingNumber)
{
    // "2. Мясо" is written twice and must appear once.
    for (const char* group : { "2. Мясо", "10. Овощи", "Хлеб", "2. Мясо" })
        insert(QStringLiteral("INSERT INTO norms (gname) VALUES (?)"), { QString::fromUtf8(group) });
    const ListResult groups = list(ListCode::ListNormGroups);
    // The groups come in the order they were first written: by text "10. Овощи" would precede "2.
    // Мясо", and by number "Хлеб", with key 0, would be first.
    EXPECT_EQ(textsOf(groups),
        (QStringList { QStringLiteral("2. Мясо"), QStringLiteral("10. Овощи"), QStringLiteral("Хлеб") }));
    // The key is the number the name begins with, not a row id. A name without a number gives 0,
    // so several such groups would share that key.
    EXPECT_EQ(keysOf(groups), (QList<qint64> { 2, 10, 0 }));
    // Leading blanks are skipped, the sign counts, and reading stops at the first character that
    // is not a digit.
    EXPECT_EQ(LeadingNumber(QStringLiteral("  -12abc")), -12);
    EXPECT_EQ(LeadingNumber(QString()), 0);
}

TEST_F(ListCodesTest, EaterTypesInUseByShortNameIgnoringCase)
{
    const qint64 menu
        = insert(QStringLiteral("INSERT INTO type_menu (tname, status, status_diet) VALUES ('Диета', 1, 0)"));
    const qint64 other
        = insert(QStringLiteral("INSERT INTO type_menu (tname, status, status_diet) VALUES ('Общий', 1, 0)"));
    const qint64 b = insert(
        QStringLiteral("INSERT INTO type_eating (ename, shname, status, id_type_menu) VALUES ('x', 'бв', -1, ?)"),
        { menu });
    const qint64 a = insert(
        QStringLiteral("INSERT INTO type_eating (ename, shname, status, id_type_menu) VALUES ('x', 'Аб', -1, ?)"),
        { other });
    // Status 0 and the NULL status of the next row both mean not in use, so neither row may appear
    // in a list below.
    insert(QStringLiteral("INSERT INTO type_eating (ename, shname, status, id_type_menu) VALUES ('x', 'Вне', 0, ?)"),
        { menu });
    insert(
        QStringLiteral("INSERT INTO type_eating (ename, shname, status, id_type_menu) VALUES ('x', 'Пусто', NULL, ?)"),
        { menu });
    // No menu type has the key 999; while the tipAndtip switch is off, the eater type is listed
    // all the same.
    const qint64 c = insert(
        QStringLiteral("INSERT INTO type_eating (ename, shname, status, id_type_menu) VALUES ('x', 'Вг', -1, 999)"));

    // The names sort as Аб, бв, Вг. With case counted, "Вг" would come before "бв", as capitals
    // have lower codes.
    EXPECT_EQ(keysOf(list(ListCode::ListEaterTypes)), (QList<qint64> { a, b, c }));
    EXPECT_EQ(keysOf(list(ListCode::ListEaterTypesAlt)), (QList<qint64> { a, b, c }));
    // This list takes its menu type from the filters, while the next one takes a list of types
    // from its arguments.
    filters.DependentListFilter = menu;
    EXPECT_EQ(keysOf(list(ListCode::ListEaterTypesOfMenu)), QList<qint64> { b });
    EXPECT_EQ(keysOf(list(ListCode::ListEaterTypesWhere, menuTypes({ menu, other }))), (QList<qint64> { a, b }));
    EXPECT_EQ(keysOf(list(ListCode::ListEaterTypesWhere, menuTypes({}))), (QList<qint64> { a, b, c }));
    // Here the parameter names the row to leave out, not the one to find.
    EXPECT_EQ(keysOf(list(ListCode::ListOtherEaterTypes, param(b))), (QList<qint64> { a, c }));
}

TEST_F(ListCodesTest, MenuRequirementEaterChoicesComeAfterTheTwoFixedOnes)
{
    // Without any eater types even the two fixed choices are missing, so the list is empty and a
    // caller cannot count on them.
    EXPECT_TRUE(list(ListCode::ListMenuReqEaterTypes, extraId(5)).items.isEmpty()); // no types of eaters at all

    const qint64 t1 = insert(QStringLiteral("INSERT INTO type_eating (shname, status) VALUES ('Взрослые', -1)"));
    const qint64 t2 = insert(QStringLiteral("INSERT INTO type_eating (shname, status) VALUES ('Дети', -1)"));
    const QList<ListItem> fixed { { QStringLiteral("Все довольствующиеся"), -1 },
        { QStringLiteral("По типам довольствующихся"), 0 } };
    // Eater types exist now, but menu-requirement 5 uses none of them, so only the fixed choices
    // appear. Their keys, -1 and 0, cannot be mistaken for those of rows.
    EXPECT_EQ(list(ListCode::ListMenuReqEaterTypes, extraId(5)).items, fixed);

    // One type is written twice and before the other; the list must show each once, by name. The
    // row for menu-requirement 6 must add nothing.
    for (qint64 type : { t2, t2, t1 })
        insert(QStringLiteral("INSERT INTO MENUTR_POINT1 (id_type_eating, IDM1) VALUES (?, 5)"), { type });
    insert(QStringLiteral("INSERT INTO MENUTR_POINT1 (id_type_eating, IDM1) VALUES (?, 6)"), { t2 });
    const QList<ListItem> types { { QStringLiteral("Взрослые"), t1 }, { QStringLiteral("Дети"), t2 } };
    EXPECT_EQ(list(ListCode::ListMenuReqEaterTypes, extraId(5)).items, fixed + types);
}

TEST_F(ListCodesTest, MenuRequirementsOfADayMenuApprovedFirst)
{
    const qint64 draft = insert(QStringLiteral("INSERT INTO MENUTR (date, status) VALUES ('2026-03-05', 0)"));
    // This date carries a time, the draft's does not; both must be shown as a plain day.
    const qint64 approved
        = insert(QStringLiteral("INSERT INTO MENUTR (date, status) VALUES ('2026-03-04 00:00:00', -1)"));
    const qint64 elsewhere = insert(QStringLiteral("INSERT INTO MENUTR (date, status) VALUES ('2026-03-06', -1)"));
    // The link between menu-requirement and day menu lies in MENUTM, so the one linked to day menu
    // 8 must stay out although it is approved.
    for (auto [idm, dayMenu] : { std::pair { draft, 7 }, { approved, 7 }, { elsewhere, 8 } })
        insert(QStringLiteral("INSERT INTO MENUTM (IDM, ID_day_menu) VALUES (?, ?)"), { idm, dayMenu });
    filters.CurrentDayMenuId = 7;
    const QList<ListItem> expected { { QStringLiteral("04.03.2026 (Утверждено)"), approved },
        { QStringLiteral("05.03.2026 (Черновик)"), draft } };
    EXPECT_EQ(list(ListCode::ListMenuReqsOfDayMenu).items, expected);
}

TEST_F(ListCodesTest, FiltersLeaveOutTheRowsTheyName)
{
    const qint64 menu = 3;
    const qint64 d1 = insert(QStringLiteral("INSERT INTO days (dname, id_type_menu) VALUES ('День 1', ?)"), { menu });
    const qint64 d2 = insert(QStringLiteral("INSERT INTO days (dname, id_type_menu) VALUES ('День 2', ?)"), { menu });
    insert(QStringLiteral("INSERT INTO days (dname, id_type_menu) VALUES ('Чужой', 4)"));
    filters.ChosenMenuType = menu;
    // The same days come by two ways: from the chosen menu type in the filters, and from the
    // parameter in the next list.
    EXPECT_EQ(keysOf(list(ListCode::ListChosenMenuDays)), (QList<qint64> { d1, d2 }));
    EXPECT_EQ(keysOf(list(ListCode::ListMenuDays, param(menu))), (QList<qint64> { d1, d2 }));
    // The menu type still comes from the filters; the parameter is the day to leave out. The same
    // argument thus means a menu type in one list and a day in another.
    EXPECT_EQ(keysOf(list(ListCode::ListOtherChosenMenuDays, param(d1))), QList<qint64> { d2 });

    const qint64 field
        = insert(QStringLiteral("INSERT INTO NAMETABLE (namePole, nomTable, xpole) VALUES ('Наименование', 99, 1)"));
    insert(QStringLiteral("INSERT INTO NAMETABLE (namePole, nomTable, xpole) VALUES ('Код', 12, 2)"));
    // Matched against nomTable, so only the field of table 99 remains. The item's key is the row's
    // id, not its xpole.
    filters.SearchTableIndex = 99;
    EXPECT_EQ(list(ListCode::ListSearchFields).items, (QList<ListItem> { { QStringLiteral("Наименование"), field } }));
}

TEST_F(ListCodesTest, EaterTypesWithTheirMenuTypeWhileTheSwitchIsOn)
{
    insert(QStringLiteral("UPDATE INF SET tipAndtip = -1"));
    const qint64 menu = insert(QStringLiteral("INSERT INTO type_menu (tname) VALUES ('Общий')"));
    const qint64 kept = insert(
        QStringLiteral("INSERT INTO type_eating (shname, status, id_type_menu) VALUES ('Дети', -1, ?)"), { menu });
    // With the switch on, a type whose menu type does not exist drops out, because its label needs
    // the name of both. With the switch off such a type is listed, as an earlier test shows.
    insert(QStringLiteral("INSERT INTO type_eating (shname, status, id_type_menu) VALUES ('Без меню', -1, 999)"));
    EXPECT_EQ(list(ListCode::ListEaterTypes).items, (QList<ListItem> { { QStringLiteral("Дети. Общий"), kept } }));
    EXPECT_EQ(list(ListCode::ListEaterTypesWhere, menuTypes({ menu })).items,
        (QList<ListItem> { { QStringLiteral("Дети. Общий"), kept } }));
    insert(QStringLiteral("INSERT INTO MENUTR_POINT1 (id_type_eating, IDM1) VALUES (?, 1)"), { kept });
    // Only the last item is compared, as the two fixed choices stand before it.
    EXPECT_EQ(list(ListCode::ListMenuReqEaterTypes, extraId(1)).items.back(),
        (ListItem { QStringLiteral("Дети. Общий"), kept }));
}

TEST_F(ListCodesTest, VitaminsThenProductsOfEveryVitaminGroup)
{
    const qint64 vitaminC = insert(QStringLiteral("INSERT INTO vitamin (vname, shname) VALUES ('Витамин C', 'C')"));
    // The two group names differ in case and in where the word stands, and both must count as
    // vitamin groups.
    const qint64 upper = insert(QStringLiteral("INSERT INTO product_group (pname) VALUES ('ВИТАМИНЫ')"));
    const qint64 lower = insert(QStringLiteral("INSERT INTO product_group (pname) VALUES ('премиксы витаминные')"));
    const qint64 other = insert(QStringLiteral("INSERT INTO product_group (pname) VALUES ('Овощи')"));
    const qint64 ascorbic
        = insert(QStringLiteral("INSERT INTO products (pname, id_product_group) VALUES ('Аскорбинка', ?)"), { upper });
    const qint64 premix
        = insert(QStringLiteral("INSERT INTO products (pname, id_product_group) VALUES ('Премикс', ?)"), { lower });
    insert(QStringLiteral("INSERT INTO products (pname, id_product_group) VALUES ('Морковь', ?)"), { other });
    // Vitamins come first, then products. The keys come from two tables, so a vitamin and a
    // product may have the same number and a key alone does not tell which it is.
    const QList<ListItem> expected { { QStringLiteral("C"), vitaminC }, { QStringLiteral("Аскорбинка"), ascorbic },
        { QStringLiteral("Премикс"), premix } };
    EXPECT_EQ(list(ListCode::ListVitamins).items, expected);
}

TEST_F(ListCodesTest, RecipeLinesProductsFirstThenNestedDishes)
{
    const qint64 dish = insert(QStringLiteral("INSERT INTO card_recipes (cname) VALUES ('Суп')"));
    const qint64 broth = insert(QStringLiteral("INSERT INTO card_recipes (cname) VALUES ('Бульон')"));
    const qint64 beet = insert(QStringLiteral("INSERT INTO products (pname) VALUES ('Свёкла')"));
    // The meaning of item depends on isCard: the key of another dish when it is true, of a product
    // when it is false.
    auto line = [&](qint64 item, bool isCard, bool variant, bool comment) {
        return insert(QStringLiteral("INSERT INTO recipes (id_card_recipes, id_product, isCard, isVariant, isComment) "
                                     "VALUES (?, ?, ?, ?, ?)"),
            { dish, item, isCard, variant, comment });
    };
    // The nested dish is written before the product, so the order of writing alone would not give
    // products first.
    const qint64 nested = line(broth, true, false, false);
    const qint64 product = line(beet, false, false, false);
    const qint64 variant = line(beet, false, true, false);
    const qint64 comment = line(beet, false, false, true);
    filters.PresetRecipeRow = dish;

    // Product is the line being edited, and a line cannot be its own main line. Variants and
    // comments are not offered either, which leaves only the nested dish.
    filters.RecordId = product;
    EXPECT_EQ(list(ListCode::ListMainLineChoices).items,
        (QList<ListItem> { { QStringLiteral("Бульон"), nested } })); // the edited line is left out
    // In copy mode the line with this RecordId stays among the choices, because the copy will be a
    // line of its own.
    filters.CopyMode = true;
    const QList<ListItem> both { { QStringLiteral("Свёкла"), product }, { QStringLiteral("Бульон"), nested } };
    EXPECT_EQ(list(ListCode::ListMainLineChoices).items, both);
    filters.RecordId = nested;
    // This list leaves out the current line even though copy mode is still on, and it includes
    // variants and comments, unlike the one before.
    EXPECT_EQ(keysOf(list(ListCode::ListOtherRecipeLines)), (QList<qint64> { product, variant, comment }));

    // The comment of one line, as one item without a key.
    insert(QStringLiteral("UPDATE recipes SET comment = 'Подавать горячим' WHERE id = ?"), { comment });
    // RecordId now names the line whose comment is wanted, not a line to leave out.
    filters.RecordId = comment;
    EXPECT_EQ(
        list(ListCode::ListRecipeLineComment).items, (QList<ListItem> { { QStringLiteral("Подавать горячим"), 0 } }));
}

TEST_F(ListCodesTest, DishLabelsAndMenuTypeSeasons)
{
    const qint64 soup = insert(
        QStringLiteral("INSERT INTO card_recipes (cname, number, numRec, id_type_meal) VALUES ('Щи', '12', '3', 1)"));
    const qint64 porridge = insert(QStringLiteral("INSERT INTO card_recipes (cname, id_type_meal) VALUES ('каша', 1)"));
    insert(QStringLiteral("INSERT INTO card_recipes (cname, id_type_meal) VALUES ('Чай', 2)"));
    filters.CopyDishCategory = 1;
    // The label joins name, number and numRec with blanks, so a dish without both numbers keeps
    // two blanks at its end. Case is ignored in sorting: by code "Щи" would come before "каша".
    // The dish of category 2 is left out.
    const QList<ListItem> dishes { { QStringLiteral("каша  "), porridge }, { QStringLiteral("Щи 12 3"), soup } };
    EXPECT_EQ(list(ListCode::ListDishesForCopy).items, dishes);
    // A dish cannot be copied onto itself, so the source is missing from the targets.
    filters.CopySourceDish = porridge;
    EXPECT_EQ(keysOf(list(ListCode::ListCopyTargetDishes)), QList<qint64> { soup });

    // NULL and 0 add no season to the name, while an unknown number such as 42 gets the text of
    // the last season, 8.
    struct Season {
        QVariant sezon;
        QString suffix;
    } seasons[] = { { QVariant(), QString() }, { 0, QString() }, { 1, QStringLiteral(" (осенне-зимний)") },
        { 7, QStringLiteral(" (зимне-весенний)") }, { 8, QStringLiteral(" (летне-осенний)") },
        { 42, QStringLiteral(" (летне-осенний)") } };
    for (const Season& s : seasons) {
        // Leaves the row written next as the only menu type, so front() below is sure to be the
        // one under test.
        insert(QStringLiteral("DELETE FROM type_menu"));
        insert(
            QStringLiteral("INSERT INTO type_menu (tname, sezon, status_diet) VALUES ('Диета', ?, -1)"), { s.sezon });
        const ListResult menus = list(ListCode::ListMenuTypes);
        ASSERT_EQ(menus.items.size(), 1);
        EXPECT_EQ(menus.items.front().text, QStringLiteral("Диета") + s.suffix) << s.sezon.toString().toStdString();
        // The row has status_diet -1, so it must count as a diet whatever its season.
        EXPECT_EQ(list(ListCode::ListDiets).items.size(), 1);
    }
}

TEST_F(ListCodesTest, OpenOrdersAreApprovedAndNotYetReceived)
{
    const qint64 supplier = insert(QStringLiteral("INSERT INTO supplier (sname) VALUES ('Молокозавод')"));
    // The values for status and status1 are -1 for yes and 0 for no: approved first, then
    // received. Of the three orders only number 5 is approved and not received.
    const QString order = QStringLiteral(
        "INSERT INTO orders (odate, \"№docum\", id_supplier, status, status1) VALUES ('2026-03-02', ?, ?, ?, ?)");
    const qint64 open = insert(order, { QStringLiteral("5"), supplier, -1, 0 });
    insert(order, { QStringLiteral("6"), supplier, -1, -1 });
    insert(order, { QStringLiteral("7"), supplier, 0, 0 });
    EXPECT_EQ(list(ListCode::ListOpenOrders).items,
        (QList<ListItem> { { QStringLiteral("02.03.2026 Молокозавод  №5"), open } }));
}

TEST_F(ListCodesTest, PriceMethodsFollowTheStoreSwitch)
{
    insert(QStringLiteral("UPDATE INF SET VestSkl = -1"));
    EXPECT_EQ(textsOf(list(ListCode::ListPriceMethods)),
        (QStringList { QStringLiteral("По последней поставке"), QStringLiteral("По плановой цене продуктов"),
            QStringLiteral("По плановой цене тех.карт") }));
    // The short list leaves out the planned price of recipe cards but keeps the keys of the other
    // two.
    const QList<ListItem> withStore { { QStringLiteral("По последней поставке"), 0 },
        { QStringLiteral("По плановой цене продуктов"), 1 } };
    EXPECT_EQ(list(ListCode::ListPriceMethodsShort).items, withStore);
    insert(QStringLiteral("UPDATE INF SET VestSkl = 0"));
    // The keys are the entries' positions, which a day menu stores.
    const QList<ListItem> withoutStore { { QStringLiteral("По плановой цене продуктов"), 0 },
        { QStringLiteral("По плановой цене тех.карт"), 1 } };
    EXPECT_EQ(list(ListCode::ListPriceMethods).items, withoutStore);
    EXPECT_EQ(list(ListCode::ListPriceMethodsShort).items,
        (QList<ListItem> { { QStringLiteral("По плановой цене продуктов"), 0 } }));
}

TEST_F(ListCodesTest, EachListShowsItsRowsByKeyTextOrderAndFilter)
{
    // Rows that a new file already has would mix with the ones below and break the exact
    // comparisons.
    for (const char* table : { "type_meal", "product_group", "ed_izmer", "type_culinary", "supplier", "products",
             "storage", "eating", "card_recipes", "type_menu", "complect", "type_eating", "output", "receptur",
             "day_menu", "replace", "ROOM", "OBORUDOV", "otdelenia" })
        insert(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
    // The keys are set by hand and each table has its own range, so a wrong table or column shows
    // at once in the result. Many rows are written against the expected order to make sorting
    // visible.
    const char* rows[] = {
        "INSERT INTO type_meal (id, tname) VALUES (10, 'Супы'), (11, 'Вторые блюда')",
        "INSERT INTO product_group (id, pname) VALUES (20, 'Овощи'), (21, 'Молочные')",
        "INSERT INTO ed_izmer (id, ename) VALUES (32, 'кг'), (31, 'г')",
        "INSERT INTO type_culinary (id, cname) VALUES (40, 'Жарка'), (41, 'Варка')",
        "INSERT INTO supplier (id, sname) VALUES (51, 'Хлебозавод'), (50, 'Агрокомплекс')",
        "INSERT INTO products (id, pname) VALUES (60, 'Морковь'), (61, 'Капуста'), (62, 'Молоко')",
        "INSERT INTO storage (id_product) VALUES (60), (62), (60)",
        "INSERT INTO eating (id, ename) VALUES (70, 'Обед'), (71, 'Завтрак')",
        "INSERT INTO card_recipes (id, cname, number, numRec, id_type_meal) VALUES (80, 'Щи', '12', '3', 10), "
        "(81, 'Борщ', '5', '1', 11), (82, 'Котлета', '7', '2', 11), (83, 'Борщ', '6', '1', 10)",
        "INSERT INTO type_menu (id, tname, sezon, status, status_diet) VALUES (90, 'Общий', 1, 1, 0), "
        "(91, 'Диета', NULL, 1, -1), (92, 'Детский', 2, 2, 0)",
        "INSERT INTO complect (id_card_recipes, id_type_menu) VALUES (80, 90), (82, 90), (81, 91)",
        "INSERT INTO type_eating (id, shname, status, id_type_menu) VALUES (100, 'Взр', -1, 90), (101, 'Дет', -1, 92)",
        "INSERT INTO output (id_card_recipe, id_type_eating) VALUES (80, 100), (80, 100), (82, 100), (81, 101)",
        "INSERT INTO receptur (ID, namesh) VALUES (110, 'Сборник 1996')",
        "INSERT INTO day_menu (id, nom, ddate) VALUES (120, '1', '2026-03-06'), (121, '2', '2026-03-05')",
        "INSERT INTO replace (id_product, id_product_replace) VALUES (60, 61), (60, 62), (61, 60)",
        "INSERT INTO ROOM (idRoom, Name) VALUES (131, 'Склад'), (130, 'Кухня')",
        "INSERT INTO OBORUDOV (idObor, Naim) VALUES (141, 'Плита'), (140, 'Весы')",
        "INSERT INTO otdelenia (ido, naim) VALUES (150, 'Терапия'), (151, 'Хирургия')",
    };
    for (const char* row : rows)
        insert(QString::fromUtf8(row));

    using Set = std::function<void(ListFilters&, ListArguments&)>;
    const Set none = [](ListFilters&, ListArguments&) {};
    // Of the two dishes named "Борщ", 81 comes before 83 here. List 10 has them the other way
    // round, because 83 is in category 10 and 81 in category 11.
    const QList<ListItem> allDishesByName { { "Борщ 5 1", 81 }, { "Борщ 6 1", 83 }, { "Котлета 7 2", 82 },
        { "Щи 12 3", 80 } };
    // The set function gives a case only the filters or arguments its list needs.
    struct Case {
        int kind;
        Set set;
        QList<ListItem> items;
    } cases[] = {
        { 0, none, { { "Вторые блюда", 11 }, { "Супы", 10 } } },
        { 2, none, { { "Молочные", 21 }, { "Овощи", 20 } } },
        { 3, none, { { "г", 31 }, { "кг", 32 } } },
        { 4, none, { { "Варка", 41 }, { "Жарка", 40 } } },
        { 6, none, { { "Агрокомплекс", 50 }, { "Хлебозавод", 51 } } },
        { 7, none, { { "Капуста", 61 }, { "Молоко", 62 }, { "Морковь", 60 } } },
        { 8, none, { { "Молоко", 62 }, { "Морковь", 60 } } }, // each product with lots once
        { 9, none, { { "Обед", 70 }, { "Завтрак", 71 } } },
        // By label, then dish category.
        { 10, none, { { "Борщ 6 1", 83 }, { "Борщ 5 1", 81 }, { "Котлета 7 2", 82 }, { "Щи 12 3", 80 } } },
        { 21, [](ListFilters& f, ListArguments&) { f.ComboFilterValue = 11; },
            { { "Борщ 5 1", 81 }, { "Котлета 7 2", 82 } } },
        { 27, [](ListFilters& f, ListArguments&) { f.CopyMenuTypeStatus = 1; },
            { { "Диета", 91 }, { "Общий (осенне-зимний)", 90 } } },
        { 28, none, allDishesByName },
        { 34, none, allDishesByName },
        { 35, [](ListFilters& f, ListArguments&) { f.DependentListFilter = 90; },
            { { "Котлета 7 2", 82 }, { "Щи 12 3", 80 } } },
        { 36,
            [](ListFilters& f, ListArguments&) {
                // Menu type 90 holds dishes 80 and 82; of these only 82 is in category 11.
                f.DependentListFilter = 90;
                f.ComboFilterValue = 11;
            },
            { { "Котлета 7 2", 82 } } },
        { 38, none, { { "Сборник 1996", 110 } } },
        { 39, none, { { "№2 от 05.03.2026", 121 }, { "№1 от 06.03.2026", 120 } } },
        // Every substitute shows the name of the product being replaced.
        { 43, [](ListFilters& f, ListArguments&) { f.ReplacedProductLine = 60; },
            { { "Морковь", 61 }, { "Морковь", 62 } } },
        { 49, [](ListFilters&, ListArguments& a) { a.param = 62; }, { { "Капуста", 61 }, { "Морковь", 60 } } },
        // Dishes with an output for the menu type's eaters, each once.
        { 52, [](ListFilters&, ListArguments& a) { a.param = 90; }, { { "Котлета 7 2", 82 }, { "Щи 12 3", 80 } } },
        { 53,
            [](ListFilters& f, ListArguments& a) {
                // Eater type 100 belongs to menu type 90 and has outputs of dishes 80, twice, and
                // 82. Category 10 leaves dish 80, which must appear once.
                a.param = 90;
                f.ComboFilterValue = 10;
            },
            { { "Щи 12 3", 80 } } },
        { 54, [](ListFilters&, ListArguments& a) { a.param = 90; }, { { "Вторые блюда", 11 }, { "Супы", 10 } } },
        { 58, none, { { "Кухня", 130 }, { "Склад", 131 } } },
        { 59, none, { { "Весы", 140 }, { "Плита", 141 } } },
        { 61,
            [](ListFilters& f, ListArguments&) {
                // Status 1 leaves menu types 90 and 91, as 92 has status 2; the last menu type,
                // 90, is then left out too.
                f.CopyMenuTypeStatus = 1;
                f.LastMenuTypeId = 90;
            },
            { { "Диета", 91 } } },
        { 62, none, { { "Терапия", 150 }, { "Хирургия", 151 } } },
    };
    for (const Case& c : cases) {
        // Filters and arguments are made anew for each case, so nothing set for one list narrows
        // the next. For this reason ListItems is called directly and not through the fixture's
        // list.
        ListFilters f;
        ListArguments a;
        c.set(f, a);
        const ListResult result = ListItems(db, toListCode(c.kind), f, a);
        EXPECT_FALSE(result.failed) << "list " << c.kind;
        EXPECT_EQ(result.items, c.items) << "list " << c.kind;
    }
}

TEST_F(ListCodesTest, EveryDatabaseListRunsOnANewFile)
{
    // The tables of kinds of fat and of frying are declared but never created.
    const QList<int> absentTables { 56, 57 };
    for (int kind = ListCodes::FirstDatabaseList; kind <= ListCodes::LastDatabaseList; ++kind) {
        for (bool switchOn : { false, true }) {
            // The switch changes how eater types are read, so each list runs with it off and on to
            // reach both forms of the query.
            insert(QStringLiteral("UPDATE INF SET tipAndtip = ?"), { switchOn });
            // The check works both ways: a list outside absentTables must not fail, and the two in
            // it must. If their tables are ever created, this set has to change as well.
            EXPECT_EQ(list(toListCode(kind)).failed, absentTables.contains(kind))
                << "list " << kind << " switch " << switchOn;
        }
    }
}

} // namespace

// A day menu keeps the item number of its price-method entry: every stored value read with the store switch
// names the method that the editor's box (list 252) shows for it, and the editor's choice stores its item
// number back.
TEST_F(ListCodesTest, AStoredPriceMethodNamesTheEntryTheEditorShows)
{
    // An invalid QVariant, written to the database as NULL: a day menu without a stored choice.
    const QVariant none;
    struct Case {
        QVariant stored;
        bool store;
        PriceMethod method;
    } cases[] = {
        { 0, true, PriceMethod::LastDelivery },
        { 1, true, PriceMethod::PlannedProducts },
        { 2, true, PriceMethod::PlannedCards },
        { 0, false, PriceMethod::PlannedProducts },
        { 1, false, PriceMethod::PlannedCards },
        // No entry of the box: its first.
        { 2, false, PriceMethod::PlannedProducts },
        { 3, true, PriceMethod::LastDelivery },
        { -1, false, PriceMethod::PlannedProducts },
        { none, true, PriceMethod::LastDelivery },
        { none, false, PriceMethod::PlannedProducts },
        { u"x"_s, true, PriceMethod::LastDelivery },
    };
    // One day menu serves every case; the loop rewrites its stored value and the switch each time.
    const qint64 menu = insert(u"INSERT INTO day_menu (ddate, nom) VALUES ('2026-03-02', '1')"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString() + (c.store ? " with the store" : " without the store"));
        insert(u"UPDATE INF SET VestSkl = ?"_s, { c.store ? -1 : 0 });
        insert(u"UPDATE day_menu SET filtr = ? WHERE id = ?"_s, { c.stored, menu });
        // First the plain conversion is checked with the switch passed in, then the reading that
        // takes the stored value and the switch from the database. Both must name the same method.
        EXPECT_EQ(PriceMethodOfItem(c.stored, c.store), c.method);
        EXPECT_EQ(ReadDayMenuPriceMethod(*db, menu), c.method);
        // The entry the box shows for the stored value is the method's, and it stores its own item number.
        const QList<ListItem> box = list(ListCode::ListPriceMethods).items;
        // The way back from method to item depends on the switch too: the planned price of cards
        // is item 2 with the store and item 1 without it.
        const int item = PriceMethodItem(c.method, c.store);
        // Stops the test before box.at would go past the end of the list.
        ASSERT_LT(item, box.size());
        EXPECT_EQ(box.at(item).data, item);
        EXPECT_EQ(box.at(item).text, PriceMethodText(c.method));
        // The round trip keeps the method, not necessarily the number: a stored 3 with the store
        // reads as the last delivery, whose item is 0.
        EXPECT_EQ(PriceMethodOfItem(item, c.store), c.method);
    }
}
