// The money of a menu-requirement priced at the lots: its window, its saved cost and the cost per eater of
// its forms say what its expense says, to the kopeck, but for what the store could not give.
#include "menureq/MenuReqMoney.h"

#include "common/Prompt.h"
#include "menureq/MenuReqExpense.h"
#include "menureq/MenuReqIssueDocuments.h"
#include "menureq/MenuRequirement.h"
#include "money/Money.h"
#include "posting/DocumentExecution.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sql/Database.h"
#include "sql/PriceMethod.h"
#include "sql/Sql.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

namespace {

const QDate D(2026, 3, 10);

// A menu-requirement priced at the lots: kids 7, staff 4 need potato 2.1 and 1.5 kg, milk 0.28 and 0.2 kg,
// eggs 7 and 5. Potato comes in two lots over two days; the day before the menu brings the latest prices.
struct PricedDay : StoreFixture {
    PricedDay(double earlyPotato, double latePotato, double lateQuantity, double milkQuantity, bool eggs)
    {
        EXPECT_TRUE(Sql::execute(*db, QStringLiteral("UPDATE INF SET VestSkl = -1")));
        menu = dayMenu(D, 7, 4);
        EXPECT_TRUE(Sql::execute(*db, QStringLiteral("UPDATE day_menu SET filtr = 0 WHERE id = ?"), { menu }));
        lot(potato, 1.5, {}, receipt(D.addDays(-3), true), earlyPotato);
        const qint64 late = receipt(D.addDays(-2), true);
        lot(potato, lateQuantity, {}, late, latePotato);
        lot(milk, milkQuantity, {}, late, 58.125);
        if (eggs)
            lot(egg, 100, {}, late, 8.125);
    }

    Kopecks sum(qint64 document)
    {
        return Kopecks::ofSum(
            value(QStringLiteral("SELECT \"SUM\" FROM expence_docum WHERE id = ?"), { document }).toDouble());
    }

    qint64 menu = 0;
};

TEST(MenuReqMoneyTest, TheMenuRequirementSaysWhatItsExpenseSays)
{
    struct Case {
        const char* name;
        double earlyPotato, latePotato, latePotatoQuantity, milkQuantity;
        bool eggs;
        // What the store cannot give, at the latest delivery price: none when everything is issued.
        qint64 shortage;
    };
    const Case cases[] = {
        // Each line to the kopeck adds up to 3 kopecks more than each type's sum rounded once (223.84).
        { "one price, the lines round apart", 27.345, 27.345, 10, 5, true, 0 },
        // The earlier lot goes first at its own price, not at the latest one.
        { "the earlier lot at its own price", 25.005, 27.345, 10, 5, true, 0 },
        // The later lot of 2.1 kg (57.42) gives kids 0.6 kg (16.41) and staff the rest, 1.5 kg: a draft
        // line at 41.02, executed the 41.01 the lot has left.
        { "the line that empties a lot", 27.345, 27.345, 2.1, 5, true, 0 },
        // Milk 0.2 kg of 0.48: kids 0.08 and staff 0.2 kg short at 58.125 (4.65 + 11.63); eggs never
        // delivered carry no price.
        { "a shortage", 27.345, 27.345, 10, 0.2, false, 1628 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PricedDay w(c.earlyPotato, c.latePotato, c.latePotatoQuantity, c.milkQuantity, c.eggs);
        const Kopecks shortage = Kopecks::whole(c.shortage);

        // The window's figure, worked out before the issue, is the one the person saves with.
        const auto copy = ComputeMenuRequirement(w.env.session(), w.menu);
        ASSERT_TRUE(copy);
        const auto shown = MenuReqCopyCost(w.env.session(), *w.db, w.menu, copy->workId, 0);
        ASSERT_TRUE(shown);
        w.env.prompt().answer(Prompt::Answer::Yes, QStringLiteral("Выполнить расход?"));
        MenuReqExpenseRequest request;
        request.dayMenuId = w.menu;
        request.workId = copy->workId;
        request.cost = *shown;
        const auto done = PerformMenuReqExpense(w.env.session(), request);
        ASSERT_TRUE(done && done->performed);
        const Kopecks draft = w.sum(done->documentId);
        EXPECT_EQ(Kopecks::ofSum(*shown).count(), (draft + shortage).count());
        EXPECT_EQ(Kopecks::ofSum(
                      w.value(QStringLiteral("SELECT STOIM FROM menutr WHERE IDM = ?"), { done->menuReqId }).toDouble())
                      .count(),
            (draft + shortage).count());

        // Executed, the expense and the menu-requirement still agree; the forms' eaters x cost per eater
        // add up to the same money.
        ASSERT_TRUE(ExecuteDocument(w.env.session(), { WindowState::Expenses, done->documentId, true, true, {} }));
        const Kopecks posted = w.sum(done->documentId);
        const auto saved = SavedMenuReqCost(*w.db, w.menu, done->menuReqId, 0, MenuReqIssueDigits(w.env.session()));
        ASSERT_TRUE(saved);
        EXPECT_EQ(Kopecks::ofSum(*saved).count(), (posted + shortage).count());
        EXPECT_EQ(Kopecks::ofSum(
                      w.value(QStringLiteral("SELECT STOIM FROM menutr WHERE IDM = ?"), { done->menuReqId }).toDouble())
                      .count(),
            (posted + shortage).count());
        Kopecks forms;
        for (const auto& [type, eaters] : { std::pair { w.kids, 7.0 }, std::pair { w.staff, 4.0 } }) {
            const auto perEater = MenuReqPrintCost(w.env.session(), w.menu, type, done->menuReqId, 0);
            ASSERT_TRUE(perEater);
            forms += Kopecks::ofSum(*perEater * eaters);
        }
        EXPECT_EQ(forms.count(), (posted + shortage).count());
        // The requirement to issue the products: potato, milk, eggs, then its total.
        MenuReqPrintRequest print;
        print.dayMenuId = w.menu;
        print.menuReqId = done->menuReqId;
        print.composition = MenuComposition::ByMeals;
        print.gross = true;
        sheets::Workbook book;
        ASSERT_TRUE(FillIssueDocument(w.env.session(), book, IssueDocument::Requirement, print, true));
        EXPECT_EQ(book.sheet(0).value(9, 2).toString(), QStringLiteral("Итого"));
        EXPECT_EQ(Kopecks::ofSum(book.sheet(0).value(9, 7).toDouble()).count(), (posted + shortage).count());
    }
}

// A re-posting reads the money of its menu-requirements together: each costs what it costs read alone, the
// lots' rule pricing the line that empties a lot two days drew on, and one priced otherwise gets none.
TEST(MenuReqMoneyTest, ManyReadTogetherCostWhatEachCostsAlone)
{
    // The later potato lot of 4 kg gives the first day 2.1 kg, and the second the 1.9 kg left (51.95 of its
    // 109.38, not 1.9 x 27.345 = 51.96) with 1.7 kg short.
    PricedDay w(27.345, 27.345, 4, 5, true);
    const qint64 second = w.dayMenu(D.addDays(1), 7, 4, QStringLiteral("2"));
    ASSERT_TRUE(Sql::execute(*w.db, QStringLiteral("UPDATE day_menu SET filtr = 0 WHERE id = ?"), { second }));
    const qint64 unpriced = w.dayMenu(D.addDays(2), 7, 4, QStringLiteral("3"));
    ASSERT_TRUE(Sql::execute(*w.db, QStringLiteral("UPDATE day_menu SET filtr = ? WHERE id = ?"),
        { PriceMethodItem(PriceMethod::PlannedProducts, true), unpriced }));
    QHash<qint64, MenuReqMoneyRequest> of;
    for (const qint64 menu : { w.menu, second, unpriced }) {
        // The later days go on short of potato.
        if (menu != w.menu)
            w.env.prompt().answer(Prompt::Answer::Yes, QStringLiteral("Выполнить расход?"));
        w.executeMenuRequirement(menu);
        const qint64 saved = w.value(QStringLiteral("SELECT r.IDM FROM menutr r JOIN menutm m ON m.IDM = r.IDM "
                                                    "WHERE m.ID_day_menu = ?"),
                                  { menu })
                                 .toLongLong();
        of.insert(menu, { menu, saved, false, 0, MenuReqIssueDigits(w.env.session()) });
    }
    const QList<MenuReqMoneyRequest> requests { of.value(w.menu), of.value(unpriced), of.value(second) };
    const QList<std::optional<double>> costs = SavedMenuReqCosts(*w.db, requests);
    ASSERT_EQ(costs.size(), 3);
    EXPECT_FALSE(costs[1]);
    for (const qsizetype i : { 0, 2 }) {
        const MenuReqMoneyRequest& r = requests[i];
        const auto alone = SavedMenuReqCost(*w.db, r.dayMenu, r.id, 0, r.defaultDigits);
        ASSERT_TRUE(alone && costs[i]);
        EXPECT_EQ(Kopecks::ofSum(*costs[i]).count(), Kopecks::ofSum(*alone).count());
    }
}

} // namespace
