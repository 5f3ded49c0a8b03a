// The choice dialog's rules without its window: the ten-working-day period, OK per mode with its
// refusals and remembered settings, the calculation card's remembered choices.
#include "widgets/ChoiceDialog.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Fills ChoiceControls by hand, as a user would set the dialog, passes them to ApplyChoiceOk for a
// given mode and checks the refusal returned, the ChoiceResult written and the settings kept. An
// empty return means OK went through; a refusal carries the message and sometimes the control to
// focus, and values written before it stay written. The remaining tests call the helper functions
// directly, some over a database made by TestEnvironment. Several tests reuse one result and one
// session over successive calls, so the order of their steps matters.
QDate day(int y, int m, int d)
{
    return QDate(y, m, d);
}

// The start day counts as the first working day if it is one, and the answer is the tenth. On a
// five-day week from Monday 1 January, the 1st to the 5th give five days and the 8th to the 12th
// the other five. On a six-day week from Sunday the 7th, the 8th to the 13th give six and the 15th
// to the 18th four.
TEST(ChoiceDialogTest, TenWorkingDaysEnd)
{
    struct Case {
        const char* name;
        QDate from;
        // 0 leaves out Saturday and Sunday, 1 leaves out Sunday, 2 counts every day; other values
        // are treated as 2.
        int workWeek;
        QDate expected;
    };
    // 2024-01-01 is a Monday.
    const Case cases[] = {
        { "five-day week from a Monday: the Friday eleven days later", day(2024, 1, 1), 0, day(2024, 1, 12) },
        { "five-day week from a Saturday: the Friday thirteen days later", day(2024, 1, 6), 0, day(2024, 1, 19) },
        { "five-day week from a Tuesday: past the weekend to Monday", day(2024, 1, 2), 0, day(2024, 1, 15) },
        { "five-day week from a Friday", day(2024, 1, 5), 0, day(2024, 1, 18) },
        { "six-day week from a Sunday: the Thursday eleven days later", day(2024, 1, 7), 1, day(2024, 1, 18) },
        { "six-day week from a Monday", day(2024, 1, 1), 1, day(2024, 1, 11) },
        { "every day: nine days on from a Wednesday", day(2024, 1, 3), 2, day(2024, 1, 12) },
        { "every day: nine days on from a Saturday", day(2024, 1, 6), 2, day(2024, 1, 15) },
        { "an unknown week counts as every day instead of never ending", day(2024, 1, 1), 7, day(2024, 1, 10) },
        { "a negative week likewise", day(2024, 1, 1), -1, day(2024, 1, 10) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TenWorkingDaysEnd(c.from, c.workWeek), c.expected) << c.name;
    // An invalid start date gives an invalid end date, not some default day.
    EXPECT_FALSE(TenWorkingDaysEnd(QDate(), 0).isValid());
}

TEST(ChoiceDialogTest, WorkWeekReadFromTheOrganisationRow)
{
    TestEnvironment env;
    Database& db = env.createDatabase();
    // Emptying the table first gives the no-row case whatever createDatabase put there.
    ASSERT_TRUE(Sql::execute(db, QStringLiteral("DELETE FROM INF")));
    EXPECT_EQ(ReadWorkWeek(&db), 0) << "no row";
    ASSERT_TRUE(Sql::execute(db, QStringLiteral("INSERT INTO INF (\"5week\") VALUES (NULL)")));
    EXPECT_EQ(ReadWorkWeek(&db), 0) << "empty value";
    ASSERT_TRUE(Sql::execute(db, QStringLiteral("UPDATE INF SET \"5week\" = 1")));
    EXPECT_EQ(ReadWorkWeek(&db), 1);
    // Text that is no number reads as 0, the five-day week, just like a missing row, NULL or a
    // null database pointer. The value before it was 1, so a reader that kept the old value would
    // fail here.
    ASSERT_TRUE(Sql::execute(db, QStringLiteral("UPDATE INF SET \"5week\" = 'x'")));
    EXPECT_EQ(ReadWorkWeek(&db), 0) << "unreadable value";
    EXPECT_EQ(ReadWorkWeek(nullptr), 0);
}

TEST(ChoiceDialogTest, LayoutOfEachMode)
{
    struct Case {
        int mode;
        ChoiceFrame frame;
        const char* frameCaption;
        const char* caption;
    };
    // Empty captions are compared too, so a mode that gains a caption it should not have fails
    // here.
    const Case cases[] = {
        { 0, ChoiceFrame::Period, "", "" },
        { 1, ChoiceFrame::List, "Выберите день из плана-меню:", "" },
        { 2, ChoiceFrame::List, "Выберите невыполненный заказ:", "" },
        { 3, ChoiceFrame::CalculationCard, "", "Калькуляционная карточка" },
        { 4, ChoiceFrame::List, "Выберите план-меню:", "" },
        { 5, ChoiceFrame::Period, "", "" },
        { 6, ChoiceFrame::List, "Выберите план-меню:", "" },
        { 7, ChoiceFrame::List, "Выберите тип довольствующегося:", "" },
        { 8, ChoiceFrame::Period, "", "" },
        { 9, ChoiceFrame::Period, "", "" },
        { 10, ChoiceFrame::Day, "", "Меню-требование" },
        { 11, ChoiceFrame::Period, "", "" },
        { 12, ChoiceFrame::List, "Выберите склад:", "" },
        { 13, ChoiceFrame::Year, "", "" },
        { 14, ChoiceFrame::Statement, "", "" },
        { 15, ChoiceFrame::Statement, "", "" },
        { 16, ChoiceFrame::RecipeCopy, "", "" },
        { 17, ChoiceFrame::Period, "", "" },
    };
    for (const Case& c : cases) {
        const ChoiceLayout layout = ChoiceLayoutOf(c.mode);
        EXPECT_EQ(layout.frame, c.frame) << c.mode;
        EXPECT_EQ(layout.frameCaption, QString::fromUtf8(c.frameCaption)) << c.mode;
        EXPECT_EQ(layout.caption, QString::fromUtf8(c.caption)) << c.mode;
        // Mode 14 has the same Statement frame as mode 15, so the frame alone does not tell
        // whether the product combo is wanted.
        EXPECT_EQ(layout.productCombo, c.mode == 15) << c.mode;
    }
}

// The references point into `env`, so it must stay declared before them: members are initialised
// in order of declaration. GoogleTest builds a new fixture for each test, so settings and results
// do not pass from one test to the next.
class ChoiceOkTest : public ::testing::Test {
protected:
    TestEnvironment env;
    Session& session = env.session();
    Settings& settings = env.settings();
    ChoiceResult result;
};

TEST_F(ChoiceOkTest, PeriodsAreOrderedAndTheFixedPeriodIsTheOneShown)
{
    ChoiceControls c;
    // The later date goes into the first control on purpose: the result must still run from 1
    // March to 10 March.
    c.DT1 = day(2024, 3, 10);
    c.DT2 = day(2024, 3, 1);
    c.Check3 = true;
    for (int mode : { 0, 5, 11, 17 }) {
        ChoiceResult r;
        r.DateFrom = day(2020, 1, 1); // left by an earlier dialog
        ASSERT_FALSE(ApplyChoiceOk(mode, c, r, session)) << mode;
        EXPECT_TRUE(r.DialogResult) << mode;
        EXPECT_EQ(r.DateFrom, day(2024, 3, 1)) << mode;
        EXPECT_EQ(r.DateTo, day(2024, 3, 10)) << mode;
        // Check3 is ticked for all four modes, but just mode 0 carries it into PeriodWithPrice.
        EXPECT_EQ(r.PeriodWithPrice, mode == 0) << mode;
    }
}

TEST_F(ChoiceOkTest, ChoiceModesWriteTheChosenKeyOnlyWhenOneIsChosen)
{
    for (int mode : { 1, 2, 4, 6, 12 }) {
        ChoiceControls c;
        ChoiceResult r;
        ASSERT_FALSE(ApplyChoiceOk(mode, c, r, session));
        // OK is accepted with nothing chosen and the key stays at its preset -1, so an accepted
        // dialog does not by itself mean that a key was picked.
        EXPECT_EQ(r.ChosenIds[0], -1) << mode;
        c.Cm1 = 42;
        ASSERT_FALSE(ApplyChoiceOk(mode, c, r, session));
        EXPECT_EQ(r.ChosenIds[0], 42) << mode;
        EXPECT_TRUE(r.DialogResult);
    }
    // Mode 7 lays out a list but answers nothing of its own.
    ChoiceControls c;
    c.Cm1 = 42;
    ChoiceResult r;
    ASSERT_FALSE(ApplyChoiceOk(7, c, r, session));
    EXPECT_TRUE(r.DialogResult);
    EXPECT_EQ(r.ChosenIds[0], -1);
}

TEST_F(ChoiceOkTest, DayYearAndRecipeCopy)
{
    // One set of controls serves three modes: 10 reads the day, 13 the year and 16 the category,
    // and none of them refuses.
    ChoiceControls c;
    c.DTPicker2 = day(2024, 5, 6);
    c.Txt1 = QStringLiteral("20x4");
    c.Combo1 = 3;
    ASSERT_FALSE(ApplyChoiceOk(10, c, result, session));
    EXPECT_EQ(result.DateFrom, day(2024, 5, 6));
    ASSERT_FALSE(ApplyChoiceOk(13, c, result, session));
    // The year is handed on as the text typed, so "20x4" comes back unchanged.
    EXPECT_EQ(result.ChosenYear, QStringLiteral("20x4"));
    ASSERT_FALSE(ApplyChoiceOk(16, c, result, session));
    EXPECT_EQ(result.CopyCategoryId, 3);
    EXPECT_EQ(result.CopyTargetDish, -1) << "a category without dishes leaves the preset";
}

TEST_F(ChoiceOkTest, CalculationCardRefusesWithoutStoreOrPriceAndRemembersWhatWasGiven)
{
    ChoiceControls c;
    c.DTPicker3 = day(2024, 2, 29);
    // Neither store nor price is chosen; the store is checked first, so its message is the one
    // returned.
    auto refusal = ApplyChoiceOk(3, c, result, session);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, QStringLiteral("Выберите склад, по которому выполнять расчет стоимости."));
    EXPECT_EQ(refusal->focus, QStringLiteral("Combo5"));
    EXPECT_FALSE(result.DialogResult);
    // The date is saved before the store is checked, so it is remembered even though OK was
    // refused. The store has no value yet and its setting must stay absent.
    EXPECT_EQ(settings.text(Settings::User, QStringLiteral("dat")), QStringLiteral("29.02.2024"));
    EXPECT_FALSE(settings.contains(Settings::User, QStringLiteral("calcStore")));

    // 0 is a real choice here, unlike an empty combo: it passes the store check, is saved as "0",
    // and the refusal moves on to the price.
    c.Combo5 = 0;
    refusal = ApplyChoiceOk(3, c, result, session);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, QStringLiteral("Выберите по какой цене выполнять расчет стоимости."));
    EXPECT_EQ(refusal->focus, QStringLiteral("Combo4"));
    EXPECT_EQ(settings.text(Settings::User, QStringLiteral("calcStore")), QStringLiteral("0"));

    c.Combo4 = 1;
    EXPECT_FALSE(ApplyChoiceOk(3, c, result, session));
    EXPECT_TRUE(result.DialogResult);
    EXPECT_EQ(settings.text(Settings::User, QStringLiteral("calcPrice")), QStringLiteral("1"));
    // The remembered 29.02.2024 is read back in place of the 2030 date passed as the second
    // argument.
    EXPECT_EQ(CalculationCardDate(settings, day(2030, 1, 1)), day(2024, 2, 29));
    EXPECT_EQ(result.CalculationDate, day(2024, 2, 29));
    EXPECT_EQ(result.CalculationPriceKey, 1);
    EXPECT_EQ(result.CalculationStore, 0);
}

TEST(CalculationCosting, ThePriceKeyIsReadByTheStoreSwitch)
{
    // The same key 0 gives the last delivery with store accounting and the planned price without
    // it, so the key cannot be read without the switch.
    const struct {
        bool storeAccounting;
        qint64 key;
        bool lastDelivery;
        qint64 store;
    } cases[] = {
        { true, 0, true, 2 }, // "По последней поставке" in the chosen store
        { true, 1, false, 0 }, // "По плановой цене продуктов": the store takes no part
        { false, 0, false, 0 }, // the only method without store accounting is the planned price
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        ChoiceResult r;
        r.CalculationDate = QDate(2026, 3, 10);
        r.CalculationPriceKey = c.key;
        // Store 2 is set in each case, so a 0 in the costing shows that the store was dropped and
        // not merely missing.
        r.CalculationStore = 2;
        const CalculationCosting costing = CalculationCostingOf(r, c.storeAccounting);
        EXPECT_EQ(costing.date, QDate(2026, 3, 10));
        EXPECT_EQ(costing.lastDelivery, c.lastDelivery);
        EXPECT_EQ(costing.store, c.store);
    }
}

TEST_F(ChoiceOkTest, StockStatementSavesTicksBeforeRefusingAndRemembersAcceptedOnes)
{
    ChoiceControls c;
    c.DTP3 = day(2024, 1, 31);
    c.DTP1 = day(2024, 1, 1);
    // A preset of -1 lets the check below show that a refused call without a store leaves the key
    // alone.
    result.ChosenIds[0] = -1;
    auto refusal = ApplyChoiceOk(14, c, result, session);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, QStringLiteral("Выберите по какому принципу формировать ведомость."));
    EXPECT_EQ(result.ChosenIds[0], -1) << "no store chosen writes nothing";
    EXPECT_EQ(result.DateFrom, day(2024, 1, 1));
    // Neither tick is set, which is what the refusal is about, yet both are already saved as "0"
    // by the time it is returned.
    EXPECT_EQ(settings.text(Settings::User, QStringLiteral("ps")), QStringLiteral("0"));
    EXPECT_EQ(settings.text(Settings::User, QStringLiteral("pk")), QStringLiteral("0"));
    EXPECT_FALSE(result.DialogResult);

    c.Cmb1 = 5;
    // One tick is enough for acceptance. This one becomes the quantity option and the "pk"
    // setting.
    c.Check2 = true;
    EXPECT_FALSE(ApplyChoiceOk(14, c, result, session));
    EXPECT_TRUE(result.DialogResult);
    EXPECT_EQ(result.ChosenIds[0], 5);
    EXPECT_FALSE(result.StatementOptions.sum);
    EXPECT_TRUE(result.StatementOptions.quantity);
    EXPECT_EQ(settings.text(Settings::User, QStringLiteral("pk")), QStringLiteral("1"));
    // The accepted ticks are also kept in the session, where StatementTicksAtLoad finds them for
    // the next request.
    EXPECT_FALSE(session.statementRequests.StatementLastSum);
    EXPECT_TRUE(session.statementRequests.StatementLastQuantity);

    // The first request of a run shows no ticks; the next ones those of the last accepted request.
    session.statementRequests.StatementRequestCount = 1;
    EXPECT_EQ(StatementTicksAtLoad(session), std::make_pair(false, false));
    session.statementRequests.StatementRequestCount = 2;
    // The pair is sum, then quantity: (false, true) are the ticks accepted above.
    EXPECT_EQ(StatementTicksAtLoad(session), std::make_pair(false, true));
}

TEST_F(ChoiceOkTest, StoreAndProductAreBothRequired)
{
    ChoiceControls c;
    // Both choices are missing, but the store is checked first, so just its message comes back.
    auto refusal = ApplyChoiceOk(15, c, result, session);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, QStringLiteral("Не был выбран склад. Необходимо обязательно выбрать из списка."));
    EXPECT_EQ(refusal->focus, QStringLiteral("Cmb1"));
    c.Cmb1 = 2;
    refusal = ApplyChoiceOk(15, c, result, session);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, QStringLiteral("Не был выбран продукт. Необходимо обязательно выбрать из списка."));
    // The store is already in the result although the product was refused; a refusal does not undo
    // earlier writes.
    EXPECT_EQ(result.ChosenIds[0], 2);
    // Product 0 is accepted as a choice: it is the key StoreProducts gives to "Все".
    c.Combo3 = 0;
    EXPECT_FALSE(ApplyChoiceOk(15, c, result, session));
    EXPECT_EQ(result.ChosenIds[1], 0);
}

TEST(ChoiceDialogTest, RememberedItemAndStoreSwitch)
{
    const QList<ListItem> items { { QStringLiteral("Склад 1"), 1 }, { QStringLiteral("Склад 2"), 2 },
        { QStringLiteral("Все"), 0 } };
    // With nothing remembered, the first item is offered.
    EXPECT_EQ(RememberedItemIndex(items, QString()), 0);
    // The text is matched against the item's key, not its position: "0" finds the third item, at
    // index 2.
    EXPECT_EQ(RememberedItemIndex(items, QStringLiteral("0")), 2) << "the remembered store 0 is \"Все\", the last";
    EXPECT_EQ(RememberedItemIndex(items, QStringLiteral("2")), 1);
    // A remembered key that is no longer in the list selects nothing, and does not fall back to
    // the first item as an empty text does.
    EXPECT_EQ(RememberedItemIndex(items, QStringLiteral("9")), -1);
    EXPECT_EQ(RememberedItemIndex({}, QString()), -1);

    // The store can be chosen just when store accounting is on and the price key is 0, the last
    // delivery. The planned price needs no store, and std::nullopt stands for a price not chosen
    // yet.
    EXPECT_TRUE(CalculationStoreEnabled(true, 0));
    EXPECT_FALSE(CalculationStoreEnabled(true, 1));
    EXPECT_FALSE(CalculationStoreEnabled(false, 0));
    EXPECT_FALSE(CalculationStoreEnabled(true, std::nullopt));
}

TEST(ChoiceDialogTest, ProductsOfAStore)
{
    TestEnvironment env;
    Database& db = env.createDatabase();
    ASSERT_TRUE(Sql::execute(
        db, QStringLiteral("INSERT INTO products (id, pname) VALUES (1, 'Свекла'), (2, 'Яблоки'), (3, 'Морковь')")));
    // Product 2 has two lots in store 1 and comes before product 1, so the expected list shows
    // that repeated lots give one item and that the order is not that of the lots. Product 3 lies
    // in store 2 and must not appear.
    ASSERT_TRUE(Sql::execute(
        db, QStringLiteral("INSERT INTO storage (id_product, IDSS) VALUES (2, 1), (1, 1), (2, 1), (3, 2)")));
    const ListResult store1 = StoreProducts(&db, 1);
    EXPECT_FALSE(store1.failed);
    // "Все" with key 0 is put in front of the store's own products.
    const QList<ListItem> expected { { QStringLiteral("Все"), 0 }, { QStringLiteral("Свекла"), 1 },
        { QStringLiteral("Яблоки"), 2 } };
    EXPECT_EQ(store1.items, expected);
    EXPECT_TRUE(StoreProducts(&db, 9).items.isEmpty()) << "a store without lots offers nothing, not even \"Все\"";
}

} // namespace
