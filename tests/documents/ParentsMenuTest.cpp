// The day menu for parents with its calculation: a person of one type costs what the day's menu-requirement
// forms say one eater of that type costs, dish by dish adding up to it.
#include "documents/ParentsMenu.h"

#include "documents/DocumentLayout.h"
#include "documents/DocumentLines.h"
#include "menureq/MenuReqMoney.h"
#include "menureq/MenuReqPrintData.h"
#include "money/Money.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "sql/Database.h"
#include "sql/PriceMethod.h"
#include "sql/Sql.h"
#include "support/ReferenceData.h"
#include "support/StandardDatabase.h"
#include "support/StandardDay.h"
#include "support/TestEnvironment.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QDate Day(2026, 12, 2);

// What the parents' menu of `dayMenu` prints under each type of eaters (by the text after "Тип
// довольствующихся: "): the prices of its dishes and its "Итого за день", in kopecks.
struct PrintedType {
    qint64 dishes = 0;
    qint64 total = -1;
};
QMap<QString, PrintedType> PrintedParentsMenu(TestEnvironment& env, qint64 dayMenu, PriceMethod method)
{
    Database& db = *env.session().db();
    const auto lines = Documents::ReadLines(env.session(),
        Documents::LayoutOf(WindowState::DayMenus, Documents::CurrencyShortName(db)), dayMenu, { method, Day });
    EXPECT_TRUE(lines);
    const QString path
        = PrintDayMenuForParents(env.session(), dayMenu, Day, lines ? lines->rows : QList<QStringList>(), true);
    const auto book = sheets::readXlsx(path);
    EXPECT_TRUE(book) << path.toStdString();
    QMap<QString, PrintedType> printed;
    if (!book)
        return printed;
    const sheets::Worksheet& sheet = book->sheet(0);
    const QString typeCaption = u"Тип довольствующихся: "_s;
    QString type;
    bool inTable = false;
    for (int row = 1; row <= sheet.lastRow(); ++row) {
        const QString first = sheet.text(row, 1);
        if (first.startsWith(typeCaption)) {
            type = first.mid(typeCaption.size());
            inTable = false;
        } else if (first == u"Прием пищи"_s) {
            inTable = true;
        } else if (first == u"Итого за день"_s) {
            printed[type].total = Kopecks::ofSum(sheet.value(row, 4).toDouble()).count();
            inTable = false;
        } else if (inTable) {
            printed[type].dishes += Kopecks::ofSum(sheet.value(row, 4).toDouble()).count();
        }
    }
    return printed;
}

// The cost of one eater of each type of the day's forms (0504202 and the others), by short name.
QMap<QString, qint64> FormsCosts(TestEnvironment& env, const MenuReqPrintRequest& day)
{
    Database& db = *env.session().db();
    QMap<QString, qint64> costs;
    const auto types = menureqprint::EaterTypes(db, day.dayMenuId);
    EXPECT_TRUE(types);
    for (const menureqprint::EaterType& type : types.value_or(std::vector<menureqprint::EaterType>())) {
        const auto cost = MenuReqPrintCost(env.session(), day.dayMenuId, type.id, day.menuReqId, 0);
        EXPECT_TRUE(cost);
        const auto name = Sql::firstRow(db, u"SELECT shname FROM type_eating WHERE id = ?"_s, { type.id });
        costs[name.row ? name.row->value(0).toString() : QString()]
            = menureqprint::EaterTypeMoneyOf(cost.value_or(0), type.eaters).perEater.count();
    }
    return costs;
}

void ExpectTheFormsCosts(TestEnvironment& env, const MenuReqPrintRequest& day, PriceMethod method)
{
    const QMap<QString, qint64> forms = FormsCosts(env, day);
    const QMap<QString, PrintedType> printed = PrintedParentsMenu(env, day.dayMenuId, method);
    ASSERT_EQ(forms.size(), 2);
    ASSERT_EQ(printed.size(), 2);
    for (auto it = printed.cbegin(); it != printed.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        qint64 expected = -1;
        for (auto f = forms.cbegin(); f != forms.cend(); ++f)
            if (it.key().startsWith(f.key()))
                expected = f.value();
        EXPECT_GT(expected, 100 * 100);
        EXPECT_EQ(it.value().total, expected);
        EXPECT_EQ(it.value().dishes, expected);
    }
}

class ParentsMenuTest : public ::testing::Test {
protected:
    void SetUp() override { db = &OpenStandardDatabase(env); }
    TestEnvironment env;
    Database* db = nullptr;
};

// Priced at the lots, which cost less than the latest delivery price says; six products never come, priced
// by no form.
TEST_F(ParentsMenuTest, AtTheLotsAPersonCostsWhatTheMenuRequirementSays)
{
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE INF SET VestSkl = -1"_s));
    const auto day = MakeStandardDay(env, TwoDietDay(), Day);
    ASSERT_TRUE(day);
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE day_menu SET filtr = ? WHERE id = ?"_s,
        { PriceMethodItem(PriceMethod::LastDelivery, true), day->dayMenuId }));
    ASSERT_EQ(ReadDayMenuPriceMethod(*db, day->dayMenuId), PriceMethod::LastDelivery);
    DeliverStandardDay(env, *day, Day, 6);
    ExpectTheFormsCosts(env, *day, PriceMethod::LastDelivery);
}

// Without store accounting, at the products' planned prices and at the cards' planned costs.
TEST_F(ParentsMenuTest, AtPlannedPricesAPersonCostsWhatTheMenuRequirementSays)
{
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE INF SET VestSkl = 0"_s));
    const auto day = MakeStandardDay(env, TwoDietDay(), Day);
    ASSERT_TRUE(day);
    ASSERT_EQ(ReadDayMenuPriceMethod(*db, day->dayMenuId), PriceMethod::PlannedProducts);
    ExpectTheFormsCosts(env, *day, PriceMethod::PlannedProducts);

    // Cards of their own costs: the standard ones have none.
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE card_recipes SET cost = 40 + id % 7"_s));
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE day_menu SET filtr = ? WHERE id = ?"_s,
        { PriceMethodItem(PriceMethod::PlannedCards, false), day->dayMenuId }));
    ExpectTheFormsCosts(env, *day, PriceMethod::PlannedCards);
}

// The price of each dish of the parents' menu of `dayMenu` under the type whose caption names `type`, in
// kopecks, by the dish's name without its card's number.
QMap<QString, qint64> PrintedPrices(TestEnvironment& env, qint64 dayMenu, const QString& type)
{
    Database& db = *env.session().db();
    const auto lines = Documents::ReadLines(env.session(),
        Documents::LayoutOf(WindowState::DayMenus, Documents::CurrencyShortName(db)), dayMenu,
        { PriceMethod::LastDelivery, Day });
    EXPECT_TRUE(lines);
    const auto book = sheets::readXlsx(
        PrintDayMenuForParents(env.session(), dayMenu, Day, lines ? lines->rows : QList<QStringList>(), true));
    EXPECT_TRUE(book);
    QMap<QString, qint64> prices;
    if (!book)
        return prices;
    const sheets::Worksheet& sheet = book->sheet(0);
    bool ofType = false;
    for (int row = 1; row <= sheet.lastRow(); ++row) {
        const QString first = sheet.text(row, 1);
        if (first.startsWith(u"Тип довольствующихся: "_s))
            ofType = first.contains(type);
        else if (ofType && !sheet.text(row, 2).isEmpty() && first != u"Прием пищи"_s)
            prices.insert(
                sheet.text(row, 2).section(u" №"_s, 0, 0), Kopecks::ofSum(sheet.value(row, 4).toDouble()).count());
    }
    return prices;
}

// Two of the standard diet's dishes of the day served to 50 eaters, the others to 40: each dish costs a
// person what its own portions cost, the cocoa with milk of 40 portions as much as on a day of 40 eaters
// at every dish, not its money spread over 50 (four fifths of it); and a person costs the sum of them, as
// the forms say.
TEST_F(ParentsMenuTest, AtTheLotsADishIsPricedByItsOwnPortions)
{
    const QString cocoa = u"Какао с молоком"_s;
    const QString standard = u"Взрослые ОВД"_s;
    // The day at the lots, with two dishes of the standard diet but the cocoa changed to `more` eaters.
    const auto day = [&](TestEnvironment& e, int more) {
        Database& d = *e.session().db();
        EXPECT_TRUE(Sql::execute(d, u"UPDATE INF SET VestSkl = -1"_s));
        const auto made = MakeStandardDay(
            e, TwoDietDay(), Day, [&](qint64 dayMenu) { ServeTwoDishesTo(e, dayMenu, standard, more, cocoa); });
        EXPECT_TRUE(made);
        if (!made)
            return made;
        EXPECT_TRUE(Sql::execute(d, u"UPDATE day_menu SET filtr = ? WHERE id = ?"_s,
            { PriceMethodItem(PriceMethod::LastDelivery, true), made->dayMenuId }));
        DeliverStandardDay(e, *made, Day, 0);
        // One price a product, whichever lot the type's issue takes: what the more eaters of two dishes take
        // of the earlier lots moves no price of the cocoa's.
        EXPECT_TRUE(
            Sql::execute(d, u"UPDATE storage SET cost = (SELECT plpris FROM products p WHERE p.id = id_product)"_s));
        return made;
    };
    TestEnvironment plainEnv;
    OpenStandardDatabase(plainEnv);
    const auto plain = day(plainEnv, 40);
    const auto mixed = day(env, 50);
    ASSERT_TRUE(plain && mixed);
    const auto eaters = menureqprint::EaterTypes(*db, mixed->dayMenuId);
    ASSERT_TRUE(eaters);
    ASSERT_EQ(eaters->size(), 2U);
    // The forms count the most eaters of the type at one dish.
    EXPECT_EQ(eaters->front().eaters, 50);

    const QMap<QString, qint64> plainPrices = PrintedPrices(plainEnv, plain->dayMenuId, standard);
    const QMap<QString, qint64> mixedPrices = PrintedPrices(env, mixed->dayMenuId, standard);
    ASSERT_TRUE(plainPrices.contains(cocoa));
    ASSERT_TRUE(mixedPrices.contains(cocoa));
    EXPECT_GT(plainPrices.value(cocoa), 0);
    EXPECT_EQ(mixedPrices.value(cocoa), plainPrices.value(cocoa));
    ExpectTheFormsCosts(env, *mixed, PriceMethod::LastDelivery);
}

} // namespace
