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
