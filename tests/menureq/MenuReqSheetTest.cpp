// What the menu-requirement window shows of a working copy: the grids and their totals, the product
// list against the stock, and the cost by each price method.
#include "menureq/MenuReqSheet.h"
#include "MenuReqStandardDays.h"
#include "menureq/MenuReqMoney.h"
#include "menureq/MenuRequirement.h"

#include "menureq/MenuReqReplacement.h"

#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/ReferenceData.h"
#include "support/StoreFixture.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <map>

namespace {

// The day of the menu. Receipts and expense documents are dated relative to it with addDays, so a
// test decides whether one falls before or after the menu's day.
const QDate D(2026, 3, 10);

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// A copy of two types of eaters: the dish at breakfast (10 kids, 4 staff) and at lunch (20 kids), a
// soup at lunch (20 kids), and two products named "Картофель".
class MenuReqSheetTest : public ::testing::Test, public StoreFixture {
protected:
    // Builds the rows in dependency order, because each insert returns the id that later ones
    // refer to: the category before the cards, the menu before its points, and the copy before its
    // lines. EXPECT is used because ASSERT returns from the function, which a constructor does not
    // allow.
    MenuReqSheetTest()
    {
        lunch = InsertRow(*db, s("eating"), { { s("ename"), s("Обед") } });
        category = InsertRow(*db, s("type_meal"), { { s("tname"), s("Горячее") } });
        // There is no WHERE, so this reprices every card present at this moment at 40. The soup is
        // inserted afterwards and keeps its own cost of 10, which the card cost sums rely on.
        EXPECT_TRUE(Sql::execute(*db, s("UPDATE card_recipes SET id_type_meal = ?, cost = 40"), { category }));
        soup = InsertRow(*db, s("card_recipes"),
            { { s("cname"), s("Суп") }, { s("number"), 5 }, { s("numrec"), 2 }, { s("id_type_meal"), category },
                { s("cost"), 10 } });
        // Shares its name with the other potato, so tests can tell the two apart only by product
        // id.
        twin = InsertRow(
            *db, s("products"), { { s("pname"), s("Картофель") }, { s("id_ed_izmer"), kg }, { s("rule_okr"), 3 } });
        menu = InsertRow(*db, s("day_menu"),
            { { s("ddate"), Sql::dateValue(D) }, { s("nom"), s("7") }, { s("id_type_menu"), menuType } });
        point(dish, breakfast, { { kids, 10 }, { staff, 4 } });
        point(dish, lunch, { { kids, 20 } });
        point(soup, lunch, { { kids, 20 } });
        // The working copy: its id is IDM1 in the lines, and the MENUTM1 row ties it to the day
        // menu.
        work = InsertRow(*db, s("MENUTR1"), { { s("nk"), 3 } });
        InsertRow(*db, s("MENUTM1"), { { s("IDM1"), work }, { s("ID_day_menu"), menu } });
        addLines();
    }

    // The copy's lines, anew.
    void addLines()
    {
        // Deleting first makes the method repeatable. A test that has multiplied amounts by 0
        // cannot scale them back, so it calls this to start again from the known lines.
        EXPECT_TRUE(Sql::execute(*db, s("DELETE FROM menutr_point1 WHERE IDM1 = ?"), { work }));
        // Amounts are given as gross per eater and for all, then net per eater and for all, then
        // the output. For 10 kids, 150 g each makes 1.5 kg and 120 g net makes 1.2 kg. For 4 staff
        // the same portion makes 0.6 and 0.48 kg.
        line(dish, breakfast, kids, potato, 150, 1.5, 120, 1.2, 100);
        line(dish, breakfast, kids, twin, 10, 0.1, 10, 0.1, 100);
        line(dish, breakfast, staff, potato, 150, 0.6, 120, 0.48, 100);
        line(dish, lunch, kids, potato, 150, 3, 120, 2.4, 100);
        // Eggs are counted in pieces of 50 g, so 25 g for each of 20 kids is 500 g, or 10 pieces.
        line(soup, lunch, kids, egg, 25, 10, 25, 10, 250);
    }

    // Puts one card at one meal of the menu and records a headcount for each type of eaters given.
    // These headcounts feed the card costs and the eaters a replacement sees; they do not change
    // the copy's lines.
    void point(qint64 card, qint64 meal, std::initializer_list<std::pair<qint64, int>> eaters)
    {
        const qint64 p = InsertRow(*db, s("day_menu_point"),
            { { s("id_day_menu"), menu }, { s("id_card_recipe"), card }, { s("id_eating"), meal } });
        for (const auto& [type, n] : eaters)
            InsertRow(*db, s("quantity_eating"),
                { { s("id_day_menu_point"), p }, { s("id_type_eating"), type }, { s("quantity"), n } });
    }

    // Writes the figures as given and derives nothing, so the caller must keep the per-eater
    // amount, the total and the headcount in agreement.
    void line(qint64 card, qint64 meal, qint64 type, qint64 product, double kol, double kolv, double kolN, double kolNv,
        double output)
    {
        InsertRow(*db, s("MENUTR_POINT1"),
            { { s("IDM1"), work }, { s("id_card"), card }, { s("id_eating"), meal }, { s("id_type_eating"), type },
                { s("id_product"), product }, { s("kol"), kol }, { s("kolv"), kolv }, { s("kolN"), kolN },
                { s("kolNv"), kolNv }, { s("output"), output } });
    }

    // Computes the copy's cost straight from the database without a sheet, which gives the tests
    // an independent figure to hold MenuReqSheet::money against.
    std::optional<double> cost(qint64 from) { return MenuReqCopyCost(env.session(), *db, menu, work, from); }

    // The day menu is read here, before any view is asked for. The -1 stands where the stock test
    // passes the copy's own expense document.
    MenuReqSheet sheet()
    {
        MenuReqSheet sh(env.session(), menu, work, -1);
        EXPECT_TRUE(sh.readDayMenu());
        return sh;
    }

    // Flattens a grid row to its texts, including the name column and the total column. An empty
    // cell compares equal to the {} in the expected lists, because Qt treats null and empty
    // strings as equal.
    static QStringList row(const MenuReqGrid& g, int r)
    {
        QStringList out;
        for (int c = 0; c < g.columnCount(); ++c)
            out << g.text(r, c);
        return out;
    }

    qint64 lunch = 0, category = 0, soup = 0, twin = 0, menu = 0, work = 0;
};

TEST_F(MenuReqSheetTest, GridByProductsKeepsProductsOfOneNameApartAndTotalsByHand)
{
    const auto g = sheet().ShowByProducts(QuantityDisplay::Gross);
    ASSERT_TRUE(g);
    // By meals: the dish at breakfast and at lunch has a column under each.
    EXPECT_EQ(row(*g, 0), (QStringList { s(" "), s("Завтрак"), s("Обед"), s("Обед"), s("Итого") }));
    // The soup's heading is built from its name, number 5 and numrec 2.
    EXPECT_EQ(row(*g, 1), (QStringList { s(" "), s("Пюре"), s("Пюре"), s("Суп №5/2"), s("Итого") }));
    // Each product takes two rows, the amount per portion and then the total for all eaters.
    // Breakfast's 300 is 150 for kids plus 150 for staff, and 2,1 is 1.5 + 0.6 kg. The last two
    // rows add up the columns whatever the unit, so 15,2 is 2.2 + 3 kg of potatoes plus 10 eggs.
    const QList<QStringList> expected {
        { s("Картофель"), s("300"), s("150"), {}, s("450") },
        { s("Картофель"), s("2,1"), s("3"), {}, s("5,1") },
        { s("Картофель"), s("10"), {}, {}, s("10") },
        { s("Картофель"), s("0,1"), {}, {}, s("0,1") },
        { s("Яйцо"), {}, {}, s("25"), s("25") },
        { s("Яйцо"), {}, {}, s("10"), s("10") },
        { s("Итого"), s("310"), s("150"), s("25"), s("485") },
        { s("Итого"), s("2,2"), s("3"), s("10"), s("15,2") },
    };
    ASSERT_EQ(g->rowCount(), 2 + expected.size());
    for (int r = 0; r < expected.size(); ++r)
        EXPECT_EQ(row(*g, r + 2), expected[r]) << "row " << r + 2;
    // Two heading rows come first, so the first product starts at row 2 and the next at row 4. The
    // ids are what separate the two rows of the same name.
    EXPECT_EQ(g->rowProduct[2], potato);
    EXPECT_EQ(g->rowProduct[4], twin);
    // The name column and the total column belong to no dish or meal and carry 0.
    EXPECT_EQ(g->columnDish, (QList<qint64> { 0, dish, dish, soup, 0 }));
    EXPECT_EQ(g->columnMeal, (QList<qint64> { 0, breakfast, lunch, lunch, 0 }));
}

TEST_F(MenuReqSheetTest, ByDishCategoriesADishAtTwoMealsShowsTheSumOfBoth)
{
    // This status groups the columns by dish category, so the dish served at two meals gets one
    // column instead of two. It is set before the sheet is built and reads the menu.
    ASSERT_TRUE(Sql::execute(*db, s("UPDATE type_menu SET status = 1")));
    const MenuReqSheet sh = sheet();
    const auto byProducts = sh.ShowByProducts(QuantityDisplay::Both);
    ASSERT_TRUE(byProducts);
    EXPECT_EQ(row(*byProducts, 1), (QStringList { s(" "), s("Пюре"), s("Суп №5/2"), s("Итого") }));
    // Three portions add up here, kids and staff at breakfast and kids at lunch: 3 × 150 = 450
    // gross and 3 × 120 = 360 net.
    EXPECT_EQ(row(*byProducts, 2), (QStringList { s("Картофель"), s("450/360"), {}, s("450/360") }));
    // Net for all eaters is 1.2 + 0.48 + 2.4 = 4.08 kg.
    EXPECT_EQ(row(*byProducts, 3), (QStringList { s("Картофель"), s("5,1/4,08"), {}, s("5,1/4,08") }));

    const auto byTypes = sh.ShowByEaterTypes(potato, false, QuantityDisplay::Gross);
    ASSERT_TRUE(byTypes);
    // Within one type of eaters the two meals are summed as well: 150 + 150 g a portion, and 1.5 +
    // 3 = 4.5 kg in the next row. The soup has no column, as it holds no potato.
    EXPECT_EQ(row(*byTypes, 2), (QStringList { s("Д"), s("300"), s("300") }));
    EXPECT_EQ(row(*byTypes, 3), (QStringList { s("Д"), s("4,5"), s("4,5") }));
    EXPECT_EQ(row(*byTypes, 4), (QStringList { s("П"), s("150"), s("150") }));
}

TEST_F(MenuReqSheetTest, ALineWithoutANetWeightLeavesTheNetPlaceEmpty)
{
    // NULL means the net weight is unknown, which the grid must keep distinct from a net weight of
    // 0 in the cells.
    ASSERT_TRUE(
        Sql::execute(*db, s("UPDATE MENUTR_POINT1 SET kolN = NULL, kolNv = NULL WHERE id_product = ?"), { egg }));
    const MenuReqSheet sh = sheet();
    const auto both = sh.ShowByProducts(QuantityDisplay::Both);
    ASSERT_TRUE(both);
    // The egg rows: the net place empty in its cells, the totals counting it as 0.
    EXPECT_EQ(row(*both, 6), (QStringList { s("Яйцо"), {}, {}, s("25/"), s("25/0") }));
    EXPECT_EQ(row(*both, 7), (QStringList { s("Яйцо"), {}, {}, s("10/"), s("10/0") }));
    // Row 8 is the total per portion, after two heading rows and three products of two rows each.
    // The egg is the soup column's only product, so its missing net weight shows as 0 here.
    EXPECT_EQ(row(*both, 8).at(3), s("25/0"));
    const auto net = sh.ShowByProducts(QuantityDisplay::Net);
    ASSERT_TRUE(net);
    EXPECT_EQ(row(*net, 6), (QStringList { s("Яйцо"), {}, {}, {}, s("0") }));
}

TEST_F(MenuReqSheetTest, ViewsOfOneProduct)
{
    const MenuReqSheet sh = sheet();
    const auto byTypes = sh.ShowByEaterTypes(potato, false, QuantityDisplay::Gross);
    ASSERT_TRUE(byTypes);
    // Rows come in pairs for each type of eaters, per portion and then for all. The totals match
    // the potato's two rows in the grid by products before the twin is added: 300 and 150 g, 2.1
    // and 3 kg.
    const QList<QStringList> expected {
        { s("Д"), s("150"), s("150"), s("300") },
        { s("Д"), s("1,5"), s("3"), s("4,5") },
        { s("П"), s("150"), {}, s("150") },
        { s("П"), s("0,6"), {}, s("0,6") },
        { s("Итого"), s("300"), s("150"), s("450") },
        { s("Итого"), s("2,1"), s("3"), s("5,1") },
    };
    for (int r = 0; r < expected.size(); ++r)
        EXPECT_EQ(row(*byTypes, r + 2), expected[r]) << "row " << r + 2;
    EXPECT_EQ(byTypes->rowEaterType[4], staff);

    // Every dish, those without the product empty and counting 0.
    const auto all = sh.ShowByEaterTypes(potato, true, QuantityDisplay::Gross);
    ASSERT_TRUE(all);
    // Five columns: the names, the dish at breakfast, the dish at lunch, the soup and the total.
    EXPECT_EQ(all->columnCount(), 5);
    EXPECT_EQ(row(*all, 6), (QStringList { s("Итого"), s("300"), s("150"), s("0"), s("450") }));

    // The name is passed with spaces around it, and the expected rows show it trimmed.
    const auto one = sh.ShowDishesWithProduct(kids, s(" Д "), potato, false, QuantityDisplay::Both);
    ASSERT_TRUE(one);
    EXPECT_EQ(row(*one, 2), (QStringList { s("Д"), s("150/120"), s("150/120"), s("300/240") }));
    EXPECT_EQ(row(*one, 3), (QStringList { s("Д"), s("1,5/1,2"), s("3/2,4"), s("4,5/3,6") }));

    // No product chosen and only the dishes with it: no dish column, zero totals.
    const auto none = sh.ShowDishesWithProduct(kids, s("Д"), 0, false, QuantityDisplay::Gross);
    ASSERT_TRUE(none);
    // Only the name column and the total column remain. The rows are still laid out in full, so
    // the total sits at row 4, after two headings and the type's two rows.
    EXPECT_EQ(none->columnCount(), 2);
    EXPECT_EQ(row(*none, 4), (QStringList { s("Итого"), s("0") }));
}

TEST_F(MenuReqSheetTest, CostEachMealOfADishOnceWithItsOwnEaters)
{
    const qint64 r = receipt(D.addDays(-2), true);
    lot(potato, 100, {}, r, 20);
    lot(egg, 100, {}, r, 5);
    lot(twin, 100, {}, receipt(D.addDays(-2), false), 99); // a draft receipt gives no price
    // Each case sets the accounting switch and the menu's filter, which together choose the price
    // method. With accounting on (-1), filter 0 takes delivery prices and 2 takes card costs; with
    // it off (0), filter 1 takes card costs.
    struct Case {
        const char* name;
        int accounting;
        int filter;
        double total;
    };
    // Card costs: breakfast 10 kids and 4 staff of 100 g at 40 per 100 g, lunch 20 kids, soup 20 of 250 g at 10.
    const Case cases[] = {
        { "delivery prices", -1, 0, 5.1 * 20 + 10 * 5 },
        { "card costs with store accounting", -1, 2, 400 + 160 + 800 + 500 },
        { "card costs without store accounting", 0, 1, 1860 },
    };
    // Delivery prices charge the total need: 5.1 kg × 20 + 10 eggs × 5 = 152, the twin adding
    // nothing. Card costs charge eaters × output / 100 × cost, for example 20 × 250 / 100 × 10 =
    // 500 for the soup. The dish's two meals are charged apart, 10 and 4 eaters at breakfast and
    // 20 at lunch.
    for (const Case& c : cases) {
        ASSERT_TRUE(Sql::execute(*db, s("UPDATE INF SET VestSkl = ?"), { c.accounting }));
        ASSERT_TRUE(Sql::execute(*db, s("UPDATE day_menu SET filtr = ?"), { c.filter }));
        const auto total = cost(0);
        ASSERT_TRUE(total) << c.name;
        EXPECT_DOUBLE_EQ(*total, c.total) << c.name;
    }
    // A store without the lots gives no delivery price.
    ASSERT_TRUE(Sql::execute(*db, s("UPDATE INF SET VestSkl = -1")));
    ASSERT_TRUE(Sql::execute(*db, s("UPDATE day_menu SET filtr = 0")));
    // The result must be a present value of 0; an empty optional, which would mean the cost could
    // not be computed, fails this comparison.
    EXPECT_EQ(cost(otherStore), 0.0);
}

// After a cell's card changed some products' amounts, the sheet reads again only those products' rows of
// the grid by products and their money: what it then shows (grid, totals, money, the stock of the product
// list) is what a sheet opened afresh on the copy shows, whatever the display and the grouping.
TEST_F(MenuReqSheetTest, AnEditRecountsItsProductsAsAReopeningShowsThem)
{
    ASSERT_TRUE(Sql::execute(*db, s("UPDATE INF SET VestSkl = -1")));
    ASSERT_TRUE(Sql::execute(*db, s("UPDATE day_menu SET filtr = 0")));
    // Potato 4,5 of the 5,1 needed (the rest priced at the latest delivery), eggs plenty, the twin no price.
    lot(potato, 3, {}, receipt(D.addDays(-3), true), 20);
    lot(potato, 1.5, {}, receipt(D.addDays(-2), true), 24);
    lot(egg, 100, {}, receipt(D.addDays(-2), true), 5);
    lot(twin, 100, {}, receipt(D.addDays(-2), false), 99);
    // Compares the style as well as the text, since refreshed rows must also keep their bold and
    // large cells. The size checks come first because the loops index both grids with the same row
    // and column.
    const auto sameGrid = [](const MenuReqGrid& shown, const MenuReqGrid& reopened, const std::string& name) {
        ASSERT_EQ(shown.rowCount(), reopened.rowCount()) << name;
        ASSERT_EQ(shown.columnCount(), reopened.columnCount()) << name;
        for (int r = 0; r < shown.rowCount(); ++r)
            for (int c = 0; c < shown.columnCount(); ++c) {
                const MenuReqGridCell &a = shown.cells[r][c], &b = reopened.cells[r][c];
                EXPECT_EQ(a.text, b.text) << name << " row " << r << " column " << c;
                EXPECT_EQ(a.bold, b.bold) << name << " row " << r << " column " << c;
                EXPECT_EQ(a.large, b.large) << name << " row " << r << " column " << c;
            }
    };
    // Collects ids with balances in list order, so a comparison also catches a changed order of
    // products. The balances are compared exactly.
    const auto balances = [](const MenuReqSheet& sh) {
        QList<std::pair<qint64, double>> out;
        for (const MenuReqProduct& p : sh.products(ProductFilter::All).value_or(QList<MenuReqProduct> {}))
            out << std::pair { p.id, p.balance };
        return out;
    };
    struct Edit {
        const char* name;
        // Scales the amounts (and the output) of the lines it names.
        const char* where;
        double factor;
        // The products it touches: those of the dish for kids at breakfast (an output's card), or the potato.
        bool dishOutput;
    };
    // The edits build on one another. Potato needs go from 5.1 kg to 8.1 when lunch doubles from 3
    // to 6, then to 8.85 when breakfast for kids grows from 1.5 to 2.25, then to 2.85 when lunch
    // drops to 0. The output clause's last placeholder is bound to 1, so its condition is true and
    // filters nothing.
    const Edit edits[] = {
        { "a product's total in one dish for all eaters", "id_product = ? AND id_card = ? AND id_eating = ?", 2,
            false },
        { "a dish's output for one type of eaters",
            "id_card = ? AND id_eating = ? AND id_type_eating = ? AND ? IS NOT NULL", 1.5, true },
        { "a product's total to nothing", "id_product = ? AND id_card = ? AND id_eating = ?", 0, false },
    };
    for (const bool byCategories : { false, true }) {
        ASSERT_TRUE(Sql::execute(*db, s("UPDATE type_menu SET status = ?"), { byCategories ? 1 : 0 }));
        // The previous grouping ended with the lunch potato at 0, so the lines are written anew
        // before a sheet is opened on them.
        addLines();
        MenuReqSheet sh = sheet();
        ASSERT_TRUE(sh.refreshStock(0));
        // These grids are drawn once and then only refreshed in place. A row left stale by one
        // edit would therefore still be there when the next one is compared.
        std::map<QuantityDisplay, MenuReqGrid> grids;
        for (const auto display : { QuantityDisplay::Gross, QuantityDisplay::Net, QuantityDisplay::Both })
            grids[display] = sh.ShowByProducts(display).value_or(MenuReqGrid {});
        // Reading the money before the first edit gives the sheet figures to recount from, and
        // gives the first comparison its starting value.
        std::optional<double> before = sh.money(0);
        ASSERT_TRUE(before);
        for (const Edit& e : edits) {
            const std::string name = std::string(e.name) + (byCategories ? " by dish categories" : " by meals");
            // The output's products are asked for before the UPDATE, as the set of rows the edit
            // will touch. The other edits change only the potato.
            const auto products = e.dishOutput ? sh.dishProducts(dish, breakfast, kids)
                                               : std::optional<QSet<qint64>>(QSet<qint64> { potato });
            ASSERT_TRUE(products) << name;
            // The order must match the placeholders of the chosen where clause, since these values
            // are appended after the factors and the copy's id.
            const QVariantList keys
                = e.dishOutput ? QVariantList { dish, breakfast, kids, 1 } : QVariantList { potato, dish, lunch };
            // Changing a product's total leaves the dish's output alone, so output is then
            // multiplied by 1.0. Changing the output scales it together with the amounts.
            ASSERT_TRUE(Sql::execute(*db,
                s("UPDATE menutr_point1 SET kol = kol * ?, kolv = kolv * ?, kolN = kolN * ?, kolNv = kolNv * ?, "
                  "output = output * ? WHERE IDM1 = ? AND ")
                    + QString::fromUtf8(e.where),
                QVariantList { e.factor, e.factor, e.factor, e.factor, e.dishOutput ? e.factor : 1.0, work } + keys))
                << name;
            // The sheet is told of the edited products first, then reads the day menu again, and
            // only then are the grids' rows refreshed. Without being told, it has no way to know
            // which of its money figures are out of date.
            sh.linesEdited(*products);
            ASSERT_TRUE(sh.readDayMenu());
            for (auto& [display, grid] : grids)
                ASSERT_TRUE(sh.refreshProductRows(grid, *products)) << name;
            const auto after = sh.money(0);
            ASSERT_TRUE(after) << name;
            // Guards against an empty test: if the edit did not move the money, a stale figure
            // would pass the comparisons below.
            EXPECT_NE(*after, *before) << name << ": the edit moves the money";

            MenuReqSheet reopened = sheet();
            // Taken before the reopened sheet refreshes the stock. That refresh writes ost into
            // the copy's lines, so reading the balances later could hide a stale value in the
            // edited sheet.
            const auto shownStock = balances(sh);
            ASSERT_TRUE(reopened.refreshStock(0));
            EXPECT_EQ(balances(reopened), shownStock) << name;
            for (const auto& [display, grid] : grids)
                sameGrid(grid, reopened.ShowByProducts(display).value_or(MenuReqGrid {}),
                    name + " display " + std::to_string(static_cast<int>(display)));
            const auto whole = cost(0);
            ASSERT_TRUE(whole) << name;
            // Exact equality is intended: the money recounted for a few products must come to the
            // same double as the cost computed whole.
            EXPECT_EQ(*after, *whole) << name;
            EXPECT_EQ(reopened.money(0), whole) << name;
            before = after;
        }
    }
}

// Money past the cap is read whole, not kept by product: an edit of the window's cell (the sheet told which
// products it touched, as the window tells it) that brings the money within the cap, or takes it past, shows
// what a sheet opened afresh on the copy shows.
TEST_F(MenuReqSheetTest, AnEditAcrossTheMoneyCapShowsWhatAReopeningShows)
{
    ASSERT_TRUE(Sql::execute(*db, s("UPDATE INF SET VestSkl = -1")));
    ASSERT_TRUE(Sql::execute(*db, s("UPDATE day_menu SET filtr = 0")));
    // Eggs in stock; the potato short of 5 kg or so, priced at its latest delivery: past the cap.
    lot(potato, 0.1, {}, receipt(D.addDays(-3), true), 99999999999);
    lot(egg, 100, {}, receipt(D.addDays(-2), true), 5);
    MenuReqSheet sh = sheet();
    // This first reading puts the sheet in the state past the cap, from which the first edit must
    // bring it back.
    const auto opened = sh.money(0);
    ASSERT_TRUE(opened);
    ASSERT_GT(*opened, 100000000000.0);
    // Needing 5.1 kg at nearly 100 thousand million a kilogram costs about 5.1e11, past the cap of
    // 1e11. A thousandth of that is about 5.1e8, within it. With no potato left only the eggs
    // remain, 10 × 5 = 50. Each edit starts from the previous one's amounts and crosses the cap.
    const struct {
        const char* name;
        double factor;
        bool pastCap;
    } edits[] = {
        { "the potato cut to a thousandth: within the cap", 0.001, false },
        { "the potato back: past the cap again", 1000, true },
        { "the potato to nothing", 0, false },
    };
    for (const auto& e : edits) {
        ASSERT_TRUE(Sql::execute(*db,
            s("UPDATE menutr_point1 SET kol = kol * ?, kolv = kolv * ?, kolN = kolN * ?, kolNv = kolNv * ? "
              "WHERE IDM1 = ? AND id_product = ?"),
            { e.factor, e.factor, e.factor, e.factor, work, potato }))
            << e.name;
        // Must come before money, so that the potato is counted again from the changed lines.
        sh.linesEdited({ potato });
        const auto shown = sh.money(0);
        const auto whole = cost(0);
        MenuReqSheet reopened = sheet();
        const auto again = reopened.money(0);
        ASSERT_TRUE(shown && whole && again) << e.name;
        // Confirms the edit really landed on the intended side of the cap; otherwise the
        // comparisons would not cover the crossing.
        EXPECT_EQ(*whole > 100000000000.0, e.pastCap) << e.name << ": " << *whole;
        EXPECT_DOUBLE_EQ(*shown, *whole) << e.name;
        EXPECT_DOUBLE_EQ(*again, *whole) << e.name;
    }
}

TEST_F(MenuReqSheetTest, PlannedCardCostsCountADepartmentEnteredTwiceEveryTime)
{
    // The 10 kids at breakfast entered a second time for the same department.
    ASSERT_TRUE(Sql::execute(*db,
        s("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) SELECT id_day_menu_point, "
          "id_type_eating, quantity FROM quantity_eating WHERE id_type_eating = ? AND id_day_menu_point = (SELECT id "
          "FROM day_menu_point WHERE id_card_recipe = ? AND id_eating = ?)"),
        { kids, dish, breakfast }));
    ASSERT_TRUE(Sql::execute(*db, s("UPDATE INF SET VestSkl = -1")));
    ASSERT_TRUE(Sql::execute(*db, s("UPDATE day_menu SET filtr = 2")));
    const auto total = cost(0);
    ASSERT_TRUE(total);
    // The first 800 is the kids' breakfast counted twice, 2 × 10 portions of 100 g at 40 per 100
    // g. Dropping the repeated entry would give 400 there and 1860 in all instead of 2260.
    EXPECT_DOUBLE_EQ(*total, 800 + 160 + 800 + 500);
}

// The potato lot holds 6 kg. The earlier expense takes 0.5, leaving 5.5. Counting the copy's own 5
// would leave 0.5, and counting the later 0.4 would leave 5.1, exactly the need, so either mistake
// changes the expected state.
TEST_F(MenuReqSheetTest, StockAndShortagesLeaveTheCopysOwnExpenseOut)
{
    ASSERT_TRUE(Sql::execute(*db, s("UPDATE INF SET VestSkl = -1")));
    const qint64 r = receipt(D.addDays(-2), true);
    const qint64 potatoLot = lot(potato, 6, {}, r);
    lot(twin, 0.1, {}, r);
    const qint64 own = expenseDocument(D, true);
    expenseLine(own, potatoLot, 5);
    const qint64 other = expenseDocument(D.addDays(-1), true);
    expenseLine(other, potatoLot, 0.5);
    expenseLine(expenseDocument(D.addDays(1), true), potatoLot, 0.4); // later: not counted

    // Built directly rather than through sheet(), because the copy's own expense document has to
    // be named for its lines to be left out of the stock.
    MenuReqSheet sh(env.session(), menu, work, own);
    ASSERT_TRUE(sh.readDayMenu());
    ASSERT_TRUE(sh.refreshStock(0));
    // refreshStock stores the balance in ost on the copy's lines. The potato has several lines, so
    // max reduces them to one value.
    EXPECT_DOUBLE_EQ(
        value(s("SELECT max(ost) FROM menutr_point1 WHERE IDM1 = ? AND id_product = ?"), { work, potato }).toDouble(),
        5.5);
    struct Expect {
        qint64 id;
        StockState state;
        bool coloured;
    };
    const auto check = [&](ProductFilter filter, const QList<Expect>& expected) {
        const auto list = sh.products(filter);
        ASSERT_TRUE(list);
        ASSERT_EQ(list->size(), expected.size()) << static_cast<int>(filter);
        for (int i = 0; i < expected.size(); ++i) {
            EXPECT_EQ((*list)[i].id, expected[i].id);
            EXPECT_EQ((*list)[i].state, expected[i].state);
            EXPECT_EQ((*list)[i].coloured, expected[i].coloured);
        }
    };
    // Potato: 5.5 against 5.1, twin: 0.1 against 0.1, egg: nothing against 10.
    check(ProductFilter::All,
        { { potato, StockState::Enough, false }, { twin, StockState::ExactlyUsed, true },
            { egg, StockState::Short, true } });
    // A product used up exactly is coloured like a shortage but counts as enough: it is missing
    // here and listed by the Enough filter.
    check(ProductFilter::Short, { { egg, StockState::Short, true } });
    check(ProductFilter::Enough, { { potato, StockState::Enough, false }, { twin, StockState::ExactlyUsed, true } });
    // Another store holds none of it.
    ASSERT_TRUE(sh.refreshStock(otherStore));
    EXPECT_EQ(value(s("SELECT max(ost) FROM menutr_point1 WHERE IDM1 = ?"), { work }).toDouble(), 0.0);
}

TEST_F(MenuReqSheetTest, CellInfoOfTheViewByTypes)
{
    ASSERT_TRUE(Sql::execute(*db, s("UPDATE INF SET VestSkl = -1")));
    const MenuReqSheet sh = sheet();
    const auto g = sh.ShowByEaterTypes(potato, false, QuantityDisplay::Gross);
    ASSERT_TRUE(g);
    // Staff, all eaters, the dish at breakfast.
    const MenuReqCellInfo info = sh.cellInfo(*g, 5, 1, potato, 0, s("По типам довольствующихся"));
    // Row 5 is the staff's total row, after two headings and the kids' two rows, and column 1 is
    // the dish at breakfast. The need therefore reads 0.6 kg for 4 eaters, while the output stays
    // per portion.
    EXPECT_EQ(info.product, s("Картофель"));
    EXPECT_EQ(info.group, s("Завтрак"));
    EXPECT_EQ(info.dish, s("Пюре"));
    EXPECT_EQ(info.eaterType, s("П"));
    EXPECT_EQ(info.output, s("100"));
    EXPECT_EQ(info.eaters, s("4"));
    EXPECT_EQ(info.need, s("0,6 кг"));
    EXPECT_TRUE(info.replaceable);
    EXPECT_EQ(info.eaterTypeId, staff);
    EXPECT_EQ(info.mealId, breakfast);
    // An empty cell and a total cell offer no replacement.
    EXPECT_FALSE(sh.cellInfo(*g, 4, 2, potato, 0, {}).replaceable);
    // Row 6 is the first total row and stands for no single type of eaters, so no line can be
    // chosen for replacement: the need reads 0 and the dish a dash.
    const MenuReqCellInfo total = sh.cellInfo(*g, 6, 1, potato, 0, {});
    EXPECT_FALSE(total.replaceable);
    EXPECT_EQ(total.need, s("0"));
    EXPECT_EQ(total.dish, s("-"));
}

struct CopyLine {
    qint64 product;
    double kol, kolv, kolN, kolNv, output;
    // Compares doubles exactly, so a stored amount with a tiny rounding residue makes two lines
    // differ.
    bool operator==(const CopyLine&) const = default;
};

// Lets googletest print the fields when lists of lines differ; it finds this operator because it
// stands in the same namespace as CopyLine.
std::ostream& operator<<(std::ostream& os, const CopyLine& l)
{
    return os << "{" << l.product << "," << l.kol << "," << l.kolv << "," << l.kolN << "," << l.kolNv << "," << l.output
              << "}";
}

class MenuReqReplacementTest : public MenuReqSheetTest {
protected:
    // Names the line to be replaced, with the fixture's dish fixed. Lines of other dishes, meals
    // or types of eaters with the same product are outside the key.
    ReplacedLine key(qint64 meal, qint64 type, qint64 product)
    {
        ReplacedLine l;
        l.workId = work;
        l.dayMenu = menu;
        l.date = D;
        l.product = product;
        l.dish = dish;
        l.meal = meal;
        l.eaterType = type;
        return l;
    }

    // Sorted by product id so that lists can be compared directly. Expected lists must follow the
    // same order, as with the potato before the milk.
    QList<CopyLine> lines(qint64 meal, qint64 type)
    {
        QList<CopyLine> out;
        EXPECT_TRUE(Sql::forEachRow(*db,
            s("SELECT id_product, kol, kolv, kolN, kolNv, output FROM menutr_point1 WHERE IDM1 = ? AND id_card = ? "
              "AND id_eating = ? AND id_type_eating = ? ORDER BY id_product"),
            { work, dish, meal, type }, [&](const QSqlQuery& q) {
                out.append({ q.value(0).toLongLong(), q.value(1).toDouble(), q.value(2).toDouble(),
                    q.value(3).toDouble(), q.value(4).toDouble(), q.value(5).toDouble() });
            }));
        return out;
    }
};

TEST_F(MenuReqReplacementTest, FullReplacementIntoALineTheDishHoldsMergesIntoIt)
{
    MenuReqReplacement r(env.session(), key(breakfast, kids, potato));
    ASSERT_TRUE(r.load());
    EXPECT_DOUBLE_EQ(r.needGross(), 1.5);
    EXPECT_EQ(r.eaters(), 10);
    ReplacementApply apply;
    apply.substitute = twin;
    // The order is gross and net per eater, then gross and net for all. It differs from line(),
    // which pairs each per-eater amount with its total.
    apply.quantities = { 150, 120, 1.5, 1.2 };
    ASSERT_EQ(r.apply(apply), ReplacementOutcome::Applied);
    // The twin's own line grows by the new amounts, 10 + 150 = 160 g and 0.1 + 1.5 = 1.6 kg, and
    // net 10 + 120 = 130 g and 0.1 + 1.2 = 1.3 kg. The potato's line is gone.
    EXPECT_EQ(lines(breakfast, kids), (QList<CopyLine> { { twin, 160, 1.6, 130, 1.3, 100 } }));
    // Other types and meals keep their lines.
    EXPECT_EQ(lines(breakfast, staff), (QList<CopyLine> { { potato, 150, 0.6, 120, 0.48, 100 } }));
    EXPECT_EQ(lines(lunch, kids), (QList<CopyLine> { { potato, 150, 3, 120, 2.4, 100 } }));

    // Into a product the dish does not hold: the line itself changes product.
    MenuReqReplacement toEgg(env.session(), key(lunch, kids, potato));
    ASSERT_TRUE(toEgg.load());
    apply.substitute = egg;
    apply.quantities = { 50, 50, 20, 20 };
    ASSERT_EQ(toEgg.apply(apply), ReplacementOutcome::Applied);
    // The soup at the same meal already holds eggs, but a merge looks only within the dish, so the
    // potato's line becomes an egg line of 50 g for 20 kids, 20 pieces.
    EXPECT_EQ(lines(lunch, kids), (QList<CopyLine> { { egg, 50, 20, 50, 20, 100 } }));
}

// Merged into the line the dish holds, the quantities are stored as their decimal sum: 0.1 and 0.2 make 0.3,
// not the 0.30000000000000004 of binary addition.
TEST_F(MenuReqReplacementTest, AMergedQuantityKeepsNoBinaryResidue)
{
    MenuReqReplacement r(env.session(), key(breakfast, kids, potato));
    ASSERT_TRUE(r.load());
    ReplacementApply apply;
    apply.substitute = twin;
    // The twin's line already holds 0.1, so adding 0.2 is the sum that leaves a residue in binary.
    apply.quantities = { 20, 20, 0.2, 0.2 };
    ASSERT_EQ(r.apply(apply), ReplacementOutcome::Applied);
    const QList<CopyLine> merged = lines(breakfast, kids);
    ASSERT_EQ(merged.size(), 1);
    // EXPECT_EQ rather than EXPECT_DOUBLE_EQ, whose tolerance would accept the residue this test
    // is about.
    EXPECT_EQ(merged.first().kolv, 0.3);
    EXPECT_EQ(merged.first().kolNv, 0.3);
}

TEST_F(MenuReqReplacementTest, PartialReplacementKeepsPartOfTheProduct)
{
    struct Case {
        const char* name;
        double keptGross, keptNet;
        QList<CopyLine> expected;
    };
    // Lunch: 20 kids, potato 3 kg gross, 2.4 kg net; the substitute gets 1 kg and 50 g per eater.
    const Case cases[] = {
        { "half kept", 1.5, 1.2, { { potato, 75, 1.5, 60, 1.2, 100 }, { milk, 50, 1, 50, 1, 100 } } },
        // 0.005 g per eater rounds half to even to nothing: the product's line goes.
        { "almost nothing kept", 0.0001, 0, { { milk, 50, 1, 50, 1, 100 } } },
    };
    for (const Case& c : cases) {
        // Every case must start from the full potato line, as the previous one has left a smaller
        // line or none, and a milk line that would be merged into.
        ASSERT_TRUE(Sql::execute(*db, s("DELETE FROM menutr_point1 WHERE id_eating = ?"), { lunch }));
        line(dish, lunch, kids, potato, 150, 3, 120, 2.4, 100);
        MenuReqReplacement r(env.session(), key(lunch, kids, potato));
        ASSERT_TRUE(r.load());
        ReplacementApply apply;
        apply.substitute = milk;
        apply.quantities = { 50, 50, 1, 1 };
        apply.partial = true;
        apply.keptGross = c.keptGross;
        // The kept amounts are totals in the product's unit, and apply divides them among the
        // eaters: 1.5 kg for 20 kids is 75 g each, and 1.2 kg net is 60 g.
        apply.keptNet = c.keptNet;
        ASSERT_EQ(r.apply(apply), ReplacementOutcome::Applied) << c.name;
        EXPECT_EQ(lines(lunch, kids), c.expected) << c.name;
    }
    // Without eaters a kept quantity per eater cannot be known: nothing is written.
    ASSERT_TRUE(Sql::execute(*db, s("UPDATE quantity_eating SET quantity = 0")));
    // The last case left milk as the only line at this meal, so milk is now the product to
    // replace. Loading succeeds without eaters; only applying a partial replacement needs them.
    MenuReqReplacement r(env.session(), key(lunch, kids, milk));
    ASSERT_TRUE(r.load());
    ReplacementApply apply;
    apply.substitute = egg;
    apply.partial = true;
    apply.keptGross = 0.5;
    EXPECT_EQ(r.apply(apply), ReplacementOutcome::NoEaters);
    EXPECT_EQ(lines(lunch, kids).size(), 1);
}

TEST_F(MenuReqReplacementTest, SourcesOfSubstitutesAndTheirQuantities)
{
    ASSERT_TRUE(Sql::execute(*db, s("UPDATE INF SET VestSkl = -1")));
    // The dish's own recipe row for the potato, which the variant below points to through
    // id_mainCard.
    const qint64 main
        = value(s("SELECT id FROM recipes WHERE id_card_recipes = ? AND id_product = ?"), { dish, potato })
              .toLongLong();
    InsertRow(*db, s("recipes"),
        { { s("id_card_recipes"), dish }, { s("id_product"), twin }, { s("brutto"), 80 }, { s("netto"), 60 },
            { s("isCard"), 0 }, { s("isVariant"), -1 }, { s("id_mainCard"), main }, { s("isComment"), 0 } });
    // The book gives 150 of milk for 100 of potato, so a portion of 150 g becomes 225 g, and 120 g
    // net becomes 180 g.
    InsertRow(*db, s("replace"),
        { { s("id_product"), potato }, { s("id_product_replace"), milk }, { s("pr_weight"), 100 },
            { s("repl_weight"), 150 } });
    const qint64 r1 = receipt(D.addDays(-1), true);
    // Two lots of one product: the stock list must name the egg once, while stockOf adds the lots
    // up to 7.
    lot(egg, 4, {}, r1);
    lot(egg, 3, {}, r1);
    lot(potato, 1, {}, r1);

    MenuReqReplacement r(env.session(), key(breakfast, kids, potato));
    ASSERT_TRUE(r.load());
    const auto ids = [&](SubstituteSource source) {
        QList<qint64> out;
        for (const Substitute& sub : r.substitutes(source).value_or(QList<Substitute> {}))
            out << sub.product;
        return out;
    };
    EXPECT_EQ(ids(SubstituteSource::RecipeVariants), QList<qint64> { twin });
    EXPECT_EQ(ids(SubstituteSource::ReplacementBook), QList<qint64> { milk });
    // Each product with lots once, the replaced one left out.
    EXPECT_EQ(ids(SubstituteSource::Stock), QList<qint64> { egg });
    EXPECT_TRUE(r.available(SubstituteSource::Stock));
    EXPECT_DOUBLE_EQ(r.stockOf(egg), 7);

    struct Case {
        SubstituteSource source;
        qint64 substitute;
        double gross, net, grossAll, netAll;
    };
    // 10 kids at breakfast, potato 150 g gross and 120 g net per eater, dish output 100 g.
    const Case cases[] = {
        { SubstituteSource::RecipeVariants, twin, 80, 60, 0.8, 0.6 },
        { SubstituteSource::ReplacementBook, milk, 225, 180, 2.25, 1.8 },
        // Eggs of 50 g in whole units: 150 g for 10 eaters is 30 pieces.
        { SubstituteSource::Stock, egg, 150, 120, 30, 24 },
    };
    // Totals are per-eater grams × 10 eaters, turned into the substitute's unit: 80 g of the twin
    // makes 0.8 kg, 225 g of milk makes 2.25, and 120 g net of egg is 1200 / 50 = 24 pieces.
    for (const Case& c : cases) {
        const auto q = r.quantities(c.source, c.substitute);
        ASSERT_TRUE(q) << static_cast<int>(c.source);
        EXPECT_DOUBLE_EQ(q->gross, c.gross);
        EXPECT_DOUBLE_EQ(q->net, c.net);
        EXPECT_DOUBLE_EQ(q->grossAll, c.grossAll);
        EXPECT_DOUBLE_EQ(q->netAll, c.netAll);
    }
    EXPECT_FALSE(r.quantities(SubstituteSource::ReplacementBook, egg)) << "no pair in the book";

    // The share of a partial replacement and the remainder, across units.
    EXPECT_DOUBLE_EQ(MenuReqReplacement::substituteShare(2, 1.5, 1000, 1000), 0.5);
    // The part not kept is 2 - 1.5 = 0.5 kg, which is 500 g, or 10 units of 50 g. The next line
    // goes the other way: 10 units of 50 g take 0.5 kg from 2 and leave 1.5.
    EXPECT_DOUBLE_EQ(MenuReqReplacement::substituteShare(2, 1.5, 1000, 50), 10);
    EXPECT_DOUBLE_EQ(MenuReqReplacement::mainRemainder(2, 10, 1000, 50), 1.5);
    // 0.5 kg is 500 g, and among 40 eaters that is 12.5 g each. With no eaters the result is empty
    // rather than a division by zero.
    EXPECT_EQ(MenuReqReplacement::perEater(0.5, 1000, 40), 12.5);
    EXPECT_FALSE(MenuReqReplacement::perEater(0.5, 1000, 0));
}

} // namespace

namespace {

// A wide window widens the grid's columns by its extra width, in twips, only from 15000 on.
TEST(MenuReqLayout, ExtraColumnWidthAndTheColumnsItWidens)
{
    // The cases fit 400 plus one for each whole 39 twips past 15000: 19000 gives 400 + 102. A
    // fractional width is rounded before that, so 15038.6 counts as 15039 and gives 401.
    const struct {
        double window;
        int extra;
    } cases[] = { { 14999, 0 }, { 15000, 400 }, { 15039, 401 }, { 19000, 502 }, { 15038.6, 401 }, { 0, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ(MenuReqExtraColumnWidth(c.window), c.extra) << c.window;
    EXPECT_EQ(MenuReqColumnWidths(4, 0), (QList<int> { 900, 1300, 1300, 1300 }));
    // The extra goes to each column in full and is not shared out: 900 + 502 for the names and
    // 1300 + 502 for each of the others.
    EXPECT_EQ(MenuReqColumnWidths(3, 502), (QList<int> { 1402, 1802, 1802 }));
    EXPECT_TRUE(MenuReqColumnWidths(0, 400).isEmpty());
}

} // namespace

using namespace Qt::StringLiterals;

// The standard diet's 45 eaters and the sparing one's 15 on the plan's second day: the cards' arithmetic leaves
// grams a portion such as 25,0008 of milk, kept at the thousandths of its kilogram's rule (25,001) while 0,375 l
// for 15 is 25 g. Every view shows a portion's grams as the printed forms do, the totals for all eaters as stored.
TEST_F(MenuReqStandardDays, TheGridShowsAPortionsGramsWithoutTheCardsTail)
{
    const auto day = MakeStandardDay(env, { { u"Взрослые ОВД"_s, 2, 45 }, { u"Взрослые ЩД"_s, 2, 15 } }, Day);
    ASSERT_TRUE(day);
    const auto copy = ComputeMenuRequirement(env.session(), day->dayMenuId);
    ASSERT_TRUE(copy);
    MenuReqSheet sheet(env.session(), day->dayMenuId, copy->workId, -1);
    ASSERT_TRUE(sheet.readDayMenu());
    // Looks for the exact line this test depends on, 25.001 g a portion with 0.375 for all. If the
    // day's data stops producing it, the assertion below fails instead of the views passing with
    // nothing to show.
    const auto milk = Sql::firstRow(*db,
        u"SELECT m.id_product, m.id_type_eating FROM menutr_point1 m JOIN products p ON p.id = m.id_product "
        u"JOIN type_eating t ON t.id = m.id_type_eating WHERE m.IDM1 = ? AND p.pname LIKE 'Молоко%' "
        u"AND t.shname = 'Взрослые ЩД' AND m.kol = 25.001 AND m.kolv = 0.375"_s,
        { copy->workId });
    ASSERT_TRUE(milk.row) << "the day no longer holds the milk of the sparing diet at 25,001 g a portion";

    // Matches a number whose decimals end in 999 or 001, such as 25,001, but not 0,375 or 25.
    const QRegularExpression tail(u"\\d,\\d*(999|001)$"_s);
    const auto expectNoTail = [&](const char* view, const std::optional<MenuReqGrid>& grid) {
        ASSERT_TRUE(grid) << view;
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 1; c < grid->columnCount(); ++c)
                EXPECT_FALSE(tail.match(grid->text(r, c)).hasMatch())
                    << view << " " << grid->text(r, 0).toStdString() << ": " << grid->text(r, c).toStdString();
    };
    for (const QuantityDisplay display : { QuantityDisplay::Gross, QuantityDisplay::Net, QuantityDisplay::Both })
        expectNoTail("by products", sheet.ShowByProducts(display));
    QList<qint64> products;
    ASSERT_TRUE(Sql::forEachRow(*db, u"SELECT DISTINCT id_product FROM menutr_point1 WHERE IDM1 = ?"_s,
        { copy->workId }, [&](const QSqlQuery& q) { products << q.value(0).toLongLong(); }));
    // Asks for every dish, including those without the product, so each product of the copy is
    // checked across the whole width of the grid. as_const keeps the loop from detaching the Qt
    // list.
    for (const qint64 product : std::as_const(products))
        expectNoTail("by types", sheet.ShowByEaterTypes(product, true, QuantityDisplay::Gross));

    // The sparing diet's row of the milk: 25 g a portion, 0,375 for its 15 eaters.
    const qint64 type = milk.row->value(1).toLongLong();
    const auto grid = sheet.ShowDishesWithProduct(
        type, u"Взрослые ЩД"_s, milk.row->value(0).toLongLong(), false, QuantityDisplay::Gross);
    ASSERT_TRUE(grid);
    QStringList perPortion, allEaters;
    // Skips the name column and the total column, leaving the dishes. Row 2 holds the portion and
    // row 3 the total for all eaters.
    for (int c = 1; c + 1 < grid->columnCount(); ++c) {
        perPortion << grid->text(2, c);
        allEaters << grid->text(3, c);
    }
    // Milk may be in several dishes of the day, so it is enough that one of the columns shows this
    // portion.
    EXPECT_TRUE(perPortion.contains(u"25"_s)) << perPortion.join(u' ').toStdString();
    EXPECT_TRUE(allEaters.contains(u"0,375"_s)) << allEaters.join(u' ').toStdString();
}
