#include "MenuReqStandardDays.h"
#include "common/Rounding.h"
#include "menureq/MenuReqExpense.h"
#include "menureq/MenuReqIssueDocuments.h"
#include "menureq/MenuReqMoney.h"
#include "menureq/MenuReqPrintData.h"
#include "menureq/MenuReqPrintNumbered.h"
#include "menureq/MenuReqPrintOkud.h"
#include "menureq/MenuRequirement.h"
#include "money/Money.h"
#include "posting/DocumentExecution.h"
#include "printing/ReportConvention.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "sql/MenuTypeComposition.h"
#include "sql/PriceMethod.h"

using namespace Qt::StringLiterals;

namespace {

// Each type's cost of one eater (`costs`, in the order of `types`) and the cost of all eaters, on the
// numbered form, 0504202 and the form by products of the day's menu-requirement.
void ExpectEveryFormPricesATypeAlike(TestEnvironment& env, const MenuReqPrintRequest& day,
    const std::vector<menureqprint::EaterType>& types, const std::vector<double>& costs)
{
    MenuReqPrintRequest request = day;
    request.costPerEater = [&](qint64 type) {
        for (size_t i = 0; i < types.size(); ++i)
            if (types.at(i).id == type)
                return costs.at(i);
        return 0.0;
    };
    auto numbered = sheets::readXlsx(ReportTemplatePath(env.session().folder, u"Меню-требование№299"_s));
    ASSERT_TRUE(numbered);
    ASSERT_TRUE(FillMenuReqNumbered(env.session(), *numbered, request, {}));
    sheets::Workbook okud;
    ASSERT_TRUE(FillMenuReq0504202(env.session(), okud, request, {}));
    auto byProducts = sheets::readXlsx(ReportTemplatePath(env.session().folder, u"Меню-требованиеПродукты"_s));
    ASSERT_TRUE(byProducts);
    ASSERT_TRUE(FillMenuReqByProducts(env.session(), *byProducts, request, {}));

    const struct {
        const char* name;
        const sheets::Worksheet& sheet;
        int firstRow, rowStep, firstColumn, columnStep;
        int totalRow, totalColumn;
    } forms[] = {
        { "numbered", numbered->sheet(0), 7, 1, 17, 0, 9, 17 },
        { "0504202", okud.sheet(0), 9, 1, 14, 0, 11, 14 },
        { "by products", byProducts->sheet(0), 11, 0, 6, 2, 14, 10 },
    };
    Kopecks all;
    for (size_t i = 0; i < types.size(); ++i)
        all += menureqprint::EaterTypeMoneyOf(costs.at(i), types.at(i).eaters).all;
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        for (size_t i = 0; i < types.size(); ++i) {
            const int k = static_cast<int>(i);
            const int row = form.firstRow + k * form.rowStep, column = form.firstColumn + k * form.columnStep;
            EXPECT_DOUBLE_EQ(form.sheet.value(row, column).toDouble(), Kopecks::ofSum(costs.at(i)).value());
            EXPECT_EQ(form.sheet.format(row, column).numberFormat, MoneyFormat);
        }
        EXPECT_DOUBLE_EQ(form.sheet.value(form.totalRow, form.totalColumn).toDouble(), all.value());
    }
}

// The day's money each form that prints one prints, in kopecks, as the menu-requirement window prints it: the
// request it makes, the same print functions; -1 where a form shows none.
std::vector<std::pair<const char*, qint64>> PrintedDaysMoney(TestEnvironment& env, const MenuReqPrintRequest& window)
{
    Session& session = env.session();
    // The first cell of `caption` (from column `from` on), or (0, 0).
    const auto find = [](const sheets::Worksheet& sheet, const QString& caption, int from) {
        for (int r = 1; r <= sheet.lastRow(); ++r)
            for (int c = from; c <= sheet.lastColumn(); ++c)
                if (sheet.text(r, c).trimmed() == caption)
                    return std::pair { r, c };
        return std::pair { 0, 0 };
    };
    const auto money = [](const sheets::Worksheet& sheet, int row, int column) {
        const QVariant v = sheet.value(row, column);
        return row > 0 && v.canConvert<double>() && !v.toString().isEmpty() ? Kopecks::ofSum(v.toDouble()).count()
                                                                            : qint64(-1);
    };
    std::vector<std::pair<const char*, qint64>> printed;
    const auto read
        = [&](const char* name, const QString& path, const std::function<qint64(const sheets::Worksheet&)>& at) {
              const auto book = sheets::readXlsx(path);
              EXPECT_TRUE(book) << name;
              printed.emplace_back(name, book ? at(book->sheet(0)) : qint64(-1));
          };
    read("by products", PrintMenuReqByProducts(session, window), [&](const sheets::Worksheet& sheet) {
        // The total block of the eaters: its caption, its money of all eaters eight rows under it.
        const auto [row, column] = find(sheet, u"Всего"_s, 1);
        return money(sheet, row + 8, column);
    });
    read("0504202", PrintMenuReq0504202(session, window), [&](const sheets::Worksheet& sheet) {
        return money(sheet, find(sheet, menureqprint::TotalOfAllEaters, 1).first, 14);
    });
    read("numbered", PrintMenuReqNumbered(session, window), [&](const sheets::Worksheet& sheet) {
        return money(sheet, find(sheet, menureqprint::TotalOfAllEaters, 1).first, 17);
    });
    read("day menu", PrintIssueDocument(session, IssueDocument::DayMenu, window, true, false),
        [&](const sheets::Worksheet& sheet) { return money(sheet, find(sheet, u"Итого"_s, 1).first, 9); });
    read("requirement", PrintIssueDocument(session, IssueDocument::Requirement, window, true, false),
        [&](const sheets::Worksheet& sheet) {
            // Its products add up to its total.
            const int total = find(sheet, u"Итого"_s, 1).first;
            qint64 products = 0;
            for (int r = 6; r < total; ++r)
                products += money(sheet, r, 7);
            EXPECT_EQ(products, money(sheet, total, 7));
            return money(sheet, total, 7);
        });
    return printed;
}

// The money of each dish at each meal, by their names, in kopecks.
using DishesMoney = std::map<std::pair<QString, QString>, qint64>;

qint64 DayOf(const DishesMoney& dishes)
{
    qint64 day = 0;
    for (const auto& [dish, money] : dishes)
        day += money;
    return day;
}

// The dish lines of saved menu-requirement `menuReq` (each meal, dish, output and type of eaters) with the names of
// their meal and dish and their eaters at the meal: `everyRow` counts every row of eaters as entered, otherwise
// those with eaters.
void ForEachDishLine(Database& db, qint64 dayMenu, qint64 menuReq, bool everyRow,
    const std::function<void(const QSqlQuery&, const std::pair<QString, QString>&, double)>& line)
{
    EXPECT_TRUE(Sql::forEachRow(db,
        u"SELECT l.m, l.c, l.t, l.output, (SELECT total(q.quantity) FROM quantity_eating q JOIN day_menu_point p "
        u"ON p.id = q.id_day_menu_point WHERE p.id_day_menu = ? AND p.id_eating = l.m AND p.id_card_recipe = l.c "
        u"AND q.id_type_eating = l.t AND (? OR q.quantity > 0)), (SELECT ename FROM eating WHERE id = l.m), "
        u"(SELECT cname FROM card_recipes WHERE id = l.c) FROM (SELECT DISTINCT id_eating AS m, id_card AS c, "
        u"id_type_eating AS t, output FROM menutr_point WHERE IDM = ?) l"_s,
        { dayMenu, everyRow, menuReq }, [&](const QSqlQuery& q) {
            line(q, { q.value(5).toString().simplified(), q.value(6).toString().simplified() }, q.value(4).toDouble());
        }));
}

// What each dish line of saved menu-requirement `menuReq` costs for its own eaters at the cards' planned costs,
// read from the day menu and the lines as they are stored: its eaters at its meal (every row) times its output
// times the card's cost of 100 g, to the kopeck, added by dish.
DishesMoney CardsMoney(Database& db, qint64 dayMenu, qint64 menuReq)
{
    DishesMoney money;
    ForEachDishLine(db, dayMenu, menuReq, true, [&](const QSqlQuery& dish, const auto& name, double eaters) {
        const auto cost = Sql::firstRow(db, u"SELECT cost FROM card_recipes WHERE id = ?"_s, { dish.value(1) });
        ASSERT_TRUE(cost.row);
        money[name] += Kopecks::ofSum(eaters * dish.value(3).toDouble() * cost.row->value(0).toDouble() / 100).count();
    });
    return money;
}

// The same at the products' planned prices, seasonal losses off: each dish line of a type at its meal costs its
// eaters there times what one portion of its stored lines costs (grams over the unit's grams times the planned
// price, each line to `digits`), to the kopeck, added by dish.
DishesMoney ProductsMoney(Database& db, qint64 dayMenu, qint64 menuReq, int digits)
{
    DishesMoney money;
    ForEachDishLine(db, dayMenu, menuReq, false, [&](const QSqlQuery& dish, const auto& name, double eaters) {
        double portion = 0;
        EXPECT_TRUE(Sql::forEachRow(db,
            u"SELECT m.kol, p.plpris, e.koef FROM menutr_point m JOIN products p ON p.id = m.id_product "
            u"JOIN ed_izmer e ON e.id = p.id_ed_izmer WHERE m.IDM = ? AND m.id_eating = ? AND m.id_card = ? "
            u"AND m.id_type_eating = ? AND m.output = ? AND e.koef > 0"_s,
            { menuReq, dish.value(0), dish.value(1), dish.value(2), dish.value(3) }, [&](const QSqlQuery& line) {
                portion += Rounding::roundEven(
                    line.value(1).toDouble() / line.value(2).toDouble() * line.value(0).toDouble(), digits);
            }));
        money[name] += Kopecks::ofSum(eaters * Rounding::roundEven(portion, digits)).count();
    });
    return money;
}

// The money of each dish on the day's menu as the window prints it, its caption's sum; each dish's products
// (the rows under its caption) add up to it.
DishesMoney PrintedDishesMoney(TestEnvironment& env, const MenuReqPrintRequest& window)
{
    DishesMoney printed;
    const auto book = sheets::readXlsx(PrintIssueDocument(env.session(), IssueDocument::DayMenu, window, true, false));
    EXPECT_TRUE(book);
    if (!book)
        return printed;
    const sheets::Worksheet& sheet = book->sheet(0);
    const auto kopecks = [&](int row) { return Kopecks::ofSum(sheet.value(row, 9).toDouble()).count(); };
    for (int r = 1; r <= sheet.lastRow(); ++r) {
        if (sheet.text(r, 5).trimmed() != u"пор"_s)
            continue;
        const std::pair<QString, QString> name { sheet.text(r, 1).simplified(), sheet.text(r, 2).simplified() };
        EXPECT_FALSE(printed.contains(name)) << name.second.toStdString();
        printed[name] = kopecks(r);
        qint64 products = 0;
        int p = r + 1;
        for (;
             p <= sheet.lastRow() && sheet.text(p, 5).trimmed() != u"пор"_s && sheet.text(p, 2).trimmed() != u"Итого"_s;
             ++p)
            products += kopecks(p);
        EXPECT_GT(p, r + 1) << name.second.toStdString();
        EXPECT_EQ(products, printed[name]) << name.second.toStdString();
    }
    return printed;
}

// Saves the menu-requirement again with its cost as its window works it out, which the standard day leaves 0.
void SaveTheCostAsTheWindowDoes(TestEnvironment& env, const MenuReqPrintRequest& day)
{
    const auto copy = LoadMenuRequirement(env.session(), day.dayMenuId, day.menuReqId, false);
    ASSERT_TRUE(copy);
    const auto cost = MenuReqCopyCost(env.session(), *env.session().db(), day.dayMenuId, copy->workId, 0);
    ASSERT_TRUE(cost);
    QString refusal;
    ASSERT_TRUE(StoreMenuReqCost(*env.session().db(), day.menuReqId, *cost, refusal)) << refusal.toStdString();
}

} // namespace

// Some dishes of a type go to fewer eaters than the type counts: every form prints the day's money the
// menu-requirement holds (at the lots its saved cost and its executed expense's sum; at the cards' planned costs
// and at the products' planned prices its saved cost, what each dish line costs for its own eaters), not the
// type's eaters times what one eater of every dish costs.
TEST_F(MenuReqStandardDays, WhereADishGoesToFewerEatersEveryFormPrintsTheDaysMoneyItHolds)
{
    for (const PriceMethod method :
        { PriceMethod::PlannedCards, PriceMethod::PlannedProducts, PriceMethod::LastDelivery }) {
        const bool atLots = method == PriceMethod::LastDelivery;
        SCOPED_TRACE(atLots                           ? "at the lots"
                : method == PriceMethod::PlannedCards ? "at the cards' planned costs"
                                                      : "at the products' planned prices");
        TestEnvironment own;
        Database& d = OpenStandardDatabase(own);
        ASSERT_TRUE(Sql::execute(d, u"UPDATE INF SET VestSkl = ?"_s, { atLots ? -1 : 0 }));
        // The products' planned prices with no season's correction, so that the money reads from the lines.
        if (method == PriceMethod::PlannedProducts) {
            ASSERT_TRUE(Sql::execute(d, u"UPDATE INF SET Sezonnost = 0"_s));
        }
        const auto day = MakeStandardDay(own, TwoDietDay(), Day,
            [&](qint64 dayMenu) { ServeTwoDishesTo(own, dayMenu, u"Взрослые ОВД"_s, 25, QString()); });
        ASSERT_TRUE(day);
        const auto types = menureqprint::EaterTypes(d, day->dayMenuId);
        ASSERT_TRUE(types);
        ASSERT_EQ(types->size(), 2U);
        EXPECT_EQ(types->front().eaters, 40);
        const auto stored = [&](const QString& sql, qint64 id) {
            const auto row = Sql::firstRow(d, sql, { id });
            EXPECT_TRUE(row.row);
            return row.row ? Kopecks::ofSum(row.row->value(0).toDouble()).count() : qint64(-2);
        };
        const MenuReqPrintRequest window = MenuReqWindowPrintRequest(own.session(), day->dayMenuId, day->menuReqId, 0);
        qint64 money = 0;
        if (atLots) {
            ASSERT_TRUE(Sql::execute(d, u"UPDATE day_menu SET filtr = ? WHERE id = ?"_s,
                { PriceMethodItem(PriceMethod::LastDelivery, true), day->dayMenuId }));
            DeliverStandardDay(own, *day, Day, 0);
            // The expense issued from the saved lines and executed, which stores the menu-requirement's money.
            std::optional<MenuReqExpenseResult> expense;
            {
                TransactionGuard guard(d);
                expense = RepostMenuReqExpense(own.session(), day->dayMenuId, day->menuReqId, 0);
                ASSERT_TRUE(expense && guard.commit());
            }
            ASSERT_TRUE(expense->notIssued.isEmpty());
            for (int question = 0; question < 2; ++question)
                own.prompt().answer(Prompt::Answer::Yes, u"Выполнить?"_s);
            ASSERT_TRUE(ExecuteDocument(own.session(), { WindowState::Expenses, expense->documentId, true, true, {} }));
            money = stored(u"SELECT STOIM FROM menutr WHERE IDM = ?"_s, day->menuReqId);
            EXPECT_EQ(stored(u"SELECT SUM FROM expence_docum WHERE id = ?"_s, expense->documentId), money);
        } else {
            // Cards of their own costs, so that the money reads from the store alone.
            ASSERT_TRUE(Sql::execute(d, u"UPDATE card_recipes SET cost = 40 + id % 7"_s));
            ASSERT_TRUE(Sql::execute(d, u"UPDATE day_menu SET filtr = ? WHERE id = ?"_s,
                { PriceMethodItem(method, false), day->dayMenuId }));
            SaveTheCostAsTheWindowDoes(own, *day);
            money = stored(u"SELECT STOIM FROM menutr WHERE IDM = ?"_s, day->menuReqId);
            const DishesMoney dishes = method == PriceMethod::PlannedCards
                ? CardsMoney(d, day->dayMenuId, day->menuReqId)
                : ProductsMoney(d, day->dayMenuId, day->menuReqId, own.session().startup.RoundingDigits);
            EXPECT_EQ(DayOf(dishes), money);
            // Each dish of the day's menu costs what its eaters' portions hold.
            DishesMoney printed = PrintedDishesMoney(own, window);
            for (const auto& [dish, held] : dishes) {
                const auto found = printed.find(dish);
                EXPECT_EQ(found == printed.end() ? qint64(-1) : found->second, held)
                    << dish.first.toStdString() << ", " << dish.second.toStdString();
                if (found != printed.end())
                    printed.erase(found);
            }
            EXPECT_TRUE(printed.empty()) << printed.size() << " dishes not held";
        }
        EXPECT_GT(money, 100 * 100);
        // A person of the standard diet eats every dish: its eaters times that are more than the day holds.
        const auto cost = [&](const menureqprint::EaterType& type) {
            return MenuReqPrintCost(own.session(), day->dayMenuId, type.id, day->menuReqId, 0).value_or(0)
                * type.eaters;
        };
        ASSERT_GT(Kopecks::ofSum(cost(types->front()) + cost(types->back())).count(), money + 100);

        for (const auto& [form, printed] : PrintedDaysMoney(own, window))
            EXPECT_EQ(printed, money) << form;
        // The day's menu's dishes add up to its day.
        EXPECT_EQ(DayOf(PrintedDishesMoney(own, window)), money);
    }
}

// The two-diet day of a new user who keeps no store: the day menu made from the plan-menus is priced at the
// products' planned prices, as its editor shows it, and every form prices a person of a type alike, its
// "Всего" the cost of all eaters.
TEST_F(MenuReqStandardDays, WithoutTheStoreTheTwoDietDayIsPricedAtTheProductsPlannedPricesOnEveryForm)
{
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE INF SET VestSkl = 0"_s));
    const auto day = twoDietDay();
    ASSERT_TRUE(day);
    EXPECT_EQ(ReadDayMenuPriceMethod(*db, day->dayMenuId), PriceMethod::PlannedProducts);
    const auto types = menureqprint::EaterTypes(*db, day->dayMenuId);
    ASSERT_TRUE(types);
    ASSERT_EQ(types->size(), 2U);

    // The cards of the standard database have no cost: an eater priced by them costs nothing.
    const auto costOf = [&](qint64 type) {
        return MenuReqPrintCost(env.session(), day->dayMenuId, type, day->menuReqId, 0).value_or(-1);
    };
    std::vector<double> planned;
    for (const menureqprint::EaterType& type : *types) {
        planned.push_back(costOf(type.id));
        EXPECT_GT(planned.back(), 100) << type.id;
    }
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE day_menu SET filtr = ? WHERE id = ?"_s,
        { PriceMethodItem(PriceMethod::PlannedCards, false), day->dayMenuId }));
    for (const menureqprint::EaterType& type : *types)
        EXPECT_LT(costOf(type.id), planned.front()) << type.id;
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE day_menu SET filtr = ? WHERE id = ?"_s,
        { PriceMethodItem(PriceMethod::PlannedProducts, false), day->dayMenuId }));

    ExpectEveryFormPricesATypeAlike(env, *day, *types, planned);

    // The day's menu prints the day's money the menu-requirement holds, its dishes adding up to it.
    SaveTheCostAsTheWindowDoes(env, *day);
    const auto saved = Sql::firstRow(*db, u"SELECT STOIM FROM menutr WHERE IDM = ?"_s, { day->menuReqId });
    ASSERT_TRUE(saved.row);
    const qint64 money = Kopecks::ofSum(saved.row->value(0).toDouble()).count();
    EXPECT_GT(money, 100 * 100);
    const MenuReqPrintRequest window = MenuReqWindowPrintRequest(env.session(), day->dayMenuId, day->menuReqId, 0);
    for (const auto& [form, printed] : PrintedDaysMoney(env, window))
        EXPECT_EQ(printed, money) << form;
    EXPECT_EQ(DayOf(PrintedDishesMoney(env, window)), money);
}

// The two-diet day priced at the store's lots, six of its products never delivered: every form prices a
// person of a type at the type's share of the menu-requirement's money, and the eaters of all types add up
// to that money.
TEST_F(MenuReqStandardDays, AtTheLotsEveryFormPricesAPersonOfATypeAlike)
{
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE INF SET VestSkl = -1"_s));
    const auto day = twoDietDay();
    ASSERT_TRUE(day);
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE day_menu SET filtr = ? WHERE id = ?"_s,
        { PriceMethodItem(PriceMethod::LastDelivery, true), day->dayMenuId }));
    DeliverStandardDay(env, *day, Day, 6);
    const auto types = menureqprint::EaterTypes(*db, day->dayMenuId);
    const auto money
        = ReadMenuReqMoney(*db, { day->dayMenuId, day->menuReqId, false, 0, MenuReqIssueDigits(env.session()) });
    ASSERT_TRUE(types && money);
    std::vector<double> costs;
    Kopecks all;
    for (const menureqprint::EaterType& type : *types) {
        costs.push_back(MenuReqPrintCost(env.session(), day->dayMenuId, type.id, day->menuReqId, 0).value_or(-1));
        EXPECT_GT(costs.back(), 100) << type.id;
        all += menureqprint::EaterTypeMoneyOf(costs.back(), type.eaters).all;
    }
    EXPECT_EQ(all, money->total());
    ExpectEveryFormPricesATypeAlike(env, *day, *types, costs);
}

namespace {

// What a form prints of a day: each type's eaters, cost of one eater and money where it prints them, by the type's
// caption, and the day's eaters and money (-1 where it prints none).
struct DayFigures {
    std::map<QString, double> eaters;
    std::map<QString, qint64> perEater;
    std::map<QString, qint64> money;
    double dayEaters = -1;
    qint64 dayMoney = -1;
};

qint64 KopecksAt(const sheets::Worksheet& sheet, int row, int column)
{
    const QVariant v = sheet.value(row, column);
    return v.isValid() && v.typeId() != QMetaType::QString ? Kopecks::ofSum(v.toDouble()).count() : qint64(-1);
}

// The first row whose cell in `column` reads `caption`, or 0.
int RowOf(const sheets::Worksheet& sheet, int column, const QString& caption)
{
    for (int r = 1; r <= sheet.lastRow(); ++r)
        if (sheet.text(r, column).simplified() == caption)
            return r;
    return 0;
}

// The rows of the types of eaters from `first` to the row of all eaters: each type's caption in `captionColumn`, its
// eaters in `eatersColumn`, its cost of one eater and the day's money in `moneyColumn`; the day's eaters add theirs.
DayFigures TypeRows(const sheets::Worksheet& sheet, int first, int captionColumn, int eatersColumn, int moneyColumn)
{
    DayFigures figures;
    const int total = RowOf(sheet, captionColumn, menureqprint::TotalOfAllEaters);
    EXPECT_GT(total, first);
    figures.dayEaters = 0;
    for (int r = first; r < total; ++r) {
        const QString type = sheet.text(r, captionColumn).simplified();
        figures.eaters[type] = sheet.value(r, eatersColumn).toDouble();
        figures.perEater[type] = KopecksAt(sheet, r, moneyColumn);
        figures.dayEaters += figures.eaters[type];
    }
    figures.dayMoney = KopecksAt(sheet, total, moneyColumn);
    return figures;
}

// The header of the form by products: the blocks of the types (caption in row 6, eaters in row 8, cost of one eater
// in row 11, money in row 14) left of "Всего", whose block holds the day; by dish categories "Всего" alone, the
// day's figures in the column after it.
DayFigures ByProductsHeader(const sheets::Worksheet& sheet)
{
    DayFigures figures;
    int all = 0;
    for (int c = 1; c <= sheet.lastColumn() && all == 0; ++c)
        if (sheet.text(6, c).simplified() == u"Всего"_s)
            all = c;
    EXPECT_GT(all, 0);
    double eaters = 0;
    for (int c = 6; c < all; c += 2) {
        const QString type = sheet.text(6, c).simplified();
        figures.eaters[type] = sheet.value(8, c).toDouble();
        figures.perEater[type] = KopecksAt(sheet, 11, c);
        figures.money[type] = KopecksAt(sheet, 14, c);
        eaters += figures.eaters[type];
    }
    const int day = KopecksAt(sheet, 14, all) >= 0 ? all : all + 1;
    // The eaters of "Всего" are a sum of the types' where there are blocks of them.
    figures.dayEaters = sheet.cell(8, day) && sheet.cell(8, day)->formula ? eaters : sheet.value(8, day).toDouble();
    figures.dayMoney = KopecksAt(sheet, 14, day);
    // The cost of one of all eaters, where the form prints it: the day's money over them.
    if (const qint64 one = KopecksAt(sheet, 11, day); one >= 0)
        figures.perEater[u"Всего"_s] = one;
    return figures;
}

// The eaters of each type of the day as its rows of eaters say, by the type's short name: the most at one row, as
// the standard day has one department.
std::map<QString, double> EatersOfTheDay(Database& db, qint64 dayMenu)
{
    std::map<QString, double> eaters;
    EXPECT_TRUE(Sql::forEachRow(db,
        u"SELECT t.shname, max(q.quantity) FROM quantity_eating q JOIN day_menu_point p ON p.id = q.id_day_menu_point "
        u"JOIN type_eating t ON t.id = q.id_type_eating WHERE p.id_day_menu = ? AND q.quantity > 0 GROUP BY t.id"_s,
        { dayMenu }, [&](const QSqlQuery& q) { eaters[q.value(0).toString().simplified()] = q.value(1).toDouble(); }));
    return eaters;
}

} // namespace

// The two-diet day and a three-type day made from the plan, two dishes of the standard diet to fewer of its eaters,
// priced at the lots and issued, by meals and by dish categories: every form prints the day's money the saved
// menu-requirement and its executed expense hold, each type's eaters counted once for the day (a dish at several meals,
// as the bread is, adds none), and a cost of one eater that times the eaters makes the type's money (to half a kopeck
// an eater).
TEST(MenuReqDayFigures, EveryFormPrintsTheDaysMoneyAndEatersInBothCompositions)
{
    const QList<std::pair<QString, int>> threeTypes { { u"Взрослые ОВД"_s, 40 }, { u"Взрослые ЩД"_s, 20 },
        { u"Взрослые ВБД"_s, 30 } };
    for (const bool byMeals : { true, false }) {
        for (const bool three : { false, true }) {
            SCOPED_TRACE(std::string(byMeals ? "by meals, " : "by dish categories, ")
                + (three ? "the three-type day" : "the two-diet day"));
            TestEnvironment env;
            Database& db = OpenStandardDatabase(env);
            ASSERT_TRUE(Sql::execute(db, u"UPDATE INF SET VestSkl = -1"_s));
            ASSERT_TRUE(Sql::execute(db, u"UPDATE type_menu SET status = ?"_s, { byMeals ? 2 : 1 }));
            // Two dishes go to 25 of the standard diet's 40.
            const auto day = MakeStandardDay(env, three ? PlannedChoices(env, threeTypes, { 2 }) : TwoDietDay(),
                QDate(2026, 12, 2),
                [&](qint64 dayMenu) { ServeTwoDishesTo(env, dayMenu, u"Взрослые ОВД"_s, 25, QString()); });
            ASSERT_TRUE(day);
            ASSERT_TRUE(Sql::execute(db, u"UPDATE day_menu SET filtr = ? WHERE id = ?"_s,
                { PriceMethodItem(PriceMethod::LastDelivery, true), day->dayMenuId }));
            DeliverStandardDay(env, *day, QDate(2026, 12, 2), 0);
            std::optional<MenuReqExpenseResult> expense;
            {
                TransactionGuard guard(db);
                expense = RepostMenuReqExpense(env.session(), day->dayMenuId, day->menuReqId, 0);
                ASSERT_TRUE(expense && guard.commit());
            }
            for (int question = 0; question < 2; ++question)
                env.prompt().answer(Prompt::Answer::Yes, u"Выполнить?"_s);
            ASSERT_TRUE(ExecuteDocument(env.session(), { WindowState::Expenses, expense->documentId, true, true, {} }));
            const auto stored = [&](const QString& sql, qint64 id) {
                const auto row = Sql::firstRow(db, sql, { id });
                EXPECT_TRUE(row.row);
                return row.row ? Kopecks::ofSum(row.row->value(0).toDouble()).count() : qint64(-2);
            };
            const qint64 money = stored(u"SELECT STOIM FROM menutr WHERE IDM = ?"_s, day->menuReqId);
            EXPECT_EQ(stored(u"SELECT SUM FROM expence_docum WHERE id = ?"_s, expense->documentId), money);
            EXPECT_GT(money, 100 * 100);
            const std::map<QString, double> eaters = EatersOfTheDay(db, day->dayMenuId);
            ASSERT_EQ(eaters.size(), three ? 3U : 2U);
            double dayEaters = 0;
            for (const auto& [type, count] : eaters)
                dayEaters += count;
            EXPECT_EQ(dayEaters, three ? 90 : 60);

            MenuReqPrintRequest window = MenuReqWindowPrintRequest(env.session(), day->dayMenuId, day->menuReqId, 0);
            EXPECT_EQ(MenuReqByMeals(window.composition), byMeals);
            std::vector<std::pair<std::string, DayFigures>> forms;
            const auto read = [&](const std::string& name, const QString& path,
                                  const std::function<DayFigures(const sheets::Worksheet&)>& figures) {
                const auto book = sheets::readXlsx(path);
                ASSERT_TRUE(book) << name;
                forms.emplace_back(name, figures(book->sheet(0)));
            };
            for (const bool gross : { false, true }) {
                window.gross = gross;
                const std::string quantities = gross ? " gross" : " net";
                read("by products" + quantities, PrintMenuReqByProducts(env.session(), window), ByProductsHeader);
                read("0504202" + quantities, PrintMenuReq0504202(env.session(), window),
                    [](const sheets::Worksheet& sheet) { return TypeRows(sheet, 9, 2, 9, 14); });
            }
            read("numbered", PrintMenuReqNumbered(env.session(), window),
                [](const sheets::Worksheet& sheet) { return TypeRows(sheet, 7, 3, 9, 17); });
            for (const auto& [name, document, column] : { std::tuple { "day menu", IssueDocument::DayMenu, 9 },
                     { "requirement", IssueDocument::Requirement, 7 } })
                read(name, PrintIssueDocument(env.session(), document, window, true, false),
                    [column](const sheets::Worksheet& sheet) {
                        DayFigures figures;
                        figures.dayMoney = KopecksAt(sheet, RowOf(sheet, 2, u"Итого"_s), column);
                        return figures;
                    });
            read("summary", PrintIssueDocument(env.session(), IssueDocument::Summary, window, false, false),
                [](const sheets::Worksheet& sheet) {
                    DayFigures figures;
                    const int total = RowOf(sheet, 1, u"Итого"_s);
                    int last = 1;
                    while (!sheet.text(5, last + 1).isEmpty())
                        ++last;
                    for (int r = 6; r < total; ++r)
                        figures.eaters[sheet.text(r, 1).simplified()] = sheet.value(r, last).toDouble();
                    figures.dayEaters = sheet.value(total, last).toDouble();
                    return figures;
                });
            ASSERT_EQ(forms.size(), 8U);

            // Each type's money as the window hands it to the forms, by the type's short name: together the day's.
            std::map<QString, qint64> typeMoney { { u"Всего"_s, money } };
            qint64 types = 0;
            ASSERT_TRUE(Sql::forEachRow(db, u"SELECT id, shname FROM type_eating"_s, {}, [&](const QSqlQuery& q) {
                const QString type = q.value(1).toString().simplified();
                if (eaters.count(type)) {
                    typeMoney[type] = Kopecks::ofSum(window.moneyOfType(q.value(0).toLongLong()).value_or(0)).count();
                    types += typeMoney[type];
                }
            }));
            EXPECT_EQ(types, money);
            for (const auto& [name, printed] : forms) {
                SCOPED_TRACE(name);
                if (name != "summary") {
                    EXPECT_EQ(printed.dayMoney, money);
                }
                if (printed.dayEaters >= 0) {
                    EXPECT_EQ(printed.dayEaters, dayEaters);
                }
                for (const auto& [type, count] : printed.eaters)
                    EXPECT_EQ(count, eaters.count(type) ? eaters.at(type) : -1) << type.toStdString();
                for (const auto& [type, all] : printed.money)
                    EXPECT_EQ(all, typeMoney.count(type) ? typeMoney.at(type) : -1) << type.toStdString();
                // A type's cost of one eater times its eaters makes its money, and so does the day's.
                for (const auto& [type, one] : printed.perEater) {
                    const double n = type == u"Всего"_s ? dayEaters : printed.eaters.at(type);
                    const qint64 all = typeMoney.count(type) ? typeMoney.at(type) : -1;
                    EXPECT_LE(std::abs(static_cast<double>(one) * n - static_cast<double>(all)), 0.5 * n)
                        << type.toStdString() << ": " << one << " x " << n << " against " << all;
                }
            }
        }
    }
}
