// Field events of the record card on a small database: what a change of one field does to the
// others, and the questions and warnings it brings.
#include "recordcard/FieldEvents.h"
#include "recordcard/CardLoader.h"
#include "recordcard/CardTestDatabase.h"
#include "runstate/Session.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace FieldEvents;

namespace {

// Checks how an event on one field of a record card changes the others and which questions and
// warnings it brings. The helpers act as a person does: type() changes a text and leaves the
// field, choose() clicks an item found by its key. A test fills the tables before it loads the
// card, because the lists, prices, units and rates come from them. Answers are queued in the
// scripted prompt before the event that asks. Results are compared as the texts shown, with a
// decimal comma.
class FieldEventsTest : public CardTestDatabase {
protected:
    // Types `text` into text field `index` and leaves it.
    Reaction type(CardModel& m, int index, const QString& text)
    {
        // Changing and leaving are separate events, and the reaction returned is that of leaving.
        // Tests that pass over a field or type key by key call the two on their own.
        textChanged(m, index, text);
        return textLeft(env.session(), m, index);
    }
    // Clicks are given by position in the list, while tests know keys. Returns the first match, or
    // -1 when the key isn't offered.
    static int positionOf(const CardField& f, qint64 key)
    {
        for (int p = 0; p < f.items.size(); ++p) {
            if (f.items[p].data == key)
                return p;
        }
        return -1;
    }
    void choose(CardModel& m, int index, qint64 key)
    {
        const int p = positionOf(m.fields[index], key);
        // A failed assertion leaves just this helper: the test goes on with the failure recorded
        // and the field unchosen. ASSERT macros also require the helper to return void.
        ASSERT_GE(p, 0) << "no item " << key << " in field " << index;
        comboClicked(env.session(), m, index, p);
    }
    QString text(const CardModel& m, int index) { return m.fields[index].text(); }

    // A receipt line's world: the currency, tax 20 % on, units, products with and without own rates.
    void stockWorld()
    {
        exec(u"INSERT INTO valuta (namev, shnamev, status) VALUES ('Рубль', 'руб.', -1)"_s);
        exec(u"INSERT INTO inf (idlu, NDS, NDS_PR) VALUES (1, -1, 20)"_s);
        exec(u"INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'кг', 1000), (2, 'шт', 1), (3, 'г', 1)"_s);
        // A NULL rate falls back to the organisation's 20 %, 0 means no tax and 10 is the
        // product's own rate. The storage pairs 40/1, 2/3 and 1/4 act as 40 hours, 2 weeks and 1
        // month in the sale-by tests.
        exec(u"INSERT INTO products (id, pname, id_ed_izmer, P_NDS, plpris, time_storage, time_period) VALUES "
             "(9001, 'Молоко', 1, NULL, 55.5, 40, 1), (9002, 'Хлеб', 2, 0, NULL, 2, 3), "
             "(9003, 'Сыр', 1, 10, 300, 1, 4)"_s);
    }
};

TEST_F(FieldEventsTest, StockLineSumsFollowQuantityPriceAndSum)
{
    stockWorld();
    // First case: 3 x 12,5 = 37,5, and with 20 % tax 45. With the sum typed as 100 the price
    // becomes 100 / 3 = 33,333 and the tax is taken from the sum: 120. In the last one 3 x 0,335 =
    // 1,005 goes up to 1,01.
    const struct {
        const char* name;
        qint64 product;
        QString quantity, price, sum;
        QString expectedSum, expectedPrice, expectedWithTax;
    } cases[] = {
        { "organisation's rate", 9001, u"3"_s, u"12,5"_s, QString(), u"37,5"_s, u"12,5"_s, u"45"_s },
        { "a product at 0 % pays no tax", 9002, u"3"_s, u"12,5"_s, QString(), u"37,5"_s, u"12,5"_s, u"37,5"_s },
        { "product's own rate", 9003, u"2"_s, u"50"_s, QString(), u"100"_s, u"50"_s, u"110"_s },
        { "a typed sum gives the price", 9001, u"3"_s, u"0"_s, u"100"_s, u"100"_s, u"33,333"_s, u"120"_s },
        { "a point in the price", 9003, u"4"_s, u"2.5"_s, QString(), u"10"_s, u"2,5"_s, u"11"_s },
        // A price with an exponent is no number: refused, the sum is 0 rather than a power of ten.
        { "an exponent in the price", 9002, u"3"_s, u"1,5e2"_s, QString(), u"0"_s, u"1,5e2"_s, u"0"_s },
        // The list's rule: to the kopeck, a half kopeck up (not half to even at the rounding setting).
        { "the sum to the kopeck", 9002, u"3"_s, u"0,335"_s, QString(), u"1,01"_s, u"0,335"_s, u"1,01"_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CardModel m = load(request(WindowState::Receipts));
        // The product comes first because choosing it sets the planned price, which the typed
        // price then replaces.
        choose(m, 0, c.product);
        type(m, 2, c.quantity);
        type(m, 3, c.price);
        // Fields 2, 3, 4 and 5 are quantity, price, sum and sum with tax. The sum is typed last,
        // since typing a quantity or a price would count it anew.
        if (!c.sum.isEmpty())
            type(m, 4, c.sum);
        EXPECT_EQ(text(m, 4), c.expectedSum);
        EXPECT_EQ(text(m, 3), c.expectedPrice);
        EXPECT_EQ(text(m, 5), c.expectedWithTax);
        EXPECT_TRUE(m.captionStar);
    }
}

TEST_F(FieldEventsTest, EnteringTheTaxFieldKeepsATypedSum)
{
    stockWorld();
    CardModel m = load(request(WindowState::Receipts));
    choose(m, 0, 9001);
    // The planned 55,5 stands in the price here, until the typed sum of 100 turns it into 33,333.
    type(m, 2, u"3"_s);
    type(m, 4, u"100"_s);
    EXPECT_EQ(text(m, 3), u"33,333"_s);
    // Entering field 5 brings the tax up to date from the sum as it stands: 100 x 1,2 = 120.
    textEntered(env.session(), m, 5);
    EXPECT_EQ(text(m, 4), u"100"_s); // not 3 x 33,333 = 99,999
    EXPECT_EQ(text(m, 5), u"120"_s);
    // A quantity changed afterwards does count again from the price.
    type(m, 2, u"6"_s);
    EXPECT_EQ(text(m, 4), u"200"_s); // 6 x 33,333 to the kopeck
}

// The price follows the sum only when the person changed the sum: a sum passed over keeps the typed price
// (1,255 kg at 43,80 is 54,97, which gives back 43,801), and money past the cap is shown, not zeroed.
TEST_F(FieldEventsTest, APriceFollowsOnlyASumThePersonChanged)
{
    stockWorld();
    // 1,255 x 43,80 = 54,969, shown as 54,97. Dividing that by the quantity gives 43,801, so a
    // needless recount would spoil the typed price. A sum really changed does count back: 100 / 2
    // = 50.
    const struct {
        const char* name;
        QString quantity, price;
        QString typedSum; // empty: the sum is passed over
        QString expectedPrice, expectedSum;
        // The sum is typed as a person does, key by key over the selected text, not pasted whole.
        bool keyByKey = false;
    } cases[] = {
        { "passed over", u"1,255"_s, u"43,80"_s, QString(), u"43,80"_s, u"54,97"_s },
        { "passed over, another quantity", u"1,2345"_s, u"43,80"_s, QString(), u"43,80"_s, u"54,07"_s },
        { "past the money cap", u"99999999999"_s, u"44"_s, QString(), u"44"_s, u"4399999999956"_s },
        { "typed as it was", u"1,255"_s, u"43,80"_s, u"54,97"_s, u"43,80"_s, u"54,97"_s },
        { "typed as it was, key by key", u"1,255"_s, u"43,80"_s, u"54,97"_s, u"43,80"_s, u"54,97"_s, true },
        { "the same sum written otherwise", u"1,255"_s, u"43,80"_s, u"54.970"_s, u"43,80"_s, u"54,970"_s, true },
        { "typed anew", u"2"_s, u"43,80"_s, u"100"_s, u"50"_s, u"100"_s },
        { "typed anew, key by key", u"2"_s, u"43,80"_s, u"100"_s, u"50"_s, u"100"_s, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CardModel m = load(request(WindowState::Receipts));
        // Product 9002 has no planned price and pays no tax, so the price typed below is the only
        // one in play.
        choose(m, 0, 9002);
        type(m, 2, c.quantity);
        type(m, 3, c.price);
        // Entering comes before the typing, as it does for a person; the sum counted so far is
        // what a later change is judged against.
        textEntered(env.session(), m, 4);
        if (c.typedSum.isEmpty()) {
            static_cast<void>(textLeft(env.session(), m, 4)); // nothing refused
        } else if (c.keyByKey) {
            // On the way to 54,97 the field holds 5, then 54 and so on, which all differ from the
            // counted sum. The price must stay, so the text at leaving decides and not the steps
            // between. For 54.970 the value is what counts, though the text differs.
            for (qsizetype keys = 1; keys <= c.typedSum.size(); ++keys)
                textChanged(m, 4, c.typedSum.left(keys));
            static_cast<void>(textLeft(env.session(), m, 4));
        } else {
            type(m, 4, c.typedSum);
        }
        EXPECT_EQ(text(m, 3), c.expectedPrice);
        EXPECT_EQ(text(m, 4), c.expectedSum);
        // Passing over the sum once more changes nothing either.
        textEntered(env.session(), m, 4);
        // A second pass finds the sum as the first one left it, so a price that drifted a little
        // with each visit would show here.
        static_cast<void>(textLeft(env.session(), m, 4));
        EXPECT_EQ(text(m, 3), c.expectedPrice);
    }
}

// Another product typed over a priced line brings its planned price, and the sum follows it: the card
// shows the sum its OK stores (quantity x price), not the old product's.
TEST_F(FieldEventsTest, AnotherProductRecountsTheSumFromItsPrice)
{
    stockWorld();
    // Both modes are tried with a click and with typing, because the two ways of picking a product
    // are different events that must end alike.
    const struct {
        WindowState mode;
        bool typed;
    } cases[] = { { WindowState::Receipts, false }, { WindowState::Receipts, true }, { WindowState::Orders, false },
        { WindowState::Orders, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + (c.typed ? " typed" : " chosen"));
        CardModel m = load(request(c.mode));
        choose(m, 0, 9001);
        type(m, 2, u"10"_s);
        // Replaces the planned 55,5, so the line starts from 10 x 389 = 3890.
        type(m, 3, u"389"_s);
        ASSERT_EQ(text(m, 4), u"3890"_s);
        if (c.typed)
            comboTyped(env.session(), m, 0, u"Сыр"_s);
        else
            choose(m, 0, 9003);
        // The new product's planned 300 replaces even a price typed by hand, and the sum becomes
        // 10 x 300 = 3000.
        EXPECT_EQ(text(m, 3), u"300"_s);
        EXPECT_EQ(text(m, 4), u"3000"_s);
        // Only the receipt is checked for the sum with tax: 3000 and 10 % make 3300.
        if (c.mode == WindowState::Receipts) {
            EXPECT_EQ(text(m, 5), u"3300"_s); // the new product's own rate, 10 %
        }
    }
}

TEST_F(FieldEventsTest, ChoosingAProductBringsItsPriceAndUnit)
{
    stockWorld();
    // Product 9003 has two lots, and the one with the higher id gives the unit. The lot of 9002
    // names unit 9, which isn't among the units.
    exec(u"INSERT INTO storage (id, id_product, id_ed_izmer) VALUES (1, 9003, 3), (2, 9003, 2), (3, 9002, 9)"_s);
    const struct {
        const char* name;
        qint64 product;
        QString price;
        qint64 unit;
    } cases[] = {
        { "no lots: the product's own unit", 9001, u"55,5"_s, 1 },
        { "an unknown unit leaves the field; no planned price", 9002, u"0"_s, 3 },
        { "the unit of the newest lot", 9003, u"300"_s, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CardModel m = load(request(WindowState::Receipts));
        // Unit 3 is set beforehand, so a unit brought by the product can be told from a field left
        // alone.
        choose(m, 1, 3);
        choose(m, 0, c.product);
        // A product without a planned price sets the price to 0 instead of leaving it empty.
        EXPECT_EQ(text(m, 3), c.price);
        EXPECT_EQ(m.fields[1].key(), c.unit);
    }
}

// A product typed into a line is chosen as a click chooses it: the item the typing completes to brings
// its planned price and its unit; typing the chosen product again keeps a price typed since.
TEST_F(FieldEventsTest, ATypedProductBringsItsPriceAndUnitAsAChoiceDoes)
{
    stockWorld();
    const struct {
        const char* name;
        QString typed;
        QString price;
        qint64 unit;
    } cases[] = {
        { "completed from its beginning", u"мол"_s, u"55,5"_s, 1 },
        { "no planned price", u"Хлеб"_s, u"0"_s, 2 },
        { "the whole name", u"Сыр"_s, u"300"_s, 1 },
    };
    // No lots exist in this test, so the unit is the product's own, also for 9002, which kept the
    // preset unit in the test above.
    for (const WindowState mode : { WindowState::Receipts, WindowState::Orders }) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in mode " + std::to_string(static_cast<int>(mode)));
            CardModel m = load(request(mode));
            choose(m, 1, 3);
            // The typed beginning is in lower case and still completes to the item, whose price
            // and unit then arrive without a click.
            comboTyped(env.session(), m, 0, c.typed);
            EXPECT_EQ(text(m, 3), c.price);
            EXPECT_EQ(m.fields[1].key(), c.unit);
        }
    }
    CardModel m = load(request(WindowState::Receipts));
    comboTyped(env.session(), m, 0, u"Сыр"_s);
    type(m, 3, u"250"_s);
    // The item is the same as before, so its planned 300 must not return over the typed 250.
    comboTyped(env.session(), m, 0, u"Сыр"_s);
    EXPECT_EQ(text(m, 3), u"250"_s);
}

TEST_F(FieldEventsTest, RefusedNumbersKeepTheFocusAndZeroTheSum)
{
    stockWorld();
    CardModel m = load(request(WindowState::Receipts));
    // No product is chosen: quantity and price are enough for the sum, 3 x 2 = 6.
    type(m, 2, u"3"_s);
    type(m, 3, u"2"_s);
    ASSERT_EQ(text(m, 4), u"6"_s);
    // The refused text turns the sum to 0 instead of leaving the old 6, and the reaction asks for
    // the focus back with the whole text selected.
    const Reaction r = type(m, 3, u"abc"_s);
    EXPECT_TRUE(r.refocus);
    EXPECT_TRUE(r.selectWhole);
    EXPECT_EQ(text(m, 4), u"0"_s);
    ASSERT_FALSE(env.prompt().messages.isEmpty());
    EXPECT_TRUE(env.prompt().messages.last().text.startsWith(u"Введите целое или дробное число."_s));
    EXPECT_EQ(env.prompt().messages.last().icon, Prompt::Icon::Warning);

    // A negative decimal is only noticed; it stays and counts.
    env.prompt().messages.clear();
    // Here the focus may move on: the number is taken, its point shown as a comma, and 3 x -1,5
    // gives -4,5.
    EXPECT_FALSE(type(m, 3, u"-1.5"_s).refocus);
    EXPECT_EQ(text(m, 3), u"-1,5"_s);
    EXPECT_EQ(text(m, 4), u"-4,5"_s);
    ASSERT_EQ(env.prompt().messages.size(), 1);
    EXPECT_EQ(env.prompt().messages[0].text, u"Вы ввели отрицательное значение!"_s);
}

TEST_F(FieldEventsTest, VitaminJournalTotal)
{
    CardModel m = load(request(WindowState::VitaminJournal));
    // Field 5 is the product of fields 3 and 4: 25 x 0,1 = 2,5 and then 25 x 1,5 = 37,5. The
    // second factor is typed with a point, which counts like a comma.
    type(m, 3, u"25"_s);
    type(m, 4, u"0,1"_s);
    EXPECT_EQ(text(m, 5), u"2,5"_s);
    type(m, 4, u"1.5"_s);
    EXPECT_EQ(text(m, 5), u"37,5"_s);
}

TEST_F(FieldEventsTest, SaleByDateIsOfferedFromTheProductionDate)
{
    stockWorld();
    // 40 hours hold one full day of 24, and the 16 left over don't count. A month from 31 January
    // ends on the last day of February. With No the field keeps 13 December, the date it had
    // before the question.
    const struct {
        const char* name;
        qint64 product;
        QDate produced;
        Prompt::Answer answer;
        QDate expected;
    } cases[] = {
        { "40 hours are one whole day", 9001, QDate(2026, 1, 10), Prompt::Answer::Yes, QDate(2026, 1, 11) },
        { "2 weeks", 9002, QDate(2026, 1, 10), Prompt::Answer::Yes, QDate(2026, 1, 24) },
        { "a month from 31 January", 9003, QDate(2026, 1, 31), Prompt::Answer::Yes, QDate(2026, 2, 28) },
        { "No keeps the date", 9003, QDate(2026, 1, 31), Prompt::Answer::No, QDate(2026, 12, 13) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CardModel m = load(request(WindowState::Receipts));
        // Looked up by caption, so the test doesn't depend on where the two dates stand on the
        // card.
        const int produced = m.FieldIndex(u"Дата выработки"_s);
        const int saleBy = m.FieldIndex(u"Реализовать до"_s);
        choose(m, 0, c.product);
        // The date must really change first: on an untouched card, leaving it asks nothing, as the
        // next test shows.
        dateChanged(m, produced, c.produced);
        env.prompt().answer(c.answer, u"Пересчитать дату реализации"_s);
        EXPECT_TRUE(dateLeft(env.session(), m, produced).questionAsked);
        EXPECT_EQ(m.fields[saleBy].value.toDate(), c.expected);
    }
}

TEST_F(FieldEventsTest, SaleByDateNeedsAChangedCardAndAKnownPeriod)
{
    stockWorld();
    exec(u"INSERT INTO products (id, pname, time_storage, time_period) VALUES (9004, 'Соль', 5, 0)"_s);
    CardModel m = load(request(WindowState::Receipts));
    const int produced = m.FieldIndex(u"Дата выработки"_s);
    const int saleBy = m.FieldIndex(u"Реализовать до"_s);
    // Untouched card: nothing is asked.
    EXPECT_FALSE(dateLeft(env.session(), m, produced).questionAsked);

    // This product has a storage time of 5 but period 0, for which no length is known.
    choose(m, 0, 9004);
    dateChanged(m, produced, QDate(2026, 3, 1));
    env.prompt().answer(Prompt::Answer::Yes);
    // Leaving the product asks as leaving the date does. Yes is answered, yet without a known
    // period the sale-by date can't be counted and stays.
    EXPECT_TRUE(comboLeft(env.session(), m, 0).questionAsked);
    EXPECT_EQ(m.fields[saleBy].value.toDate(), QDate(2026, 12, 13)); // unknown unit: unchanged

    // A typed product that is no item: the production date.
    comboTyped(env.session(), m, 0, u"Нет такого"_s);
    env.prompt().answer(Prompt::Answer::Yes);
    EXPECT_TRUE(dateLeft(env.session(), m, produced).questionAsked);
    EXPECT_EQ(m.fields[saleBy].value.toDate(), QDate(2026, 3, 1));
}

// Adds three lines under idm1 7 to the field event helpers and loads the card of one cell of them.
// The cell is given by card 10, meal 2 and product 5, plus a type of eaters, where 0 takes in both
// types together.
class MenuReqCellTest : public FieldEventsTest {
protected:
    void SetUp() override
    {
        FieldEventsTest::SetUp();
        exec(u"INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'кг', 1000)"_s);
        exec(u"INSERT INTO products (id, pname, id_ed_izmer, rule_okr) VALUES (5, 'Крупа', 1, 0)"_s);
        // The first line belongs to another dish of the same meal: it is not the cell's.
        exec(u"INSERT INTO menutr_point1 (IDMP1, id_type_eating, id_eating, id_card, id_product, kol, kolv, kolN, "
             "kolNv, idm1) VALUES (1, 1, 2, 99, 5, 100, 0.5, 90, 0.45, 7), (2, 1, 2, 10, 5, 150, 1.5, 120, 1.2, 7), "
             "(3, 2, 2, 10, 5, 50, 1, 40, 0.8, 7)"_s);
    }
    CardModel cell(qint64 eaterType)
    {
        CardRequest r = request(WindowState::MenuReqLines);
        // These keys pick the lines behind the cell. Meal, product and idm1 are the same for the
        // line of card 99, so the card key is what keeps that line out.
        r.MenuReqCellEaterType = eaterType;
        r.MenuReqCellCard = 10;
        r.MenuReqCellMeal = 2;
        r.MenuReqCellProduct = 5;
        r.MenuReqLineId = 7;
        return load(r);
    }
};

TEST_F(MenuReqCellTest, OneTypeOfEatersRecountsFromTheCellsOwnLine)
{
    CardModel m = cell(1);
    // The 150 of the single line for type 1; the lines of card 99 and of type 2 aren't added.
    ASSERT_EQ(text(m, 1), u"150"_s);
    // Zero asks nothing and changes nothing.
    EXPECT_FALSE(type(m, 1, u"0"_s).questionAsked);
    env.prompt().answer(Prompt::Answer::Yes, u"Пересчитать данные поля \"Общее кол-во (кг)\"?"_s);
    // With 10 portions, 200 g each make 2 kg in field 2.
    EXPECT_TRUE(type(m, 1, u"200"_s).questionAsked);
    EXPECT_EQ(m.PortionCount, 10); // 1000 x 1,5 / 150, not the other dish's 5
    EXPECT_EQ(text(m, 2), u"2"_s);
    // The baseline moves along with the recounted value, so field 2 doesn't look edited by the
    // person.
    EXPECT_EQ(m.fields[2].baseline.toString(), u"2"_s);
    // Leaving again without a change asks nothing.
    EXPECT_FALSE(textLeft(env.session(), m, 1).questionAsked);

    env.prompt().answer(Prompt::Answer::No);
    // After No the typed 3 stays in field 5 and its partner, field 4, keeps 120.
    EXPECT_TRUE(type(m, 5, u"3"_s).questionAsked);
    EXPECT_EQ(text(m, 4), u"120"_s);
    env.prompt().answer(Prompt::Answer::Yes);
    // This pair counts the other way round, from the total to one portion: 2,4 kg over 10 portions
    // is 240 g.
    EXPECT_TRUE(type(m, 5, u"2,4"_s).questionAsked);
    EXPECT_EQ(text(m, 4), u"240"_s);
}

TEST_F(MenuReqCellTest, AllTypesOfEatersAddEachLinesShare)
{
    CardModel m = cell(0);
    // The shares must be computed before the recount, which splits a typed amount among the lines
    // by them.
    ComputeCellShares(env.session(), m);
    ASSERT_EQ(text(m, 1), u"200"_s); // 150 + 50: shares 75 % and 25 %
    env.prompt().answer(Prompt::Answer::Yes);
    EXPECT_TRUE(type(m, 1, u"100"_s).questionAsked);
    // Line 2: 10 portions x 75 g = 0,75 kg; line 3: 20 portions x 25 g = 0,5 kg.
    EXPECT_EQ(text(m, 2), u"1,25"_s);
}

TEST_F(FieldEventsTest, DietBoxesFollowTheDishByDietId)
{
    // Diets 3 and 7 have status_diet -1 and get a box; 5 has 0 and gets none. The gap in the ids
    // keeps a box's position from matching its diet key.
    exec(u"INSERT INTO type_menu (id, tname, status_diet) VALUES (3, 'Стол 5', -1), (5, 'Общее', 0), "
         "(7, 'Стол 9', -1)"_s);
    exec(u"INSERT INTO card_recipes (id, cname) VALUES (10, 'Каша'), (11, 'Суп')"_s);
    exec(u"INSERT INTO complect (id_card_recipes, id_type_menu) VALUES (10, 7), (11, 3)"_s);
    CardModel m = load(request(WindowState::DishDiets));
    // Four fields mean two boxes, at positions 2 and 3, for diets 3 and 7 in that order.
    ASSERT_EQ(m.fields.size(), 4);
    ASSERT_EQ(m.fields[3].d.caption, u"Стол 9"_s);
    // A lower-case beginning is enough to pick the dish, and the boxes follow at once without
    // leaving the field.
    comboTyped(env.session(), m, 0, u"каш"_s);
    ASSERT_EQ(m.fields[0].key(), 10);
    EXPECT_FALSE(m.fields[2].value.toBool());
    EXPECT_TRUE(m.fields[3].value.toBool()); // diet 7, not the box 7 + 1
    // The other dish ticks its own diet and also clears the box left by the first one.
    choose(m, 0, 11);
    EXPECT_TRUE(m.fields[2].value.toBool());
    EXPECT_FALSE(m.fields[3].value.toBool());
}

TEST_F(FieldEventsTest, NormOfAGroupAndATypeOfEaters)
{
    exec(u"INSERT INTO type_menu (id, tname) VALUES (1, 'Общее')"_s);
    exec(u"INSERT INTO type_eating (id, shname, status, id_type_menu) VALUES (1, 'Взрослые', -1, 1), "
         "(2, 'Дети', -1, 1)"_s);
    // The quotes inside the group's name check that it is looked up as it stands.
    exec(u"INSERT INTO norms (id_type_eating, gname, norm, id_product) VALUES (1, 'Крупы \"А\"', 45.5, 1), "
         "(2, 'Овощи', 300, 2)"_s);
    CardModel m = load(request(WindowState::Norms));
    // The type of eaters goes first, because the norm belongs to a type and a group together.
    choose(m, 0, 1);
    // The group is searched by its text, as the norms table holds the groups by name; positionOf
    // would need a key.
    const int group = [&] {
        for (int p = 0; p < m.fields[1].items.size(); ++p) {
            if (m.fields[1].items[p].text == u"Крупы \"А\""_s)
                return p;
        }
        return -1;
    }();
    ASSERT_GE(group, 0);
    comboClicked(env.session(), m, 1, group);
    EXPECT_EQ(text(m, 2), u"45,5"_s);
    // A new group typed in keeps its name and the norm.
    comboTyped(env.session(), m, 1, u"Новая группа"_s);
    // Leaving the field must not drop a text that matches no item, nor take away the norm already
    // shown.
    static_cast<void>(comboLeft(env.session(), m, 1));
    EXPECT_EQ(m.fields[1].typedText, u"Новая группа"_s);
    EXPECT_EQ(text(m, 2), u"45,5"_s);
    // No group at all clears it.
    comboTyped(env.session(), m, 1, QString());
    EXPECT_EQ(text(m, 2), QString());
}

TEST_F(FieldEventsTest, RecipeLineKindsFollowTheBoxes)
{
    exec(u"INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'г', 1)"_s);
    exec(u"INSERT INTO products (id, pname, id_ed_izmer) VALUES (5, 'Крупа', 1), (6, 'Соль', 1)"_s);
    exec(u"INSERT INTO card_recipes (id, cname) VALUES (10, 'Каша'), (11, 'Суп')"_s);
    // Product 5 stands in two lines of dish 10, so the list of main lines has to number them to
    // tell them apart.
    exec(u"INSERT INTO recipes (id, id_card_recipes, id_product, iscard, isComment, isVariant) VALUES "
         "(1, 10, 5, 0, 0, 0), (2, 10, 5, 0, 0, 0), (3, 10, 6, 0, 0, 0)"_s);
    CardRequest r = request(WindowState::Recipes);
    r.PresetRecipeRow = 10;
    CardModel m = load(r);
    // Field 3 needs a chosen product, so that there is a text to carry over when the line becomes
    // a comment.
    choose(m, 3, 6);

    // The list in field 3 turns into free text: the items go and the product's name stays as typed
    // text. Fields 4 and 5 are no longer required, but field 8, the line commented on, now is.
    checkClicked(env.session(), m, 7, true); // a comment
    EXPECT_EQ(m.fields[3].d.caption, u"Комментарий"_s);
    EXPECT_EQ(m.fields[3].typedText, u"Соль"_s);
    EXPECT_TRUE(m.fields[3].items.isEmpty());
    EXPECT_EQ(m.fields[4].d.required, FieldRequirement::Optional);
    EXPECT_EQ(m.fields[5].d.required, FieldRequirement::Optional);
    EXPECT_EQ(m.fields[8].labelText(), u"Комментарий к"_s);
    EXPECT_TRUE(m.fields[8].enabled);
    EXPECT_EQ(m.fields[8].d.required, FieldRequirement::Required);
    QStringList mains;
    for (const ListItem& item : m.fields[8].items)
        mains << item.text;
    // The repeated product gets [1] and [2], while the single one keeps its plain name.
    EXPECT_EQ(mains, (QStringList { u"Крупа [1]"_s, u"Крупа [2]"_s, u"Соль"_s }));

    // Ticking box 2 clears box 7, as a line can't be both. Field 3 now lists dishes, so the old
    // text can't stay and nothing is chosen (-1).
    checkClicked(env.session(), m, 2, true); // a nested dish: no longer a comment
    EXPECT_FALSE(m.fields[7].value.toBool());
    EXPECT_EQ(m.fields[3].d.caption, u"Вложенное блюдо"_s);
    EXPECT_EQ(m.fields[3].value.toInt(), -1);
    EXPECT_GE(positionOf(m.fields[3], 11), 0);
    EXPECT_EQ(m.fields[4].d.required, FieldRequirement::Optional);
    EXPECT_EQ(m.fields[5].d.required, FieldRequirement::Required);
    EXPECT_FALSE(m.fields[8].enabled);
    EXPECT_EQ(m.fields[8].d.required, FieldRequirement::Optional);

    // Without the box the line returns to a product, and field 4 is required again and takes a
    // decimal number.
    checkClicked(env.session(), m, 2, false); // a product line again
    EXPECT_EQ(m.fields[3].d.caption, u"Продукт"_s);
    EXPECT_EQ(m.fields[4].d.required, FieldRequirement::Required);
    EXPECT_EQ(m.fields[4].d.numberKind, NumberKind::Decimal);
    choose(m, 3, 5);
    // Unlike a comment, a variant still has a product of its own, so field 3 keeps its key while
    // field 8 opens for the main line.
    checkClicked(env.session(), m, 6, true); // a variant keeps its product
    EXPECT_EQ(m.fields[3].key(), 5);
    EXPECT_TRUE(m.fields[8].enabled);
}

TEST_F(FieldEventsTest, PrintOptionsAreOneChoiceEach)
{
    // The card below is loaded for record 1, so that row has to be there first.
    exec(u"INSERT INTO inf (idlu) VALUES (1)"_s);
    CardModel m = load(request(WindowState::PrintParameters, 1));
    checkClicked(env.session(), m, 2, true);
    // The three boxes are added as 0 or 1: a sum of 1 means that exactly one is ticked.
    EXPECT_EQ(m.fields[1].value.toBool() + m.fields[2].value.toBool() + m.fields[3].value.toBool(), 1);
    checkClicked(env.session(), m, 5, true);
    // Boxes 5 and 6 exclude each other too, but both may be off: clearing 6 doesn't bring 5 back.
    checkClicked(env.session(), m, 6, true);
    EXPECT_FALSE(m.fields[5].value.toBool());
    checkClicked(env.session(), m, 6, false);
    EXPECT_FALSE(m.fields[5].value.toBool());
    EXPECT_FALSE(m.fields[6].value.toBool());
}

TEST_F(FieldEventsTest, PlanMenuDishListFollowsTheCategoryAndTheMenuType)
{
    exec(u"INSERT INTO type_meal (id, tname) VALUES (1, 'Супы'), (2, 'Каши')"_s);
    exec(u"INSERT INTO eating (id, ename) VALUES (1, 'Завтрак')"_s);
    exec(u"INSERT INTO card_recipes (id, cname, id_type_meal) VALUES (10, 'Борщ', 1), (11, 'Щи', 1), "
         "(12, 'Овсянка', 2)"_s);
    exec(u"INSERT INTO type_menu (id, tname, status, status_diet) VALUES (1, 'По категориям', 1, 0), "
         "(2, 'По приемам', 2, 0)"_s);
    // Menu type 1 has one day and type 2 has two, so the length of the day list tells which type
    // it follows.
    exec(u"INSERT INTO days (id, dname, id_type_menu) VALUES (1, 'День 1', 1), (2, 'День 1', 2), (3, 'День 2', 2)"_s);
    CardRequest r = request(WindowState::PlanMenu);
    r.CurrentMenuTypeStatus = MenuComposition::ByDishCategories;
    r.PresetDish = 1;
    CardModel m = load(r);
    // Category 1 leaves dishes 10 and 11 in field 3; dish 12 belongs to category 2.
    choose(m, 2, 1);
    QList<qint64> dishes;
    for (const ListItem& item : m.fields[3].items)
        dishes << item.data;
    EXPECT_EQ(dishes, (QList<qint64> { 10, 11 }));
    // Chosen so that the way back at the end has a dish to restore; 11 is not the first item,
    // which a mere reset could have picked.
    choose(m, 3, 11);

    // Type 2 has status 2, so field 2 now stands for the meal. Its label and column name change
    // but its caption doesn't, so code that goes by the caption still finds the field.
    choose(m, 0, 2); // composed by meals
    EXPECT_EQ(m.fields[2].labelText(), u"Прием пищи"_s);
    EXPECT_EQ(m.fields[2].d.caption, u"Категория блюда"_s);
    EXPECT_EQ(m.fields[2].d.name, u"id_eating"_s);
    // The two days of menu type 2 have replaced the single one of type 1.
    EXPECT_EQ(m.fields[1].items.size(), 2);
    choose(m, 0, 1); // back: the dish's category and the dish stay chosen
    EXPECT_EQ(m.fields[2].labelText(), u"Категория блюда"_s);
    EXPECT_EQ(m.fields[2].key(), 1);
    EXPECT_EQ(m.fields[3].key(), 11);
}

TEST_F(FieldEventsTest, SearchCardChoicesResetTheSearchWithoutAMark)
{
    CardRequest r = request(WindowState::Search);
    r.SearchTableIndex = 0;
    CardModel m = load(r);
    // Set by hand to look like a search in progress, so that the reset can be seen.
    env.session().search.Find.FindMatchCount = 4;
    env.session().search.Find.FindPatternChanged = false;
    comboTyped(env.session(), m, 0, u"борщ"_s);
    EXPECT_EQ(env.session().search.Find.FindMatchCount, 0);
    EXPECT_TRUE(env.session().search.Find.FindPatternChanged);
    EXPECT_EQ(m.fields[0].text(), u"борщ"_s);
    // Typing a search text isn't an edit of a record, so the card gets no star.
    EXPECT_FALSE(m.captionStar);
    env.session().search.Find.FindMatchCount = 2;
    // A box of the search card resets the count as the text does; the 2 set just before makes that
    // visible.
    checkClicked(env.session(), m, 4, false);
    EXPECT_EQ(env.session().search.Find.FindMatchCount, 0);
}

TEST_F(FieldEventsTest, LoadedChoicesBringTheirValuesUnmarked)
{
    exec(u"INSERT INTO OBORUDOV (idObor, Naim, Marka) VALUES (1, 'Плита', 'ПЭ-4'), (2, 'Котел', 'КПЭ-100')"_s);
    exec(u"INSERT INTO ROOM_JUR (IDRJ, idRoom, idObor) VALUES (1, 0, 1)"_s);
    CardModel room = load(request(WindowState::RoomEquipment, 1));
    // The mark comes from the equipment stored in the row, filled in while loading and not by an
    // event, so the card isn't marked as changed.
    EXPECT_EQ(text(room, 2), u"ПЭ-4"_s);
    EXPECT_FALSE(room.captionStar);
    choose(room, 1, 2);
    EXPECT_EQ(text(room, 2), u"КПЭ-100"_s);

    exec(u"INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'кг', 1000), (2, 'шт', 1)"_s);
    exec(u"INSERT INTO products (id, pname, id_ed_izmer) VALUES (9001, 'Молоко', 2), (9002, 'Мука', 1)"_s);
    CardRequest r = request(WindowState::StockLots);
    // In this mode the preset carries a product's key, not a recipe's.
    r.PresetRecipeRow = 9001;
    CardModel lot = load(r);
    // The preset product brings its own unit 2 during loading, and the field doesn't count as
    // changed; a later choice of 9002 switches it to unit 1.
    EXPECT_EQ(lot.fields[1].key(), 2);
    EXPECT_FALSE(lot.fields[1].changed());
    choose(lot, 0, 9002);
    EXPECT_EQ(lot.fields[1].key(), 1);
}

} // namespace
