// Nutrients of a technological card stored in the card and in its vitamin rows.
#include "nutrition/CardNutrients.h"
#include "NutritionFixture.h"
#include "nutrition/CardRecalculation.h"
#include "nutrition/DishCost.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <gtest/gtest.h>

namespace {

// Gives each test a fresh database with one product and three vitamins; the tests add their own
// cards. The usual line of 80 g net of potato gives 8 fat, 1.6 protein, 16 carbohydrates, 64
// energy, 16 of vitamin C and 0.8 of iron, and many expected figures below are multiples of these.
class CardNutrientsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order of creation matters: rows are listed by vitamin id, and the tests take
        // vitamins[0] as C and vitamins[1] as Fe.
        vitC = vitamin(QStringLiteral("C"), true);
        // Kept off the cards, so that tests can see what happens to a stored row of a vitamin that
        // cards do not show.
        vitB1 = vitamin(QStringLiteral("B1"), false);
        vitFe = vitamin(QStringLiteral("Fe"), true);
        // A quarter of a potato is waste; its composition is per 100 g of the edible part.
        potato = data.product(QStringLiteral("Картофель"), data.unit(1000),
            { { QStringLiteral("procNe"), 25 }, { QStringLiteral("fat"), 10 }, { QStringLiteral("protein"), 2 },
                { QStringLiteral("carbohyd"), 20 }, { QStringLiteral("calories"), 80 } });
        content(potato, vitC, 20);
        content(potato, vitFe, 1);
    }
    // The flag is stored as -1 for yes and 0 for no.
    qint64 vitamin(const QString& name, bool onCards)
    {
        return data.insert(QStringLiteral("vitamin"),
            { { QStringLiteral("shname"), name }, { QStringLiteral("ispCard"), onCards ? -1 : 0 } });
    }
    // The quantity is per 100 g of the product: 20 gives 16 from 80 g net.
    void content(qint64 product, qint64 vitamin, double quantity)
    {
        data.insert(QStringLiteral("vitamin_quantity"),
            { { QStringLiteral("id_product"), product }, { QStringLiteral("id_vitamin"), vitamin },
                { QStringLiteral("quantity"), quantity } });
    }
    // The column name is put into the SQL text because only values can be bound. A NULL reads as 0
    // here, so an expected 0 does not prove that a zero was written.
    double stored(const QString& column, qint64 card)
    {
        return data.value(QStringLiteral("SELECT %1 FROM card_recipes WHERE id = ?").arg(column), { card }).toDouble();
    }
    // The card's vitamin rows as "vitamin:kol:kol_vih:kolpr" in vitamin order.
    QStringList vitaminRows(qint64 card)
    {
        QStringList rows;
        // A NULL kol_vih shows as nothing between its colons, as in "B1:7::-", while a NULL kolpr
        // becomes "-", which keeps "no loss entered" apart from a loss of 0.
        auto q = Sql::select(data.db(),
            QStringLiteral("SELECT v.shname, c.kol, c.kol_vih, c.kolpr FROM CARD_VITAMIN AS c JOIN "
                           "vitamin AS v ON v.id = c.id_vitamin WHERE c.id_card_recipes = ? "
                           "ORDER BY c.id_vitamin"),
            { card });
        while (q && q->next())
            rows.append(QStringLiteral("%1:%2:%3:%4")
                            .arg(q->value(0).toString(), q->value(1).toString(), q->value(2).toString(),
                                q->value(3).isNull() ? QStringLiteral("-") : q->value(3).toString()));
        return rows;
    }

    // Must stay above data, which is built from it: members are constructed in the order of
    // declaration and destroyed in reverse.
    TestEnvironment env;
    NutritionDb data { env };
    qint64 vitC = 0, vitB1 = 0, vitFe = 0, potato = 0;
};

// The net weight alone counts. The line has 107 g gross and 80 g net, and the product's 25 % of
// waste is not taken off the 80 g a second time.
TEST_F(CardNutrientsTest, ComposesFromNetWeightsWithTheCardsLosses)
{
    struct Case {
        const char* name;
        // Percent taken off the fat: 8 x (1 - 10 / 100) = 7.2. The other nutrients do not follow
        // it.
        double lossFat;
        double expectedFat;
    };
    // 80 g of edible potato with 10 g fat per 100 g: 8.00, and 7.20 with a loss of 10 % of fat.
    for (const Case& c : { Case { "no losses", 0, 8.0 }, Case { "fat loss 10 %", 10, 7.2 } }) {
        SCOPED_TRACE(c.name);
        const qint64 card
            = data.dish(QStringLiteral("Картофель отварной"), { { QStringLiteral("pr_fat"), c.lossFat } });
        data.productLine(card, potato, 107, 80);
        const auto values = CalcCardNutrients(data.db(), nullptr, card);
        ASSERT_TRUE(values);
        EXPECT_TRUE(values->stored);
        EXPECT_DOUBLE_EQ(stored(QStringLiteral("fat"), card), c.expectedFat);
        EXPECT_DOUBLE_EQ(stored(QStringLiteral("protein"), card), 1.6);
        EXPECT_DOUBLE_EQ(stored(QStringLiteral("carbohyd"), card), 16);
        // Energy comes from the product's own figure, 80 x 80 / 100, and is not worked out from
        // the fat: it stays 64 when fat is lost.
        EXPECT_DOUBLE_EQ(stored(QStringLiteral("calories"), card), 64);
        // An empty stated weight means 100 g.
        EXPECT_DOUBLE_EQ(stored(QStringLiteral("fat_vih"), card), c.expectedFat);
        // Vitamin B1 has no row, since it is not marked for cards.
        EXPECT_EQ(vitaminRows(card), (QStringList { QStringLiteral("C:16:16:-"), QStringLiteral("Fe:0.8:0.8:-") }));
    }
}

TEST_F(CardNutrientsTest, NestedDishBringsItsProductsWithItsOwnLossesOnly)
{
    const qint64 puree = data.dish(QStringLiteral("Пюре"), { { QStringLiteral("pr_fat"), 50 } });
    // The nested weight is taken against 100 g of the purée, so these 40 g net are its share per
    // 100 g.
    data.productLine(puree, potato, 50, 40);
    // Two lines nest the purée, 50 g each: both count; the outer card's own losses do not touch them.
    const qint64 plate
        = data.dish(QStringLiteral("Гарнир"), { { QStringLiteral("pr_fat"), 90 }, { QStringLiteral("vih"), 250 } });
    data.nestedLine(plate, puree, 50);
    data.nestedLine(plate, puree, 50);
    const auto values = CalcCardNutrients(data.db(), nullptr, plate);
    ASSERT_TRUE(values);
    // Each path: 40 x 50 / 100 = 20 g of potato, 2 g of fat, halved by the purée's loss.
    EXPECT_DOUBLE_EQ(values->fat, 2);
    // The plain fields are per 100 g of the dish and the _vih ones are for its stated weight: 2 x
    // 250 / 100 = 5.
    EXPECT_DOUBLE_EQ(values->fat_vih, 5);
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("fat_vih"), plate), 5);
    // Twice 20 g of potato at 20 per 100 g makes 8. The purée's loss concerns fat and leaves the
    // vitamin alone.
    EXPECT_DOUBLE_EQ(values->vitamins[0].kol, 8);
    EXPECT_DOUBLE_EQ(values->vitamins[0].kol_vih, 20);
}

TEST_F(CardNutrientsTest, DeeperNestingMultipliesTheNetWeightsAndRoundsToThreeDecimals)
{
    // 50 g of the middle dish, whose 100 g hold 33.3333 g of the inner one, whose 100 g hold 50 g of
    // potato: 8.333325 g of potato, taken as 8.333 g.
    const qint64 inner = data.dish(QStringLiteral("Пюре"));
    data.productLine(inner, potato, 60, 50);
    const qint64 middle = data.dish(QStringLiteral("Гарнир"));
    // The odd weight makes the product run past three decimals: 50 x 0.333333 x 0.5 = 8.333325.
    // With a round weight the test could not tell a rounded potato weight from an unrounded one.
    data.nestedLine(middle, inner, 33.3333);
    const qint64 outer = data.dish(QStringLiteral("Обед"));
    data.nestedLine(outer, middle, 50);
    const auto values = CalcCardNutrients(data.db(), nullptr, outer);
    ASSERT_TRUE(values);
    // The nutrient itself is rounded to two decimals: 8.333 x 10 / 100 = 0.8333 becomes 0.83.
    // Vitamins keep four.
    EXPECT_DOUBLE_EQ(values->fat, 0.83);
    // Vitamin C, 20 per 100 g: 1.6666 from 8.333 g (1.6667 from the unrounded weight).
    EXPECT_DOUBLE_EQ(values->vitamins[0].kol, 1.6666);
    EXPECT_DOUBLE_EQ(values->vitamins[1].kol, 0.0833);
}

TEST_F(CardNutrientsTest, VitaminRowsAreRebuiltKeepingTheirLosses)
{
    // A stated weight of 0 is not the same as an empty one, which counts as 100 g.
    const qint64 card = data.dish(QStringLiteral("Картофель отварной"), { { QStringLiteral("vih"), 0 } });
    data.productLine(card, potato, 107, 80);
    // The amount 99 is stale and must be replaced, while the 25 % loss was entered on the card and
    // must survive the rebuild.
    data.insert(QStringLiteral("CARD_VITAMIN"),
        { { QStringLiteral("id_card_recipes"), card }, { QStringLiteral("id_vitamin"), vitC },
            { QStringLiteral("kol"), 99 }, { QStringLiteral("kolpr"), 25 } });
    // This row must go, since B1 is not a card vitamin; the missing Fe row must appear.
    data.insert(QStringLiteral("CARD_VITAMIN"),
        { { QStringLiteral("id_card_recipes"), card }, { QStringLiteral("id_vitamin"), vitB1 },
            { QStringLiteral("kol"), 1 } });
    const auto values = CalcCardNutrients(data.db(), nullptr, card);
    ASSERT_TRUE(values);
    // Vitamin C loses its 25 %: 16 x 0.75 = 12; a stated weight of 0 gives 0 per that weight.
    EXPECT_EQ(vitaminRows(card), (QStringList { QStringLiteral("C:12:0:25"), QStringLiteral("Fe:0.8:0:-") }));
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("calories_vih"), card), 0);
    // Four nutrients and two card vitamins, all for the stated weight, which is 0.
    EXPECT_EQ(values->CardNutrientArrays(), (QList<double> { 0, 0, 0, 0, 0, 0 }));
}

TEST_F(CardNutrientsTest, EmptyCardAndHandedBackValues)
{
    const qint64 card
        = data.dish(QStringLiteral("Вода"), { { QStringLiteral("fat"), 5 }, { QStringLiteral("vih"), 200 } });
    // A comment line brings nothing even though it names a product and a net weight, so the card
    // counts as empty.
    data.insert(QStringLiteral("recipes"),
        { { QStringLiteral("id_card_recipes"), card }, { QStringLiteral("id_product"), potato },
            { QStringLiteral("netto"), 50 }, { QStringLiteral("isComment"), -1 } });
    const auto empty = CalcCardNutrients(data.db(), nullptr, card);
    ASSERT_TRUE(empty);
    // The 5 that the card was created with is overwritten; an empty recipe is calculated as zeros
    // and not skipped.
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("fat"), card), 0);
    // Rows are written for the card vitamins even when their amounts are zero.
    EXPECT_EQ(vitaminRows(card), (QStringList { QStringLiteral("C:0:0:-"), QStringLiteral("Fe:0:0:-") }));

    data.productLine(card, potato, 107, 80);
    const auto values = CalcCardNutrients(data.db(), nullptr, card);
    ASSERT_TRUE(values);
    // Protein, fat, carbohydrates and energy per 200 g, then C and Fe per 200 g.
    EXPECT_EQ(values->CardNutrientArrays(), (QList<double> { 3.2, 16, 32, 128, 32, 1.6 }));

    // An id without a card still gives a result, but with stored false and no figures. That
    // differs from a card whose writing fails, which gives no result at all.
    const auto missing = CalcCardNutrients(data.db(), nullptr, card + 100);
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->stored);
    EXPECT_TRUE(missing->CardNutrientArrays().isEmpty());
}

TEST_F(CardNutrientsTest, WithoutCardVitaminsTheVitaminRowsStay)
{
    // With no vitamin marked for cards the nutrients are still calculated and stored, but the
    // vitamin rows are left as they stand, even the B1 row that a normal rebuild would remove.
    ASSERT_TRUE(Sql::execute(data.db(), QStringLiteral("UPDATE vitamin SET ispCard = 0")));
    const qint64 card = data.dish(QStringLiteral("Картофель отварной"));
    data.productLine(card, potato, 107, 80);
    data.insert(QStringLiteral("CARD_VITAMIN"),
        { { QStringLiteral("id_card_recipes"), card }, { QStringLiteral("id_vitamin"), vitB1 },
            { QStringLiteral("kol"), 7 } });
    const auto values = CalcCardNutrients(data.db(), nullptr, card);
    ASSERT_TRUE(values);
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("fat"), card), 8);
    EXPECT_EQ(vitaminRows(card), QStringList { QStringLiteral("B1:7::-") });
    // The list comes back empty as a whole, although the nutrients were calculated.
    EXPECT_TRUE(values->CardNutrientArrays().isEmpty());
}

// Each of the two dishes holds 10 g of potato and 100 g of the other. Both portions count once and
// the way back to the first dish is cut: 20 g x 10 / 100 = 2 g of fat.
TEST_F(CardNutrientsTest, ACycleEndsAndIsReported)
{
    const qint64 a = data.dish(QStringLiteral("А"));
    const qint64 b = data.dish(QStringLiteral("Б"));
    data.productLine(a, potato, 10, 10);
    data.nestedLine(a, b, 100);
    data.productLine(b, potato, 10, 10);
    data.nestedLine(b, a, 100);
    // The prompt is passed here because the report of the cycle goes through it; the other tests
    // pass none.
    const auto values = CalcCardNutrients(data.db(), &env.prompt(), a);
    ASSERT_TRUE(values);
    EXPECT_DOUBLE_EQ(values->fat, 2);
    // One message for the whole calculation, naming the dish where the cycle closes.
    ASSERT_EQ(env.prompt().messages.size(), 1);
    EXPECT_TRUE(env.prompt().messages[0].text.contains(QStringLiteral("\"А\"")));
}

// A recalculation writes only what differs from what the card holds: any stored value that is off,
// and only that card, is written again.
TEST_F(CardNutrientsTest, OnlyCardsWhoseStoredValuesDifferAreWritten)
{
    const qint64 card = data.dish(QStringLiteral("Картофель отварной"), { { QStringLiteral("vih"), 200 } });
    data.productLine(card, potato, 107, 80);
    // This card is never changed by hand, so it must not be written in any pass.
    const qint64 other = data.dish(QStringLiteral("Пюре"), { { QStringLiteral("vih"), 150 } });
    data.productLine(other, potato, 100, 50);
    // Both cards are calculated first, so that what they hold is right and the later differences
    // come from the changes alone.
    ASSERT_TRUE(CalcCardNutrients(data.db(), nullptr, card));
    ASSERT_TRUE(CalcCardNutrients(data.db(), nullptr, other));
    // The rows and the fat of the first calculation are what each pass has to restore.
    const QStringList rows = vitaminRows(card);
    const double fat = stored(QStringLiteral("fat"), card);

    const struct {
        const char* name;
        QString change; // applied to `card` by hand
    } cases[] = {
        { "unchanged", {} },
        { "fat", QStringLiteral("UPDATE card_recipes SET fat = 1 WHERE id = %1") },
        { "energy per stated weight", QStringLiteral("UPDATE card_recipes SET calories_vih = NULL WHERE id = %1") },
        { "fat as text", QStringLiteral("UPDATE card_recipes SET fat = '%2' WHERE id = %1") },
        { "vitamin amount", QStringLiteral("UPDATE CARD_VITAMIN SET kol_vih = 0 WHERE id_card_recipes = %1") },
        { "vitamin row missing",
            QStringLiteral("DELETE FROM CARD_VITAMIN WHERE id_card_recipes = %1 AND id_vitamin = %3") },
        { "extra vitamin row",
            QStringLiteral("INSERT INTO CARD_VITAMIN (id_card_recipes, id_vitamin, kol) VALUES (%1, %4, 1)") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.change.isEmpty()) {
            ASSERT_TRUE(Sql::execute(data.db(), c.change.arg(card).arg(fat).arg(vitFe).arg(vitB1)));
        }
        // Any write to the other card would fail the run.
        ASSERT_TRUE(Sql::execute(data.db(),
            QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON card_recipes WHEN OLD.id = %1 "
                           "BEGIN SELECT RAISE(ABORT, 'written'); END")
                .arg(other)));
        // A new calculator for each pass, given both cards together, so that the decision to write
        // is made card by card within one call.
        CardNutrientCalculator calculator(data.db(), nullptr);
        const auto values = calculator.CalcCardNutrients({ card, other });
        // Dropped in each pass, because the next one creates a trigger of the same name.
        ASSERT_TRUE(Sql::execute(data.db(), QStringLiteral("DROP TRIGGER refuse")));
        ASSERT_EQ(values.size(), 2);
        ASSERT_TRUE(values[0] && values[1]);
        EXPECT_TRUE(values[0]->stored && values[1]->stored);
        EXPECT_DOUBLE_EQ(data.value(QStringLiteral("SELECT typeof(fat) = 'real' AND fat = ? FROM card_recipes "
                                                   "WHERE id = ?"),
                                 { fat, card })
                             .toDouble(),
            1);
        // Set to NULL it would read as 0, not as the calculated 64 x 200 / 100 = 128.
        EXPECT_DOUBLE_EQ(stored(QStringLiteral("calories_vih"), card), values[0]->calories_vih);
        EXPECT_EQ(vitaminRows(card), rows);
    }
}

// Every card is calculated from recipes and compositions read at once and kept by the connection
// between calculations: each write to a table they come from is seen by the next calculation, and so
// is a write undone by a rollback.
TEST_F(CardNutrientsTest, RecipesReadAtOnceFollowEveryWriteToTheirTables)
{
    const qint64 card = data.dish(QStringLiteral("Картофель отварной"));
    const qint64 line = data.productLine(card, potato, 107, 80);
    // Builds a new calculator each time, so whatever is reused comes from the connection and not
    // from the object. An ASSERT in here leaves the lambda and not the test, so the calling loop
    // goes on.
    const auto calculate = [&](double fat, double vitaminC) {
        CardNutrientCalculator calculator(data.db(), nullptr);
        ASSERT_TRUE(calculator.preload());
        // The list type is spelled out because a bare { card } would also fit the overload for a
        // single id.
        const auto values = calculator.CalcCardNutrients(QList<qint64> { card });
        ASSERT_TRUE(values.constFirst());
        EXPECT_DOUBLE_EQ(values.constFirst()->fat, fat);
        ASSERT_FALSE(values.constFirst()->vitamins.isEmpty());
        EXPECT_DOUBLE_EQ(values.constFirst()->vitamins[0].kol, vitaminC);
        // What the card holds is kept too: a value changed by hand is written again.
        EXPECT_DOUBLE_EQ(stored(QStringLiteral("fat"), card), fat);
        // Catches the pass that deletes the card's vitamin rows: they have to be back after the
        // calculation.
        EXPECT_EQ(vitaminRows(card).size(), values.constFirst()->vitamins.size());
    };
    const QString onLine = QStringLiteral(" WHERE id = %1").arg(line);
    const QString onPotato = QStringLiteral(" WHERE id = %1").arg(potato);
    const struct {
        const char* name;
        // The undo is empty where the calculation itself puts the stored value right.
        QString change, undo;
        // Expected after the change and before the undo. Half the net weight halves both figures
        // to 4 and 8, while fat of 20 per 100 g gives 16 and leaves vitamin C at 16.
        double fat, vitaminC;
    } cases[] = {
        { "net weight", QStringLiteral("UPDATE recipes SET netto = 40") + onLine,
            QStringLiteral("UPDATE recipes SET netto = 80") + onLine, 4, 8 },
        { "line made a comment", QStringLiteral("UPDATE recipes SET isComment = -1") + onLine,
            QStringLiteral("UPDATE recipes SET isComment = 0") + onLine, 0, 0 },
        { "composition", QStringLiteral("UPDATE products SET fat = 20") + onPotato,
            QStringLiteral("UPDATE products SET fat = 10") + onPotato, 16, 16 },
        { "vitamin content",
            QStringLiteral("UPDATE vitamin_quantity SET quantity = 40 WHERE id_vitamin = %1").arg(vitC),
            QStringLiteral("UPDATE vitamin_quantity SET quantity = 20 WHERE id_vitamin = %1").arg(vitC), 8, 32 },
        { "card's loss", QStringLiteral("UPDATE card_recipes SET pr_fat = 50 WHERE id = %1").arg(card),
            QStringLiteral("UPDATE card_recipes SET pr_fat = 0 WHERE id = %1").arg(card), 4, 16 },
        { "stored value", QStringLiteral("UPDATE card_recipes SET fat = 1 WHERE id = %1").arg(card), {}, 8, 16 },
        { "vitamin row", QStringLiteral("DELETE FROM CARD_VITAMIN WHERE id_card_recipes = %1").arg(card), {}, 8, 16 },
        // Iron, 1 per 100 g, becomes the first card vitamin.
        { "vitamin taken off cards", QStringLiteral("UPDATE vitamin SET ispCard = 0 WHERE id = %1").arg(vitC),
            QStringLiteral("UPDATE vitamin SET ispCard = -1 WHERE id = %1").arg(vitC), 8, 0.8 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // From the second pass on, this also shows that the undo of the pass before was noticed.
        calculate(8, 16);
        calculate(8, 16); // from what the first one read, when it wrote nothing
        ASSERT_TRUE(Sql::execute(data.db(), c.change));
        calculate(c.fat, c.vitaminC);
        if (!c.undo.isEmpty()) {
            ASSERT_TRUE(Sql::execute(data.db(), c.undo));
        }
    }
    // Checks the undo of the last case, which no further pass would do.
    calculate(8, 16);
    {
        // The guard is not committed, so leaving the block rolls back both the changed recipe line
        // and the card values calculated from it.
        TransactionGuard tx(data.db());
        ASSERT_TRUE(Sql::execute(data.db(), QStringLiteral("UPDATE recipes SET netto = 40") + onLine));
        calculate(4, 8);
    }
    // The recipe as read inside the transaction must not be used any more: the line weighs 80 g
    // again and the fat is 8, not 4.
    calculate(8, 16);
}

// Cards are stored a batch per savepoint: a card that cannot be stored fails alone.
TEST_F(CardNutrientsTest, ACardThatCannotBeStoredLeavesTheOthersOfItsBatchStored)
{
    QList<qint64> cards;
    for (int i = 0; i < 3; ++i) {
        cards.append(data.dish(QStringLiteral("Блюдо %1").arg(i)));
        // Weights of 10, 11 and 12 g give 1, 1.1 and 1.2 g of fat, so each card can be told by its
        // figure.
        data.productLine(cards.last(), potato, 10 + i, 10 + i);
    }
    // Refuses the update of the middle card, so there is one stored before it and one after it.
    ASSERT_TRUE(Sql::execute(data.db(),
        QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON card_recipes WHEN NEW.id = %1 "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END")
            .arg(cards[1])));
    CardNutrientCalculator calculator(data.db(), nullptr);
    const auto values = calculator.CalcCardNutrients(cards);
    ASSERT_EQ(values.size(), 3);
    EXPECT_TRUE(values[0] && values[0]->stored);
    // No result at all marks the failed card, and the size of the list stays equal to the number
    // of cards asked for.
    EXPECT_FALSE(values[1]);
    EXPECT_TRUE(values[2] && values[2]->stored);
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("fat"), cards[0]), 1);
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("fat"), cards[1]), 0);
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("fat"), cards[2]), 1.2);
    // The failed card is undone as a whole: its vitamin rows are not left behind without its
    // nutrients.
    EXPECT_TRUE(vitaminRows(cards[1]).isEmpty());
    EXPECT_EQ(vitaminRows(cards[2]).size(), 2);
}

// A recalculation of every card after products changed takes the recipes the connection keeps and
// reads only the products again, and updates the vitamin rows where they stand: its figures must be
// those of a calculation that reads each card's recipe and every product afresh.
TEST_F(CardNutrientsTest, EveryCardAfterProductsChangedAsAPlainCalculation)
{
    QList<qint64> products { potato };
    for (int i = 0; i < 4; ++i) {
        // The figures are uneven so that a mixed-up product or a skipped rounding changes a
        // result, and the last product has a unit of its own. The planned price feeds the costs.
        products.append(data.product(QStringLiteral("Продукт %1").arg(i), data.unit(i == 3 ? 50 : 1000),
            { { QStringLiteral("fat"), 3.3 * i }, { QStringLiteral("protein"), 7 + i },
                { QStringLiteral("carbohyd"), 11.1 }, { QStringLiteral("calories"), 97 + 13 * i },
                { QStringLiteral("plpris"), 41.7 + i } }));
        content(products.last(), vitC, 3.7 * i);
        content(products.last(), vitFe, 0.13 + i);
    }
    // Three levels of nesting, one dish nested twice, losses and a vitamin loss entered by hand.
    QList<qint64> cards;
    for (int i = 0; i < 6; ++i) {
        cards.append(data.dish(QStringLiteral("Блюдо %1").arg(i),
            { { QStringLiteral("pr_fat"), 5 * i }, { QStringLiteral("pr_calories"), 3 },
                { QStringLiteral("vih"), 150 + 17 * i } }));
        // The two remainders always pick two different products for a card, and each card has its
        // own weights.
        data.productLine(cards[i], products[i % 5], 33.3 + i, 27.7 + i);
        data.productLine(cards[i], products[(i + 2) % 5], 12.1, 9.9);
        // Cards nest only cards with a lower number, so there is no cycle. Card 5, for instance,
        // holds 3, which holds 1 and 0.
        if (i >= 2)
            data.nestedLine(cards[i], cards[i - 2], 37.3);
        if (i >= 3)
            data.nestedLine(cards[i], cards[i - 3], 23.9);
    }
    // Card 5 already nests card 2 with 23.9 g; this second line makes it 35 g in all.
    data.nestedLine(cards[5], cards[2], 11.1);
    data.insert(QStringLiteral("CARD_VITAMIN"),
        { { QStringLiteral("id_card_recipes"), cards[4] }, { QStringLiteral("id_vitamin"), vitC },
            { QStringLiteral("kolpr"), 30 } });
    // Runs nutrients and costs in the order of a full recalculation: both are read ahead first,
    // then all cards are written in one transaction. The checks inside are EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    const auto recalculateAll = [&] {
        CardNutrientCalculator nutrients(data.db(), nullptr);
        // The arguments must match those of the DishCosts used for comparison at the end, or the
        // costs could not be compared.
        DishCosts costs(data.db(), nullptr, 2, QDate(2026, 12, 13));
        EXPECT_TRUE(nutrients.preload() && costs.expansion().graph().preload());
        TransactionGuard tx(data.db());
        const auto values = nutrients.CalcCardNutrients(cards);
        EXPECT_EQ(StoreCardCosts(data.db(), costs, cards, 2), 0);
        EXPECT_TRUE(tx.commit());
        return values;
    };
    // The first run fills what the connection keeps and gives the cards stored values, which the
    // second run then has to bring up to date.
    static_cast<void>(recalculateAll());
    // Products and their vitamin contents change here and no recipe does, so the kept recipes
    // remain valid while the kept product figures do not.
    ASSERT_TRUE(Sql::execute(data.db(),
        QStringLiteral("UPDATE products SET fat = fat + 1.7, calories = calories * 1.1, plpris = plpris + 3.1")));
    ASSERT_TRUE(Sql::execute(data.db(), QStringLiteral("UPDATE vitamin_quantity SET quantity = quantity * 1.3")));
    const auto values = recalculateAll();
    ASSERT_EQ(values.size(), cards.size());
    for (qsizetype i = 0; i < cards.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(values[i] && values[i]->stored);
        // The plain calculation: a recipe at a time, products read again, nothing kept.
        CardNutrientCalculator plain(data.db(), nullptr);
        const auto expected = plain.CalcCardNutrients(cards[i]);
        ASSERT_TRUE(expected);
        EXPECT_EQ(values[i]->CardNutrientArrays(), expected->CardNutrientArrays());
        EXPECT_DOUBLE_EQ(values[i]->fat, expected->fat);
        EXPECT_DOUBLE_EQ(values[i]->calories, expected->calories);
        // Builds the expected rows in the form of vitaminRows. The loss of 30 on card 4 must have
        // survived both recalculations; the other rows have none.
        QStringList rows;
        for (const CardVitaminAmount& v : expected->vitamins)
            rows.append(QStringLiteral("%1:%2:%3:%4")
                            .arg(v.id_vitamin == vitC ? QStringLiteral("C") : QStringLiteral("Fe"))
                            .arg(v.kol)
                            .arg(v.kol_vih)
                            .arg(i == 4 && v.id_vitamin == vitC ? QStringLiteral("30") : QStringLiteral("-")));
        EXPECT_EQ(vitaminRows(cards[i]), rows);
        EXPECT_DOUBLE_EQ(stored(QStringLiteral("fat"), cards[i]), expected->fat);
        // A new DishCosts for each card, so its cost is worked out apart from the shared run that
        // stored the column.
        const auto cost = DishCosts(data.db(), nullptr, 2, QDate(2026, 12, 13)).CardCostByPlannedPrices(cards[i]);
        ASSERT_TRUE(cost);
        EXPECT_DOUBLE_EQ(stored(QStringLiteral("cost"), cards[i]), *cost);
    }
}

} // namespace
