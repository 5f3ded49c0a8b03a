// The lists of the reference window over one fixture: the columns of every layout and the rows each
// list shows, in order, with their keys.
#include "reference/ReferenceList.h"
#include "reference/ReferenceWindowSetup.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/ReferenceData.h"
#include "support/TestEnvironment.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Reads the reference lists back as a user would see them and compares captions, row texts, row
// order, keys and colours with what the seeded rows must give. Most tests go through the fixture:
// it seeds a fresh database and pins the date, open() builds a list, sets its filter and refreshes
// it, and the small helpers turn the resulting model into plain lists. Layouts, column widths and
// the users query are also checked by direct calls, and sorting runs on a bare row model without a
// database. Texts are compared exactly, so spaces, decimal commas and empty cells are part of the
// expectation.
const QDate Today(2026, 3, 10);

// Comparing the returned list as a whole pins the number and the order of the columns as well as
// their wording.
QStringList captions(const QList<ColumnSpec>& columns)
{
    QStringList result;
    for (const ColumnSpec& c : columns)
        result << c.caption;
    return result;
}

// Reads the display text of one column from the top row down. A cell without data becomes an empty
// string, so a blank cell is expected as QString() and still counts as a row.
QStringList column(ReferenceRowModel& model, int c)
{
    QStringList result;
    for (int r = 0; r < model.rowCount(); ++r)
        result << model.index(r, c).data().toString();
    return result;
}

// The key belongs to the row and is read through column 0. A value that is no number would come
// out as 0, not as an error.
QList<qint64> keys(ReferenceRowModel& model)
{
    QList<qint64> result;
    for (int r = 0; r < model.rowCount(); ++r)
        result << model.index(r, 0).data(ReferenceRowModel::KeyRole).toLongLong();
    return result;
}

class ReferenceListTest : public ::testing::Test {
protected:
    // Runs before each test, so every test has its own database and may delete rows or change
    // settings without touching the next one.
    void SetUp() override
    {
        // The default applies to QLocale objects constructed without arguments afterwards, so it
        // is set before any list is built.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        db = &env.createDatabase();
        // A fixed clock keeps results that depend on the current day the same whenever the tests
        // run.
        env.session().clock = [] { return Today; };
        // The ids handed back here serve both as filters and as expected keys, so no test has to
        // assume which id a row received.
        data = ReferenceData::fill(*db);
    }

    // Returns a list that is already refreshed. The filter has to be complete before refresh()
    // reads the rows, which is why callers pass the key here and do not set it later. Without a
    // key the list is opened unfiltered.
    std::unique_ptr<ReferenceList> open(WindowState code, std::optional<qint64> filter = std::nullopt)
    {
        auto list = std::make_unique<ReferenceList>(env.session(), code);
        list->filter.key = filter;
        // The stock list's date is its balance date; the journals start on the first of the month.
        list->filter.from = code == WindowState::StockLots ? Today : QDate(2026, 3, 1);
        list->filter.to = Today;
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. After a failed refresh the caller still gets the list, and its own
        // checks go on.
        EXPECT_TRUE(list->refresh()) << stateNumber(code);
        return list;
    }

    TestEnvironment env;
    // Not owned: it points at the database held by env, which lives as long as the fixture.
    Database* db = nullptr;
    ReferenceData data;
};

// One line of the table in the next test. The filter and the keys are functions of the seeded ids,
// so a case names a row such as d.soups and not a number.
struct ListCase {
    const char* name;
    WindowState code;
    std::function<std::optional<qint64>(const ReferenceData&)> filter;
    QStringList captions; // the main layout
    // Counted from zero over all columns of the main layout, the id columns included.
    int shownColumn; // the column checked row by row
    // One text for each row of the list, so a missing, extra or misplaced row fails the comparison
    // too.
    QStringList texts;
    // An empty result means that the keys of this list are not compared, not that the list has no
    // rows.
    std::function<QList<qint64>(const ReferenceData&)> keys;
};

// Decodes the literal explicitly as UTF-8, which the Cyrillic captions need.
QString s(const char* t)
{
    return QString::fromUtf8(t);
}

// Opens each list with its own filter, then compares all captions, one telling column and, where
// given, the keys. In "dishes", for example, the filter is the soups category, column 2 is the
// name, and the three names must stand in the same order as the keys of puree, borsch and broth.
TEST_F(ReferenceListTest, EveryCodeShowsItsColumnsAndRowsInOrder)
{
    // The result type is spelled out through the returned object, since a bare std::nullopt would
    // give the lambda a different return type.
    const auto none = [](const ReferenceData&) { return std::optional<qint64>(); };
    const auto noKeys = [](const ReferenceData&) { return QList<qint64>(); };
    // A new list needs a line here with its full captions. The last case expects no columns and no
    // rows at all, yet its refresh must still succeed. In "norms" the texts show how a group is
    // laid out: the group name stands on its first product only, the next product has an empty
    // cell, and a summary row closes the group.
    const QList<ListCase> cases {
        { "categories", WindowState::DishCategories, none, { s("Наименование"), s("id") }, 0,
            { s("Вторые блюда"), s("Супы") },
            [](const ReferenceData& d) {
                return QList<qint64> { d.mains, d.soups };
            } },
        { "culinary", WindowState::CulinaryKinds, none, { s("Наименование"), s("id") }, 0, { s("Варка"), s("Жарка") },
            noKeys },
        { "dishes", WindowState::Dishes, [](const ReferenceData& d) { return std::optional(d.soups); },
            { s("Номер"), s("Номер рецептуры"), s("Наименование"), s("Вид обработки"),
                s("Плановая стоимость на 100 г., руб."), s("Сборник рецептур"), s("id") },
            2, { s("Пюре"), s("Борщ"), s("Бульон овощной") },
            [](const ReferenceData& d) {
                // This order is not alphabetical: by name the broth and the borsch would both come
                // before the puree.
                return QList<qint64> { d.puree, d.borsch, d.broth };
            } },
        { "eaters", WindowState::EaterTypes, none,
            { s("Наименование"), s("Краткое наименование"), s("Код категории"), s("Сотрудники"), s("Тип меню"),
                s("Стоит на довольствии"), s("id ") },
            4, { s("Основное (осенне-зимний)"), s("Основное (осенне-зимний)"), s("Диета") },
            [](const ReferenceData& d) {
                // The retired type of eaters is still listed here, and first, although the outputs
                // of a dish leave it out.
                return QList<qint64> { d.retired, d.kids, d.staff };
            } },
        { "recipes", WindowState::Recipes, [](const ReferenceData& d) { return std::optional(d.soups); },
            { s("Номер"), s("Номер рецептуры"), s("Наименование"), s("Сборник рецептур"), s("id") }, 2,
            { s("Пюре"), s("Борщ"), s("Бульон овощной") }, noKeys },
        { "meals", WindowState::Meals, none, { s("Наименование"), s("Время приема"), s("id") }, 1,
            { s("8:30"), s("13:05") },
            [](const ReferenceData& d) {
                // Breakfast at 8:30 precedes lunch at 13:05. Sorted as plain texts the times would
                // stand the other way round, because "1" comes before "8".
                return QList<qint64> { d.breakfast, d.lunch };
            } },
        { "norms", WindowState::Norms, [](const ReferenceData& d) { return std::optional(d.kids); },
            { s("Группа продуктов"), s("Продукт"), s("норма в день на 1 ребенка, г"), s("id") }, 0,
            { s("Молоко"), s("Норма по группе продуктов, г"), s("Овощи"), QString(),
                s("Норма по группе продуктов, г") },
            noKeys },
        { "day menus", WindowState::DayMenus, none,
            { s("Статус"), s("Тип меню"), s("Дата"), s("Номер документа"), s("Сумма, руб."), s("Сформировано по:"),
                s("Комментарий"), s("id") },
            1, { s("Основное (осенне-зимний) (День 1)") }, noKeys },
        { "products", WindowState::Products, [](const ReferenceData& d) { return std::optional(d.vegetables); },
            { s("Наименование"), s("Ед.изм."), s("Шифр продукта"), s("Белки, г"), s("Жиры, г"), s("Углеводы, г"),
                s("Калорийность, ккал"), s("Cрок хранения"), s("Округлять до"), s("% несъедобной части"),
                s("Плановая цена, руб."), s("Процент НДС, %"), s("id") },
            7, { s("5 сут."), s(" ") },
            [](const ReferenceData& d) {
                // The second product's shelf life is expected as a single space, which is not the
                // same as an empty text.
                return QList<qint64> { d.potato, d.carrot };
            } },
        { "vitamins", WindowState::Vitamins, none,
            { s("Наименование"), s("Краткое наименование"), s("Участвует в расчетах"), s("id") }, 2,
            { s("Да"), s("Да"), s("Нет") },
            [](const ReferenceData& d) {
                return QList<qint64> { d.vitaminA, d.vitaminC, d.iron };
            } },
        { "vitamin journal", WindowState::VitaminJournal, none,
            { s("Дата"), s("Витамин"), s("Блюдо"), s("Количество питающихся"), s("Количество витамина на одного, г"),
                s("Общее количество, г"), s("Время внесения"), s("Время приема"), s("Примечание"), s("id") },
            6, { s("12:00") }, noKeys },
        { "stock", WindowState::StockLots, [](const ReferenceData& d) { return std::optional(d.store); },
            { s("Продукт"), s("Ед.изм."), s("Остаток"), s("id1"), s("id2") }, 2, { s("8,766"), s("500") },
            [](const ReferenceData& d) {
                // Both rows carry the same key, so in this list a key does not identify a single
                // row.
                return QList<qint64> { d.potato, d.potato };
            } },
        { "expenses", WindowState::Expenses, none,
            { s("Статус"), s("Дата и время"), s("Номер"), s("Сумма, руб."), s("Комментарий"), s("id") }, 3,
            { s("12,35") }, noKeys },
        { "receipts", WindowState::Receipts, none,
            { s("Статус"), s("Дата и время"), s("Номер"), s("Сумма, руб."), s("Поставщик"), s("№ накладной поставщика"),
                s("Комментарий"), s("id") },
            1, { s("01.03.2026 09:15:00") }, noKeys },
        { "write-offs", WindowState::WriteOffs, none,
            { s("Статус"), s("Дата и время"), s("Номер"), s("Сумма, руб."), s("Комментарий"), s("id") }, 0,
            { s("Черновик") }, noKeys },
        { "orders", WindowState::Orders, none,
            { s("Поставлено"), s("Статус"), s("Дата"), s("Номер"), s("Сумма, руб."), s("Поставщик"), s("Комментарий"),
                s("id") },
            4, { s("100,00") }, noKeys },
        { "units", WindowState::Units, none, { s("Наименование"), s("Коэффициент пересчета в граммы"), s("id") }, 0,
            { s("г"), s("кг") }, noKeys },
        { "planned days", WindowState::PlannedDays, [](const ReferenceData& d) { return std::optional(d.menuType); },
            { s("День"), s("id") }, 0, { s("День 1"), s("День 2") }, noKeys },
        { "menu types", WindowState::MenuTypes, none,
            { s("Наименование"), s("Формировать меню:"), s("Диета"), s("Сумма долей сут. потребности, %"), s("id") }, 1,
            { s("по приемам пищи"), s("по категориям блюд") }, noKeys },
        { "users", WindowState::Users, none, { s("Пользователь"), s("Роль"), s("Примечание"), s("IDU") }, 1,
            { s("Администратор"), s("Оператор") }, noKeys },
        { "stores", WindowState::Stores, none, { s("Наименование"), s("IDSS") }, 0,
            { s("Овощной"), s("Основной"), s("Склад №1") }, noKeys },
        { "physiological norms", WindowState::PhysiologicalNorms, none,
            { s("Тип довольствующихся"), s("Белки, г"), s("Жиры, г"), s("Углеводы, г"), s("Калорийность, ккал"),
                s("C, мг"), s("A, мг"), s("IDF") },
            5, { s("45") }, noKeys },
        { "currencies", WindowState::Currencies, none,
            { s("Наименование"), s("Краткое наименование"), s("Статус"), s("IDVAL") }, 2, { s("Основная") }, noKeys },
        { "dish diets", WindowState::DishDiets, [](const ReferenceData& d) { return std::optional(d.borsch); },
            { s("Диеты"), s("IDCOM") }, 0, { s("Основное") }, noKeys },
        { "menu requirements", WindowState::MenuRequirements, none,
            { s("Статус"), s("Дата документа (ов) меню"), s("Стоимость"), s("№ документов меню"),
                s("№ документа расхода"), s("IDM") },
            4, { s("Нет документа расхода") }, noKeys },
        { "planned costs", WindowState::FixedPlannedCosts, [](const ReferenceData& d) { return std::optional(d.kids); },
            { s("Дата"), s("Стоимость,руб."), s("IDPLS") }, 0, { s("01.03.2026") }, noKeys },
        { "recipe collections", WindowState::RecipeCollections, none,
            { s("Наименование"), s("Краткое наименование"), s("id") }, 1, { s("Сборник"), s("Сб17") }, noKeys },
        { "dish volumes", WindowState::DishVolumes, [](const ReferenceData& d) { return std::optional(d.kids); },
            { s("Прием пищи"), s("Суммарный объем блюд, г"), s("IDso") }, 1, { s("400 - 550") }, noKeys },
        { "seasonal losses", WindowState::SeasonalLosses,
            [](const ReferenceData& d) { return std::optional(d.potato); },
            { s("Период с:"), s("Период по:"), s("Процент потерь (брутто),%"), s("id") }, 1, { s("28.02") }, noKeys },
        { "energy distribution", WindowState::NutrientDistributionShares, none,
            { s("Прием пищи"), s("Процент распределения"), s("id") }, 1, { s("20-25"), s("35") }, noKeys },
        { "rooms", WindowState::Rooms, none, { s("Наименование"), s("idRoom") }, 0, { s("Кухня") }, noKeys },
        { "equipment list", WindowState::RoomEquipment, none,
            { s("Наименование помещения"), s("Оборудование"), s("Марка"), s("Примечание"), s("IDRJ") }, 2,
            { s("ПЭ-4") }, noKeys },
        { "equipment", WindowState::Equipment, none, { s("Наименование"), s("Марка"), s("idObor") }, 0, { s("Плита") },
            noKeys },
        { "departments", WindowState::Departments, none, { s("Наименование"), s("idO") }, 0,
            { s("Отделение 1"), s("Терапия") }, noKeys },
        { "fry fats", WindowState::FatKinds, none, {}, 0, {}, noKeys },
    };
    for (const ListCase& c : cases) {
        // Adds the case name to every failure below; without it a mismatch would not tell which of
        // the lists is wrong.
        SCOPED_TRACE(c.name);
        auto list = open(c.code, c.filter(data));
        EXPECT_EQ(captions(list->layout().main.columns), c.captions);
        EXPECT_EQ(column(list->mainModel(), c.shownColumn), c.texts);
        const QList<qint64> expectedKeys = c.keys(data);
        // Cases built with noKeys skip this comparison; their row order is pinned by the texts
        // alone.
        if (!expectedKeys.isEmpty()) {
            EXPECT_EQ(keys(list->mainModel()), expectedKeys);
        }
    }
}

// A broad check over every code the window serves: it asks only that the queries run. What the
// rows contain is left to the other tests, so a new code is covered as soon as
// ReferenceCodes::all() returns it.
TEST_F(ReferenceListTest, EveryServedCodeFillsWithoutAFailure)
{
    for (WindowState code : ReferenceCodes::all()) {
        SCOPED_TRACE(stateNumber(code));
        ReferenceList list(env.session(), code);
        // Lists that need a filter get key 1, whether or not a row has that id. An empty list is a
        // good result here.
        list.filter.key = FilterFor(code) ? std::optional<qint64>(1) : std::nullopt;
        EXPECT_TRUE(list.refresh());
        // Filling the detail needs a row to click. Empty and NoProducts are accepted as answers;
        // only Failed is an error.
        if (list.mainModel().rowCount() > 0) {
            EXPECT_NE(list.fillDetail(0), ReferenceList::DetailResult::Failed);
        }
    }
}

// Starts from a default context and changes one thing at a time, so each difference in the column
// counts can be traced to the vitamins or to the edition.
TEST_F(ReferenceListTest, LayoutsFollowTheVitaminsCurrencyAndNormsEdition)
{
    LayoutContext context;
    EXPECT_EQ(LayoutFor(WindowState::Dishes, context).detail.columns.size(), 13);
    EXPECT_EQ(LayoutFor(WindowState::TechCards, context).main.columns.size(), 17);
    // Six columns without vitamins. The opened list in the table above has eight, the two extra
    // ones being those of vitamins C and A.
    EXPECT_EQ(LayoutFor(WindowState::PhysiologicalNorms, context).main.columns.size(), 6);
    // The default context has no currency, so the caption ends after the comma and space where the
    // opened list shows "руб.".
    EXPECT_EQ(LayoutFor(WindowState::Expenses, context).main.columns[3].caption, s("Сумма, "));
    // Three vitamins add three columns to the dish detail, 13 + 3 = 16, and six to the
    // technological cards, 17 + 2 * 3 = 23, because a card has two columns for each vitamin.
    context.cardVitamins = { { 2, s("C") }, { 7, s("B1/B2") }, { 9, s("Fe") } };
    const ReferenceLayout dish = LayoutFor(WindowState::Dishes, context);
    // Fatal on purpose: the indexes read below exist only if the count is right.
    ASSERT_EQ(dish.detail.columns.size(), 16);
    // A "/" in a short name stays inside its own column.
    EXPECT_EQ(dish.detail.columns[10].caption, s("B1/B2, мг"));
    EXPECT_EQ(dish.detail.columns[12].caption, s("Плановая стоимость на выход блюда, г., "));
    const ReferenceLayout cards = LayoutFor(WindowState::TechCards, context);
    ASSERT_EQ(cards.main.columns.size(), 23);
    // The two columns of a vitamin differ by the prefix of their field, "$" here and "#" for the
    // percentage at index 18. They stand in two separate groups, not side by side.
    EXPECT_EQ(cards.main.columns[7].field, s("$C"));
    EXPECT_EQ(cards.main.columns[18].caption, s("B1/B2,%"));
    EXPECT_EQ(cards.main.columns[18].field, s("#B1/B2"));
    EXPECT_EQ(captions(LayoutFor(WindowState::Meals, context).main.columns),
        QStringList({ s("Наименование"), s("Время приема"), s("id") }));
    // With edition 4 the meals lose the column of the meal time; the name and the id stay.
    context.normsEdition = 4;
    EXPECT_EQ(
        captions(LayoutFor(WindowState::Meals, context).main.columns), QStringList({ s("Наименование"), s("id") }));
}

// The width is the list width divided by the divisor, and the minimum wins when it is larger. With
// divisor 5 and minimum 10000, a list of 30000 has a share of 6000 and gets 10000, while one of
// 60000 has a share of 12000 and keeps it.
TEST_F(ReferenceListTest, ColumnWidthIsTheShareRaisedToTheMinimum)
{
    const auto width = [](int divisor, int minimum, int listWidth) {
        ColumnSpec c;
        c.widthDivisor = divisor;
        c.minWidth = minimum;
        return ColumnWidth(c, listWidth);
    };
    // A divisor of zero means no share at all, not a division by zero: the result is the minimum
    // alone, 0 here and 800 below.
    EXPECT_EQ(width(0, 0, 30000), 0);
    EXPECT_EQ(width(5, 10000, 30000), 10000);
    EXPECT_EQ(width(5, 10000, 60000), 12000);
    EXPECT_EQ(width(0, 800, 60000), 800);
    // 2.5 twips round to the even neighbour.
    EXPECT_EQ(width(4, 0, 10), 2);
}

// Money in every journal to the kopeck with two decimals, whatever the rounding of quantities is set to.
TEST_F(ReferenceListTest, JournalSumsAreMoneyToTheKopeck)
{
    // Both settings scopes get the same value, so the result does not depend on which of them is
    // read. They are written before any list is opened.
    env.settings().setValue(Settings::User, s("tochOkrugl"), 4);
    env.settings().setValue(Settings::Main, s("tochOkrugl"), 4);
    const struct {
        WindowState code;
        int column;
        QStringList texts;
    } cases[] = {
        { WindowState::Expenses, 3, { s("12,35") } },
        { WindowState::Receipts, 3, { s("12,35") } },
        { WindowState::WriteOffs, 3, { s("7,00") } },
        { WindowState::Orders, 4, { s("100,00") } },
        { WindowState::DayMenus, 4, { s("1520,50") } },
        { WindowState::MenuRequirements, 2, { s("500,00") } },
    };
    // The list returned by open() is a temporary that lives until the end of the whole statement,
    // long enough for column() to copy the texts out of its model.
    for (const auto& c : cases)
        EXPECT_EQ(column(open(c.code)->mainModel(), c.column), c.texts) << stateNumber(c.code);
}

// The group name is stored with spaces around it but shown as "Овощи". The trimming must stay in
// the displayed rows: the record with the padded name is still there after the refresh.
TEST_F(ReferenceListTest, NormsRefreshWritesNothing)
{
    auto list = open(WindowState::Norms, data.kids);
    // Two groups make five rows: one product and its summary, then two products and their summary.
    // The rows read below, 1 and 4, are the summaries.
    ASSERT_EQ(list->mainModel().rowCount(), 5);
    EXPECT_EQ(LookupValue(db, s("SELECT count(*) AS n FROM norms WHERE gname = ' Овощи '"), s("n")).number(), 1);
    EXPECT_EQ(list->mainModel().index(1, 1).data().toString(), s("50"));
    EXPECT_EQ(list->mainModel().index(4, 1).data().toString(), s("100"));
    // The colour is what marks a summary row as a title, and the click test below relies on it.
    EXPECT_EQ(list->mainModel().index(4, 0).data(ReferenceRowModel::ColourRole).toInt(),
        int(ReferenceRowModel::Colour::ActiveTitle));
}

// The norms keep no visible detail list: a click marks the norm's row and clears the marks of the
// others, the group-norm rows keeping their own look; a group-norm row only clears the marks.
TEST_F(ReferenceListTest, ANormClickMarksItsRowOnly)
{
    using Colour = ReferenceRowModel::Colour;
    auto list = open(WindowState::Norms, data.kids);
    ReferenceRowModel& m = list->mainModel();
    ASSERT_EQ(m.rowCount(), 5);
    // A real norm has a positive key. This is required first because the expected colours below
    // are found by comparing keys with row 0.
    ASSERT_GT(m.row(0).key, 0);
    const auto colour = [&](int r) { return Colour(m.index(r, 0).data(ReferenceRowModel::ColourRole).toInt()); };
    // Empty is the normal answer here: the click was handled, and there is simply nothing to show
    // in a detail list.
    EXPECT_EQ(list->fillDetail(0), ReferenceList::DetailResult::Empty);
    EXPECT_EQ(list->detailModel().rowCount(), 0);
    for (int r = 0; r < m.rowCount(); ++r) {
        SCOPED_TRACE(r);
        // The title colour is tested first, so a summary row keeps it whatever its key is. Of the
        // rest, rows with the clicked key are red and the others have the default colour.
        const Colour expected = m.row(r).colour == Colour::ActiveTitle ? Colour::ActiveTitle
            : m.row(r).key == m.row(0).key                             ? Colour::Red
                                                                       : Colour::Default;
        EXPECT_EQ(colour(r), expected);
    }
    // Row 4 is a summary row. Clicking it takes the mark off row 0 and leaves its own colour as it
    // was.
    EXPECT_EQ(list->fillDetail(4), ReferenceList::DetailResult::Empty);
    EXPECT_EQ(colour(0), Colour::Default);
    EXPECT_EQ(colour(4), Colour::ActiveTitle);
}

TEST_F(ReferenceListTest, UsersListHoldsNoPassword)
{
    auto list = open(WindowState::Users);
    // Field names are compared in upper case, so no spelling of the column name slips through.
    for (const ColumnSpec& c : list->layout().main.columns)
        EXPECT_NE(c.field.toUpper(), s("PSSW"));
    // The layout alone is not enough, since a query could fetch the column without showing it. The
    // SQL is therefore checked for the name and also for "*", which would fetch it without naming
    // it.
    const auto query = MainListQuery(WindowState::Users, {}, false);
    ASSERT_TRUE(query);
    EXPECT_FALSE(query->sql.contains(s("PSSW"), Qt::CaseInsensitive));
    EXPECT_FALSE(query->sql.contains(QLatin1Char('*')));
}

// The list opens sorted by name in ascending order, so the first click on that column already
// reverses it and the second restores it.
TEST_F(ReferenceListTest, HeaderClicksSortAndReverse)
{
    auto list = open(WindowState::DishCategories);
    EXPECT_TRUE(list->headerClicked(0));
    EXPECT_EQ(column(list->mainModel(), 0), QStringList({ s("Супы"), s("Вторые блюда") }));
    EXPECT_TRUE(list->headerClicked(0));
    EXPECT_EQ(column(list->mainModel(), 0), QStringList({ s("Вторые блюда"), s("Супы") }));
    // Lists with an order of their own answer false to a header click. For the norms, sorting
    // would tear the products away from their group summary.
    EXPECT_FALSE(open(WindowState::Meals)->headerClicked(0));
    EXPECT_FALSE(open(WindowState::Norms, data.kids)->headerClicked(0));
}

// Texts sort without letter case and with "ё" as "е", numbers by their value, dates by day; equal keys
// keep their order both ways.
TEST(ReferenceSortTest, EachKindOfColumnSortsByItsKey)
{
    // The expected order is given as keys and not as texts, which makes rows with equal texts
    // distinguishable.
    struct Case {
        ListSort::KeyKind kind;
        QStringList cells;
        bool descending;
        QList<qint64> order; // the rows' keys, 1 for the first cell
    };
    // In the number cases "9,5" and "9.5" are the same value, and the empty cell falls between -1
    // and 9,5. The equal pair stays 2, 5 in both directions, so descending is not simply the
    // ascending result read backwards. In the date case 31.12.2025 comes first although its text
    // is the largest.
    const Case cases[] = {
        { ListSort::Text, { s("ёж"), s("Еда"), s("яма"), s("еда") }, false, { 2, 4, 1, 3 } },
        { ListSort::Text, { s("ёж"), s("Еда"), s("яма"), s("еда") }, true, { 3, 1, 2, 4 } },
        { ListSort::Number, { s("10"), s("9,5"), s(""), s("-1"), s("9.5") }, false, { 4, 3, 2, 5, 1 } },
        { ListSort::Number, { s("10"), s("9,5"), s(""), s("-1"), s("9.5") }, true, { 1, 2, 5, 3, 4 } },
        { ListSort::Date, { s("02.01.2026"), s("31.12.2025"), s("01.02.2026") }, false, { 2, 1, 3 } },
    };
    for (const Case& c : cases) {
        ColumnSpec spec;
        spec.sortKind = c.kind;
        ReferenceRowModel model;
        model.setColumns({ spec });
        QList<ReferenceRowModel::Row> rows;
        for (qsizetype i = 0; i < c.cells.size(); ++i) {
            ReferenceRowModel::Row r;
            r.cells = { c.cells[i] };
            // The key is the original position counted from 1, so the keys read after sorting show
            // directly where each row went.
            r.key = i + 1;
            rows << r;
        }
        model.setRows(rows);
        model.sortBy(0, c.descending);
        QList<qint64> order;
        for (int r = 0; r < model.rowCount(); ++r)
            order << model.row(r).key;
        EXPECT_EQ(order, c.order) << c.cells.join(u' ').toStdString() << (c.descending ? " descending" : "");
    }
}

// Follows a click from the main list to the detail list for four books. A detail list is filled
// only by fillDetail(), so each block makes that call before reading detailModel().
TEST_F(ReferenceListTest, DetailListsOfProductsOutputsAndRecipeLines)
{
    auto vitamins = open(WindowState::VitaminContents, data.vegetables);
    EXPECT_EQ(vitamins->fillDetail(0), ReferenceList::DetailResult::Filled);
    EXPECT_EQ(column(vitamins->detailModel(), 0), QStringList { s("Витамин C (C)") });
    // Filling the detail also marks the clicked row in the main list; the row that was not clicked
    // keeps the default colour.
    EXPECT_EQ(vitamins->mainModel().index(0, 0).data(ReferenceRowModel::ColourRole).toInt(),
        int(ReferenceRowModel::Colour::Red));
    EXPECT_EQ(vitamins->mainModel().index(1, 0).data(ReferenceRowModel::ColourRole).toInt(),
        int(ReferenceRowModel::Colour::Default));

    auto replacements = open(WindowState::Substitutions, data.vegetables);
    EXPECT_EQ(replacements->fillDetail(0), ReferenceList::DetailResult::Filled);
    EXPECT_EQ(column(replacements->detailModel(), 0), QStringList { s("Морковь") });

    auto outputs = open(WindowState::Outputs, data.soups);
    // The row is looked up by key because the borsch is not the first row of this list.
    const int borsch = outputs->mainModel().rowOfKey(data.borsch);
    EXPECT_EQ(outputs->fillDetail(borsch), ReferenceList::DetailResult::Filled);
    // Grouped under the menu types; the retired type of eaters is left out.
    EXPECT_EQ(column(outputs->detailModel(), 0), QStringList({ s("Диета"), s("Сотр"), s("Основное"), s("Д37") }));
    // The rows naming a menu type have no output of their own, hence the empty texts. An output
    // may be a pair such as "200/150", so the column is text and not a number.
    EXPECT_EQ(column(outputs->detailModel(), 1), QStringList({ QString(), s("250"), QString(), s("200/150") }));

    auto recipes = open(WindowState::Recipes, data.soups);
    EXPECT_EQ(recipes->fillDetail(recipes->mainModel().rowOfKey(data.borsch)), ReferenceList::DetailResult::Filled);
    EXPECT_EQ(column(recipes->detailModel(), 1),
        QStringList(
            { s("Картофель"), s("Морковь"), s("Бульон №12 (5):"), s("      >Морковь"), s("Подавать горячим") }));
    // The first column tells the kinds of lines apart: "или" marks a variant of the line above,
    // the wider blank belongs to the line of the nested card, and the comment comes last.
    EXPECT_EQ(column(recipes->detailModel(), 0), QStringList({ s(" "), s("или"), s(" "), s("   "), s("Комментарий") }));
    // The nested card's line is scaled to the 50 g of it in the borsch.
    EXPECT_EQ(column(recipes->detailModel(), 2)[3], s("20"));
}

TEST_F(ReferenceListTest, RecipeLinesWithoutProductsAskToFillTheBookFirst)
{
    // Emptying the products leaves the dishes in place, so the main list still has a row 0 to
    // click while its lines have no product to name.
    ASSERT_TRUE(Sql::execute(*db, s("DELETE FROM products")));
    auto recipes = open(WindowState::Recipes, data.soups);
    EXPECT_EQ(recipes->fillDetail(0), ReferenceList::DetailResult::NoProducts);
}

} // namespace
