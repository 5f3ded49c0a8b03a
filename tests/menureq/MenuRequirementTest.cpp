// The menu-requirement of a day menu: built into a working copy, saved, loaded back.
#include "menureq/MenuRequirement.h"
#include "common/ColumnRanges.h"
#include "menureq/MenuReqExpense.h"
#include "menureq/MenuReqMoney.h"
#include "menureq/MenuReqWorkingCopy.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/ReferenceData.h"
#include "support/StoreFixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// Builds, saves and reloads menu-requirements against the fixture's database and checks the stored
// rows by SQL. A day menu goes through ComputeMenuRequirement into a working copy, whose head is
// in menutr1 and whose lines are in menutr_point1, all found by its work id. SaveMenuRequirement
// carries that copy into menutr, menutm and menutr_point and returns the id of the saved head;
// LoadMenuRequirement goes back from such a head to a new copy. A save therefore needs a copy
// built first, and a load needs a saved head.
const QDate D(2026, 3, 10);

// The fields stand in the column order of the SELECT in copyLines, which fills them by position,
// so a change to one needs the same change to the other. The defaulted comparison is exact on the
// doubles: an expected value has to be the rounded result itself, not something near it.
struct Line {
    qint64 product, type;
    double kol, kolN, kolv, kolNv, ost;
    bool operator==(const Line&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the lines of a failed
// comparison; without it a mismatch would show only raw bytes.
std::ostream& operator<<(std::ostream& os, const Line& l)
{
    return os << "{" << l.product << "," << l.type << "," << l.kol << "," << l.kolN << "," << l.kolv << "," << l.kolNv
              << "," << l.ost << "}";
}

class MenuRequirementTest : public ::testing::Test, public StoreFixture {
protected:
    // Sorted by type of eating first and product second, so expected lists are written in that
    // order whatever order the lines were inserted in. A NULL quantity reads as 0 here, and a
    // failed query is reported but still returns the rows gathered so far.
    QList<Line> copyLines(qint64 workId)
    {
        QList<Line> out;
        EXPECT_TRUE(Sql::forEachRow(*db,
            QStringLiteral("SELECT id_product, id_type_eating, kol, kolN, kolv, kolNv, ost FROM menutr_point1 "
                           "WHERE IDM1 = ? ORDER BY id_type_eating, id_product"),
            { workId }, [&](const QSqlQuery& q) {
                out.append({ q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toDouble(),
                    q.value(3).toDouble(), q.value(4).toDouble(), q.value(5).toDouble(), q.value(6).toDouble() });
            }));
        return out;
    }
    // The table name is joined into the text because SQL takes bound parameters only for values.
    qint64 count(const QString& table) { return value(QStringLiteral("SELECT count(*) FROM ") + table).toLongLong(); }
};

TEST_F(MenuRequirementTest, BuildsOneLinePerProductTypeAndMealRoundedByTheProductsRule)
{
    const qint64 r = receipt(D.addDays(-5), true);
    // Potatoes and eggs get stock and milk gets none, so the last field of the milk lines below is
    // 0.
    lot(potato, 10, D.addDays(3), r);
    lot(egg, 7.5, D.addDays(3), r);
    const qint64 menu = dayMenu(D, 10, 4);

    const auto copy = ComputeMenuRequirement(env.session(), menu);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->justBuilt);
    EXPECT_EQ(copy->expenseId, -1);
    EXPECT_EQ(copy->composition, MenuComposition::ByMeals);
    // Potatoes for the kids: 300 g gross by 10 portions is 3 kg, and 240 g net is 2.4 kg. The
    // staff portion is 250/200 of that, so 375 g by 4 gives 1.5 kg. Eggs are counted in pieces: 10
    // portions of 50 g make 10 pieces, and 4 of 62.5 g are 250 g, or 5 pieces. The stock is
    // repeated in full on both types' lines, not shared out between them.
    const QList<Line> expected {
        // kids: 10 portions of 200 g; staff: 4 of 250 g
        { potato, kids, 300, 240, 3, 2.4, 10 }, { milk, kids, 40, 40, 0.4, 0.4, 0 },
        { egg, kids, 50, 50, 10, 10, 8 }, // stock 7.5 pieces rounds half to even in whole units
        { potato, staff, 375, 300, 1.5, 1.2, 10 }, { milk, staff, 50, 50, 0.2, 0.2, 0 },
        { egg, staff, 63, 63, 5, 5, 8 }, // 62.5 g of a product in whole units rounds up
    };
    EXPECT_EQ(copyLines(copy->workId), expected);
    // Counts over all copies, which works only while this copy is the sole one; the second is
    // built further down.
    EXPECT_EQ(
        value(QStringLiteral("SELECT count(*) FROM menutr_point1 WHERE id_eating = ?"), { breakfast }).toInt(), 6);
    EXPECT_EQ(value(QStringLiteral("SELECT nk FROM menutr1 WHERE IDM1 = ?"), { copy->workId }).toInt(), 1);
    EXPECT_EQ(env.prompt().statuses.first(), QStringLiteral("Идет расчет данных для меню-требования..."));

    // Building again for the same day menu adds a copy beside the first instead of replacing it,
    // and nk goes from 1 to 2. Clearing by work id must then remove the second alone: the first
    // keeps its six lines and its head is the one left in menutr1.
    const auto second = ComputeMenuRequirement(env.session(), menu);
    ASSERT_TRUE(second);
    EXPECT_EQ(value(QStringLiteral("SELECT nk FROM menutr1 WHERE IDM1 = ?"), { second->workId }).toInt(), 2);
    ASSERT_TRUE(ClearMenuReqWorkingCopy(*db, second->workId));
    EXPECT_EQ(copyLines(copy->workId).size(), 6);
    EXPECT_EQ(count(QStringLiteral("menutr1")), 1);
}

TEST_F(MenuRequirementTest, AFailingStatementLeavesNoCopy)
{
    const qint64 menu = dayMenu(D, 10, 4);
    // The trigger lets other products through, so the build can fail after the head and some lines
    // are written. RAISE(ABORT) takes back only the failing statement; the empty tables below show
    // that the build undoes its earlier writes too. The product id is put into the text because a
    // trigger body cannot hold bound parameters.
    ASSERT_TRUE(Sql::execute(*db,
        QStringLiteral("CREATE TRIGGER fail_line BEFORE INSERT ON menutr_point1 WHEN NEW.id_product = %1 "
                       "BEGIN SELECT RAISE(ABORT, 'injected'); END")
            .arg(egg)));
    EXPECT_FALSE(ComputeMenuRequirement(env.session(), menu));
    EXPECT_EQ(count(QStringLiteral("menutr1")), 0);
    EXPECT_EQ(count(QStringLiteral("menutm1")), 0);
    EXPECT_EQ(count(QStringLiteral("menutr_point1")), 0);
}

TEST_F(MenuRequirementTest, SavesEveryLineAndKeepsOneApprovedMenuRequirementPerDayMenu)
{
    const qint64 menu = dayMenu(D, 10, 4);
    const auto copy = ComputeMenuRequirement(env.session(), menu);
    ASSERT_TRUE(copy);
    // Two lines of one key, as a menu arranged by dish categories gives: both are kept.
    ASSERT_TRUE(Sql::execute(*db,
        QStringLiteral("INSERT INTO menutr_point1 (id_product, id_type_eating, id_card, kol, kolv, IDM1) "
                       "SELECT id_product, id_type_eating, id_card, 1, 2, IDM1 FROM menutr_point1 WHERE IDM1 = ? "
                       "AND id_product = ? AND id_type_eating = ?"),
        { copy->workId, potato, kids }));
    const qint64 otherExpense = expenseDocument(D, true);
    // A rival for the same day menu: already approved (status -1), with a posted expense of its
    // own, and tied to the menu through the MENUTM row. SQLite ignores case in table names, so
    // this is the menutr queried below.
    const qint64 other = InsertRow(*db, QStringLiteral("MENUTR"),
        { { QStringLiteral("date"), Sql::dateValue(D) }, { QStringLiteral("status"), -1 },
            { QStringLiteral("id_ex"), otherExpense } });
    InsertRow(
        *db, QStringLiteral("MENUTM"), { { QStringLiteral("IDM"), other }, { QStringLiteral("ID_day_menu"), menu } });

    // The request leaves menuReqId unset, which makes the first save create a new head.
    MenuReqSaveRequest save;
    save.dayMenuId = menu;
    save.workId = copy->workId;
    save.cost = 123.5;
    save.approved = true;
    save.updateDayMenu = true;
    save.store = 2;
    save.byMeals = true;
    QString refusal;
    const auto saved = SaveMenuRequirement(*db, save, refusal);
    ASSERT_TRUE(saved);
    // Six built lines and the added one. The count shows that equal keys are not merged, and the
    // sum below, 3 + 2 = 5, that neither quantity is lost.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM menutr_point WHERE IDM = ?"), { *saved }).toInt(), 7);
    EXPECT_EQ(value(QStringLiteral("SELECT sum(kolv) FROM menutr_point WHERE IDM = ? AND id_product = ? AND "
                                   "id_type_eating = ?"),
                  { *saved, potato, kids })
                  .toDouble(),
        5);
    EXPECT_EQ(value(QStringLiteral("SELECT status FROM menutr WHERE IDM = ?"), { *saved }).toInt(), -1);
    // Approving the new menu-requirement takes the approval from the earlier one and also turns
    // that one's expense back to a draft.
    EXPECT_EQ(value(QStringLiteral("SELECT status FROM menutr WHERE IDM = ?"), { other }).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT status FROM expence_docum WHERE id = ?"), { otherExpense }).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT status FROM day_menu WHERE id = ?"), { menu }).toInt(), -1);
    EXPECT_EQ(value(QStringLiteral("SELECT IDSkl FROM menutm WHERE IDM = ?"), { *saved }).toInt(), 2);

    // A second save with the id writes over the same head.
    save.menuReqId = *saved;
    save.cost = 99;
    ASSERT_EQ(SaveMenuRequirement(*db, save, refusal), saved);
    // The rival and the saved one: the second save added no head.
    EXPECT_EQ(count(QStringLiteral("menutr")), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT STOIM FROM menutr WHERE IDM = ?"), { *saved }).toDouble(), 99);
}

// Saved again (as the expense saves the copy after the window did), the lines follow every change of
// the copy made since, however small, and stay as they are when there is none.
TEST_F(MenuRequirementTest, ASecondSaveWritesTheCopysLinesAsTheyStandNow)
{
    // One change made to the copy between two saves of it. The change is a statement template, and
    // the name also serves as the trace text and picks out the case with a line less.
    struct Case {
        const char* what;
        // Run on the copy's lines between the two saves (%1 the copy, %2 and %3 two of its products); none
        // when empty.
        const char* change;
        bool byMeals; // of the second save
    };
    // The reordering case negates the line ids: if two lines had ids 1 and 2, they become -1 and
    // -2, and sorting by id then gives the second before the first. Quantities stay equal, so only
    // a save that heeds the order passes.
    const Case cases[] = {
        { "nothing changed", "", true },
        { "one quantity a thousandth more",
            "UPDATE menutr_point1 SET kolv = kolv + 0.001 WHERE IDMP1 = (SELECT max(IDMP1) FROM menutr_point1 "
            "WHERE IDM1 = %1)",
            true },
        { "an empty quantity", "UPDATE menutr_point1 SET kolNv = NULL WHERE IDM1 = %1 AND id_product = %2", true },
        { "a quantity given as text", "UPDATE menutr_point1 SET output = 'x' WHERE IDM1 = %1 AND id_product = %2",
            true },
        { "a line less",
            "DELETE FROM menutr_point1 WHERE IDMP1 = (SELECT max(IDMP1) FROM menutr_point1 WHERE IDM1 = %1)", true },
        { "two lines in another order",
            "UPDATE menutr_point1 SET IDMP1 = -IDMP1 WHERE IDM1 = %1 AND id_product IN (%2, %3) AND id_type_eating = "
            "(SELECT min(id_type_eating) FROM menutr_point1 WHERE IDM1 = %1)",
            true },
        { "saved without the meals", "", false },
    };
    const qint64 menu = dayMenu(D, 10, 4);
    // quote() keeps NULL, a number and a text apart, where toString would turn NULL into the same
    // empty string as an empty text. Sorting by line id makes the order of the saved lines part of
    // the check.
    const QString savedLines = QStringLiteral(
        "SELECT id_product, id_type_eating, quote(id_eating), id_card, quote(kol), quote(kolv), quote(kolN), "
        "quote(kolNv), quote(output) FROM menutr_point WHERE IDM = ? ORDER BY IDMP");
    // Gives the same nine columns in the same order as savedLines, with the meal replaced by NULL
    // when the second save leaves meals out. In this test the name hides the fixture's copyLines
    // method.
    const QString copyLines = QStringLiteral(
        "SELECT id_product, id_type_eating, quote(CASE WHEN ? THEN id_eating END), id_card, quote(kol), quote(kolv), "
        "quote(kolN), quote(kolNv), quote(output) FROM menutr_point1 WHERE IDM1 = ? ORDER BY IDMP1");
    auto rows = [&](const QString& sql, const QVariantList& params) {
        QStringList out;
        EXPECT_TRUE(Sql::forEachRow(*db, sql, params, [&](const QSqlQuery& q) {
            QStringList values;
            for (int i = 0; i < 9; ++i)
                values << q.value(i).toString();
            out << values.join(QLatin1Char('|'));
        }));
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto copy = ComputeMenuRequirement(env.session(), menu);
        ASSERT_TRUE(copy);
        MenuReqSaveRequest save;
        save.dayMenuId = menu;
        save.workId = copy->workId;
        save.byMeals = true;
        QString refusal;
        const auto saved = SaveMenuRequirement(*db, save, refusal);
        ASSERT_TRUE(saved);
        if (*c.change) {
            // Each arg call fills the lowest marker left: first the copy, then potatoes, then
            // milk. A statement with fewer markers stays as it is and Qt only logs a warning about
            // the spare argument.
            ASSERT_TRUE(Sql::execute(*db, QString::fromUtf8(c.change).arg(copy->workId).arg(potato).arg(milk)));
        }
        save.menuReqId = *saved;
        save.byMeals = c.byMeals;
        ASSERT_EQ(SaveMenuRequirement(*db, save, refusal), saved);
        const QStringList expected = rows(copyLines, { c.byMeals ? 1 : 0, copy->workId });
        // Guards against two empty lists passing as equal, since a failed query gives an empty
        // one.
        EXPECT_EQ(expected.size(), 6 - (QByteArray(c.what) == "a line less" ? 1 : 0));
        EXPECT_EQ(rows(savedLines, { *saved }), expected);
    }
}

TEST_F(MenuRequirementTest, LoadsASavedMenuRequirementWithTheStockBeforeItsOwnExpense)
{
    const qint64 r = receipt(D.addDays(-5), true);
    const qint64 potatoLot = lot(potato, 10, D.addDays(3), r);
    const qint64 menu = dayMenu(D, 10, 4);
    const auto built = ComputeMenuRequirement(env.session(), menu);
    ASSERT_TRUE(built);
    MenuReqSaveRequest save;
    save.dayMenuId = menu;
    save.workId = built->workId;
    save.approved = true;
    QString refusal;
    const auto saved = SaveMenuRequirement(*db, save, refusal);
    ASSERT_TRUE(saved);
    // Its posted expense took 4 kg; the copy shows the stock without it.
    const qint64 expense = expenseDocument(D, true);
    expenseLine(expense, potatoLot, 4);
    // The expense is tied to the saved head by hand, as the save alone made none here; the load
    // finds it through id_ex.
    ASSERT_TRUE(Sql::execute(
        *db, QStringLiteral("UPDATE menutr SET id_ex = ?, nom_m = '1' WHERE IDM = ?"), { expense, *saved }));

    const auto loaded = LoadMenuRequirement(env.session(), menu, *saved);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->justBuilt);
    EXPECT_EQ(loaded->expenseId, expense);
    // The first copy was built before the expense, with 10 kg of potatoes in stock. Now 10 - 4 = 6
    // kg are left, so the loaded copy equals it only if the 4 kg are added back.
    QList<Line> expected = copyLines(built->workId);
    EXPECT_EQ(copyLines(loaded->workId), expected);
    EXPECT_EQ(value(QStringLiteral("SELECT status FROM menutr1 WHERE IDM1 = ?"), { loaded->workId }).toInt(), -1);
}

// A menu-requirement's money is stored only within the money cap, by every save the window makes: a
// product priced near the cap for the most eaters a count takes is refused with its reason, nothing
// stored; an ordinary day stores its money to the kopeck.
TEST_F(MenuRequirementTest, ItsMoneyPastTheCapIsRefusedWithItsReasonAndNothingIsStored)
{
    // A failed ASSERT inside a lambda leaves only the lambda, which must return void for it to
    // compile; the test itself would go on.
    const auto price = [&](double plpris) {
        ASSERT_TRUE(
            Sql::execute(*db, QStringLiteral("UPDATE products SET plpris = ? WHERE id = ?"), { plpris, potato }));
    };
    // Without the store the day menus price their menu-requirements at the products' planned prices.
    ASSERT_TRUE(Sql::execute(*db, QStringLiteral("UPDATE INF SET VestSkl = 0")));
    price(40.01);
    const qint64 ordinary = dayMenu(D, 10, 0, QStringLiteral("1"));
    const auto copy = ComputeMenuRequirement(env.session(), ordinary);
    ASSERT_TRUE(copy);
    // What the window shows and saves: 10 portions of 300 g of potatoes at 40,01 a kilogram.
    const auto cost = MenuReqCopyCost(env.session(), *db, ordinary, copy->workId, 0);
    ASSERT_TRUE(cost);
    // Compared exactly: 3 kg by 40.01 has to come out rounded to the kopeck.
    EXPECT_EQ(*cost, 120.03);
    MenuReqSaveRequest save;
    save.dayMenuId = ordinary;
    save.workId = copy->workId;
    save.cost = *cost;
    save.updateDayMenu = true;
    save.byMeals = true;
    QString refusal;
    const auto saved = SaveMenuRequirement(*db, save, refusal);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(refusal.isEmpty());
    EXPECT_EQ(value(QStringLiteral("SELECT STOIM FROM menutr WHERE IDM = ?"), { *saved }).toDouble(), 120.03);

    // The price is still one below the cap. At 300 g a portion, four eaters already need 1.2 kg,
    // about 120 thousand million, so the count of eaters is what carries the sum past it.
    price(99999999999);
    const qint64 dear = dayMenu(D, ColumnRanges::MostEaters, 0, QStringLiteral("2"));
    const auto dearCopy = ComputeMenuRequirement(env.session(), dear);
    ASSERT_TRUE(dearCopy);
    // The calculation still returns a sum past the cap; refusing it is left to the saves.
    const auto past = MenuReqCopyCost(env.session(), *db, dear, dearCopy->workId, 0);
    ASSERT_TRUE(past);
    ASSERT_GT(*past, ColumnRanges::MoneyCap);
    const QString reason = QStringLiteral("Значение ") + TypedNumbers::regionalText(*past)
        + QStringLiteral(" поля \"Сумма\" не корректно: больше 100000000000. Уменьшите количество или цену.");
    // The statuses are joined in beside the counts so that a day menu changed without any new row
    // would show as well.
    const auto stored = [&] {
        return rows(
            QStringLiteral("SELECT (SELECT count(*) FROM menutr), (SELECT count(*) FROM menutr_point), "
                           "(SELECT count(*) FROM expence_docum), (SELECT group_concat(status) FROM day_menu)"));
    };
    // Taken after the dear menu and its copy exist, so any difference at the end comes from the
    // three refused attempts.
    const auto before = stored();
    save.dayMenuId = dear;
    save.workId = dearCopy->workId;
    save.cost = *past;
    EXPECT_FALSE(SaveMenuRequirement(*db, save, refusal));
    EXPECT_EQ(refusal, reason);

    // Saved with its expense, or its expense performed: the reason told, nothing stored.
    MenuReqExpenseRequest expense;
    expense.dayMenuId = dear;
    expense.workId = dearCopy->workId;
    expense.cost = *past;
    // Emptied so that the text of the previous refusal cannot satisfy the next check.
    refusal.clear();
    EXPECT_FALSE(SaveMenuReqWithExpense(env.session(), save, expense, refusal));
    EXPECT_EQ(refusal, reason);
    env.prompt().messages.clear();
    // Performing the expense asks first and has no refusal parameter, so its reason arrives as a
    // message of the prompt.
    env.prompt().answer(Prompt::Answer::Yes, QStringLiteral("Выполнить расход?"));
    EXPECT_FALSE(PerformMenuReqExpense(env.session(), expense));
    EXPECT_EQ(env.prompt().messageTexts(), QStringList { reason });
    EXPECT_EQ(stored(), before);
}

} // namespace
