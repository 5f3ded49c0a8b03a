#include "MenuReqStandardDays.h"
#include "menureq/MenuReqMoney.h"
#include "menureq/MenuReqPrintData.h"
#include "menureq/MenuReqPrintNumbered.h"
#include "menureq/MenuReqPrintOkud.h"
#include "money/Money.h"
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

} // namespace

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
